#include "rook/editor-support/timeline/ActionTimelineNode.h"

#include <new>

namespace rookstudio {
namespace timeline {

ActionTimelineNode* ActionTimelineNode::create(rook::Node* root, ActionTimeline* action)
{
    auto* node = new (std::nothrow) ActionTimelineNode();
    if (node == nullptr)
        return nullptr;
    node->init(root, action);
    node->autorelease();
    return node;
}

bool ActionTimelineNode::init(rook::Node* root, ActionTimeline* action)
{
    _root = root;
    _action = action;
    if (root != nullptr) {
        // Kept alive across the move (its parent may hold the only reference).
        root->retain();
        root->removeFromParent();
        addChild(root);
        root->release();
    }
    return true;
}

} // namespace timeline
} // namespace rookstudio
