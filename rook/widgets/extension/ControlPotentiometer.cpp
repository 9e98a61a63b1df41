/*
 * A rotary knob that turns a circular drag into a value between a minimum and a maximum, shown as
 * a progress sweep and a rotated thumb. Every change of value goes through setValue, which clamps
 * it, updates both sprites and fires VALUE_CHANGED. A touch first records its location in
 * _previousLocation; each move then adds the angle turned since that location and records the new
 * one, so the value follows relative motion and does not jump to the finger.
 */
#include "rook/widgets/extension/ControlPotentiometer.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "rook/foundation/MakeAutoreleased.h"
#include "rook/foundation/Touch.h"
#include "rook/scene/ProgressTimer.h"
#include "rook/scene/Sprite.h"

namespace rook {
namespace extension {

ControlPotentiometer::~ControlPotentiometer()
{
    RK_SAFE_RELEASE(_thumbSprite);
    RK_SAFE_RELEASE(_progressTimer);
}

// A missing progress image leaves the timer null, and init refuses a null part, so one absent file
// fails the whole knob.
ControlPotentiometer* ControlPotentiometer::create(const char* backgroundFile, const char* progressFile,
                                                   const char* thumbFile)
{
    Sprite* track = Sprite::create(backgroundFile);
    Sprite* thumb = Sprite::create(thumbFile);
    Sprite* progress = Sprite::create(progressFile);
    ProgressTimer* timer = progress ? ProgressTimer::create(progress) : nullptr;
    return makeAutoreleased(new (std::nothrow) ControlPotentiometer(), [&](ControlPotentiometer* knob) {
        return knob->initWithTrackSprite_ProgressTimer_ThumbSprite(track, timer, thumb);
    });
}

bool ControlPotentiometer::initWithTrackSprite_ProgressTimer_ThumbSprite(Sprite* trackSprite,
                                                                         ProgressTimer* progressTimer,
                                                                         Sprite* thumbSprite)
{
    if (!Control::init() || !trackSprite || !progressTimer || !thumbSprite)
        return false;
    setProgressTimer(progressTimer);
    setThumbSprite(thumbSprite);
    // Thumb and timer share one position, which is also the centre for the touch test and the drag
    // angles.
    thumbSprite->setPosition(progressTimer->getPosition());
    addChild(thumbSprite, 2);
    addChild(progressTimer, 1);
    addChild(trackSprite, 0);
    setContentSize(trackSprite->getContentSize());
    // The limits are written directly because their setters would each run setValue and fire an
    // event.
    _minimumValue = 0;
    _maximumValue = 1;
    setValue(_minimumValue);
    return true;
}

void ControlPotentiometer::setThumbSprite(Sprite* sprite) { setRetained(_thumbSprite, sprite); }
void ControlPotentiometer::setProgressTimer(ProgressTimer* timer) { setRetained(_progressTimer, timer); }

void ControlPotentiometer::setEnabled(bool enabled)
{
    Control::setEnabled(enabled);
    if (_thumbSprite)
        _thumbSprite->setOpacity(enabled ? 255 : 128);
}

// The event fires on each call, even if the value stays the same. With a range of 0 to 10, a value
// of 12 becomes 10, the sweep 100 percent and the rotation 360 degrees.
void ControlPotentiometer::setValue(float value)
{
    _value = std::max(_minimumValue, std::min(value, _maximumValue));
    // A knob that was never initialised has an empty range, which stands at its start.
    const float range = _maximumValue - _minimumValue;
    const float fraction = range > 0 ? (_value - _minimumValue) / range : 0.0f;
    if (_progressTimer)
        _progressTimer->setPercentage(fraction * 100.0f);
    if (_thumbSprite)
        _thumbSprite->setRotation(fraction * 360.0f);
    sendActionsForControlEvents(EventType::VALUE_CHANGED);
}

void ControlPotentiometer::setMinimumValue(float minimum)
{
    _minimumValue = minimum;
    // Pushes the other limit away to keep the range above zero: a minimum of 5 against a maximum
    // of 3 makes the maximum 6.
    if (_maximumValue <= minimum)
        _maximumValue = minimum + 1.0f;
    setValue(_maximumValue);
}

void ControlPotentiometer::setMaximumValue(float maximum)
{
    _maximumValue = maximum;
    if (_minimumValue >= maximum)
        _minimumValue = maximum - 1.0f;
    setValue(_minimumValue);
}

// The active area is a circle, not the bounding box: a 100 by 80 knob takes touches closer than 40
// to its centre.
bool ControlPotentiometer::isTouchInside(Touch* touch)
{
    if (!_progressTimer)
        return false;
    const float distance = distanceBetweenPointAndPoint(_progressTimer->getPosition(), getTouchLocation(touch));
    return distance < std::min(_contentSize.width, _contentSize.height) / 2;
}

float ControlPotentiometer::distanceBetweenPointAndPoint(const Vec2& point1, const Vec2& point2)
{
    const float dx = point1.x - point2.x;
    const float dy = point1.y - point2.y;
    return std::sqrt(dx * dx + dy * dy);
}

// atan2 gets x before y, so angles count clockwise from straight up and a positive result is a
// clockwise turn. Line A pointing right and line B pointing up give 90 - 0 = 90.
float ControlPotentiometer::angleInDegreesBetweenLineFromPoint_toPoint_toLineFromPoint_toPoint(
    const Vec2& beginLineA, const Vec2& endLineA, const Vec2& beginLineB, const Vec2& endLineB)
{
    const float a = std::atan2(endLineA.x - beginLineA.x, endLineA.y - beginLineA.y);
    const float b = std::atan2(endLineB.x - beginLineB.x, endLineB.y - beginLineB.y);
    return (a - b) * 180.0f / static_cast<float>(M_PI);
}

void ControlPotentiometer::potentiometerBegan(const Vec2&)
{
    setSelected(true);
    if (_thumbSprite)
        _thumbSprite->setColor(Color3B(166, 166, 166));
}

void ControlPotentiometer::potentiometerMoved(const Vec2& location)
{
    if (!_progressTimer)
        return;
    const Vec2 centre = _progressTimer->getPosition();
    // The measured angles jump from 180 to -180 straight below the centre. A move from 170 to -170
    // yields -340, which the correction turns into the real 20 degrees.
    float angle =
        angleInDegreesBetweenLineFromPoint_toPoint_toLineFromPoint_toPoint(centre, location, centre, _previousLocation);
    // Crossing 12 o'clock is a small turn, not a whole one.
    if (angle > 180)
        angle -= 360;
    else if (angle < -180)
        angle += 360;
    // A full turn spans the whole range, so a quarter turn clockwise on 0 to 10 adds 2.5. Clamping
    // happens at every step, so turning past an end stores up nothing and turning back takes
    // effect at once.
    setValue(_value + angle / 360.0f * (_maximumValue - _minimumValue));
    _previousLocation = location;
}

void ControlPotentiometer::potentiometerEnded(const Vec2&)
{
    if (_thumbSprite)
        _thumbSprite->setColor(Color3B(255, 255, 255));
    setSelected(false);
}

bool ControlPotentiometer::onTouchBegan(Touch* touch, Event*)
{
    if (!isTouchInside(touch) || !isEnabled() || !isVisible())
        return false;
    // Must be set before the first move, which would otherwise measure its angle from where the
    // last drag ended. The press itself leaves the value alone.
    _previousLocation = getTouchLocation(touch);
    potentiometerBegan(_previousLocation);
    return true;
}

void ControlPotentiometer::onTouchMoved(Touch* touch, Event*)
{
    potentiometerMoved(getTouchLocation(touch));
}

void ControlPotentiometer::onTouchEnded(Touch* touch, Event*)
{
    potentiometerEnded(getTouchLocation(touch));
}

} // namespace extension
} // namespace rook
