/*
 * Builds the bar from three stacked sprites, a stretchable body between two rounded caps, and
 * keeps their size, place and opacity in step with the parent view. Scrolling reaches it through
 * notifyScrolled, which refits the bar and, with auto-hide on, restarts the fade timer; update
 * then runs that timer down each frame. A touch holds the fade until it ends. The opacity asked
 * for and the opacity drawn are separate values, so fading does not lose the wanted one.
 */
#include "rook/widgets/containers/ScrollViewBar.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "rook/foundation/MakeAutoreleased.h"
#include "rook/foundation/ScriptSupport.h"
#include "rook/foundation/Utils.h"
#include "rook/scene/Sprite.h"
#include "rook/widgets/containers/ScrollView.h"

namespace rook {
namespace ui {

namespace {

// 12 x 6 palette PNG: a white anti-aliased half disc, flat side on the bottom row; the alpha
// falls off towards the rim through the palette's transparency table.
const char* const kHalfCircleImage =
    "iVBORw0KGgoAAAANSUhEUgAAAAwAAAAGCAMAAADAMI+zAAAAGFBMVEX///////////////////////////////8pK8DIAAAACHRSTlMACHDL+xjT"
    "/9Wq0vIAAAAtSURBVHjaRchBDgAwCAJBBNT//7imaeqcWAAEZYuBkdVX5fxvTwXYH6ENwRs+Mh8Bf5YlH9gAAAAASUVORK5CYII=";
const char* const kHalfCircleKey = "/__halfCircleImage";

// 12 x 1 palette PNG, opaque white.
const char* const kBodyImage =
    "iVBORw0KGgoAAAANSUhEUgAAAAwAAAABCAMAAADdNb8LAAAAA1BMVEX///+nxBvIAAAAC0lEQVR42mNgQAIAAA0AAaPi+BkAAAAASUVORK5CYII=";
const char* const kBodyKey = "/__bodyImage";

const Color3B kDefaultBarColor(52, 65, 87);

// Pulling the content past an edge shortens the bar this many times faster than it is pulled.
const float kOutOfBoundaryShrink = 20.0f;

} // namespace

ScrollViewBar::ScrollViewBar(ScrollView* parent, int direction) : _parent(parent), _direction(direction)
{
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
}

ScrollViewBar::~ScrollViewBar() = default;

ScrollViewBar* ScrollViewBar::create(ScrollView* parent, int direction)
{
    return makeAutoreleased(new (std::nothrow) ScrollViewBar(parent, direction),
                            [](ScrollViewBar* bar) { return bar->init(); });
}

// The three sprites must exist before notifyScrolled runs, since it reads the body's size and
// moves the upper cap.
bool ScrollViewBar::init()
{
    if (!ProtectedNode::init())
        return false;
    _upperHalfCircle = utils::createSpriteFromBase64Cached(kHalfCircleImage, kHalfCircleKey);
    if (!_upperHalfCircle)
        return false;
    _upperHalfCircle->setAnchorPoint(Vec2(0.5f, 0.0f));
    addProtectedChild(_upperHalfCircle);

    // The lower cap reuses the upper cap's texture and rectangle and is mirrored by the negative y
    // scale. Both caps are anchored at their flat side, so they grow outwards from the body's two
    // ends.
    _lowerHalfCircle = Sprite::createWithTexture(_upperHalfCircle->getTexture(), _upperHalfCircle->getTextureRect(),
                                                 _upperHalfCircle->isTextureRectRotated());
    if (!_lowerHalfCircle)
        return false;
    _lowerHalfCircle->setScaleY(-1.0f);
    _lowerHalfCircle->setAnchorPoint(Vec2(0.5f, 0.0f));
    addProtectedChild(_lowerHalfCircle);

    _body = utils::createSpriteFromBase64Cached(kBodyImage, kBodyKey);
    if (!_body)
        return false;
    _body->setAnchorPoint(Vec2(0.5f, 0.0f));
    addProtectedChild(_body);

    setColor(kDefaultBarColor);
    // With auto-hide on this first fit also shows the bar and starts the timer, so the next two
    // lines hide it again and clear the time left. In the other order a new bar would appear
    // before anything scrolled.
    notifyScrolled(Vec2::ZERO);
    showAt(0);
    _autoHideRemainingTime = 0.0f;
    // Length is built along the bar's own y axis in both directions; the quarter turn lays it
    // along the view's x axis.
    if (_direction == static_cast<int>(ScrollView::Direction::HORIZONTAL))
        setRotation(90.0f);
    return true;
}

void ScrollViewBar::onEnter()
{
    // When the script engine reports the enter event as handled, the native onEnter and the update
    // scheduling below are both skipped.
    if (_scriptType == 2 && ScriptEngineManager::sendNodeEventToScriptExtended(this, 0))
        return;
    ProtectedNode::onEnter();
    scheduleUpdate();
}

void ScrollViewBar::update(float dt) { fadeStep(dt); }

// Calls the base class by name because this class's setOpacity only stores the wanted value and
// draws nothing.
void ScrollViewBar::showAt(uint8_t opacity) { ProtectedNode::setOpacity(opacity); }

// Stores the margins only; the bar moves at the next notifyScrolled.
void ScrollViewBar::setCornerOffset(const Vec2& offset)
{
    if (_direction == static_cast<int>(ScrollView::Direction::HORIZONTAL)) {
        _marginForLength = offset.x;
        _marginFromBoundary = offset.y;
    } else {
        _marginFromBoundary = offset.x;
        _marginForLength = offset.y;
    }
}

Vec2 ScrollViewBar::getCornerOffset() const
{
    if (_direction == static_cast<int>(ScrollView::Direction::HORIZONTAL))
        return Vec2(_marginForLength, _marginFromBoundary);
    return Vec2(_marginFromBoundary, _marginForLength);
}

void ScrollViewBar::setThickness(float width)
{
    // The scale is relative to the unscaled body: with a body 12 wide, a width of 6 gives 0.5. A
    // body without width is left alone, which avoids a division by zero.
    const float bodyWidth = _body->getContentSize().width;
    if (!(bodyWidth > 0.0f))
        return;
    const float scale = width / bodyWidth;
    _body->setScaleX(scale);
    _upperHalfCircle->setScale(scale);
    // The y scale stays negative, or the lower cap would flip up into the body.
    _lowerHalfCircle->setScale(scale, -scale);
}

float ScrollViewBar::getThickness() const { return _body->getBoundingBox().size.width; }

void ScrollViewBar::setAutoHide(bool autoHide)
{
    _autoHide = autoHide;
    // Without auto-hide nothing would ever show the bar again, so it shows now.
    showAt(autoHide ? 0 : _opacity);
}

// Example for a vertical bar with view 200, container 800 and length margin 20: the length is 200
// / 800 * (200 - 40) = 40. Pulled 10 past an edge, the divisor grows to 800 + 10 * 20 = 1000 and
// the length drops to 32.
void ScrollViewBar::notifyScrolled(const Vec2& outOfBoundary)
{
    if (_autoHide) {
        _autoHideRemainingTime = _fadeTime;
        showAt(_opacity);
    }
    Layout* inner = _parent ? _parent->getInnerContainer() : nullptr;
    if (!inner)
        return;

    const bool vertical = _direction != static_cast<int>(ScrollView::Direction::HORIZONTAL);
    const float containerMeasure = vertical ? inner->getContentSize().height : inner->getContentSize().width;
    const float viewMeasure = vertical ? _parent->getContentSize().height : _parent->getContentSize().width;
    const float outValue = vertical ? outOfBoundary.y : outOfBoundary.x;
    // The container's position falls as the window moves up or right over the content, so its
    // negative is the distance scrolled from the bottom or left.
    const float containerOffset = -(vertical ? inner->getPositionY() : inner->getPositionX());

    float denominator = containerMeasure;
    if (outValue != 0.0f)
        denominator += std::abs(outValue) * kOutOfBoundaryShrink;
    float length = 0.0f;
    if (denominator > 0.0f)
        length = viewMeasure / denominator * std::abs(viewMeasure - 2.0f * _marginForLength);

    const float position = layoutPosition(length, outValue, containerMeasure, viewMeasure, containerOffset);

    const float bodyHeight = _body->getTextureRect().size.height;
    if (bodyHeight > 0.0f)
        _body->setScaleY(length / bodyHeight);
    // The body is anchored at its bottom and stretched to the new length, so this puts the upper
    // cap on its top end. The lower cap stays put.
    _upperHalfCircle->setPositionY(_body->getPositionY() + length);

    if (vertical)
        setPosition(Vec2(_parent->getContentSize().width - _marginFromBoundary, position));
    else
        setPosition(Vec2(position, _marginFromBoundary));
}

float ScrollViewBar::layoutPosition(float length, float outValue, float containerMeasure, float viewMeasure,
                                    float containerOffset) const
{
    float span = containerMeasure - viewMeasure;
    if (outValue != 0.0f)
        span += std::abs(outValue);
    float ratio = 0.0f;
    // Clamping keeps the bar between its margins while the content is pulled past an edge. A
    // container as long as the view has no span, and the ratio stays 0.
    if (span != 0.0f)
        ratio = std::min(std::max(containerOffset / span, 0.0f), 1.0f);
    return _marginForLength + ratio * (viewMeasure - length - 2.0f * _marginForLength);
}

void ScrollViewBar::fadeStep(float dt)
{
    if (!_autoHide || _autoHideRemainingTime <= 0.0f || _touching)
        return;
    _autoHideRemainingTime -= dt;
    // The timer starts at the fade time itself, so fading normally begins with the first step
    // after the last scroll. The bar holds its full opacity only if the fade time was shortened
    // meanwhile. With fade time 0.2 and opacity 102, a step of 0.05 leaves 0.15, a fraction of
    // 0.75, shown as 76.
    if (_autoHideRemainingTime <= _fadeTime) {
        _autoHideRemainingTime = std::max(0.0f, _autoHideRemainingTime);
        const float fraction = _fadeTime > 0.0f ? _autoHideRemainingTime / _fadeTime : 0.0f;
        showAt(static_cast<uint8_t>(fraction * _opacity));
    }
}

void ScrollViewBar::notifyTouchBegan()
{
    if (_autoHide)
        _touching = true;
}

void ScrollViewBar::notifyTouchEnded()
{
    if (!_autoHide)
        return;
    _touching = false;
    // Only a bar that still has time left gets a fresh fade. A touch that never scrolled leaves a
    // hidden bar hidden.
    if (_autoHideRemainingTime > 0.0f)
        _autoHideRemainingTime = _fadeTime;
}

} // namespace ui
} // namespace rook
