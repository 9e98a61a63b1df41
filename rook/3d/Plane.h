// A plane: unit normal and distance from the origin along it. The signed distance of a point
// p is dot(normal, p) - distance.
#pragma once

#include "rook/foundation/math/Vec3.h"

namespace rook {

enum class PlaneSide {
    OnPlane = 0,
    InFront = 1,
    Behind = 2,
};

class Plane {
public:
    // Normal (0, 0, 1), distance 0.
    Plane();
    // Normalises the normal and scales the distance by the same factor.
    Plane(const Vec3& normal, float dist);

    void set(const Vec3& normal, float dist);

    const Vec3& getNormal() const { return _normal; }
    float getDist() const { return _dist; }
    float dist2Plane(const Vec3& p) const { return _normal.dot(p) - _dist; }
    PlaneSide getSide(const Vec3& point) const
    {
        const float d = dist2Plane(point);
        return d > 0 ? PlaneSide::InFront : d < 0 ? PlaneSide::Behind : PlaneSide::OnPlane;
    }
    PlaneSide classifyPoint(const Vec3& point) const { return getSide(point); }

protected:
    Vec3 _normal;
    float _dist;
};

} // namespace rook
