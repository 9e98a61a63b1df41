// A reference-counted GL buffer object of 16- or 32-bit indices.
#pragma once

#include <GLES2/gl2.h>

#include "rook/foundation/Ref.h"

namespace rook {

// Pairs one GL buffer name with the width, number and usage of its indices. The constructor and
// destructor are protected, so instances come from create and end through reference counting.
class IndexBuffer : public Ref {
public:
    enum class IndexType { INDEX_TYPE_SHORT_16 = 0, INDEX_TYPE_UINT_32 = 1 };

    // Null for a non-positive count.
    static IndexBuffer* create(IndexType type, int number, GLenum usage = GL_STATIC_DRAW);

    IndexType getType() const { return _type; }
    // In bytes: 4 for INDEX_TYPE_UINT_32, otherwise 2, so 36 short indices take 72 bytes.
    int getSizePerIndex() const { return _type == IndexType::INDEX_TYPE_UINT_32 ? 4 : 2; }
    int getIndexNumber() const { return _indexNumber; }
    bool updateIndices(const void* indices, int count, int begin);
    GLuint getVBO() const { return _vbo; }

protected:
    IndexBuffer() = default;
    ~IndexBuffer() override;
    bool init(IndexType type, int number, GLenum usage);

    GLuint _vbo = 0;
    IndexType _type = IndexType::INDEX_TYPE_SHORT_16;
    int _indexNumber = 0;
    GLenum _usage = GL_STATIC_DRAW;
};

} // namespace rook
