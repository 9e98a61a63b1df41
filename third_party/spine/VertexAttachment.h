// An attachment made of vertices posed by bones: meshes, bounding boxes, paths and clipping
// polygons. Vertices are either in the slot bone's space, or weighted: each vertex then is the
// weighted sum of several positions, each in the space of its own bone.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "third_party/spine/Attachment.h"

namespace spine {

class Slot;

class VertexAttachment : public Attachment {
public:
    VertexAttachment(const std::string& name, AttachmentType type);

    // For weighted vertices, per vertex: the number n of bones that pose it, then those n bone
    // indices. Empty when the vertices are not weighted.
    std::vector<int> bones;
    // Not weighted: x, y per vertex in the slot bone's space. Weighted: x, y, weight per bone of
    // each vertex (in the order of `bones`), x and y in that bone's space.
    std::vector<float> vertices;
    // Two per vertex: the length of what computeWorldVertices() can give.
    int worldVerticesLength = 0;

    bool isWeighted() const { return !bones.empty(); }
    // Length of the deform values of a slot showing this attachment: two per vertex when not
    // weighted (the vertices' positions), two per bone of each vertex when weighted (offsets
    // added to the weighted positions).
    int getDeformLength() const;
    // Whether `bones` and `vertices` agree with each other and with worldVerticesLength, every
    // bone index below `boneCount`.
    bool isConsistent(int boneCount) const;

    // The attachment whose deform keys this one follows: itself, or the parent of a linked mesh
    // that inherits its parent's deforms.
    const VertexAttachment* getDeformAttachment() const { return _deformAttachment; }
    void setDeformAttachment(const VertexAttachment* attachment) { _deformAttachment = attachment ? attachment : this; }
    // Unique in the process; tells deform keys of one attachment from another's.
    uint32_t getId() const { return _id; }

    // Positions in the skeleton's space of the vertices from `start` for `count` values (both
    // counted in floats, two per vertex, even, within worldVerticesLength), posed by the slot's
    // bone or the weights' bones and moved by the slot's deform values when the slot has them.
    // Vertex k goes to out[offset + k * stride] and out[offset + k * stride + 1].
    void computeWorldVertices(const Slot& slot, int start, int count, float* out, int offset, int stride) const;
    // Every vertex, x, y pairs one after the other.
    void computeWorldVertices(const Slot& slot, float* out) const { computeWorldVertices(slot, 0, worldVerticesLength, out, 0, 2); }

private:
    const VertexAttachment* _deformAttachment;
    uint32_t _id;
};

} // namespace spine
