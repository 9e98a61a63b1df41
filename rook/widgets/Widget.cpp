/*
 * Implements the base behaviour of a UI widget: its renderers, bright and pressed states, touch
 * handling, size and position relative to a parent, and cloning. A touch is accepted in
 * handleTouchBegan after the enabled, visible, hit and clipping checks; later handlers move the
 * highlight, and the highlight at the end decides between release and cancel. Size and position
 * are held both as absolute values and as fractions of the parent, and updateSizeAndPosition
 * derives one from the other according to the size and position types. A size change passes down
 * to child widgets through handleSizeChanged. While a layout component is in use, the component
 * holds the percentages and these local calculations are skipped.
 */
#include "rook/widgets/Widget.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "rook/foundation/Director.h"
#include "rook/foundation/EventDispatcher.h"
#include "rook/foundation/EventListenerTouch.h"
#include "rook/foundation/Log.h"
#include "rook/foundation/MakeAutoreleased.h"
#include "rook/foundation/ScriptSupport.h"
#include "rook/foundation/Touch.h"
#include "rook/renderer/GLProgram.h"
#include "rook/renderer/GLProgramState.h"
#include "rook/scene/Camera.h"
#include "rook/widgets/Layout.h"
#include "rook/widgets/LayoutComponent.h"
#include "rook/widgets/RetainGuard.h"

