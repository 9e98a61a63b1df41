/*
 * Does 2D affine arithmetic on six floats and converts to and from Mat4. The functions are free
 * and return new values, except the two converters at the end, which write through a pointer.
 * Translate, rotate and scale are shortened forms of the general product in AffineTransformConcat,
 * with the new operation as its first operand. The two rectangle functions share one corner helper
 * and differ only in the point mapping they pass to it.
 */
#include "rook/foundation/AffineTransform.h"

#include <algorithm>

#include "rook/foundation/math/Mat4.h"

namespace rook {

const AffineTransform AffineTransform::IDENTITY = {1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f};
const AffineTransform AffineTransformIdentity = {1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f};

AffineTransform AffineTransformMake(float a, float b, float c, float d, float tx, float ty)
{
    return AffineTransform{a, b, c, d, tx, ty};
}

AffineTransform AffineTransformMakeIdentity() { return AffineTransformMake(1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f); }

Vec2 PointApplyAffineTransform(const Vec2& point, const AffineTransform& t)
{
    // A product of two floats is exact in double, so precision is lost mainly in the final cast.
    // With {2, 0, 0, 3, 10, 20}, the point (1, 1) becomes (12, 23).
    double x = static_cast<double>(t.a) * point.x + static_cast<double>(t.c) * point.y + t.tx;
    double y = static_cast<double>(t.b) * point.x + static_cast<double>(t.d) * point.y + t.ty;
    return Vec2(static_cast<float>(x), static_cast<float>(y));
}

Size SizeApplyAffineTransform(const Size& size, const AffineTransform& t)
{
    // The results can be negative, as no absolute value is taken: a quarter turn {0, 1, -1, 0}
    // takes 4 by 2 to w = -2, h = 4.
    double w = static_cast<double>(t.a) * size.width + static_cast<double>(t.c) * size.height;
    double h = static_cast<double>(t.b) * size.width + static_cast<double>(t.d) * size.height;
    return Size(static_cast<float>(w), static_cast<float>(h));
}

namespace {

// Bounding box of the four corners of rect mapped by map.
template <class Map>
Rect mappedBounds(const Rect& rect, Map map)
{
    // After a rotation or mirroring any corner may be the extreme one, so all four are mapped. A
    // quarter turn of the rectangle (0, 0, 4, 2) gives x from -2 to 0 and y from 0 to 4, hence
    // (-2, 0, 2, 4).
    Vec2 p0 = map(Vec2(rect.getMinX(), rect.getMinY()));
    Vec2 p1 = map(Vec2(rect.getMaxX(), rect.getMinY()));
    Vec2 p2 = map(Vec2(rect.getMinX(), rect.getMaxY()));
    Vec2 p3 = map(Vec2(rect.getMaxX(), rect.getMaxY()));
    float minX = std::min({p0.x, p1.x, p2.x, p3.x});
    float maxX = std::max({p0.x, p1.x, p2.x, p3.x});
    float minY = std::min({p0.y, p1.y, p2.y, p3.y});
    float maxY = std::max({p0.y, p1.y, p2.y, p3.y});
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

} // namespace

Rect RectApplyAffineTransform(const Rect& rect, const AffineTransform& t)
{
    return mappedBounds(rect, [&t](const Vec2& p) { return PointApplyAffineTransform(p, t); });
}

Rect RectApplyTransform(const Rect& rect, const Mat4& transform)
{
    return mappedBounds(rect, [&transform](const Vec2& p) { return PointApplyTransform(p, transform); });
}

Vec2 PointApplyTransform(const Vec2& point, const Mat4& transform)
{
    Vec3 p(point.x, point.y, 0.0f);
    transform.transformPoint(&p);
    return Vec2(p.x, p.y);
}

AffineTransform AffineTransformTranslate(const AffineTransform& t, float tx, float ty)
{
    // The offset passes through the axes of t before it is added: if t scales by 2, a tx of 5
    // moves the result by 10.
    return AffineTransformMake(t.a, t.b, t.c, t.d, t.tx + t.a * tx + t.c * ty, t.ty + t.b * tx + t.d * ty);
}

AffineTransform AffineTransformRotate(const AffineTransform& t, float angle)
{
    float s = std::sin(angle);
    float c = std::cos(angle);
    // Rotating about the origin of t's own space leaves that origin in place, so tx and ty are
    // kept.
    return AffineTransformMake(t.a * c + t.c * s, t.b * c + t.d * s, t.c * c - t.a * s, t.d * c - t.b * s, t.tx,
                               t.ty);
}

AffineTransform AffineTransformScale(const AffineTransform& t, float sx, float sy)
{
    return AffineTransformMake(t.a * sx, t.b * sx, t.c * sy, t.d * sy, t.tx, t.ty);
}

AffineTransform AffineTransformConcat(const AffineTransform& t1, const AffineTransform& t2)
{
    // The order matters: scaling by 2 and then moving by 5 takes x = 1 to 7, while the reverse
    // order takes it to 12.
    return AffineTransformMake(t1.a * t2.a + t1.b * t2.c, t1.a * t2.b + t1.b * t2.d, t1.c * t2.a + t1.d * t2.c,
                               t1.c * t2.b + t1.d * t2.d, t1.tx * t2.a + t1.ty * t2.c + t2.tx,
                               t1.tx * t2.b + t1.ty * t2.d + t2.ty);
}

Mat4 TransformConcat(const Mat4& m1, const Mat4& m2) { return m1 * m2; }

bool AffineTransformEqualToTransform(const AffineTransform& t1, const AffineTransform& t2)
{
    // The comparison is exact, so transforms that differ only by rounding are unequal, and one
    // holding a NaN does not even equal itself.
    return t1.a == t2.a && t1.b == t2.b && t1.c == t2.c && t1.d == t2.d && t1.tx == t2.tx && t1.ty == t2.ty;
}

AffineTransform AffineTransformInvert(const AffineTransform& t)
{
    // k is one over the determinant. For a scale of 2 with tx = 10, k = 0.25, which gives a = 0.5
    // and tx = 0.25 * (0 - 20) = -5, undoing 2x + 10.
    float k = 1.0f / (t.a * t.d - t.b * t.c);
    return AffineTransformMake(k * t.d, -k * t.b, -k * t.c, k * t.a, k * (t.c * t.ty - t.d * t.tx),
                               k * (t.b * t.tx - t.a * t.ty));
}

void affineTransformToMat4(const AffineTransform& t, Mat4* m)
{
    // The ten elements not written below must come from the identity, whatever m held before.
    m->setIdentity();
    m->m[0] = t.a;
    m->m[1] = t.b;
    m->m[4] = t.c;
    m->m[5] = t.d;
    m->m[12] = t.tx;
    m->m[13] = t.ty;
}

void mat4ToAffineTransform(const Mat4& m, AffineTransform* t)
{
    t->a = m.m[0];
    t->b = m.m[1];
    t->c = m.m[4];
    t->d = m.m[5];
    t->tx = m.m[12];
    t->ty = m.m[13];
}

} // namespace rook
