// A ray: an origin and a unit direction, tested against boxes for picking.
#pragma once

#include "rook/foundation/math/Mat4.h"
#include "rook/foundation/math/Vec3.h"

namespace rook {

class AABB;
class OBB;

class Ray {
public:
    // Origin (0, 0, 0), direction (0, 0, 1).
    Ray();
    // The direction is normalised.
    Ray(const Vec3& origin, const Vec3& direction);

    void set(const Vec3& origin, const Vec3& direction);

    // Whether the ray hits the box. A ray starting strictly inside hits at once and leaves
    // distance untouched; otherwise distance (when given) receives the distance to the nearest
    // face hit, or 0 when there is none.
    bool intersects(const AABB& aabb, float* distance = nullptr) const;
    // The same against an oriented box; the distance is measured in the box's own frame.
    bool intersects(const OBB& obb, float* distance = nullptr) const;

    // Origin moved as a point, direction turned as a direction and normalised again.
    void transform(const Mat4& matrix);

    Vec3 _origin;
    Vec3 _direction;
};

} // namespace rook
