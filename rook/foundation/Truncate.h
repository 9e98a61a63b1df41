// Whole numbers from floating values that come from outside (files, scripts, peers) or are
// computed from them: truncated toward zero and kept within the target type (a NaN gives 0), so
// that no conversion overflows. The engine's libraries convert such values through here.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace rook {

template <typename T>
T truncateTo(double value)
{
    static_assert(std::numeric_limits<T>::is_integer, "a whole-number type");
    if (std::isnan(value))
        return 0;
    if (value <= static_cast<double>(std::numeric_limits<T>::min()))
        return std::numeric_limits<T>::min();
    if (value >= static_cast<double>(std::numeric_limits<T>::max()))
        return std::numeric_limits<T>::max();
    return static_cast<T>(value);
}

inline int truncateToInt(double value) { return truncateTo<int>(value); }

// A colour or opacity of 0 to 1 as a byte of 0 to 255, rounded to the nearest; beyond the ends it
// saturates and a NaN gives 0. Clamped in float first (two compares without branches), cheap
// enough for per-vertex colours.
inline uint8_t unitToByte(float value)
{
    return static_cast<uint8_t>(std::max(0.0f, std::min(value, 1.0f)) * 255.0f + 0.5f);
}

// A level of 0 to 255 as a byte, truncated; beyond the ends it saturates and a NaN gives 0.
inline uint8_t levelToByte(double value) { return static_cast<uint8_t>(std::max(0.0, std::min(value, 255.0))); }

} // namespace rook
