#include "rook/3d/Frustum.h"

#include "rook/3d/AABB.h"
#include "rook/scene/Camera.h"

namespace rook {

bool Frustum::initFrustum(const Camera* camera)
{
    _initialized = true;
    const float* m = camera->getViewProjectionMatrix().m;
    // Planes i = 0..5 combine row 3 with row i / 2 of the column-major matrix (row r is m[r],
    // m[4 + r], m[8 + r], m[12 + r]), added for even i and subtracted for odd i.
    for (int i = 0; i < 6; ++i) {
        const int r = i / 2;
        const float sign = (i % 2 == 0) ? 1.0f : -1.0f;
        float v[4];
        for (int c = 0; c < 4; ++c)
            v[c] = m[4 * c + 3] + sign * m[4 * c + r];
        _plane[i].set(Vec3(-v[0], -v[1], -v[2]), v[3]);
    }
    return true;
}

bool Frustum::isOutOfFrustum(const AABB& aabb) const
{
    if (!_initialized)
        return false;
    const int planes = _clipZ ? 6 : 4;
    for (int i = 0; i < planes; ++i) {
        const Vec3& n = _plane[i].getNormal();
        // The corner that lies furthest against the plane's normal.
        const Vec3 p(n.x < 0 ? aabb._max.x : aabb._min.x, n.y < 0 ? aabb._max.y : aabb._min.y,
                     n.z < 0 ? aabb._max.z : aabb._min.z);
        if (_plane[i].getSide(p) == PlaneSide::InFront)
            return true;
    }
    return false;
}

} // namespace rook
