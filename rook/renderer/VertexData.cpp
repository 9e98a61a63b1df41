/*
 * Keeps one vertex stream per attribute semantic and sets them all up for a draw in use. The map
 * holds a retain on each stream's buffer, which setStream takes and which replacing, removing or
 * destroying the stream gives back.
 */
#include "rook/renderer/VertexData.h"

#include <GLES2/gl2.h>

#include <cstddef>
#include <new>

#include "rook/renderer/GLStateCache.h"
#include "rook/renderer/IndexBuffer.h"
#include "rook/renderer/VertexBuffer.h"

namespace rook {

VertexData* VertexData::create()
{
    auto* data = new (std::nothrow) VertexData();
    if (data) data->autorelease();
    return data;
}

VertexData::~VertexData()
{
    for (auto& entry : _vertexStreams) entry.second._buffer->release();
}

bool VertexData::setStream(VertexBuffer* buffer, const VertexStreamAttribute& stream)
{
    if (!buffer) return false;
    // Retaining before the old buffer is released keeps it alive when the same buffer is set again
    // with a new layout.
    buffer->retain();
    auto it = _vertexStreams.find(stream._semantic);
    if (it != _vertexStreams.end()) {
        it->second._buffer->release();
        it->second = BufferAttribute{buffer, stream};
    } else {
        _vertexStreams.emplace(stream._semantic, BufferAttribute{buffer, stream});
    }
    return true;
}

void VertexData::removeStream(int semantic)
{
    auto it = _vertexStreams.find(semantic);
    if (it == _vertexStreams.end()) return;
    it->second._buffer->release();
    _vertexStreams.erase(it);
}

void VertexData::use()
{
    uint32_t flags = 0;
    // The semantic is used as a bit number, so it must lie in 0 to 31; semantics 0 and 2 give
    // flags 5.
    for (const auto& entry : _vertexStreams) flags |= 1u << entry.first;
    GL::enableVertexAttribs(flags);

    GLuint lastVBO = 0;
    bool first = true;
    for (const auto& entry : _vertexStreams) {
        const VertexStreamAttribute& attr = entry.second._stream;
        VertexBuffer* buffer = entry.second._buffer;
        // Neighbouring streams from one buffer share a single bind. The first flag forces a bind
        // even when the first name equals the initial 0.
        if (first || buffer->getVBO() != lastVBO) {
            glBindBuffer(GL_ARRAY_BUFFER, buffer->getVBO());
            lastVBO = buffer->getVBO();
            first = false;
        }
        glVertexAttribPointer(static_cast<GLuint>(attr._semantic), attr._size, static_cast<GLenum>(attr._type),
                              attr._normalize ? GL_TRUE : GL_FALSE, buffer->getSizePerVertex(),
                              reinterpret_cast<GLvoid*>(static_cast<size_t>(attr._offset)));
    }
}

} // namespace rook
