/*
 * Allocates a GL index buffer of fixed capacity without contents, which updateIndices then fills
 * in part or in whole.
 */
#include "rook/renderer/IndexBuffer.h"

#include <new>

#include "rook/renderer/BufferRange.h"

namespace rook {

// The caller gets an autoreleased buffer and must retain it to keep it; a failed init yields null.
IndexBuffer* IndexBuffer::create(IndexType type, int number, GLenum usage)
{
    auto* buffer = new (std::nothrow) IndexBuffer();
    if (buffer && buffer->init(type, number, usage)) {
        buffer->autorelease();
        return buffer;
    }
    delete buffer;
    return nullptr;
}

bool IndexBuffer::init(IndexType type, int number, GLenum usage)
{
    // Checked before glGenBuffers, so a refused size creates no GL name.
    if (number <= 0) return false;
    _type = type;
    _indexNumber = number;
    _usage = usage;
    glGenBuffers(1, &_vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _vbo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(getSizePerIndex()) * number, nullptr, usage);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    return true;
}

IndexBuffer::~IndexBuffer()
{
    if (glIsBuffer(_vbo)) glDeleteBuffers(1, &_vbo);
}

bool IndexBuffer::updateIndices(const void* indices, int count, int begin)
{
    if (count <= 0 || !indices) return false;
    // The range is checked against the capacity before any GL call. With 2-byte indices, count 3
    // at begin 4 writes 6 bytes from byte offset 8.
    if (!clampBufferRange(_indexNumber, count, begin)) return false;
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _vbo);
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLintptr>(begin) * getSizePerIndex(),
                    static_cast<GLsizeiptr>(count) * getSizePerIndex(), indices);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    return true;
}

} // namespace rook
