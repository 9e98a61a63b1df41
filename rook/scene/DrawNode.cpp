/*
 * Turns drawing calls into vertices appended to three client-side arrays, one each for triangles,
 * lines and points, and renders what has been collected. A drawing method checks its input,
 * reserves room through growBuffer, writes behind the current count, then raises that count and
 * the array's dirty flag. Outlines, curves and circles are first sampled into a temporary point
 * list and handed to drawPoly or drawPolygon. draw queues one command per non-empty array; when
 * the renderer runs it, the matching onDraw method selects a program, and drawBuffer uploads the
 * array if it is dirty and draws it. init has to succeed before that, because it creates the GL
 * buffers.
 */
#include "rook/scene/DrawNode.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

#include "rook/foundation/math/Mat4.h"
#include "rook/renderer/GLExtensions.h"
#include "rook/renderer/GLProgram.h"
#include "rook/renderer/GLProgramCache.h"
#include "rook/renderer/GLProgramState.h"
#include "rook/renderer/GLStateCache.h"
#include "rook/renderer/Renderer.h"
#include "rook/scene/CurvePoints.h"
#include "rook/scene/PointArray.h"

namespace rook {

namespace {

constexpr GLsizei kStride = static_cast<GLsizei>(sizeof(Vertex2DColorUV));
// Shared by triangles and lines: init puts it into the node's program state for the triangles, and
// onDrawGLLine looks it up in the cache by this name.
const char* const kTriangleProgram = "ShaderPositionLengthTextureColor";
const char* const kPointProgram = "ShaderPositionColorTexAsPointsize";

// Grows `capacity` by at least itself so that appends stay amortised constant time.
bool growBuffer(Vertex2DColorUV*& buffer, int& capacity, int used, int count)
{
    if (count < 0) return false;
    // Compared by subtraction because used + count could overflow an int, while capacity - used
    // cannot: used stays between 0 and capacity.
    if (count <= capacity - used) return true;
    // Adding the larger of the two makes one step enough. With capacity 512, used 510 and count 6
    // the result is 1024; with capacity 64, used 60 and count 500 it is 564, and 560 are needed.
    const long long grown = static_cast<long long>(capacity) + std::max(capacity, count);
    // The sum is formed in 64 bits and limited so that the size in bytes still fits an int. With
    // 20-byte vertices the limit is 107374182 vertices.
    if (grown > INT_MAX / kStride) return false;
    void* memory = std::realloc(buffer, static_cast<size_t>(grown) * sizeof(Vertex2DColorUV));
    if (!memory) return false;   // the old array and capacity stay usable
    buffer = static_cast<Vertex2DColorUV*>(memory);
    capacity = static_cast<int>(grown);
    return true;
}

// The texture coordinate has no fixed meaning here. Points carry their size in u, dots, segments
// and borders carry an offset from their centre line or centre, and plain fills and lines leave it
// at zero.
Vertex2DColorUV vertex(const Vec2& position, const Color4B& color, float u = 0.0f, float v = 0.0f)
{
    Vertex2DColorUV out;
    out.vertices = position;
    out.colors = color;
    out.texCoords = Tex2F(u, v);
    return out;
}

Vertex2DColorUV vertex(const Vec2& position, const Color4B& color, const Vec2& uv)
{
    return vertex(position, color, uv.x, uv.y);
}

// Position at byte 0, colour bytes at 8, texture coordinate at 12 of each 20-byte vertex.
void setAttributePointers()
{
    // The last argument is a byte offset into the buffer bound to GL_ARRAY_BUFFER, so callers must
    // bind the right vertex buffer first.
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 2, GL_FLOAT, GL_FALSE, kStride,
                          reinterpret_cast<const void*>(0));
    // GL_TRUE maps the colour bytes to the range 0 to 1, so 255 reaches the shader as 1.0.
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, kStride,
                          reinterpret_cast<const void*>(8));
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_TEX_COORD, 2, GL_FLOAT, GL_FALSE, kStride,
                          reinterpret_cast<const void*>(12));
}