namespace rook {
namespace ui {

// ---- creation and lifecycle ----

Widget::Widget() = default;

Widget::~Widget()
{
    // The listener's callbacks hold a raw pointer to this widget, so the listener must be removed
    // before the widget's memory goes. The release balances the retain in setTouchEnabled.
    if (_touchListener) {
        _eventDispatcher->removeEventListener(_touchListener);
        RK_SAFE_RELEASE_NULL(_touchListener);
    }
    // The navigation controller goes only with the widget that holds the focus; destroying another
    // widget leaves both the controller and the focus pointer alone.
    if (_focusedWidget == this) {
        delete _focusNavigationController;
        _focusNavigationController = nullptr;
        _focusedWidget = nullptr;
    }
    for (auto& entry : _layoutParameterDictionary)
        entry.second->release();
    _layoutParameterDictionary.clear();
    // Balances the extra reference taken in addRendererChild for renderers that
    // removeRendererChild has not already dropped.
    for (Node* renderer : _heldRenderers)
        renderer->release();
}

Widget* Widget::create()
{
    return makeAutoreleased(new (std::nothrow) Widget(), [](Widget* w) { return w->init(); });
}

bool Widget::init()
{
    if (!ProtectedNode::init())
        return false;
    // The renderers are created before setBright, because setBright(true) ends in showNormalState,
    // which needs something to show.
    createRenderers();
    setBright(true);
    onFocusChanged = [this](Widget* lost, Widget* gained) { onFocusChange(lost, gained); };
    onNextFocusedWidget = nullptr;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    ignoreContentAdaptWithSize(true);
    return true;
}

std::string Widget::getDescription() const { return "Widget"; }

// Takes a reference of its own besides adding the protected child, so a renderer pointer stays
// valid until removeRendererChild or the destructor, even if the child list lets go of it earlier.
// A null renderer is ignored.
void Widget::addRendererChild(Node* renderer, int localZOrder, int tag)
{
    if (!renderer)
        return;
    renderer->retain();
    _heldRenderers.push_back(renderer);
    addProtectedChild(renderer, localZOrder, tag);
}

void Widget::removeRendererChild(Node* renderer)
{
    removeProtectedChild(renderer, true);
    // The extra reference is dropped only if this renderer was registered, so passing a node that
    // was not added through addRendererChild causes no surplus release.
    auto it = std::find(_heldRenderers.begin(), _heldRenderers.end(), renderer);
    if (it != _heldRenderers.end()) {
        _heldRenderers.erase(it);
        renderer->release();
    }
}

void Widget::onEnter()
{
    // When the script call returns true, the rest is skipped, including the size and position
    // refresh and the base class's onEnter.
    if (_scriptType == 2 && ScriptEngineManager::sendNodeEventToScriptExtended(this, 0))
        return;
    if (!_usingLayoutComponent)
        updateSizeAndPosition();
    ProtectedNode::onEnter();
}

void Widget::onExit()
{
    if (_scriptType == 2 && ScriptEngineManager::sendNodeEventToScriptExtended(this, 1))
        return;
    unscheduleUpdate();
    ProtectedNode::onExit();
}

void Widget::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags)
{
    if (!_visible)
        return;
    // Renderers are adapted just before drawing, so changes made between two frames cost one
    // adaptation. A hidden widget returns earlier and puts this off until it is shown.
    adaptRenderers();
    ProtectedNode::visit(renderer, parentTransform, parentFlags);
}

// ---- node overrides: flipping by negative scale ----

void Widget::setScaleX(float scaleX) { ProtectedNode::setScaleX(_flippedX ? -scaleX : scaleX); }

// The flip is stored as the sign of the node's scale, and the getter takes it out again. With
// scale 2 and _flippedX set, the node holds -2 while callers still read 2.
float Widget::getScaleX() const
{
    const float s = ProtectedNode::getScaleX();
    return _flippedX ? -s : s;
}

void Widget::setScaleY(float scaleY) { ProtectedNode::setScaleY(_flippedY ? -scaleY : scaleY); }

float Widget::getScaleY() const
{
    const float s = ProtectedNode::getScaleY();
    return _flippedY ? -s : s;
}

// Goes through the per-axis setters so that the flip sign is applied; handing the value straight
// to the base class would lose the flip.
void Widget::setScale(float scale)
{
    setScaleX(scale);
    setScaleY(scale);
    setScaleZ(scale);
}

void Widget::setScale(float scaleX, float scaleY)
{
    setScaleX(scaleX);
    setScaleY(scaleY);
}

void Widget::setFlippedX(bool flippedX)
{
    // The scale must be read before the flag changes and written after it. At scale 2, turning the
    // flip on reads 2, sets the flag and stores -2; in the reverse order the getter would misread
    // the stored sign.
    const float s = getScaleX();
    _flippedX = flippedX;
    setScaleX(s);
}

void Widget::setFlippedY(bool flippedY)
{
    const float s = getScaleY();
    _flippedY = flippedY;
    setScaleY(s);
}

// ---- states ----

void Widget::setEnabled(bool enabled)
{
    _enabled = enabled;
    setBright(enabled);
}

void Widget::setBright(bool bright)
{
    _bright = bright;
    if (_bright) {
        // Clearing the style first gets past the early return in setBrightStyle. Without it, a
        // widget that was NORMAL when it was dimmed would keep its disabled look after becoming
        // bright again, since showDisabledState leaves _brightStyle unchanged.
        _brightStyle = BrightStyle::NONE;
        setBrightStyle(BrightStyle::NORMAL);
    } else {
        showDisabledState();
    }
}

void Widget::setBrightStyle(BrightStyle style)
{
    if (_brightStyle == style)
        return;
    _brightStyle = style;
    switch (_brightStyle) {
    case BrightStyle::NORMAL:
        showNormalState();
        break;
    case BrightStyle::HIGHLIGHT:
        showPressedState();
        break;
    default:
        break;
    }
}

void Widget::setHighlighted(bool highlight)
{
    if (highlight == _highlight)
        return;
    _highlight = highlight;
    if (_bright) {
        if (_highlight)
            setBrightStyle(BrightStyle::HIGHLIGHT);
        else
            setBrightStyle(BrightStyle::NORMAL);
    } else {
        // A dimmed widget still records the highlight flag, but keeps its disabled look instead of
        // taking the pressed one.
        showDisabledState();
    }
}

// ---- touch ----

void Widget::setTouchEnabled(bool enabled)
{
    // The early return also keeps a second listener from being created over the first, which would
    // then never be removed.
    if (enabled == _touchEnabled)
        return;
    _touchEnabled = enabled;
    if (_touchEnabled) {
        _touchListener = EventListenerTouchOneByOne::create();
        RK_SAFE_RETAIN(_touchListener);
        _touchListener->setSwallowTouches(true);
        _touchListener->onTouchBegan = [this](Touch* t, Event* e) { return handleTouchBegan(t, e); };
        _touchListener->onTouchMoved = [this](Touch* t, Event* e) { handleTouchMoved(t, e); };
        _touchListener->onTouchEnded = [this](Touch* t, Event* e) { handleTouchEnded(t, e); };
        _touchListener->onTouchCancelled = [this](Touch* t, Event* e) { handleTouchCancelled(t, e); };
        _eventDispatcher->addEventListenerWithSceneGraphPriority(_touchListener, this);
    } else {
        _eventDispatcher->removeEventListener(_touchListener);
        RK_SAFE_RELEASE_NULL(_touchListener);
    }
}

void Widget::setSwallowTouches(bool swallow)
{
    // The setting lives in the listener, so a call made while touch is disabled has no effect, and
    // enabling touch again starts with swallowing on.
    if (_touchListener)
        _touchListener->setSwallowTouches(swallow);
}

bool Widget::isSwallowTouches() const { return _touchListener && _touchListener->isSwallowTouches(); }

bool Widget::hitTest(const Vec2& pt, const Camera* camera, Vec3* p) const
{
    // The rectangle is in the widget's own space, starting at (0, 0) whatever the anchor point;
    // the world-to-node transform accounts for position, scale and rotation.
    const Rect rect(0, 0, _contentSize.width, _contentSize.height);
    return isScreenPointInRect(pt, camera, getWorldToNodeTransform(), rect, p);
}

// Climbs from one clipping Layout to the next and fails at the first that does not contain the
// point. For a button in a clipping list inside a clipping panel, the list is tested first, then
// the panel, and the loop ends with true when no clipping Layout is left above. On the way,
// _affectByClipping is refreshed on the button and on each Layout reached.
bool Widget::isClippingParentContainsPoint(const Vec2& pt)
{
    Widget* current = this;
    while (current) {
        current->_affectByClipping = false;
        Layout* clippingParent = nullptr;
        for (Node* parent = current->getParent(); parent; parent = parent->getParent()) {
            auto* layout = dynamic_cast<Layout*>(parent);
            if (layout && layout->isClippingEnabled()) {
                clippingParent = layout;
                break;
            }
        }
        if (!clippingParent)
            return true;
        current->_affectByClipping = true;
        const Camera* camera = Camera::getVisitingCamera();
        // Outside a camera's visit, the camera remembered from the accepted touch is used instead.
        if (!camera)
            camera = current->_hittedByCamera;
        if (!clippingParent->hitTest(pt, camera, nullptr))
            return false;
        current = clippingParent;
    }
    return true;
}

// The two walks differ on purpose of the check: enabled is a property of widgets, so only widget
// ancestors are asked, while visibility is asked of each node up to the root. One disabled or
// hidden ancestor is enough to refuse the touch.
bool Widget::takesTouches() const
{
    if (!_visible || !_enabled)
        return false;
    for (Widget* w = findWidgetAncestor(); w; w = w->findWidgetAncestor()) {
        if (!w->isEnabled())
            return false;
    }
    for (const Node* n = getParent(); n; n = n->getParent()) {
        if (!n->isVisible())
            return false;
    }
    return true;
}

// Every handler keeps the widget alive to its end: a callback may remove the widget from its
// parent (dropping the last reference) while the handler still has work to do.
bool Widget::handleTouchBegan(Touch* touch, Event* event)
{
    RetainGuard keep(this);
    _hitted = false;
    if (takesTouches()) {
        _touchBeganPosition = touch->getLocation();
        const Camera* camera = Camera::getVisitingCamera();
        if (hitTest(_touchBeganPosition, camera, nullptr) && isClippingParentContainsPoint(_touchBeganPosition)) {
            // The camera is kept because the later move events are hit tested against it in
            // handleTouchMoved.
            _hittedByCamera = camera;
            _hitted = true;
        }
    }
    if (!_hitted)
        return false;
    // The highlight is set before the callbacks run, so they already see the widget pressed.
    setHighlighted(true);
    if (_propagateTouchEvents)
        propagateTouchEvent(TouchEventType::BEGAN, this, touch);
    dispatchPushDown();
    return true;
}

void Widget::handleTouchMoved(Touch* touch, Event* event)
{
    RetainGuard keep(this);
    _touchMovePosition = touch->getLocation();
    // The highlight follows the finger. Sliding off the widget clears it and sliding back sets it
    // again, which is how handleTouchEnded knows whether the finger was lifted inside.
    setHighlighted(hitTest(_touchMovePosition, _hittedByCamera, nullptr));
    if (_propagateTouchEvents)
        propagateTouchEvent(TouchEventType::MOVED, this, touch);
    dispatchMove();
}

void Widget::handleTouchEnded(Touch* touch, Event* event)
{
    RetainGuard keep(this);
    _touchEndPosition = touch->getLocation();
    if (_propagateTouchEvents)
        propagateTouchEvent(TouchEventType::ENDED, this, touch);
    // Saved before it is cleared, since the choice below depends on it. It reflects the last began
    // or moved event; the end position itself is not hit tested.
    const bool highlight = _highlight;
    setHighlighted(false);
    if (highlight)
        dispatchReleaseUp();
    else
        dispatchCancelUp();
}

void Widget::handleTouchCancelled(Touch* touch, Event* event)
{
    RetainGuard keep(this);
    if (_propagateTouchEvents)
        propagateTouchEvent(TouchEventType::CANCELED, this, touch);
    setHighlighted(false);
    dispatchCancelUp();
}

// Offers the event to the direct parent only, and only if that is a Widget; interceptTouchEvent
// then passes it further up, so a plain node in between ends the chain. The parent borrows this
// widget's hit camera for the length of the call, so that it can hit test with the same camera,
// and is reset to null afterwards.
void Widget::propagateTouchEvent(TouchEventType event, Widget* sender, Touch* touch)
{
    if (auto* parent = dynamic_cast<Widget*>(getParent())) {
        parent->_hittedByCamera = _hittedByCamera;
        parent->interceptTouchEvent(event, sender, touch);
        parent->_hittedByCamera = nullptr;
    }
}

void Widget::interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch)
{
    propagateTouchEvent(event, sender, touch);
}

