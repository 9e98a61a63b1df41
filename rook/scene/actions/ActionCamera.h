// Camera actions give their target a view of its own: a look-at transform from an eye point
// towards a centre point with an up direction, applied around the node's anchor point as the
// node's additional transform (which stays after the action ends).
//
//   ActionCamera – holds eye, centre and up and applies them on every change
//   OrbitCamera  – moves the eye over a sphere around the centre during its duration, which
//                  turns a flat node about an axis (the flip transitions use it)
//
// The eye's distance from the centre is measured in units of FLT_EPSILON: a radius of 1 is an
// eye FLT_EPSILON away.
#pragma once

#include "rook/foundation/math/Vec3.h"
#include "rook/scene/actions/ActionInterval.h"

namespace rook {

class ActionCamera : public ActionInterval {
public:
    // Applies the transform at once when the action has a target, otherwise only stores.
    void setEye(const Vec3& eye);
    void setEye(float x, float y, float z);
    const Vec3& getEye() const { return _eye; }
    void setCenter(const Vec3& center);
    const Vec3& getCenter() const { return _center; }
    void setUp(const Vec3& up);
    const Vec3& getUp() const { return _up; }

    void startWithTarget(Node* target) override;
    // A fresh camera action (duration 0, default eye, centre and up): nothing is copied.
    ActionCamera* clone() const override;
    // This action played backwards.
    ActionInterval* reverse() const override;

public:
    ActionCamera();
    ~ActionCamera() override = default;

protected:
    void updateTransform();

    Vec3 _center;
    Vec3 _eye;
    Vec3 _up;
};

class OrbitCamera : public ActionCamera {
public:
    // Angles in degrees. A NaN radius, angle Z or angle X is taken from the eye at start.
    static OrbitCamera* create(float t, float radius, float deltaRadius, float angleZ, float deltaAngleZ,
                               float angleX, float deltaAngleX);

    // The current eye in spherical coordinates around the centre: radius in FLT_EPSILON units,
    // zenith and azimuth in radians.
    void sphericalRadius(float* newRadius, float* zenith, float* azimuth);

    OrbitCamera* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

    bool initWithDuration(float t, float radius, float deltaRadius, float angleZ, float deltaAngleZ, float angleX,
                          float deltaAngleX);

public:
    OrbitCamera() = default;
    ~OrbitCamera() override = default;

protected:
    float _radius = 0.f;
    float _deltaRadius = 0.f;
    float _angleZ = 0.f;
    float _deltaAngleZ = 0.f;
    float _angleX = 0.f;
    float _deltaAngleX = 0.f;
    float _radZ = 0.f;
    float _radDeltaZ = 0.f;
    float _radX = 0.f;
    float _radDeltaX = 0.f;
};

} // namespace rook
