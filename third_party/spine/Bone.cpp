/*
 * Computes a bone's world transform from its local pose and its parent's world transform, and
 * converts back. The matrix holds the bone's x axis in (a, c) and its y axis in (b, d), with the
 * origin in worldX, worldY. A parent must be updated before its children, as they read its matrix
 * directly. The values last used are kept as the applied pose; code that changes the matrix itself
 * clears appliedValid, and updateAppliedTransform derives that pose again. Angles are in degrees
 * outside the trigonometric calls.
 */
#include "third_party/spine/Bone.h"

#include <cmath>

#include "third_party/spine/Skeleton.h"
#include "third_party/spine/SkeletonData.h"

namespace spine {

namespace {
constexpr float kPi = static_cast<float>(M_PI);
constexpr float kRadians = kPi / 180.0f;
constexpr float kDegrees = 180.0f / kPi;

float cosDeg(float degrees) { return std::cos(degrees * kRadians); }
float sinDeg(float degrees) { return std::sin(degrees * kRadians); }
} // namespace

Bone::Bone(const BoneData& data, Skeleton& skeleton, Bone* parent) : data(data), skeleton(skeleton), parent(parent)
{
    // Sets the local pose only; the world transform needs a later update.
    setToSetupPose();
}

void Bone::setToSetupPose()
{
    x = data.x;
    y = data.y;
    rotation = data.rotation;
    scaleX = data.scaleX;
    scaleY = data.scaleY;
    shearX = data.shearX;
    shearY = data.shearY;
}

void Bone::updateWorldTransform() { updateWorldTransform(x, y, rotation, scaleX, scaleY, shearX, shearY); }

// A root gets the skeleton's scale and position in place of a parent's matrix, so callers can
// treat all bones alike.
void Bone::getParentTransform(float* pa, float* pb, float* pc, float* pd, float* px, float* py) const
{
    if (parent) {
        *pa = parent->a, *pb = parent->b, *pc = parent->c, *pd = parent->d;
        *px = parent->worldX, *py = parent->worldY;
    } else {
        *pa = skeleton.scaleX, *pb = 0, *pc = 0, *pd = skeleton.scaleY;
        *px = skeleton.x, *py = skeleton.y;
    }
}

void Bone::updateWorldTransform(float lx, float ly, float lrotation, float lscaleX, float lscaleY, float lshearX, float lshearY)
{
    // Recorded before the early returns below, so that every path leaves a valid applied pose. The
    // local pose (x, y, rotation and so on) is not touched.
    ax = lx, ay = ly, arotation = lrotation, ascaleX = lscaleX, ascaleY = lscaleY, ashearX = lshearX, ashearY = lshearY;
    appliedValid = true;
    const float sx = skeleton.scaleX, sy = skeleton.scaleY;

    if (!parent) {
        // A root takes the skeleton's scale and position whatever its mode.
        const float rotationY = lrotation + 90 + lshearY;
        a = cosDeg(lrotation + lshearX) * lscaleX * sx;
        b = cosDeg(rotationY) * lscaleY * sx;
        c = sinDeg(lrotation + lshearX) * lscaleX * sy;
        d = sinDeg(rotationY) * lscaleY * sy;
        worldX = lx * sx + skeleton.x;
        worldY = ly * sy + skeleton.y;
        return;
    }

    // Copied because some modes change them below. The position uses the parent's full matrix in
    // every mode; the mode affects only the axes.
    float pa = parent->a, pb = parent->b, pc = parent->c, pd = parent->d;
    worldX = pa * lx + pb * ly + parent->worldX;
    worldY = pc * lx + pd * ly + parent->worldY;

    switch (data.transformMode) {
    case TransformMode::Normal: {
        const float rotationY = lrotation + 90 + lshearY;
        const float la = cosDeg(lrotation + lshearX) * lscaleX, lb = cosDeg(rotationY) * lscaleY;
        const float lc = sinDeg(lrotation + lshearX) * lscaleX, ld = sinDeg(rotationY) * lscaleY;
        a = pa * la + pb * lc;
        b = pa * lb + pb * ld;
        c = pc * la + pd * lc;
        d = pc * lb + pd * ld;
        // Returns instead of breaking because the parent's matrix already contains the skeleton's
        // scale, which the code after the switch would apply a second time.
        return;
    }
    case TransformMode::OnlyTranslation: {
        const float rotationY = lrotation + 90 + lshearY;
        a = cosDeg(lrotation + lshearX) * lscaleX;
        b = cosDeg(rotationY) * lscaleY;
        c = sinDeg(lrotation + lshearX) * lscaleX;
        d = sinDeg(rotationY) * lscaleY;
        break;
    }
    case TransformMode::NoRotationOrReflection: {
        // The parent's transform without its rotation: its x axis's length, and the y axis at
        // a right angle to it with the area of the parent's (so no reflection either).
        float s = pa * pa + pc * pc, parentRotation;
        if (s > 0.0001f) {
            // The determinant over the squared x length is the factor from x axis to y axis. For a
            // parent turned by 90 with scales 2 and 3 it is 6 / 4 = 1.5, so the y axis gets length
            // 2 * 1.5 = 3.
            s = std::fabs(pa * pd - pb * pc) / s;
            pa /= sx;
            pc /= sy;
            pb = pc * s;
            pd = pa * s;
            parentRotation = std::atan2(pc, pa) * kDegrees;
        } else {
            // The parent's x axis has shrunk to almost nothing, so the angle is taken from its y
            // axis and no division by s happens.
            pa = 0;
            pc = 0;
            parentRotation = 90 - std::atan2(pd, pb) * kDegrees;
        }
        const float rx = lrotation + lshearX - parentRotation;
        const float ry = lrotation + lshearY - parentRotation + 90;
        const float la = cosDeg(rx) * lscaleX, lb = cosDeg(ry) * lscaleY;
        const float lc = sinDeg(rx) * lscaleX, ld = sinDeg(ry) * lscaleY;
        a = pa * la - pb * lc;
        b = pa * lb - pb * ld;
        c = pc * la + pd * lc;
        d = pc * lb + pd * ld;
        break;
    }
    case TransformMode::NoScale:
    case TransformMode::NoScaleOrReflection: {
        // The bone's rotation taken through the parent's transform, then unit axes at a right
        // angle (the y axis flipped for a reflecting parent in NoScale mode).
        const float cosine = cosDeg(lrotation), sine = sinDeg(lrotation);
        // The skeleton's scale is divided out here because it is multiplied back in after the
        // switch.
        float za = (pa * cosine + pb * sine) / sx;
        float zc = (pc * cosine + pd * sine) / sy;
        float s = std::sqrt(za * za + zc * zc);
        if (s > 0.00001f)
            s = 1 / s;
        za *= s;
        zc *= s;
        // Now 1 for a normal axis, or close to 0 for a collapsed one, in which case the y axis
        // collapses with it.
        s = std::sqrt(za * za + zc * zc);
        // A mirror that comes from the skeleton's own scale does not count, since sx and sy bring
        // it back later. With sx = -1, sy = 1 and an unmirrored parent both sides are true, so
        // there is no flip.
        if (data.transformMode == TransformMode::NoScale && (pa * pd - pb * pc < 0) != ((sx < 0) != (sy < 0)))
            s = -s;
        const float r = kPi / 2 + std::atan2(zc, za);
        const float zb = std::cos(r) * s, zd = std::sin(r) * s;
        // Rotation is left out because za and zc already contain it; just shear and scale remain.
        const float la = cosDeg(lshearX) * lscaleX, lb = cosDeg(90 + lshearY) * lscaleY;
        const float lc = sinDeg(lshearX) * lscaleX, ld = sinDeg(90 + lshearY) * lscaleY;
        a = za * la + zb * lc;
        b = za * lb + zb * ld;
        c = zc * la + zd * lc;
        d = zc * lb + zd * ld;
        break;
    }
    }
    a *= sx;
    b *= sx;
    c *= sy;
    d *= sy;
}

// Multiplies the world matrix by the inverse of the parent's to get a local pose. The transform
// mode is not consulted: the result is the pose that Normal mode would turn into this matrix.
void Bone::updateAppliedTransform()
{
    appliedValid = true;
    float pa, pb, pc, pd, px, py;
    getParentTransform(&pa, &pb, &pc, &pd, &px, &py);
    const float determinant = pa * pd - pb * pc;
    // A parent squashed flat has no inverse; using 0 makes the position and scales come out as 0
    // rather than infinite.
    const float pid = determinant != 0 ? 1 / determinant : 0;
    const float dx = worldX - px, dy = worldY - py;
    ax = dx * pd * pid - dy * pb * pid;
    ay = dy * pa * pid - dx * pc * pid;
    const float ia = pid * pd, id = pid * pa, ib = pid * pb, ic = pid * pc;
    const float ra = ia * a - ib * c, rb = ia * b - ib * d;
    const float rc = id * c - ic * a, rd = id * d - ic * b;
    // Several mixes of rotation and shear give the same matrix, so shearX is fixed at 0 and the x
    // axis alone sets the rotation.
    ashearX = 0;
    ascaleX = std::sqrt(ra * ra + rc * rc);
    if (ascaleX > 0.0001f) {
        // The y axis lies at 90 + shearY from the x axis, scaled by scaleY (negative for a
        // reflection, which the determinant's sign tells).
        const float det = ra * rd - rb * rc;
        // For axes (2, 0) and (0, -3) the determinant is -6, which gives scaleX 2, scaleY -3, and
        // no shear or rotation.
        const float sign = det < 0 ? -1.0f : 1.0f;
        ascaleY = sign * std::sqrt(rb * rb + rd * rd);
        ashearY = std::atan2(-(ra * rb + rc * rd) * sign, det * sign) * kDegrees;
        arotation = std::atan2(rc, ra) * kDegrees;
    } else {
        // Without a usable x axis the rotation comes from the y axis: one pointing along (0, 1)
        // gives 90 - 90 = 0.
        ascaleX = 0;
        ascaleY = std::sqrt(rb * rb + rd * rd);
        ashearY = 0;
        arotation = 90 - std::atan2(rd, rb) * kDegrees;
    }
}

void Bone::worldToLocal(float wx, float wy, float* localX, float* localY) const
{
    const float determinant = a * d - b * c;
    // A matrix without an inverse maps every point to 0, 0.
    const float inverse = determinant != 0 ? 1 / determinant : 0;
    const float x0 = wx - worldX, y0 = wy - worldY;
    *localX = x0 * d * inverse - y0 * b * inverse;
    *localY = y0 * a * inverse - x0 * c * inverse;
}

void Bone::localToWorld(float localX, float localY, float* wx, float* wy) const
{
    *wx = localX * a + localY * b + worldX;
    *wy = localX * c + localY * d + worldY;
}

float Bone::getWorldRotationX() const { return std::atan2(c, a) * kDegrees; }

// Measures the y axis itself, so an unrotated, unsheared bone gives 90 here and 0 for X.
float Bone::getWorldRotationY() const { return std::atan2(d, b) * kDegrees; }

// A length, so a mirrored axis still reports a positive scale.
float Bone::getWorldScaleX() const { return std::sqrt(a * a + c * c); }

float Bone::getWorldScaleY() const { return std::sqrt(b * b + d * d); }

void Bone::rotateWorld(float degrees)
{
    const float cosine = cosDeg(degrees), sine = sinDeg(degrees);
    // All four results are computed before any is stored, since each needs old values. The origin
    // stays put, so the bone turns in place.
    const float na = cosine * a - sine * c, nb = cosine * b - sine * d;
    const float nc = sine * a + cosine * c, nd = sine * b + cosine * d;
    a = na, b = nb, c = nc, d = nd;
    // The applied pose still describes the matrix before the turn, until updateAppliedTransform
    // runs.
    appliedValid = false;
}

} // namespace spine
