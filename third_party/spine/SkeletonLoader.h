// What the two readers of skeleton data (JSON and binary) share, so that both make the same
// records from the same content: names found through maps while loading, the checks that keep
// the records consistent (indices in range, counts that agree), the attachments' regions, and
// the steps taken after all skins were read (linked meshes).
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "third_party/spine/Animation.h"

namespace spine {

class Atlas;
struct AtlasRegion;
class MeshAttachment;
class PathAttachment;
class SkeletonData;
class VertexAttachment;

class SkeletonLoader {
public:
    enum Kind { BoneName, SlotName, IkName, TransformName, PathName, SkinName, EventName, AnimationName, kKinds };

    // `dataSize`: the bytes of the data read.
    SkeletonLoader(SkeletonData& data, const Atlas* atlas, float scale, size_t dataSize, std::string& error,
                   std::vector<std::string>& warnings);

    SkeletonData& data;
    const float scale;

    bool fail(const std::string& why);
    void warn(const std::string& what);
    // Copies into `to` a string of the records from elsewhere in the data (names from the
    // binary form's string table, event strings that keys keep): a few bytes of data can copy a
    // string of any length, so such copies may add up to 64 times the data's size and a
    // megabyte; false (failing, `to` unchanged) past that.
    bool copyString(const std::string& from, std::string& to);

    // The index of the record of that kind and name; -1 when none was read (yet).
    int find(Kind kind, const std::string& name) const;
    // Records the name of the record at `index`; false (failing) for an empty name or one read
    // before.
    bool name(Kind kind, const std::string& name, int index);

    // Checks of records as they are added; each fails with the reason.
    bool checkBone(const BoneData& bone);
    // A constraint's bones, and its target among `targetCount` bones or slots.
    bool checkConstraint(const ConstraintData& constraint, const char* kind, int target, size_t targetCount);
    // One bone, or a parent and its child.
    bool checkIkConstraint(const IkConstraintData& constraint);
    // A vertex attachment's vertices against its vertex count, weights' bones in range.
    bool checkVertices(const VertexAttachment& attachment);
    bool checkMesh(const MeshAttachment& mesh);
    bool checkPath(const PathAttachment& path);
    // The atlas region of that name (null without an atlas); false when the atlas lacks it.
    bool findRegion(const std::string& path, const AtlasRegion** region);

    // Vertices as the data gives them for `vertexCount` vertices: 2 values per vertex when not
    // weighted, else per vertex a bone count followed by bone index, x, y, weight per bone.
    // Positions are scaled.
    bool setVertices(VertexAttachment& attachment, const std::vector<float>& values, int vertexCount);

    // Adds the attachment to the skin under `key`; false (failing) for a key the slot has in the
    // skin already.
    bool addAttachment(Skin& skin, int slotIndex, const std::string& key, std::unique_ptr<Attachment> attachment);
    // A linked mesh, to be joined to its parent once every skin was read.
    void addLinkedMesh(MeshAttachment* mesh, const std::string& skin, int slotIndex, const std::string& parent, bool inheritDeform);
    bool linkMeshes();

    // A deform key's values: `values` (unscaled) from `offset` on, checked against the
    // attachment's deform length.
    bool deformVertices(const VertexAttachment& attachment, int offset, const std::vector<float>& values, DeformTimeline::Frame& frame);
    // A draw order key from (slot index, places moved) pairs, by rising slot index: the moved
    // slots with their places (see DrawOrderTimeline); empty for the setup order.
    bool drawOrder(const std::vector<std::pair<int, int>>& offsets, std::vector<std::pair<int, int>>& out);
    // A Bezier curve, its control points' times kept within the segment.
    static Curve bezier(float cx1, float cy1, float cx2, float cy2);

    template <class Frame>
    static void sortByTime(std::vector<Frame>& frames)
    {
        std::stable_sort(frames.begin(), frames.end(), [](const Frame& x, const Frame& y) { return x.time < y.time; });
    }

    // The animation from its timelines and events; its name is checked.
    bool addAnimation(const std::string& name, std::vector<std::unique_ptr<Timeline>> timelines, std::vector<Event> events);

private:
    struct LinkedMesh {
        MeshAttachment* mesh;
        std::string skin;
        int slotIndex;
        std::string parent;
        bool inheritDeform;
    };

    // The parent mesh of a linked mesh, from its skin (the default one when none is named).
    bool findParent(const LinkedMesh& linked, const MeshAttachment** parent);

    const Atlas* _atlas;
    const size_t _copyLimit;
    size_t _copied = 0;
    std::string& _error;
    std::vector<std::string>& _warnings;
    std::unordered_map<std::string, int> _names[kKinds];
    std::vector<LinkedMesh> _linkedMeshes;
};

} // namespace spine
