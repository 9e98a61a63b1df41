/*
 * Draws points, lines, polygons, circles and curves at once from client memory and keeps no
 * geometry between calls. Colour, point size and the shader program are shared state in this
 * namespace, so a setting lasts until the next setter call. Shape functions collect their points,
 * in a temporary list where needed, and end in drawArrays, which calls prepare to set up the
 * program and GL state, then draws and updates the renderer's statistics. The program is fetched
 * on first use, and again after releaseProgram.
 */
#include "rook/scene/DrawPrimitives.h"

#include <cstdlib>
#include <new>

#include "rook/foundation/Director.h"
#include "rook/foundation/Macros.h"
#include "rook/renderer/GLProgram.h"
#include "rook/renderer/GLProgramCache.h"
#include "rook/renderer/GLStateCache.h"
#include "rook/renderer/Renderer.h"
#include "rook/scene/CurvePoints.h"
#include "rook/scene/PointArray.h"

namespace rook {
namespace DrawPrimitives {

namespace {

GLProgram* s_program = nullptr; // retained
GLint s_colorLocation = -1;
GLint s_pointSizeLocation = -1;
Color4F s_color(1.0f, 1.0f, 1.0f, 1.0f);
GLfloat s_pointSize = 1.0f;
bool s_initialized = false;

// Steps 1 to 4 of every call: program, built-in uniforms from the director's matrices, the
// colour and the position attribute alone. False when there is no program to draw with.
bool prepare(const Color4F& color, bool withPointSize)
{
    ensureProgram();
    if (!s_program)
        return false;
    s_program->use();
    s_program->setUniformsForBuiltins();
    // Reads the colour as four consecutive floats, so Color4F must hold nothing but r, g, b and a
    // in that order.
    s_program->setUniformLocationWith4fv(s_colorLocation, reinterpret_cast<const GLfloat*>(&color), 1);
    if (withPointSize)
        s_program->setUniformLocationWith1f(s_pointSizeLocation, s_pointSize);
    GL::enableVertexAttribs(GL::VERTEX_ATTRIB_FLAG_POSITION);
    // The vertices come from client memory.
    GL::bindVAO(0);
    // With a buffer bound, GL would take the vertex pointer in drawArrays for an offset into that
    // buffer.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    return true;
}

void drawArrays(GLenum mode, const Vec2* vertices, GLsizei count, const Color4F& color, bool withPointSize = false)
{
    // An empty list returns before any GL state is touched.
    if (count <= 0 || !prepare(color, withPointSize))
        return;
    // Stride 0 means tightly packed pairs of floats. GL reads the memory during glDrawArrays, so
    // callers may free the list as soon as this function returns.
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 2, GL_FLOAT, GL_FALSE, 0, vertices);
    glDrawArrays(mode, 0, count);
    if (Renderer* renderer = Director::getInstance()->getRenderer()) {
        renderer->addDrawnBatches(1);
        renderer->addDrawnVertices(static_cast<uint64_t>(count));
    }
}

// A zero-filled list of count points, or null when memory runs out.
Vec2* newPoints(size_t count)
{
    return new (std::nothrow) Vec2[count]();
}

// The circle's segments + 1 points followed by its centre; null without segments or memory.
Vec2* newCircle(const Vec2& center, float radius, float angle, unsigned int segments, float scaleX, float scaleY)
{
    if (segments == 0 || segments > kMaxCurveSegments)
        return nullptr;
    // Comes from calloc, so callers release it with free, unlike the lists from newPoints. With 4
    // segments there are 6 entries: ring points 0 to 4 and the centre at 5.
    auto* vertices = static_cast<Vec2*>(std::calloc(static_cast<size_t>(segments) + 2, sizeof(Vec2)));
    if (!vertices)
        return nullptr;
    circlePoints(vertices, center, radius, angle, segments, scaleX, scaleY);
    vertices[segments + 1] = center;
    return vertices;
}

// An open strip of the segments + 1 points that fill writes.
template <typename Fill>
void drawCurve(unsigned int segments, Fill fill)
{
    if (segments == 0 || segments > kMaxCurveSegments)
        return;
    Vec2* vertices = newPoints(static_cast<size_t>(segments) + 1);
    if (!vertices)
        return;
    // Has to write all segments + 1 points. It runs before drawCurve returns, so the callers'
    // lambdas can capture their arguments by reference.
    fill(vertices);
    drawArrays(GL_LINE_STRIP, vertices, static_cast<GLsizei>(segments + 1), s_color);
    delete[] vertices;
}

} // namespace

void ensureProgram()
{
    // The flag is set only after a successful lookup, so a program missing from the cache is
    // looked for again at the next draw.
    if (s_initialized)
        return;
    s_program = GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_U_COLOR);
    if (!s_program)
        return;
    // Holds a reference of its own, which keeps the program alive until releaseProgram gives it
    // back.
    s_program->retain();
    s_colorLocation = s_program->getUniformLocation("u_color");
    s_pointSizeLocation = s_program->getUniformLocation("u_pointSize");
    s_initialized = true;
}

void releaseProgram()
{
    // Clears the pointer and the flag together, so the next draw fetches the program and both
    // uniform locations afresh; colour and point size are kept.
    RK_SAFE_RELEASE_NULL(s_program);
    s_initialized = false;
}

Color4F getDrawColor() { return s_color; }
GLfloat getPointSize() { return s_pointSize; }
bool isInitialized() { return s_initialized; }

void drawPoint(const Vec2& point)
{
    drawArrays(GL_POINTS, &point, 1, s_color, true);
}

