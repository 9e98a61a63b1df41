// The out scene curls away like a page over the in scene; backwards, the in scene curls back in
// over the out scene. Both scenes are drawn through NodeGrid proxies (no children of the
// transition), and the curl is a PageTurn3D on one of them.
#pragma once

#include "rook/foundation/Geometry.h"
#include "rook/scene/transitions/TransitionScene.h"

namespace rook {

class ActionInterval;
class NodeGrid;

class TransitionPageTurn : public TransitionScene {
public:
    // Null when the transition cannot be set up.
    static TransitionPageTurn* create(float t, Scene* scene, bool backwards);

    // The curl over a grid of the given size (played backwards when the turn is).
    ActionInterval* actionWithSize(const Size& vector);

    void onEnter() override;
    void onExit() override;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

    bool initWithDuration(float t, Scene* scene, bool backwards);

    TransitionPageTurn();
    ~TransitionPageTurn() override;

protected:
    void orderScenes() override;

    NodeGrid* _inSceneProxy = nullptr;  // retained
    NodeGrid* _outSceneProxy = nullptr; // retained
    bool _back = false;
};

} // namespace rook
