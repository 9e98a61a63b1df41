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
    static void multiplyMatrix(const float* m1, const float* m2, float* dst);
    // dst = -m. dst may alias m.
    static void negateMatrix(const float* m, float* dst);
    // dst = transpose of m. dst may alias m.
    static void transposeMatrix(const float* m, float* dst);
    // Writes three floats: x, y, z of M * (x, y, z, w).
    static void transformVec4(const float* m, float x, float y, float z, float w, float* dst);
    // Writes four floats: M * v. dst may alias v.
    static void transformVec4(const float* m, const float* v, float* dst);
    // dst = v1 x v2 (three floats). dst may alias v1 or v2.
    static void crossVec3(const float* v1, const float* v2, float* dst);

    // Moves x towards target exponentially (elapsed and response times in the same unit).
    static void smooth(float* x, float target, float elapsedTime, float responseTime);
    // The same with separate rise and fall response times.
    static void smooth(float* x, float target, float elapsedTime, float riseTime, float fallTime);
    // Linear interpolation from to to: from at alpha 0.
    static float lerp(float from, float to, float alpha) { return from * (1.0f - alpha) + to * alpha; }
};

} // namespace rook
