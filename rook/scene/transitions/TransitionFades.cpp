/*
 * Both transitions do their set-up in onEnter: the base class enters first, a layer tagged
 * kSceneFadeTag carries what covers the scenes, and one action sequence swaps them and ends with
 * the finish call. If the layer or a picture cannot be made, the scenes are swapped and the
 * transition finishes at once, so the change of scene still happens. onExit removes the layer by
 * its tag.
 */
#include "rook/scene/transitions/TransitionFades.h"

#include <GLES2/gl2.h>

#include "rook/foundation/Director.h"
#include "rook/scene/LayerColor.h"
#include "rook/scene/RenderTexture.h"
#include "rook/scene/Sprite.h"
#include "rook/scene/actions/ActionInstant.h"
#include "rook/scene/actions/PropertyActions.h"

namespace rook {

namespace {

// The tag of the fading layer among the transition's children.
const int kSceneFadeTag = static_cast<int>(0xFADEFADEu);

} // namespace

// ---------------------------------------------------------------------------
// TransitionFade

TransitionFade* TransitionFade::create(float t, Scene* scene)
{
    return create(t, scene, Color3B::BLACK);
}

TransitionFade* TransitionFade::create(float t, Scene* scene, const Color3B& color)
{
    return makeAutoreleased(new (std::nothrow) TransitionFade(),
                            [&](TransitionFade* s) { return s->initWithDuration(t, scene, color); });
}

bool TransitionFade::initWithDuration(float t, Scene* scene)
{
    return initWithDuration(t, scene, Color3B::BLACK);
}

bool TransitionFade::initWithDuration(float t, Scene* scene, const Color3B& color)
{
    if (!TransitionScene::initWithDuration(t, scene))
        return false;
    // The layer has to start transparent, because FadeIn then raises its opacity; the caller
    // chooses red, green and blue alone.
    _color = Color4B(color.r, color.g, color.b, 0);
    return true;
}

void TransitionFade::onEnter()
{
    TransitionScene::onEnter();
    LayerColor* layer = LayerColor::create(_color);
    // Hidden until the layer covers the window; hideOutShowIn brings it back, on the failure path
    // too.
    _inScene->setVisible(false);
    if (!layer) {
        hideOutShowIn();
        finish();
        return;
    }
    addChild(layer, 2, kSceneFadeTag);
    Node* fading = getChildByTag(kSceneFadeTag);
    // With a duration of 2 the layer is opaque after 1 second, the swap happens unseen beneath it,
    // and the second half uncovers the in scene. The swap must stay between the two fades.
    fading->runAction(Sequence::create(FadeIn::create(_duration / 2), hideOutShowInCall(),
                                       FadeOut::create(_duration / 2), finishCall(), nullptr));
}

void TransitionFade::onExit()
{
    TransitionScene::onExit();
    removeChildByTag(kSceneFadeTag, false);
}

// ---------------------------------------------------------------------------
// TransitionCrossFade

TransitionCrossFade* TransitionCrossFade::create(float t, Scene* scene)
{
    return makeTransition<TransitionCrossFade>(t, scene);
}

void TransitionCrossFade::draw(Renderer* renderer, const Mat4& transform, uint32_t flags)
{
    // Once captured, the pictures are drawn as children of the transition.
    if (!_captured)
        TransitionScene::draw(renderer, transform, flags);
}

namespace {

// A window-sized picture of scene, centred in the window; null when no render texture can be
// made.
RenderTexture* crossFadePicture(Scene* scene, const Size& size)
{
    RenderTexture* picture = RenderTexture::create(static_cast<int>(size.width), static_cast<int>(size.height),
                                                   Texture2D::PixelFormat::RGBA8888, 0x88F0 /* GL_DEPTH24_STENCIL8 */);
    if (!picture)
        return nullptr;
    picture->getSprite()->setAnchorPoint(Vec2(0.5f, 0.5f));
    picture->setPosition(size.width / 2, size.height / 2);
    picture->setAnchorPoint(Vec2(0.5f, 0.5f));
    // The visit must lie between begin and end, which send its drawing into the texture.
    picture->begin();
    scene->visit();
    picture->end();
    return picture;
}

} // namespace

void TransitionCrossFade::onEnter()
{
    TransitionScene::onEnter();
    _captured = false;
    const Size size = Director::getInstance()->getWinSize();
    LayerColor* layer = LayerColor::create(Color4B(0, 0, 0, 0));
    // Each step runs only if the one before it succeeded, so a non-null outPicture proves that the
    // layer and both pictures exist.
    RenderTexture* inPicture = layer ? crossFadePicture(_inScene, size) : nullptr;
    RenderTexture* outPicture = inPicture ? crossFadePicture(_outScene, size) : nullptr;
    if (!outPicture) {
        // Without the pictures there is nothing to fade: cut to the in scene at once.
        hideOutShowIn();
        finish();
        return;
    }
    _captured = true;

    // The in picture is drawn opaque, the out picture blended over it.
    inPicture->getSprite()->setBlendFunc(BlendFunc{GL_ONE, GL_ZERO});
    // Where the out picture's alpha is 0.25, three quarters of the in picture remains beneath it.
    outPicture->getSprite()->setBlendFunc(BlendFunc{GL_ONE, GL_ONE_MINUS_SRC_ALPHA});
    layer->addChild(inPicture);
    layer->addChild(outPicture);
    inPicture->getSprite()->setOpacity(255);
    outPicture->getSprite()->setOpacity(255);

    // The fade takes the whole duration, so the live scenes are swapped only when the out picture
    // has reached opacity 0.
    outPicture->getSprite()->runAction(
        Sequence::create(FadeTo::create(_duration, 0), hideOutShowInCall(), finishCall(), nullptr));
    addChild(layer, 2, kSceneFadeTag);
}

void TransitionCrossFade::onExit()
{
    removeChildByTag(kSceneFadeTag, false);
    TransitionScene::onExit();
}

} // namespace rook
