// The 3D model loader. For now only its geometry helper, which the mesh data uses for parts
// whose bounding box the file does not store.
#pragma once

#include <vector>

#include "rook/3d/AABB.h"

namespace rook {

class Bundle3D {
public:
    // The box of the vertices that the indices reference, taking the first three floats of each
    // vertex as its position; the empty box for no indices. Indices whose position would lie
    // past the end of the vertex floats are ignored.
    static AABB computeSubMeshAABB(const std::vector<float>& vertexData, int bytesPerVertex,
                                   const std::vector<unsigned short>& indices);
};

} // namespace rook
