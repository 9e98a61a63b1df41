/*
 * Element-by-element kernels for 16-float matrices and 3-float vectors, plus time-based smoothing
 * of one float; they keep no state and write only through the pointer passed in.
 */
#include "rook/foundation/math/MathUtil.h"

namespace rook {

// Covers the fraction elapsed / (elapsed + response) of the gap: from 0 towards 10 with times 1
// and 3, x becomes 2.5. A zero or negative elapsed time leaves x alone.
void MathUtil::smooth(float* x, float target, float elapsedTime, float responseTime)
{
    if (elapsedTime > 0)
        *x += (target - *x) * elapsedTime / (elapsedTime + responseTime);
}

void MathUtil::smooth(float* x, float target, float elapsedTime, float riseTime, float fallTime)
{
    if (elapsedTime > 0) {
        float delta = target - *x;
        *x += delta * elapsedTime / (elapsedTime + (delta > 0 ? riseTime : fallTime));
    }
}

// Adds scalar to all 16 elements, not just the diagonal.
void MathUtil::addMatrix(const float* m, float scalar, float* dst)
{
    for (int i = 0; i < 16; ++i)
        dst[i] = m[i] + scalar;
}

void MathUtil::addMatrix(const float* m1, const float* m2, float* dst)
{
    for (int i = 0; i < 16; ++i)
        dst[i] = m1[i] + m2[i];
}

void MathUtil::subtractMatrix(const float* m1, const float* m2, float* dst)
{
    for (int i = 0; i < 16; ++i)
        dst[i] = m1[i] - m2[i];
}

void MathUtil::multiplyMatrix(const float* m, float scalar, float* dst)
{
    for (int i = 0; i < 16; ++i)
        dst[i] = m[i] * scalar;
}

void MathUtil::negateMatrix(const float* m, float* dst)
{
    for (int i = 0; i < 16; ++i)
        dst[i] = -m[i];
}

void MathUtil::transposeMatrix(const float* m, float* dst)
{
    // The full copy allows dst to be m; writing directly would overwrite m[1] before dst[4] reads
    // it.
    float t[16] = {m[0], m[4], m[8], m[12], m[1], m[5], m[9], m[13],
                   m[2], m[6], m[10], m[14], m[3], m[7], m[11], m[15]};
    for (int i = 0; i < 16; ++i)
        dst[i] = t[i];
}

void MathUtil::crossVec3(const float* v1, const float* v2, float* dst)
{
    float x = v1[1] * v2[2] - v1[2] * v2[1];
    float y = v1[2] * v2[0] - v1[0] * v2[2];
    float z = v1[0] * v2[1] - v1[1] * v2[0];
    dst[0] = x;
    dst[1] = y;
    dst[2] = z;
}

} // namespace rook
