/*
 * Moves a larger inner container inside a clipped view by finger, timed scroll or jump. Children
 * added to the view go into _innerContainer. Touches arrive through the handleTouch methods or,
 * when a child was hit first, through interceptTouchEvent; both lead to onScrollPress,
 * onScrollDrag and onScrollRelease. A release may start beginAutoScroll, after which update runs
 * stepAutoScroll until the scroll ends. Moves pass through setInnerContainerPosition, which marks
 * the cached out-of-boundary amount stale and sends the events. That amount is the correction that
 * brings the content back, and bouncing, braking and edge stops rest on it.
 */
#include "rook/widgets/containers/ScrollView.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "rook/foundation/Director.h"
#include "rook/foundation/MakeAutoreleased.h"
#include "rook/foundation/ObjectFactory.h"
#include "rook/foundation/ScriptSupport.h"
#include "rook/foundation/Touch.h"
#include "rook/foundation/Utils.h"
#include "rook/platform-ios/Device.h"
#include "rook/platform-ios/GLView.h"
#include "rook/widgets/RetainGuard.h"
#include "rook/widgets/containers/ScrollViewBar.h"

namespace rook {
namespace ui {

namespace {

ObjectFactory::TypeInfo scrollViewFactoryEntry("ScrollView", &ScrollView::createInstance);

std::function<int64_t()>& touchClock()
{
    // A function-local static is built on first use, so a clock set during another file's static
    // initialisation still finds it ready. The one clock serves every scroll view.
    static std::function<int64_t()> clock;
    return clock;
}

// Bounce-back after a pull past an edge takes this long.
const float kBounceBackDuration = 1.0f;
// An inertia scroll covers this fraction of a second's worth of the fling's velocity.
const float kInertiaDeltaFactor = 0.7f;
// While an auto-scroll brakes outside the edges, time runs faster by the inverse of this and
// the remaining motion shrinks by it.
const float kBrakingFactor = 0.05f;
// Touch history kept for the fling velocity.
const size_t kMoveHistoryLength = 5;

} // namespace

// ---- creation and children ----

ScrollView::ScrollView()
{
    setTouchEnabled(true);
    _propagateTouchEvents = false;
}

ScrollView::~ScrollView()
{
    _verticalBar = nullptr;
    _horizontalBar = nullptr;
    _eventCallback = nullptr;
    _moveHistory.clear();
    _moveTimeHistory.clear();
}

ScrollView* ScrollView::create()
{
    return makeAutoreleased(new (std::nothrow) ScrollView(), [](ScrollView* v) { return v->init(); });
}

Ref* ScrollView::createInstance() { return create(); }

bool ScrollView::init()
{
    // createRenderers must have run by the time Layout::init returns, because _innerContainer is
    // used below without a check.
    if (!Layout::init())
        return false;
    setClippingEnabled(true);
    _innerContainer->setTouchEnabled(false);
    if (_scrollBarEnabled)
        createScrollBars();
    return true;
}

std::string ScrollView::getDescription() const { return "ScrollView"; }

void ScrollView::createRenderers()
{
    Layout::createRenderers();
    _innerContainer = Layout::create();
    _innerContainer->setColor(Color3B::WHITE);
    _innerContainer->setOpacity(255);
    _innerContainer->setCascadeColorEnabled(true);
    _innerContainer->setCascadeOpacityEnabled(true);
    addRendererChild(_innerContainer, 1, 1);
}

void ScrollView::addChild(Node* child)
{
    if (child)
        addChild(child, child->getLocalZOrder(), child->getTag());
}

void ScrollView::addChild(Node* child, int localZOrder)
{
    if (child)
        addChild(child, localZOrder, child->getTag());
}

// Until init has made the inner container, a view takes no children (it answers with its own,
// which are none) and nothing scrolls.
void ScrollView::addChild(Node* child, int localZOrder, int tag)
{
    if (!_innerContainer)
        return;
    // child must not be null here; the two shorter overloads have already filtered that out. It
    // takes over the view's global z-order.
    child->setGlobalZOrder(_globalZOrder);
    _innerContainer->addChild(child, localZOrder, tag);
}

void ScrollView::addChild(Node* child, int localZOrder, const std::string& name)
{
    if (!_innerContainer)
        return;
    child->setGlobalZOrder(_globalZOrder);
    _innerContainer->addChild(child, localZOrder, name);
}

Node* ScrollView::getChildByTag(int tag) const
{
    return _innerContainer ? _innerContainer->getChildByTag(tag) : Layout::getChildByTag(tag);
}

Node* ScrollView::getChildByName(const std::string& name) const
{
    return _innerContainer ? _innerContainer->getChildByName(name) : Layout::getChildByName(name);
}

std::vector<Node*>& ScrollView::getChildren()
{
    return _innerContainer ? _innerContainer->getChildren() : Layout::getChildren();
}

const std::vector<Node*>& ScrollView::getChildren() const
{
    return _innerContainer ? static_cast<const Layout*>(_innerContainer)->getChildren() : Layout::getChildren();
}

size_t ScrollView::getChildrenCount() const
{
    return _innerContainer ? _innerContainer->getChildrenCount() : Layout::getChildrenCount();
}

void ScrollView::removeChild(Node* child, bool cleanup)
{
    if (_innerContainer)
        _innerContainer->removeChild(child, cleanup);
    else
        Layout::removeChild(child, cleanup);
}

void ScrollView::removeAllChildren() { removeAllChildrenWithCleanup(true); }

void ScrollView::removeAllChildrenWithCleanup(bool cleanup)
{
    if (_innerContainer)
        _innerContainer->removeAllChildrenWithCleanup(cleanup);
    else
        Layout::removeAllChildrenWithCleanup(cleanup);
}

void ScrollView::onEnter()
{
    // When the script call answers true the rest is skipped, including scheduleUpdate, and
    // stepAutoScroll is driven from update alone.
    if (_scriptType == 2 && ScriptEngineManager::sendNodeEventToScriptExtended(this, 0))
        return;
    Layout::onEnter();
    scheduleUpdate();
}

void ScrollView::onExit()
{
    if (_scriptType == 2 && ScriptEngineManager::sendNodeEventToScriptExtended(this, 1))
        return;
    Layout::onExit();
    stopOverallScroll();
}

void ScrollView::update(float dt)
{
    if (_autoScrolling)
        stepAutoScroll(dt);
}

void ScrollView::setLayoutType(Type type)
{
    if (_innerContainer)
        _innerContainer->setLayoutType(type);
}

Layout::Type ScrollView::getLayoutType() const
{
    return _innerContainer ? _innerContainer->getLayoutType() : Layout::getLayoutType();
}

// The view arranges nothing itself: setLayoutType hands the type to the container, which holds the
// children. Only the flag is cleared, so the request counts as served.
void ScrollView::doLayout() { _doLayoutDirty = false; }

Widget* ScrollView::findNextFocusedWidget(FocusDirection direction, Widget* current)
{
    const Type type = getLayoutType();
    if (_innerContainer && (type == Type::VERTICAL || type == Type::HORIZONTAL))
        return _innerContainer->findNextFocusedWidget(direction, current);
    return Widget::findNextFocusedWidget(direction, current);
}

// ---- settings and bars ----

void ScrollView::setDirection(Direction dir)
{
    _direction = dir;
    // createScrollBars only adds missing bars, so the old ones must go first; a switch from
    // vertical to horizontal would otherwise leave the vertical bar behind. Width, colour and
    // other settings made on the old bars are not carried over here.
    if (_scrollBarEnabled) {
        removeScrollBars();
        createScrollBars();
    }
}

void ScrollView::setScrollBarEnabled(bool enabled)
{
    if (_scrollBarEnabled == enabled)
        return;
    if (_scrollBarEnabled)
        removeScrollBars();
    _scrollBarEnabled = enabled;
    if (_scrollBarEnabled)
        createScrollBars();
}

void ScrollView::createScrollBars()
{
    if (_direction != Direction::HORIZONTAL && !_verticalBar) {
        _verticalBar = ScrollViewBar::create(this, static_cast<int>(Direction::VERTICAL));
        if (_verticalBar)
            addRendererChild(_verticalBar, 2, _verticalBar->getTag());
    }
    if (_direction != Direction::VERTICAL && !_horizontalBar) {
        _horizontalBar = ScrollViewBar::create(this, static_cast<int>(Direction::HORIZONTAL));
        if (_horizontalBar)
            addRendererChild(_horizontalBar, 2, _horizontalBar->getTag());
    }
}

void ScrollView::removeScrollBars()
{
    if (_verticalBar) {
        removeRendererChild(_verticalBar);
        _verticalBar = nullptr;
    }
    if (_horizontalBar) {
        removeRendererChild(_horizontalBar);
        _horizontalBar = nullptr;
    }
}

void ScrollView::notifyBars(const Vec2& outOfBoundary)
{
    if (_verticalBar)
        _verticalBar->notifyScrolled(outOfBoundary);
    if (_horizontalBar)
        _horizontalBar->notifyScrolled(outOfBoundary);
}

void ScrollView::setScrollBarPositionFromCorner(const Vec2& positionFromCorner)
{
    if (_direction != Direction::HORIZONTAL)
        setScrollBarPositionFromCornerForVertical(positionFromCorner);
    if (_direction != Direction::VERTICAL)
        setScrollBarPositionFromCornerForHorizontal(positionFromCorner);
}

void ScrollView::setScrollBarPositionFromCornerForVertical(const Vec2& positionFromCorner)
{
    if (_verticalBar)
        _verticalBar->setCornerOffset(positionFromCorner);
}

Vec2 ScrollView::getScrollBarPositionFromCornerForVertical() const
{
    return _verticalBar ? _verticalBar->getCornerOffset() : Vec2::ZERO;
}

void ScrollView::setScrollBarPositionFromCornerForHorizontal(const Vec2& positionFromCorner)
{
    if (_horizontalBar)
        _horizontalBar->setCornerOffset(positionFromCorner);
}

Vec2 ScrollView::getScrollBarPositionFromCornerForHorizontal() const
{
    return _horizontalBar ? _horizontalBar->getCornerOffset() : Vec2::ZERO;
}

void ScrollView::setScrollBarWidth(float width)
{
    for (ScrollViewBar* bar : {_verticalBar, _horizontalBar})
        if (bar)
            bar->setThickness(width);
}

float ScrollView::getScrollBarWidth() const
{
    // With two bars the vertical one answers, since the setter above gives both the same value.
    // Without bars the getters fall back to fixed defaults, here 0.
    if (ScrollViewBar* bar = _verticalBar ? _verticalBar : _horizontalBar)
        return bar->getThickness();
    return 0.0f;
}

void ScrollView::setScrollBarColor(const Color3B& color)
{
    for (ScrollViewBar* bar : {_verticalBar, _horizontalBar})
        if (bar)
            bar->setColor(color);
}

const Color3B& ScrollView::getScrollBarColor() const
{
    if (ScrollViewBar* bar = _verticalBar ? _verticalBar : _horizontalBar)
        return bar->getColor();
    return Color3B::WHITE;
}

void ScrollView::setScrollBarOpacity(uint8_t opacity)
{
    for (ScrollViewBar* bar : {_verticalBar, _horizontalBar})
        if (bar)
            bar->setOpacity(opacity);
}

uint8_t ScrollView::getScrollBarOpacity() const
{
    if (ScrollViewBar* bar = _verticalBar ? _verticalBar : _horizontalBar)
        return bar->getOpacity();
    return 255;
}

void ScrollView::setScrollBarAutoHideEnabled(bool autoHide)
{
    for (ScrollViewBar* bar : {_verticalBar, _horizontalBar})
        if (bar)
            bar->setAutoHide(autoHide);
}

bool ScrollView::isScrollBarAutoHideEnabled() const
{
    if (ScrollViewBar* bar = _verticalBar ? _verticalBar : _horizontalBar)
        return bar->isAutoHide();
    return false;
}

void ScrollView::setScrollBarAutoHideTime(float seconds)
{
    for (ScrollViewBar* bar : {_verticalBar, _horizontalBar})
        if (bar)
            bar->setFadeTime(seconds);
}

float ScrollView::getScrollBarAutoHideTime() const
{
    if (ScrollViewBar* bar = _verticalBar ? _verticalBar : _horizontalBar)
        return bar->getFadeTime();
    return 0.0f;
}

// ---- placing the container ----

const Size& ScrollView::getInnerContainerSize() const
{
    return _innerContainer ? _innerContainer->getContentSize() : Size::ZERO;
}

const Vec2& ScrollView::getInnerContainerPosition() const
{
    return _innerContainer ? _innerContainer->getPosition() : Vec2::ZERO;
}

void ScrollView::handleSizeChanged()
{
    Layout::handleSizeChanged();
    _topBoundary = _contentSize.height;
    _rightBoundary = _contentSize.width;
    if (!_innerContainer)
        return;
    const Size inner = _innerContainer->getContentSize();
    const Size size(std::max(inner.width, _contentSize.width), std::max(inner.height, _contentSize.height));
    _innerContainer->setContentSize(size);
    // Goes back to the top left corner. With the anchor at the bottom left, a view 100 high and
    // content 300 high give y = 100 - 300 = -200, which puts the content's top edge level with the
    // view's.
    setInnerContainerPosition(Vec2(0.0f, _contentSize.height - size.height));
    notifyBars(outOfBoundaryAmount(Vec2::ZERO));
}

void ScrollView::setInnerContainerSize(const Size& size)
{
    if (!_innerContainer)
        return;
    const Size fitted(std::max(size.width, _contentSize.width), std::max(size.height, _contentSize.height));
    _innerContainer->setContentSize(fitted);
    Vec2 pos = _innerContainer->getPosition();
    const Vec2& anchor = _innerContainer->getAnchorPoint();
    // An axis keeps its position only if its left or top edge is still flush with the view after
    // the resize; otherwise it is reset so that it is. With anchor y 0, a view 100 high and
    // content 300 high, y becomes 100 - 1 * 300 = -200.
    if (_innerContainer->getLeftBoundary() != 0.0f)
        pos.x = anchor.x * fitted.width;
    if (_innerContainer->getTopBoundary() != _contentSize.height)
        pos.y = _contentSize.height - (1.0f - anchor.y) * fitted.height;
    setInnerContainerPosition(pos);
    notifyBars(Vec2::ZERO);
}

void ScrollView::setInnerContainerPosition(const Vec2& position)
{
    if (!_innerContainer)
        return;
    if (position.x == _innerContainer->getPositionX() && position.y == _innerContainer->getPositionY())
        return;
    _innerContainer->setPosition(position);
    // Must come between the move and the next outOfBoundaryAmount, which would otherwise return
    // the amount for the old position.
    markOutOfBoundaryDirty();
    if (_bounceEnabled) {
        // The amount points back towards the view, so its sign is opposite to the overshoot.
        // Content 300 high in a view 100 high at y = -230 has its top at 70, so out.y is 100 - 70
        // = 30 and the content is beyond the top.
        const Vec2 out = outOfBoundaryAmount(Vec2::ZERO);
        if (out.y > 0.0f)
            sendScrollEvent(EventType::BEYOND_TOP);
        if (out.y < 0.0f)
            sendScrollEvent(EventType::BEYOND_BOTTOM);
        if (out.x < 0.0f)
            sendScrollEvent(EventType::BEYOND_LEFT);
        if (out.x > 0.0f)
            sendScrollEvent(EventType::BEYOND_RIGHT);
    }
    sendScrollEvent(EventType::CONTENT_MOVED);
}

Vec2 ScrollView::outOfBoundaryAmount(const Vec2& addition)
{
    return cachedOutOfBoundary(addition, _leftBoundary, _rightBoundary, _topBoundary, _bottomBoundary);
}

Vec2 ScrollView::cachedOutOfBoundary(const Vec2& addition, float left, float right, float top, float bottom)
{
    // Only the answer for the current position is cached. A query with an addition asks about a
    // planned move and must neither use nor replace it.
    const bool plain = addition.x == 0.0f && addition.y == 0.0f;
    if (!_innerContainer)
        return Vec2::ZERO;
    if (plain && !_outOfBoundaryDirty)
        return _cachedOutOfBoundary;
    const float contentLeft = _innerContainer->getLeftBoundary() + addition.x;
    const float contentRight = _innerContainer->getRightBoundary() + addition.x;
    const float contentTop = _innerContainer->getTopBoundary() + addition.y;
    const float contentBottom = _innerContainer->getBottomBoundary() + addition.y;
    Vec2 out;
    // One side per axis is enough, left before right and top before bottom: content at least as
    // large as the view cannot be short on both sides at once.
    if (contentLeft > left)
        out.x = left - contentLeft;
    else if (contentRight < right)
        out.x = right - contentRight;
    if (contentTop < top)
        out.y = top - contentTop;
    else if (contentBottom > bottom)
        out.y = bottom - contentBottom;
    if (plain) {
        _cachedOutOfBoundary = out;
        _outOfBoundaryDirty = false;
    }
    return out;
}

Vec2 ScrollView::constrainToDirection(const Vec2& v) const
{
    switch (_direction) {
    case Direction::VERTICAL:
        return Vec2(0.0f, v.y);
    case Direction::HORIZONTAL:
        return Vec2(v.x, 0.0f);
    default:
        return v;
    }
}

// The shared path for drags, jumps and auto-scroll steps. canStartBounceBack is false while a
// finger or a running scroll still controls the container, because a bounce begun then would
// compete with it.
void ScrollView::moveContainerBy(const Vec2& delta, bool canStartBounceBack)
{
    if (!_innerContainer)
        return;
    const Vec2 d = constrainToDirection(delta);
    setInnerContainerPosition(_innerContainer->getPosition() + d);
    notifyBars(outOfBoundaryAmount(Vec2::ZERO));
    if (_bounceEnabled && canStartBounceBack)
        bounceBackIfOutOfBoundary();
}

void ScrollView::jumpContainerTo(const Vec2& destination)
{
    if (!_innerContainer)
        return;
    // The running scroll ends without AUTO_SCROLL_DONE. It must stop before the move, since a
    // bounce-back begun by the move sets the flag again.
    _autoScrolling = false;
    moveContainerBy(destination - _innerContainer->getPosition(), true);
}

bool ScrollView::bounceBackIfOutOfBoundary()
{
    if (!_bounceEnabled)
        return false;
    // The amount is both the distance and the direction back, so it serves as the scroll's delta.
    // Returning true tells onScrollRelease not to start inertia on top.
    const Vec2 out = outOfBoundaryAmount(Vec2::ZERO);
    if (fuzzyZero(out))
        return false;
    beginAutoScroll(out, kBounceBackDuration, true);
    return true;
}

// ---- auto-scrolling ----

void ScrollView::beginAutoScroll(const Vec2& delta, float timeInSec, bool attenuated)
{
    if (!_innerContainer)
        return;
    const Vec2 d = constrainToDirection(delta);
    _autoScrolling = true;
    _autoScrollDelta = d;
    _autoScrollAttenuated = attenuated;
    // stepAutoScroll works out each position from this start, the delta and the elapsed time
    // instead of adding up steps, so the frame rate does not shift the end point.
    _autoScrollStart = _innerContainer->getPosition();
    _autoScrollTotalTime = timeInSec;
    _autoScrollElapsed = 0.0f;
    _braking = false;
    _brakingStart = Vec2::ZERO;

    const Vec2 now = outOfBoundaryAmount(Vec2::ZERO);
    if (!fuzzyZero(now)) {
        _autoScrollWasOutOfBoundary = true;
        // A scroll that would push the content further out brakes from its start.
        const Vec2 after = outOfBoundaryAmount(d);
        // A positive product means the content is still out on the same side after the move. A
        // bounce-back from 30 ends at 0, so the product is 0 and it does not brake; going from 30
        // to 50 gives 1500 and it does. Ending at 20, nearer but still outside, brakes too.
        if (now.x * after.x > 0.0f || now.y * after.y > 0.0f) {
            _braking = true;
            _brakingStart = _autoScrollStart;
        }
    }
}

void ScrollView::beginAutoScrollTo(const Vec2& destination, float timeInSec, bool attenuated)
{
    if (!_innerContainer)
        return;
    beginAutoScroll(destination - _innerContainer->getPosition(), timeInSec, attenuated);
}

bool ScrollView::checkAutoScrollBrake()
{
    // Braking, once on, lasts until the next beginAutoScroll.
    if (_braking)
        return true;
    if (fuzzyZero(outOfBoundaryAmount(Vec2::ZERO))) {
        _autoScrollWasOutOfBoundary = false;
        return false;
    }
    if (_autoScrollWasOutOfBoundary)
        return false; // started outside and coming back
    // The content was inside at the last check and is outside now, so the scroll has just crossed
    // an edge. The position is kept because the remaining motion is shrunk around it.
    _autoScrollWasOutOfBoundary = true;
    _braking = true;
    _brakingStart = getInnerContainerPosition();
    return true;
}

float ScrollView::autoScrollStopEpsilon() const { return 1.1920929e-07f; }

void ScrollView::stepAutoScroll(float dt)
{
    if (!_innerContainer)
        return;
    const float brakingFactor = checkAutoScrollBrake() ? kBrakingFactor : 1.0f;
    // While braking, the frame time is divided by 0.05 and so counts 20 times: a frame of 0.02 s
    // adds 0.4 s.
    _autoScrollElapsed += dt / brakingFactor;

    float progress = 1.0f;
    // A total time of zero leaves progress at 1, so the scroll finishes in its first step and
    // nothing is divided by zero.
    if (_autoScrollTotalTime > 0.0f)
        progress = std::min(_autoScrollElapsed / _autoScrollTotalTime, 1.0f);
    // Eases out, fast at first and slow at the end. At half the time, (0.5 - 1)^5 + 1 = 0.96875,
    // so nearly all of the way is already covered.
    if (_autoScrollAttenuated)
        progress = std::pow(progress - 1.0f, 5.0f) + 1.0f;

    const bool reachedEnd = std::abs(progress - 1.0f) <= autoScrollStopEpsilon();
    Vec2 position = reachedEnd ? _autoScrollStart + _autoScrollDelta : _autoScrollStart + _autoScrollDelta * progress;
    const Vec2 current = _innerContainer->getPosition();

    bool finished = reachedEnd;
    if (_bounceEnabled) {
        // Without braking the factor is 1 and this changes nothing. With it, a point 40 past
        // _brakingStart is drawn in to 2 past it.
        position = _brakingStart + (position - _brakingStart) * brakingFactor;
    } else {
        // Without bouncing the container may not leave the edges, so the planned step is tested
        // before it is made; touching an edge ends the scroll early.
        const Vec2 out = outOfBoundaryAmount(position - current);
        if (!fuzzyZero(out)) {
            position += out; // stop at the edge
            finished = true;
        }
    }

    if (finished) {
        // Cleared before the listener and the last move run. That move may start a bounce-back,
        // which sets the flag again; clearing it afterwards would cancel the bounce.
        _autoScrolling = false;
        sendScrollEvent(EventType::AUTO_SCROLL_DONE);
    }
    moveContainerBy(position - _innerContainer->getPosition(), finished);
}

void ScrollView::stopScroll()
{
    if (!_dragging)
        return;
    for (ScrollViewBar* bar : {_verticalBar, _horizontalBar})
        if (bar)
            bar->notifyTouchEnded();
    // Both flags are down before listeners hear DRAG_ENDED, so a call to stopScroll from there
    // returns at once instead of sending it again.
    _dragging = false;
    _pressed = false;
    bounceBackIfOutOfBoundary();
    sendScrollEvent(EventType::DRAG_ENDED);
}

void ScrollView::stopAutoScroll()
{
    if (!_autoScrolling)
        return;
    for (ScrollViewBar* bar : {_verticalBar, _horizontalBar})
        if (bar)
            bar->notifyTouchEnded();
    _autoScrolling = false;
    // Easing goes back on because startInertiaAutoScroll reuses this field; the next fling would
    // otherwise inherit the setting of a linear scroll.
    _autoScrollAttenuated = true;
    _autoScrollTotalTime = 0.0f;
    _autoScrollElapsed = 0.0f;
    sendScrollEvent(EventType::AUTO_SCROLL_DONE);
}

void ScrollView::stopOverallScroll()
{
    // The order matters: stopScroll may start a bounce-back, and stopAutoScroll then ends that as
    // well.
    stopScroll();
    stopAutoScroll();
}

// ---- dragging and touches ----

void ScrollView::dragContainerBy(const Vec2& delta)
{
    if (!_innerContainer)
        return;
    // Only the scrolling axes move; a slanted finger on a vertical view reports no side edges.
    Vec2 move = constrainToDirection(delta);
    if (_bounceEnabled) {
        // Once the content is past an edge, that axis follows the finger at half speed: a drag of
        // 10 moves it 5, whether outwards or back.
        const Vec2 out = outOfBoundaryAmount(Vec2::ZERO);
        if (out.x != 0.0f)
            move.x *= 0.5f;
        if (out.y != 0.0f)
            move.y *= 0.5f;
    } else {
        // Cuts the move off at the edge. With the content's bottom at -4 and the view's at 0, a
        // move of 10 would overshoot by 6, so the amount is -6 and a move of 4 is left.
        move += outOfBoundaryAmount(move);
    }

    // Worked out before the move, because the tests add the move to the old boundaries. An edge
    // counts only while the content moves towards it, so content resting there reports nothing.
    bool reachedTop = false, reachedBottom = false, reachedLeft = false, reachedRight = false;
    if (move.y > 0.0f)
        reachedBottom = _innerContainer->getBottomBoundary() + move.y >= _bottomBoundary;
    else if (move.y < 0.0f)
        reachedTop = _innerContainer->getTopBoundary() + move.y <= _topBoundary;
    if (move.x < 0.0f)
        reachedRight = _innerContainer->getRightBoundary() + move.x <= _rightBoundary;
    else if (move.x > 0.0f)
        reachedLeft = _innerContainer->getLeftBoundary() + move.x >= _leftBoundary;

    moveContainerBy(move, false);

    if (move.x != 0.0f || move.y != 0.0f)
        reportScrolling();
    if (reachedBottom)
        sendScrollEvent(EventType::REACHED_BOTTOM);
    if (reachedTop)
        sendScrollEvent(EventType::REACHED_TOP);
    if (reachedLeft)
        sendScrollEvent(EventType::REACHED_LEFT);
    if (reachedRight)
        sendScrollEvent(EventType::REACHED_RIGHT);
}

void ScrollView::reportScrolling()
{
    // The first movement sends DRAG_BEGAN and then DRAG_MOVED, later ones only DRAG_MOVED. A press
    // without movement does not set _dragging, so no DRAG_ENDED follows it.
    if (!_dragging) {
        _dragging = true;
        sendScrollEvent(EventType::DRAG_BEGAN);
    }
    sendScrollEvent(EventType::DRAG_MOVED);
}

// The clock must count milliseconds, as recordTouchMove divides by 1000. An empty function brings
// back utils::getTimeInMilliseconds.
void ScrollView::setTouchClock(std::function<int64_t()> clock) { touchClock() = std::move(clock); }

int64_t ScrollView::touchClockNow()
{
    const auto& clock = touchClock();
    return clock ? clock() : utils::getTimeInMilliseconds();
}

void ScrollView::recordTouchMove(const Vec2& delta)
{
    // The two queues stay in step, entry for entry. Trimming comes first so that there are at most
    // five entries after the push.
    while (_moveHistory.size() >= kMoveHistoryLength) {
        _moveHistory.pop_front();
        _moveTimeHistory.pop_front();
    }
    _moveHistory.push_back(delta);
    const int64_t now = touchClockNow();
    _moveTimeHistory.push_back(static_cast<float>(now - _previousTouchTime) / 1000.0f);
    _previousTouchTime = now;
}

Vec2 ScrollView::touchMoveVelocity() const
{
    float total = 0.0f;
    for (float t : _moveTimeHistory)
        total += t;
    if (_moveHistory.empty() || total == 0.0f || total >= _touchTotalTimeThreshold)
        return Vec2::ZERO; // a slow drag has no inertia
    Vec2 sum;
    for (const Vec2& d : _moveHistory)
        sum += d;
    // Five moves of 10 in 0.016 s each give 50 / 0.08 = 625 units per second.
    return sum / total;
}

bool ScrollView::touchMoveDelta(Touch* touch, Vec2* delta) const
{
    if (!_hittedByCamera)
        return false;
    Vec3 current;
    Vec3 previous;
    // Both points are mapped through the same camera, so the difference comes from the mapped
    // positions and not from raw screen ones. If either test fails there is no delta, and the
    // callers leave the move out.
    if (!hitTest(touch->getLocation(), _hittedByCamera, &current))
        return false;
    if (!hitTest(touch->getPreviousLocation(), _hittedByCamera, &previous))
        return false;
    *delta = Vec2(current.x - previous.x, current.y - previous.y);
    return true;
}

void ScrollView::onScrollPress(Touch*)
{
    _pressed = true;
    // A finger put down halts a running scroll at once, without AUTO_SCROLL_DONE. The history is
    // emptied and the time base set here, so the fling speed counts this gesture alone.
    _autoScrolling = false;
    _previousTouchTime = touchClockNow();
    _moveHistory.clear();
    _moveTimeHistory.clear();
    for (ScrollViewBar* bar : {_verticalBar, _horizontalBar})
        if (bar)
            bar->notifyTouchBegan();
}

void ScrollView::onScrollDrag(Touch* touch)
{
    if (!_pressed)
        return;
    Vec2 delta;
    if (!touchMoveDelta(touch, &delta))
        return;
    dragContainerBy(delta);
    recordTouchMove(delta);
}

void ScrollView::onScrollRelease(Touch* touch)
{
    if (!_pressed)
        return;
    Vec2 delta;
    // The time since the last move is recorded too, so a finger that rests before lifting lowers
    // the speed, or takes the total to the threshold and gets no inertia.
    if (touchMoveDelta(touch, &delta))
        recordTouchMove(delta);
    _pressed = false;
    // Bounce-back wins over inertia, as both would use the same auto-scroll fields.
    if (!bounceBackIfOutOfBoundary() && _inertiaEnabled) {
        const Vec2 velocity = touchMoveVelocity();
        if (velocity.x != 0.0f || velocity.y != 0.0f)
            startInertiaAutoScroll(velocity * kInertiaDeltaFactor, velocity);
    }
    for (ScrollViewBar* bar : {_verticalBar, _horizontalBar})
        if (bar)
            bar->notifyTouchEnded();
    if (_dragging) {
        _dragging = false;
        sendScrollEvent(EventType::DRAG_ENDED);
    }
}

void ScrollView::startInertiaAutoScroll(const Vec2& delta, const Vec2& initialVelocity)
{
    // The time grows with the fourth root of the speed: 80 gives 16 and so 2 s, 405 gives 81 and
    // so 3 s. The distance grows in proportion to the speed, so a harder fling moves faster as
    // well as longer.
    const float seconds = std::sqrt(std::sqrt(initialVelocity.length() / 5.0f));
    beginAutoScroll(delta, seconds, _autoScrollAttenuated);
}

bool ScrollView::handleTouchBegan(Touch* touch, Event* event)
{
    // A listener may drop the last other reference to the view. Declared first, the guard is
    // destroyed last, after the members used below.
    RetainGuard keep(this);
    const bool taken = Layout::handleTouchBegan(touch, event);
    // _hitted is read after the base call has dealt with the touch. When a child has forwarded the
    // touch, interceptTouchEvent already made the press, so a second one is skipped.
    if (!_isInterceptTouch && _hitted)
        onScrollPress(touch);
    return taken;
}

void ScrollView::handleTouchMoved(Touch* touch, Event* event)
{
    RetainGuard keep(this);
    Layout::handleTouchMoved(touch, event);
    if (!_isInterceptTouch)
        onScrollDrag(touch);
}

void ScrollView::handleTouchEnded(Touch* touch, Event* event)
{
    RetainGuard keep(this);
    Layout::handleTouchEnded(touch, event);
    if (!_isInterceptTouch)
        onScrollRelease(touch);
    _isInterceptTouch = false;
}

void ScrollView::handleTouchCancelled(Touch* touch, Event* event)
{
    RetainGuard keep(this);
    Layout::handleTouchCancelled(touch, event);
    if (!_isInterceptTouch)
        onScrollRelease(touch);
    _isInterceptTouch = false;
}

float ScrollView::pointsToInches(const Vec2& v) const
{
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    if (GLView* glview = Director::getInstance()->getOpenGLView()) {
        scaleX = glview->getScaleX();
        scaleY = glview->getScaleY();
    }
    const float dpi = static_cast<float>(Device::getDPI());
    // With no usable density the distance is 0, which does not exceed a non-negative
    // _childTouchCancelDistance, so the child keeps the touch.
    if (!(dpi > 0.0f))
        return 0.0f;
    const float x = v.x * scaleX / dpi;
    const float y = v.y * scaleY / dpi;
    return std::sqrt(x * x + y * y);
}

void ScrollView::interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch)
{
    if (!_touchEnabled) {
        Layout::interceptTouchEvent(event, sender, touch);
        return;
    }
    // A view that scrolls in no direction neither takes the child's touch nor passes it on to
    // Layout.
    if (_direction == Direction::NONE)
        return;
    const Vec2 location = touch->getLocation();
    switch (event) {
    case TouchEventType::BEGAN:
        // While this is set, the view's own touch handlers skip their scroll steps, so that one
        // touch is not handled twice.
        _isInterceptTouch = true;
        _touchBeganPosition = location;
        onScrollPress(touch);
        break;
    case TouchEventType::MOVED: {
        _touchMovePosition = location;
        // Only travel along the scrolling axis counts: a sideways swipe over a button in a
        // vertical view stays with the button.
        const Vec2 began = sender->getTouchBeganPosition();
        Vec2 offset;
        switch (_direction) {
        case Direction::VERTICAL:
            offset = Vec2(0.0f, std::abs(began.y - location.y));
            break;
        case Direction::HORIZONTAL:
            offset = Vec2(std::abs(began.x - location.x), 0.0f);
            break;
        default:
            offset = began - location;
            break;
        }
        // Small movements stay with the child; beyond them the view takes the touch over.
        if (pointsToInches(offset) > _childTouchCancelDistance) {
            // The drag uses the touch's latest delta, not the whole offset, so the content does
            // not jump by the distance already travelled when the view takes over.
            sender->setHighlighted(false);
            onScrollDrag(touch);
        }
        break;
    }
    case TouchEventType::ENDED:
    case TouchEventType::CANCELED:
        _touchEndPosition = location;
        onScrollRelease(touch);
        // A child that does not swallow touches leaves the flag set; if the view's own end handler
        // then runs for the same touch, it skips the release and clears the flag itself.
        if (sender->isSwallowTouches())
            _isInterceptTouch = false;
        break;
    }
}

// ---- programmatic scrolling ----

Vec2 ScrollView::targetPosition(Target target) const
{
    const Size inner = getInnerContainerSize();
    const Vec2 current = getInnerContainerPosition();
    // Both are zero or negative while the container is at least as large as the view. With heights
    // 100 and 300, y = -200 shows the top and y = 0 the bottom.
    const float top = _contentSize.height - inner.height;
    const float right = _contentSize.width - inner.width;
    switch (target) {
    case Target::BOTTOM:
        return Vec2(current.x, 0.0f);
    case Target::TOP:
        return Vec2(current.x, top);
    case Target::LEFT:
        return Vec2(0.0f, current.y);
    case Target::RIGHT:
        return Vec2(right, current.y);
    case Target::TOP_LEFT:
        return Vec2(0.0f, top);
    case Target::TOP_RIGHT:
        return Vec2(right, top);
    case Target::BOTTOM_LEFT:
        return Vec2(0.0f, 0.0f);
    case Target::BOTTOM_RIGHT:
        return Vec2(right, 0.0f);
    }
    return current;
}

void ScrollView::scrollToTarget(Target target, float timeInSec, bool attenuated)
{
    // Relies on the corner values being numbered after the single edges. An edge across the
    // scrolling axis is not refused, but constrainToDirection then reduces its delta to zero.
    if (target >= Target::TOP_LEFT && _direction != Direction::BOTH)
        return;
    beginAutoScrollTo(targetPosition(target), timeInSec, attenuated);
}

void ScrollView::jumpToTarget(Target target)
{
    if (target >= Target::TOP_LEFT && _direction != Direction::BOTH)
        return;
    jumpContainerTo(targetPosition(target));
}

void ScrollView::scrollToBottom(float timeInSec, bool attenuated) { scrollToTarget(Target::BOTTOM, timeInSec, attenuated); }
void ScrollView::scrollToTop(float timeInSec, bool attenuated) { scrollToTarget(Target::TOP, timeInSec, attenuated); }
void ScrollView::scrollToLeft(float timeInSec, bool attenuated) { scrollToTarget(Target::LEFT, timeInSec, attenuated); }
void ScrollView::scrollToRight(float timeInSec, bool attenuated) { scrollToTarget(Target::RIGHT, timeInSec, attenuated); }
void ScrollView::scrollToTopLeft(float timeInSec, bool attenuated)
{
    scrollToTarget(Target::TOP_LEFT, timeInSec, attenuated);
}
void ScrollView::scrollToTopRight(float timeInSec, bool attenuated)
{
    scrollToTarget(Target::TOP_RIGHT, timeInSec, attenuated);
}
void ScrollView::scrollToBottomLeft(float timeInSec, bool attenuated)
{
    scrollToTarget(Target::BOTTOM_LEFT, timeInSec, attenuated);
}
void ScrollView::scrollToBottomRight(float timeInSec, bool attenuated)
{
    scrollToTarget(Target::BOTTOM_RIGHT, timeInSec, attenuated);
}
void ScrollView::jumpToBottom() { jumpToTarget(Target::BOTTOM); }
void ScrollView::jumpToTop() { jumpToTarget(Target::TOP); }
void ScrollView::jumpToLeft() { jumpToTarget(Target::LEFT); }
void ScrollView::jumpToRight() { jumpToTarget(Target::RIGHT); }
void ScrollView::jumpToTopLeft() { jumpToTarget(Target::TOP_LEFT); }
void ScrollView::jumpToTopRight() { jumpToTarget(Target::TOP_RIGHT); }
void ScrollView::jumpToBottomLeft() { jumpToTarget(Target::BOTTOM_LEFT); }
void ScrollView::jumpToBottomRight() { jumpToTarget(Target::BOTTOM_RIGHT); }

Vec2 ScrollView::percentPosition(const Vec2& percent, bool horizontal, bool vertical) const
{
    const Size inner = getInnerContainerSize();
    Vec2 pos = getInnerContainerPosition();
    if (horizontal)
        pos.x = (inner.width - _contentSize.width) * percent.x / -100.0f;
    if (vertical) {
        const float top = _contentSize.height - inner.height;
        // Vertical percentages count from the top, where y is lowest. With top = -200, 25 percent
        // gives -200 + 50 = -150 and 100 percent gives 0. The value is not clamped: 120 gives 40,
        // past the bottom edge.
        pos.y = top + top * percent.y / -100.0f;
    }
    return pos;
}

void ScrollView::scrollToPercentVertical(float percent, float timeInSec, bool attenuated)
{
    beginAutoScrollTo(percentPosition(Vec2(0.0f, percent), false, true), timeInSec, attenuated);
}

void ScrollView::scrollToPercentHorizontal(float percent, float timeInSec, bool attenuated)
{
    beginAutoScrollTo(percentPosition(Vec2(percent, 0.0f), true, false), timeInSec, attenuated);
}

void ScrollView::scrollToPercentBothDirection(const Vec2& percent, float timeInSec, bool attenuated)
{
    if (_direction != Direction::BOTH)
        return;
    beginAutoScrollTo(percentPosition(percent, true, true), timeInSec, attenuated);
}

void ScrollView::jumpToPercentVertical(float percent)
{
    jumpContainerTo(percentPosition(Vec2(0.0f, percent), false, true));
}

void ScrollView::jumpToPercentHorizontal(float percent)
{
    jumpContainerTo(percentPosition(Vec2(percent, 0.0f), true, false));
}

void ScrollView::jumpToPercentBothDirection(const Vec2& percent)
{
    if (_direction != Direction::BOTH)
        return;
    jumpContainerTo(percentPosition(percent, true, true));
}

float ScrollView::getScrolledPercentVertical() const
{
    const float span = _contentSize.height - getInnerContainerSize().height;
    if (span == 0.0f)
        return 0.0f;
    // The reverse of percentPosition: y = -150 with a span of -200 gives (1 - 0.75) * 100 = 25.
    return (1.0f - getInnerContainerPosition().y / span) * 100.0f;
}

float ScrollView::getScrolledPercentHorizontal() const
{
    const float span = _contentSize.width - getInnerContainerSize().width;
    if (span == 0.0f)
        return 0.0f;
    return getInnerContainerPosition().x / span * 100.0f;
}

Vec2 ScrollView::getScrolledPercentBothDirection() const
{
    return Vec2(getScrolledPercentHorizontal(), getScrolledPercentVertical());
}

// ---- events ----

void ScrollView::addEventListener(const EventCallback& callback) { _eventCallback = callback; }

void ScrollView::sendScrollEvent(EventType type)
{
    // The first callback may release the view, and the second is read from it afterwards.
    RetainGuard keep(this);
    if (_eventCallback)
        _eventCallback(this, type);
    if (_ccEventCallback)
        _ccEventCallback(this, static_cast<int>(type));
}

// ---- cloning ----

Widget* ScrollView::createCloneInstance() { return ScrollView::create(); }

void ScrollView::copyOwnProperties(Widget* widget)
{
    auto* model = dynamic_cast<ScrollView*>(widget);
    if (!model || !_innerContainer || !model->_innerContainer)
        return;
    Layout::copyOwnProperties(model);
    setDirection(model->_direction);
    setInnerContainerPosition(model->getInnerContainerPosition());
    setInnerContainerSize(model->getInnerContainerSize());
    _topBoundary = model->_topBoundary;
    _bottomBoundary = model->_bottomBoundary;
    _leftBoundary = model->_leftBoundary;
    _rightBoundary = model->_rightBoundary;
    _pressed = model->_pressed;
    _childTouchCancelDistance = model->_childTouchCancelDistance;
    _moveHistory = model->_moveHistory;
    _moveTimeHistory = model->_moveTimeHistory;
    _previousTouchTime = model->_previousTouchTime;
    _dragging = model->_dragging;
    // stepAutoScroll derives the position from these fields together, so they are copied as a set;
    // a mix of old and new values would make the clone jump.
    _autoScrolling = model->_autoScrolling;
    _autoScrollAttenuated = model->_autoScrollAttenuated;
    _autoScrollStart = model->_autoScrollStart;
    _autoScrollDelta = model->_autoScrollDelta;
    _autoScrollTotalTime = model->_autoScrollTotalTime;
    _autoScrollElapsed = model->_autoScrollElapsed;
    _autoScrollWasOutOfBoundary = model->_autoScrollWasOutOfBoundary;
    _braking = model->_braking;
    _brakingStart = model->_brakingStart;
    _inertiaEnabled = model->_inertiaEnabled;
    _bounceEnabled = model->_bounceEnabled;
    // Copied after the container was placed above, so this listener does not hear the clone's
    // set-up moves.
    _eventCallback = model->_eventCallback;
    _ccEventCallback = model->_ccEventCallback;
    // Creates or removes the bars first, because the setters below only act on bars that exist.
    setScrollBarEnabled(model->isScrollBarEnabled());
    if (isScrollBarEnabled()) {
        if (_direction != Direction::HORIZONTAL)
            setScrollBarPositionFromCornerForVertical(model->getScrollBarPositionFromCornerForVertical());
        if (_direction != Direction::VERTICAL)
            setScrollBarPositionFromCornerForHorizontal(model->getScrollBarPositionFromCornerForHorizontal());
        setScrollBarWidth(model->getScrollBarWidth());
        setScrollBarColor(model->getScrollBarColor());
        setScrollBarAutoHideEnabled(model->isScrollBarAutoHideEnabled());
        setScrollBarAutoHideTime(model->getScrollBarAutoHideTime());
    }
}

} // namespace ui
} // namespace rook
