// A node that collects vector primitives (points, lines, curves, filled and outlined polygons,
// dots and thick segments) in three client-side vertex arrays and draws each array with one GL
// call per frame. Everything stays until clear().
#pragma once

#include <GLES2/gl2.h>

#include "rook/foundation/Types.h"
#include "rook/foundation/math/Vec2.h"
#include "rook/renderer/CustomCommand.h"
#include "rook/renderer/RenderTypes.h"
#include "rook/scene/Node.h"

namespace rook {

class PointArray;

// Each of the three arrays has its own count, capacity, dirty flag, GL buffer and draw command.
// Within an array, primitives are drawn in the order they were added; across arrays the order of
// the calls is lost, because triangles, points and lines go out as separate commands.
class DrawNode : public Node {
public:
    // Returns an autoreleased node, or null when allocation or init fails; callers that keep it
    // must retain it.
    static DrawNode* create(float defaultLineWidth = 2.0f);

    void drawPoint(const Vec2& position, float pointSize, const Color4F& color);
    // Uses a point size of 1.
    void drawPoints(const Vec2* positions, unsigned int numberOfPoints, const Color4F& color);
    void drawPoints(const Vec2* positions, unsigned int numberOfPoints, float pointSize, const Color4F& color);
    void drawLine(const Vec2& origin, const Vec2& destination, const Color4F& color);
    void drawRect(const Vec2& origin, const Vec2& destination, const Color4F& color);
    // Joins the corners in the order given and back to the first, so the shape may be any
    // quadrilateral.
    void drawRect(const Vec2& p1, const Vec2& p2, const Vec2& p3, const Vec2& p4, const Color4F& color);
    // Draws the outline only and copies the points, so the caller's list may be freed afterwards.
    void drawPoly(const Vec2* points, unsigned int numberOfPoints, bool closePolygon, const Color4F& color);
    void drawCircle(const Vec2& center, float radius, float angle, unsigned int segments, bool drawLineToCenter,
                    float scaleX, float scaleY, const Color4F& color);
    void drawCircle(const Vec2& center, float radius, float angle, unsigned int segments, bool drawLineToCenter,
                    const Color4F& color);
    void drawQuadBezier(const Vec2& origin, const Vec2& control, const Vec2& destination, unsigned int segments,
                        const Color4F& color);
    void drawCubicBezier(const Vec2& origin, const Vec2& control1, const Vec2& control2, const Vec2& destination,
                         unsigned int segments, const Color4F& color);
    // Does nothing for a null or empty config or for zero segments.
    void drawCardinalSpline(PointArray* config, float tension, unsigned int segments, const Color4F& color);
    void drawCatmullRom(PointArray* points, unsigned int segments, const Color4F& color);
    void drawDot(const Vec2& pos, float radius, const Color4F& color);
    void drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4F& color);
    // The border appears when borderWidth and the alpha of borderColor are both above zero.
    void drawPolygon(const Vec2* verts, int count, const Color4F& fillColor, float borderWidth,
                     const Color4F& borderColor);
    void drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color);
    void drawSolidPoly(const Vec2* points, unsigned int numberOfPoints, const Color4F& color);
    void drawSolidCircle(const Vec2& center, float radius, float angle, unsigned int segments, float scaleX,
                         float scaleY, const Color4F& color);
    void drawSolidCircle(const Vec2& center, float radius, float angle, unsigned int segments, const Color4F& color);
    void drawTriangle(const Vec2& p1, const Vec2& p2, const Vec2& p3, const Color4F& color);

    // Forgets every primitive (capacities and GL objects stay) and restores the line width.
    void clear();

    const BlendFunc& getBlendFunc() const { return _blendFunc; }
    // Takes effect at the next rendering and covers all three arrays, including primitives already
    // added.
    void setBlendFunc(const BlendFunc& blendFunc) { _blendFunc = blendFunc; }
    float getLineWidth() const { return _lineWidth; }
    // Applies to stored lines too, since the width is read while drawing; clear puts the width
    // from construction back.
    void setLineWidth(float lineWidth) { _lineWidth = lineWidth; }
    // An isolated node ignores its ancestors' transforms.
    bool isIsolated() const { return _isolated; }
    void setIsolated(bool isolated);

    // Vertex counts and capacities of the three arrays (triangles, points, lines).
    int getTriangleVertexCount() const { return _bufferCount; }
    // Never smaller than the vertex count, and unchanged by clear.
    int getTriangleVertexCapacity() const { return _bufferCapacity; }
    int getPointVertexCount() const { return _bufferCountGLPoint; }
    int getLineVertexCount() const { return _bufferCountGLLine; }
    // The pointer holds until the next primitive of the same kind is added, which may move the
    // array. The same goes for the two getters below.
    const Vertex2DColorUV* getTriangleVertices() const { return _buffer; }
    const Vertex2DColorUV* getPointVertices() const { return _bufferGLPoint; }
    const Vertex2DColorUV* getLineVertices() const { return _bufferGLLine; }

    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    using Node::draw;
    using Node::visit;

    // These three run from the queued commands, after draw has returned, and issue the GL calls,
    // so an override must leave GL state as tidy as drawBuffer does.
    virtual void onDraw(const Mat4& transform, uint32_t flags);
    virtual void onDrawGLLine(const Mat4& transform, uint32_t flags);
    virtual void onDrawGLPoint(const Mat4& transform, uint32_t flags);

    // Allocates the arrays and creates the GL buffers, so it needs a current GL context.
    bool init() override;

    // Only constructs; create or an init makes the object usable.
    explicit DrawNode(float lineWidth = 2.0f);

