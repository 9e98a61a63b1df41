/*
 * Poses vertices that follow one bone or a weighted set of bones. isConsistent() checks that
 * counts, bone indices and lengths agree; computeWorldVertices() walks the same arrays without
 * checking them, so the data has to pass that check first.
 */
#include "third_party/spine/VertexAttachment.h"

#include <atomic>

#include "third_party/spine/Bone.h"
#include "third_party/spine/Skeleton.h"
#include "third_party/spine/Slot.h"

namespace spine {

namespace {
// Atomic, so attachments made on different threads still get different ids.
std::atomic<uint32_t> nextId{1};
} // namespace

VertexAttachment::VertexAttachment(const std::string& name, AttachmentType type)
    : Attachment(name, type), _deformAttachment(this), _id(nextId++)
{
}

int VertexAttachment::getDeformLength() const
{
    // Weights are not deformed: 9 floats are three influences and give 6 values.
    return isWeighted() ? static_cast<int>(vertices.size() / 3 * 2) : static_cast<int>(vertices.size());
}

bool VertexAttachment::isConsistent(int boneCount) const
{
    if (worldVerticesLength < 0 || worldVerticesLength % 2 != 0)
        return false;
    if (!isWeighted())
        return vertices.size() == static_cast<size_t>(worldVerticesLength);
    size_t influences = 0, i = 0;
    int vertexCount = 0;
    while (i < bones.size()) {
        const int n = bones[i++];
        // i is already past the count here, so n is compared with the entries that are really
        // left.
        if (n < 0 || static_cast<size_t>(n) > bones.size() - i)
            return false;
        for (int k = 0; k < n; ++k, ++i)
            if (bones[i] < 0 || bones[i] >= boneCount)
                return false;
        influences += static_cast<size_t>(n);
        ++vertexCount;
    }
    // For example, bones {2, 0, 1, 1, 0} describe two vertices with three influences, which needs
    // a worldVerticesLength of 4 and 9 floats in `vertices`.
    return vertexCount * 2 == worldVerticesLength && vertices.size() == influences * 3;
}

void VertexAttachment::computeWorldVertices(const Slot& slot, int start, int count, float* out, int offset, int stride) const
{
    if (start < 0 || start % 2 != 0 || count <= 0 || start + count > worldVerticesLength)
        return;
    const std::vector<float>& deform = slot.deform;
    // Deform values of another length are ignored, and the vertices are posed undeformed.
    const bool deformed = !deform.empty() && deform.size() == static_cast<size_t>(getDeformLength());
    const int end = offset + (count >> 1) * stride;
    if (!isWeighted()) {
        const float* local = deformed ? deform.data() : vertices.data();
        const Bone& bone = slot.bone;
        for (int v = start, w = offset; w < end; v += 2, w += stride) {
            const float vx = local[v], vy = local[v + 1];
            out[w] = vx * bone.a + vy * bone.b + bone.worldX;
            out[w + 1] = vx * bone.c + vy * bone.d + bone.worldY;
        }
        return;
    }
    // Skip the vertices before `start`: their bone counts, and their influences.
    size_t v = 0, skip = 0;
    // With bones {2, 0, 1, 1, 0} and start 2, v ends at 3 and skip at 2.
    for (int i = 0; i < start; i += 2) {
        const size_t n = static_cast<size_t>(bones[v]);
        v += n + 1;
        skip += n;
    }
    const std::vector<std::unique_ptr<Bone>>& skeletonBones = slot.bone.skeleton.getBones();
    for (int w = offset; w < end; w += stride) {
        float wx = 0, wy = 0;
        const size_t n = static_cast<size_t>(bones[v++]);
        for (size_t k = 0; k < n; ++k, ++v, ++skip) {
            const Bone& bone = *skeletonBones[static_cast<size_t>(bones[v])];
            float vx = vertices[skip * 3], vy = vertices[skip * 3 + 1];
            const float weight = vertices[skip * 3 + 2];
            if (deformed)
                vx += deform[skip * 2], vy += deform[skip * 2 + 1];
            // Weights are used as given, without normalising; a vertex with no bones comes out at
            // 0, 0.
            wx += (vx * bone.a + vy * bone.b + bone.worldX) * weight;
            wy += (vx * bone.c + vy * bone.d + bone.worldY) * weight;
        }
        out[w] = wx;
        out[w + 1] = wy;
    }
}

} // namespace spine
