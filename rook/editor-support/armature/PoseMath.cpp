/*
 * Converts poses (position, two skew angles, two scales) to affine transforms and matrices and
 * back. Both outward conversions share linearPart and both return ones share linearToPose, so the
 * two forms agree on a, b, c and d. poseRelativeToParent goes out to transforms, combines them
 * there and comes back.
 */
#include "rook/editor-support/armature/PoseMath.h"

#include <cmath>

#include "rook/editor-support/armature/data/BaseData.h"
#include "rook/foundation/AffineTransform.h"
#include "rook/foundation/math/Mat4.h"

namespace rookstudio {

namespace {

struct Affine {
    float a, b, c, d;
};

Affine linearPart(const BaseData* pose)
{
    // Equal and opposite skews are a plain rotation, so one sine and cosine serve both axes. With
    // skewX -0.5 and skewY 0.5, b is -scaleX * sin(-0.5), the same as scaleX * sin(0.5) in the
    // general case.
    if (pose->skewX == -pose->skewY) {
        const double sine = std::sin(pose->skewX);
        const double cosine = std::cos(pose->skewX);
        return Affine{static_cast<float>(pose->scaleX * cosine), static_cast<float>(-pose->scaleX * sine),
                      static_cast<float>(pose->scaleY * sine), static_cast<float>(pose->scaleY * cosine)};
    }
    return Affine{pose->scaleX * std::cos(pose->skewY), pose->scaleX * std::sin(pose->skewY),
                  pose->scaleY * std::sin(pose->skewX), pose->scaleY * std::cos(pose->skewX)};
}

// p1 is the image of (0, 1) and p2 that of (1, 0), both without the translation.
void linearToPose(float a, float b, float c, float d, float tx, float ty, BaseData* pose)
{
    // Undoes linearPart: for a positive scaleY, atan2(d, c) is a quarter turn minus skewX. A skewX
    // of 0.5 gives about 1.07, and 1.57 - 1.07 returns 0.5.
    pose->skewX = -(std::atan2(d, c) - 1.5707964f);
    pose->skewY = std::atan2(b, a);
    // Lengths are never negative, so a scaleX of -1 with skewY 0 comes back as scaleX 1 and a
    // skewY of half a turn.
    pose->scaleX = std::sqrt(a * a + b * b);
    pose->scaleY = std::sqrt(c * c + d * d);
    pose->x = tx;
    pose->y = ty;
}

} // namespace

void PoseMath::poseToAffine(const BaseData* pose, rook::AffineTransform& out)
{
    const Affine m = linearPart(pose);
    out.a = m.a;
    out.b = m.b;
    out.c = m.c;
    out.d = m.d;
    out.tx = pose->x;
    out.ty = pose->y;
}

void PoseMath::poseToMatrix(const BaseData* pose, rook::Mat4& out)
{
    const Affine m = linearPart(pose);
    out = rook::Mat4::IDENTITY;
    out.m[0] = m.a;
    out.m[1] = m.b;
    out.m[4] = m.c;
    out.m[5] = m.d;
    out.m[12] = pose->x;
    out.m[13] = pose->y;
}

void PoseMath::affineToPose(const rook::AffineTransform& t, BaseData* pose)
{
    linearToPose(t.a, t.b, t.c, t.d, t.tx, t.ty, pose);
}

void PoseMath::matrixToPose(const rook::Mat4& m, BaseData* pose)
{
    linearToPose(m.m[0], m.m[1], m.m[4], m.m[5], m.m[12], m.m[13], pose);
}

void PoseMath::addPose(BaseData* target, const BaseData* source)
{
    target->x += source->x;
    target->y += source->y;
    target->skewX += source->skewX;
    target->skewY += source->skewY;
    // Scales are summed, not multiplied: 1 and 0.5 give 1.5.
    target->scaleX += source->scaleX;
    target->scaleY += source->scaleY;
}

void PoseMath::subtractPose(BaseData* target, const BaseData* source)
{
    target->x -= source->x;
    target->y -= source->y;
    target->skewX -= source->skewX;
    target->skewY -= source->skewY;
    target->scaleX -= source->scaleX;
    target->scaleY -= source->scaleY;
}

void PoseMath::poseRelativeToParent(BaseData* pose, const BaseData* parent)
{
    // With an unrotated parent at x 10 and scale 2, a pose at x 15 and scale 1 becomes x 2.5 and
    // scale 0.5. The parent's scales must not be 0, since its transform then has no inverse.
    rook::AffineTransform own, parentTransform;
    poseToAffine(pose, own);
    poseToAffine(parent, parentTransform);
    affineToPose(rook::AffineTransformConcat(own, rook::AffineTransformInvert(parentTransform)), pose);
}

} // namespace rookstudio