protected:
    // Protected, so outside code cannot delete the node directly and has to go through its
    // reference count.
    ~DrawNode() override;

    // A copy would share the raw arrays and GL names, and both destructors would release them.
    DrawNode(const DrawNode&) = delete;
    DrawNode& operator=(const DrawNode&) = delete;

private:
    // Make room for `count` more vertices; false (nothing changed) when memory runs out.
    bool ensureCapacity(int count);
    bool ensureCapacityGLPoint(int count);
    bool ensureCapacityGLLine(int count);
    void setupBuffer();
    void drawBuffer(GLuint vao, GLuint vbo, Vertex2DColorUV* data, int capacity, int count, bool& dirty,
                    GLenum mode);

    GLuint _vao = 0;
    // Zero until init has created the buffers; draw tests this one on behalf of all three. The
    // vertex array names stay zero when _useVAO is false.
    GLuint _vbo = 0;
    GLuint _vaoGLPoint = 0;
    GLuint _vboGLPoint = 0;
    GLuint _vaoGLLine = 0;
    GLuint _vboGLLine = 0;

    int _bufferCapacity = 0;
    // Counts vertices, not primitives, and stays between 0 and the capacity; the next vertex is
    // written at this index.
    int _bufferCount = 0;
    Vertex2DColorUV* _buffer = nullptr;

    int _bufferCapacityGLPoint = 0;
    int _bufferCountGLPoint = 0;
    Vertex2DColorUV* _bufferGLPoint = nullptr;

    int _bufferCapacityGLLine = 0;
    int _bufferCountGLLine = 0;
    Vertex2DColorUV* _bufferGLLine = nullptr;

    // The source colour is added without being scaled by its alpha, which is the usual setting for
    // premultiplied colours.
    BlendFunc _blendFunc = {GL_ONE, GL_ONE_MINUS_SRC_ALPHA};

    // Kept as members because the renderer is given their addresses and runs them later.
    CustomCommand _customCommand;
    CustomCommand _customCommandGLPoint;
    CustomCommand _customCommandGLLine;

    // Set when an array has changed since its last upload, and cleared by drawBuffer.
    bool _dirty = false;
    bool _dirtyGLPoint = false;
    bool _dirtyGLLine = false;
    bool _isolated = false;
    bool _useVAO = false;

    float _lineWidth = 2.0f;
    float _defaultLineWidth = 2.0f;
    Renderer* _renderer = nullptr;   // the renderer of the last draw, for draw statistics
};

} // namespace rook
