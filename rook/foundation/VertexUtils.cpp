#include "rook/foundation/VertexUtils.h"

#include <cmath>
#include <utility>

namespace rook {

namespace {

// Turned by +90 degrees.
Vec2 perp(const Vec2& v) { return Vec2(-v.y, v.x); }

// Below 70 degrees the side offset runs across the bisector; up to 170 degrees along it; above
// that the corner is nearly straight and the offset is taken across the neighbours' chord.
constexpr float kSharpCorner = 1.2217305f;
constexpr float kStraightCorner = 2.9670596f;

} // namespace

void polylineToStrip(const Vec2* points, Vec2* vertices, unsigned int offset, unsigned int count, float stroke)
{
    const unsigned int n = offset + count;
    if (n < 2 || n < offset)
        return;
    const float half = stroke / 2.0f;

    for (unsigned int i = offset; i < n; ++i) {
        const Vec2& p = points[i];
        Vec2 v;
        if (i == 0) {
            v = perp((p - points[1]).getNormalized());
        } else if (i == n - 1) {
            v = perp((points[n - 2] - p).getNormalized());
        } else {
            Vec2 a = (points[i + 1] - p).getNormalized();
            Vec2 b = (points[i - 1] - p).getNormalized();
            float angle = std::acos(a.dot(b));
            if (angle < kSharpCorner)
                v = perp(((a + b) / 2.0f).getNormalized());
            else if (angle < kStraightCorner)
                v = ((a + b) / 2.0f).getNormalized();
            else // nearly straight, or a NaN angle
                v = perp((points[i + 1] - points[i - 1]).getNormalized());
        }
        vertices[2 * i] = p + v * half;
        vertices[2 * i + 1] = p - v * half;
    }

    // Each quad's diagonals must cross inside the first one; otherwise the next pair is swapped
    // so that the strip does not twist.
    for (unsigned int i = (offset > 0 ? offset : 1) - 1; i + 2 <= n; ++i) {
        const Vec2& p1 = vertices[2 * i];
        const Vec2& p2 = vertices[2 * i + 1];
        const Vec2& p3 = vertices[2 * i + 2];
        const Vec2& p4 = vertices[2 * i + 3];
        float t = 0.0f;
        if (!lineIntersection(p1.x, p1.y, p4.x, p4.y, p2.x, p2.y, p3.x, p3.y, &t) || t < 0.0f || t > 1.0f)
            std::swap(vertices[2 * i + 2], vertices[2 * i + 3]);
    }
}

bool lineIntersection(float ax, float ay, float bx, float by, float cx, float cy, float dx, float dy, float* t)
{
    if ((ax == bx && ay == by) || (cx == dx && cy == dy))
        return false;

    // Move the origin to A and turn B onto the positive x axis.
    bx -= ax;
    by -= ay;
    cx -= ax;
    cy -= ay;
    dx -= ax;
    dy -= ay;
    const float length = std::sqrt(bx * bx + by * by);
    const float cosine = bx / length;
    const float sine = by / length;

    float x = cx * cosine + cy * sine;
    cy = cy * cosine - cx * sine;
    cx = x;
    x = dx * cosine + dy * sine;
    dy = dy * cosine - dx * sine;
    dx = x;

    if (cy == dy)
        return false;

    *t = (dx + (cx - dx) * dy / (dy - cy)) / length;
    return true;
}

} // namespace rook
