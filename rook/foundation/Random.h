// The engine's one shared pseudo-random generator and small helpers drawing from it.
#pragma once

#include <random>
#include <type_traits>

namespace rook {

// A 32-bit Mersenne Twister seeded once, on first use, with one value read from the
// system's random device. Every call returns the same generator. Draws are not locked:
// use it from the engine thread.
std::mt19937& getRandomEngine();

// Uniform integer in [min, max] or real in [min, max).
template <typename T>
T random(T min, T max)
{
    if constexpr (std::is_integral_v<T>) {
        return std::uniform_int_distribution<T>(min, max)(getRandomEngine());
    } else {
        return std::uniform_real_distribution<T>(min, max)(getRandomEngine());
    }
}

// Uniform float in [0, 1) and in [-1, 1).
inline float rand_0_1() { return random(0.0f, 1.0f); }
inline float rand_minus1_1() { return random(-1.0f, 1.0f); }

} // namespace rook
