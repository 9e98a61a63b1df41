// Transitions that deform a scene through a grid. The scene is not given to the grid action
// itself but drawn through a NodeGrid proxy that targets it; the proxy is no child of the
// transition: the transition draws it, and enters and exits it so that its actions run.
//
//   TransitionTurnOffTiles – the out scene's tiles vanish in a random order over the in scene
//   TransitionSplitCols    – the out scene splits into three columns that slide apart and close
//                            again carrying the in scene; TransitionSplitRows with rows
//   TransitionFadeTR       – the out scene's tiles shrink away from the bottom-left corner
//                            towards the top-right; TransitionFadeBL the other way,
//                            TransitionFadeUp and TransitionFadeDown by rows
#pragma once

#include "rook/foundation/Geometry.h"
#include "rook/scene/transitions/TransitionScene.h"

namespace rook {

class ActionInterval;
class NodeGrid;

// The base of the tile transitions: the out scene's proxy drawn over the in scene.
class TransitionTiles : public TransitionScene, public TransitionEaseScene {
public:
    void onEnter() override;
    void onExit() override;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    ActionInterval* easeActionWithAction(ActionInterval* action) override;

    // The tile grid for the window: twelve rows, and as many columns as keep the tiles about
    // square.
    static Size tileGridSize();

protected:
    TransitionTiles();
    ~TransitionTiles() override;

    void orderScenes() override;
    // The action that takes the out scene's tiles away.
    virtual ActionInterval* tilesAction(const Size& gridSize) = 0;

    NodeGrid* _outSceneProxy = nullptr; // retained
};

class TransitionTurnOffTiles : public TransitionTiles {
public:
    static TransitionTurnOffTiles* create(float t, Scene* scene);
    TransitionTurnOffTiles() = default;

protected:
    ActionInterval* tilesAction(const Size& gridSize) override;
};

class TransitionFadeTR : public TransitionTiles {
public:
    static TransitionFadeTR* create(float t, Scene* scene);
    TransitionFadeTR() = default;

    virtual ActionInterval* actionWithSize(const Size& gridSize);

protected:
    ActionInterval* tilesAction(const Size& gridSize) override { return actionWithSize(gridSize); }
};

class TransitionFadeBL : public TransitionFadeTR {
public:
    static TransitionFadeBL* create(float t, Scene* scene);
    ActionInterval* actionWithSize(const Size& gridSize) override;
};

class TransitionFadeUp : public TransitionFadeTR {
public:
    static TransitionFadeUp* create(float t, Scene* scene);
    ActionInterval* actionWithSize(const Size& gridSize) override;
};

class TransitionFadeDown : public TransitionFadeTR {
public:
    static TransitionFadeDown* create(float t, Scene* scene);
    ActionInterval* actionWithSize(const Size& gridSize) override;
};

class TransitionSplitCols : public TransitionScene, public TransitionEaseScene {
public:
    static TransitionSplitCols* create(float t, Scene* scene);

    // The split of the first half.
    virtual ActionInterval* action();
    ActionInterval* easeActionWithAction(ActionInterval* action) override;
    void onEnter() override;
    void onExit() override;
    // Draws the proxy alone.
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

    TransitionSplitCols();
    ~TransitionSplitCols() override;

protected:
    // Halfway: the closing half of the split carries the in scene.
    void retargetGridToInScene();

    NodeGrid* _gridProxy = nullptr; // retained
};

class TransitionSplitRows : public TransitionSplitCols {
public:
    static TransitionSplitRows* create(float t, Scene* scene);
    ActionInterval* action() override;
};

} // namespace rook
