/*
 * Scrolls and zooms a single container node behind a fixed-size view; the scroll offset is simply
 * the container's position. One finger drags through setContentOffset and two fingers pinch
 * through setZoomScale, while _touches, _dragging and _touchMoved tell the phases apart. Letting
 * go of a moved drag starts a scheduled coast that slows down and ends in relocateContainer, which
 * brings the content back within its limits. Those limits are worked out from the view size and
 * the container's size, scale and anchor. Drawing queues one command before the children to set
 * the scissor and one after them to undo it.
 */
#include "rook/widgets/extension/ScrollView.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <new>

#include "rook/foundation/Director.h"
#include "rook/foundation/EventDispatcher.h"
#include "rook/foundation/EventListenerTouch.h"
#include "rook/foundation/MakeAutoreleased.h"
#include "rook/foundation/Touch.h"
#include "rook/platform-ios/Device.h"
#include "rook/platform-ios/GLView.h"
#include "rook/renderer/Renderer.h"
#include "rook/scene/actions/ActionInstant.h"
#include "rook/scene/actions/ActionInterval.h"
#include "rook/scene/actions/PropertyActions.h"

namespace rook {
namespace extension {

namespace {

// The low bound wins when the bounds cross: clampTo(5, 10, 3) gives 10.
float clampTo(float value, float low, float high)
{
    return std::max(low, std::min(value, high));
}

} // namespace

ScrollView::~ScrollView()
{
    RK_SAFE_RELEASE(_animatedScroll);
}

ScrollView* ScrollView::create()
{
    return makeAutoreleased(new (std::nothrow) ScrollView(), [](ScrollView* v) { return v->init(); });
}

ScrollView* ScrollView::create(Size size, Node* container)
{
    return makeAutoreleased(new (std::nothrow) ScrollView(),
                            [&](ScrollView* v) { return v->initWithViewSize(size, container); });
}

bool ScrollView::init()
{
    return initWithViewSize(Size(200, 200), nullptr);
}

bool ScrollView::initWithViewSize(Size size, Node* container)
{
    if (!Layer::init())
        return false;
    // The default container is anchored at its lower left corner, so its offset limits run from
    // view size minus content size up to 0. A container passed in keeps its own anchor settings
    // here, unlike in setContainer.
    if (!container) {
        Layer* layer = Layer::create();
        layer->setIgnoreAnchorPointForPosition(false);
        layer->setAnchorPoint(Vec2::ZERO);
        container = layer;
    }
    _container = container;
    setViewSize(size);
    setTouchEnabled(true);
    _touches.reserve(15);
    _delegate = nullptr;
    _bounceable = true;
    _clippingToBounds = true;
    _direction = Direction::BOTH;
    _container->setPosition(Vec2::ZERO);
    _touchLength = 0.0f;
    addChild(_container);
    // With both limits at 1, setZoomScale(2) is clamped back to 1 until the limits are widened.
    _minScale = _maxScale = 1.0f;
    return true;
}

// ---- size and children ----

void ScrollView::setViewSize(Size size)
{
    _viewSize = size;
    // Node's version is named on purpose: this class's own setContentSize would resize the
    // container instead of the view.
    Node::setContentSize(size);
}

void ScrollView::setContentSize(const Size& size)
{
    if (!_container)
        return;
    // The new size must be in place before updateInset, which reads it back from the container.
    _container->setContentSize(size);
    updateInset();
}

// This is the size of the scrolled content, not of the view, and zero without a container.
const Size& ScrollView::getContentSize() const
{
    return _container ? _container->getContentSize() : Size::ZERO;
}

void ScrollView::setContainer(Node* container)
{
    if (!container)
        return;
    // This clears _container as well as the old nodes, so the new one has to be assigned after it.
    // The addChild below then recognises the container and attaches it to the layer itself.
    removeAllChildrenWithCleanup(true);
    _container = container;
    _container->setIgnoreAnchorPointForPosition(false);
    _container->setAnchorPoint(Vec2::ZERO);
    addChild(_container);
    setViewSize(_viewSize);
}

// Everything but the container is handed to the container, so it scrolls along. While there is no
// container, children land on the layer itself and stay still.
void ScrollView::addChild(Node* child, int localZOrder, int tag)
{
    if (_container && child != _container)
        _container->addChild(child, localZOrder, tag);
    else
        Layer::addChild(child, localZOrder, tag);
}

void ScrollView::addChild(Node* child, int localZOrder, const std::string& name)
{
    if (_container && child != _container)
        _container->addChild(child, localZOrder, name);
    else
        Layer::addChild(child, localZOrder, name);
}

void ScrollView::removeChild(Node* child, bool cleanup)
{
    if (_container && child != _container) {
        _container->removeChild(child, cleanup);
        return;
    }
    // The container taken out (by tag, by name, or leaving by itself) is forgotten, as when all
    // children go.
    if (child && child == _container)
        _container = nullptr;
    Layer::removeChild(child, cleanup);
}

void ScrollView::removeAllChildren()
{
    removeAllChildrenWithCleanup(true);
}

void ScrollView::removeAllChildrenWithCleanup(bool cleanup)
{
    // The container is emptied before it is dropped, so its children get the same cleanup choice.
    // Afterwards new children go to the layer until setContainer supplies another container.
    if (_container)
        _container->removeAllChildrenWithCleanup(cleanup);
    Layer::removeAllChildrenWithCleanup(cleanup);
    // The container went with the rest: forget it rather than keep a pointer to a dead node.
    _container = nullptr;
}

// ---- touch switch ----

void ScrollView::setTouchEnabled(bool enabled)
{
    // The old listener goes whatever the new state, so enabling twice does not leave two
    // listeners.
    removeListener(_touchListener);
    _touchEnabled = enabled;
    if (enabled) {
        addListener(_touchListener, createSingleTouchListener(true));
    } else {
        // With the listener gone, touches in progress will never report their end here. Left in
        // the list, they would be counted as fingers when touch is enabled again.
        _dragging = false;
        _touchMoved = false;
        _touches.clear();
    }
}

void ScrollView::setSwallowTouches(bool swallow)
{
    // Without a listener the cast gives null and nothing happens. The choice is not stored, so it
    // has to be made again after setTouchEnabled builds a new listener.
    if (auto* listener = dynamic_cast<EventListenerTouchOneByOne*>(_touchListener))
        listener->setSwallowTouches(swallow);
}

// ---- offsets ----

Vec2 ScrollView::getContentOffset() const
{
    return _container ? _container->getPosition() : Vec2::ZERO;
}

void ScrollView::setContentOffset(Vec2 offset, bool animated)
{
    // The animated route leaves before the clamp below, so its target is used as given.
    if (animated) {
        setContentOffsetInDuration(offset, kBounceDuration);
        return;
    }
    if (!_container)
        return;
    // For a 200 wide view and 500 wide content at scale 1, the limits are -300 and 0, so 40
    // becomes 0 and -350 becomes -300. Content smaller than the view has low above high, and low
    // wins.
    if (!_bounceable) {
        const Vec2 low = minContainerOffset();
        const Vec2 high = maxContainerOffset();
        offset.x = std::max(low.x, std::min(high.x, offset.x));
        offset.y = std::max(low.y, std::min(high.y, offset.y));
    }
    _container->setPosition(offset);
    if (_delegate)
        _delegate->scrollViewDidScroll(this);
}

void ScrollView::setContentOffsetInDuration(Vec2 offset, float duration)
{
    if (!_container)
        return;
    // An earlier slide must end first, or two move actions would pull the container towards
    // different targets.
    stopAnimatedContentOffset();
    auto* move = MoveTo::create(duration, offset);
    auto* done = CallFuncN::create([this](Node* node) { stoppedAnimatedScroll(node); });
    Action* scroll = Sequence::createWithTwoActions(move, done);
    setRetained(_animatedScroll, scroll);
    _container->runAction(scroll);
    // The move action sets the container's position without passing through setContentOffset, so
    // this scheduled call is what keeps the delegate informed during the slide.
    schedule(RK_SCHEDULE_SELECTOR(ScrollView::performedAnimatedScroll));
}

void ScrollView::stopAnimatedContentOffset()
{
    // The action may already have finished, because stoppedAnimatedScroll leaves the pointer set;
    // the reference held on it keeps the pointer valid until here.
    if (_animatedScroll) {
        if (_container)
            _container->stopAction(_animatedScroll);
        _animatedScroll->release();
        _animatedScroll = nullptr;
    }
    unschedule(RK_SCHEDULE_SELECTOR(ScrollView::performedAnimatedScroll));
    // The delegate is told even when no slide was running.
    if (_delegate)
        _delegate->scrollViewDidScroll(this);
}

void ScrollView::performedAnimatedScroll(float)
{
    // During a drag setContentOffset does the reporting. Only the reports end here; the move
    // action itself is not stopped.
    if (_dragging) {
        unschedule(RK_SCHEDULE_SELECTOR(ScrollView::performedAnimatedScroll));
        return;
    }
    if (_delegate)
        _delegate->scrollViewDidScroll(this);
}

void ScrollView::stoppedAnimatedScroll(Node*)
{
    unschedule(RK_SCHEDULE_SELECTOR(ScrollView::performedAnimatedScroll));
    // One last report after the move, so the delegate sees the resting position.
    if (_delegate)
        _delegate->scrollViewDidScroll(this);
}

// The lowest position at which the content's far edges still reach the view's far edges. A 200
// wide view over 300 wide content at scale 2 with anchor 0 gives 200 - 600 = -400.
Vec2 ScrollView::minContainerOffset() const
{
    if (!_container)
        return Vec2::ZERO;
    const Vec2 anchor = _container->isIgnoreAnchorPointForPosition() ? Vec2::ZERO : _container->getAnchorPoint();
    const Size size = _container->getContentSize();
    return Vec2(_viewSize.width - (1 - anchor.x) * size.width * _container->getScaleX(),
                _viewSize.height - (1 - anchor.y) * size.height * _container->getScaleY());
}

// The highest position at which the content's near edges still touch the view's. It is 0 with a
// zero or ignored anchor; anchor 0.5 on 300 wide content at scale 1 gives 150.
Vec2 ScrollView::maxContainerOffset() const
{
    if (!_container)
        return Vec2::ZERO;
    const Vec2 anchor = _container->isIgnoreAnchorPointForPosition() ? Vec2::ZERO : _container->getAnchorPoint();
    const Size size = _container->getContentSize();
    return Vec2(anchor.x * size.width * _container->getScaleX(), anchor.y * size.height * _container->getScaleY());
}

void ScrollView::updateInset()
{
    if (!_container)
        return;
    // The insets lie a share of the view size beyond the limits on each side. They are how far a
    // coast may overshoot when the view is bounceable.
    const Vec2 margin(_viewSize.width * kInsetRatio, _viewSize.height * kInsetRatio);
    _maxInset = maxContainerOffset() + margin;
    _minInset = minContainerOffset() - margin;
}

void ScrollView::relocateContainer(bool animated)
{
    if (!_container)
        return;
    const Vec2 low = minContainerOffset();
    const Vec2 high = maxContainerOffset();
    const Vec2 old = _container->getPosition();
    Vec2 settled = old;
    // An axis the view does not scroll along keeps its position, even outside the limits.
    if (_direction != Direction::VERTICAL)
        settled.x = std::max(low.x, std::min(old.x, high.x));
    if (_direction != Direction::HORIZONTAL)
        settled.y = std::max(low.y, std::min(old.y, high.y));
    // Content already within its limits causes no move and no delegate call.
    if (settled.y != old.y || settled.x != old.x)
        setContentOffset(settled, animated);
}

// ---- zoom ----

float ScrollView::getZoomScale() const
{
    return _container ? _container->getScale() : 1.0f;
}

void ScrollView::setZoomScale(float scale)
{
    if (!_container || _container->getScale() == scale)
        return;
    // A pinch sets _touchLength, and then the zoom centres on the point between the fingers;
    // otherwise it centres on the middle of the view.
    Vec2 centre = _touchLength != 0.0f ? _touchPoint : Vec2(_viewSize.width / 2, _viewSize.height / 2);
    centre = convertToWorldSpace(centre);
    // Remembers which content point lies under the centre, scales, then shifts the container so
    // that point returns there. In an unscaled view at the world origin with centre x 100 and the
    // container at 0, going from scale 1 to 2 moves content point 100 to 200, so the offset
    // becomes -100.
    const Vec2 old = _container->convertToNodeSpace(centre);
    _container->setScale(clampTo(scale, _minScale, _maxScale));
    const Vec2 moved = _container->convertToWorldSpace(old);
    // The delegate hears of the zoom before the offset is corrected; setContentOffset then reports
    // the scroll.
    if (_delegate)
        _delegate->scrollViewDidZoom(this);
    setContentOffset(_container->getPosition() + (centre - moved));
}

void ScrollView::setZoomScale(float scale, bool animated)
{
    if (animated)
        setZoomScaleInDuration(scale, kBounceDuration);
    else
        setZoomScale(scale);
}

void ScrollView::setZoomScaleInDuration(float scale, float duration)
{
    if (duration <= 0) {
        setZoomScale(scale);
        return;
    }
    if (getZoomScale() != scale)
        runAction(ActionTween::create(duration, "zoomScale", getZoomScale(), scale));
}

void ScrollView::updateTweenAction(float value, const std::string&)
{
    setZoomScale(value);
}

// ---- visibility ----

bool ScrollView::isNodeVisible(Node* node) const
{
    const Vec2 offset = getContentOffset();
    const float scale = getZoomScale();
    // The view's area in container coordinates: offset -100 at scale 2 in a 200 wide view shows 50
    // to 150. The node's box is relative to its parent, so the test fits direct children of the
    // container.
    const Rect shown(-offset.x / scale, -offset.y / scale, _viewSize.width / scale, _viewSize.height / scale);
    return shown.intersectsRect(node->getBoundingBox());
}

void ScrollView::pause(Ref*)
{
    if (!_container)
        return;
    _container->pause();
    // This loop reaches the container's direct children only.
    for (Node* child : _container->getChildren())
        child->pause();
}

void ScrollView::resume(Ref*)
{
    if (!_container)
        return;
    for (Node* child : _container->getChildren())
        child->resume();
    _container->resume();
}

// The view's own flag is not looked at, so onTouchBegan checks isVisible separately.
bool ScrollView::hasVisibleParents() const
{
    for (const Node* parent = _parent; parent; parent = parent->getParent())
        if (!parent->isVisible())
            return false;
    return true;
}

Rect ScrollView::getViewRect() const
{
    // Combines the world position of the view's origin with the product of all scales up the tree;
    // rotation does not change the size.
    Vec2 origin = convertToWorldSpace(Vec2::ZERO);
    float scaleX = getScaleX();
    float scaleY = getScaleY();
    for (const Node* parent = _parent; parent; parent = parent->getParent()) {
        scaleX *= parent->getScaleX();
        scaleY *= parent->getScaleY();
    }
    // A mirrored view would give a negative width, which the touch test and the scissor cannot
    // use. Origin 300 with width 200 and scale -1 becomes origin 100 with width 200.
    if (scaleX < 0) {
        origin.x += _viewSize.width * scaleX;
        scaleX = -scaleX;
    }
    if (scaleY < 0) {
        origin.y += _viewSize.height * scaleY;
        scaleY = -scaleY;
    }
    return Rect(origin.x, origin.y, _viewSize.width * scaleX, _viewSize.height * scaleY);
}

// ---- touches ----

bool ScrollView::onTouchBegan(Touch* touch, Event*)
{
    if (!isVisible() || !hasVisibleParents())
        return false;
    // Once a drag has moved the content, further fingers are refused until every finger is up, so
    // a drag cannot turn into a pinch.
    if (_touches.size() > 2 || _touchMoved || !getViewRect().containsPoint(touch->getLocation()))
        return false;
    if (std::find(_touches.begin(), _touches.end(), touch) == _touches.end())
        _touches.push_back(touch);

    if (_touches.size() == 1) {
        _touchPoint = convertTouchToNodeSpace(touch);
        _touchMoved = false;
        // This also ends a coast still running, since its next tick sees the flag and unschedules
        // itself.
        _dragging = true;
        _scrollDistance = Vec2::ZERO;
        _touchLength = 0.0f;
    } else if (_touches.size() == 2 && _container) {
        _touchPoint = (convertTouchToNodeSpace(_touches[0]) + convertTouchToNodeSpace(_touches[1])) * 0.5f;
        // The starting distance is measured in container space, as it is in onTouchMoved, so the
        // two can be compared at any scale.
        _touchLength = _container->convertTouchToNodeSpace(_touches[0])
                           .distance(_container->convertTouchToNodeSpace(_touches[1]));
        _dragging = false;
    }
    return true;
}

void ScrollView::onTouchMoved(Touch* touch, Event*)
{
    if (!isVisible() || !_container)
        return;
    if (std::find(_touches.begin(), _touches.end(), touch) == _touches.end())
        return;

    // When a pinch loses one finger, _dragging stays false, so the remaining finger moves nothing.
    if (_touches.size() == 1 && _dragging) {
        const Vec2 newPoint = convertTouchToNodeSpace(touch);
        Vec2 move = newPoint - _touchPoint;
        const Vec2 position = _container->getPosition();
        const Vec2 low = minContainerOffset();
        const Vec2 high = maxContainerOffset();
        const bool outsideX = isOutside(position.x, low.x, high.x);
        const bool outsideY = isOutside(position.y, low.y, high.y);
        // Taken before the slowing factor is applied, so the threshold below judges the finger's
        // real travel.
        float distance = 0;
        switch (_direction) {
        case Direction::VERTICAL:
            distance = move.y;
            if (outsideY)
                move.y *= kOutOfBoundsFactor;
            break;
        case Direction::HORIZONTAL:
            distance = move.x;
            if (outsideX)
                move.x *= kOutOfBoundsFactor;
            break;
        default:
            distance = move.length();
            if (outsideY)
                move.y *= kOutOfBoundsFactor;
            if (outsideX)
                move.x *= kOutOfBoundsFactor;
            break;
        }

        if (!_touchMoved) {
            // The finger must travel a small real distance before the content moves.
            float scale = 1.0f;
            if (GLView* glview = _director->getOpenGLView())
                scale = (glview->getScaleX() + glview->getScaleY()) / 2;
            // Distance times scale over dpi gives inches: 10 points at scale 2 and 320 dpi are
            // 0.0625. The floor of 1 prevents a division by zero.
            const float dpi = static_cast<float>(std::max(1, Device::getDPI()));
            // Returning leaves _touchPoint alone, so slow small steps add up until they pass the
            // threshold.
            if (std::fabs(distance * scale / dpi) < kMoveInch)
                return;
            move = Vec2::ZERO; // the first step past the threshold moves nothing
        }
        // Later steps are measured from here, so the travel spent reaching the threshold never
        // shows up as a jump.
        _touchPoint = newPoint;
        _touchMoved = true;
        if (_dragging) {
            if (_direction == Direction::HORIZONTAL)
                move.y = 0;
            else if (_direction == Direction::VERTICAL)
                move.x = 0;
            // The last step is kept as the starting speed of the coast after release.
            _scrollDistance = move;
            setContentOffset(_container->getPosition() + move);
        }
    } else if (_touches.size() == 2 && !_dragging) {
        const float length = _container->convertTouchToNodeSpace(_touches[0])
                                 .distance(_container->convertTouchToNodeSpace(_touches[1]));
        // _touchLength stays fixed for the whole pinch because length shrinks as the scale grows.
        // Fingers 100 apart at scale 1 and spread to 150 give 1.5; at 200 the container length is
        // 133.3, and 1.5 * 133.3 / 100 gives 2.
        if (_touchLength != 0.0f)
            setZoomScale(getZoomScale() * length / _touchLength);
    }
}

void ScrollView::onTouchEnded(Touch* touch, Event*)
{
    if (!isVisible())
        return;
    auto held = std::find(_touches.begin(), _touches.end(), touch);
    if (held != _touches.end()) {
        // Only the last finger of a drag that moved starts a coast. _dragging is cleared below
        // before the first tick, which would otherwise end the coast at once.
        if (_touches.size() == 1 && _touchMoved)
            schedule(RK_SCHEDULE_SELECTOR(ScrollView::deaccelerateScrolling));
        _touches.erase(held);
    }
    if (_touches.empty()) {
        _dragging = false;
        _touchMoved = false;
    }
}

// Unlike a normal end, a cancelled drag starts no coast and leaves the content where it is.
void ScrollView::onTouchCancelled(Touch* touch, Event*)
{
    if (!isVisible())
        return;
    auto held = std::find(_touches.begin(), _touches.end(), touch);
    if (held != _touches.end())
        _touches.erase(held);
    if (_touches.empty()) {
        _dragging = false;
        _touchMoved = false;
    }
}

void ScrollView::deaccelerateScrolling(float)
{
    if (_dragging || !_container) {
        unschedule(RK_SCHEDULE_SELECTOR(ScrollView::deaccelerateScrolling));
        return;
    }
    _container->setPosition(_container->getPosition() + _scrollDistance);
    // A bounceable view may coast on into the inset margin; otherwise the coast ends at the plain
    // limits.
    const Vec2 low = _bounceable ? _minInset : minContainerOffset();
    const Vec2 high = _bounceable ? _maxInset : maxContainerOffset();
    // Read before setContentOffset, which may clamp the container, so the edge tests below see the
    // position actually reached.
    const Vec2 position = _container->getPosition();
    _scrollDistance *= kDecelerationRate;
    setContentOffset(position);

    const bool slow = std::fabs(_scrollDistance.x) <= 1 && std::fabs(_scrollDistance.y) <= 1;
    const bool atY = _direction != Direction::HORIZONTAL && (position.y >= high.y || position.y <= low.y);
    const bool atX = _direction != Direction::VERTICAL && (position.x >= high.x || position.x <= low.x);
    // The coast ends when both axes move at most 1 point per tick or a scrolled axis reaches its
    // bound. relocateContainer then slides back any overshoot.
    if (slow || atY || atX) {
        unschedule(RK_SCHEDULE_SELECTOR(ScrollView::deaccelerateScrolling));
        relocateContainer(true);
    }
}

// ---- drawing ----

void ScrollView::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags)
{
    if (!isVisible())
        return;
    const uint32_t flags = processParentFlags(parentTransform, parentFlags);
    _director->pushMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW);
    _director->loadMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW, _modelViewTransform);

    // Commands are queued here and run later by the renderer, so the scissor has to be changed
    // inside the callbacks rather than in this method.
    _beforeDrawCommand.init(_globalZOrder);
    _beforeDrawCommand.func = [this]() { onBeforeDraw(); };
    renderer->addCommand(&_beforeDrawCommand);

    // Children keep their order here (no sorting).
    size_t i = 0;
    // Stops at the first child whose order is 0 or more; a negative one standing after it is
    // visited in the second loop, after draw.
    for (; i < _children.size() && _children[i]->getLocalZOrder() < 0; ++i)
        _children[i]->visit(renderer, _modelViewTransform, flags);
    if (isVisitableByVisitingCamera())
        draw(renderer, _modelViewTransform, flags);
    for (; i < _children.size(); ++i)
        _children[i]->visit(renderer, _modelViewTransform, flags);

    // Uses the same global order as the first command and is queued after the children, so the
    // pair encloses them.
    _afterDrawCommand.init(_globalZOrder);
    _afterDrawCommand.func = [this]() { onAfterDraw(); };
    renderer->addCommand(&_afterDrawCommand);

    _director->popMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW);
}

