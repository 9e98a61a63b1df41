// An oriented bounding box: a centre, three unit axes and the half-size along each of them.
// The extent vectors (axis x half-size) are kept in step with the axes and extents.
#pragma once

#include "rook/3d/AABB.h"
#include "rook/foundation/math/Mat4.h"
#include "rook/foundation/math/Vec3.h"

namespace rook {

class OBB {
public:
    // Every field zero.
    OBB();
    // The box covering aabb exactly, with the world axes.
    explicit OBB(const AABB& aabb);
    // The box fitted to the points along their principal axes; null points leave every field
    // zero. At least one point must be given.
    OBB(const Vec3* verts, int num);

    void reset();
    // The axes are stored as given (not normalised).
    void set(const Vec3& center, const Vec3& xAxis, const Vec3& yAxis, const Vec3& zAxis, const Vec3& extents);

    // Bounds inclusive.
    bool containPoint(const Vec3& point) const;
    // The corners in the order of AABB::getCorners.
    void getCorners(Vec3* verts) const;
    // Separating-axis test; touching boxes overlap.
    bool intersects(const OBB& box) const;
    // Moves, turns and scales the box by mat.
    void transform(const Mat4& mat);

    Vec3 _center;
    Vec3 _xAxis;
    Vec3 _yAxis;
    Vec3 _zAxis;
    Vec3 _extentX;
    Vec3 _extentY;
    Vec3 _extentZ;
    Vec3 _extents;

protected:
    void computeExtAxis();
    Vec3 getFaceDirection(int index) const;
    Vec3 getEdgeDirection(int index) const;
    // The interval of the box's corners projected on axis.
    void projectOntoAxis(const Vec3& axis, float* min, float* max) const;
};

} // namespace rook
