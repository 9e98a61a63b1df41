/*
 * 2D vector helpers for clamping, rotation, angles and tests on lines and segments. The line tests
 * share lineParameters, whose denominator is zero for parallel directions and whose numerators
 * then tell separate lines from coinciding ones. isLineIntersect divides them into positions along
 * AB and CD, which the segment test and the intersection point build on. The comparisons with zero
 * are exact, with no tolerance.
 */
#include "rook/foundation/math/Vec2.h"

#include <algorithm>
#include <cfloat>

namespace rook {

const Vec2 Vec2::ZERO(0.0f, 0.0f);
const Vec2 Vec2::ONE(1.0f, 1.0f);
const Vec2 Vec2::UNIT_X(1.0f, 0.0f);
const Vec2 Vec2::UNIT_Y(0.0f, 1.0f);
// Anchors are fractions of a size with y growing upwards, so top is y = 1.
const Vec2 Vec2::ANCHOR_MIDDLE(0.5f, 0.5f);
const Vec2 Vec2::ANCHOR_BOTTOM_LEFT(0.0f, 0.0f);
const Vec2 Vec2::ANCHOR_TOP_LEFT(0.0f, 1.0f);
const Vec2 Vec2::ANCHOR_BOTTOM_RIGHT(1.0f, 0.0f);
const Vec2 Vec2::ANCHOR_TOP_RIGHT(1.0f, 1.0f);
const Vec2 Vec2::ANCHOR_MIDDLE_RIGHT(1.0f, 0.5f);
const Vec2 Vec2::ANCHOR_MIDDLE_LEFT(0.0f, 0.5f);
const Vec2 Vec2::ANCHOR_MIDDLE_TOP(0.5f, 1.0f);
const Vec2 Vec2::ANCHOR_MIDDLE_BOTTOM(0.5f, 0.0f);

// Unsigned angle from 0 to pi, since fabs drops the turning direction; getAngle() keeps it. atan2
// needs only the ratio, so the inputs need not be unit length.
float Vec2::angle(const Vec2& v1, const Vec2& v2)
{
    float dz = v1.x * v2.y - v1.y * v2.x;
    return std::atan2(std::fabs(dz), dot(v1, v2));
}

void Vec2::clamp(const Vec2& min, const Vec2& max)
{
    // The upper bound is applied last, so max wins if min exceeds it.
    x = std::max(x, min.x);
    x = std::min(x, max.x);
    y = std::max(y, min.y);
    y = std::min(y, max.y);
}

void Vec2::clamp(const Vec2& v, const Vec2& min, const Vec2& max, Vec2* dst)
{
    if (!dst)
        return;
    *dst = v;
    dst->clamp(min, max);
}

void Vec2::rotate(const Vec2& point, float angle)
{
    float s = std::sin(angle);
    float c = std::cos(angle);
    // Both offsets are taken before x is overwritten, because the new y needs the old x.
    float dx = x - point.x;
    float dy = y - point.y;
    x = point.x + dx * c - dy * s;
    y = point.y + dy * c + dx * s;
}

void Vec2::smooth(const Vec2& target, float elapsedTime, float responseTime)
{
    if (elapsedTime > 0)
        *this += (target - *this) * (elapsedTime / (elapsedTime + responseTime));
}

// Signed angle from this to other, positive from +x towards +y: (1, 0) to (0, -1) gives -pi / 2.
// Angles smaller than FLT_EPSILON become exactly 0.
float Vec2::getAngle(const Vec2& other) const
{
    Vec2 a = getNormalized();
    Vec2 b = other.getNormalized();
    float angle = std::atan2(a.cross(b), a.dot(b));
    if (std::fabs(angle) < FLT_EPSILON)
        return 0.0f;
    return angle;
}

Vec2 Vec2::rotateByAngle(const Vec2& pivot, float angle) const
{
    float c = std::cos(angle);
    float s = std::sin(angle);
    Vec2 d = *this - pivot;
    return pivot + Vec2(c * d.x - s * d.y, s * d.x + c * d.y);
}

namespace {

// Denominator and the two numerators of the line-crossing parameters of AB and CD.
bool lineParameters(const Vec2& A, const Vec2& B, const Vec2& C, const Vec2& D, float* denom, float* s,
                    float* t)
{
    // A segment of zero length has no direction. The outputs stay unset here, so callers must test
    // the result before reading them.
    if ((A.x == B.x && A.y == B.y) || (C.x == D.x && C.y == D.y))
        return false;
    *denom = (B.x - A.x) * (D.y - C.y) - (D.x - C.x) * (B.y - A.y);
    *s = (D.x - C.x) * (A.y - C.y) - (A.x - C.x) * (D.y - C.y);
    *t = (A.y - C.y) * (B.x - A.x) - (A.x - C.x) * (B.y - A.y);
    return true;
}

} // namespace

// Treats AB and CD as endless lines, so S and T may fall outside 0 to 1. For A(0,0), B(4,0),
// C(1,-1), D(1,1), denom is 8, s is 2 and t is 4, giving S = 0.25 and T = 0.5. Either pointer may
// be null, and neither is written on failure.
bool Vec2::isLineIntersect(const Vec2& A, const Vec2& B, const Vec2& C, const Vec2& D, float* S, float* T)
{
    float denom, s, t;
    if (!lineParameters(A, B, C, D, &denom, &s, &t) || denom == 0.0f)
        return false;
    if (S)
        *S = s / denom;
    if (T)
        *T = t / denom;
    return true;
}

bool Vec2::isLineParallel(const Vec2& A, const Vec2& B, const Vec2& C, const Vec2& D)
{
    float denom, s, t;
    if (!lineParameters(A, B, C, D, &denom, &s, &t))
        return false;
    // Parallel but not on one line.
    return denom == 0.0f && !(s == 0.0f || t == 0.0f);
}

bool Vec2::isLineOverlap(const Vec2& A, const Vec2& B, const Vec2& C, const Vec2& D)
{
    float denom, s, t;
    if (!lineParameters(A, B, C, D, &denom, &s, &t))
        return false;
    return denom == 0.0f && (s == 0.0f || t == 0.0f);
}

bool Vec2::isSegmentOverlap(const Vec2& A, const Vec2& B, const Vec2& C, const Vec2& D, Vec2* S, Vec2* E)
{
    if (!isLineOverlap(A, B, C, D))
        return false;
    // Project on the axis along which the segments spread most.
    bool useX = std::fabs(B.x - A.x) >= std::fabs(B.y - A.y);
    // AB alone can choose the axis because CD lies on the same line.
    auto key = [useX](const Vec2& p) { return useX ? p.x : p.y; };
    const Vec2& abMin = key(A) <= key(B) ? A : B;
    const Vec2& abMax = key(A) <= key(B) ? B : A;
    const Vec2& cdMin = key(C) <= key(D) ? C : D;
    const Vec2& cdMax = key(C) <= key(D) ? D : C;
    // Strict comparisons let segments that merely touch count as overlapping, with S and E at the
    // shared point.
    if (key(abMax) < key(cdMin) || key(cdMax) < key(abMin))
        return false;
    // The overlap runs from the larger minimum to the smaller maximum: 0..4 and 2..6 on the x axis
    // give 2..4.
    if (S)
        *S = key(abMin) > key(cdMin) ? abMin : cdMin;
    if (E)
        *E = key(abMax) < key(cdMax) ? abMax : cdMax;
    return true;
}

// End points count as hits. Segments on one line give false even where they overlap, as
// isLineIntersect rejects a zero denominator.
bool Vec2::isSegmentIntersect(const Vec2& A, const Vec2& B, const Vec2& C, const Vec2& D)
{
    float s, t;
    return isLineIntersect(A, B, C, D, &s, &t) && s >= 0.0f && s <= 1.0f && t >= 0.0f && t <= 1.0f;
}

// The point may lie outside both segments. ZERO stands for no crossing but is also a possible
// crossing at the origin; isLineIntersect tells the two apart.
Vec2 Vec2::getIntersectPoint(const Vec2& A, const Vec2& B, const Vec2& C, const Vec2& D)
{
    float s, t;
    if (isLineIntersect(A, B, C, D, &s, &t))
        return Vec2(A.x + s * (B.x - A.x), A.y + s * (B.y - A.y));
    return Vec2::ZERO;
}

} // namespace rook
