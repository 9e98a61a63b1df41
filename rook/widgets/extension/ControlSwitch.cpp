/*
 * Slides a strip of two images, a thumb and optional labels behind a mask to show an on or off
 * state. ControlSwitchSprite owns the strip and its geometry, all derived from one horizontal
 * offset that is clamped and laid out again whenever it is set. ControlSwitch holds the state,
 * translates touches into that offset, and on release settles the strip at one end through setOn,
 * which may animate it with a tween. The sprite must exist before the move and end handlers run;
 * onTouchBegan ensures this by refusing the touch otherwise.
 */
#include "rook/widgets/extension/ControlSwitch.h"

#include <algorithm>
#include <new>

#include "rook/foundation/MakeAutoreleased.h"
#include "rook/foundation/Touch.h"
#include "rook/renderer/Texture2D.h"
#include "rook/scene/ClippingNode.h"
#include "rook/scene/label/Label.h"

namespace rook {
namespace extension {

// ---- ControlSwitchSprite ----

ControlSwitchSprite::~ControlSwitchSprite()
{
    // Covers what the setters and init took through setRetained. _clipper is not among them, as
    // init merely adds it as a child.
    RK_SAFE_RELEASE(_maskTexture);
    RK_SAFE_RELEASE(_onSprite);
    RK_SAFE_RELEASE(_offSprite);
    RK_SAFE_RELEASE(_thumbSprite);
    RK_SAFE_RELEASE(_onLabel);
    RK_SAFE_RELEASE(_offLabel);
    RK_SAFE_RELEASE(_stencil);
}

ControlSwitchSprite* ControlSwitchSprite::create(Sprite* maskSprite, Sprite* onSprite, Sprite* offSprite,
                                                 Sprite* thumbSprite, Label* onLabel, Label* offLabel)
{
    return makeAutoreleased(new (std::nothrow) ControlSwitchSprite(), [&](ControlSwitchSprite* s) {
        return s->initWithMaskSprite(maskSprite, onSprite, offSprite, thumbSprite, onLabel, offLabel);
    });
}

bool ControlSwitchSprite::initWithMaskSprite(Sprite* maskSprite, Sprite* onSprite, Sprite* offSprite,
                                             Sprite* thumbSprite, Label* onLabel, Label* offLabel)
{
    // The mask's texture is the switch's stencil and size: a mask sprite without one makes none.
    if (!maskSprite || !onSprite || !offSprite || !thumbSprite || !maskSprite->getTexture())
        return false;
    if (!initWithTexture(maskSprite->getTexture()))
        return false;
    _onPosition = 0;
    // A negative offset that brings the thumb's centre half a thumb from the left edge. With an on
    // image 100 wide and a thumb 40 wide it is 20 - 100 = -80, and the thumb, centred at 100 + x,
    // moves from 100 to 20.
    _offPosition = thumbSprite->getContentSize().width / 2 - onSprite->getContentSize().width;
    _sliderXPosition = _onPosition;
    setOnSprite(onSprite);
    setOffSprite(offSprite);
    setThumbSprite(thumbSprite);
    setOnLabel(onLabel);
    setOffLabel(offLabel);

    Sprite* stencil = Sprite::createWithTexture(maskSprite->getTexture());
    // Kept because needsLayout has to position the stencil later.
    setRetained(_stencil, stencil);
    _clipper = ClippingNode::create(stencil);
    // Mask pixels with alpha at or below the threshold hide the strip, so the shape follows the
    // mask's transparency rather than its rectangle.
    _clipper->setAlphaThreshold(0.1f);
    _clipper->addChild(onSprite);
    _clipper->addChild(offSprite);
    if (onLabel)
        _clipper->addChild(onLabel);
    if (offLabel)
        _clipper->addChild(offLabel);
    // Added last so that the thumb is drawn over both images and the labels.
    _clipper->addChild(thumbSprite);
    addChild(_clipper);

    // Must precede the next two calls: the content size is read from _maskTexture, and needsLayout
    // returns without doing anything while it is null.
    setMaskTexture(maskSprite->getTexture());
    setContentSize(_maskTexture->getContentSize());
    needsLayout();
    return true;
}

void ControlSwitchSprite::setMaskTexture(Texture2D* texture) { setRetained(_maskTexture, texture); }
void ControlSwitchSprite::setOnSprite(Sprite* sprite) { setRetained(_onSprite, sprite); }
void ControlSwitchSprite::setOffSprite(Sprite* sprite) { setRetained(_offSprite, sprite); }
void ControlSwitchSprite::setThumbSprite(Sprite* sprite) { setRetained(_thumbSprite, sprite); }
void ControlSwitchSprite::setOnLabel(Label* label) { setRetained(_onLabel, label); }
void ControlSwitchSprite::setOffLabel(Label* label) { setRetained(_offLabel, label); }

void ControlSwitchSprite::updateTweenAction(float value, const std::string&)
{
    // Receives the values of the tween started in ControlSwitch::setOn. The key is not checked, so
    // a tween with another key would move the strip too.
    setSliderXPosition(value);
}

void ControlSwitchSprite::setSliderXPosition(float x)
{
    // The off position has to be the smaller of the two for this clamp to work. With -80 and 0, an
    // x of -95 becomes -80 and 12 becomes 0.
    _sliderXPosition = std::max(_offPosition, std::min(x, _onPosition));
    needsLayout();
}

void ControlSwitchSprite::needsLayout()
{
    // Laid out only once its init has given it every part.
    if (!_onSprite || !_offSprite || !_thumbSprite || !_maskTexture || !_stencil)
        return;
    const float x = _sliderXPosition;
    const Size on = _onSprite->getContentSize();
    const Size off = _offSprite->getContentSize();
    const Size mask = _maskTexture->getContentSize();
    // The images lie end to end and the thumb is centred on their seam. With both images 100 wide
    // and x = -80, the centres are at -30 for on, 70 for off and 20 for the thumb.
    _onSprite->setPosition(Vec2(on.width / 2 + x, on.height / 2));
    _offSprite->setPosition(Vec2(on.width + off.width / 2 + x, off.height / 2));
    _thumbSprite->setPosition(Vec2(on.width + x, mask.height / 2));
    _stencil->setPosition(Vec2(mask.width / 2, mask.height / 2));
    const float thumbWidth = _thumbSprite->getContentSize().width;
    if (_onLabel) {
        _onLabel->setAnchorPoint(Vec2(0.5f, 0.5f));
        // The labels are shifted a sixth of the thumb's width away from the seam, on to the left
        // and off to the right, because the thumb covers part of each image there.
        _onLabel->setPosition(Vec2(_onSprite->getPositionX() - thumbWidth / 6, on.height / 2));
    }
    if (_offLabel) {
        _offLabel->setAnchorPoint(Vec2(0.5f, 0.5f));
        _offLabel->setPosition(Vec2(_offSprite->getPositionX() + thumbWidth / 6, off.height / 2));
    }
    setFlippedY(true);
}

// ---- ControlSwitch ----

ControlSwitch::~ControlSwitch()
{
    RK_SAFE_RELEASE(_switchSprite);
}

ControlSwitch* ControlSwitch::create(Sprite* maskSprite, Sprite* onSprite, Sprite* offSprite, Sprite* thumbSprite)
{
    return create(maskSprite, onSprite, offSprite, thumbSprite, nullptr, nullptr);
}

ControlSwitch* ControlSwitch::create(Sprite* maskSprite, Sprite* onSprite, Sprite* offSprite, Sprite* thumbSprite,
                                     Label* onLabel, Label* offLabel)
{
    return makeAutoreleased(new (std::nothrow) ControlSwitch(), [&](ControlSwitch* s) {
        return s->initWithMaskSprite(maskSprite, onSprite, offSprite, thumbSprite, onLabel, offLabel);
    });
}

bool ControlSwitch::initWithMaskSprite(Sprite* maskSprite, Sprite* onSprite, Sprite* offSprite, Sprite* thumbSprite)
{
    return initWithMaskSprite(maskSprite, onSprite, offSprite, thumbSprite, nullptr, nullptr);
}

bool ControlSwitch::initWithMaskSprite(Sprite* maskSprite, Sprite* onSprite, Sprite* offSprite, Sprite* thumbSprite,
                                       Label* onLabel, Label* offLabel)
{
    if (!Control::init())
        return false;
    ControlSwitchSprite* sprite =
        ControlSwitchSprite::create(maskSprite, onSprite, offSprite, thumbSprite, onLabel, offLabel);
    // Null here covers a missing sprite or a mask without a texture, which the sprite's own init
    // rejects; null labels are accepted.
    if (!sprite)
        return false;
    // Matches the strip, which its init leaves at the on position, so no slide or event is needed.
    _on = true;
    setRetained(_switchSprite, sprite);
    const Size size = sprite->getContentSize();
    sprite->setPosition(Vec2(size.width / 2, size.height / 2));
    addChild(sprite);
    setIgnoreAnchorPointForPosition(false);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(size);
    return true;
}

void ControlSwitch::setOn(bool isOn)
{
    setOn(isOn, false);
}

void ControlSwitch::setOn(bool isOn, bool animated)
{
    // The state changes at once, even when the strip is still sliding. VALUE_CHANGED below
    // likewise fires without waiting for the animation, and also when the state is the same as
    // before.
    _on = isOn;
    // A switch that was never initialised has no strip to slide.
    if (_switchSprite) {
        const float target = isOn ? _switchSprite->getOnPosition() : _switchSprite->getOffPosition();
        // The tween starts from the current offset, so a strip released halfway through a drag
        // continues from there instead of jumping.
        if (animated)
            _switchSprite->runAction(
                ActionTween::create(kSlideDuration, "sliderXPosition", _switchSprite->getSliderXPosition(), target));
        else
            _switchSprite->setSliderXPosition(target);
    }
    sendActionsForControlEvents(EventType::VALUE_CHANGED);
}

void ControlSwitch::setEnabled(bool enabled)
{
    _enabled = enabled;
    if (_switchSprite)
        _switchSprite->setOpacity(enabled ? 255 : 128);
}

Vec2 ControlSwitch::locationFromTouch(Touch* touch)
{
    return getTouchLocation(touch);
}

bool ControlSwitch::onTouchBegan(Touch* touch, Event*)
{
    if (!_switchSprite || !isTouchInside(touch) || !isEnabled() || !isVisible())
        return false;
    _moved = false;
    // Remembers where the strip was gripped, so it does not jump to the finger. With the strip at
    // -80 and a touch at 30 this is 110; moving to 50 then gives 50 - 110 = -60.
    _initialTouchXPosition = locationFromTouch(touch).x - _switchSprite->getSliderXPosition();
    _switchSprite->getThumbSprite()->setColor(Color3B(166, 166, 166));
    _switchSprite->needsLayout();
    return true;
}

void ControlSwitch::onTouchMoved(Touch* touch, Event*)
{
    // A single move event is enough to make the release count as a drag instead of a tap.
    _moved = true;
    _switchSprite->setSliderXPosition(locationFromTouch(touch).x - _initialTouchXPosition);
}

void ControlSwitch::touchFinished(Touch* touch)
{
    _switchSprite->getThumbSprite()->setColor(Color3B(255, 255, 255));
    const float x = locationFromTouch(touch).x;
    // After a drag the finger's position decides, not the strip's: on a switch 120 wide, 60 or
    // more means on and 59 means off. A tap toggles wherever it lands.
    setOn(_moved ? x >= _switchSprite->getContentSize().width / 2 : !_on, true);
}

void ControlSwitch::onTouchEnded(Touch* touch, Event*)
{
    touchFinished(touch);
}

void ControlSwitch::onTouchCancelled(Touch* touch, Event*)
{
    // Settled like a normal release, so that the strip does not stay between its ends and the
    // thumb gets its colour back.
    touchFinished(touch);
}

} // namespace extension
} // namespace rook