// A zero-filled temporary list of points, or null when memory runs out.
Vec2* newPoints(size_t count)
{
    // Callers own the list and must release it with delete[], not with free as for the vertex
    // arrays.
    return new (std::nothrow) Vec2[count]();
}

} // namespace

DrawNode::DrawNode(float lineWidth) : _lineWidth(lineWidth), _defaultLineWidth(lineWidth) {}

// Also cleans up after an init that failed or never ran: free accepts null, and GL names that are
// still 0 are skipped. Names that do exist need a current GL context here.
DrawNode::~DrawNode()
{
    std::free(_buffer);
    std::free(_bufferGLPoint);
    std::free(_bufferGLLine);
    _buffer = _bufferGLPoint = _bufferGLLine = nullptr;

    GLuint vbos[] = {_vbo, _vboGLPoint, _vboGLLine};
    for (GLuint vbo : vbos) {
        if (vbo) glDeleteBuffers(1, &vbo);
    }
    if (_useVAO) {
        // Unbinds first so that none of the arrays about to be deleted is still the current one.
        GL::bindVAO(0);
        GLuint vaos[] = {_vao, _vaoGLPoint, _vaoGLLine};
        for (GLuint vao : vaos) {
            if (vao) GL::extensions().deleteVertexArrays(1, &vao);
        }
    }
}

