// rookstudio::BaseData: a pose of the armature data (a bone's rest pose, a key frame, a skin's
// place in its bone): position, draw order, the two skew angles in radians, scale, extra turns a
// tween towards it adds, and an optional colour. subtract makes the per-span difference a tween
// blends along.
#pragma once

#include "rook/foundation/Ref.h"
#include "rook/foundation/Types.h"

namespace rookstudio {

class BaseData : public rook::Ref {
public:
    // A new autoreleased pose (null when allocation fails).
    static BaseData* create();

    BaseData() = default;
    ~BaseData() override = default;

    // Every pose and colour field of other (nothing else).
    virtual void copy(const BaseData* other);
    // This pose becomes to minus from (position, skews, scales; the colour when any of the three
    // has one). With limit, each skew difference is brought towards -pi..pi by one turn at most;
    // to's extra turns are added to skewX and taken from skewY. zOrder and tweenTurns stay.
    virtual void subtract(const BaseData* from, const BaseData* to, bool limit);
    // The colour fields (hasColor is left as it is).
    virtual void setColor(const rook::Color4B& color);
    // Each channel truncated to its low 8 bits.
    virtual rook::Color4B getColor();

    float x = 0.0f;
    float y = 0.0f;
    int zOrder = 0;
    float skewX = 0.0f;
    float skewY = 0.0f;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    float tweenTurns = 0.0f;
    bool hasColor = false;
    int alpha = 255;
    int red = 255;
    int green = 255;
    int blue = 255;
};

} // namespace rookstudio
