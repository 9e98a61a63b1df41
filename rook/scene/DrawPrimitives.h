// Immediate drawing of points, lines, polygons, circles, curves and splines in one flat colour,
// for custom draw callbacks: every call uploads its vertices from client memory and draws at
// once with the position / uniform-colour program, without nodes or render commands.
// Positions are in the director's current model-view space, angles in radians. The draw
// colour and point size persist across calls until changed. Engine thread only.
//
// Degenerate input draws nothing: no points, a polygon of one point, a filled polygon of
// fewer than three, a spline of fewer than two control points, zero segments.
#pragma once

#include <GLES2/gl2.h>

#include "rook/foundation/Types.h"
#include "rook/foundation/math/Vec2.h"

namespace rook {

class PointArray;

namespace DrawPrimitives {

// Takes the program from the program cache and looks up its uniforms, once.
void ensureProgram();
// Drops the program; the next drawing call fetches it again (the director's reset).
void releaseProgram();
inline void releaseSharedProgram() { releaseProgram(); }

void drawPoint(const Vec2& point);
void drawPoints(const Vec2* points, unsigned int numberOfPoints);
void drawLine(const Vec2& origin, const Vec2& destination);
// The outline of the axis-aligned rectangle with corners origin and destination.
void drawRect(Vec2 origin, Vec2 destination);
void drawSolidRect(Vec2 origin, Vec2 destination, Color4F color);
// A line loop when closePolygon, else an open line strip.
void drawPoly(const Vec2* vertices, unsigned int numberOfPoints, bool closePolygon);
// A triangle fan in color (the draw colour is not used).
void drawSolidPoly(const Vec2* vertices, unsigned int numberOfPoints, Color4F color);
void drawCircle(const Vec2& center, float radius, float angle, unsigned int segments, bool drawLineToCenter,
                float scaleX, float scaleY);
void drawCircle(const Vec2& center, float radius, float angle, unsigned int segments, bool drawLineToCenter);
void drawSolidCircle(const Vec2& center, float radius, float angle, unsigned int segments, float scaleX,
                     float scaleY);
void drawSolidCircle(const Vec2& center, float radius, float angle, unsigned int segments);
void drawQuadBezier(const Vec2& origin, const Vec2& control, const Vec2& destination, unsigned int segments);
void drawCubicBezier(const Vec2& origin, const Vec2& control1, const Vec2& control2, const Vec2& destination,
                     unsigned int segments);
void drawCardinalSpline(PointArray* config, float tension, unsigned int segments);
// The cardinal spline with tension 0.5.
void drawCatmullRom(PointArray* points, unsigned int segments);

void drawColor4F(GLfloat r, GLfloat g, GLfloat b, GLfloat a);
// Each byte / 255.
void drawColor4B(GLubyte r, GLubyte g, GLubyte b, GLubyte a);
// In points: stored times the director's content scale factor.
void setPointSize(GLfloat pointSize);

// The state the functions draw with (for tests and debugging).
Color4F getDrawColor();
GLfloat getPointSize();
bool isInitialized();

} // namespace DrawPrimitives
} // namespace rook
