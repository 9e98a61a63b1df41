#include "rook/3d/Bundle3D.h"

namespace rook {

AABB Bundle3D::computeSubMeshAABB(const std::vector<float>& vertexData, int bytesPerVertex,
                                  const std::vector<unsigned short>& indices)
{
    AABB box;
    const size_t stride = bytesPerVertex > 0 ? static_cast<size_t>(bytesPerVertex / 4) : 0;
    for (unsigned short index : indices) {
        const size_t at = static_cast<size_t>(index) * stride;
        if (at + 3 > vertexData.size())
            continue;
        const Vec3 point(vertexData[at], vertexData[at + 1], vertexData[at + 2]);
        box.updateMinMax(&point, 1);
    }
    return box;
}

} // namespace rook
