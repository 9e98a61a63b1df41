// rookstudio::BatchNode: a node whose armature children learn it as their batch node; it draws
// each run of consecutive armature children inside one render group (other children are drawn
// between the groups).
#pragma once

#include <memory>
#include <vector>

#include "rook/scene/Node.h"

namespace rook {
class GroupCommand;
}

namespace rookstudio {

class BatchNode : public rook::Node {
public:
    // Autoreleased; null when init fails.
    static BatchNode* create();

    BatchNode();
    ~BatchNode() override;

    bool init() override;
    using rook::Node::addChild;
    void addChild(rook::Node* child, int localZOrder, int tag) override;
    void addChild(rook::Node* child, int localZOrder, const std::string& name) override;
    void removeChild(rook::Node* child, bool cleanup = true) override;
    void visit(rook::Renderer* renderer, const rook::Mat4& parentTransform, uint32_t parentFlags) override;
    using rook::Node::visit;
    void draw(rook::Renderer* renderer, const rook::Mat4& transform, uint32_t flags) override;
    using rook::Node::draw;

    // The groups the last draw opened.
    int getGroupCount() const { return _groupsUsed; }

private:
    void adopted(rook::Node* child);

    // One group command per run of armatures in a frame, made as runs appear.
    std::vector<std::unique_ptr<rook::GroupCommand>> _groups;
    int _groupsUsed = 0;
};

} // namespace rookstudio
