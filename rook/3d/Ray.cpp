/*
 * Casts a normalised ray against axis-aligned and oriented boxes. The oriented test moves a copy
 * of the ray into the box's frame and hands it to the axis-aligned test.
 */
#include "rook/3d/Ray.h"

#include "rook/3d/AABB.h"
#include "rook/3d/OBB.h"

namespace rook {

Ray::Ray() : _origin(0.0f, 0.0f, 0.0f), _direction(0.0f, 0.0f, 1.0f) {}

Ray::Ray(const Vec3& origin, const Vec3& direction) { set(origin, direction); }

void Ray::set(const Vec3& origin, const Vec3& direction)
{
    _origin = origin;
    _direction = direction;
    _direction.normalize();
}

void Ray::transform(const Mat4& matrix)
{
    matrix.transformPoint(&_origin);
    matrix.transformVector(&_direction);
    _direction.normalize();
}

bool Ray::intersects(const AABB& box, float* distance) const
{
    const Vec3& o = _origin;
    const Vec3& d = _direction;
    const Vec3& lo = box._min;
    const Vec3& hi = box._max;

    if (o.x > lo.x && o.y > lo.y && o.z > lo.z && o.x < hi.x && o.y < hi.y && o.z < hi.z)
        return true;

    const float origin[3] = {o.x, o.y, o.z};
    const float dir[3] = {d.x, d.y, d.z};
    const float mins[3] = {lo.x, lo.y, lo.z};
    const float maxs[3] = {hi.x, hi.y, hi.z};

    bool hit = false;
    float lowt = 0.0f;
    // Faces in the order min-x, max-x, min-y, max-y, min-z, max-z.
    for (int face = 0; face < 6; ++face) {
        const int a = face / 2;
        const bool minFace = (face % 2) == 0;
        float plane;
        if (minFace) {
            // Only a face the ray starts on or outside of and heads towards can be entered. The
            // strict test on dir also keeps the division below from dividing by zero.
            if (!(origin[a] <= mins[a] && dir[a] > 0))
                continue;
            plane = mins[a];
        } else {
            if (!(origin[a] >= maxs[a] && dir[a] < 0))
                continue;
            plane = maxs[a];
        }
        // From (0, 0, -5) along +z to a box spanning -1 to 1, the min-z face gives t = (-1 + 5) /
        // 1 = 4, and x = y = 0 lies within it.
        const float t = (plane - origin[a]) / dir[a];
        if (t < 0)
            continue;
        bool within = true;
        for (int other = 0; other < 3 && within; ++other) {
            if (other == a)
                continue;
            const float p = origin[other] + t * dir[other];
            within = p >= mins[other] && p <= maxs[other];
        }
        if (within && (!hit || t < lowt)) {
            hit = true;
            lowt = t;
        }
    }

    if (distance)
        *distance = hit ? lowt : 0.0f;
    return hit;
}

bool Ray::intersects(const OBB& obb, float* distance) const
{
    // In its own frame the box is centred on the origin, reaching one half-size each way.
    AABB local;
    local._min = -obb._extents;
    local._max = obb._extents;

    // Columns are the box's axes and then its centre, which maps box space to world space; the
    // inverse therefore brings the ray into box space.
    Mat4 frame;
    frame.m[0] = obb._xAxis.x;
    frame.m[1] = obb._xAxis.y;
    frame.m[2] = obb._xAxis.z;
    frame.m[3] = 0.0f;
    frame.m[4] = obb._yAxis.x;
    frame.m[5] = obb._yAxis.y;
    frame.m[6] = obb._yAxis.z;
    frame.m[7] = 0.0f;
    frame.m[8] = obb._zAxis.x;
    frame.m[9] = obb._zAxis.y;
    frame.m[10] = obb._zAxis.z;
    frame.m[11] = 0.0f;
    frame.m[12] = obb._center.x;
    frame.m[13] = obb._center.y;
    frame.m[14] = obb._center.z;
    frame.m[15] = 1.0f;

    Ray ray = *this;
    ray.transform(frame.getInversed());
    return ray.intersects(local, distance);
}

} // namespace rook
