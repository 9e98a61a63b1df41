/*
 * Runs the page curl on a grid proxy of one scene, while draw visits both proxies in place of the
 * scenes. The proxies live as long as the transition but are given their scenes only from onEnter
 * to onExit. The curl's sequence ends in finish(), which schedules the hand-over to the in scene.
 */
#include "rook/scene/transitions/TransitionPageTurn.h"

#include "rook/foundation/Director.h"
#include "rook/foundation/Macros.h"
#include "rook/scene/actions/ActionInstant.h"
#include "rook/scene/actions/grid/GridAction.h"
#include "rook/scene/actions/grid/PageTurn3D.h"
#include "rook/scene/grid/NodeGrid.h"

namespace rook {

TransitionPageTurn::TransitionPageTurn()
{
    // create gives an autoreleased grid, hence the retains below; a null proxy makes
    // initWithDuration fail.
    _inSceneProxy = NodeGrid::create();
    _outSceneProxy = NodeGrid::create();
    RK_SAFE_RETAIN(_inSceneProxy);
    RK_SAFE_RETAIN(_outSceneProxy);
}

TransitionPageTurn::~TransitionPageTurn()
{
    RK_SAFE_RELEASE(_inSceneProxy);
    RK_SAFE_RELEASE(_outSceneProxy);
}

TransitionPageTurn* TransitionPageTurn::create(float t, Scene* scene, bool backwards)
{
    return makeAutoreleased(new (std::nothrow) TransitionPageTurn(),
                            [&](TransitionPageTurn* s) { return s->initWithDuration(t, scene, backwards); });
}

bool TransitionPageTurn::initWithDuration(float t, Scene* scene, bool backwards)
{
    // Set before the base set-up, whose scene order reads it.
    _back = backwards;
    return _inSceneProxy && _outSceneProxy && TransitionScene::initWithDuration(t, scene);
}

void TransitionPageTurn::orderScenes()
{
    // The curling page must lie on top: the in scene when played backwards, else the out scene.
    _isInSceneOnTop = _back;
}

ActionInterval* TransitionPageTurn::actionWithSize(const Size& vector)
{
    PageTurn3D* curl = PageTurn3D::create(_duration, vector);
    if (_back && curl)
        return ReverseTime::create(curl);
    return curl;
}

void TransitionPageTurn::draw(Renderer* renderer, const Mat4& transform, uint32_t flags)
{
    // Scene's draw, not TransitionScene's, which would also draw both scenes directly, without the
    // curl.
    Scene::draw(renderer, transform, flags);
    if (_isInSceneOnTop)
        visitInOrder(_outSceneProxy, _inSceneProxy, renderer, transform, flags);
    else
        visitInOrder(_inSceneProxy, _outSceneProxy, renderer, transform, flags);
}

void TransitionPageTurn::onEnter()
{
    TransitionScene::onEnter();
    _inSceneProxy->setTarget(_inScene);
    _outSceneProxy->setTarget(_outScene);
    // The proxies are no children of the transition, so they are entered and exited by hand.
    _inSceneProxy->onEnter();
    _outSceneProxy->onEnter();

    const Size s = Director::getInstance()->getWinSize();
    // A 960 by 640 window gets 16 by 12 cells; a 640 by 960 or a square one gets 12 by 16.
    const Size gridSize = s.width > s.height ? Size(16, 12) : Size(12, 16);
    ActionInterval* curl = actionWithSize(gridSize);
    if (!curl) {
        hideOutShowIn();
        finish();
        return;
    }
    if (!_back) {
        // finish() leaves the switch to a later update, so the proxies are not torn down in
        // mid-sequence.
        _outSceneProxy->runAction(Sequence::create(curl, finishCall(), StopGrid::create(), nullptr));
    } else {
        // The in page shows from its first curled frame on.
        _inSceneProxy->setVisible(false);
        _inSceneProxy->runAction(
            Sequence::create(Show::create(), curl, finishCall(), StopGrid::create(), nullptr));
    }
}

void TransitionPageTurn::onExit()
{
    _outSceneProxy->setTarget(nullptr);
    _inSceneProxy->setTarget(nullptr);
    _outSceneProxy->onExit();
    _inSceneProxy->onExit();
    TransitionScene::onExit();
}

} // namespace rook
