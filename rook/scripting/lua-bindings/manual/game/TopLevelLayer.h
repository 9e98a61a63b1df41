// The top-level layer: one process-wide node drawn above every scene (the director's
// notification node), for overlays that must survive scene changes. Its node is entered at
// once, so that its children run actions and timers although it belongs to no scene.
#pragma once

#include "rook/foundation/Ref.h"

namespace rook {

class Node;

class TopLevelLayer : public Ref {
public:
    // The layer, made (with its node) on first use.
    static TopLevelLayer* getInstance();
    // Drops the layer; its node stays the director's notification node until replaced.
    static void destroyInstance();

    ~TopLevelLayer() override;

    // Makes a new top-level node (a scene at z order 10000) and gives it to the director.
    virtual bool init();
    // Forgets the node; the director keeps drawing it.
    virtual void onRookExit();

    // The node, or null after onRookExit.
    Node* getTopLevelNode() const { return _topLevelNode; }

protected:
    TopLevelLayer() = default;

    // Kept by the layer too, so that it never points at a node the director has dropped.
    Node* _topLevelNode = nullptr;

    static TopLevelLayer* s_instance;
};

} // namespace rook
