// The kernel of matrix and vector arithmetic that the math types delegate to.
// Matrices are raw arrays of 16 floats, column-major (element (r, c) at c * 4 + r).
#pragma once

namespace rook {

class MathUtil {
public:
    // dst = every element of m times scalar. dst may alias m.
    static void addMatrix(const float* m, float scalar, float* dst);
    // dst = m1 + m2, element-wise. dst may alias either.
    static void addMatrix(const float* m1, const float* m2, float* dst);
    // dst = m1 - m2, element-wise. dst may alias either.
    static void subtractMatrix(const float* m1, const float* m2, float* dst);
    // dst = every element of m times scalar. dst may alias m.
    static void multiplyMatrix(const float* m, float scalar, float* dst);
    // dst = m1 * m2 (matrix product, column vectors). dst may alias m1 or m2.
    static inline void multiplyMatrix(const float* m1, const float* m2, float* dst);
    // dst = -m. dst may alias m.
    static void negateMatrix(const float* m, float* dst);
    // dst = transpose of m. dst may alias m.
    static void transposeMatrix(const float* m, float* dst);
    // Writes three floats: x, y, z of M * (x, y, z, w).
    static inline void transformVec4(const float* m, float x, float y, float z, float w, float* dst);
    // Writes four floats: M * v. dst may alias v.
    static inline void transformVec4(const float* m, const float* v, float* dst);
    // dst = v1 x v2 (three floats). dst may alias v1 or v2.
    static void crossVec3(const float* v1, const float* v2, float* dst);

    // Moves x towards target exponentially (elapsed and response times in the same unit).
    static void smooth(float* x, float target, float elapsedTime, float responseTime);
    // The same with separate rise and fall response times.
    static void smooth(float* x, float target, float elapsedTime, float riseTime, float fallTime);
    // Linear interpolation from to to: from at alpha 0.
    static float lerp(float from, float to, float alpha) { return from * (1.0f - alpha) + to * alpha; }
};

// The hot kernels are inline and work column by column: each result column is a 4-lane
// multiply-add of the matrix columns, on the vector unit where the compiler offers vector types.

#if defined(__GNUC__)

namespace detail {
typedef float Lanes4 __attribute__((vector_size(16)));

inline Lanes4 loadLanes(const float* p)
{
    Lanes4 v;
    __builtin_memcpy(&v, p, sizeof v);
    return v;
}

inline void storeLanes(float* p, Lanes4 v) { __builtin_memcpy(p, &v, sizeof v); }
} // namespace detail

inline void MathUtil::multiplyMatrix(const float* m1, const float* m2, float* dst)
{
    using detail::Lanes4;
    const Lanes4 a0 = detail::loadLanes(m1), a1 = detail::loadLanes(m1 + 4);
    const Lanes4 a2 = detail::loadLanes(m1 + 8), a3 = detail::loadLanes(m1 + 12);
    const Lanes4 r0 = a0 * m2[0] + a1 * m2[1] + a2 * m2[2] + a3 * m2[3];
    const Lanes4 r1 = a0 * m2[4] + a1 * m2[5] + a2 * m2[6] + a3 * m2[7];
    const Lanes4 r2 = a0 * m2[8] + a1 * m2[9] + a2 * m2[10] + a3 * m2[11];
    const Lanes4 r3 = a0 * m2[12] + a1 * m2[13] + a2 * m2[14] + a3 * m2[15];
    detail::storeLanes(dst, r0);
    detail::storeLanes(dst + 4, r1);
    detail::storeLanes(dst + 8, r2);
    detail::storeLanes(dst + 12, r3);
}

inline void MathUtil::transformVec4(const float* m, float x, float y, float z, float w, float* dst)
{
    using detail::Lanes4;
    Lanes4 r = detail::loadLanes(m) * x + detail::loadLanes(m + 4) * y + detail::loadLanes(m + 8) * z +
               detail::loadLanes(m + 12) * w;
    dst[0] = r[0];
    dst[1] = r[1];
    dst[2] = r[2];
}

inline void MathUtil::transformVec4(const float* m, const float* v, float* dst)
{
    using detail::Lanes4;
    const float x = v[0], y = v[1], z = v[2], w = v[3];
    Lanes4 r = detail::loadLanes(m) * x + detail::loadLanes(m + 4) * y + detail::loadLanes(m + 8) * z +
               detail::loadLanes(m + 12) * w;
    detail::storeLanes(dst, r);
}

#else

inline void MathUtil::multiplyMatrix(const float* m1, const float* m2, float* dst)
{
    float r[16];
    for (int c = 0; c < 4; ++c) {
        const float b0 = m2[c * 4], b1 = m2[c * 4 + 1], b2 = m2[c * 4 + 2], b3 = m2[c * 4 + 3];
        for (int row = 0; row < 4; ++row)
            r[c * 4 + row] = m1[row] * b0 + m1[4 + row] * b1 + m1[8 + row] * b2 + m1[12 + row] * b3;
    }
    for (int i = 0; i < 16; ++i)
        dst[i] = r[i];
}

inline void MathUtil::transformVec4(const float* m, float x, float y, float z, float w, float* dst)
{
    float r[4];
    for (int row = 0; row < 4; ++row)
        r[row] = m[row] * x + m[4 + row] * y + m[8 + row] * z + m[12 + row] * w;
    dst[0] = r[0];
    dst[1] = r[1];
    dst[2] = r[2];
}

inline void MathUtil::transformVec4(const float* m, const float* v, float* dst)
{
    const float x = v[0], y = v[1], z = v[2], w = v[3];
    float r[4];
    for (int row = 0; row < 4; ++row)
        r[row] = m[row] * x + m[4 + row] * y + m[8 + row] * z + m[12 + row] * w;
    for (int row = 0; row < 4; ++row)
        dst[row] = r[row];
}

#endif

} // namespace rook
