// The two sources of random numbers of the particle-universe system: the C library's generator
// (spreads, angles, placements and most affectors) and the engine's shared Mersenne Twister
// (colour and texture-cell ranges, random attributes, the texture animator).
#pragma once

#include <cstdlib>

#include "rook/foundation/Random.h"

namespace rook {

// rand() scaled to [0, 1).
inline float puRandomUnit()
{
    return static_cast<float>(std::rand()) / 2147483648.0f;
}

// rand() scaled to [-1, 1).
inline float puRandomSigned()
{
    return 2.0f * puRandomUnit() - 1.0f;
}

// One 32-bit draw of the shared generator scaled to [0, 1] (rounding can give exactly 1).
inline float puSharedUnit()
{
    return static_cast<float>(getRandomEngine()()) * (1.0f / 4294967296.0f);
}

// Two 32-bit draws of the shared generator as one double in [0, 1).
inline double puSharedUnitDouble()
{
    const double low = static_cast<double>(getRandomEngine()());
    const double high = static_cast<double>(getRandomEngine()());
    return (low + high * 4294967296.0) * (1.0 / 18446744073709551616.0);
}

} // namespace rook
