/*
 * Ties one sub-mesh's index buffer, id and box to the vertex data that lists it, and reaches the
 * vertex buffer through that back pointer.
 */
#include "rook/3d/MeshIndexData.h"

#include <new>

#include "rook/3d/MeshVertexData.h"
#include "rook/foundation/Macros.h"
#include "rook/renderer/IndexBuffer.h"

namespace rook {

MeshIndexData* MeshIndexData::create(const std::string& id, MeshVertexData* vertexData, IndexBuffer* indexbuffer,
                                     const AABB& aabb)
{
    auto* data = new (std::nothrow) MeshIndexData();
    if (!data)
        return nullptr;
    RK_SAFE_RETAIN(indexbuffer);
    data->_indexBuffer = indexbuffer;
    // Kept without a retain: the vertex data retains this object, and a retain back would keep
    // both alive for good.
    data->_vertexData = vertexData;
    data->_aabb = aabb;
    data->_id = id;
    data->autorelease();
    return data;
}

MeshIndexData::~MeshIndexData() { RK_SAFE_RELEASE(_indexBuffer); }

VertexBuffer* MeshIndexData::getVertexBuffer() const
{
    return _vertexData ? _vertexData->getVertexBuffer() : nullptr;
}

} // namespace rook
