/*
 * Shows a percentage of one image along a bar that grows from its left or right end.
 * fitBarRenderer works out _totalLength and places the sprite, and updateProgressBar turns the
 * percentage into either a cut texture rectangle or, with nine-slice, a preferred width. A load
 * records the uncut size and rectangle first, since both later steps build on them. Size changes
 * only set a dirty flag, which adaptRenderers answers with a new fit.
 */
#include "rook/widgets/controls/LoadingBar.h"

#include <cmath>
#include <new>

#include "rook/foundation/Log.h"
#include "rook/foundation/MakeAutoreleased.h"
#include "rook/foundation/ObjectFactory.h"
#include "rook/widgets/Helper.h"
#include "rook/widgets/Scale9Sprite.h"
#include "rook/widgets/controls/WidgetImages.h"

namespace rook {
namespace ui {

namespace {
ObjectFactory::TypeInfo loadingBarFactoryEntry("LoadingBar", &LoadingBar::createInstance);
} // namespace

LoadingBar::LoadingBar() = default;
LoadingBar::~LoadingBar() = default;

LoadingBar* LoadingBar::create()
{
    return makeAutoreleased(new (std::nothrow) LoadingBar(), [](LoadingBar* b) { return b->init(); });
}

Ref* LoadingBar::createInstance() { return create(); }

LoadingBar* LoadingBar::create(const std::string& textureName, float percentage)
{
    return create(textureName, TextureResType::LOCAL, percentage);
}

LoadingBar* LoadingBar::create(const std::string& textureName, TextureResType texType, float percentage)
{
    // A bar from plain create() stands at 100 percent, while this one goes to the given
    // percentage, 0 if the caller names none.
    LoadingBar* bar = create();
    if (bar) {
        bar->loadTexture(textureName, texType);
        bar->setPercent(percentage);
    }
    return bar;
}

std::string LoadingBar::getDescription() const { return "LoadingBar"; }

void LoadingBar::createRenderers()
{
    _barRenderer = Scale9Sprite::create();
    _barRenderer->setScale9Enabled(false);
    addRendererChild(_barRenderer, -1, -1);
    _barRenderer->setAnchorPoint(Vec2(0.0f, 0.5f));
}

// A bar made without init has no renderer: what would use it does nothing.
void LoadingBar::applyDirectionFlip()
{
    // The rectangle is cut from its right side in both directions, so a bar growing from the right
    // is mirrored to keep the same end of the image at its start. Nine-slice leaves the flip
    // untouched.
    if (_barRenderer && !_scale9Enabled)
        _barRenderer->setFlippedX(_direction != Direction::LEFT);
}

void LoadingBar::loadTexture(const std::string& texture, TextureResType texType)
{
    if (!_barRenderer || texture.empty())
        return;
    _textureFile = texture;
    _renderBarTexType = texType;
    if (texType == TextureResType::LOCAL)
        _barRenderer->setTexture(texture);
    else if (texType == TextureResType::PLIST)
        _barRenderer->setSpriteFrame(texture);
    // Only a bar with its own sizing and no size yet adopts the image's size; later loads keep it.
    if (!_ignoreSize && _customSize.equals(Size::ZERO))
        _customSize = _barRenderer->getContentSize();
    afterBarTextureLoaded();
}

void LoadingBar::afterBarTextureLoaded()
{
    // Size and rectangle are read while the texture is still whole. updateProgressBar below
    // narrows the rectangle, and setCapInsets needs the uncut one to restore it.
    _barRendererTextureSize = _barRenderer->getContentSize();
    _originalRect = _barRenderer->getTextureRect();
    _barRenderer->setAnchorPoint(_direction == Direction::RIGHT ? Vec2(1.0f, 0.5f) : Vec2(0.0f, 0.5f));
    applyDirectionFlip();
    _barRenderer->setCapInsets(_capInsets);
    refreshColorAndOpacity();
    fitBarRenderer();
    applyRendererSize(_barRendererTextureSize);
    updateProgressBar();
    _barRendererAdaptDirty = true;
}

void LoadingBar::setDirection(Direction direction)
{
    if (_direction == direction)
        return;
    _direction = direction;
    if (!_barRenderer)
        return;
    // The anchor sits on the end that stays fixed. With a length of 200 and a height of 20, RIGHT
    // pins the sprite's right edge at (200, 10), so a smaller width shrinks towards it.
    switch (_direction) {
    case Direction::RIGHT:
        _barRenderer->setAnchorPoint(Vec2(1.0f, 0.5f));
        _barRenderer->setPosition(_totalLength, _contentSize.height / 2.0f);
        break;
    case Direction::LEFT:
        _barRenderer->setAnchorPoint(Vec2(0.0f, 0.5f));
        _barRenderer->setPosition(0.0f, _contentSize.height / 2.0f);
        break;
    }
    applyDirectionFlip();
}

void LoadingBar::setPercent(float percent)
{
    // NaN would fail both range checks below and reach the texture rectangle.
    if (std::isnan(percent)) {
        log("LoadingBar: a percentage that is not a number is refused");
        return;
    }
    if (percent > 100)
        percent = 100;
    if (percent <= 0)
        percent = 0;
    if (_percent == percent)
        return;
    _percent = percent;
    // Without a length the percentage is only stored; the next load applies it through
    // afterBarTextureLoaded.
    if (_totalLength > 0)
        updateProgressBar();
}

void LoadingBar::updateProgressBar()
{
    if (!_barRenderer)
        return;
    // At 25 percent of a length of 200, nine-slice makes the sprite 50 wide. Otherwise an 80 wide
    // texture is cut to 20, and the scale set by fitBarRenderer stretches that to the bar.
    if (_scale9Enabled) {
        _barRenderer->setPreferredSize(Size(_percent / 100.0f * _totalLength, _contentSize.height));
    } else {
        Rect rect = _barRenderer->getTextureRect();
        rect.size.width = _barRendererTextureSize.width * (_percent / 100.0f);
        _barRenderer->setTextureRect(rect, _barRenderer->isTextureRectRotated(), rect.size);
    }
}

void LoadingBar::fitBarRenderer()
{
    if (!_barRenderer)
        return;
    // The length is the content width, except for a plain bar that ignores its custom size: there
    // it is the texture's own width at scale 1.
    if (_unifySize) {
        _totalLength = _contentSize.width;
    } else if (_ignoreSize) {
        if (!_scale9Enabled) {
            _totalLength = _barRendererTextureSize.width;
            _barRenderer->setScale(1.0f);
        }
    } else {
        _totalLength = _contentSize.width;
        if (_scale9Enabled) {
            // The preferred width depends on _totalLength, which has just changed.
            updateProgressBar();
            _barRenderer->setScale(1.0f);
        } else if (!widgetFitRenderer(_barRenderer, _barRendererTextureSize, _contentSize)) {
            return;
        }
    }
    switch (_direction) {
    case Direction::LEFT:
        _barRenderer->setPosition(0.0f, _contentSize.height / 2.0f);
        break;
    case Direction::RIGHT:
        _barRenderer->setPosition(_totalLength, _contentSize.height / 2.0f);
        break;
    }
}

void LoadingBar::setScale9Enabled(bool enabled)
{
    if (!_barRenderer || _scale9Enabled == enabled)
        return;
    _scale9Enabled = enabled;
    _barRenderer->setScale9Enabled(_scale9Enabled);
    if (_scale9Enabled) {
        // Saved around the call, which overwrites _prevIgnoreSize with false; switching nine-slice
        // off passes the saved value back.
        const bool ignoreBefore = _ignoreSize;
        ignoreContentAdaptWithSize(false);
        _prevIgnoreSize = ignoreBefore;
    } else {
        ignoreContentAdaptWithSize(_prevIgnoreSize);
    }
    setCapInsets(_capInsets);
    // Follows setCapInsets, which in nine-slice mode puts the whole texture rectangle back. In
    // plain mode this call cuts the rectangle to the percentage again.
    updateProgressBar();
    _barRendererAdaptDirty = true;
}

void LoadingBar::setCapInsets(const Rect& capInsets)
{
    _capInsets = Helper::restrictCapInsetRect(capInsets, _barRendererTextureSize);
    if (!_barRenderer || !_scale9Enabled)
        return;
    // Plain mode may have cut the rectangle to the percentage, and the insets must divide the
    // whole image.
    _barRenderer->setTextureRect(_originalRect, _barRenderer->isTextureRectRotated(), _barRendererTextureSize);
    _barRenderer->setCapInsets(_capInsets);
}

void LoadingBar::ignoreContentAdaptWithSize(bool ignore)
{
    // Nine-slice needs the custom size, so only a request to use it passes while the mode is on.
    if (!_scale9Enabled || !ignore) {
        Widget::ignoreContentAdaptWithSize(ignore);
        _prevIgnoreSize = ignore;
    }
}

Node* LoadingBar::getVirtualRenderer() { return _barRenderer; }

void LoadingBar::handleSizeChanged()
{
    Widget::handleSizeChanged();
    _barRendererAdaptDirty = true;
}

void LoadingBar::adaptRenderers()
{
    if (!_barRendererAdaptDirty)
        return;
    fitBarRenderer();
    _barRendererAdaptDirty = false;
}

Widget* LoadingBar::createCloneInstance() { return LoadingBar::create(); }

void LoadingBar::copyOwnProperties(Widget* widget)
{
    auto* bar = dynamic_cast<LoadingBar*>(widget);
    if (!bar || !_barRenderer || !bar->_barRenderer)
        return;
    _prevIgnoreSize = bar->_prevIgnoreSize;
    setScale9Enabled(bar->_scale9Enabled);
    bar->_barRenderer->copyTo(_barRenderer);
    // Measures the copied image before setCapInsets, which restricts the insets against that size.
    afterBarTextureLoaded();
    setCapInsets(bar->_capInsets);
    setPercent(bar->_percent);
    setDirection(bar->_direction);
    _textureFile = bar->_textureFile;
    _totalLength = bar->_totalLength;
    _barRendererTextureSize = bar->_barRendererTextureSize;
}

} // namespace ui
} // namespace rook
