/*
 * Pulls a list of bones toward a target bone, or adds the target's transform to theirs, by four
 * separate mixes. update() picks one of four methods from two flags in the data. The world methods
 * edit each bone's matrix in place and mark its applied local values stale; the local methods
 * refresh stale applied values, blend those and rebuild the world transform from them. Both kinds
 * read the target as it stands, so it has to be posed before the constraint runs.
 */
#include "third_party/spine/TransformConstraint.h"

#include <cmath>

#include "third_party/spine/Bone.h"
#include "third_party/spine/Degrees.h"
#include "third_party/spine/SkeletonData.h"

namespace spine {

namespace {
constexpr float kPi = static_cast<float>(M_PI);
constexpr float kRadians = kPi / 180.0f;

// Adds or removes one full turn at most, so the input must lie within three half turns either way
// to end up within half a turn: 270 degrees comes back as -90.
float wrapRadians(float angle)
{
    if (angle > kPi)
        return angle - 2 * kPi;
    if (angle < -kPi)
        return angle + 2 * kPi;
    return angle;
}

// Turns the bone's world axes by `radians`.
void rotateAxes(Bone& bone, float radians)
{
    const float cosine = std::cos(radians), sine = std::sin(radians);
    // All four are copied first because bone.c and bone.d still need the a and b that are
    // overwritten before them.
    const float a = bone.a, b = bone.b, c = bone.c, d = bone.d;
    bone.a = cosine * a - sine * c;
    bone.b = cosine * b - sine * d;
    bone.c = sine * a + cosine * c;
    bone.d = sine * b + cosine * d;
}
} // namespace

TransformConstraint::TransformConstraint(const TransformConstraintData& data, std::vector<Bone*> bones, Bone& target)
    : data(data), bones(std::move(bones)), target(target)
{
    setToSetupPose();
}

void TransformConstraint::setToSetupPose()
{
    rotateMix = data.rotateMix;
    translateMix = data.translateMix;
    scaleMix = data.scaleMix;
    shearMix = data.shearMix;
}

void TransformConstraint::update()
{
    if (data.local) {
        if (data.relative)
            applyRelativeLocal();
        else
            applyAbsoluteLocal();
    } else {
        if (data.relative)
            applyRelativeWorld();
        else
            applyAbsoluteWorld();
    }
}

void TransformConstraint::applyAbsoluteWorld()
{
    const float ta = target.a, tb = target.b, tc = target.c, td = target.d;
    // Offsets turn the other way for a reflecting target.
    const float reflect = ta * td - tb * tc > 0 ? kRadians : -kRadians;
    // The offsets are in degrees; `reflect` converts them and carries the sign, so 90 becomes
    // about -1.57 for a mirrored target.
    const float offsetRotation = data.offsetRotation * reflect, offsetShearY = data.offsetShearY * reflect;
    for (Bone* bonePtr : bones) {
        Bone& bone = *bonePtr;
        bool modified = false;
        if (rotateMix != 0) {
            // atan2(c, a) is the direction of the x axis. With the target at 170 degrees, the bone
            // at -170 and no offset, the difference of 340 wraps to -20, and a mix of 0.5 turns
            // the bone by -10, the short way.
            const float r = wrapRadians(std::atan2(tc, ta) - std::atan2(bone.c, bone.a) + offsetRotation);
            rotateAxes(bone, r * rotateMix);
            modified = true;
        }
        if (translateMix != 0) {
            float x, y;
            target.localToWorld(data.offsetX, data.offsetY, &x, &y);
            bone.worldX += (x - bone.worldX) * translateMix;
            bone.worldY += (y - bone.worldY) * translateMix;
            modified = true;
        }
        if (scaleMix > 0) {
            float s = std::sqrt(bone.a * bone.a + bone.c * bone.c);
            // s turns from the x axis' length into the factor for it: length 2, target 3, no
            // offset and mix 0.5 give 2.5 / 2 = 1.25. An axis of zero length would divide by zero,
            // so it stays as it is.
            if (s != 0)
                s = (s + (std::sqrt(ta * ta + tc * tc) - s + data.offsetScaleX) * scaleMix) / s;
            bone.a *= s;
            bone.c *= s;
            s = std::sqrt(bone.b * bone.b + bone.d * bone.d);
            if (s != 0)
                s = (s + (std::sqrt(tb * tb + td * td) - s + data.offsetScaleY) * scaleMix) / s;
            bone.b *= s;
            bone.d *= s;
            modified = true;
        }
        if (shearMix > 0) {
            // The angle between the y and x axes moves toward the target's.
            const float b = bone.b, d = bone.d;
            const float by = std::atan2(d, b);
            float r = wrapRadians(std::atan2(td, tb) - std::atan2(tc, ta) - (by - std::atan2(bone.c, bone.a)));
            // Only the y axis turns, and it keeps its length. With 90 degrees between the target's
            // axes, 70 between the bone's, no offset and mix 0.5, it turns by 10.
            r = by + (r + offsetShearY) * shearMix;
            const float s = std::sqrt(b * b + d * d);
            bone.b = std::cos(r) * s;
            bone.d = std::sin(r) * s;
            modified = true;
        }
        // The matrix no longer matches the applied local values; the local methods check this flag
        // and refresh them before use.
        if (modified)
            bone.appliedValid = false;
    }
}

void TransformConstraint::applyRelativeWorld()
{
    const float ta = target.a, tb = target.b, tc = target.c, td = target.d;
    const float reflect = ta * td - tb * tc > 0 ? kRadians : -kRadians;
    const float offsetRotation = data.offsetRotation * reflect, offsetShearY = data.offsetShearY * reflect;
    for (Bone* bonePtr : bones) {
        Bone& bone = *bonePtr;
        bool modified = false;
        if (rotateMix != 0) {
            // The target's own angle is added, not the difference: 40 degrees at mix 0.5 turns
            // each bone by 20.
            rotateAxes(bone, wrapRadians(std::atan2(tc, ta) + offsetRotation) * rotateMix);
            modified = true;
        }
        if (translateMix != 0) {
            float x, y;
            target.localToWorld(data.offsetX, data.offsetY, &x, &y);
            bone.worldX += x * translateMix;
            bone.worldY += y * translateMix;
            modified = true;
        }
        if (scaleMix > 0) {
            // A target axis of length 1 changes nothing without an offset; length 1.5 at mix 0.5
            // gives the factor 1.25.
            float s = (std::sqrt(ta * ta + tc * tc) - 1 + data.offsetScaleX) * scaleMix + 1;
            bone.a *= s;
            bone.c *= s;
            s = (std::sqrt(tb * tb + td * td) - 1 + data.offsetScaleY) * scaleMix + 1;
            bone.b *= s;
            bone.d *= s;
            modified = true;
        }
        if (shearMix > 0) {
            const float r = wrapRadians(std::atan2(td, tb) - std::atan2(tc, ta));
            const float b = bone.b, d = bone.d;
            // Axes at right angles count as no shear, so a quarter turn is taken off: 100 degrees
            // between the target's axes at mix 0.5 turns the y axis by 5.
            const float turned = std::atan2(d, b) + (r - kPi / 2 + offsetShearY) * shearMix;
            const float s = std::sqrt(b * b + d * d);
            bone.b = std::cos(turned) * s;
            bone.d = std::sin(turned) * s;
            modified = true;
        }
        if (modified)
            bone.appliedValid = false;
    }
}

void TransformConstraint::applyAbsoluteLocal()
{
    if (!target.appliedValid)
        target.updateAppliedTransform();
    for (Bone* bonePtr : bones) {
        Bone& bone = *bonePtr;
        if (!bone.appliedValid)
            bone.updateAppliedTransform();
        float rotation = bone.arotation;
        if (rotateMix != 0)
            rotation += wrapDegrees(target.arotation - rotation + data.offsetRotation) * rotateMix;
        float x = bone.ax, y = bone.ay;
        if (translateMix != 0) {
            x += (target.ax - x + data.offsetX) * translateMix;
            y += (target.ay - y + data.offsetY) * translateMix;
        }
        float scaleX = bone.ascaleX, scaleY = bone.ascaleY;
        if (scaleMix != 0) {
            scaleX += (target.ascaleX - scaleX + data.offsetScaleX) * scaleMix;
            scaleY += (target.ascaleY - scaleY + data.offsetScaleY) * scaleMix;
        }
        float shearY = bone.ashearY;
        if (shearMix != 0)
            shearY += wrapDegrees(target.ashearY - shearY + data.offsetShearY) * shearMix;
        // There is no mix for x shear, so the bone's own value goes back in unchanged.
        bone.updateWorldTransform(x, y, rotation, scaleX, scaleY, bone.ashearX, shearY);
    }
}

void TransformConstraint::applyRelativeLocal()
{
    if (!target.appliedValid)
        target.updateAppliedTransform();
    for (Bone* bonePtr : bones) {
        Bone& bone = *bonePtr;
        if (!bone.appliedValid)
            bone.updateAppliedTransform();
        float rotation = bone.arotation;
        // Not wrapped, as this adds an amount and does not look for the nearest way: 270 degrees
        // at mix 0.5 adds 135.
        if (rotateMix != 0)
            rotation += (target.arotation + data.offsetRotation) * rotateMix;
        float x = bone.ax, y = bone.ay;
        if (translateMix != 0) {
            x += (target.ax + data.offsetX) * translateMix;
            y += (target.ay + data.offsetY) * translateMix;
        }
        float scaleX = bone.ascaleX, scaleY = bone.ascaleY;
        if (scaleMix != 0) {
            scaleX *= (target.ascaleX - 1 + data.offsetScaleX) * scaleMix + 1;
            scaleY *= (target.ascaleY - 1 + data.offsetScaleY) * scaleMix + 1;
        }
        float shearY = bone.ashearY;
        if (shearMix != 0)
            shearY += (target.ashearY + data.offsetShearY) * shearMix;
        bone.updateWorldTransform(x, y, rotation, scaleX, scaleY, bone.ashearX, shearY);
    }
}

} // namespace spine
