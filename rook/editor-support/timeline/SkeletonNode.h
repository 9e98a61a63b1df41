// rookstudio::timeline::SkeletonNode: the root of a bone hierarchy made in the layout editor.
// It is a bone itself and the root skeleton of every bone below it. It knows the bones by name
// (the bone bookkeeping of BoneNode fills the map), draws the skins of all its bones in one order
// sorted across the hierarchy (local z order, then order of arrival; bones below a hidden bone
// are left out), draws every bone's rack in one batched command under its own star-shaped mark,
// and switches the skins of many bones at once from a map of bone names to skin names or from a
// named skin group.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "rook/editor-support/timeline/BoneNode.h"
#include "rook/foundation/Map.h"

namespace rookstudio {
namespace timeline {

class SkeletonNode : public BoneNode {
public:
    static constexpr int kDefaultMarkSize = 20;

    // Autoreleased; null when allocation fails.
    static SkeletonNode* create();

    // The bone registered under the name, or null.
    BoneNode* getBoneNode(const std::string& boneName);
    // The bone map itself.
    const rook::Map<std::string, BoneNode*>& getAllSubBonesMap() const { return _subBonesMap; }

    // For each bone name (ascending) that the map knows, that bone shows the skin of the name
    // and hides its other skins.
    void changeSkins(const std::map<std::string, std::string>& boneSkinNameMap);
    // The same with the skin group of that name; an unknown group changes nothing.
    void changeSkins(const std::string& skinGroupName);
    // Stores the map under the name unless a group of that name exists.
    void addSkinGroup(const std::string& groupName, const std::map<std::string, std::string>& boneSkinNameMap);

    rook::Rect getBoundingBox() const override;
    void draw(rook::Renderer* renderer, const rook::Mat4& transform, uint32_t flags) override;
    using BoneNode::draw;
    void visit(rook::Renderer* renderer, const rook::Mat4& parentTransform, uint32_t parentFlags) override;
    using BoneNode::visit;
    bool init() override;

    // The visible bones in drawing order, refreshed first when the bookkeeping flagged a change
    // (for tests and tools; drawing refreshes it itself).
    const rook::Vector<BoneNode*>& getBoneDrawList();
    // The mark's vertices and colours, and the corners of the last batched draw.
    const rook::Vec2* getMarkVertices() const { return _markVertices; }
    const rook::Color4F* getMarkColors() const { return _markColors; }
    int getBatchedVertexCount() const { return _batchedVertexCount; }
    const std::vector<rook::Vec3>& getBatchedVertices() const { return _batchedVertices; }

    SkeletonNode();

protected:
    ~SkeletonNode() override;

    void updateColor() override;
    void rebuildRackGeometry() override;
    void drawRack(const rook::Mat4& transform, uint32_t flags) override;

    void refreshBoneDrawList();
    void drawBatchedRacks(const rook::Mat4& transform);
    void markBonesChanged()
    {
        _boneListDirty = true;
        _boneOrderDirty = true;
    }
    void markBoneOrderChanged() { _boneOrderDirty = true; }

    rook::Map<std::string, BoneNode*> _subBonesMap;
    rook::Vec2 _markVertices[8];
    rook::Color4F _markColors[8] = {};
    rook::Vec3 _markEyeVertices[8];
    std::map<std::string, std::map<std::string, std::string>> _skinGroups;
    rook::Vector<BoneNode*> _boneDrawList;
    bool _boneListDirty = true;
    bool _boneOrderDirty = true;
    std::vector<rook::Vec3> _batchedVertices;
    std::vector<rook::Color4F> _batchedColors;
    int _batchedVertexCount = 0;
    rook::CustomCommand _batchCommand;

    friend class BoneNode;
};

} // namespace timeline
} // namespace rookstudio
