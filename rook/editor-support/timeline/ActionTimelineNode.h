// rookstudio::timeline::ActionTimelineNode: a plain node bundling the root node of a loaded
// layout (held as its child) with the action timeline that animates it (not retained), so that
// scripts can pass both around as one node. It never runs, pauses or stops the action.
#pragma once

#include "rook/scene/Node.h"

namespace rookstudio {
namespace timeline {

class ActionTimeline;

class ActionTimelineNode : public rook::Node {
public:
    // Moves the root (when not null) from its parent under the new node; init is not run.
    // Autoreleased; null when allocation fails.
    static ActionTimelineNode* create(rook::Node* root, ActionTimeline* action);

    // Store the pointer only: no child is added or removed, nothing is retained.
    virtual void setRoot(rook::Node* root) { _root = root; }
    virtual rook::Node* getRoot() const { return _root; }
    virtual void setActionTimeline(ActionTimeline* action) { _action = action; }
    virtual ActionTimeline* getActionTimeline() const { return _action; }

    bool init() override { return Node::init(); }
    // Stores both and moves the root under this node.
    virtual bool init(rook::Node* root, ActionTimeline* action);

    ActionTimelineNode() = default;

protected:
    ~ActionTimelineNode() override = default;

    rook::Node* _root = nullptr;        // a child of this node, not retained as a field
    ActionTimeline* _action = nullptr; // not retained
};

} // namespace timeline
} // namespace rookstudio
