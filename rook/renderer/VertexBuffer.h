// A reference-counted GL buffer object of vertices of one fixed size.
#pragma once

#include <GLES2/gl2.h>

#include "rook/foundation/Ref.h"

namespace rook {

class VertexBuffer : public Ref {
public:
    // Null for a zero size or count.
    static VertexBuffer* create(int sizePerVertex, int vertexNumber, GLenum usage = GL_STATIC_DRAW);

    int getSizePerVertex() const { return _sizePerVertex; }
    int getVertexNumber() const { return _vertexNumber; }
    // Writes `count` vertices from `first` (clamped to the buffer); false without data.
    bool updateVertices(const void* verts, int count, int begin);
    GLuint getVBO() const { return _vbo; }

protected:
    VertexBuffer() = default;
    ~VertexBuffer() override;
    bool init(int sizePerVertex, int vertexNumber, GLenum usage);

    GLuint _vbo = 0;
    int _sizePerVertex = 0;
    int _vertexNumber = 0;
    GLenum _usage = GL_STATIC_DRAW;
};

} // namespace rook
