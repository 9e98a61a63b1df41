/*
 * Allocates GL storage for a fixed number of vertices and fills it in later by ranges. Each method
 * that binds the buffer leaves GL_ARRAY_BUFFER at 0.
 */
#include "rook/renderer/VertexBuffer.h"

#include <new>

#include "rook/renderer/BufferRange.h"

namespace rook {

VertexBuffer* VertexBuffer::create(int sizePerVertex, int vertexNumber, GLenum usage)
{
    auto* buffer = new (std::nothrow) VertexBuffer();
    if (buffer && buffer->init(sizePerVertex, vertexNumber, usage)) {
        buffer->autorelease();
        return buffer;
    }
    // Reached with null or after a failed init, when _vbo is still 0, which glIsBuffer reports as
    // no buffer.
    delete buffer;
    return nullptr;
}

bool VertexBuffer::init(int sizePerVertex, int vertexNumber, GLenum usage)
{
    if (sizePerVertex <= 0 || vertexNumber <= 0) return false;
    _sizePerVertex = sizePerVertex;
    _vertexNumber = vertexNumber;
    _usage = usage;
    glGenBuffers(1, &_vbo);
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    // Null data reserves storage with undefined contents until updateVertices writes them. The
    // cast comes first so that the product is not computed in int.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizePerVertex) * vertexNumber, nullptr, usage);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    return true;
}

VertexBuffer::~VertexBuffer()
{
    if (glIsBuffer(_vbo)) glDeleteBuffers(1, &_vbo);
}

bool VertexBuffer::updateVertices(const void* verts, int count, int begin)
{
    if (count <= 0 || !verts) return false;
    if (!clampBufferRange(_vertexNumber, count, begin)) return false;
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    // With 32-byte vertices, begin 10 and count 4 write 128 bytes at offset 320.
    glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(begin) * _sizePerVertex,
                    static_cast<GLsizeiptr>(count) * _sizePerVertex, verts);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    return true;
}

} // namespace rook