void ScrollView::onBeforeDraw()
{
    if (!_clippingToBounds)
        return;
    _scissorRestored = false;
    const Rect frame = getViewRect();
    GLView* glview = _director->getOpenGLView();
    if (!glview || glview->getVR())
        return;
    if (glview->isScissorEnabled()) {
        // A scissor already in force, such as that of an enclosing scroll view, is saved for
        // onAfterDraw to put back.
        _scissorRestored = true;
        _parentScissorRect = glview->getScissorRect();
        // Only the overlap may be drawn: a frame from 50 to 200 within a parent area from 0 to 100
        // leaves 50 to 100. Without overlap the parent's area stays in force.
        if (frame.intersectsRect(_parentScissorRect)) {
            const float x = std::max(frame.origin.x, _parentScissorRect.origin.x);
            const float y = std::max(frame.origin.y, _parentScissorRect.origin.y);
            const float xx = std::min(frame.getMaxX(), _parentScissorRect.getMaxX());
            const float yy = std::min(frame.getMaxY(), _parentScissorRect.getMaxY());
            glview->setScissorInPoints(x, y, xx - x, yy - y);
        }
    } else {
        glEnable(GL_SCISSOR_TEST);
        glview->setScissorInPoints(frame.origin.x, frame.origin.y, frame.size.width, frame.size.height);
    }
}

void ScrollView::onAfterDraw()
{
    // The same guards as in onBeforeDraw, so this undoes the scissor only where that method set it
    // up.
    if (!_clippingToBounds)
        return;
    GLView* glview = _director->getOpenGLView();
    if (!glview || glview->getVR())
        return;
    if (_scissorRestored)
        glview->setScissorInPoints(_parentScissorRect.origin.x, _parentScissorRect.origin.y,
                                   _parentScissorRect.size.width, _parentScissorRect.size.height);
    else
        glDisable(GL_SCISSOR_TEST);
}

} // namespace extension
} // namespace rook