void Widget::dispatchPushDown()
{
    RetainGuard keep(this);
    if (_touchEventCallback)
        _touchEventCallback(this, TouchEventType::BEGAN);
}

void Widget::dispatchMove()
{
    RetainGuard keep(this);
    if (_touchEventCallback)
        _touchEventCallback(this, TouchEventType::MOVED);
}

// Runs the steps in a fixed order: focus moves first, then the touch callback gets ENDED, then the
// click callback runs. A click therefore happens only when the widget was still highlighted at
// release.
void Widget::dispatchReleaseUp()
{
    RetainGuard keep(this);
    if (_focusEnabled && _focusedWidget != this)
        dispatchFocusEvent(_focusedWidget, this);
    if (_touchEventCallback)
        _touchEventCallback(this, TouchEventType::ENDED);
    if (_clickEventCallback)
        _clickEventCallback(this);
}

void Widget::dispatchCancelUp()
{
    RetainGuard keep(this);
    if (_touchEventCallback)
        _touchEventCallback(this, TouchEventType::CANCELED);
}

// ---- size and position ----

bool Widget::isUsableSize(const Size& size, const char* what)
{
    if (std::isfinite(size.width) && std::isfinite(size.height) && size.width >= 0 && size.height >= 0)
        return true;
    log("Widget: %s (%g, %g) refused: sizes must be finite and not negative", what, size.width, size.height);
    return false;
}

