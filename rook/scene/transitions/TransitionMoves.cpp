/*
 * Moves, scales or turns the live scenes with actions. Each onEnter lets the base class enter,
 * puts the scenes in their starting state and then runs the actions, with the finish call at the
 * end of just one scene's sequence so that it comes once. The move-in and slide-in forms split
 * this into placeScenes for the start and action for the travel, which must agree for the in scene
 * to end at (0, 0).
 */
#include "rook/scene/transitions/TransitionMoves.h"

#include "rook/foundation/Director.h"
#include "rook/scene/actions/ActionEase.h"
#include "rook/scene/actions/ActionInstant.h"
#include "rook/scene/actions/PropertyActions.h"

namespace rook {

namespace {

// The slide-ins stop half a point short of the window edge.
const float kSlideInAdjust = 0.5f;

Size movesWindow()
{
    return Director::getInstance()->getWinSize();
}

} // namespace

// ---------------------------------------------------------------------------
// TransitionRotoZoom

TransitionRotoZoom* TransitionRotoZoom::create(float t, Scene* scene)
{
    return makeTransition<TransitionRotoZoom>(t, scene);
}

void TransitionRotoZoom::onEnter()
{
    TransitionScene::onEnter();
    // Small but not 0: the reversed ScaleBy multiplies this value, and 0 would stay 0.
    _inScene->setScale(0.001f);
    _outScene->setScale(1.0f);
    _inScene->setAnchorPoint(Vec2(0.5f, 0.5f));
    _outScene->setAnchorPoint(Vec2(0.5f, 0.5f));

    // The out scene shrinks to a thousandth during two full turns, then waits for the second half.
    auto* rotoZoom = Sequence::create(
        Spawn::create(ScaleBy::create(_duration / 2, 0.001f), RotateBy::create(_duration / 2, 360 * 2), nullptr),
        DelayTime::create(_duration / 2), nullptr);
    _outScene->runAction(rotoZoom);
    // Reversed, the wait comes first, then a scaling by 1000 with two turns back: 0.001 * 1000
    // brings the in scene to full size, upright.
    _inScene->runAction(Sequence::create(rotoZoom->reverse(), finishCall(), nullptr));
}

// ---------------------------------------------------------------------------
// TransitionJumpZoom

TransitionJumpZoom* TransitionJumpZoom::create(float t, Scene* scene)
{
    return makeTransition<TransitionJumpZoom>(t, scene);
}

void TransitionJumpZoom::onEnter()
{
    TransitionScene::onEnter();
    const Size s = movesWindow();
    _inScene->setScale(0.5f);
    // One window width to the right, exactly the distance the jump covers to the left.
    _inScene->setPosition(s.width, 0);
    _inScene->setAnchorPoint(Vec2(0.5f, 0.5f));
    _outScene->setAnchorPoint(Vec2(0.5f, 0.5f));

    // In a window 800 wide this is 800 to the left in two hops, each 200 high.
    auto* jump = JumpBy::create(_duration / 4, Vec2(-s.width, 0), s.width / 4, 2);
    auto* jumpZoomOut = Sequence::create(ScaleTo::create(_duration / 4, 0.5f), jump, nullptr);
    // The in scene needs a jump of its own, because an action object runs on one node at a time.
    auto* jumpZoomIn = Sequence::create(jump->clone(), ScaleTo::create(_duration / 4, 1.0f), nullptr);
    _outScene->runAction(jumpZoomOut);
    // With a duration of 2, the out scene shrinks until 0.5 and jumps away until 1; the in scene
    // then jumps in until 1.5 and grows until 2.
    _inScene->runAction(Sequence::create(DelayTime::create(_duration / 2), jumpZoomIn, finishCall(), nullptr));
}

// ---------------------------------------------------------------------------
// Move-in

TransitionMoveInL* TransitionMoveInL::create(float t, Scene* scene)
{
    return makeTransition<TransitionMoveInL>(t, scene);
}

ActionInterval* TransitionMoveInL::action()
{
    // An absolute target, so the same action serves whichever edge the scene starts from.
    return MoveTo::create(_duration, Vec2(0, 0));
}

ActionInterval* TransitionMoveInL::easeActionWithAction(ActionInterval* action)
{
    return EaseOut::create(action, 2.0f);
}

void TransitionMoveInL::onEnter()
{
    TransitionScene::onEnter();
    // Must come before the action runs, as MoveTo starts from where the scene then stands.
    placeScenes();
    _inScene->runAction(Sequence::create(easeActionWithAction(action()), finishCall(), nullptr));
}

void TransitionMoveInL::placeScenes()
{
    _inScene->setPosition(-movesWindow().width, 0);
}

TransitionMoveInR* TransitionMoveInR::create(float t, Scene* scene)
{
    return makeTransition<TransitionMoveInR>(t, scene);
}

void TransitionMoveInR::placeScenes()
{
    _inScene->setPosition(movesWindow().width, 0);
}

TransitionMoveInT* TransitionMoveInT::create(float t, Scene* scene)
{
    return makeTransition<TransitionMoveInT>(t, scene);
}

void TransitionMoveInT::placeScenes()
{
    _inScene->setPosition(0, movesWindow().height);
}

TransitionMoveInB* TransitionMoveInB::create(float t, Scene* scene)
{
    return makeTransition<TransitionMoveInB>(t, scene);
}

void TransitionMoveInB::placeScenes()
{
    _inScene->setPosition(0, -movesWindow().height);
}

// ---------------------------------------------------------------------------
// Slide-in

TransitionSlideInL* TransitionSlideInL::create(float t, Scene* scene)
{
    return makeTransition<TransitionSlideInL>(t, scene);
}

void TransitionSlideInL::orderScenes()
{
    // The scenes overlap by half a point, and this order decides which of them shows in that
    // strip: here the out scene.
    _isInSceneOnTop = false;
}

ActionInterval* TransitionSlideInL::easeActionWithAction(ActionInterval* action)
{
    return EaseOut::create(action, 2.0f);
}

ActionInterval* TransitionSlideInL::action()
{
    // Must be the exact opposite of the offset in placeScenes. In a window 800 wide the in scene
    // goes from -799.5 to 0 and the out scene from 0 to 799.5.
    return MoveBy::create(_duration, Vec2(movesWindow().width - kSlideInAdjust, 0));
}

void TransitionSlideInL::placeScenes()
{
    _inScene->setPosition(-(movesWindow().width - kSlideInAdjust), 0);
}

void TransitionSlideInL::onEnter()
{
    TransitionScene::onEnter();
    placeScenes();
    // Two separate actions of equal length and easing, one for each scene, keep the scenes edge to
    // edge all the way.
    ActionInterval* in = easeActionWithAction(action());
    ActionInterval* out = easeActionWithAction(action());
    _inScene->runAction(in);
    _outScene->runAction(Sequence::create(out, finishCall(), nullptr));
}

TransitionSlideInR* TransitionSlideInR::create(float t, Scene* scene)
{
    return makeTransition<TransitionSlideInR>(t, scene);
}

void TransitionSlideInR::orderScenes()
{
    // The in scene wins the half-point strip when it comes from the right.
    _isInSceneOnTop = true;
}

ActionInterval* TransitionSlideInR::action()
{
    return MoveBy::create(_duration, Vec2(-(movesWindow().width - kSlideInAdjust), 0));
}

void TransitionSlideInR::placeScenes()
{
    _inScene->setPosition(movesWindow().width - kSlideInAdjust, 0);
}

TransitionSlideInT* TransitionSlideInT::create(float t, Scene* scene)
{
    return makeTransition<TransitionSlideInT>(t, scene);
}

void TransitionSlideInT::orderScenes()
{
    _isInSceneOnTop = false;
}

ActionInterval* TransitionSlideInT::action()
{
    // Positive y is up, so coming in from the top means moving down: 599.5 points in a window 600
    // high.
    return MoveBy::create(_duration, Vec2(0, -(movesWindow().height - kSlideInAdjust)));
}

void TransitionSlideInT::placeScenes()
{
    _inScene->setPosition(0, movesWindow().height - kSlideInAdjust);
}

TransitionSlideInB* TransitionSlideInB::create(float t, Scene* scene)
{
    return makeTransition<TransitionSlideInB>(t, scene);
}

void TransitionSlideInB::orderScenes()
{
    _isInSceneOnTop = true;
}

ActionInterval* TransitionSlideInB::action()
{
    return MoveBy::create(_duration, Vec2(0, movesWindow().height - kSlideInAdjust));
}

void TransitionSlideInB::placeScenes()
{
    // Starts below the window, matching the upward travel in action.
    _inScene->setPosition(0, -(movesWindow().height - kSlideInAdjust));
}

// ---------------------------------------------------------------------------
// TransitionShrinkGrow

TransitionShrinkGrow* TransitionShrinkGrow::create(float t, Scene* scene)
{
    return makeTransition<TransitionShrinkGrow>(t, scene);
}

ActionInterval* TransitionShrinkGrow::easeActionWithAction(ActionInterval* action)
{
    return EaseOut::create(action, 2.0f);
}

void TransitionShrinkGrow::onEnter()
{
    TransitionScene::onEnter();
    _inScene->setScale(0.001f);
    _outScene->setScale(1.0f);
    // The anchor is the pivot of the scaling: the in scene grows about a point two thirds across,
    // while the out scene shrinks about one a third across.
    _inScene->setAnchorPoint(Vec2(2 / 3.0f, 0.5f));
    _outScene->setAnchorPoint(Vec2(1 / 3.0f, 0.5f));

    _inScene->runAction(easeActionWithAction(ScaleTo::create(_duration, 1.0f)));
    // Both scalings run together for the full duration, so either scene could carry the finish
    // call; it must not be on both.
    _outScene->runAction(Sequence::create(easeActionWithAction(ScaleTo::create(_duration, 0.01f)), finishCall(), nullptr));
}

} // namespace rook