DrawNode* DrawNode::create(float defaultLineWidth)
{
    auto* node = new (std::nothrow) DrawNode(defaultLineWidth);
    if (!node) return nullptr;
    // A failed init can leave some arrays allocated; deleting the node frees them through the
    // destructor.
    if (!node->init()) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

bool DrawNode::init()
{
    _blendFunc = BlendFunc{GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
    setGLProgramState(GLProgramState::getOrCreateWithGLProgramName(kTriangleProgram));

    // The arrays must exist before setupBuffer, which takes their addresses and capacities to size
    // the GL buffers. From empty, growBuffer yields just these capacities, for example 0 + max(0,
    // 512) = 512.
    if (!ensureCapacity(512) || !ensureCapacityGLPoint(64) || !ensureCapacityGLLine(256)) return false;
    setupBuffer();

    _dirty = true;
    _dirtyGLLine = true;
    _dirtyGLPoint = true;
    return true;
}

// The count is the number of vertices to add, not the total wanted. Success may move the array, so
// pointers into it have to be taken after this call.
bool DrawNode::ensureCapacity(int count) { return growBuffer(_buffer, _bufferCapacity, _bufferCount, count); }

bool DrawNode::ensureCapacityGLPoint(int count)
{
    return growBuffer(_bufferGLPoint, _bufferCapacityGLPoint, _bufferCountGLPoint, count);
}

bool DrawNode::ensureCapacityGLLine(int count)
{
    return growBuffer(_bufferGLLine, _bufferCapacityGLLine, _bufferCountGLLine, count);
}

// Creates one vertex buffer per array and, where vertex array objects are in use, one of those as
// well. It generates new names without looking at the old ones, so it belongs in init alone.
void DrawNode::setupBuffer()
{
    _useVAO = GL::useVertexArrays();
    struct Slot {
        GLuint* vao;
        GLuint* vbo;
        Vertex2DColorUV* data;
        int capacity;
    };
    const Slot slots[] = {{&_vao, &_vbo, _buffer, _bufferCapacity},
                          {&_vaoGLLine, &_vboGLLine, _bufferGLLine, _bufferCapacityGLLine},
                          {&_vaoGLPoint, &_vboGLPoint, _bufferGLPoint, _bufferCapacityGLPoint}};
    for (const Slot& slot : slots) {
        if (_useVAO) {
            GL::extensions().genVertexArrays(1, slot.vao);
            GL::bindVAO(*slot.vao);
        }
        glGenBuffers(1, slot.vbo);
        // Bound before the attribute pointers are set, because a vertex array object records the
        // buffer that is bound at that moment.
        glBindBuffer(GL_ARRAY_BUFFER, *slot.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(slot.capacity) * kStride, slot.data, GL_STREAM_DRAW);
        // Without vertex array objects there is nowhere to store the attribute layout, so
        // drawBuffer sets it again for each draw.
        if (_useVAO) {
            glEnableVertexAttribArray(GLProgram::VERTEX_ATTRIB_POSITION);
            glEnableVertexAttribArray(GLProgram::VERTEX_ATTRIB_COLOR);
            glEnableVertexAttribArray(GLProgram::VERTEX_ATTRIB_TEX_COORD);
            setAttributePointers();
            GL::bindVAO(0);
        }
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

// ---- primitives -------------------------------------------------------------------------

void DrawNode::drawPoint(const Vec2& position, float pointSize, const Color4F& color)
{
    if (!ensureCapacityGLPoint(1)) return;
    // The point size travels in u, so points of different sizes can share one array and one draw
    // call.
    _bufferGLPoint[_bufferCountGLPoint++] = vertex(position, Color4B(color), pointSize, 0.0f);
    _dirtyGLPoint = true;
}

void DrawNode::drawPoints(const Vec2* positions, unsigned int numberOfPoints, const Color4F& color)
{
    drawPoints(positions, numberOfPoints, 1.0f, color);
}

void DrawNode::drawPoints(const Vec2* positions, unsigned int numberOfPoints, float pointSize, const Color4F& color)
{
    // The upper limit keeps the conversion to int below from turning negative.
    if (!positions || numberOfPoints == 0 || numberOfPoints > INT_MAX) return;
    if (!ensureCapacityGLPoint(static_cast<int>(numberOfPoints))) return;
    const Color4B color4b(color);
    // Taken after the reservation, which may have moved the array.
    Vertex2DColorUV* out = _bufferGLPoint + _bufferCountGLPoint;
    for (unsigned int i = 0; i < numberOfPoints; ++i) out[i] = vertex(positions[i], color4b, pointSize, 0.0f);
    _bufferCountGLPoint += static_cast<int>(numberOfPoints);
    _dirtyGLPoint = true;
}

void DrawNode::drawLine(const Vec2& origin, const Vec2& destination, const Color4F& color)
{
    // Without memory the line is dropped and the array stays as it was.
    if (!ensureCapacityGLLine(2)) return;
    const Color4B color4b(color);
    _bufferGLLine[_bufferCountGLLine++] = vertex(origin, color4b);
    _bufferGLLine[_bufferCountGLLine++] = vertex(destination, color4b);
    _dirtyGLLine = true;
}

// Builds the outline from four separate lines, eight vertices in all, because GL_LINES shares no
// corners between edges.
void DrawNode::drawRect(const Vec2& origin, const Vec2& destination, const Color4F& color)
{
    drawLine(Vec2(origin.x, origin.y), Vec2(destination.x, origin.y), color);
    drawLine(Vec2(destination.x, origin.y), Vec2(destination.x, destination.y), color);
    drawLine(Vec2(destination.x, destination.y), Vec2(origin.x, destination.y), color);
    drawLine(Vec2(origin.x, destination.y), Vec2(origin.x, origin.y), color);
}

void DrawNode::drawRect(const Vec2& p1, const Vec2& p2, const Vec2& p3, const Vec2& p4, const Color4F& color)
{
    drawLine(p1, p2, color);
    drawLine(p2, p3, color);
    drawLine(p3, p4, color);
    drawLine(p4, p1, color);
}

// Stores each edge as its own pair of end points, as GL_LINES expects. Four points give 8 vertices
// when closed and 6 when open.
void DrawNode::drawPoly(const Vec2* points, unsigned int numberOfPoints, bool closePolygon, const Color4F& color)
{
    // Nothing to connect below one point; the count arithmetic would underflow.
    if (!points || numberOfPoints == 0 || numberOfPoints > INT_MAX / 2) return;
    const int n = static_cast<int>(numberOfPoints);
    const int vertexCount = closePolygon ? 2 * n : 2 * (n - 1);
    // A single point in an open polygon has no edge and ends here; a single point in a closed one
    // yields two equal vertices.
    if (vertexCount == 0 || !ensureCapacityGLLine(vertexCount)) return;

    const Color4B color4b(color);
    Vertex2DColorUV* out = _bufferGLLine + _bufferCountGLLine;
    for (int i = 0; i < n - 1; ++i) {
        *out++ = vertex(points[i], color4b);
        *out++ = vertex(points[i + 1], color4b);
    }
    if (closePolygon) {
        *out++ = vertex(points[n - 1], color4b);
        *out++ = vertex(points[0], color4b);
    }
    // Raised once all vertices are written, by exactly the number reserved above.
    _bufferCountGLLine += vertexCount;
    _dirtyGLLine = true;
}

// Samples the ring into segments + 1 points and draws it as a closed polygon. With
// drawLineToCenter the centre follows as one more point, so the closing edges run from the last
// ring point to the centre and on to the first. Eight segments with the centre make 10 points and
// 20 line vertices.
void DrawNode::drawCircle(const Vec2& center, float radius, float angle, unsigned int segments,
                          bool drawLineToCenter, float scaleX, float scaleY, const Color4F& color)
{
    // The limit also keeps segments + 2 from wrapping and within what drawPoly accepts.
    if (segments == 0 || segments > INT_MAX / 4) return;   // no ring to divide
    const unsigned int count = segments + (drawLineToCenter ? 2u : 1u);
    Vec2* vertices = newPoints(count);
    if (!vertices) return;

    circlePoints(vertices, center, radius, angle, segments, scaleX, scaleY);
    if (drawLineToCenter) vertices[segments + 1] = center;

    drawPoly(vertices, count, true, color);
    delete[] vertices;
}

void DrawNode::drawCircle(const Vec2& center, float radius, float angle, unsigned int segments,
                          bool drawLineToCenter, const Color4F& color)
{
    drawCircle(center, radius, angle, segments, drawLineToCenter, 1.0f, 1.0f, color);
}

void DrawNode::drawQuadBezier(const Vec2& origin, const Vec2& control, const Vec2& destination,
                              unsigned int segments, const Color4F& color)
{
    if (segments == 0 || segments > INT_MAX / 4) return;
    // A curve of n segments has n + 1 points, both ends included: 10 segments need 11 points and
    // end up as 20 line vertices.
    Vec2* vertices = newPoints(segments + 1);
    if (!vertices) return;

    quadBezierPoints(vertices, origin, control, destination, segments);

    drawPoly(vertices, segments + 1, false, color);
    delete[] vertices;
}

void DrawNode::drawCubicBezier(const Vec2& origin, const Vec2& control1, const Vec2& control2,
                               const Vec2& destination, unsigned int segments, const Color4F& color)
{
    if (segments == 0 || segments > INT_MAX / 4) return;
    Vec2* vertices = newPoints(segments + 1);
    if (!vertices) return;

    // Works like the quadratic curve, with a second control point in the sampling step; drawPoly
    // copies the points, so the list can be freed right after.
    cubicBezierPoints(vertices, origin, control1, control2, destination, segments);

    drawPoly(vertices, segments + 1, false, color);
    delete[] vertices;
}

void DrawNode::drawCardinalSpline(PointArray* config, float tension, unsigned int segments, const Color4F& color)
{
    // Without control points or segments there is no curve (and no step to divide by).
    if (!config || config->count() == 0 || segments == 0 || segments > INT_MAX / 4) return;
    Vec2* vertices = newPoints(segments + 1);
    if (!vertices) return;

    cardinalSplinePoints(vertices, config, tension, segments);

    drawPoly(vertices, segments + 1, false, color);
    delete[] vertices;
}

void DrawNode::drawCatmullRom(PointArray* points, unsigned int segments, const Color4F& color)
{
    // A Catmull-Rom spline is the cardinal spline with tension 0.5.
    drawCardinalSpline(points, 0.5f, segments, color);
}

// Draws a square of two triangles around pos. The texture coordinates are the offset from the
// centre in units of the radius, so their length is 0 at the centre, 1 on the inscribed circle and
// about 1.41 at the corners, which lets a shader find the round edge.
void DrawNode::drawDot(const Vec2& pos, float radius, const Color4F& color)
{
    if (!ensureCapacity(6)) return;
    const Color4B color4b(color);
    const Vertex2DColorUV a = vertex(Vec2(pos.x - radius, pos.y - radius), color4b, -1.0f, -1.0f);
    const Vertex2DColorUV b = vertex(Vec2(pos.x - radius, pos.y + radius), color4b, -1.0f, 1.0f);
    const Vertex2DColorUV c = vertex(Vec2(pos.x + radius, pos.y + radius), color4b, 1.0f, 1.0f);
    const Vertex2DColorUV d = vertex(Vec2(pos.x + radius, pos.y - radius), color4b, 1.0f, -1.0f);
    // The array is drawn without indices, so corners a and c appear in both triangles.
    const Vertex2DColorUV quad[6] = {a, b, c, a, c, d};
    std::memcpy(_buffer + _bufferCount, quad, sizeof(quad));
    _bufferCount += 6;
    _dirty = true;
}

// Builds a thick line from six triangles: two for the body and two for a square cap at each end.
// The texture coordinate is the offset from the nearer end point or the axis, divided by the
// radius, so length 1 marks the straight sides and a half circle around each end.
void DrawNode::drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4F& color)
{
    if (!ensureCapacity(18)) return;
    const Color4B col(color);
    const Vec2 a = from, b = to;
    const Vec2 n = (b - a).getPerp().getNormalized();
    // Two quarter turns make a half turn, so t points from b back towards a. For a = (0, 0), b =
    // (10, 0) and radius 2, tw is (-2, 0); the cap at b subtracts it to reach x = 12, and the cap
    // at a adds it to reach x = -2.
    const Vec2 t = n.getPerp();
    const Vec2 nw = n * radius;
    const Vec2 tw = t * radius;

    const Vertex2DColorUV verts[18] = {
        // cap at b
        vertex(b - (nw + tw), col, -(n + t)), vertex(b + (nw - tw), col, n - t), vertex(b - nw, col, -n),
        vertex(b + nw, col, n), vertex(b + (nw - tw), col, n - t), vertex(b - nw, col, -n),
        // body
        vertex(b + nw, col, n), vertex(a - nw, col, -n), vertex(b - nw, col, -n),
        vertex(b + nw, col, n), vertex(a - nw, col, -n), vertex(a + nw, col, n),
        // cap at a
        vertex(a - (nw - tw), col, t - n), vertex(a - nw, col, -n), vertex(a + nw, col, n),
        vertex(a - (nw - tw), col, t - n), vertex(a + (nw + tw), col, n + t), vertex(a + nw, col, n),
    };
    std::memcpy(_buffer + _bufferCount, verts, sizeof(verts));
    _bufferCount += 18;
    _dirty = true;
}

// Fills the polygon with a triangle fan from its first corner, which matches the shape when it is
// convex, then adds an optional border of two triangles per edge. All vertices are reserved
// together, and the count is raised at the very end, so an early return adds nothing.
void DrawNode::drawPolygon(const Vec2* verts, int count, const Color4F& fillColor, float borderWidth,
                           const Color4F& borderColor)
{
    // A polygon needs three corners; fewer would make the triangle count negative.
    if (!verts || count < 3 || count > INT_MAX / 9) return;

    const bool outline = borderColor.a > 0.0f && borderWidth > 0.0f;
    // The fan takes count - 2 triangles and the border 2 * count. A square with a border needs 2 +
    // 8 = 10 triangles or 30 vertices, and without one 2 triangles or 6 vertices.
    const int triangleCount = outline ? 3 * count - 2 : count - 2;
    const int vertexCount = 3 * triangleCount;
    if (!ensureCapacity(vertexCount)) return;

    struct Extrude {
        Vec2 offset;
        Vec2 normal;
    };
    Extrude* extrude = nullptr;
    if (outline) {
        extrude = static_cast<Extrude*>(std::calloc(static_cast<size_t>(count), sizeof(Extrude)));
        if (!extrude) return;
    }

    const Color4B fill(fillColor);
    Vertex2DColorUV* out = _buffer + _bufferCount;
    for (int i = 0; i < count - 2; ++i) {
        *out++ = vertex(verts[0], fill);
        *out++ = vertex(verts[i + 1], fill);
        *out++ = vertex(verts[i + 2], fill);
    }

    if (outline) {
        for (int i = 0; i < count; ++i) {
            // Adding count avoids a negative remainder: for i = 0 in a square the previous corner
            // is 3.
            const Vec2 prev = verts[(i - 1 + count) % count];
            const Vec2 cur = verts[i];
            const Vec2 next = verts[(i + 1) % count];
            const Vec2 na = (cur - prev).getPerp().getNormalized();
            const Vec2 nb = (next - cur).getPerp().getNormalized();
            // The mitre offset lies at distance 1 from both adjoining edges. On a straight run na
            // equals nb and the offset is that normal; at a right angle the dot product is 0 and
            // the offset is na + nb, about 1.41 long.
            const Vec2 offset = (na + nb) * (1.0f / (na.dot(nb) + 1.0f));
            extrude[i] = Extrude{offset, nb};
        }

        const Color4B border(borderColor);
        // A second pass, because each edge also needs the offset of its far corner, and the last
        // edge wraps round to corner 0.
        for (int i = 0; i < count; ++i) {
            const int j = (i + 1) % count;
            const Vec2 m = extrude[i].normal;
            // The border reaches borderWidth to either side of the edge, so a width of 2 gives a
            // band 4 units wide. Its texture coordinate runs from -m inside to m outside and is
            // zero on the edge itself.
            const Vec2 innerA = verts[i] - extrude[i].offset * borderWidth;
            const Vec2 innerB = verts[j] - extrude[j].offset * borderWidth;
            const Vec2 outerA = verts[i] + extrude[i].offset * borderWidth;
            const Vec2 outerB = verts[j] + extrude[j].offset * borderWidth;
            *out++ = vertex(innerA, border, -m);
            *out++ = vertex(innerB, border, -m);
            *out++ = vertex(outerB, border, m);
            *out++ = vertex(innerA, border, -m);
            *out++ = vertex(outerA, border, m);
            *out++ = vertex(outerB, border, m);
        }
        std::free(extrude);
    }

    _bufferCount += vertexCount;
    _dirty = true;
}

void DrawNode::drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color)
{
    const Vec2 vertices[] = {origin, Vec2(destination.x, origin.y), destination, Vec2(origin.x, destination.y)};
    drawSolidPoly(vertices, 4, color);
}

// Passes a zero width and a transparent border, so drawPolygon skips the outline and its
// allocation. Null points and fewer than three corners are rejected there.
void DrawNode::drawSolidPoly(const Vec2* points, unsigned int numberOfPoints, const Color4F& color)
{
    if (numberOfPoints > INT_MAX) return;
    drawPolygon(points, static_cast<int>(numberOfPoints), color, 0.0f, Color4F(0, 0, 0, 0));
}

// Places one point per segment without repeating the first, since the fan needs no closing point;
// 8 segments give 6 triangles. One or two segments pass the check here, but drawPolygon then draws
// nothing.
void DrawNode::drawSolidCircle(const Vec2& center, float radius, float angle, unsigned int segments, float scaleX,
                               float scaleY, const Color4F& color)
{
    if (segments == 0 || segments > INT_MAX / 9) return;
    Vec2* vertices = newPoints(segments);
    if (!vertices) return;

    const float coef = 2.0f * static_cast<float>(M_PI) / static_cast<float>(segments);
    for (unsigned int i = 0; i < segments; ++i) {
        // The angle moves the starting point before the scale is applied, so with unequal scales
        // it shifts the points along the ellipse and does not turn the ellipse.
        const float rads = static_cast<float>(i) * coef + angle;
        vertices[i].x = radius * std::cos(rads) * scaleX + center.x;
        vertices[i].y = radius * std::sin(rads) * scaleY + center.y;
    }
    drawSolidPoly(vertices, segments, color);
    delete[] vertices;
}

void DrawNode::drawSolidCircle(const Vec2& center, float radius, float angle, unsigned int segments,
                               const Color4F& color)
{
    drawSolidCircle(center, radius, angle, segments, 1.0f, 1.0f, color);
}

void DrawNode::drawTriangle(const Vec2& p1, const Vec2& p2, const Vec2& p3, const Color4F& color)
{
    if (!ensureCapacity(3)) return;
    const Color4B color4b(color);
    _buffer[_bufferCount++] = vertex(p1, color4b);
    _buffer[_bufferCount++] = vertex(p2, color4b);
    _buffer[_bufferCount++] = vertex(p3, color4b);
    _dirty = true;
}

void DrawNode::clear()
{
    // Zero counts are enough to forget the content: later primitives overwrite the old vertices,
    // and draw queues nothing for an empty array.
    _bufferCount = 0;
    _bufferCountGLPoint = 0;
    _bufferCountGLLine = 0;
    _dirty = _dirtyGLPoint = _dirtyGLLine = true;
    _lineWidth = _defaultLineWidth;
}

// ---- drawing ------------------------------------------------------------------------------

void DrawNode::draw(Renderer* renderer, const Mat4& transform, uint32_t flags)
{
    _renderer = renderer;
    // A node that was never initialised has no vertex buffers to draw from.
    if (!_vbo) return;
    // The count is tested when queueing, but the vertices are read when the command runs, so
    // primitives added in between to this array are drawn as well.
    if (_bufferCount) {
        _customCommand.init(_globalZOrder, transform, flags);
        // The transform is copied into the function, while the node is held by plain pointer. The
        // node, which also owns the command itself, must therefore live until the renderer has run
        // it.
        _customCommand.func = [this, transform, flags]() { onDraw(transform, flags); };
        renderer->addCommand(&_customCommand);
    }
    if (_bufferCountGLPoint) {
        _customCommandGLPoint.init(_globalZOrder, transform, flags);
        _customCommandGLPoint.func = [this, transform, flags]() { onDrawGLPoint(transform, flags); };
        renderer->addCommand(&_customCommandGLPoint);
    }
    if (_bufferCountGLLine) {
        _customCommandGLLine.init(_globalZOrder, transform, flags);
        _customCommandGLLine.func = [this, transform, flags]() { onDrawGLLine(transform, flags); };
        renderer->addCommand(&_customCommandGLLine);
    }
}

void DrawNode::setIsolated(bool isolated)
{
    if (_isolated == isolated) return;
    _isolated = isolated;
    // The parent transform this node sees changes, so its cached model-view must be rebuilt.
    _transformUpdated = true;
}

void DrawNode::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags)
{
    // Replacing the parent transform by the identity leaves the node with its own transform alone.
    if (_isolated) {
        Node::visit(renderer, Mat4::IDENTITY, parentFlags);
    } else {
        Node::visit(renderer, parentTransform, parentFlags);
    }
}

// Common last step of the three onDraw methods, which must have put their program in use
// beforehand. The dirty flag is a reference, so clearing it here clears the member of the array
// concerned.
void DrawNode::drawBuffer(GLuint vao, GLuint vbo, Vertex2DColorUV* data, int capacity, int count, bool& dirty,
                          GLenum mode)
{
    GL::blendFunc(_blendFunc.src, _blendFunc.dst);

    if (dirty) {
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        // Sends the whole capacity, not just the used part: 512 vertices of 20 bytes are 10240
        // bytes even for a single dot. Respecifying the storage also follows any growth of the
        // array, and the vertex array object stays valid because the buffer name is unchanged.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity) * kStride, data, GL_STREAM_DRAW);
        dirty = false;
    }
    if (_useVAO) {
        GL::bindVAO(vao);
    } else {
        GL::enableVertexAttribs(GL::VERTEX_ATTRIB_FLAG_POS_COLOR_TEX);
        // Needed even when the upload above was skipped, since the attribute offsets refer to the
        // bound buffer.
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        setAttributePointers();
    }
    // Line width is global GL state rather than a vertex value, so one width applies to all lines
    // of the node.
    if (mode == GL_LINES) glLineWidth(_lineWidth);

    glDrawArrays(mode, 0, count);

    // Both branches end with nothing bound, so later code that passes client memory does not have
    // its pointers read as buffer offsets.
    if (mode == GL_TRIANGLES) {
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        if (_useVAO) GL::bindVAO(0);
    } else {
        if (_useVAO) GL::bindVAO(0);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
    }

    if (_renderer) {
        _renderer->addDrawnBatches(1);
        _renderer->addDrawnVertices(static_cast<uint64_t>(count));
    }
}

// Uses the node's own program state, so a program set on the node affects the triangles but not
// the lines or points. Without a state nothing is drawn, and the array stays dirty for a later
// attempt.
void DrawNode::onDraw(const Mat4& transform, uint32_t /*flags*/)
{
    GLProgramState* state = getGLProgramState();
    if (!state) return;
    state->apply(transform);
    GLProgram* program = state->getGLProgram();
    program->use();
    // Opacity is applied at draw time, so fading the node needs no change to stored vertices; an
    // opacity of 51 gives 0.2.
    program->setUniformLocationWith1f(program->getUniformLocation("u_alpha"), _displayedOpacity / 255.0f);
    drawBuffer(_vao, _vbo, _buffer, _bufferCapacity, _bufferCount, _dirty, GL_TRIANGLES);
}

// Fetches its program from the cache and therefore sets the built-in uniforms from the transform
// itself, where onDraw leaves that to the program state.
void DrawNode::onDrawGLLine(const Mat4& transform, uint32_t /*flags*/)
{
    GLProgram* program = GLProgramCache::getInstance()->getGLProgram(kTriangleProgram);
    if (!program) return;
    program->use();
    program->setUniformsForBuiltins(transform);
    program->setUniformLocationWith1f(program->getUniformLocation("u_alpha"), _displayedOpacity / 255.0f);
    drawBuffer(_vaoGLLine, _vboGLLine, _bufferGLLine, _bufferCapacityGLLine, _bufferCountGLLine, _dirtyGLLine,
               GL_LINES);
}

void DrawNode::onDrawGLPoint(const Mat4& transform, uint32_t /*flags*/)
{
    // Points need their own program because the size is read from the texture coordinate that
    // drawPoint and drawPoints fill in.
    GLProgram* program = GLProgramCache::getInstance()->getGLProgram(kPointProgram);
    if (!program) return;
    program->use();
    program->setUniformsForBuiltins(transform);
    program->setUniformLocationWith1f(program->getUniformLocation("u_alpha"), _displayedOpacity / 255.0f);
    drawBuffer(_vaoGLPoint, _vboGLPoint, _bufferGLPoint, _bufferCapacityGLPoint, _bufferCountGLPoint, _dirtyGLPoint,
               GL_POINTS);
}

} // namespace rook