// Gives zero without a parent, so code that divides by the result has to check for it first.
Size Widget::parentSize() const
{
    if (const Node* parent = getParent())
        return parent->getContentSize();
    return Size::ZERO;
}

void Widget::setContentSize(const Size& size)
{
    // Equal sizes end here, which also stops the cascade through handleSizeChanged: children whose
    // size does not change do not update their own children.
    if (size.equals(_contentSize))
        return;
    if (!isUsableSize(size, "content size"))
        return;
    ProtectedNode::setContentSize(size);
    // _customSize holds the requested size, while the content size may be replaced by the
    // renderer's size on the next step.
    _customSize = size;
    if (!_unifySize && _ignoreSize)
        ProtectedNode::setContentSize(getVirtualRendererSize());
    if (!_usingLayoutComponent && _running) {
        const Size p = parentSize();
        // Each axis is guarded separately against a zero parent. A width of 100 in a parent 400
        // wide gives 0.25; in a parent of zero width it gives 0.
        _sizePercent.x = p.width > 0 ? _customSize.width / p.width : 0.0f;
        _sizePercent.y = p.height > 0 ? _customSize.height / p.height : 0.0f;
    }
    handleSizeChanged();
}

void Widget::setSizePercent(const Vec2& percent)
{
    if (!isUsableSize(Size(percent.x, percent.y), "size percent"))
        return;
    if (_usingLayoutComponent) {
        LayoutComponent* component = layoutComponentOf();
        component->setUsingPercentContentSize(true);
        component->setPercentContentSize(Size(percent.x, percent.y));
        component->refreshLayout();
        return;
    }
    _sizePercent = percent;
    Size size = _customSize;
    if (_running) {
        const Size p = parentSize();
        size = Size(p.width * percent.x, p.height * percent.y);
    }
    setContentSize(_ignoreSize ? getVirtualRendererSize() : size);
    // setContentSize has just stored its argument in _customSize, which is the renderer's size
    // when _ignoreSize is set. This puts back the size worked out from the percentage.
    _customSize = size;
}

