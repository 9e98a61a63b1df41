/*
 * Defines the Vec4 constants and the four-component versions of colour unpacking, angle
 * measurement and limiting to a range.
 */
#include "rook/foundation/math/Vec4.h"

namespace rook {

const Vec4 Vec4::ZERO(0.0f, 0.0f, 0.0f, 0.0f);
const Vec4 Vec4::ONE(1.0f, 1.0f, 1.0f, 1.0f);
const Vec4 Vec4::UNIT_X(1.0f, 0.0f, 0.0f, 0.0f);
const Vec4 Vec4::UNIT_Y(0.0f, 1.0f, 0.0f, 0.0f);
const Vec4 Vec4::UNIT_Z(0.0f, 0.0f, 1.0f, 0.0f);
const Vec4 Vec4::UNIT_W(0.0f, 0.0f, 0.0f, 1.0f);

Vec4 Vec4::fromColor(unsigned int color)
{
    float components[4];
    int index = 0;
    // Walks from the top byte down, so 0x336699FF gives (0.2, 0.4, 0.6, 1).
    for (int shift = 24; shift >= 0; shift -= 8)
        components[index++] = static_cast<float>((color >> shift) & 0xff) / 255.0f;
    return Vec4(components);
}

float Vec4::angle(const Vec4& v1, const Vec4& v2)
{
    // dx, dy and dz are the vector part of the quaternion product conj(v1) * v2, whose scalar part
    // is the dot product. Their length is therefore |v1||v2|sin of the 4D angle. UNIT_X against
    // UNIT_W gives dx = -1 and dot 0, hence pi/2.
    float dx = v1.w * v2.x - v1.x * v2.w - v1.y * v2.z + v1.z * v2.y;
    float dy = v1.w * v2.y - v1.y * v2.w - v1.z * v2.x + v1.x * v2.z;
    float dz = v1.w * v2.z - v1.z * v2.w - v1.x * v2.y + v1.y * v2.x;
    return std::atan2(std::sqrt(dx * dx + dy * dy + dz * dz), dot(v1, v2));
}

void Vec4::clamp(const Vec4& min, const Vec4& max)
{
    // Changes the component in place; a NaN fails both tests and stays NaN.
    auto limit = [](float& c, float lo, float hi) {
        if (c < lo)
            c = lo;
        if (c > hi)
            c = hi;
    };
    limit(x, min.x, max.x);
    limit(y, min.y, max.y);
    limit(z, min.z, max.z);
    limit(w, min.w, max.w);
}

void Vec4::clamp(const Vec4& v, const Vec4& min, const Vec4& max, Vec4* dst)
{
    if (!dst)
        return;
    *dst = v;
    dst->clamp(min, max);
}

} // namespace rook
