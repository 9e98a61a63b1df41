// The points of circles, Bezier curves and cardinal splines, shared by the draw node and the
// immediate drawing functions. Each writes segments + 1 points into out; callers make sure
// segments is at least 1 (and, for splines, that there are control points).
#pragma once

#include "rook/foundation/math/Vec2.h"

namespace rook {

class PointArray;

// The most segments a curve may be divided into: the point arrays stay far from overflow.
constexpr unsigned int kMaxCurveSegments = 0x1FFFFFFF;

// Points i = 0..segments at angle 2 pi i / segments + angle on the ellipse of radius times
// (scaleX, scaleY) around center; the last repeats the first.
void circlePoints(Vec2* out, const Vec2& center, float radius, float angle, unsigned int segments, float scaleX,
                  float scaleY);
// t from 0 in steps of 1 / segments; the last point is destination itself.
void quadBezierPoints(Vec2* out, const Vec2& origin, const Vec2& control, const Vec2& destination,
                      unsigned int segments);
void cubicBezierPoints(Vec2* out, const Vec2& origin, const Vec2& control1, const Vec2& control2,
                       const Vec2& destination, unsigned int segments);
// The cardinal spline through the control points of config (which must not be empty).
void cardinalSplinePoints(Vec2* out, const PointArray* config, float tension, unsigned int segments);

} // namespace rook
