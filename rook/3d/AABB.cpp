/*
 * Keeps a box as two corners and works on them axis by axis. Growing starts from the inverted box
 * that reset makes, and transform chains getCorners, reset and updateMinMax.
 */
#include "rook/3d/AABB.h"

#include <algorithm>

namespace rook {

namespace {
constexpr float kEmptyExtent = 99999.0f;
}

AABB::AABB() { reset(); }

AABB::AABB(const Vec3& min, const Vec3& max) : _min(min), _max(max) {}

void AABB::reset()
{
    // Inverted bounds give way to the first point: x = 5 yields min(99999, 5) = 5 and max(-99999,
    // 5) = 5. This relies on coordinates staying within ±99999.
    _min.set(kEmptyExtent, kEmptyExtent, kEmptyExtent);
    _max.set(-kEmptyExtent, -kEmptyExtent, -kEmptyExtent);
}

void AABB::set(const Vec3& min, const Vec3& max)
{
    _min = min;
    _max = max;
}

bool AABB::isEmpty() const { return _min.x > _max.x || _min.y > _max.y || _min.z > _max.z; }

Vec3 AABB::getCenter() const { return (_min + _max) * 0.5f; }

void AABB::getCorners(Vec3* dst) const
{
    dst[0].set(_min.x, _max.y, _max.z);
    dst[1].set(_min.x, _min.y, _max.z);
    dst[2].set(_max.x, _min.y, _max.z);
    dst[3].set(_max.x, _max.y, _max.z);
    dst[4].set(_max.x, _max.y, _min.z);
    dst[5].set(_max.x, _min.y, _min.z);
    dst[6].set(_min.x, _min.y, _min.z);
    dst[7].set(_min.x, _max.y, _min.z);
}

bool AABB::containPoint(const Vec3& point) const
{
    return point.x >= _min.x && point.y >= _min.y && point.z >= _min.z && point.x <= _max.x && point.y <= _max.y
           && point.z <= _max.z;
}

bool AABB::intersects(const AABB& aabb) const
{
    // Boxes are apart as soon as one axis separates them, so the ranges must meet on all three.
    return _min.x <= aabb._max.x && _max.x >= aabb._min.x && _min.y <= aabb._max.y && _max.y >= aabb._min.y
           && _min.z <= aabb._max.z && _max.z >= aabb._min.z;
}

void AABB::merge(const AABB& box)
{
    _min.set(std::min(_min.x, box._min.x), std::min(_min.y, box._min.y), std::min(_min.z, box._min.z));
    _max.set(std::max(_max.x, box._max.x), std::max(_max.y, box._max.y), std::max(_max.z, box._max.z));
}

void AABB::updateMinMax(const Vec3* point, int num)
{
    for (int i = 0; i < num; ++i) {
        const Vec3& p = point[i];
        _min.set(std::min(_min.x, p.x), std::min(_min.y, p.y), std::min(_min.z, p.z));
        _max.set(std::max(_max.x, p.x), std::max(_max.y, p.y), std::max(_max.z, p.z));
    }
}

void AABB::transform(const Mat4& mat)
{
    // Copied out before reset overwrites the bounds. A turned box is bounded anew and can grow: a
    // square of side 1 turned by 45 degrees needs about 1.41.
    Vec3 corners[8];
    getCorners(corners);
    for (Vec3& corner : corners)
        mat.transformPoint(&corner);
    reset();
    updateMinMax(corners, 8);
}

} // namespace rook
