// An image attached to a slot: an atlas region drawn as a rectangle placed in its bone's space.
#pragma once

#include <string>

#include "third_party/spine/Attachment.h"

namespace spine {

struct AtlasRegion;
class Bone;

class RegionAttachment : public Attachment {
public:
    // Corner order of offsets, world vertices and texture coordinates.
    enum Corner { BottomLeft = 0, TopLeft = 1, TopRight = 2, BottomRight = 3 };

    explicit RegionAttachment(const std::string& name) : Attachment(name, AttachmentType::Region) {}

    // The region's name in the atlas (the attachment's name unless the data gave another).
    std::string path;
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, width = 0, height = 0;

    // Takes the region's texture coordinates and places the corners for it; the region must
    // outlive the attachment. Run again after changing the placement fields above.
    void setRegion(const AtlasRegion* region);
    const AtlasRegion* getRegion() const { return _region; }
    void updateOffset();

    // The four corners (x, y pairs in corner order) in the skeleton's space, posed by the bone.
    void computeWorldVertices(const Bone& bone, float* out) const { computeWorldVertices(bone, out, 0, 2); }
    // The same, the corner k at out[offset + k * stride].
    void computeWorldVertices(const Bone& bone, float* out, int offset, int stride) const;
    // The texture coordinates (u, v pairs in corner order).
    const float* getUVs() const { return _uvs; }
    // The corners in the bone's space.
    const float* getOffset() const { return _offset; }

private:
    const AtlasRegion* _region = nullptr;
    float _offset[8] = {};
    float _uvs[8] = {};
};

} // namespace spine
