/*
 * Turns an eye, a centre and an up direction into a look-at matrix and sets it on the target node.
 * The setters and OrbitCamera's update all end in updateTransform, which does nothing while there
 * is no target. OrbitCamera settles its starting radius and angles in startWithTarget, so that
 * must run before update, which derives a new eye from the progress.
 */
#include "rook/scene/actions/ActionCamera.h"

#include <cfloat>
#include <cmath>
#include <new>

#include "rook/foundation/math/Mat4.h"
#include "rook/scene/Node.h"
#include "rook/scene/actions/ActionCreate.h"

namespace rook {

namespace {

const float kCameraPi = 3.1415927f;
const float kCameraDegToRad = 0.017453292f;
const float kCameraRadToDeg = 57.29578f;

} // namespace

// ---------------------------------------------------------------------------
// ActionCamera

ActionCamera::ActionCamera() : _center(0.f, 0.f, 0.f), _eye(0.f, 0.f, FLT_EPSILON), _up(0.f, 1.f, 0.f) {}

void ActionCamera::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
}

ActionCamera* ActionCamera::clone() const
{
    auto* copy = new (std::nothrow) ActionCamera();
    if (copy)
        copy->autorelease();
    return copy;
}

ActionInterval* ActionCamera::reverse() const
{
    // Wraps this same object, not a clone; the cast is needed because the method is const and the
    // wrapper takes a non-const action.
    return ReverseTime::create(const_cast<ActionCamera*>(this));
}

void ActionCamera::setEye(const Vec3& eye)
{
    _eye = eye;
    updateTransform();
}

void ActionCamera::setEye(float x, float y, float z)
{
    setEye(Vec3(x, y, z));
}

void ActionCamera::setCenter(const Vec3& center)
{
    _center = center;
    updateTransform();
}

void ActionCamera::setUp(const Vec3& up)
{
    _up = up;
    updateTransform();
}

void ActionCamera::updateTransform()
{
    if (!_target)
        return;
    Mat4 lookAt;
    Mat4::createLookAt(_eye, _center, _up, &lookAt);

    // Turn the node about its anchor point, not its origin.
    const Vec2& anchor = _target->getAnchorPointInPoints();
    // The product is translate(anchor) * lookAt * translate(-anchor): the anchor is brought to the
    // origin, the view applied, and the anchor put back. For a zero anchor both translations would
    // be identities and are left out.
    const bool moved = !anchor.isZero();
    Mat4 m;
    if (moved) {
        Mat4 toAnchor;
        Mat4::createTranslation(anchor.x, anchor.y, 0.f, &toAnchor);
        m = m * toAnchor;
    }
    m = m * lookAt;
    if (moved) {
        Mat4 back;
        Mat4::createTranslation(-anchor.x, -anchor.y, 0.f, &back);
        m = m * back;
    }
    _target->setAdditionalTransform(m);
}

// ---------------------------------------------------------------------------
// OrbitCamera

OrbitCamera* OrbitCamera::create(float t, float radius, float deltaRadius, float angleZ, float deltaAngleZ,
                                 float angleX, float deltaAngleX)
{
    return createAutoreleased<OrbitCamera>([=](OrbitCamera* o) {
        return o->initWithDuration(t, radius, deltaRadius, angleZ, deltaAngleZ, angleX, deltaAngleX);
    });
}

bool OrbitCamera::initWithDuration(float t, float radius, float deltaRadius, float angleZ, float deltaAngleZ,
                                   float angleX, float deltaAngleX)
{
    if (!ActionInterval::initWithDuration(t))
        return false;
    _radius = radius;
    _deltaRadius = deltaRadius;
    _angleZ = angleZ;
    _deltaAngleZ = deltaAngleZ;
    _angleX = angleX;
    _deltaAngleX = deltaAngleX;
    // The deltas can be converted now, but the starting angles may still be NaN and are converted
    // in startWithTarget.
    _radDeltaZ = deltaAngleZ * kCameraDegToRad;
    _radDeltaX = deltaAngleX * kCameraDegToRad;
    return true;
}

// Once the action has started, NaN arguments have been replaced, so a later clone carries the
// values found then.
OrbitCamera* OrbitCamera::clone() const
{
    return OrbitCamera::create(_duration, _radius, _deltaRadius, _angleZ, _deltaAngleZ, _angleX, _deltaAngleX);
}

void OrbitCamera::sphericalRadius(float* newRadius, float* zenith, float* azimuth)
{
    const Vec3 e = _eye - _center;
    float r = e.length();
    // Keeps the divisions below defined when the eye sits on the centre, or, for s, straight above
    // it on the z axis. The default eye gives radius 1, zenith 0 and azimuth 0.
    if (r == 0.f)
        r = FLT_EPSILON;
    float s = std::sqrt(e.x * e.x + e.y * e.y);
    if (s == 0.f)
        s = FLT_EPSILON;

    // asin covers only -90 to 90 degrees, so an eye with negative x is mirrored: the offset (-1,
    // 1, 0) gives 45 degrees first, then 135.
    float az = std::asin(e.y / s);
    if (e.x < 0.f)
        az = kCameraPi - az;
    if (zenith)
        *zenith = std::acos(e.z / r);
    if (azimuth)
        *azimuth = az;
    if (newRadius)
        *newRadius = r / FLT_EPSILON;
}

void OrbitCamera::startWithTarget(Node* target)
{
    ActionCamera::startWithTarget(target);
    float r = 0.f, zenith = 0.f, azimuth = 0.f;
    sphericalRadius(&r, &zenith, &azimuth);
    // The found value replaces the NaN, so a second start reuses it instead of reading the eye
    // again.
    if (std::isnan(_radius))
        _radius = r;
    if (std::isnan(_angleZ))
        _angleZ = zenith * kCameraRadToDeg;
    if (std::isnan(_angleX))
        _angleX = azimuth * kCameraRadToDeg;
    _radZ = _angleZ * kCameraDegToRad;
    _radX = _angleX * kCameraDegToRad;
}

void OrbitCamera::update(float dt)
{
    // The factor undoes the division in sphericalRadius. With radius 1, angle Z going from 0 by 90
    // degrees and angle X 0, progress 0.5 puts the eye at 45 degrees: about (0.707, 0, 0.707)
    // times FLT_EPSILON from the centre.
    const float r = (_radius + _deltaRadius * dt) * FLT_EPSILON;
    const float za = _radZ + _radDeltaZ * dt;
    const float xa = _radX + _radDeltaX * dt;
    _eye = Vec3(std::sin(za) * std::cos(xa) * r + _center.x, std::sin(za) * std::sin(xa) * r + _center.y,
                std::cos(za) * r + _center.z);
    updateTransform();
}

} // namespace rook
