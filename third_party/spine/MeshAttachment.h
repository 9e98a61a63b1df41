// An image drawn as triangles between vertices that bones pose (maybe weighted) and deform keys
// move. A linked mesh shares its parent mesh's vertices, triangles and hull, with its own image
// and colour, and follows either its own deform keys or its parent's.
#pragma once

#include <string>
#include <vector>

#include "third_party/spine/VertexAttachment.h"

namespace spine {

struct AtlasRegion;

class MeshAttachment : public VertexAttachment {
public:
    explicit MeshAttachment(const std::string& name) : VertexAttachment(name, AttachmentType::Mesh) {}

    // The region's name in the atlas.
    std::string path;
    // Per vertex, u and v from 0 to 1 over the image (u to the right, v down).
    std::vector<float> regionUVs;
    // Three vertex indices per triangle.
    std::vector<unsigned short> triangles;
    // The first hullLength / 2 vertices, in order, are the mesh's outline.
    int hullLength = 0;
    // Pairs of vertex indices: the edges the editor shows (may be empty).
    std::vector<unsigned short> edges;
    // The image's size in the editor (may be 0).
    float width = 0, height = 0;

    // Takes the region and works out the texture coordinates; the region must outlive the
    // attachment.
    void setRegion(const AtlasRegion* region);
    const AtlasRegion* getRegion() const { return _region; }
    // Texture coordinates in the region's page, u, v per vertex (the region UVs over the whole
    // page without a region).
    const std::vector<float>& getUVs() const { return _uvs; }
    void updateUVs();

    // Makes this a linked mesh of `parent`: its bones, vertices, region UVs, triangles, hull,
    // edges and size become the parent's, and its texture coordinates are worked out again.
    void setParentMesh(const MeshAttachment* parent);
    const MeshAttachment* getParentMesh() const { return _parentMesh; }

private:
    const AtlasRegion* _region = nullptr;
    const MeshAttachment* _parentMesh = nullptr;
    std::vector<float> _uvs;
};

} // namespace spine
