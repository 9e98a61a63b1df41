// 2D affine transform {a, b, c, d, tx, ty}: (x, y) maps to (a x + c y + tx, b x + d y + ty);
// (a, b) is the image of the x axis and (c, d) that of the y axis.
#pragma once

#include "rook/foundation/Geometry.h"

namespace rook {

class Mat4;

// Default-constructed as the identity.
struct AffineTransform {
    float a = 1.0f, b = 0.0f, c = 0.0f, d = 1.0f;
    float tx = 0.0f, ty = 0.0f;

    static const AffineTransform IDENTITY;
};

AffineTransform AffineTransformMake(float a, float b, float c, float d, float tx, float ty);
AffineTransform AffineTransformMakeIdentity();

// (a x + c y + tx, b x + d y + ty), each sum formed in double precision.
Vec2 PointApplyAffineTransform(const Vec2& point, const AffineTransform& t);
// (a w + c h, b w + d h): the size as a vector, without translation.
Size SizeApplyAffineTransform(const Size& size, const AffineTransform& t);
// Bounding box of the four transformed corners.
Rect RectApplyAffineTransform(const Rect& rect, const AffineTransform& t);
// Bounding box of the four corners taken as points (z = 0, w = 1) through the matrix.
Rect RectApplyTransform(const Rect& rect, const Mat4& transform);
// (x, y, 0, 1) through the matrix; the x and y of the result.
Vec2 PointApplyTransform(const Vec2& point, const Mat4& transform);

// t translated, rotated (radians) or scaled first, then t.
AffineTransform AffineTransformTranslate(const AffineTransform& t, float tx, float ty);
AffineTransform AffineTransformRotate(const AffineTransform& t, float angle);
AffineTransform AffineTransformScale(const AffineTransform& t, float sx, float sy);
// t1 then t2.
AffineTransform AffineTransformConcat(const AffineTransform& t1, const AffineTransform& t2);
// The matrix product m1 * m2.
Mat4 TransformConcat(const Mat4& m1, const Mat4& m2);
bool AffineTransformEqualToTransform(const AffineTransform& t1, const AffineTransform& t2);
// The inverse; a singular transform is not detected (the fields become non-finite).
AffineTransform AffineTransformInvert(const AffineTransform& t);

// m = identity with the transform's six fields in m[0], m[1], m[4], m[5], m[12], m[13].
void affineTransformToMat4(const AffineTransform& t, Mat4* m);
// Reads m[0], m[1], m[4], m[5], m[12], m[13]; the rest of m is ignored.
void mat4ToAffineTransform(const Mat4& m, AffineTransform* t);

extern const AffineTransform AffineTransformIdentity;

} // namespace rook
