/*
 * Lets the user drag a ball along a bar to choose a whole percentage from 0 to a maximum. Touch
 * positions are converted to a percentage, setPercent clamps it, and updateVisualSlider moves the
 * ball and sizes the progress sprite to match before the listeners are told. Loads and size
 * changes only mark the bar or the progress sprite dirty, and adaptRenderers does the fitting
 * later. The loading, drawing and fitting paths rely on the renderers made in createRenderers, and
 * the public ones check hasRenderers() first.
 */
#include "rook/widgets/controls/Slider.h"

#include <new>

#include "rook/foundation/Log.h"
#include "rook/foundation/MakeAutoreleased.h"
#include "rook/foundation/ObjectFactory.h"
#include "rook/foundation/Touch.h"
#include "rook/scene/Sprite.h"
#include "rook/widgets/Helper.h"
#include "rook/widgets/RetainGuard.h"
#include "rook/widgets/Scale9Sprite.h"
#include "rook/widgets/controls/WidgetImages.h"

namespace rook {
namespace ui {

namespace {
ObjectFactory::TypeInfo sliderFactoryEntry("Slider", &Slider::createInstance);
} // namespace

// Set in the constructor, so touch is on even for a slider made without init.
Slider::Slider() { setTouchEnabled(true); }
Slider::~Slider() = default;

Slider* Slider::create()
{
    return makeAutoreleased(new (std::nothrow) Slider(), [](Slider* s) { return s->init(); });
}

Ref* Slider::createInstance() { return create(); }

Slider* Slider::create(const std::string& barTextureName, const std::string& normalBallTextureName,
                       TextureResType resType)
{
    return makeAutoreleased(new (std::nothrow) Slider(), [&](Slider* s) {
        // Comes before the loads, which do nothing while there are no renderers.
        if (!s->init())
            return false;
        s->loadBarTexture(barTextureName, resType);
        s->loadSlidBallTextureNormal(normalBallTextureName, resType);
        return true;
    });
}

bool Slider::init() { return Widget::init(); }

std::string Slider::getDescription() const { return "Slider"; }

void Slider::createRenderers()
{
    _barRenderer = Scale9Sprite::create();
    _progressBarRenderer = Scale9Sprite::create();
    _barRenderer->setScale9Enabled(false);
    _progressBarRenderer->setScale9Enabled(false);
    // Anchored at its left edge, so that a growing width extends to the right only.
    _progressBarRenderer->setAnchorPoint(Vec2(0.0f, 0.5f));
    addRendererChild(_barRenderer, -2, -1);
    addRendererChild(_progressBarRenderer, -2, -1);

    _slidBallNormalRenderer = Sprite::create();
    _slidBallPressedRenderer = Sprite::create();
    _slidBallPressedRenderer->setVisible(false);
    _slidBallDisabledRenderer = Sprite::create();
    _slidBallDisabledRenderer->setVisible(false);
    // The three looks of the ball share one plain node: moving it moves them all, and the cascade
    // settings below pass its colour and opacity on to whichever is visible.
    _slidBallRenderer = Node::create();
    _slidBallRenderer->addChild(_slidBallNormalRenderer);
    _slidBallRenderer->addChild(_slidBallPressedRenderer);
    _slidBallRenderer->addChild(_slidBallDisabledRenderer);
    _slidBallRenderer->setCascadeColorEnabled(true);
    _slidBallRenderer->setCascadeOpacityEnabled(true);
    addRendererChild(_slidBallRenderer, -1, -1);
}

// ---- loading ----

void Slider::loadBarTexture(const std::string& fileName, TextureResType texType)
{
    if (!hasRenderers())
        return;
    _textureFile = fileName;
    _barTexType = texType;
    // An empty name is accepted and clears the bar image.
    if (fileName.empty())
        _barRenderer->resetRender();
    else
        widgetLoadSprite(_barRenderer, fileName, texType);
    // With its own sizing and no size yet, the slider adopts the size of the first bar image, and
    // later images leave it alone.
    if (!_ignoreSize && _customSize.equals(Size::ZERO))
        _customSize = _barRenderer->getContentSize();
    afterSliderBarLoaded();
}

void Slider::afterSliderBarLoaded()
{
    refreshColorAndOpacity();
    _barRendererAdaptDirty = true;
    _progressBarRendererDirty = true;
    applyRendererSize(_barRenderer->getContentSize());
    // Kept for fitSliderBar and for setCapInsetsBarRenderer, which puts this size and rectangle
    // back before it applies insets.
    _barTextureSize = _barRenderer->getContentSize();
    _originalBarRect = _barRenderer->getTextureRect();
}

void Slider::loadProgressBarTexture(const std::string& fileName, TextureResType texType)
{
    if (!hasRenderers())
        return;
    _progressBarTextureFile = fileName;
    _progressBarTexType = texType;
    if (fileName.empty())
        _progressBarRenderer->resetRender();
    else
        widgetLoadSprite(_progressBarRenderer, fileName, texType);
    afterProgressBarLoaded();
}

void Slider::afterProgressBarLoaded()
{
    refreshColorAndOpacity();
    // Set again after each load or copy, so the fill keeps its left edge as the fixed end.
    _progressBarRenderer->setAnchorPoint(Vec2(0.0f, 0.5f));
    // Size and rectangle are recorded while the image is whole. updateVisualSlider cuts the
    // rectangle to the percentage and computes each cut from this full width.
    _progressBarTextureSize = _progressBarRenderer->getContentSize();
    _originalProgressBarRect = _progressBarRenderer->getTextureRect();
    _progressBarRendererDirty = true;
}

void Slider::loadSlidBallTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                                  TextureResType texType)
{
    loadSlidBallTextureNormal(normal, texType);
    loadSlidBallTexturePressed(pressed, texType);
    loadSlidBallTextureDisabled(disabled, texType);
}

void Slider::loadSlidBallTextureNormal(const std::string& normal, TextureResType texType)
{
    if (!hasRenderers())
        return;
    _slidBallNormalTextureFile = normal;
    _ballNTexType = texType;
    if (normal.empty())
        static_cast<Node*>(_slidBallNormalRenderer)->init(); // back to no image
    else
        widgetLoadSprite(_slidBallNormalRenderer, normal, texType);
    refreshColorAndOpacity();
}

void Slider::loadSlidBallTexturePressed(const std::string& pressed, TextureResType texType)
{
    if (!hasRenderers())
        return;
    _slidBallPressedTextureFile = pressed;
    // showPressedState reads this flag: with an image it swaps sprites, without one it enlarges
    // the normal ball.
    _isSliderBallPressedTextureLoaded = !pressed.empty();
    _ballPTexType = texType;
    if (pressed.empty())
        static_cast<Node*>(_slidBallPressedRenderer)->init();
    else
        widgetLoadSprite(_slidBallPressedRenderer, pressed, texType);
    refreshColorAndOpacity();
}

void Slider::loadSlidBallTextureDisabled(const std::string& disabled, TextureResType texType)
{
    if (!hasRenderers())
        return;
    _slidBallDisabledTextureFile = disabled;
    // showDisabledState reads this flag: with an image it swaps sprites, without one it greys the
    // normal ball.
    _isSliderBallDisabledTexturedLoaded = !disabled.empty();
    _ballDTexType = texType;
    if (disabled.empty())
        static_cast<Node*>(_slidBallDisabledRenderer)->init();
    else
        widgetLoadSprite(_slidBallDisabledRenderer, disabled, texType);
    refreshColorAndOpacity();
}

// ---- percentage ----

void Slider::setMaxPercent(int percent)
{
    // The maximum is a divisor in updateVisualSlider, so zero must never get in.
    if (percent < 1) {
        log("Slider: a maximum percentage of %d is refused (it must be at least 1)", percent);
        return;
    }
    _maxPercent = percent;
}

void Slider::setPercent(int percent)
{
    // With a maximum of 100, 130 becomes 100 and -5 becomes 0. The comparison below uses the
    // clamped value, so dragging on past an end sends no further events.
    if (percent > _maxPercent)
        percent = _maxPercent;
    if (percent < 0)
        percent = 0;
    if (_percent == percent)
        return;
    _percent = percent;
    // Drawn before the event, so a listener finds the ball already in place. The event is sent for
    // calls from code as well as for touches.
    updateVisualSlider();
    dispatchSliderEvent(EventType::ON_PERCENTAGE_CHANGED);
}

void Slider::updateVisualSlider()
{
    if (!hasRenderers())
        return;
    // Divided as double because both values are integers: integer division would give 0 for
    // anything below the maximum.
    const float ratio = static_cast<float>(static_cast<double>(_percent) / _maxPercent);
    // At 30 of 100 on a bar 200 long the ball sits at 60. Nine-slice makes the fill 60 wide;
    // otherwise a 120 wide image is cut to 36, and its scale stretches that over the same
    // distance.
    const float distance = _barLength * ratio;
    _slidBallRenderer->setPosition(distance, _contentSize.height / 2.0f);
    if (_scale9Enabled) {
        _progressBarRenderer->setPreferredSize(Size(distance, _contentSize.height));
    } else {
        Rect rect = _progressBarRenderer->getTextureRect();
        rect.size.width = _progressBarTextureSize.width * ratio;
        _progressBarRenderer->setTextureRect(rect, _progressBarRenderer->isTextureRectRotated(), rect.size);
    }
}

float Slider::getPercentWithBallPos(const Vec2& pt) const
{
    Vec3 p;
    // Called for the local point it writes to p; the hit result is ignored, so points beside the
    // bar convert too. It names Widget's version because the slider's own hitTest never fills p.
    Widget::hitTest(pt, _hittedByCamera, &p);
    // The bar has no length until fitSliderBar has run on a size with a width.
    if (_barLength <= 0)
        return 0;
    // On a bar 200 long with a maximum of 100, x = 50 gives 25. A point left of the bar gives a
    // negative value and one past its end more than the maximum; setPercent clamps both.
    return p.x / _barLength * _maxPercent;
}

void Slider::dispatchSliderEvent(EventType type)
{
    // Any of the three listeners may release the slider, and the later ones still use it.
    RetainGuard keep(this);
    if (_sliderEventListener && _sliderEventSelector)
        (_sliderEventListener->*_sliderEventSelector)(this, 0);
    if (_eventCallback)
        _eventCallback(this, type);
    // Only _eventCallback receives the event type; this one and the selector above are passed 0.
    if (_ccEventCallback)
        _ccEventCallback(this, 0);
}

// ---- touch ----

bool Slider::hitTest(const Vec2& pt, const Camera* camera, Vec3* p) const
{
    if (!hasRenderers())
        return false;
    // The ball is tested besides the bar because it can stick out: at 0 percent its middle lies on
    // the bar's left end. The normal sprite stands for the ball whichever look is showing.
    const Size ball = _slidBallNormalRenderer->getContentSize();
    if (isScreenPointInRect(pt, camera, _slidBallNormalRenderer->getWorldToNodeTransform(),
                            Rect(0, 0, ball.width, ball.height), nullptr))
        return true;
    const Size bar = _barRenderer->getContentSize();
    return isScreenPointInRect(pt, camera, _barRenderer->getWorldToNodeTransform(), Rect(0, 0, bar.width, bar.height),
                               nullptr);
}

bool Slider::handleTouchBegan(Touch* touch, Event* event)
{
    RetainGuard keep(this);
    // Runs first because the code below depends on _hitted and _touchBeganPosition, which belong
    // to the touch that has just begun.
    const bool pass = Widget::handleTouchBegan(touch, event);
    if (_hitted) {
        // Pressing the bar away from the ball makes the ball jump there. The cast drops the
        // fraction, so 25.9 becomes 25. If the value changes, ON_PERCENTAGE_CHANGED comes before
        // ON_SLIDEBALL_DOWN.
        setPercent(static_cast<int>(getPercentWithBallPos(_touchBeganPosition)));
        dispatchSliderEvent(EventType::ON_SLIDEBALL_DOWN);
    }
    return pass;
}

void Slider::handleTouchMoved(Touch* touch, Event* event)
{
    RetainGuard keep(this);
    // Widget's own move handling is not called. Every move sets the percentage from the finger's
    // position, so a drag that leaves the bar keeps steering the ball, held at the ends by the
    // clamping.
    _touchMovePosition = touch->getLocation();
    setPercent(static_cast<int>(getPercentWithBallPos(_touchMovePosition)));
}

void Slider::handleTouchEnded(Touch* touch, Event* event)
{
    RetainGuard keep(this);
    // The slider's own event follows Widget's handling of the release, and the guard covers a
    // listener that drops the slider in between.
    Widget::handleTouchEnded(touch, event);
    dispatchSliderEvent(EventType::ON_SLIDEBALL_UP);
}

void Slider::handleTouchCancelled(Touch* touch, Event* event)
{
    RetainGuard keep(this);
    Widget::handleTouchCancelled(touch, event);
    // A cancelled touch keeps the percentage reached so far; only the event type differs from a
    // normal release.
    dispatchSliderEvent(EventType::ON_SLIDEBALL_CANCEL);
}

// ---- nine-slice and sizes ----

void Slider::setScale9Enabled(bool able)
{
    if (!hasRenderers() || _scale9Enabled == able)
        return;
    _scale9Enabled = able;
    _barRenderer->setScale9Enabled(_scale9Enabled);
    _progressBarRenderer->setScale9Enabled(_scale9Enabled);
    if (_scale9Enabled) {
        // The call below stores false in _prevIgnoreSize. Reading the old choice first and writing
        // it back afterwards lets a later switch to plain mode restore it.
        const bool ignoreBefore = _ignoreSize;
        ignoreContentAdaptWithSize(false);
        _prevIgnoreSize = ignoreBefore;
    } else {
        ignoreContentAdaptWithSize(_prevIgnoreSize);
    }
    // Insets set in plain mode were only stored, so they are applied to the sprites here.
    setCapInsetsBarRenderer(_capInsetsBarRenderer);
    setCapInsetProgressBarRenderer(_capInsetsProgressBarRenderer);
    _barRendererAdaptDirty = true;
    _progressBarRendererDirty = true;
}

void Slider::ignoreContentAdaptWithSize(bool ignore)
{
    // Nine-slice works with the custom size, so a request to ignore it is dropped while the mode
    // is on.
    if (!_scale9Enabled || !ignore) {
        Widget::ignoreContentAdaptWithSize(ignore);
        _prevIgnoreSize = ignore;
    }
}

void Slider::setCapInsets(const Rect& capInsets)
{
    // The same insets go to both sprites, but each restricts them to its own size, so the stored
    // values can differ.
    setCapInsetsBarRenderer(capInsets);
    setCapInsetProgressBarRenderer(capInsets);
}

void Slider::setCapInsetsBarRenderer(const Rect& capInsets)
{
    if (!hasRenderers())
        return;
    _capInsetsBarRenderer = Helper::restrictCapInsetRect(capInsets, _barRenderer->getContentSize());
    // In plain mode the restricted insets are only kept for a later switch to nine-slice.
    if (!_scale9Enabled)
        return;
    _barRenderer->setTextureRect(_originalBarRect, _barRenderer->isTextureRectRotated(), _barTextureSize);
    _barRenderer->setCapInsets(_capInsetsBarRenderer);
}

void Slider::setCapInsetProgressBarRenderer(const Rect& capInsets)
{
    if (!hasRenderers())
        return;
    _capInsetsProgressBarRenderer = Helper::restrictCapInsetRect(capInsets, _progressBarRenderer->getContentSize());
    if (!_scale9Enabled)
        return;
    // Plain mode may have cut this rectangle to the percentage. The whole image is put back first,
    // so that the insets divide all of it.
    _progressBarRenderer->setTextureRect(_originalProgressBarRect, _progressBarRenderer->isTextureRectRotated(),
                                         _progressBarTextureSize);
    _progressBarRenderer->setCapInsets(_capInsetsProgressBarRenderer);
}

Node* Slider::getVirtualRenderer() { return _barRenderer; }

Size Slider::getVirtualRendererSize() const { return hasRenderers() ? _barRenderer->getContentSize() : Size::ZERO; }

void Slider::handleSizeChanged()
{
    Widget::handleSizeChanged();
    _barRendererAdaptDirty = true;
    _progressBarRendererDirty = true;
}

void Slider::adaptRenderers()
{
    if (!hasRenderers())
        return;
    // The bar goes first: fitSliderBar sets _barLength, from which the fill's width is computed.
    // Two flags let a new progress image be fitted without touching the bar.
    if (_barRendererAdaptDirty) {
        fitSliderBar();
        _barRendererAdaptDirty = false;
    }
    if (_progressBarRendererDirty) {
        fitSliderProgressBar();
        _progressBarRendererDirty = false;
    }
}

void Slider::fitSliderBar()
{
    // Must be set before updateVisualSlider at the end, which places the ball by this length.
    _barLength = _contentSize.width;
    if (_unifySize) {
        _barRenderer->setPreferredSize(_contentSize);
    } else if (_ignoreSize) {
        _barRenderer->setScale(1.0f);
    } else if (_scale9Enabled) {
        _barRenderer->setPreferredSize(_contentSize);
        _barRenderer->setScale(1.0f);
    } else {
        // The result is not needed here: even if the image could not be fitted, the ball and the
        // fill still have to be placed.
        widgetFitRenderer(_barRenderer, _barTextureSize, _contentSize);
    }
    _barRenderer->setPosition(_contentSize.width / 2.0f, _contentSize.height / 2.0f);
    updateVisualSlider();
}

void Slider::fitSliderProgressBar()
{
    if (_unifySize) {
        _progressBarRenderer->setPreferredSize(_contentSize);
    } else if (_ignoreSize) {
        // A progress image without area has nothing to scale (the ratio would not be finite).
        if (!_scale9Enabled)
            widgetFitRenderer(_progressBarRenderer, _progressBarTextureSize, _contentSize);
    } else if (_scale9Enabled) {
        _progressBarRenderer->setPreferredSize(_contentSize);
        _progressBarRenderer->setScale(1.0f);
    } else if (!widgetFitRenderer(_progressBarRenderer, _progressBarTextureSize, _contentSize)) {
        // When the image cannot be fitted, the fill keeps its old position and width.
        return;
    }
    _progressBarRenderer->setPosition(0.0f, _contentSize.height / 2.0f);
    // Some branches above give the fill the full content size; this brings it back to the
    // percentage.
    updateVisualSlider();
}

// ---- press looks ----

void Slider::showNormalState()
{
    if (!hasRenderers())
        return;
    _slidBallNormalRenderer->setVisible(true);
    _slidBallPressedRenderer->setVisible(false);
    _slidBallDisabledRenderer->setVisible(false);
    // Takes off the grey that showDisabledState may have left.
    _slidBallNormalRenderer->setGLProgramState(normalProgramStateFor(_slidBallNormalRenderer->getTexture()));
    // Undoes the enlargement of a press without its own image.
    _slidBallNormalRenderer->setScale(_sliderBallNormalTextureScaleX, _sliderBallNormalTextureScaleY);
}

void Slider::showPressedState()
{
    if (!hasRenderers())
        return;
    _slidBallNormalRenderer->setGLProgramState(normalProgramStateFor(_slidBallNormalRenderer->getTexture()));
    if (_isSliderBallPressedTextureLoaded) {
        _slidBallNormalRenderer->setVisible(false);
        _slidBallPressedRenderer->setVisible(true);
        _slidBallDisabledRenderer->setVisible(false);
    } else {
        // Added to the stored scale, not to the current one, so repeated calls do not build up: a
        // scale of 1.0 with a zoom of 0.1 stays at 1.1.
        _slidBallNormalRenderer->setScale(_sliderBallNormalTextureScaleX + _zoomScale,
                                          _sliderBallNormalTextureScaleY + _zoomScale);
    }
}

void Slider::showDisabledState()
{
    if (!hasRenderers())
        return;
    if (_isSliderBallDisabledTexturedLoaded) {
        _slidBallNormalRenderer->setVisible(false);
        _slidBallDisabledRenderer->setVisible(true);
    } else {
        _slidBallNormalRenderer->setGLProgramState(grayProgramStateFor(_slidBallNormalRenderer->getTexture()));
    }
    // A slider can be disabled in the middle of a press, so the press zoom is removed here as
    // well.
    _slidBallNormalRenderer->setScale(_sliderBallNormalTextureScaleX, _sliderBallNormalTextureScaleY);
    _slidBallPressedRenderer->setVisible(false);
}

// ---- cloning ----

Widget* Slider::createCloneInstance() { return Slider::create(); }

void Slider::copyOwnProperties(Widget* widget)
{
    auto* slider = dynamic_cast<Slider*>(widget);
    if (!slider || !hasRenderers() || !slider->hasRenderers())
        return;
    _prevIgnoreSize = slider->_prevIgnoreSize;
    // Sets the mode first, since it decides how the copied images are fitted and how the
    // percentage is drawn.
    setScale9Enabled(slider->_scale9Enabled);
    slider->_barRenderer->copyTo(_barRenderer);
    // Measures the copied bar, as after a load; the progress sprite gets the same treatment below.
    afterSliderBarLoaded();
    slider->_progressBarRenderer->copyTo(_progressBarRenderer);
    afterProgressBarLoaded();
    _slidBallNormalRenderer->setSpriteFrame(slider->_slidBallNormalRenderer->getSpriteFrame());
    _slidBallPressedRenderer->setSpriteFrame(slider->_slidBallPressedRenderer->getSpriteFrame());
    _slidBallDisabledRenderer->setSpriteFrame(slider->_slidBallDisabledRenderer->getSpriteFrame());
    refreshColorAndOpacity();
    setPercent(slider->getPercent());
    _maxPercent = slider->_maxPercent;
    _isSliderBallPressedTextureLoaded = slider->_isSliderBallPressedTextureLoaded;
    _isSliderBallDisabledTexturedLoaded = slider->_isSliderBallDisabledTexturedLoaded;
    // The listeners are taken over after setPercent, so copying the percentage does not call the
    // source's listeners with the clone.
    _sliderEventListener = slider->_sliderEventListener;
    _sliderEventSelector = slider->_sliderEventSelector;
    _eventCallback = slider->_eventCallback;
    _ccEventCallback = slider->_ccEventCallback;
}

} // namespace ui
} // namespace rook
