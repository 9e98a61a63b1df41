// Fractal 3D noise: improved gradient noise summed over octaves, each octave at twice the
// frequency of the one before and its amplitude times the persistence. Each octave adds the
// absolute value of the noise, so with positive amplitudes the sum is never negative.
#pragma once

#include <cstdint>

namespace rook {

class PUNoise3D {
public:
    PUNoise3D() = default;
    virtual ~PUNoise3D();

    // Stores the settings and fills the permutation table.
    void initialise(unsigned short octaves, double frequency = 1.0, double amplitude = 1.0, double persistence = 1.0);
    // The sum over the octaves at (x, y, z); 0 for no octaves.
    double noise3D(double x, double y, double z) const;
    // The absolute value of one octave of noise at (x, y, z).
    double noise(double x, double y, double z) const;

private:
    int32_t _p[512] = {};
    unsigned short _octaves = 2;
    double _frequency = 1.0;
    double _amplitude = 1.0;
    double _persistence = 1.0;
};

} // namespace rook