void Widget::setSizeType(SizeType type)
{
    _sizeType = type;
    if (_usingLayoutComponent)
        layoutComponentOf()->setUsingPercentContentSize(type == SizeType::PERCENT);
}

const Vec2& Widget::getSizePercent()
{
    if (_usingLayoutComponent) {
        // The method returns a reference, so the component's value is first copied into the
        // member, which then outlives the call.
        const Size s = layoutComponentOf()->getPercentContentSize();
        _sizePercent = Vec2(s.width, s.height);
    }
    return _sizePercent;
}

void Widget::setPositionType(PositionType type)
{
    _positionType = type;
    if (_usingLayoutComponent) {
        LayoutComponent* component = layoutComponentOf();
        component->setPositionPercentXEnabled(type != PositionType::ABSOLUTE);
        component->setPositionPercentYEnabled(type != PositionType::ABSOLUTE);
    }
}

void Widget::setPositionPercent(const Vec2& percent)
{
    if (!std::isfinite(percent.x) || !std::isfinite(percent.y)) {
        log("Widget: position percent (%g, %g) refused: it must be finite", percent.x, percent.y);
        return;
    }
    if (_usingLayoutComponent) {
        LayoutComponent* component = layoutComponentOf();
        component->setPositionPercentX(percent.x);
        component->setPositionPercentY(percent.y);
        component->refreshLayout();
        return;
    }
    // The fraction is stored in either case, but moves the widget at once only while it is running
    // under a Widget parent. There, (0.5, 0.5) in a 400 by 300 parent gives the position (200,
    // 150).
    _positionPercent = percent;
    if (_running && dynamic_cast<Widget*>(getParent())) {
        const Size p = parentSize();
        setPosition(Vec2(p.width * percent.x, p.height * percent.y));
    }
}

const Vec2& Widget::getPositionPercent()
{
    if (_usingLayoutComponent) {
        LayoutComponent* component = layoutComponentOf();
        _positionPercent = Vec2(component->getPositionPercentX(), component->getPositionPercentY());
    }
    return _positionPercent;
}

void Widget::setPosition(const Vec2& pos)
{
    if (!_usingLayoutComponent && _running && dynamic_cast<Widget*>(getParent())) {
        const Size p = parentSize();
        // Unlike the size fractions, both axes are reset together if either parent dimension is
        // zero.
        if (p.width > 0 && p.height > 0)
            _positionPercent = Vec2(pos.x / p.width, pos.y / p.height);
        else
            _positionPercent = Vec2::ZERO;
    }
    ProtectedNode::setPosition(pos);
}

void Widget::updateSizeAndPosition() { updateSizeAndPosition(parentSize()); }

