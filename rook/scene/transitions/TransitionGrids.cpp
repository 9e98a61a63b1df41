/*
 * Runs grid actions on a NodeGrid proxy that stands in for a scene, so the scene's own node needs
 * no grid. The tile transitions keep the proxy on the out scene for the whole duration and draw it
 * over the in scene; the split transitions move it from the out scene to the in scene at half
 * time. In both, onEnter sets the target, enters the proxy and starts the sequence, and onExit
 * undoes this. When a proxy or an action cannot be made, the transition cuts straight to the in
 * scene.
 */
#include "rook/scene/transitions/TransitionGrids.h"

#include <algorithm>
#include <cmath>

#include "rook/foundation/Director.h"
#include "rook/foundation/Macros.h"
#include "rook/scene/actions/ActionEase.h"
#include "rook/scene/actions/ActionInstant.h"
#include "rook/scene/actions/grid/GridAction.h"
#include "rook/scene/actions/grid/TiledGridActions.h"
#include "rook/scene/grid/NodeGrid.h"

namespace rook {

namespace {

const float kTileTransitionRows = 12.f;
// The most columns a twelve-row tile grid can have (four vertices a tile, 16-bit indices).
const float kTileTransitionMaxColumns = 1365.f;

// Runs action, then the finish call, then switches the grid off; without an action (it could
// not be made) the transition ends at once.
void runTilesSequence(NodeGrid* proxy, ActionInterval* action, FiniteTimeAction* finish, TransitionScene* owner)
{
    if (!action) {
        owner->hideOutShowIn();
        owner->finish();
        return;
    }
    proxy->runAction(Sequence::create(action, finish, StopGrid::create(), nullptr));
}

} // namespace

// ---------------------------------------------------------------------------
// TransitionTiles

TransitionTiles::TransitionTiles()
{
    // The proxy has no parent to hold it, so it is retained here and released in the destructor.
    // It may be null, which onEnter checks.
    _outSceneProxy = NodeGrid::create();
    RK_SAFE_RETAIN(_outSceneProxy);
}

TransitionTiles::~TransitionTiles()
{
    RK_SAFE_RELEASE(_outSceneProxy);
}

Size TransitionTiles::tileGridSize()
{
    // A 960 x 640 window gives 1.5 * 12 = 18 columns, so each tile is about 53 points on both
    // sides.
    const Size s = Director::getInstance()->getWinSize();
    // A window without height has no shape to follow: square tiles in a square grid.
    float columns = s.height > 0 ? std::trunc(s.width / s.height * kTileTransitionRows) : kTileTransitionRows;
    // A window much taller than wide would truncate to 0 columns, hence the lower bound of 1. At
    // the upper bound, 1365 * 12 * 4 = 65520 vertices still fit 16-bit indices; 1366 columns would
    // need 65568.
    columns = std::min(std::max(columns, 1.f), kTileTransitionMaxColumns);
    return Size(columns, kTileTransitionRows);
}

void TransitionTiles::orderScenes()
{
    // Makes draw visit the in scene first, so that it shows through where tiles of the out scene
    // have gone.
    _isInSceneOnTop = false;
}

ActionInterval* TransitionTiles::easeActionWithAction(ActionInterval* action)
{
    // No easing by default; onEnter passes the tiles action through here, so an override can wrap
    // it.
    return action;
}

void TransitionTiles::onEnter()
{
    TransitionScene::onEnter();
    if (!_outSceneProxy) {
        hideOutShowIn();
        finish();
        return;
    }
    // The proxy needs its target before its actions start, and as it is no child, it must be
    // entered by hand.
    _outSceneProxy->setTarget(_outScene);
    _outSceneProxy->onEnter();
    ActionInterval* tiles = tilesAction(tileGridSize());
    runTilesSequence(_outSceneProxy, tiles ? easeActionWithAction(tiles) : nullptr, finishCall(), this);
}

void TransitionTiles::onExit()
{
    if (_outSceneProxy) {
        _outSceneProxy->setTarget(nullptr);
        _outSceneProxy->onExit();
    }
    TransitionScene::onExit();
}

void TransitionTiles::draw(Renderer* renderer, const Mat4& transform, uint32_t flags)
{
    // Skips TransitionScene::draw, which would draw the out scene itself, without the grid.
    Scene::draw(renderer, transform, flags);
    if (_isInSceneOnTop)
        visitInOrder(_outSceneProxy, _inScene, renderer, transform, flags);
    else
        visitInOrder(_inScene, _outSceneProxy, renderer, transform, flags);
}

// ---------------------------------------------------------------------------
// Turn-off and fade tiles

TransitionTurnOffTiles* TransitionTurnOffTiles::create(float t, Scene* scene)
{
    return makeTransition<TransitionTurnOffTiles>(t, scene);
}

ActionInterval* TransitionTurnOffTiles::tilesAction(const Size& gridSize)
{
    // Lasts the full duration, since the in scene already lies beneath and no second half is
    // needed.
    return TurnOffTiles::create(_duration, gridSize);
}

TransitionFadeTR* TransitionFadeTR::create(float t, Scene* scene)
{
    return makeTransition<TransitionFadeTR>(t, scene);
}

// Reached through tilesAction; the other fade directions override this step and keep the rest.
ActionInterval* TransitionFadeTR::actionWithSize(const Size& gridSize)
{
    return FadeOutTRTiles::create(_duration, gridSize);
}

TransitionFadeBL* TransitionFadeBL::create(float t, Scene* scene)
{
    return makeTransition<TransitionFadeBL>(t, scene);
}

ActionInterval* TransitionFadeBL::actionWithSize(const Size& gridSize)
{
    return FadeOutBLTiles::create(_duration, gridSize);
}

TransitionFadeUp* TransitionFadeUp::create(float t, Scene* scene)
{
    return makeTransition<TransitionFadeUp>(t, scene);
}

ActionInterval* TransitionFadeUp::actionWithSize(const Size& gridSize)
{
    return FadeOutUpTiles::create(_duration, gridSize);
}

TransitionFadeDown* TransitionFadeDown::create(float t, Scene* scene)
{
    return makeTransition<TransitionFadeDown>(t, scene);
}

ActionInterval* TransitionFadeDown::actionWithSize(const Size& gridSize)
{
    return FadeOutDownTiles::create(_duration, gridSize);
}

// ---------------------------------------------------------------------------
// Split columns and rows

TransitionSplitCols::TransitionSplitCols()
{
    _gridProxy = NodeGrid::create();
    RK_SAFE_RETAIN(_gridProxy);
}

TransitionSplitCols::~TransitionSplitCols()
{
    RK_SAFE_RELEASE(_gridProxy);
}

TransitionSplitCols* TransitionSplitCols::create(float t, Scene* scene)
{
    return makeTransition<TransitionSplitCols>(t, scene);
}

ActionInterval* TransitionSplitCols::action()
{
    // Half the duration, because onEnter plays the reverse for the other half: with a duration of
    // 2, one second apart and one second together.
    return SplitCols::create(_duration / 2.0f, 3);
}

ActionInterval* TransitionSplitCols::easeActionWithAction(ActionInterval* action)
{
    // Wraps split and closing as one action, so the motion is slow at both ends and not at the
    // change of scenes in the middle.
    return EaseInOut::create(action, 3.0f);
}

void TransitionSplitCols::onEnter()
{
    TransitionScene::onEnter();
    // Everything is made before the proxy gets a target. On failure the target is thus still null,
    // which makes draw show the in scene.
    ActionInterval* split = _gridProxy ? action() : nullptr;
    ActionInterval* back = split ? split->reverse() : nullptr;
    if (!back) {
        hideOutShowIn();
        finish();
        return;
    }
    _gridProxy->setTarget(_outScene);
    _gridProxy->onEnter();
    // The retargeting sits between the halves, when the pieces are furthest apart.
    auto* seq = Sequence::create(split, callKeepingThis([this] { retargetGridToInScene(); }), back, nullptr);
    runTilesSequence(_gridProxy, easeActionWithAction(seq), finishCall(), this);
}

void TransitionSplitCols::retargetGridToInScene()
{
    if (_gridProxy)
        _gridProxy->setTarget(_inScene);
}

void TransitionSplitCols::onExit()
{
    if (_gridProxy) {
        _gridProxy->setTarget(nullptr);
        _gridProxy->onExit();
    }
    TransitionScene::onExit();
}

void TransitionSplitCols::draw(Renderer* renderer, const Mat4& transform, uint32_t flags)
{
    Scene::draw(renderer, transform, flags);
    // Without the split (it could not be made) the in scene is shown as it is.
    if (_gridProxy && _gridProxy->getTarget())
        _gridProxy->visit(renderer, transform, flags);
    else if (_inScene)
        _inScene->visit(renderer, transform, flags);
}

TransitionSplitRows* TransitionSplitRows::create(float t, Scene* scene)
{
    return makeTransition<TransitionSplitRows>(t, scene);
}

ActionInterval* TransitionSplitRows::action()
{
    // The closing half needs no override, as it is derived from this action by reverse.
    return SplitRows::create(_duration / 2.0f, 3);
}

} // namespace rook
