// One finger on the screen, kept by the GL view from the moment it goes down until it lifts.
// Points are stored in view coordinates (origin top left, y downwards); the getLocation
// family converts them to GL coordinates through the director's projection at call time.
#pragma once

#include "rook/foundation/Ref.h"
#include "rook/foundation/math/Vec2.h"

namespace rook {

class Touch : public Ref {
public:
    Touch();

    // Stores the slot id and the new position (the old one becomes the previous point) and the
    // forces; the first call also records the start point, so all three points are equal then.
    void setTouchInfo(int id, float x, float y);
    void setTouchInfo(int id, float x, float y, float force, float maxForce);

    int getID() const { return _id; }

    Vec2 getLocationInView() const { return _point; }
    Vec2 getPreviousLocationInView() const { return _prevPoint; }
    Vec2 getStartLocationInView() const { return _startPoint; }

    Vec2 getLocation() const;
    Vec2 getPreviousLocation() const;
    Vec2 getStartLocation() const;
    // getLocation() - getPreviousLocation().
    Vec2 getDelta() const;

    float getCurrentForce() const { return _curForce; }
    float getMaxForce() const { return _maxForce; }

private:
    int _id = 0;
    bool _startPointCaptured = false;
    Vec2 _startPoint;
    Vec2 _point;
    Vec2 _prevPoint;
    float _curForce = 0.0f;
    float _maxForce = 0.0f;
};

} // namespace rook
