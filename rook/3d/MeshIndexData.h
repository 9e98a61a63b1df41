// The index data of one sub-mesh: its 16-bit index buffer, its id and its box in model space,
// with a plain pointer back to the vertex data that lists it. The holders of that vertex data
// keep it alive while meshes made from this index data are drawn.
#pragma once

#include <GLES2/gl2.h>

#include <string>

#include "rook/3d/AABB.h"
#include "rook/foundation/Ref.h"

namespace rook {

class IndexBuffer;
class MeshVertexData;
class VertexBuffer;

class MeshIndexData : public Ref {
public:
    // Retains the index buffer (which may be null for a sub-mesh without indices, which is
    // never drawn); the owner is not retained.
    static MeshIndexData* create(const std::string& id, MeshVertexData* vertexData, IndexBuffer* indexbuffer,
                                 const AABB& aabb);

    // The owner's vertex buffer.
    VertexBuffer* getVertexBuffer() const;
    IndexBuffer* getIndexBuffer() const { return _indexBuffer; }
    MeshVertexData* getMeshVertexData() const { return _vertexData; }
    const AABB& getAABB() const { return _aabb; }
    const std::string& getId() const { return _id; }
    GLenum getPrimitiveType() const { return _primitiveType; }

protected:
    MeshIndexData() = default;
    ~MeshIndexData() override;

    IndexBuffer* _indexBuffer = nullptr; // retained
    MeshVertexData* _vertexData = nullptr; // not retained
    AABB _aabb;
    std::string _id;
    GLenum _primitiveType = GL_TRIANGLES;
};

} // namespace rook
