// Angles in degrees as the skeleton format turns them.
#pragma once

#include <cmath>

namespace spine {

// The angle brought within [-180, 180): half a turn either way becomes -180, so that a turn of
// exactly half a circle, between keys or toward a target, is taken clockwise.
inline float wrapDegrees(float degrees) { return degrees - std::floor(degrees / 360 + 0.5f) * 360; }

} // namespace spine
