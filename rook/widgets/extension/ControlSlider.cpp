/*
 * Turns a horizontal drag into a number between two limits and shows it as a thumb position and a
 * cropped progress image. The touch handlers derive a value from the finger's x and pass it to
 * setValue, which clamps it, calls needsLayout and fires VALUE_CHANGED. Both limit setters end in
 * setValue too, so the picture follows the number. A slider constructed without init has no
 * sprites, hence the null checks in layout and touch start.
 */
#include "rook/widgets/extension/ControlSlider.h"

#include <algorithm>
#include <new>

#include "rook/foundation/Touch.h"
#include "rook/scene/Sprite.h"
#include "rook/widgets/extension/ControlUtils.h"

namespace rook {
namespace extension {

ControlSlider::~ControlSlider()
{
    // Gives back the references that the four sprite setters took through setRetained.
    RK_SAFE_RELEASE(_thumbSprite);
    RK_SAFE_RELEASE(_selectedThumbSprite);
    RK_SAFE_RELEASE(_progressSprite);
    RK_SAFE_RELEASE(_backgroundSprite);
}

ControlSlider* ControlSlider::create(const char* bgFile, const char* progressFile, const char* thumbFile)
{
    return create(Sprite::create(bgFile), Sprite::create(progressFile), Sprite::create(thumbFile));
}

ControlSlider* ControlSlider::create(const char* bgFile, const char* progressFile, const char* thumbFile,
                                     const char* selectedThumbSpriteFile)
{
    return create(Sprite::create(bgFile), Sprite::create(progressFile), Sprite::create(thumbFile),
                  Sprite::create(selectedThumbSpriteFile));
}

ControlSlider* ControlSlider::create(Sprite* backgroundSprite, Sprite* progressSprite, Sprite* thumbSprite)
{
    // The lambda returns nothing, so the result of initWithSprites is dropped here. An init that
    // stops early leaves the sprites null, which needsLayout and onTouchBegan test for.
    return autoreleasedAfter(new (std::nothrow) ControlSlider(),
                             [&](ControlSlider* s) { s->initWithSprites(backgroundSprite, progressSprite, thumbSprite); });
}

ControlSlider* ControlSlider::create(Sprite* backgroundSprite, Sprite* progressSprite, Sprite* thumbSprite,
                                     Sprite* selectedThumbSprite)
{
    return autoreleasedAfter(new (std::nothrow) ControlSlider(), [&](ControlSlider* s) {
        s->initWithSprites(backgroundSprite, progressSprite, thumbSprite, selectedThumbSprite);
    });
}

bool ControlSlider::initWithSprites(Sprite* backgroundSprite, Sprite* progressSprite, Sprite* thumbSprite)
{
    // Tested ahead of the other overload because the thumb's texture is read here.
    if (!backgroundSprite || !progressSprite || !thumbSprite)
        return false;
    Sprite* selected = Sprite::createWithTexture(thumbSprite->getTexture(), thumbSprite->getTextureRect());
    if (!selected)
        return false;
    selected->setColor(Color3B(166, 166, 166));
    return initWithSprites(backgroundSprite, progressSprite, thumbSprite, selected);
}

bool ControlSlider::initWithSprites(Sprite* backgroundSprite, Sprite* progressSprite, Sprite* thumbSprite,
                                    Sprite* selectedThumbSprite)
{
    if (!Control::init())
        return false;
    if (!backgroundSprite || !progressSprite || !thumbSprite || !selectedThumbSprite)
        return false;
    setIgnoreAnchorPointForPosition(false);
    setBackgroundSprite(backgroundSprite);
    setProgressSprite(progressSprite);
    setThumbSprite(thumbSprite);
    setSelectedThumbSprite(selectedThumbSprite);

    // Measured before the sprites are moved below; just the size of the union is used, not its
    // origin.
    const Rect box = ControlUtils::rectUnion(backgroundSprite->getBoundingBox(), thumbSprite->getBoundingBox());
    setContentSize(box.size);
    const float midY = _contentSize.height / 2;

    backgroundSprite->setAnchorPoint(Vec2(0.5f, 0.5f));
    backgroundSprite->setPosition(Vec2(_contentSize.width / 2, midY));
    addChild(backgroundSprite);
    // Anchored at its left edge, so that narrowing the texture rect in needsLayout cuts the bar
    // from the right.
    progressSprite->setAnchorPoint(Vec2(0.0f, 0.5f));
    progressSprite->setPosition(Vec2(0, midY));
    addChild(progressSprite);
    thumbSprite->setPosition(Vec2(0, midY));
    addChild(thumbSprite);
    selectedThumbSprite->setPosition(Vec2(0, midY));
    selectedThumbSprite->setVisible(false);
    addChild(selectedThumbSprite);

    _minimumValue = 0;
    _maximumValue = 1;
    // Touches reach the whole range until the allowed range is narrowed.
    _minimumAllowedValue = _minimumValue;
    _maximumAllowedValue = _maximumValue;
    // Comes last: it needs the limits for clamping and for the division in needsLayout, and the
    // sprites to place them. VALUE_CHANGED therefore fires once during init.
    setValue(_minimumValue);
    return true;
}

void ControlSlider::setThumbSprite(Sprite* sprite) { setRetained(_thumbSprite, sprite); }
void ControlSlider::setSelectedThumbSprite(Sprite* sprite) { setRetained(_selectedThumbSprite, sprite); }
void ControlSlider::setProgressSprite(Sprite* sprite) { setRetained(_progressSprite, sprite); }
void ControlSlider::setBackgroundSprite(Sprite* sprite) { setRetained(_backgroundSprite, sprite); }

void ControlSlider::setEnabled(bool enabled)
{
    Control::setEnabled(enabled);
    if (_thumbSprite)
        _thumbSprite->setOpacity(enabled ? 255 : 128);
}

void ControlSlider::setValue(float value)
{
    _value = std::max(_minimumValue, std::min(value, _maximumValue));
    needsLayout();
    sendActionsForControlEvents(EventType::VALUE_CHANGED);
}

void ControlSlider::setMinimumValue(float value)
{
    _minimumValue = value;
    _minimumAllowedValue = value;
    // An empty range would make needsLayout divide by zero. With 0 to 1, a new minimum of 5 gives
    // 5 to 6, and a value of 0 becomes 5.
    if (_minimumValue >= _maximumValue)
        _maximumValue = _minimumValue + 1.0f;
    setValue(_value);
}

void ControlSlider::setMaximumValue(float value)
{
    _maximumValue = value;
    _maximumAllowedValue = value;
    // The mirror case: with 0 to 1, a new maximum of -2 gives -3 to -2, and a value of 0 becomes
    // -2.
    if (_maximumValue <= _minimumValue)
        _minimumValue = _maximumValue - 1.0f;
    setValue(_value);
}

void ControlSlider::needsLayout()
{
    if (!_thumbSprite || !_selectedThumbSprite || !_progressSprite || !_backgroundSprite)
        return;
    // With limits 0 and 1, a value of 0.25 and a background 200 wide, x is 50: the thumbs move to
    // 50 and the progress image is cropped to a width of 50.
    const float fraction = (_value - _minimumValue) / (_maximumValue - _minimumValue);
    const float x = fraction * _backgroundSprite->getContentSize().width;
    _thumbSprite->setPositionX(x);
    _selectedThumbSprite->setPositionX(x);

    // The progress bar shows the part of its image left of the thumb.
    Rect rect = _progressSprite->getTextureRect();
    rect.size.width = x;
    _progressSprite->setTextureRect(rect, _progressSprite->isTextureRectRotated(), rect.size);
}

bool ControlSlider::isTouchInside(Touch* touch)
{
    Vec2 location = touch->getLocation();
    // The bounding box below is in the parent's space, so the touch has to be converted to it.
    if (_parent)
        location = _parent->convertToNodeSpace(location);
    Rect box = getBoundingBox();
    const float thumbWidth = _thumbSprite ? _thumbSprite->getContentSize().width : 0.0f;
    box.size.width += thumbWidth;
    // Shifting by half the added width keeps the box centred: 100 to 300 with a thumb 40 wide
    // becomes 80 to 320.
    box.origin.x -= thumbWidth / 2;
    return box.containsPoint(location);
}

Vec2 ControlSlider::locationFromTouch(Touch* touch)
{
    Vec2 location = getTouchLocation(touch);
    const float width = _backgroundSprite ? _backgroundSprite->getContentSize().width : 0.0f;
    location.x = std::max(0.0f, std::min(location.x, width));
    return location;
}

float ControlSlider::valueForLocation(const Vec2& location) const
{
    // The inverse of needsLayout; the caller must make sure there is a background. With limits 0
    // and 1, an allowed maximum of 0.8 and a width of 200, x = 190 gives 0.95, which is cut to
    // 0.8.
    const float fraction = location.x / _backgroundSprite->getContentSize().width;
    float value = _minimumValue + fraction * (_maximumValue - _minimumValue);
    value = std::min(value, _maximumAllowedValue);
    return std::max(value, _minimumAllowedValue);
}

bool ControlSlider::onTouchBegan(Touch* touch, Event*)
{
    if (!isTouchInside(touch) || !isEnabled() || !isVisible() || !_backgroundSprite)
        return false;
    setSelected(true);
    _thumbSprite->setVisible(false);
    _selectedThumbSprite->setVisible(true);
    setValue(valueForLocation(locationFromTouch(touch)));
    return true;
}

void ControlSlider::onTouchMoved(Touch* touch, Event*)
{
    setValue(valueForLocation(locationFromTouch(touch)));
}

void ControlSlider::onTouchEnded(Touch*, Event*)
{
    // The thumb still has the x that needsLayout gave it, so the release re-applies the shown
    // value and fires VALUE_CHANGED again. A value set by code outside the allowed range is pulled
    // into it here.
    if (isSelected())
        setValue(valueForLocation(_thumbSprite->getPosition()));
    _thumbSprite->setVisible(true);
    _selectedThumbSprite->setVisible(false);
    setSelected(false);
}

} // namespace extension
} // namespace rook