// The type decides which value leads. ABSOLUTE keeps the size or position and recomputes its
// fraction; PERCENT keeps the fraction and recomputes the value. With a size percent of (0.5,
// 0.25), a 400 by 200 parent gives 200 by 50.
void Widget::updateSizeAndPosition(const Size& parentSize)
{
    switch (_sizeType) {
    case SizeType::ABSOLUTE:
        setContentSize(_ignoreSize ? getVirtualRendererSize() : _customSize);
        // Computed here as well because setContentSize returns early when the size is unchanged,
        // although the parent's size may be a new one.
        _sizePercent.x = parentSize.width > 0 ? _customSize.width / parentSize.width : 0.0f;
        _sizePercent.y = parentSize.height > 0 ? _customSize.height / parentSize.height : 0.0f;
        break;
    case SizeType::PERCENT: {
        const Size size(parentSize.width * _sizePercent.x, parentSize.height * _sizePercent.y);
        setContentSize(_ignoreSize ? getVirtualRendererSize() : size);
        _customSize = size;
        break;
    }
    }
    Vec2 p = getPosition();
    switch (_positionType) {
    case PositionType::ABSOLUTE:
        if (parentSize.width > 0 && parentSize.height > 0)
            _positionPercent = Vec2(p.x / parentSize.width, p.y / parentSize.height);
        else
            _positionPercent = Vec2::ZERO;
        break;
    case PositionType::PERCENT:
        p = Vec2(parentSize.width * _positionPercent.x, parentSize.height * _positionPercent.y);
        break;
    }
    setPosition(p);
}

void Widget::ignoreContentAdaptWithSize(bool ignore)
{
    // With _unifySize set, the ignore flag is not stored; the call only applies the custom size
    // again.
    if (_unifySize) {
        setContentSize(_customSize);
        return;
    }
    if (_ignoreSize == ignore)
        return;
    _ignoreSize = ignore;
    if (_ignoreSize) {
        const Size s = getVirtualRendererSize();
        setContentSize(s);
    } else {
        setContentSize(_customSize);
    }
}

void Widget::handleSizeChanged()
{
    if (_usingLayoutComponent)
        return;
    // Child widgets read this widget's new content size as their parent size, and each one that
    // changes passes the update on to its own children.
    for (Node* child : _children) {
        if (auto* widget = dynamic_cast<Widget*>(child))
            widget->updateSizeAndPosition();
    }
}

Node* Widget::getVirtualRenderer() { return this; }

Size Widget::getVirtualRendererSize() const { return _contentSize; }

// Settles the content size once a renderer's size is known: the renderer's size wins when sizes
// are unified or the custom size is ignored, otherwise the custom size does.
void Widget::applyRendererSize(const Size& rendererSize)
{
    if (_unifySize)
        setContentSize(rendererSize);
    else
        setContentSize(_ignoreSize ? rendererSize : _customSize);
}

void Widget::refreshColorAndOpacity()
{
    setColor(getColor());
    setOpacity(getOpacity());
}

GLProgramState* Widget::normalProgramStateFor(Texture2D* texture) const
{
    return GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP, texture);
}

GLProgramState* Widget::grayProgramStateFor(Texture2D* texture) const
{
    return GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_GRAYSCALE, texture);
}

// Skips plain nodes on the way up, so it finds a widget ancestor that propagateTouchEvent, which
// looks at the direct parent only, would not reach.
Widget* Widget::findWidgetAncestor() const
{
    for (Node* parent = const_cast<Widget*>(this)->getParent(); parent; parent = parent->getParent()) {
        if (auto* widget = dynamic_cast<Widget*>(parent))
            return widget;
    }
    return nullptr;
}

LayoutComponent* Widget::layoutComponentOf() { return LayoutComponent::bindLayoutComponent(this); }

Vec2 Widget::getWorldPosition() const
{
    // The anchor point is a fraction of the size: (0.5, 0.5) on a 100 by 40 widget is the local
    // point (50, 20), which is then converted to world space.
    return convertToWorldSpace(Vec2(_anchorPoint.x * _contentSize.width, _anchorPoint.y * _contentSize.height));
}

