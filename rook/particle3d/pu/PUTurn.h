// A vector turned by a rotation, as a direction (no translation).
#pragma once

#include "rook/foundation/math/Mat4.h"
#include "rook/foundation/math/Quaternion.h"
#include "rook/foundation/math/Vec3.h"

namespace rook {

inline Vec3 puTurn(const Quaternion& rotation, const Vec3& v)
{
    Mat4 m;
    Mat4::createRotation(rotation, &m);
    Vec3 out;
    m.transformVector(v, &out);
    return out;
}

} // namespace rook
