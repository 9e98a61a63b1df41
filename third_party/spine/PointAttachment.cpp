/*
 * Carries a point and a direction from a bone's space into the skeleton's space, using the bone's
 * current world transform.
 */
#include "third_party/spine/PointAttachment.h"

#include <cmath>

#include "third_party/spine/Bone.h"

namespace spine {

void PointAttachment::computeWorldPosition(const Bone& bone, float* worldX, float* worldY) const
{
    *worldX = x * bone.a + y * bone.b + bone.worldX;
    *worldY = x * bone.c + y * bone.d + bone.worldY;
}

float PointAttachment::computeWorldRotation(const Bone& bone) const
{
    const float radians = rotation * static_cast<float>(M_PI) / 180.0f;
    const float cosine = std::cos(radians), sine = std::sin(radians);
    // The translation is left out because a direction has no position; with a = d = 0, b = -1 and
    // c = 1, rotation 0 gives 90 degrees.
    const float x = cosine * bone.a + sine * bone.b;
    const float y = cosine * bone.c + sine * bone.d;
    return std::atan2(y, x) * 180.0f / static_cast<float>(M_PI);
}

} // namespace spine
