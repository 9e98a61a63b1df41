#include "third_party/spine/IkConstraint.h"

#include <algorithm>
#include <cmath>

#include "third_party/spine/Bone.h"
#include "third_party/spine/SkeletonData.h"

namespace spine {

namespace {
constexpr float kPi = static_cast<float>(M_PI);
constexpr float kDegrees = 180.0f / kPi;

float wrapDegrees(float angle)
{
    if (angle > 180)
        return angle - 360;
    if (angle < -180)
        return angle + 360;
    return angle;
}
} // namespace

IkConstraint::IkConstraint(const IkConstraintData& data, std::vector<Bone*> bones, Bone& target)
    : data(data), bones(std::move(bones)), target(target)
{
    setToSetupPose();
}

void IkConstraint::setToSetupPose()
{
    mix = data.mix;
    softness = data.softness;
    bendDirection = data.bendDirection;
    compress = data.compress;
    stretch = data.stretch;
}

void IkConstraint::update()
{
    if (bones.size() == 1)
        apply(*bones[0], target.worldX, target.worldY, compress, stretch, data.uniform, mix);
    else if (bones.size() == 2)
        apply(*bones[0], *bones[1], target.worldX, target.worldY, bendDirection, stretch, softness, mix);
}

void IkConstraint::apply(Bone& bone, float targetX, float targetY, bool compress, bool stretch, bool uniform, float alpha)
{
    if (!bone.appliedValid)
        bone.updateAppliedTransform();
    float pa, pb, pc, pd, px, py;
    bone.getParentTransform(&pa, &pb, &pc, &pd, &px, &py);
    const float determinant = pa * pd - pb * pc;
    const float id = determinant != 0 ? 1 / determinant : 0;
    // The target in the parent's space, from the bone's origin.
    const float x = targetX - px, y = targetY - py;
    const float tx = (x * pd - y * pb) * id - bone.ax, ty = (y * pa - x * pc) * id - bone.ay;
    float rotationIK = std::atan2(ty, tx) * kDegrees - bone.ashearX - bone.arotation;
    if (bone.ascaleX < 0)
        rotationIK += 180;
    rotationIK = wrapDegrees(rotationIK);
    float sx = bone.ascaleX, sy = bone.ascaleY;
    if (compress || stretch) {
        const float length = bone.data.length * sx, distance = std::sqrt(tx * tx + ty * ty);
        if (((compress && distance < length) || (stretch && distance > length)) && length > 0.0001f) {
            const float s = (distance / length - 1) * alpha + 1;
            sx *= s;
            if (uniform)
                sy *= s;
        }
    }
    bone.updateWorldTransform(bone.ax, bone.ay, bone.arotation + rotationIK * alpha, sx, sy, bone.ashearX, bone.ashearY);
}

void IkConstraint::apply(Bone& parent, Bone& child, float targetX, float targetY, int bendDir, bool stretch, float softness,
                         float alpha)
{
    if (alpha == 0) {
        child.updateWorldTransform();
        return;
    }
    if (!parent.appliedValid)
        parent.updateAppliedTransform();
    if (!child.appliedValid)
        child.updateAppliedTransform();
    const float px = parent.ax, py = parent.ay;
    float psx = parent.ascaleX, sx = psx, psy = parent.ascaleY, csx = child.ascaleX;
    // Negative scales are turned into half turns, undone at the end.
    int os1, os2, s2;
    if (psx < 0) {
        psx = -psx;
        os1 = 180;
        s2 = -1;
    } else {
        os1 = 0;
        s2 = 1;
    }
    if (psy < 0) {
        psy = -psy;
        s2 = -s2;
    }
    if (csx < 0) {
        csx = -csx;
        os2 = 180;
    } else {
        os2 = 0;
    }
    // The child's origin in the world: with a non-uniform parent scale only its x counts.
    float cx = child.ax, cy, cwx, cwy, a = parent.a, b = parent.b, c = parent.c, d = parent.d;
    const bool uniformScale = std::fabs(psx - psy) <= 0.0001f;
    if (!uniformScale) {
        cy = 0;
        cwx = a * cx + parent.worldX;
        cwy = c * cx + parent.worldY;
    } else {
        cy = child.ay;
        cwx = a * cx + b * cy + parent.worldX;
        cwy = c * cx + d * cy + parent.worldY;
    }
    // In the parent's parent's space: the child's origin and the target, from the parent's.
    float ppx, ppy;
    parent.getParentTransform(&a, &b, &c, &d, &ppx, &ppy);
    const float determinant = a * d - b * c;
    const float id = determinant != 0 ? 1 / determinant : 0;
    float x = cwx - ppx, y = cwy - ppy;
    const float dx = (x * d - y * b) * id - px, dy = (y * a - x * c) * id - py;
    const float l1 = std::sqrt(dx * dx + dy * dy);
    float l2 = child.data.length * csx, a1, a2;
    if (l1 < 0.0001f) {
        apply(parent, targetX, targetY, false, stretch, false, alpha);
        child.updateWorldTransform(cx, cy, 0, child.ascaleX, child.ascaleY, child.ashearX, child.ashearY);
        return;
    }
    x = targetX - ppx;
    y = targetY - ppy;
    float tx = (x * d - y * b) * id - px, ty = (y * a - x * c) * id - py;
    float dd = tx * tx + ty * ty;
    if (softness != 0) {
        // Near full reach the target is drawn in, so that the chain straightens smoothly.
        softness *= psx * (csx + 1) / 2;
        const float td = std::sqrt(dd), sd = td - l1 - l2 * psx + softness;
        if (sd > 0) {
            float p = std::min(1.0f, sd / (softness * 2)) - 1;
            p = (sd - softness * (1 - p * p)) / td;
            tx -= p * tx;
            ty -= p * ty;
            dd = tx * tx + ty * ty;
        }
    }
    if (uniformScale) {
        // The law of cosines.
        l2 *= psx;
        float cosine = (dd - l1 * l1 - l2 * l2) / (2 * l1 * l2);
        if (cosine < -1) {
            cosine = -1;
        } else if (cosine > 1) {
            cosine = 1;
            if (stretch)
                sx *= (std::sqrt(dd) / (l1 + l2) - 1) * alpha + 1;
        }
        a2 = std::acos(cosine) * static_cast<float>(bendDir);
        a = l1 + l2 * cosine;
        b = l2 * std::sin(a2);
        a1 = std::atan2(ty * a - tx * b, tx * a + ty * b);
    } else {
        // The child's tip runs on an ellipse around the joint: the closest point of it to the
        // target's distance, else the nearest or farthest reach.
        a = psx * l2;
        b = psy * l2;
        const float aa = a * a, bb = b * b, ta = std::atan2(ty, tx);
        c = bb * l1 * l1 + aa * dd - aa * bb;
        const float c1 = -2 * bb * l1, c2 = bb - aa;
        d = c1 * c1 - 4 * c2 * c;
        bool solved = false;
        if (d >= 0) {
            float q = std::sqrt(d);
            if (c1 < 0)
                q = -q;
            q = -(c1 + q) / 2;
            const float r0 = q / c2, r1 = c / q;
            const float r = std::fabs(r0) < std::fabs(r1) ? r0 : r1;
            if (r * r <= dd) {
                y = std::sqrt(dd - r * r) * static_cast<float>(bendDir);
                a1 = ta - std::atan2(y, r);
                a2 = std::atan2(y / psy, (r - l1) / psx);
                solved = true;
            }
        }
        if (!solved) {
            float minAngle = kPi, minX = l1 - a, minDist = minX * minX, minY = 0;
            float maxAngle = 0, maxX = l1 + a, maxDist = maxX * maxX, maxY = 0;
            c = -a * l1 / (aa - bb);
            if (c >= -1 && c <= 1) {
                c = std::acos(c);
                x = a * std::cos(c) + l1;
                y = b * std::sin(c);
                d = x * x + y * y;
                if (d < minDist) {
                    minAngle = c;
                    minDist = d;
                    minX = x;
                    minY = y;
                }
                if (d > maxDist) {
                    maxAngle = c;
                    maxDist = d;
                    maxX = x;
                    maxY = y;
                }
            }
            if (dd <= (minDist + maxDist) / 2) {
                a1 = ta - std::atan2(minY * static_cast<float>(bendDir), minX);
                a2 = minAngle * static_cast<float>(bendDir);
            } else {
                a1 = ta - std::atan2(maxY * static_cast<float>(bendDir), maxX);
                a2 = maxAngle * static_cast<float>(bendDir);
            }
        }
    }
    const float os = std::atan2(cy, cx) * static_cast<float>(s2);
    float rotation = parent.arotation;
    a1 = wrapDegrees((a1 - os) * kDegrees + static_cast<float>(os1) - rotation);
    parent.updateWorldTransform(px, py, rotation + a1 * alpha, sx, parent.ascaleY, 0, 0);
    rotation = child.arotation;
    a2 = wrapDegrees(((a2 + os) * kDegrees - child.ashearX) * static_cast<float>(s2) + static_cast<float>(os2) - rotation);
    child.updateWorldTransform(cx, cy, rotation + a2 * alpha, child.ascaleX, child.ascaleY, child.ashearX, child.ashearY);
}

} // namespace spine