float Widget::getLeftBoundary() const { return getBoundingBox().origin.x; }
float Widget::getBottomBoundary() const { return getBoundingBox().origin.y; }
float Widget::getRightBoundary() const { return getLeftBoundary() + getBoundingBox().size.width; }
float Widget::getTopBoundary() const { return getBottomBoundary() + getBoundingBox().size.height; }

// ---- layout parameters ----

void Widget::setLayoutParameter(LayoutParameter* parameter)
{
    if (!parameter)
        return;
    const int key = static_cast<int>(parameter->getLayoutType());
    // Retaining before the old entry is released keeps the object alive when the same parameter is
    // set again. The dictionary holds one parameter for each layout type.
    parameter->retain();
    auto it = _layoutParameterDictionary.find(key);
    if (it != _layoutParameterDictionary.end()) {
        it->second->release();
        it->second = parameter;
    } else {
        _layoutParameterDictionary[key] = parameter;
    }
    _layoutParameterType = parameter->getLayoutType();
}

LayoutParameter* Widget::getLayoutParameter() const
{
    // Only the parameter of the type set last is returned; those of other types stay stored. The
    // result is null if none was set.
    auto it = _layoutParameterDictionary.find(static_cast<int>(_layoutParameterType));
    return it == _layoutParameterDictionary.end() ? nullptr : it->second;
}

// ---- cloning ----

Widget* Widget::createCloneInstance() { return Widget::create(); }

Widget* Widget::clone()
{
    Widget* copy = createCloneInstance();
    copy->copyProperties(this);
    copy->cloneChildWidgets(this);
    return copy;
}

// Copies the tree below the model depth first, attaching each copy only after its own children are
// in place. Children that are not widgets are left out.
void Widget::cloneChildWidgets(Widget* model)
{
    for (Node* node : model->getChildren()) {
        if (auto* child = dynamic_cast<Widget*>(node)) {
            Widget* copy = child->createCloneInstance();
            copy->copyProperties(child);
            copy->cloneChildWidgets(child);
            addChild(copy);
        }
    }
}

void Widget::copyProperties(Widget* model)
{
    setEnabled(model->isEnabled());
    setVisible(model->isVisible());
    // setEnabled has already changed the brightness, so the model's own value must be applied
    // after it.
    setBright(model->isBright());
    setTouchEnabled(model->isTouchEnabled());
    setLocalZOrder(model->getLocalZOrder());
    setTag(model->getTag());
    setName(model->getName());
    setActionTag(model->getActionTag());
    // Written directly, since ignoreContentAdaptWithSize would also resize the widget.
    _ignoreSize = model->_ignoreSize;
    setContentSize(model->_contentSize);
    // Must follow setContentSize, which overwrites _customSize with the content size.
    _customSize = model->_customSize;
    _sizeType = model->getSizeType();
    _sizePercent = model->_sizePercent;
    _positionType = model->_positionType;
    _positionPercent = model->_positionPercent;
    setPosition(model->getPosition());
    setAnchorPoint(model->getAnchorPoint());
    // The getters return the scale without the flip sign, so the flips can be applied further
    // down. A model holding -2 with _flippedX set gives 2 here, and setFlippedX then turns the
    // copy's stored scale into -2.
    setScaleX(model->getScaleX());
    setScaleY(model->getScaleY());
    setRotation(model->getRotation());
    setRotationSkewX(model->getRotationSkewX());
    setRotationSkewY(model->getRotationSkewY());
    setFlippedX(model->isFlippedX());
    setFlippedY(model->isFlippedY());
    setColor(model->getColor());
    setOpacity(model->getOpacity());
    setCascadeColorEnabled(model->isCascadeColorEnabled());
    setCascadeOpacityEnabled(model->isCascadeOpacityEnabled());
    _touchEventCallback = model->_touchEventCallback;
    _clickEventCallback = model->_clickEventCallback;
    setFocused(model->_focused);
    setFocusEnabled(model->_focusEnabled);
    _propagateTouchEvents = model->_propagateTouchEvents;
    copyOwnProperties(model);
    // Each parameter is cloned, so later changes to the copy's layout do not reach the model.
    for (auto& entry : model->_layoutParameterDictionary)
        setLayoutParameter(entry.second->clone());
}

} // namespace ui
} // namespace rook
