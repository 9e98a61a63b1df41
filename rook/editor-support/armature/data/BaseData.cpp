/*
 * Holds the pose and colour arithmetic that blending rests on. subtract stores the difference
 * between two poses, which a tween scales and adds to a start pose, and copy takes over another
 * pose's fields. Colour channels are kept as int because differences can be negative.
 */
#include "rook/editor-support/armature/data/BaseData.h"

#include "rook/editor-support/armature/data/DataCreate.h"
#include "rook/editor-support/formats/Truncate.h"

namespace rookstudio {

namespace {
constexpr double kPi = 3.141592653589793;
constexpr float kTwoPi = 6.2831855f;

// One turn towards -pi..pi at most in each direction.
float limitAngle(float angle)
{
    // Picks the shorter way round: a difference of 270 degrees becomes -90.
    if (angle > kPi)
        angle -= kTwoPi;
    if (angle < -kPi)
        angle += kTwoPi;
    return angle;
}

// Colour channels read from data files may hold any int: their difference stays within int.
int channelDifference(int to, int from) { return truncateToInt(static_cast<double>(to) - from); }
} // namespace

BaseData* BaseData::create() { return newAutoreleased<BaseData>(); }

void BaseData::copy(const BaseData* other)
{
    if (other == nullptr || other == this)
        return;
    x = other->x;
    y = other->y;
    zOrder = other->zOrder;
    skewX = other->skewX;
    skewY = other->skewY;
    scaleX = other->scaleX;
    scaleY = other->scaleY;
    tweenTurns = other->tweenTurns;
    hasColor = other->hasColor;
    alpha = other->alpha;
    red = other->red;
    green = other->green;
    blue = other->blue;
}

void BaseData::subtract(const BaseData* from, const BaseData* to, bool limit)
{
    // Field by field, each read before it is written: `to` may be this object.
    x = to->x - from->x;
    y = to->y - from->y;
    skewX = to->skewX - from->skewX;
    skewY = to->skewY - from->skewY;
    scaleX = to->scaleX - from->scaleX;
    scaleY = to->scaleY - from->scaleY;

    // This object's own flag counts too, so a difference that once held colour keeps computing it
    // until the flag is cleared.
    if (hasColor || from->hasColor || to->hasColor) {
        alpha = channelDifference(to->alpha, from->alpha);
        red = channelDifference(to->red, from->red);
        green = channelDifference(to->green, from->green);
        blue = channelDifference(to->blue, from->blue);
        hasColor = true;
    } else {
        alpha = red = green = blue = 0;
        hasColor = false;
    }

    if (limit) {
        skewX = limitAngle(skewX);
        skewY = limitAngle(skewY);
    }

    // Turns are added after limiting, which would otherwise cut them back. One turn adds a full
    // circle to skewX and takes one from skewY; the opposite signs spin both axes the same way.
    if (to->tweenTurns != 0.0f) {
        const double turns = 2.0 * kPi * to->tweenTurns;
        skewX = static_cast<float>(skewX + turns);
        skewY = static_cast<float>(skewY - turns);
    }
}

void BaseData::setColor(const rook::Color4B& color)
{
    red = color.r;
    green = color.g;
    blue = color.b;
    alpha = color.a;
}

rook::Color4B BaseData::getColor()
{
    return rook::Color4B(static_cast<uint8_t>(red), static_cast<uint8_t>(green), static_cast<uint8_t>(blue),
                         static_cast<uint8_t>(alpha));
}

} // namespace rookstudio
