/*
 * Samples parametric curves into a buffer the caller supplies, which needs room for segments + 1
 * points. The circle and Bezier functions evaluate their formulas directly, while the spline picks
 * four neighbouring control points for each sample and leaves the blending to rkCardinalSplineAt.
 */
#include "rook/scene/CurvePoints.h"

#include <cmath>

#include "rook/scene/PointArray.h"

namespace rook {

void circlePoints(Vec2* out, const Vec2& center, float radius, float angle, unsigned int segments, float scaleX,
                  float scaleY)
{
    const float coef = 2.0f * static_cast<float>(M_PI) / static_cast<float>(segments);
    for (unsigned int i = 0; i <= segments; ++i) {
        const float rads = static_cast<float>(i) * coef + angle;
        out[i].x = radius * std::cos(rads) * scaleX + center.x;
        out[i].y = radius * std::sin(rads) * scaleY + center.y;
    }
}

void quadBezierPoints(Vec2* out, const Vec2& origin, const Vec2& control, const Vec2& destination,
                      unsigned int segments)
{
    float t = 0.0f;
    for (unsigned int i = 0; i < segments; ++i) {
        const float s = 1.0f - t;
        out[i].x = s * s * origin.x + 2.0f * s * t * control.x + t * t * destination.x;
        out[i].y = s * s * origin.y + 2.0f * s * t * control.y + t * t * destination.y;
        t += 1.0f / static_cast<float>(segments);
    }
    // Set exactly, since the repeated additions to t can miss 1 by rounding.
    out[segments] = destination;
}

void cubicBezierPoints(Vec2* out, const Vec2& origin, const Vec2& control1, const Vec2& control2,
                       const Vec2& destination, unsigned int segments)
{
    float t = 0.0f;
    for (unsigned int i = 0; i < segments; ++i) {
        const float s = 1.0f - t;
        const float a = s * s * s, b = 3.0f * s * s * t, c = 3.0f * s * t * t, d = t * t * t;
        out[i].x = a * origin.x + b * control1.x + c * control2.x + d * destination.x;
        out[i].y = a * origin.y + b * control1.y + c * control2.y + d * destination.y;
        t += 1.0f / static_cast<float>(segments);
    }
    out[segments] = destination;
}

void cardinalSplinePoints(Vec2* out, const PointArray* config, float tension, unsigned int segments)
{
    const ssize_t count = config->count();
    const float deltaT = 1.0f / static_cast<float>(count);
    for (unsigned int i = 0; i <= segments; ++i) {
        const float dt = static_cast<float>(i) / static_cast<float>(segments);
        ssize_t p;
        float lt;
        // With 4 control points deltaT is 0.25, so dt = 0.6 gives p = 2 and lt = (0.6 - 0.5) /
        // 0.25 = 0.4. At dt = 1 the division would give p = 4, past the last point, so the end is
        // taken as p = 3 with lt = 1.
        if (dt == 1.0f) {
            p = count - 1;
            lt = 1.0f;
        } else {
            p = static_cast<ssize_t>(dt / deltaT);
            lt = (dt - deltaT * static_cast<float>(p)) / deltaT;
        }
        // The first sample asks for index -1 and the last for count + 1, so the lookup has to
        // accept indexes outside the array.
        out[i] = rkCardinalSplineAt(config->getControlPointAtIndex(p - 1), config->getControlPointAtIndex(p),
                                    config->getControlPointAtIndex(p + 1), config->getControlPointAtIndex(p + 2),
                                    tension, lt);
    }
}

} // namespace rook
