// The GPU geometry of one mesh record: one interleaved vertex buffer shared by every sub-mesh,
// the layout of the attributes inside a vertex, and one MeshIndexData per sub-mesh.
#pragma once

#include <string>
#include <vector>

#include "rook/3d/Bundle3DData.h"
#include "rook/foundation/Ref.h"

namespace rook {

class MeshIndexData;
class VertexBuffer;
class VertexData;

class MeshVertexData : public Ref {
public:
    // Builds the buffers from the record (on the thread of the GL context). A record whose
    // vertex size or count is 0 yields vertex data without a vertex buffer, whose meshes must
    // not be drawn; its index data is built all the same. A part without indices keeps its
    // place in the list with no index buffer, and so do the parts of 32-bit indices where the GL
    // cannot draw them (logged).
    static MeshVertexData* create(const BundleMeshData& meshdata);

    // The first sub-mesh whose id equals id (the empty id finds the first sub-mesh without one);
    // null when none does.
    MeshIndexData* getMeshIndexDataById(const std::string& id) const;
    int getMeshIndexDataCount() const { return static_cast<int>(_indexDatas.size()); }
    MeshIndexData* getMeshIndexDataByIndex(int index) const { return _indexDatas[index]; }

    bool hasVertexAttrib(int attrib) const;
    int getMeshVertexAttribCount() const { return static_cast<int>(_attribs.size()); }
    // index < getMeshVertexAttribCount().
    const MeshVertexAttrib& getMeshVertexAttrib(int index) const { return _attribs[index]; }

    VertexBuffer* getVertexBuffer() const { return _vertexBuffer; }
    VertexData* getVertexData() const { return _vertexStreams; }
    // The vertex buffer's bytes per vertex (0 without a buffer).
    int getSizePerVertex() const;

protected:
    MeshVertexData() = default;
    ~MeshVertexData() override;

    VertexData* _vertexStreams = nullptr; // retained
    VertexBuffer* _vertexBuffer = nullptr; // retained
    std::vector<MeshIndexData*> _indexDatas; // each retained
    std::vector<MeshVertexAttrib> _attribs;
};

} // namespace rook
