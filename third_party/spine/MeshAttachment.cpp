#include "third_party/spine/MeshAttachment.h"

#include "third_party/spine/Atlas.h"

namespace spine {

void MeshAttachment::setRegion(const AtlasRegion* region)
{
    _region = region;
    updateUVs();
}

void MeshAttachment::updateUVs()
{
    _uvs.resize(regionUVs.size());
    const size_t n = regionUVs.size() & ~size_t(1);
    if (!_region) {
        for (size_t i = 0; i < n; ++i)
            _uvs[i] = regionUVs[i];
        return;
    }
    const AtlasRegion& region = *_region;
    // The region UVs span the whole image; the atlas may have cut blank borders off it, which
    // leaves the stored rectangle a part of the image: its left border offsetX, its bottom one
    // offsetY, its top one what remains of the height.
    const float originalWidth = static_cast<float>(region.originalWidth > 0 ? region.originalWidth : region.width);
    const float originalHeight = static_cast<float>(region.originalHeight > 0 ? region.originalHeight : region.height);
    const float width = static_cast<float>(region.width > 0 ? region.width : 1);
    const float height = static_cast<float>(region.height > 0 ? region.height : 1);
    const float left = static_cast<float>(region.offsetX);
    const float top = originalHeight - height - static_cast<float>(region.offsetY);
    const float du = region.u2 - region.u, dv = region.v2 - region.v;
    for (size_t i = 0; i < n; i += 2) {
        // Where the vertex lies across the stored image, 0 to 1 from its top-left.
        const float x = (regionUVs[i] * originalWidth - left) / width;
        const float y = (regionUVs[i + 1] * originalHeight - top) / height;
        if (region.rotate) {
            // Stored turned a quarter counter-clockwise: the image's top edge runs up the stored
            // rectangle's left edge, its left edge along the stored bottom from left to right.
            _uvs[i] = region.u + y * du;
            _uvs[i + 1] = region.v + (1 - x) * dv;
        } else {
            _uvs[i] = region.u + x * du;
            _uvs[i + 1] = region.v + y * dv;
        }
    }
}

void MeshAttachment::setParentMesh(const MeshAttachment* parent)
{
    _parentMesh = parent;
    if (!parent)
        return;
    bones = parent->bones;
    vertices = parent->vertices;
    worldVerticesLength = parent->worldVerticesLength;
    regionUVs = parent->regionUVs;
    triangles = parent->triangles;
    hullLength = parent->hullLength;
    edges = parent->edges;
    width = parent->width;
    height = parent->height;
    updateUVs();
}

} // namespace spine