void drawPoints(const Vec2* points, unsigned int numberOfPoints)
{
    if (!points || numberOfPoints == 0 || numberOfPoints > kMaxCurveSegments)
        return;
    drawArrays(GL_POINTS, points, static_cast<GLsizei>(numberOfPoints), s_color, true);
}

void drawLine(const Vec2& origin, const Vec2& destination)
{
    const Vec2 vertices[2] = {origin, destination};
    drawArrays(GL_LINES, vertices, 2, s_color);
}

// Issues four separate draw calls, one per edge.
void drawRect(Vec2 origin, Vec2 destination)
{
    drawLine(Vec2(origin.x, origin.y), Vec2(destination.x, origin.y));
    drawLine(Vec2(destination.x, origin.y), Vec2(destination.x, destination.y));
    drawLine(Vec2(destination.x, destination.y), Vec2(origin.x, destination.y));
    drawLine(Vec2(origin.x, destination.y), Vec2(origin.x, origin.y));
}

// Uses the colour passed in and leaves the current draw colour alone.
void drawSolidRect(Vec2 origin, Vec2 destination, Color4F color)
{
    const Vec2 vertices[4] = {origin, Vec2(destination.x, origin.y), destination, Vec2(origin.x, destination.y)};
    drawSolidPoly(vertices, 4, color);
}

void drawPoly(const Vec2* vertices, unsigned int numberOfPoints, bool closePolygon)
{
    if (!vertices || numberOfPoints < 2 || numberOfPoints > kMaxCurveSegments)
        return;
    // The loop mode adds the closing edge itself, so the first point need not be repeated.
    drawArrays(closePolygon ? GL_LINE_LOOP : GL_LINE_STRIP, vertices, static_cast<GLsizei>(numberOfPoints), s_color);
}

// The fan starts at the first vertex, so the fill matches the outline for convex polygons.
void drawSolidPoly(const Vec2* vertices, unsigned int numberOfPoints, Color4F color)
{
    if (!vertices || numberOfPoints < 3 || numberOfPoints > kMaxCurveSegments)
        return;
    drawArrays(GL_TRIANGLE_FAN, vertices, static_cast<GLsizei>(numberOfPoints), color);
}

void drawCircle(const Vec2& center, float radius, float angle, unsigned int segments, bool drawLineToCenter,
                float scaleX, float scaleY)
{
    Vec2* vertices = newCircle(center, radius, angle, segments, scaleX, scaleY);
    if (!vertices)
        return;
    // The strip stops after the ring or goes on to the centre, which adds a single radius: 4
    // segments draw 5 or 6 points.
    const unsigned int count = segments + (drawLineToCenter ? 2u : 1u);
    drawArrays(GL_LINE_STRIP, vertices, static_cast<GLsizei>(count), s_color);
    std::free(vertices);
}

void drawCircle(const Vec2& center, float radius, float angle, unsigned int segments, bool drawLineToCenter)
{
    drawCircle(center, radius, angle, segments, drawLineToCenter, 1.0f, 1.0f);
}

void drawSolidCircle(const Vec2& center, float radius, float angle, unsigned int segments, float scaleX,
                     float scaleY)
{
    Vec2* vertices = newCircle(center, radius, angle, segments, scaleX, scaleY);
    if (!vertices)
        return;
    // Leaves out the centre stored behind the ring and fans from the first ring point.
    drawArrays(GL_TRIANGLE_FAN, vertices, static_cast<GLsizei>(segments + 1), s_color);
    std::free(vertices);
}

void drawSolidCircle(const Vec2& center, float radius, float angle, unsigned int segments)
{
    drawSolidCircle(center, radius, angle, segments, 1.0f, 1.0f);
}

void drawQuadBezier(const Vec2& origin, const Vec2& control, const Vec2& destination, unsigned int segments)
{
    drawCurve(segments, [&](Vec2* out) { quadBezierPoints(out, origin, control, destination, segments); });
}

void drawCubicBezier(const Vec2& origin, const Vec2& control1, const Vec2& control2, const Vec2& destination,
                     unsigned int segments)
{
    drawCurve(segments,
              [&](Vec2* out) { cubicBezierPoints(out, origin, control1, control2, destination, segments); });
}

void drawCardinalSpline(PointArray* config, float tension, unsigned int segments)
{
    // One control point makes no curve, and none leaves no step to divide by.
    if (!config || config->count() < 2)
        return;
    // Passes on the list that drawCurve allocates; zero or too many segments are rejected there,
    // before the spline is sampled.
    drawCurve(segments, [&](Vec2* out) { cardinalSplinePoints(out, config, tension, segments); });
}

void drawCatmullRom(PointArray* points, unsigned int segments)
{
    drawCardinalSpline(points, 0.5f, segments);
}

// Draws nothing itself: it stores the colour for later calls.
void drawColor4F(GLfloat r, GLfloat g, GLfloat b, GLfloat a)
{
    s_color = Color4F(r, g, b, a);
}

void drawColor4B(GLubyte r, GLubyte g, GLubyte b, GLubyte a)
{
    // Converts bytes to the range 0 to 1, so 255 becomes 1.0 and 51 becomes 0.2.
    s_color = Color4F(r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f);
}

void setPointSize(GLfloat pointSize)
{
    // Scaled once, when set: a size of 3 at a scale factor of 2 is stored as 6, which is also what
    // getPointSize returns. A later change of the factor has no effect until the size is set
    // again.
    s_pointSize = pointSize * Director::getInstance()->getContentScaleFactor();
}

} // namespace DrawPrimitives
} // namespace rook
