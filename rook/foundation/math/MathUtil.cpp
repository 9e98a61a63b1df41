#include "rook/foundation/math/MathUtil.h"

#if defined(__SSE__) || defined(__x86_64__)
#include <xmmintrin.h>
#define ROOK_MATH_SSE 1
#endif

namespace rook {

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

#ifdef ROOK_MATH_SSE

// Column c of the product is the columns of m1 weighted by the elements of column c of m2.
void MathUtil::multiplyMatrix(const float* m1, const float* m2, float* dst)
{
    const __m128 a0 = _mm_loadu_ps(m1);
    const __m128 a1 = _mm_loadu_ps(m1 + 4);
    const __m128 a2 = _mm_loadu_ps(m1 + 8);
    const __m128 a3 = _mm_loadu_ps(m1 + 12);
    __m128 r[4];
    for (int c = 0; c < 4; ++c) {
        const float* b = m2 + c * 4;
        __m128 v = _mm_mul_ps(a0, _mm_set1_ps(b[0]));
        v = _mm_add_ps(v, _mm_mul_ps(a1, _mm_set1_ps(b[1])));
        v = _mm_add_ps(v, _mm_mul_ps(a2, _mm_set1_ps(b[2])));
        v = _mm_add_ps(v, _mm_mul_ps(a3, _mm_set1_ps(b[3])));
        r[c] = v;
    }
    _mm_storeu_ps(dst, r[0]);
    _mm_storeu_ps(dst + 4, r[1]);
    _mm_storeu_ps(dst + 8, r[2]);
    _mm_storeu_ps(dst + 12, r[3]);
}

void MathUtil::transformVec4(const float* m, float x, float y, float z, float w, float* dst)
{
    __m128 v = _mm_mul_ps(_mm_loadu_ps(m), _mm_set1_ps(x));
    v = _mm_add_ps(v, _mm_mul_ps(_mm_loadu_ps(m + 4), _mm_set1_ps(y)));
    v = _mm_add_ps(v, _mm_mul_ps(_mm_loadu_ps(m + 8), _mm_set1_ps(z)));
    v = _mm_add_ps(v, _mm_mul_ps(_mm_loadu_ps(m + 12), _mm_set1_ps(w)));
    float out[4];
    _mm_storeu_ps(out, v);
    dst[0] = out[0];
    dst[1] = out[1];
    dst[2] = out[2];
}

void MathUtil::transformVec4(const float* m, const float* vector, float* dst)
{
    __m128 v = _mm_mul_ps(_mm_loadu_ps(m), _mm_set1_ps(vector[0]));
    v = _mm_add_ps(v, _mm_mul_ps(_mm_loadu_ps(m + 4), _mm_set1_ps(vector[1])));
    v = _mm_add_ps(v, _mm_mul_ps(_mm_loadu_ps(m + 8), _mm_set1_ps(vector[2])));
    v = _mm_add_ps(v, _mm_mul_ps(_mm_loadu_ps(m + 12), _mm_set1_ps(vector[3])));
    _mm_storeu_ps(dst, v);
}

#else

void MathUtil::multiplyMatrix(const float* m1, const float* m2, float* dst)
{
    float r[16];
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row)
            r[c * 4 + row] = m1[row] * m2[c * 4] + m1[4 + row] * m2[c * 4 + 1] + m1[8 + row] * m2[c * 4 + 2] +
                             m1[12 + row] * m2[c * 4 + 3];
    for (int i = 0; i < 16; ++i)
        dst[i] = r[i];
}

void MathUtil::transformVec4(const float* m, float x, float y, float z, float w, float* dst)
{
    float rx = x * m[0] + y * m[4] + z * m[8] + w * m[12];
    float ry = x * m[1] + y * m[5] + z * m[9] + w * m[13];
    float rz = x * m[2] + y * m[6] + z * m[10] + w * m[14];
    dst[0] = rx;
    dst[1] = ry;
    dst[2] = rz;
}

void MathUtil::transformVec4(const float* m, const float* vector, float* dst)
{
    float x = vector[0], y = vector[1], z = vector[2], w = vector[3];
    for (int row = 0; row < 4; ++row)
        dst[row] = x * m[row] + y * m[4 + row] + z * m[8 + row] + w * m[12 + row];
}

#endif

} // namespace rook
