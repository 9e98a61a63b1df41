/*
 * Draws one scene into a render texture on entering and lets a progress timer reveal or remove
 * that still picture over the other scene. onEnter fixes the order: prepareProgress picks the
 * scene and the percentages, the picture is taken, makeProgressTimer wraps it, and only then may
 * the out scene be hidden. The subclasses supply the timer's shape; TransitionProgressInOut also
 * swaps the scene and the direction.
 */
#include "rook/scene/transitions/TransitionProgress.h"

#include "rook/foundation/Director.h"
#include "rook/scene/ProgressTimer.h"
#include "rook/scene/RenderTexture.h"
#include "rook/scene/Sprite.h"
#include "rook/scene/actions/ActionInstant.h"
#include "rook/scene/actions/ProgressActions.h"

namespace rook {

namespace {

// The tag of the progress timer among the transition's children.
const int kSceneProgressTag = 0xC001;

} // namespace

// ---------------------------------------------------------------------------
// TransitionProgress

TransitionProgress* TransitionProgress::create(float t, Scene* scene)
{
    return makeTransition<TransitionProgress>(t, scene);
}

void TransitionProgress::orderScenes()
{
    // The out scene lies over the in scene. That matters when the in scene is pictured: the live
    // out scene stays visible and hides the live in scene until the timer has grown over both.
    _isInSceneOnTop = false;
}

void TransitionProgress::prepareProgress()
{
    _sceneToBeModified = _outScene;
    _from = 100;
    _to = 0;
}

ProgressTimer* TransitionProgress::makeProgressTimer(RenderTexture* /*texture*/)
{
    // The null makes onEnter cut straight to the in scene.
    return nullptr;
}

ProgressTimer* TransitionProgress::pictureTimer(RenderTexture* texture)
{
    ProgressTimer* timer = ProgressTimer::create(texture->getSprite());
    if (timer)
        timer->getSprite()->setFlippedY(true); // render textures come out upside down
    return timer;
}

void TransitionProgress::onEnter()
{
    TransitionScene::onEnter();
    prepareProgress();

    const Size size = Director::getInstance()->getWinSize();
    // The casts drop any fraction of the window size. The depth and stencil buffer serves nodes in
    // the scene that test against either.
    RenderTexture* texture = RenderTexture::create(static_cast<int>(size.width), static_cast<int>(size.height),
                                                   Texture2D::PixelFormat::RGBA8888, 0x88F0 /* GL_DEPTH24_STENCIL8 */);
    ProgressTimer* node = nullptr;
    if (texture && _sceneToBeModified) {
        texture->getSprite()->setAnchorPoint(Vec2(0.5f, 0.5f));
        texture->setPosition(size.width / 2, size.height / 2);
        texture->setAnchorPoint(Vec2(0.5f, 0.5f));
        // Opaque black fills whatever the scene leaves undrawn, so the other scene does not show
        // through the picture there.
        texture->beginWithClear(0, 0, 0, 1);
        // Must come before hideOutShowIn below, as a hidden scene would leave the picture empty.
        // Later changes in the scene do not reach the picture.
        _sceneToBeModified->visit();
        texture->end();
        node = makeProgressTimer(texture);
    }
    // From here on the picture stands for the out scene; without a picture or a timer the
    // transition cuts to the in scene at once.
    if (!node || _sceneToBeModified == _outScene)
        hideOutShowIn();
    // The base onEnter has already switched the event dispatcher off, so finish() is needed even
    // here: it brings on the in scene, and onExit switches the dispatcher on again.
    if (!node) {
        finish();
        return;
    }
    node->setPosition(size.width / 2, size.height / 2);
    node->setAnchorPoint(Vec2(0.5f, 0.5f));
    node->runAction(Sequence::create(ProgressFromTo::create(_duration, _from, _to), finishCall(), nullptr));
    // The positive order draws the timer after the transition's own draw, thus over both scenes.
    addChild(node, 2, kSceneProgressTag);
}

void TransitionProgress::onExit()
{
    // The clean-up also stops a timer action still running. Its finish call retains this
    // transition, which in turn owns the timer, so a leftover action would keep both alive.
    removeChildByTag(kSceneProgressTag, true);
    TransitionScene::onExit();
}

// ---------------------------------------------------------------------------
// The concrete progress transitions

#define ROOK_PROGRESS_TRANSITION_CREATE(Name)                                                                      \
    Name* Name::create(float t, Scene* scene) { return makeTransition<Name>(t, scene); }

// TransitionProgressInOut is listed too, though the header writes its class out in full for the
// sake of prepareProgress.
ROOK_PROGRESS_TRANSITION_CREATE(TransitionProgressRadialCCW)
ROOK_PROGRESS_TRANSITION_CREATE(TransitionProgressRadialCW)
ROOK_PROGRESS_TRANSITION_CREATE(TransitionProgressHorizontal)
ROOK_PROGRESS_TRANSITION_CREATE(TransitionProgressVertical)
ROOK_PROGRESS_TRANSITION_CREATE(TransitionProgressOutIn)
ROOK_PROGRESS_TRANSITION_CREATE(TransitionProgressInOut)

#undef ROOK_PROGRESS_TRANSITION_CREATE

namespace {

// Passes a null timer through, so that onEnter's one check covers a failed pictureTimer as well.
// The 100 matches the base's _from: the whole picture shows before the action's first step.
ProgressTimer* progressRadial(ProgressTimer* timer, bool reverse)
{
    if (timer) {
        timer->setType(ProgressTimer::Type::RADIAL);
        timer->setReverseDirection(reverse);
        timer->setPercentage(100);
    }
    return timer;
}

// The rate picks the axes that follow the percentage: (1, 0) changes the width alone, (0, 1) the
// height alone, (1, 1) both. The percentage has to equal the _from of prepareProgress, or the
// picture would jump at the first step.
ProgressTimer* progressBar(ProgressTimer* timer, const Vec2& midpoint, const Vec2& rate, float percentage)
{
    if (timer) {
        timer->setType(ProgressTimer::Type::BAR);
        timer->setMidpoint(midpoint);
        timer->setBarChangeRate(rate);
        timer->setPercentage(percentage);
    }
    return timer;
}

} // namespace

ProgressTimer* TransitionProgressRadialCCW::makeProgressTimer(RenderTexture* texture)
{
    return progressRadial(pictureTimer(texture), false);
}

ProgressTimer* TransitionProgressRadialCW::makeProgressTimer(RenderTexture* texture)
{
    return progressRadial(pictureTimer(texture), true);
}

ProgressTimer* TransitionProgressHorizontal::makeProgressTimer(RenderTexture* texture)
{
    return progressBar(pictureTimer(texture), Vec2(1, 0), Vec2(1, 0), 100);
}

ProgressTimer* TransitionProgressVertical::makeProgressTimer(RenderTexture* texture)
{
    return progressBar(pictureTimer(texture), Vec2(0, 0), Vec2(0, 1), 100);
}

ProgressTimer* TransitionProgressInOut::makeProgressTimer(RenderTexture* texture)
{
    // Starts at 0, as this class's prepareProgress does, so none of the in picture shows at first.
    return progressBar(pictureTimer(texture), Vec2(0.5f, 0.5f), Vec2(1, 1), 0);
}

ProgressTimer* TransitionProgressOutIn::makeProgressTimer(RenderTexture* texture)
{
    return progressBar(pictureTimer(texture), Vec2(0.5f, 0.5f), Vec2(1, 1), 100);
}

void TransitionProgressInOut::prepareProgress()
{
    // With the in scene pictured, onEnter leaves the out scene visible as the background, unless
    // there is no timer.
    _sceneToBeModified = _inScene;
    _from = 0;
    _to = 100;
}

} // namespace rook
