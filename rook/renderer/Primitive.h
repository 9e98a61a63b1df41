// Vertex data drawn as one primitive type, indexed through an index buffer or not.
#pragma once

#include <GLES2/gl2.h>

#include "rook/foundation/Ref.h"

namespace rook {

class IndexBuffer;
class VertexData;

class Primitive : public Ref {
public:
    // Null without vertex data.
    static Primitive* create(VertexData* verts, IndexBuffer* indices, int type);

    const VertexData* getVertexData() const { return _verts; }
    const IndexBuffer* getIndexData() const { return _indices; }
    int getType() const { return _type; }

    void setStart(int start) { _start = start; }
    void setCount(int count) { _count = count; }
    int getStart() const { return _start; }
    int getCount() const { return _count; }

    void draw();

protected:
    Primitive() = default;
    ~Primitive() override;
    bool init(VertexData* verts, IndexBuffer* indices, int type);

    VertexData* _verts = nullptr;
    IndexBuffer* _indices = nullptr;
    int _start = 0;
    int _count = 0;
    int _type = GL_POINTS;
};

} // namespace rook
