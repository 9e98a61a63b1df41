/*
 * Defines the Vec3 constants and unpacks a packed colour, measures the angle between two vectors,
 * limits a vector to a box and eases one towards a target.
 */
#include "rook/foundation/math/Vec3.h"

#include <algorithm>

namespace rook {

const Vec3 Vec3::ZERO(0.0f, 0.0f, 0.0f);
const Vec3 Vec3::ONE(1.0f, 1.0f, 1.0f);
const Vec3 Vec3::UNIT_X(1.0f, 0.0f, 0.0f);
const Vec3 Vec3::UNIT_Y(0.0f, 1.0f, 0.0f);
const Vec3 Vec3::UNIT_Z(0.0f, 0.0f, 1.0f);

Vec3 Vec3::fromColor(unsigned int color)
{
    float components[3];
    int index = 0;
    for (int shift = 16; shift >= 0; shift -= 8)
        components[index++] = static_cast<float>((color >> shift) & 0xff) / 255.0f;
    return Vec3(components);
}

float Vec3::angle(const Vec3& v1, const Vec3& v2)
{
    float dx = v1.y * v2.z - v1.z * v2.y;
    float dy = v1.z * v2.x - v1.x * v2.z;
    float dz = v1.x * v2.y - v1.y * v2.x;
    // The cross product's length is |v1||v2|sin and the dot product is |v1||v2|cos, so neither
    // input needs unit length. A zero vector gives atan2(0, 0), which is 0.
    return std::atan2(std::sqrt(dx * dx + dy * dy + dz * dz), dot(v1, v2));
}

void Vec3::clamp(const Vec3& min, const Vec3& max)
{
    x = std::min(std::max(x, min.x), max.x);
    y = std::min(std::max(y, min.y), max.y);
    z = std::min(std::max(z, min.z), max.z);
}

void Vec3::clamp(const Vec3& v, const Vec3& min, const Vec3& max, Vec3* dst)
{
    if (!dst)
        return;
    *dst = v;
    dst->clamp(min, max);
}

void Vec3::smooth(const Vec3& target, float elapsedTime, float responseTime)
{
    // With elapsed 1 and response 3, a quarter of the remaining gap is closed. Zero or negative
    // time changes nothing.
    if (elapsedTime > 0)
        *this += (target - *this) * (elapsedTime / (elapsedTime + responseTime));
}

} // namespace rook
