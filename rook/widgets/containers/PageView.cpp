/*
 * Pages are ordinary list items stretched to the view's size, and the current page is whichever
 * one lies at the view's centre. A press records the starting page, each container move refreshes
 * the current one, and a release either snaps or scrolls to a neighbour. When the auto-scroll is
 * done, a scroll-level adapter compares the two indices and reports a turn if they differ. The
 * optional indicator is a renderer child outside the item list; item changes give it the page
 * count, while layout and movement tell it which page to mark.
 */
#include "rook/widgets/containers/PageView.h"

#include <algorithm>
#include <new>

#include "rook/foundation/MakeAutoreleased.h"
#include "rook/foundation/ObjectFactory.h"
#include "rook/scene/Sprite.h"
#include "rook/widgets/RetainGuard.h"
#include "rook/widgets/containers/PageViewIndicator.h"

namespace rook {
namespace ui {

namespace {

ObjectFactory::TypeInfo pageViewFactoryEntry("PageView", &PageView::createInstance);

// A fling at least this fast (points per second along the direction) turns one page.
const float kPageTurnSpeed = 500.0f;
const int kIndicatorZOrder = 10000;
const Color3B kSelectedDotColor(100, 100, 255);
// Serves both as the point of the view and as the anchor of the page, so a page's middle is
// brought to the view's middle.
const Vec2 kCentre(0.5f, 0.5f);

} // namespace

// ---- creation ----

PageView::PageView() = default;

PageView::~PageView() { _pageTurnCallback = nullptr; }

PageView* PageView::create()
{
    return makeAutoreleased(new (std::nothrow) PageView(), [](PageView* v) { return v->init(); });
}

Ref* PageView::createInstance() { return create(); }

bool PageView::init()
{
    if (!ListView::init())
        return false;
    // Calls the override below, which also resets the indicator's relative position; no indicator
    // exists yet, so nothing is moved.
    setDirection(Direction::HORIZONTAL);
    setMagneticType(MagneticType::CENTER);
    setScrollBarEnabled(false);
    return true;
}

std::string PageView::getDescription() const { return "PageView"; }

// ---- pages ----

void PageView::addPage(Widget* page) { pushBackCustomItem(page); }

void PageView::insertPage(Widget* page, int index) { insertCustomItem(page, index); }

void PageView::removePage(Widget* page) { removeItem(getIndex(page)); }

void PageView::removePageAtIndex(ssize_t index) { removeItem(index); }

void PageView::removeAllPages() { removeAllItems(); }

// Overwrites whatever size the caller gave the page, since centring and turning rely on one page
// filling the view.
void PageView::applyItemLayoutParameter(Widget* page)
{
    page->setContentSize(_contentSize);
    ListView::applyItemLayoutParameter(page);
}

ssize_t PageView::getCurrentPageIndex()
{
    // A pending layout means items may have changed since the index was stored, so it is looked up
    // again; otherwise the stored value is current enough to return.
    if (_itemsLayoutDirty)
        _currentPageIndex = centerPageIndex();
    return _currentPageIndex;
}

void PageView::setCurrentPageIndex(ssize_t index) { jumpToItem(index, kCentre, kCentre); }

void PageView::scrollToPage(ssize_t index) { scrollToItem(index); }

void PageView::scrollToPage(ssize_t index, float time) { scrollToItem(index, time); }

void PageView::scrollToItem(ssize_t index) { scrollToItem(index, _scrollDuration); }

void PageView::scrollToItem(ssize_t index, float time)
{
    // The destination is computed from item positions, so a pending layout must run first.
    if (_itemsLayoutDirty)
        forceDoLayout();
    // A negative time selects the list's scroll duration, 1 second by default; zero is passed on
    // as it is.
    ListView::scrollToItem(index, kCentre, kCentre, time < 0.0f ? _scrollDuration : time);
}

// Switching direction replaces a custom indicator position with the default for the new axis: low
// and centred for horizontal, near the left edge for vertical.
void PageView::setDirection(Direction dir)
{
    ListView::setDirection(dir);
    if (dir == Direction::HORIZONTAL)
        _indicatorPositionAsAnchorPoint = Vec2(0.5f, 0.1f);
    else if (dir == Direction::VERTICAL)
        _indicatorPositionAsAnchorPoint = Vec2(0.1f, 0.5f);
    if (_indicator) {
        _indicator->setAxis(static_cast<int>(dir));
        placeIndicator();
    }
}

void PageView::doLayout()
{
    if (!_itemsLayoutDirty)
        return;
    ListView::doLayout();
    if (_indicator) {
        _currentPageIndex = centerPageIndex();
        _indicator->markPage(_currentPageIndex);
    }
}

void PageView::handleSizeChanged()
{
    ListView::handleSizeChanged();
    placeIndicator();
}

void PageView::markItemsChanged()
{
    ListView::markItemsChanged();
    if (_indicator)
        _indicator->setPageCount(static_cast<ssize_t>(_items.size()));
}

// ---- moving and turning ----

void PageView::moveContainerBy(const Vec2& delta, bool canStartBounceBack)
{
    // The base class moves the container first, because the centre lookup must see the new
    // position. The turn adapter depends on this refresh to find the page at rest when the scroll
    // ends.
    ScrollView::moveContainerBy(delta, canStartBounceBack);
    _currentPageIndex = centerPageIndex();
    if (_indicator)
        _indicator->markPage(_currentPageIndex);
}

void PageView::onScrollPress(Touch* touch)
{
    ScrollView::onScrollPress(touch);
    // The flag stays set until a turn is reported, so a second press during an unfinished turn
    // keeps the first press's starting page and the whole movement is compared with it.
    if (_turnArmed)
        return;
    _currentPageIndex = centerPageIndex();
    _pageIndexAtPress = _currentPageIndex;
    _turnArmed = true;
}

void PageView::onScrollRelease(Touch* touch)
{
    // The scroll view's release, not the list's: whatever auto-scroll it started is replaced
    // below by the page's own.
    ScrollView::onScrollRelease(touch);
    if (_items.empty())
        return;
    const Vec2 velocity = constrainToDirection(touchMoveVelocity());
    Widget* current = getItem(_currentPageIndex);
    if (velocity.length() < kPageTurnSpeed || !current) {
        snapToMagneticItem();
        return;
    }
    // The vector from the container's present position to where the current page is centred. With
    // pages 200 wide and page 0 at rest at x = 0, a drag to -60 gives back.x = 60, so a leftward
    // fling turns to page 1. A drag to -120 already makes page 1 current and back.x = -80; the
    // same fling then only settles page 1 and does not skip to page 2.
    const Vec2 back = constrainToDirection(itemDestination(kCentre, current, kCentre) - getInnerContainerPosition());
    if (back.x * velocity.x > 0.0f || back.y * velocity.y > 0.0f) {
        // The fling goes back towards the current page's resting place.
        snapToMagneticItem();
        return;
    }
    // Later pages lie to the right or below, so the container moves left (negative x) or up
    // (positive y) to reach them.
    const bool forward = velocity.y > 0.0f || velocity.x < 0.0f;
    const ssize_t last = static_cast<ssize_t>(_items.size()) - 1;
    // Clamped at both ends: with five pages, a forward fling on page 4 stays on 4 and scrolls it
    // back to the centre.
    _currentPageIndex = std::min(std::max(_currentPageIndex + (forward ? 1 : -1), ssize_t(0)), last);
    if (_itemsLayoutDirty)
        forceDoLayout();
    ListView::scrollToItem(_currentPageIndex, kCentre, kCentre, _scrollDuration);
}

// ---- events ----

void PageView::addEventListener(const PageTurnCallback& callback)
{
    _pageTurnCallback = callback;
    installPageTurnAdapter();
}

void PageView::addEventListener(const ScrollView::EventCallback& callback)
{
    // Cleared so that a clone of this view doesn't install an adapter over the listener it copied.
    _pageTurnAdapterInstalled = false;
    ScrollView::addEventListener(callback);
}

void PageView::installPageTurnAdapter()
{
    ScrollView::addEventListener([this](Ref*, ScrollView::EventType type) {
        if (type == ScrollView::EventType::AUTO_SCROLL_DONE && _pageIndexAtPress != _currentPageIndex)
            sendPageTurned();
    });
    _pageTurnAdapterInstalled = true;
}

void PageView::sendPageTurned()
{
    // A callback may release the last outside reference to the view, and _turnArmed is still
    // written afterwards.
    RetainGuard keep(this);
    if (_pageTurnCallback)
        _pageTurnCallback(this, EventType::PAGE_TURNED);
    if (_ccEventCallback)
        _ccEventCallback(this, static_cast<int>(EventType::PAGE_TURNED));
    _turnArmed = false;
}

// ---- indicator ----

void PageView::setIndicatorEnabled(bool enabled)
{
    if (enabled == (_indicator != nullptr))
        return;
    if (!enabled) {
        removeRendererChild(_indicator);
        _indicator = nullptr;
        return;
    }
    _indicator = PageViewIndicator::create();
    if (!_indicator)
        return;
    _indicator->setAxis(static_cast<int>(_direction));
    // Added as a renderer child because addChild would turn the widget into a page that scrolls
    // with the others.
    addRendererChild(_indicator, kIndicatorZOrder, _indicator->getTag());
    // Each enabling creates a new indicator, so colours, opacity, scale and texture set on an
    // earlier one are not carried over; the relative position is, as the view stores it.
    _indicator->getSelectedMarker()->setColor(kSelectedDotColor);
    placeIndicator();
    // Pages added before the indicator get their dots now.
    _indicator->setPageCount(static_cast<ssize_t>(_items.size()));
    _indicator->markPage(getCurrentPageIndex());
}

void PageView::placeIndicator()
{
    if (_indicator)
        _indicator->setPosition(Vec2(_contentSize.width * _indicatorPositionAsAnchorPoint.x,
                                     _contentSize.height * _indicatorPositionAsAnchorPoint.y));
}

void PageView::setIndicatorPositionAsAnchorPoint(const Vec2& positionAsAnchorPoint)
{
    _indicatorPositionAsAnchorPoint = positionAsAnchorPoint;
    placeIndicator();
}

void PageView::setIndicatorPosition(const Vec2& position)
{
    if (!_indicator)
        return;
    // Kept as a fraction so the place follows later resizes: x = 100 in a view 400 wide is stored
    // as 0.25 and becomes 200 at a width of 800. A zero dimension stores 0 and avoids the
    // division.
    _indicatorPositionAsAnchorPoint =
        Vec2(_contentSize.width > 0.0f ? position.x / _contentSize.width : 0.0f,
             _contentSize.height > 0.0f ? position.y / _contentSize.height : 0.0f);
    _indicator->setPosition(position);
}

Vec2 PageView::getIndicatorPosition() const { return _indicator ? _indicator->getPosition() : Vec2::ZERO; }

// Like the other appearance setters below, this has no effect without an indicator, and the value
// is not remembered for a later one.
void PageView::setIndicatorSpaceBetweenIndexNodes(float spacing)
{
    if (_indicator)
        _indicator->setDotSpacing(spacing);
}

float PageView::getIndicatorSpaceBetweenIndexNodes() const { return _indicator ? _indicator->getDotSpacing() : 0.0f; }

void PageView::setIndicatorSelectedIndexColor(const Color3B& color)
{
    if (_indicator)
        _indicator->getSelectedMarker()->setColor(color);
}

Color3B PageView::getIndicatorSelectedIndexColor() const
{
    return _indicator ? _indicator->getSelectedMarker()->getColor() : Color3B::WHITE;
}

void PageView::setIndicatorSelectedIndexOpacity(uint8_t opacity)
{
    if (_indicator)
        _indicator->getSelectedMarker()->setOpacity(opacity);
}

uint8_t PageView::getIndicatorSelectedIndexOpacity() const
{
    return _indicator ? _indicator->getSelectedMarker()->getOpacity() : 255;
}

void PageView::setIndicatorIndexNodesColor(const Color3B& color)
{
    if (_indicator)
        _indicator->setDotsColor(color);
}

Color3B PageView::getIndicatorIndexNodesColor() const
{
    return _indicator ? _indicator->getDotsColor() : Color3B::WHITE;
}

void PageView::setIndicatorIndexNodesOpacity(uint8_t opacity)
{
    if (_indicator)
        _indicator->setDotsOpacity(opacity);
}

uint8_t PageView::getIndicatorIndexNodesOpacity() const { return _indicator ? _indicator->getDotsOpacity() : 255; }

void PageView::setIndicatorIndexNodesScale(float scale)
{
    if (!_indicator)
        return;
    _indicator->setDotsScale(scale);
    _indicator->markPage(_currentPageIndex);
}

float PageView::getIndicatorIndexNodesScale() const { return _indicator ? _indicator->getDotsScale() : 1.0f; }

void PageView::setIndicatorIndexNodesTexture(const std::string& file, TextureResType type)
{
    if (!_indicator)
        return;
    _indicator->setDotsTexture(file, static_cast<int>(type));
    _indicator->markPage(_currentPageIndex);
}

// ---- cloning ----

Widget* PageView::createCloneInstance() { return PageView::create(); }

void PageView::copyOwnProperties(Widget* widget)
{
    // A model of another type leaves the clone unchanged. The indicator itself is not copied, only
    // its relative position.
    auto* model = dynamic_cast<PageView*>(widget);
    if (!model)
        return;
    ListView::copyOwnProperties(model);
    _pageTurnCallback = model->_pageTurnCallback;
    _ccEventCallback = model->_ccEventCallback;
    _currentPageIndex = model->_currentPageIndex;
    _pageIndexAtPress = model->_pageIndexAtPress;
    _autoScrollStopEpsilon = model->_autoScrollStopEpsilon;
    _indicatorPositionAsAnchorPoint = model->_indicatorPositionAsAnchorPoint;
    _turnArmed = model->_turnArmed;
    // The scroll-level listener copied from the model would report the model's pages.
    if (model->_pageTurnAdapterInstalled)
        installPageTurnAdapter();
}

} // namespace ui
} // namespace rook
