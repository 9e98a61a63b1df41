/*
 * Turns a mesh record into GL buffers: the vertex floats go into one static buffer, the attribute
 * list becomes stream offsets into it, and each index list becomes a MeshIndexData with its own
 * buffer, id and box. All of this happens in create; the other methods only read the result. The
 * 16-bit lists are added before the 32-bit ones, and that combined order is how ids and boxes are
 * matched to parts.
 */
#include "rook/3d/MeshVertexData.h"

#include <GLES2/gl2.h>

#include <new>

#include "rook/3d/Bundle3D.h"
#include "rook/3d/MeshIndexData.h"
#include "rook/foundation/Configuration.h"
#include "rook/foundation/Log.h"
#include "rook/foundation/Macros.h"
#include "rook/renderer/IndexBuffer.h"
#include "rook/renderer/VertexBuffer.h"
#include "rook/renderer/VertexData.h"

namespace rook {

MeshVertexData* MeshVertexData::create(const BundleMeshData& meshdata)
{
    auto* vertexdata = new (std::nothrow) MeshVertexData();
    if (!vertexdata)
        return nullptr;

    const int perVertexBytes = meshdata.getVertexByteSize();
    const int floatCount = static_cast<int>(meshdata.vertexData.size());
    const int perVertexFloats = perVertexBytes / 4;
    // The vertex data is a flat list of 4-byte floats. With 32 bytes per vertex, 800 floats make
    // 800 / 8 = 100 vertices; floats left over from an incomplete vertex are not counted.
    const int vertexCount = perVertexFloats > 0 ? floatCount / perVertexFloats : 0;

    vertexdata->_vertexBuffer = VertexBuffer::create(perVertexBytes, vertexCount, GL_STATIC_DRAW);
    vertexdata->_vertexStreams = VertexData::create();
    RK_SAFE_RETAIN(vertexdata->_vertexBuffer);
    RK_SAFE_RETAIN(vertexdata->_vertexStreams);

    int offset = 0;
    for (const auto& attrib : meshdata.attributes) {
        if (vertexdata->_vertexStreams && vertexdata->_vertexBuffer) {
            VertexStreamAttribute stream;
            stream._normalize = false;
            // The running sum of the sizes before it, so the attributes must be listed in the
            // order they are interleaved: sizes of 12, 12 and 8 bytes give offsets 0, 12 and 24.
            stream._offset = offset;
            stream._semantic = attrib.vertexAttrib;
            stream._type = static_cast<int>(attrib.type);
            stream._size = attrib.size;
            vertexdata->_vertexStreams->setStream(vertexdata->_vertexBuffer, stream);
        }
        offset += attrib.attribSizeBytes;
    }
    vertexdata->_attribs = meshdata.attributes;

    if (vertexdata->_vertexBuffer) {
        const int count = floatCount * 4 / vertexdata->_vertexBuffer->getSizePerVertex();
        vertexdata->_vertexBuffer->updateVertices(meshdata.vertexData.data(), count, 0);
    }

    // Given boxes are used only when there is one for each index list; with any other count they
    // are all ignored and each box is computed from the vertices.
    const bool boxesGiven = meshdata.partBounds.size() == meshdata.getPartIndexListCount();
    auto addParts = [&](const auto& lists, IndexBuffer::IndexType type, bool buffered) {
        for (const auto& indices : lists) {
            // The part's place across both calls of addParts, not within its own list: after three
            // 16-bit parts the first 32-bit part reads id and box 3.
            const size_t i = vertexdata->_indexDatas.size();
            IndexBuffer* indexBuffer =
                buffered ? IndexBuffer::create(type, static_cast<int>(indices.size()), GL_STATIC_DRAW) : nullptr;
            if (indexBuffer)
                indexBuffer->updateIndices(indices.data(), static_cast<int>(indices.size()), 0);
            const std::string id = i < meshdata.partIds.size() ? meshdata.partIds[i] : std::string();
            const AABB box = boxesGiven ? meshdata.partBounds[i]
                                        : Bundle3D::computeSubMeshAABB(meshdata.vertexData, perVertexBytes, indices);
            if (MeshIndexData* indexData = MeshIndexData::create(id, vertexdata, indexBuffer, box)) {
                // Balanced by the release in the destructor; the list holds its own reference to
                // each part.
                indexData->retain();
                vertexdata->_indexDatas.push_back(indexData);
            }
        }
    };
    addParts(meshdata.partIndices, IndexBuffer::IndexType::INDEX_TYPE_SHORT_16, true);
    if (!meshdata.widePartIndices.empty()) {
        // 32-bit indices draw only where the GL has them; elsewhere the parts keep no index buffer
        // and are not drawn.
        const bool drawable = Configuration::getInstance()->supportsElementIndexUint();
        if (!drawable)
            log("MeshVertexData: a mesh of %d vertices needs 32-bit indices (16-bit ones reach 65,536 vertices), "
                "which this GL lacks (GL_OES_element_index_uint): it is not drawn",
                vertexCount);
        addParts(meshdata.widePartIndices, IndexBuffer::IndexType::INDEX_TYPE_UINT_32, drawable);
    }

    vertexdata->autorelease();
    return vertexdata;
}

MeshVertexData::~MeshVertexData()
{
    RK_SAFE_RELEASE(_vertexStreams);
    RK_SAFE_RELEASE(_vertexBuffer);
    for (auto* indexData : _indexDatas)
        indexData->release();
}

MeshIndexData* MeshVertexData::getMeshIndexDataById(const std::string& id) const
{
    for (auto* indexData : _indexDatas) {
        if (indexData->getId() == id)
            return indexData;
    }
    return nullptr;
}

bool MeshVertexData::hasVertexAttrib(int attrib) const
{
    // Searches the copied attribute list, so the answer does not depend on a vertex buffer having
    // been made.
    for (const auto& a : _attribs) {
        if (a.vertexAttrib == attrib)
            return true;
    }
    return false;
}

int MeshVertexData::getSizePerVertex() const { return _vertexBuffer ? _vertexBuffer->getSizePerVertex() : 0; }

} // namespace rook
