// Conversions between the engine's vectors and matrices and Bullet's. A Bullet transform keeps
// its 3x3 basis as three rows and an origin; a Mat4 is column-major with the translation in
// m[12..14]. Scale is carried as it stands: a scaled Mat4 gives a scaled basis.
#pragma once

#include <LinearMath/btTransform.h>

#include "rook/foundation/math/Mat4.h"
#include "rook/foundation/math/Vec3.h"

namespace rook {

inline Vec3 btVector3ToVec3(const btVector3& v) { return Vec3(v.x(), v.y(), v.z()); }

inline btVector3 vec3ToBtVector3(const Vec3& v) { return btVector3(v.x, v.y, v.z); }

inline Mat4 btTransformToMat4(const btTransform& t)
{
    Mat4 m;
    const btMatrix3x3& basis = t.getBasis();
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            m.m[4 * c + r] = basis[r][c];
    const btVector3& origin = t.getOrigin();
    m.m[12] = origin.x();
    m.m[13] = origin.y();
    m.m[14] = origin.z();
    return m;
}

inline btTransform mat4ToBtTransform(const Mat4& m)
{
    const btMatrix3x3 basis(m.m[0], m.m[4], m.m[8], m.m[1], m.m[5], m.m[9], m.m[2], m.m[6], m.m[10]);
    return btTransform(basis, btVector3(m.m[12], m.m[13], m.m[14]));
}

} // namespace rook
