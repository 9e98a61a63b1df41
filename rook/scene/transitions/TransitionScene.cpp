#include "rook/scene/transitions/TransitionScene.h"

#include <memory>
#include <new>
#include <utility>

#include "rook/foundation/Director.h"
#include "rook/foundation/EventDispatcher.h"
#include "rook/foundation/Macros.h"
#include "rook/foundation/MakeAutoreleased.h"
#include "rook/scene/actions/ActionInstant.h"

namespace rook {

// ---------------------------------------------------------------------------
// TransitionScene

TransitionScene* TransitionScene::create(float t, Scene* scene)
{
    return makeTransition<TransitionScene>(t, scene);
}

TransitionScene::~TransitionScene()
{
    RK_SAFE_RELEASE(_inScene);
    RK_SAFE_RELEASE(_outScene);
}

bool TransitionScene::initWithDuration(float t, Scene* scene)
{
    // A transition needs a scene to go to, and one other than the scene it leaves.
    Director* director = Director::getInstance();
    if (!scene || scene == director->getRunningScene())
        return false;
    if (!Scene::init())
        return false;

    _duration = t;
    setRetained(_inScene, scene);

    Scene* out = director->getRunningScene();
    if (!out) {
        // Nothing runs yet: leave an empty scene, entered so that it can run actions.
        out = Scene::create();
        if (!out)
            return false;
        out->onEnter();
    }
    setRetained(_outScene, out);

    orderScenes();
    return true;
}

void TransitionScene::orderScenes()
{
    _isInSceneOnTop = true;
}

void TransitionScene::visitInOrder(Node* under, Node* over, Renderer* renderer, const Mat4& transform,
                                   uint32_t flags)
{
    if (under)
        under->visit(renderer, transform, flags);
    if (over)
        over->visit(renderer, transform, flags);
}

void TransitionScene::draw(Renderer* renderer, const Mat4& transform, uint32_t flags)
{
    Scene::draw(renderer, transform, flags);
    if (_isInSceneOnTop)
        visitInOrder(_outScene, _inScene, renderer, transform, flags);
    else
        visitInOrder(_inScene, _outScene, renderer, transform, flags);
}

void TransitionScene::onEnter()
{
    Scene::onEnter();
    // No input reaches either scene while the picture changes.
    _eventDispatcher->setEnabled(false);
    if (_outScene)
        _outScene->onExitTransitionDidStart();
    if (_inScene)
        _inScene->onEnter();
}

void TransitionScene::onExit()
{
    Scene::onExit();
    _eventDispatcher->setEnabled(true);
    if (_outScene)
        _outScene->onExit();
    // The in scene has had its onEnter from onEnter above; the director gives it none.
    if (_inScene)
        _inScene->onEnterTransitionDidFinish();
}

void TransitionScene::cleanup()
{
    Scene::cleanup();
    if (_isSendCleanupToScene && _outScene)
        _outScene->cleanup();
}

void TransitionScene::hideOutShowIn()
{
    if (_inScene)
        _inScene->setVisible(true);
    if (_outScene)
        _outScene->setVisible(false);
}

namespace {

void transitionRestScene(Scene* scene, bool visible)
{
    if (!scene)
        return;
    scene->setVisible(visible);
    scene->setPosition(0, 0);
    scene->setScale(1.0f);
    scene->setRotation(0.0f);
    scene->setAdditionalTransform(nullptr);
}

} // namespace

void TransitionScene::finish()
{
    transitionRestScene(_inScene, true);
    transitionRestScene(_outScene, false);
    // The switch happens at a later update, never inside the action that calls this.
    schedule(RK_SCHEDULE_SELECTOR(TransitionScene::applyNewScene), 0);
}

void TransitionScene::applyNewScene(float /*dt*/)
{
    unschedule(RK_SCHEDULE_SELECTOR(TransitionScene::applyNewScene));
    Director* director = Director::getInstance();
    // Whether this transition was installed by replacing (the out scene is then cleaned with
    // it) or by pushing (the out scene stays on the stack, to be popped back).
    _isSendCleanupToScene = director->isSendCleanupToScene();
    if (_inScene)
        director->replaceScene(_inScene);
    if (_outScene)
        _outScene->setVisible(true);
}

CallFunc* TransitionScene::callKeepingThis(std::function<void()> fn)
{
    retain();
    std::shared_ptr<TransitionScene> keep(this, [](TransitionScene* t) { t->release(); });
    return CallFunc::create([keep, fn] { fn(); });
}

CallFunc* TransitionScene::finishCall()
{
    return callKeepingThis([this] { finish(); });
}

CallFunc* TransitionScene::hideOutShowInCall()
{
    return callKeepingThis([this] { hideOutShowIn(); });
}

// ---------------------------------------------------------------------------
// TransitionSceneOriented

TransitionSceneOriented* TransitionSceneOriented::create(float t, Scene* scene, int orientation)
{
    return makeAutoreleased(new (std::nothrow) TransitionSceneOriented(),
                            [&](TransitionSceneOriented* s) { return s->initWithDuration(t, scene, orientation); });
}

bool TransitionSceneOriented::initWithDuration(float t, Scene* scene, int orientation)
{
    if (!TransitionScene::initWithDuration(t, scene))
        return false;
    _orientation = orientation;
    return true;
}

} // namespace rook
