// What the 2D physics sources share about the Chipmunk library (not for other headers: the
// library's own headers stay inside these sources). Debian builds Chipmunk in double
// precision: engine vectors and numbers are converted at this border.
#pragma once

#include "chipmunk/chipmunk.h"
#include "rook/foundation/math/Vec2.h"

namespace rook {

inline cpVect toCpVect(const Vec2& v)
{
    return cpv(v.x, v.y);
}

inline Vec2 toVec2(cpVect v)
{
    return Vec2(static_cast<float>(v.x), static_cast<float>(v.y));
}

} // namespace rook
