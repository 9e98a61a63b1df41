/*
 * Scales a plane's normal and distance together, so (0, 0, 2) with 6 becomes (0, 0, 1) with 3.
 */
#include "rook/3d/Plane.h"

namespace rook {

Plane::Plane() : _normal(0.0f, 0.0f, 1.0f), _dist(0.0f) {}

Plane::Plane(const Vec3& normal, float dist) { set(normal, dist); }

void Plane::set(const Vec3& normal, float dist)
{
    const float oneOverLength = 1.0f / normal.length();
    _normal = normal * oneOverLength;
    _dist = dist * oneOverLength;
}

} // namespace rook
