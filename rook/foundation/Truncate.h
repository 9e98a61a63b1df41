// Whole numbers from floating values that come from outside (files, scripts, peers) or are
// computed from them: truncated toward zero and kept within the target type (a NaN gives 0), so
// that no conversion overflows. The engine and its libraries convert such values through here,
// and nowhere else. Inline and cheap: a value within range takes two compares before its cast,
// so per-frame paths (the fade actions' levels) use it too.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

namespace rook {

// From a float or a double (compared in its own type, so that float paths stay in float).
template <typename T, typename F>
inline T truncateTo(F value)
{
    static_assert(std::numeric_limits<T>::is_integer, "a whole-number type");
    static_assert(std::is_floating_point<F>::value, "a floating value");
    // The ends in the value's type: the least of a signed type is a power of two, exact; the
    // greatest is exact (2^31 - 1 as a double) or rounds up to a power of two (2^31 as a float,
    // 2^63 as a double), so a value strictly between them truncates into the type. A NaN fails
    // both compares.
    constexpr F lowest = static_cast<F>(std::numeric_limits<T>::min());
    constexpr F highest = static_cast<F>(std::numeric_limits<T>::max());
    if (__builtin_expect(value > lowest && value < highest, true))
        return static_cast<T>(value);
    if (value >= highest)
        return std::numeric_limits<T>::max();
    if (value <= lowest)
        return std::numeric_limits<T>::min();
    return 0;
}

inline int truncateToInt(double value) { return truncateTo<int>(value); }

// The low bits of the truncation to int: 256 gives 0 and -1 gives 255 as a byte, 70000 gives 4464
// as 16 bits; beyond int it saturates first (1e30 gives all ones, -1e30 gives 0) and a NaN
// gives 0. How script numbers become bytes and 16-bit values, and colour levels become bytes.
template <typename T, typename F>
inline T truncateToLowBits(F value)
{
    static_assert(std::is_unsigned<T>::value && sizeof(T) < sizeof(int), "an unsigned type narrower than int");
    return static_cast<T>(static_cast<unsigned int>(truncateTo<int>(value)));
}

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
