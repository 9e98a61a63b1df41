/*
 * Lines up widgets in a column or row inside a scroll view's inner container and keeps them in
 * _items, a separately retained list whose order decides their places. Insertion and removal shift
 * _curSelectedIndex along with its item. doLayout hands out z-orders and margins, fits the
 * container to the items and lays it out; it does nothing unless a layout is due, and the jump
 * methods run it before they move. Items can also be found by their distance to a point, which the
 * magnetic types use to end flings and drags with an item on an anchor. Touches passed to
 * interceptTouchEvent select an item and are reported through two callbacks.
 */
#include "rook/widgets/containers/ListView.h"

#include <algorithm>
#include <new>

#include "rook/foundation/Log.h"
#include "rook/foundation/MakeAutoreleased.h"
#include "rook/foundation/ObjectFactory.h"
#include "rook/widgets/RetainGuard.h"

namespace rook {
namespace ui {

namespace {

ObjectFactory::TypeInfo listViewFactoryEntry("ListView", &ListView::createInstance);

} // namespace

// ---- creation and children ----

ListView::ListView() { setTouchEnabled(true); }

// Each entry of _items carries a reference of its own, apart from the container's, and it is given
// back here.
ListView::~ListView()
{
    for (Widget* item : _items)
        item->release();
    _items.clear();
    RK_SAFE_RELEASE_NULL(_model);
    _selectionCallback = nullptr;
}

ListView* ListView::create()
{
    return makeAutoreleased(new (std::nothrow) ListView(), [](ListView* v) { return v->init(); });
}

Ref* ListView::createInstance() { return create(); }

bool ListView::init()
{
    if (!ScrollView::init())
        return false;
    // Goes through the list's own setDirection, so the layout type is set to vertical along with
    // the scroll direction.
    setDirection(Direction::VERTICAL);
    return true;
}

std::string ListView::getDescription() const { return "ListView"; }

void ListView::addChild(Node* child)
{
    if (child)
        addChild(child, child->getLocalZOrder(), child->getName());
}

void ListView::addChild(Node* child, int localZOrder)
{
    if (child)
        addChild(child, localZOrder, child->getName());
}

// A list made without init takes no items, as its scroll view takes no children.
void ListView::addChild(Node* child, int localZOrder, int tag)
{
    if (!_innerContainer)
        return;
    ScrollView::addChild(child, localZOrder, tag);
    appendIfItem(child);
}

void ListView::addChild(Node* child, int localZOrder, const std::string& name)
{
    if (!_innerContainer)
        return;
    ScrollView::addChild(child, localZOrder, name);
    appendIfItem(child);
}

// Only widgets become items. Any other node stays a plain child of the scroll view, with no index,
// margin or share in the container's length. The widget goes to the end of _items whatever its
// z-order is.
void ListView::appendIfItem(Node* child)
{
    if (auto* widget = dynamic_cast<Widget*>(child)) {
        widget->retain();
        _items.push_back(widget);
        markItemsChanged();
    }
}

void ListView::removeChild(Node* child, bool cleanup)
{
    if (auto* widget = dynamic_cast<Widget*>(child)) {
        const ssize_t index = getIndex(widget);
        if (index >= 0) {
            // The selection follows its item: with index 3 selected, removing item 1 makes it 2,
            // removing item 3 makes it -1, and removing item 4 leaves it at 3.
            if (index == _curSelectedIndex)
                _curSelectedIndex = -1;
            else if (index < _curSelectedIndex)
                --_curSelectedIndex;
            _items.erase(_items.begin() + index);
            markItemsChanged();
            // The container still holds the widget until the scroll view removes it below.
            widget->release();
        }
    }
    ScrollView::removeChild(child, cleanup);
    requestDoLayout();
}

void ListView::removeAllChildren() { removeAllChildrenWithCleanup(true); }

void ListView::removeAllChildrenWithCleanup(bool cleanup)
{
    // The list's own references keep the items alive while the scroll view takes them out; they
    // are released only afterwards.
    ScrollView::removeAllChildrenWithCleanup(cleanup);
    _curSelectedIndex = -1;
    for (Widget* item : _items)
        item->release();
    _items.clear();
    markItemsChanged();
}

// ---- items ----

void ListView::setItemModel(Widget* model)
{
    if (!model)
        return;
    // Retaining before releasing keeps the model alive when the same widget is set again. A null
    // model is ignored above, so the current one stays.
    model->retain();
    RK_SAFE_RELEASE(_model);
    _model = model;
}

void ListView::pushBackDefaultItem()
{
    if (!_model)
        return;
    Widget* item = _model->clone();
    // The item is not in _items yet, so these margins are provisional; doLayout sets them again
    // once the index is known. The same holds in pushBackCustomItem.
    applyItemLayoutParameter(item);
    addChild(item);
    requestDoLayout();
}

void ListView::insertDefaultItem(ssize_t index)
{
    if (!_model)
        return;
    insertCustomItem(_model->clone(), index);
}

void ListView::pushBackCustomItem(Widget* item)
{
    if (!item)
        return;
    applyItemLayoutParameter(item);
    addChild(item);
    requestDoLayout();
}

void ListView::insertCustomItem(Widget* item, ssize_t index)
{
    if (!item || !_innerContainer)
        return;
    // An index equal to the size is allowed and appends. A refused item is neither retained nor
    // added.
    if (index < 0 || index > static_cast<ssize_t>(_items.size())) {
        log("ListView: item index %zd refused: the list has %zu items", index, _items.size());
        return;
    }
    // An item inserted at or before the selected one pushes it back: with 2 selected, inserting at
    // 2 makes it 3, while inserting at 3 leaves it at 2.
    if (_curSelectedIndex != -1 && index <= _curSelectedIndex)
        ++_curSelectedIndex;
    item->retain();
    _items.insert(_items.begin() + index, item);
    markItemsChanged();
    // Into the container without appending it again.
    ScrollView::addChild(item, item->getLocalZOrder(), item->getTag());
    // Here the item already has its index, so the margins fit its place; its neighbours get theirs
    // in doLayout.
    applyItemLayoutParameter(item);
    requestDoLayout();
}

void ListView::removeItem(ssize_t index)
{
    if (isValidIndex(index))
        removeChild(_items[index], true);
}

void ListView::removeLastItem()
{
    // The size is cast to a signed type before one is subtracted, and an empty list is left alone.
    if (!_items.empty())
        removeItem(static_cast<ssize_t>(_items.size()) - 1);
}

void ListView::removeAllItems() { removeAllChildren(); }

Widget* ListView::getItem(ssize_t index) const { return isValidIndex(index) ? _items[index] : nullptr; }

// Answers the position in _items, or -1 for null and for a widget that is not an item. The search
// is linear.
ssize_t ListView::getIndex(Widget* item) const
{
    if (!item)
        return -1;
    auto it = std::find(_items.begin(), _items.end(), item);
    return it == _items.end() ? -1 : it - _items.begin();
}

// The sizes of the first and last items feed the widened edges in outOfBoundaryAmount, so a change
// of items makes the earlier amount out of date.
void ListView::markItemsChanged() { markOutOfBoundaryDirty(); }

// ---- settings ----

void ListView::setGravity(Gravity gravity)
{
    if (_gravity == gravity)
        return;
    _gravity = gravity;
    requestDoLayout();
}

void ListView::setItemsMargin(float margin)
{
    if (_itemsMargin == margin)
        return;
    _itemsMargin = margin;
    requestDoLayout();
}

void ListView::setPadding(float left, float top, float right, float bottom)
{
    // The four single-side setters come through here as well, and a call that changes nothing
    // requests no layout.
    if (left == _leftPadding && top == _topPadding && right == _rightPadding && bottom == _bottomPadding)
        return;
    _leftPadding = left;
    _topPadding = top;
    _rightPadding = right;
    _bottomPadding = bottom;
    requestDoLayout();
}

void ListView::setLeftPadding(float padding) { setPadding(padding, _topPadding, _rightPadding, _bottomPadding); }
void ListView::setTopPadding(float padding) { setPadding(_leftPadding, padding, _rightPadding, _bottomPadding); }
void ListView::setRightPadding(float padding) { setPadding(_leftPadding, _topPadding, padding, _bottomPadding); }
void ListView::setBottomPadding(float padding) { setPadding(_leftPadding, _topPadding, _rightPadding, padding); }

void ListView::setMagneticType(MagneticType type)
{
    _magneticType = type;
    // The scroll edges depend on the magnetic type, so they are marked before the snap that may
    // use them.
    markItemsChanged();
    snapToMagneticItem();
}

void ListView::setScrollDuration(float seconds)
{
    // A negative duration leaves the old value in place, and so does NaN, since its comparison is
    // false. Zero is accepted.
    if (seconds >= 0.0f)
        _scrollDuration = seconds;
}

void ListView::setDirection(Direction dir)
{
    switch (dir) {
    case Direction::VERTICAL:
        setLayoutType(Type::VERTICAL);
        break;
    case Direction::HORIZONTAL:
        setLayoutType(Type::HORIZONTAL);
        break;
    // These two change how the view scrolls but keep the layout type set before. A value outside
    // the enum changes nothing at all.
    case Direction::NONE:
    case Direction::BOTH:
        break;
    default:
        return;
    }
    ScrollView::setDirection(dir);
}

// ---- layout ----

void ListView::applyItemLayoutParameter(Widget* item)
{
    // An existing linear parameter is changed in place, so the margins it had are overwritten. A
    // new one is attached only at the end, once it is filled in.
    auto* parameter = dynamic_cast<LinearLayoutParameter*>(item->getLayoutParameter());
    const bool made = !parameter;
    if (made)
        parameter = LinearLayoutParameter::create();
    const ssize_t index = getIndex(item);
    const ssize_t last = static_cast<ssize_t>(_items.size()) - 1;
    using LinearGravity = LinearLayoutParameter::LinearGravity;

    switch (_direction) {
    case Direction::VERTICAL:
        // A gravity meant for the other direction, such as TOP in a vertical list, matches no case
        // and leaves the parameter's gravity as it was.
        switch (_gravity) {
        case Gravity::LEFT:
            parameter->setGravity(LinearGravity::LEFT);
            break;
        case Gravity::RIGHT:
            parameter->setGravity(LinearGravity::RIGHT);
            break;
        case Gravity::CENTER_HORIZONTAL:
            parameter->setGravity(LinearGravity::CENTER_HORIZONTAL);
            break;
        default:
            break;
        }
        // Spacing goes before each item but the first. With all paddings 10, an items margin of 5
        // and three items, the top margins are 10, 5 and 5, and only the last item has a bottom
        // margin of 10. A single item counts as the first, so its bottom margin is 0.
        if (index == 0)
            parameter->setMargin(Margin(_leftPadding, _topPadding, _rightPadding, 0.0f));
        else if (index == last)
            parameter->setMargin(Margin(_leftPadding, _itemsMargin, _rightPadding, _bottomPadding));
        else
            parameter->setMargin(Margin(_leftPadding, _itemsMargin, _rightPadding, 0.0f));
        break;
    case Direction::HORIZONTAL:
        switch (_gravity) {
        case Gravity::TOP:
            parameter->setGravity(LinearGravity::TOP);
            break;
        case Gravity::BOTTOM:
            parameter->setGravity(LinearGravity::BOTTOM);
            break;
        case Gravity::CENTER_VERTICAL:
            parameter->setGravity(LinearGravity::CENTER_VERTICAL);
            break;
        default:
            break;
        }
        // The same scheme along the x axis: the items margin stands on the left of each later
        // item, and the right padding goes to the last one.
        if (index == 0)
            parameter->setMargin(Margin(_leftPadding, _topPadding, 0.0f, _bottomPadding));
        else if (index == last)
            parameter->setMargin(Margin(_itemsMargin, _topPadding, _rightPadding, _bottomPadding));
        else
            parameter->setMargin(Margin(_itemsMargin, _topPadding, 0.0f, _bottomPadding));
        break;
    default:
        break;
    }
    if (made)
        item->setLayoutParameter(parameter);
}

void ListView::doLayout()
{
    if (!_innerContainer || !_itemsLayoutDirty)
        return;
    for (size_t i = 0; i < _items.size(); ++i) {
        // insertCustomItem adds to the container without telling it the index, so the z-order is
        // what carries the list position over. It replaces the z-order given to addChild.
        _items[i]->setLocalZOrder(static_cast<int>(i));
        applyItemLayoutParameter(_items[i]);
    }
    // Margins come first, then the container's size, then its layout, which needs both.
    fitContainerToItems();
    _innerContainer->forceDoLayout();
    // Cleared last, so the flag ends false whatever the steps above did to it.
    _itemsLayoutDirty = false;
}

void ListView::fitContainerToItems()
{
    const size_t n = _items.size();
    float length = 0.0f;
    if (_direction == Direction::VERTICAL) {
        // The check also guards n - 1, which is unsigned and would wrap to a huge value for an
        // empty list. An empty list gets length 0, without paddings.
        if (n > 0) {
            // Three items 40 high with an items margin of 5 and paddings of 10 give 5 * 2 + 10 +
            // 10 + 120 = 150.
            length = _itemsMargin * (n - 1) + _topPadding + _bottomPadding;
            for (Widget* item : _items)
                length += item->getContentSize().height;
        }
        setInnerContainerSize(Size(_contentSize.width, length));
    } else if (_direction == Direction::HORIZONTAL) {
        if (n > 0) {
            length = _itemsMargin * (n - 1) + _leftPadding + _rightPadding;
            for (Widget* item : _items)
                length += item->getContentSize().width;
        }
        setInnerContainerSize(Size(length, _contentSize.height));
    }
}

void ListView::handleSizeChanged()
{
    // The container takes its width, or its height in a horizontal list, from the view, so a new
    // view size needs a new layout.
    ScrollView::handleSizeChanged();
    requestDoLayout();
}

void ListView::jumpToBottom()
{
    // A pending layout may still change the container's size, and the jump must work with the
    // final one. The other jump methods run it first for the same reason.
    doLayout();
    ScrollView::jumpToBottom();
}

void ListView::jumpToTop()
{
    doLayout();
    ScrollView::jumpToTop();
}

void ListView::jumpToLeft()
{
    doLayout();
    ScrollView::jumpToLeft();
}

void ListView::jumpToRight()
{
    doLayout();
    ScrollView::jumpToRight();
}

void ListView::jumpToTopLeft()
{
    doLayout();
    ScrollView::jumpToTopLeft();
}

void ListView::jumpToTopRight()
{
    doLayout();
    ScrollView::jumpToTopRight();
}

void ListView::jumpToBottomLeft()
{
    doLayout();
    ScrollView::jumpToBottomLeft();
}

void ListView::jumpToBottomRight()
{
    doLayout();
    ScrollView::jumpToBottomRight();
}

void ListView::jumpToPercentVertical(float percent)
{
    doLayout();
    ScrollView::jumpToPercentVertical(percent);
}

void ListView::jumpToPercentHorizontal(float percent)
{
    doLayout();
    ScrollView::jumpToPercentHorizontal(percent);
}

void ListView::jumpToPercentBothDirection(const Vec2& percent)
{
    doLayout();
    ScrollView::jumpToPercentBothDirection(percent);
}

// ---- finding items ----

Vec2 ListView::itemAnchorPosition(Widget* item, const Vec2& itemAnchorPoint) const
{
    const Size& size = item->getContentSize();
    // The boundaries are in the container's coordinates, so the result is too: an item with its
    // left edge at 20 and a width of 100 has its 0.5 anchor at x = 70.
    return Vec2(item->getLeftBoundary() + size.width * itemAnchorPoint.x,
                item->getBottomBoundary() + size.height * itemAnchorPoint.y);
}

Vec2 ListView::itemDestination(const Vec2& positionRatioInView, Widget* item, const Vec2& itemAnchorPoint) const
{
    // Answers the container position that brings the item's anchor to the given spot of the view.
    // With a view 200 high, a ratio of 0.5 and the anchor at 250, it is 100 - 250 = -150.
    const Vec2 inView(_contentSize.width * positionRatioInView.x, _contentSize.height * positionRatioInView.y);
    return inView - itemAnchorPosition(item, itemAnchorPoint);
}

Widget* ListView::searchClosestItem(const Vec2& target, const Vec2& anchor, ssize_t first, ssize_t last,
                                    float firstDistance, float lastDistance) const
{
    // Items lie in order along the list, so the distance falls and then rises: halve the range
    // towards its nearer end.
    while (true) {
        // True only for a list of one item: a longer range always stops at two neighbours, because
        // mid lies strictly between its ends.
        if (first == last)
            return _items[first];
        // On a tie the item with the lower index wins.
        if (last - first == 1)
            return firstDistance <= lastDistance ? _items[first] : _items[last];
        const ssize_t mid = (first + last) / 2;
        const float midDistance = itemAnchorPosition(_items[mid], anchor).distance(target);
        // Only the middle item is measured in each round. With anchors at 0, 10, 20, 30, 40 and a
        // target of 12, the ends are 12 and 28 away, so last becomes 2 at distance 8; then 12 is
        // more than 8, so first becomes 1 at distance 2, and item 1 is returned.
        if (firstDistance <= lastDistance) {
            last = mid;
            lastDistance = midDistance;
        } else {
            first = mid;
            firstDistance = midDistance;
        }
    }
}

// The target is in the container's coordinates, and the distance is measured to the same relative
// point of each item. An empty list answers null.
Widget* ListView::getClosestItemToPosition(const Vec2& targetPosition, const Vec2& itemAnchorPoint) const
{
    if (_items.empty())
        return nullptr;
    const ssize_t last = static_cast<ssize_t>(_items.size()) - 1;
    const float firstDistance = itemAnchorPosition(_items.front(), itemAnchorPoint).distance(targetPosition);
    const float lastDistance = itemAnchorPosition(_items.back(), itemAnchorPoint).distance(targetPosition);
    return searchClosestItem(targetPosition, itemAnchorPoint, 0, last, firstDistance, lastDistance);
}

Widget* ListView::getClosestItemToPositionInCurrentView(const Vec2& positionRatioInView,
                                                        const Vec2& itemAnchorPoint) const
{
    const Vec2& container = getInnerContainerPosition();
    // Turns a spot of the view into container coordinates, the reverse of itemDestination: a view
    // 200 high, a ratio of 0.5 and a container at -150 give 100 + 150 = 250.
    const Vec2 target(_contentSize.width * positionRatioInView.x - container.x,
                      _contentSize.height * positionRatioInView.y - container.y);
    return getClosestItemToPosition(target, itemAnchorPoint);
}

Widget* ListView::getCenterItemInCurrentView() const
{
    return getClosestItemToPositionInCurrentView(Vec2(0.5f, 0.5f), Vec2(0.5f, 0.5f));
}

Widget* ListView::getLeftmostItemInCurrentView() const
{
    // The ends of a row exist only in a horizontal list. The item whose centre is nearest to the
    // middle of the view's left edge is taken.
    if (_direction != Direction::HORIZONTAL)
        return nullptr;
    return getClosestItemToPositionInCurrentView(Vec2(0.0f, 0.5f), Vec2(0.5f, 0.5f));
}

Widget* ListView::getRightmostItemInCurrentView() const
{
    if (_direction != Direction::HORIZONTAL)
        return nullptr;
    return getClosestItemToPositionInCurrentView(Vec2(1.0f, 0.5f), Vec2(0.5f, 0.5f));
}

Widget* ListView::getTopmostItemInCurrentView() const
{
    if (_direction != Direction::VERTICAL)
        return nullptr;
    // Ratios grow upwards, so 1 is the top edge of the view and 0 the bottom one.
    return getClosestItemToPositionInCurrentView(Vec2(0.5f, 1.0f), Vec2(0.5f, 0.5f));
}

Widget* ListView::getBottommostItemInCurrentView() const
{
    if (_direction != Direction::VERTICAL)
        return nullptr;
    return getClosestItemToPositionInCurrentView(Vec2(0.5f, 0.0f), Vec2(0.5f, 0.5f));
}

// ---- moving to an item ----

void ListView::jumpToItem(ssize_t index, const Vec2& positionRatioInView, const Vec2& itemAnchorPoint)
{
    Widget* item = getItem(index);
    if (!item)
        return;
    // The destination is worked out from the item's boundaries, so a pending layout must run
    // before it.
    doLayout();
    Vec2 destination = itemDestination(positionRatioInView, item, itemAnchorPoint);
    // Without bouncing, the container must not be left outside its edges. outOfBoundaryAmount
    // takes a movement, not a position, hence the subtraction, and its answer corrects the
    // destination.
    if (!_bounceEnabled)
        destination += outOfBoundaryAmount(destination - getInnerContainerPosition());
    jumpContainerTo(destination);
}

void ListView::scrollToItem(ssize_t index, const Vec2& positionRatioInView, const Vec2& itemAnchorPoint)
{
    scrollToItem(index, positionRatioInView, itemAnchorPoint, _scrollDuration);
}

void ListView::scrollToItem(ssize_t index, const Vec2& positionRatioInView, const Vec2& itemAnchorPoint,
                            float timeInSec)
{
    Widget* item = getItem(index);
    if (!item)
        return;
    // An auto scroll moves the container to the same destination that jumpToItem works out.
    beginAutoScrollTo(itemDestination(positionRatioInView, item, itemAnchorPoint), timeInSec,
                      _autoScrollAttenuated);
}

// ---- magnets ----

Vec2 ListView::magneticAnchor(MagneticType type)
{
    // The point serves twice, as a spot in the view and as a spot on the item, so LEFT brings the
    // middle of an item's left edge to the middle of the view's left edge.
    switch (type) {
    case MagneticType::CENTER:
        return Vec2(0.5f, 0.5f);
    // The top left corner is the starting end in both directions; a fling picks the end by its
    // movement instead.
    case MagneticType::BOTH_END:
        return Vec2(0.0f, 1.0f);
    case MagneticType::LEFT:
        return Vec2(0.0f, 0.5f);
    case MagneticType::RIGHT:
        return Vec2(1.0f, 0.5f);
    case MagneticType::TOP:
        return Vec2(0.5f, 1.0f);
    case MagneticType::BOTTOM:
        return Vec2(0.5f, 0.0f);
    default:
        return Vec2::ZERO;
    }
}

Vec2 ListView::outOfBoundaryAmount(const Vec2& addition)
{
    // BOTH_END needs no wider edges, since the first and last items already meet their ends of the
    // view at the normal ones.
    if (!_magneticAllowedOutOfBoundary || _items.empty() || _magneticType == MagneticType::NONE ||
        _magneticType == MagneticType::BOTH_END)
        return ScrollView::outOfBoundaryAmount(addition);

    // Widen the edges so that the first and the last item can reach the magnetic anchor.
    const bool center = _magneticType == MagneticType::CENTER;
    // In a view 300 wide with a first item 100 wide, centring needs (300 - 100) * 0.5 = 100 of
    // extra room, while bringing the item to the far edge needs the full 200.
    const float share = center ? 0.5f : 1.0f;
    Vec2 firstGap;
    // The first item lies at the left or top, so it needs extra room only to reach the centre or
    // the opposite edge. The last item is the mirror case below.
    if (center || _magneticType == MagneticType::RIGHT || _magneticType == MagneticType::BOTTOM) {
        const Size& first = _items.front()->getContentSize();
        firstGap = Vec2((_contentSize.width - first.width) * share, (_contentSize.height - first.height) * share);
    }
    Vec2 lastGap;
    if (center || _magneticType == MagneticType::LEFT || _magneticType == MagneticType::TOP) {
        const Size& last = _items.back()->getContentSize();
        lastGap = Vec2((_contentSize.width - last.width) * share, (_contentSize.height - last.height) * share);
    }
    return cachedOutOfBoundary(addition, _leftBoundary + firstGap.x, _rightBoundary - lastGap.x,
                               _topBoundary - firstGap.y, _bottomBoundary + lastGap.y);
}

void ListView::startInertiaAutoScroll(const Vec2& delta, const Vec2& initialVelocity)
{
    Vec2 adjusted = delta;
    if (!_items.empty() && _magneticType != MagneticType::NONE) {
        adjusted = constrainToDirection(delta);
        const Vec2 out = outOfBoundaryAmount(adjusted);
        // A fling that would end outside the edges keeps its movement, limited to the scroll
        // direction, and no item is sought.
        if (out.x == 0.0f && out.y == 0.0f) {
            // The fling ends inside the edges: end it with the nearest item on the anchor.
            Vec2 anchor = magneticAnchor(_magneticType);
            if (_magneticType == MagneticType::BOTH_END) {
                // Content moving up shows later items, so the fling lines up at the bottom edge,
                // otherwise at the top. In a row, content moving right lines up at the left edge.
                if (_direction == Direction::VERTICAL)
                    anchor = adjusted.y > 0.0f ? Vec2(0.5f, 0.0f) : Vec2(0.5f, 1.0f);
                else if (_direction == Direction::HORIZONTAL)
                    anchor = adjusted.x > 0.0f ? Vec2(0.0f, 0.5f) : Vec2(1.0f, 0.5f);
            }
            const Vec2& container = getInnerContainerPosition();
            const Vec2 inView(_contentSize.width * anchor.x, _contentSize.height * anchor.y);
            // The point of the container that would lie on the anchor after the fling. With the
            // anchor at 100, the container at -150 and a movement of 60, it is 100 + 150 - 60 =
            // 190.
            const Vec2 landing = inView - container - adjusted;
            if (Widget* item = getClosestItemToPosition(landing, anchor))
                adjusted = inView - container - itemAnchorPosition(item, anchor);
        }
    }
    ScrollView::startInertiaAutoScroll(adjusted, initialVelocity);
}

void ListView::snapToMagneticItem()
{
    if (_items.empty() || _magneticType == MagneticType::NONE)
        return;
    const Vec2 anchor = magneticAnchor(_magneticType);
    const Vec2& container = getInnerContainerPosition();
    // The anchor is converted to container coordinates at the current position, so the item that
    // has the least way to go is chosen.
    const Vec2 target(_contentSize.width * anchor.x - container.x, _contentSize.height * anchor.y - container.y);
    if (Widget* item = getClosestItemToPosition(target, anchor))
        scrollToItem(getIndex(item), anchor, anchor, _scrollDuration);
}

void ListView::onScrollRelease(Touch* touch)
{
    ScrollView::onScrollRelease(touch);
    // The base call may have started an inertia scroll, which startInertiaAutoScroll has already
    // aimed at an item; a snap now would replace it.
    if (!_autoScrolling)
        snapToMagneticItem();
}

// ---- selection ----

void ListView::addEventListener(const SelectionCallback& callback) { _selectionCallback = callback; }

void ListView::setCurSelectedIndex(int index)
{
    // An index without an item, -1 included, is ignored, so this method cannot clear the
    // selection. A valid one is reported even if it was already selected.
    if (!getItem(index))
        return;
    _curSelectedIndex = index;
    sendSelectionEvent(EventType::SELECTION_ENDED);
}

void ListView::interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch)
{
    ScrollView::interceptTouchEvent(event, sender, touch);
    if (!_touchEnabled || event == TouchEventType::MOVED)
        return;
    // The item is the sender's ancestor (or the sender) that sits in the container.
    for (Widget* widget = sender; widget; widget = dynamic_cast<Widget*>(widget->getParent())) {
        // For a button inside a panel that is an item, the walk passes the button and stops at the
        // panel, whose index is taken. If no ancestor sits in the container, the old selection
        // stays.
        if (widget->getParent() == _innerContainer) {
            _curSelectedIndex = getIndex(widget);
            break;
        }
    }
    // The index has been updated by now whether or not an event is sent. A cancelled touch is
    // reported as SELECTION_ENDED, like an ended one.
    if (sender->isHighlighted())
        sendSelectionEvent(event == TouchEventType::BEGAN ? EventType::SELECTION_STARTED
                                                          : EventType::SELECTION_ENDED);
}

void ListView::sendSelectionEvent(EventType type)
{
    // A callback may drop the last other reference to the list, and the members are still read
    // after the first call.
    RetainGuard keep(this);
    if (_selectionCallback)
        _selectionCallback(this, type);
    if (_ccEventCallback)
        _ccEventCallback(this, static_cast<int>(type));
}

// ---- cloning ----

Widget* ListView::createCloneInstance() { return ListView::create(); }

void ListView::copyOwnProperties(Widget* widget)
{
    auto* model = dynamic_cast<ListView*>(widget);
    if (!model)
        return;
    ScrollView::copyOwnProperties(model);
    // Both lists share one model widget, each with its own reference; it is cloned only when a
    // default item is made.
    setItemModel(model->_model);
    setItemsMargin(model->_itemsMargin);
    setGravity(model->_gravity);
    _selectionCallback = model->_selectionCallback;
}

void ListView::cloneChildWidgets(Widget* widget)
{
    auto* model = dynamic_cast<ListView*>(widget);
    if (!model) {
        ScrollView::cloneChildWidgets(widget);
        return;
    }
    // Walks the model's items in list order, and addChild appends each copy, so the copies get the
    // same indices as their originals.
    for (Widget* item : model->_items) {
        Widget* copy = item->clone();
        applyItemLayoutParameter(copy);
        addChild(copy);
        requestDoLayout();
    }
}

} // namespace ui
} // namespace rook
