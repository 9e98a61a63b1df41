// An axis-aligned bounding box: its smallest and largest corners. The empty box has its minimum
// above its maximum (±99999), so growing it by points or boxes yields exactly their box.
#pragma once

#include "rook/foundation/math/Mat4.h"
#include "rook/foundation/math/Vec3.h"

namespace rook {

class AABB {
public:
    // The empty box.
    AABB();
    // Stored as given, without any check.
    AABB(const Vec3& min, const Vec3& max);

    void reset();
    void set(const Vec3& min, const Vec3& max);
    // True when the minimum exceeds the maximum on any axis.
    bool isEmpty() const;

    Vec3 getCenter() const;
    // The corners in the order left-top-front, left-bottom-front, right-bottom-front,
    // right-top-front, right-top-back, right-bottom-back, left-bottom-back, left-top-back
    // (front is the larger z).
    void getCorners(Vec3* dst) const;

    // Bounds inclusive.
    bool containPoint(const Vec3& point) const;
    // Touching boxes overlap.
    bool intersects(const AABB& aabb) const;

    // Grows the box to enclose the other one.
    void merge(const AABB& box);
    // Grows the box to enclose the points (it is not reset first).
    void updateMinMax(const Vec3* point, int num);
    // The box of this box's corners moved by mat.
    void transform(const Mat4& mat);

    Vec3 _min;
    Vec3 _max;
};

} // namespace rook
