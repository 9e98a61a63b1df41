// In-memory records of a 3D model between the file loaders and the objects that draw it. Plain
// data: whoever declares a set owns it and everything in it.
#pragma once

#include <GLES2/gl2.h>

#include <string>
#include <vector>

#include "rook/3d/AABB.h"

namespace rook {

// One vertex attribute of a mesh: component count, GL component type, attribute slot (the
// renderer's attribute number, -1 for an unrecognised name) and bytes per vertex.
struct MeshVertexAttrib {
    GLint size = 0;
    GLenum type = 0;
    int vertexAttrib = 0;
    int attribSizeBytes = 0;
};

// One mesh: one interleaved vertex list and one or more index lists ("parts") drawn from it.
// The vertex count comes from the size of vertexData, never from vertexFloatCount.
struct BundleMeshData {
    std::vector<float> vertexData;
    int vertexFloatCount = 0;
    std::vector<std::vector<unsigned short>> partIndices;
    std::vector<std::string> partIds;
    std::vector<AABB> partBounds;
    int partCount = 0;
    std::vector<MeshVertexAttrib> attributes;
    int attributeCount = 0;

    // Bytes per vertex: the sum of the attributes' sizes.
    int getVertexByteSize() const
    {
        int size = 0;
        for (const auto& attrib : attributes)
            size += attrib.attribSizeBytes;
        return size;
    }
};

// The meshes of one model, in file order, owned by the set.
struct BundleMeshDatas {
    std::vector<BundleMeshData*> meshes;

    BundleMeshDatas() = default;
    BundleMeshDatas(const BundleMeshDatas&) = delete;
    BundleMeshDatas& operator=(const BundleMeshDatas&) = delete;
    ~BundleMeshDatas() { reset(); }

    void reset()
    {
        for (auto* mesh : meshes)
            delete mesh;
        meshes.clear();
    }
};

} // namespace rook
