/*
 * Computes fractal gradient noise at a point. initialise stores the settings and fills the table
 * _p; noise3D sums the octaves, and noise works out one of them by hashing the eight corners of
 * the unit cube around the point and blending their gradients. initialise has to run first: until
 * then the table is all zeros and the corners all get the same gradient.
 */
#include "rook/particle3d/pu/affectors/forces/PUNoise3D.h"

#include <cmath>

namespace rook {

namespace {

// The permutation of the improved-noise reference implementation.
const int32_t PERMUTATION[256] = {
    151, 160, 137, 91,  90,  15,  131, 13,  201, 95,  96,  53,  194, 233, 7,   225, 140, 36,  103, 30,  69,  142,
    8,   99,  37,  240, 21,  10,  23,  190, 6,   148, 247, 120, 234, 75,  0,   26,  197, 62,  94,  252, 219, 203,
    117, 35,  11,  32,  57,  177, 33,  88,  237, 149, 56,  87,  174, 20,  125, 136, 171, 168, 68,  175, 74,  165,
    71,  134, 139, 48,  27,  166, 77,  146, 158, 231, 83,  111, 229, 122, 60,  211, 133, 230, 220, 105, 92,  41,
    55,  46,  245, 40,  244, 102, 143, 54,  65,  25,  63,  161, 1,   216, 80,  73,  209, 76,  132, 187, 208, 89,
    18,  169, 200, 196, 135, 130, 116, 188, 159, 86,  164, 100, 109, 198, 173, 186, 3,   64,  52,  217, 226, 250,
    124, 123, 5,   202, 38,  147, 118, 126, 255, 82,  85,  212, 207, 206, 59,  227, 47,  16,  58,  17,  182, 189,
    28,  42,  223, 183, 170, 213, 119, 248, 152, 2,   44,  154, 163, 70,  221, 153, 101, 155, 167, 43,  172, 9,
    129, 22,  39,  253, 19,  98,  108, 110, 79,  113, 224, 232, 178, 185, 112, 104, 218, 246, 97,  228, 251, 34,
    242, 193, 238, 210, 144, 12,  191, 179, 162, 241, 81,  51,  145, 235, 249, 14,  239, 107, 49,  192, 214, 31,
    181, 199, 106, 157, 184, 84,  204, 176, 115, 121, 50,  45,  127, 4,   150, 254, 138, 236, 205, 93,  222, 114,
    67,  29,  24,  72,  243, 141, 128, 195, 78,  66,  215, 61,  156, 180,
};

// Easing curve for the blend weights: 0 at 0, 0.5 at 0.5 and 1 at 1. Its first and second
// derivatives are zero at both ends, so the blend runs smoothly across the borders of the cubes.
double fade(double t)
{
    return t * t * t * (t * (t * 6.0 - 15.0) + 10.0);
}

double lerp(double t, double a, double b)
{
    return a + t * (b - a);
}

// The gradient of the low four bits of hash, dotted with (x, y, z).
double grad(int32_t hash, double x, double y, double z)
{
    // Hash 0 gives x + y and hash 14 gives y - x. The sixteen values cover twelve directions; 12
    // to 15 repeat the four that lie in the xy plane.
    const int32_t h = hash & 15;
    const double u = h < 8 ? x : y;
    const double v = h < 4 ? y : (h == 12 || h == 14 ? x : z);
    return ((h & 1) ? -u : u) + ((h & 2) ? -v : v);
}

} // namespace

PUNoise3D::~PUNoise3D() = default;

void PUNoise3D::initialise(unsigned short octaves, double frequency, double amplitude, double persistence)
{
    _octaves = octaves;
    _frequency = frequency;
    _amplitude = amplitude;
    _persistence = persistence;
    // The table is stored twice in a row so that noise can add offsets without wrapping: the
    // highest index it reaches is 255 + 255 + 1 = 511.
    for (int i = 0; i < 256; ++i)
        _p[i] = _p[i + 256] = PERMUTATION[i];
}

double PUNoise3D::noise3D(double x, double y, double z) const
{
    double sum = 0.0;
    double frequency = _frequency;
    double amplitude = _amplitude;
    // With a frequency of 1, an amplitude of 1 and a persistence of 0.5, three octaves weigh 1,
    // 0.5 and 0.25 at frequencies 1, 2 and 4. A persistence above 1 makes the finer octaves the
    // stronger ones.
    for (unsigned short octave = 0; octave < _octaves; ++octave) {
        sum += amplitude * noise(x * frequency, y * frequency, z * frequency);
        frequency *= 2.0;
        amplitude *= _persistence;
    }
    return sum;
}

double PUNoise3D::noise(double x, double y, double z) const
{
    // A NaN or infinite coordinate has no cell, and converting it to an integer below would be
    // undefined.
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z))
        return 0.0;
    const double fx = std::floor(x);
    const double fy = std::floor(y);
    const double fz = std::floor(z);
    // The unit cube that holds the point (coordinates far outside the int range wrap like any
    // other: only the low bits are used).
    const int32_t X = static_cast<int32_t>(static_cast<int64_t>(std::fmod(fx, 4294967296.0))) & 255;
    // The remainder fits an int64, and since 2^32 is a multiple of 256 the low eight bits survive
    // it. The mask also handles negative cells: -1 becomes 255, so the pattern continues across
    // zero.
    const int32_t Y = static_cast<int32_t>(static_cast<int64_t>(std::fmod(fy, 4294967296.0))) & 255;
    const int32_t Z = static_cast<int32_t>(static_cast<int64_t>(std::fmod(fz, 4294967296.0))) & 255;
    // From here on the coordinates are offsets within the cube, from 0 to 1.
    x -= fx;
    y -= fy;
    z -= fz;
    const double u = fade(x);
    const double v = fade(y);
    const double w = fade(z);
    // A leads to the corners at X and B to those at X + 1; a second letter B means Y + 1, and
    // adding 1 to the final index means Z + 1.
    const int32_t A = _p[X] + Y;
    const int32_t AA = _p[A] + Z;
    const int32_t AB = _p[A + 1] + Z;
    const int32_t B = _p[X + 1] + Y;
    const int32_t BA = _p[B] + Z;
    const int32_t BB = _p[B + 1] + Z;
    const double result =
        lerp(w,
             lerp(v, lerp(u, grad(_p[AA], x, y, z), grad(_p[BA], x - 1, y, z)),
                  lerp(u, grad(_p[AB], x, y - 1, z), grad(_p[BB], x - 1, y - 1, z))),
             lerp(v, lerp(u, grad(_p[AA + 1], x, y, z - 1), grad(_p[BA + 1], x - 1, y, z - 1)),
                  lerp(u, grad(_p[AB + 1], x, y - 1, z - 1), grad(_p[BB + 1], x - 1, y - 1, z - 1))));
    // At whole-number coordinates the offsets and weights are zero, so the result there is 0.
    return std::fabs(result);
}

} // namespace rook
