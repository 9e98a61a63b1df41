/*
 * Draws retained vertex data with glDrawElements when there is an index buffer and with
 * glDrawArrays otherwise. Create hands out an autoreleased object with its own references to both
 * inputs, which the destructor gives back. The count starts at 0, so setCount has to come before
 * draw for anything to appear.
 */
#include "rook/renderer/Primitive.h"

#include <cstddef>
#include <new>

#include "rook/renderer/VertexData.h"
#include "rook/renderer/IndexBuffer.h"
#include "rook/renderer/VertexBuffer.h"

namespace rook {

Primitive* Primitive::create(VertexData* verts, IndexBuffer* indices, int type)
{
    auto* primitive = new (std::nothrow) Primitive();
    if (primitive && primitive->init(verts, indices, type)) {
        primitive->autorelease();
        return primitive;
    }
    delete primitive;
    return nullptr;
}

bool Primitive::init(VertexData* verts, IndexBuffer* indices, int type)
{
    if (!verts) return false;
    // Retain comes before release, so passing the object already held cannot drop its last
    // reference.
    verts->retain();
    if (_verts) _verts->release();
    _verts = verts;
    if (indices) indices->retain();
    if (_indices) _indices->release();
    _indices = indices;
    _type = type;
    return true;
}

Primitive::~Primitive()
{
    if (_verts) _verts->release();
    if (_indices) _indices->release();
}

void Primitive::draw()
{
    if (!_verts) return;
    _verts->use();
    if (_indices) {
        const bool wide = _indices->getType() == IndexBuffer::IndexType::INDEX_TYPE_UINT_32;
        // With an element buffer bound, glDrawElements takes a byte offset: start 6 with two-byte
        // indices is byte 12.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _indices->getVBO());
        glDrawElements(static_cast<GLenum>(_type), _count, wide ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT,
                       reinterpret_cast<GLvoid*>(static_cast<size_t>(_start) * _indices->getSizePerIndex()));
    } else {
        glDrawArrays(static_cast<GLenum>(_type), _start, _count);
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

} // namespace rook
