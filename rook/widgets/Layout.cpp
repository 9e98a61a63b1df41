/*
 * Arranges child widgets by layout type, paints an optional colour and image behind them, and can
 * clip them to its bounds. Changes to children, size or type mark the layout dirty, and the next
 * visit arranges before it draws. Clipping brackets the children's render commands with callbacks
 * that run later, when the renderer executes them, so the state they use lives in members.
 * Background settings are kept in fields as well as in the renderers, so a renderer created later
 * starts with the current values.
 */
#include "rook/widgets/Layout.h"

#include <new>

#include "rook/foundation/Director.h"
#include "rook/foundation/MakeAutoreleased.h"
#include "rook/foundation/ObjectFactory.h"
#include "rook/foundation/ScriptSupport.h"
#include "rook/platform-ios/GLView.h"
#include "rook/renderer/Renderer.h"
#include "rook/renderer/StencilStateManager.h"
#include "rook/scene/DrawNode.h"
#include "rook/scene/LayerColor.h"
#include "rook/scene/LayerGradient.h"
#include "rook/widgets/LayoutManager.h"
#include "rook/widgets/Scale9Sprite.h"

namespace rook {
namespace ui {

namespace {
ObjectFactory::TypeInfo layoutFactoryEntry("Layout", &Layout::createInstance);
} // namespace

// ---- creation and children ----

Layout::Layout() : _stencilStateManager(new StencilStateManager()) {}

// Balances the retain made in setClippingEnabled when the layout dies with stencil clipping still
// on.
Layout::~Layout() { RK_SAFE_RELEASE(_clippingStencil); }

Layout* Layout::create()
{
    return makeAutoreleased(new (std::nothrow) Layout(), [](Layout* l) { return l->init(); });
}

Ref* Layout::createInstance() { return create(); }

bool Layout::init()
{
    if (!Widget::init())
        return false;
    ignoreContentAdaptWithSize(false);
    setContentSize(Size::ZERO);
    setAnchorPoint(Vec2::ZERO);
    // The focus hook is stored on this same object, so the captured pointer lasts as long as the
    // hook does.
    onPassFocusToChild = [this](FocusDirection d, Widget* base) { return nearestChildIndex(d, base); };
    return true;
}

std::string Layout::getDescription() const { return "Layout"; }

void Layout::setGlobalZOrder(float globalZOrder)
{
    Widget::setGlobalZOrder(globalZOrder);
    // The stencil node is held outside the child list, so z order, camera mask, enter and exit
    // have to be passed to it by hand.
    if (_clippingStencil)
        _clippingStencil->setGlobalZOrder(globalZOrder);
    for (Node* child : _children)
        child->setGlobalZOrder(globalZOrder);
}

// The qualified call is not virtual: this overload and the next go straight to the versions in
// this class, past any override in a subclass.
void Layout::addChild(Node* child) { Layout::addChild(child, child->getLocalZOrder(), child->getTag()); }

void Layout::addChild(Node* child, int localZOrder) { Layout::addChild(child, localZOrder, child->getTag()); }

// The child gets a layout parameter of the right kind before it joins, and takes over this
// layout's global z order. Placing it is left to the next doLayout. The child must not be null.
void Layout::addChild(Node* child, int localZOrder, int tag)
{
    if (auto* widget = dynamic_cast<Widget*>(child))
        ensureChildLayoutParameter(widget);
    child->setGlobalZOrder(_globalZOrder);
    Widget::addChild(child, localZOrder, tag);
    _doLayoutDirty = true;
}

void Layout::addChild(Node* child, int localZOrder, const std::string& name)
{
    if (auto* widget = dynamic_cast<Widget*>(child))
        ensureChildLayoutParameter(widget);
    child->setGlobalZOrder(_globalZOrder);
    Widget::addChild(child, localZOrder, name);
    _doLayoutDirty = true;
}

void Layout::removeChild(Node* child, bool cleanup)
{
    Widget::removeChild(child, cleanup);
    _doLayoutDirty = true;
}

void Layout::removeAllChildren()
{
    Widget::removeAllChildren();
    _doLayoutDirty = true;
}

void Layout::removeAllChildrenWithCleanup(bool cleanup)
{
    Widget::removeAllChildrenWithCleanup(cleanup);
    _doLayoutDirty = true;
}

void Layout::onEnter()
{
    // When the script call returns true the native enter ends here: neither the base class nor the
    // stencil is entered, and the dirty flags stay as they were. onExit follows the same pattern.
    if (_scriptType == 2 && ScriptEngineManager::sendNodeEventToScriptExtended(this, 0))
        return;
    Widget::onEnter();
    if (_clippingStencil)
        _clippingStencil->onEnter();
    _doLayoutDirty = true;
    _clippingRectDirty = true;
}

void Layout::onExit()
{
    if (_scriptType == 2 && ScriptEngineManager::sendNodeEventToScriptExtended(this, 1))
        return;
    Widget::onExit();
    if (_clippingStencil)
        _clippingStencil->onExit();
}

void Layout::setCameraMask(unsigned short mask, bool applyChildren)
{
    Widget::setCameraMask(mask, applyChildren);
    if (_clippingStencil)
        _clippingStencil->setCameraMask(mask, applyChildren);
}

// A parameter that already has the right kind is kept along with its settings; a missing one or
// one of another kind is replaced by a new default. Types outside the switch's cases leave the
// child as it is.
void Layout::ensureChildLayoutParameter(Widget* child)
{
    switch (_layoutType) {
    case Type::VERTICAL:
    case Type::HORIZONTAL:
        if (!dynamic_cast<LinearLayoutParameter*>(child->getLayoutParameter()))
            child->setLayoutParameter(LinearLayoutParameter::create());
        break;
    case Type::RELATIVE:
        if (!dynamic_cast<RelativeLayoutParameter*>(child->getLayoutParameter()))
            child->setLayoutParameter(RelativeLayoutParameter::create());
        break;
    default:
        break;
    }
}

void Layout::setLayoutType(Type type)
{
    _layoutType = type;
    // Children added under the former type may hold the wrong kind of parameter, which the new
    // type's manager could not use.
    for (Node* child : _children) {
        if (auto* widget = dynamic_cast<Widget*>(child))
            ensureChildLayoutParameter(widget);
    }
    _doLayoutDirty = true;
}

// Arranges now instead of at the next visit. The request comes first because doLayout returns at
// once while the dirty flag is clear.
void Layout::forceDoLayout()
{
    requestDoLayout();
    doLayout();
}

LayoutManager* Layout::makeLayoutManager()
{
    switch (_layoutType) {
    case Type::VERTICAL:
        return LinearVerticalLayoutManager::create();
    case Type::HORIZONTAL:
        return LinearHorizontalLayoutManager::create();
    case Type::RELATIVE:
        return RelativeLayoutManager::create();
    default:
        // Null means that no manager places the children; doLayout then just sorts them and clears
        // the flag.
        return nullptr;
    }
}

void Layout::doLayout()
{
    if (!_doLayoutDirty)
        return;
    sortAllChildren();
    if (LayoutManager* manager = makeLayoutManager())
        manager->doLayout(this);
    // Cleared after the manager has run, so a dirty mark set on this layout during the pass is
    // dropped and does not cause another pass on the next visit.
    _doLayoutDirty = false;
}

// ---- visit and clipping ----

void Layout::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags)
{
    if (!_visible)
        return;
    // Renderers and child positions are brought up to date before any command is queued, so a
    // change made since the last frame shows in this one.
    adaptRenderers();
    doLayout();
    if (!_clippingEnabled) {
        Widget::visit(renderer, parentTransform, parentFlags);
        return;
    }
    switch (_clippingType) {
    case ClippingType::STENCIL:
        stencilClippingVisit(renderer, parentTransform, parentFlags);
        break;
    case ClippingType::SCISSOR:
        scissorClippingVisit(renderer, parentTransform, parentFlags);
        break;
    }
}

// Queues, in this order: stencil setup, the stencil shape, the switch to testing against it, the
// contents, and the restore. The state manager is called from commands and not directly, because
// drawing happens after this method has returned.
void Layout::stencilClippingVisit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags)
{
    if (!_visible)
        return;
    const uint32_t flags = processParentFlags(parentTransform, parentFlags);

    _director->pushMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW);
    _director->loadMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW, _modelViewTransform);

    // The group gives the bracket a render queue of its own, so the contents sort among themselves
    // between the commands that set up and restore the stencil. The push here and the matrix push
    // above need their pops at the end.
    _groupCommand.init(_globalZOrder);
    renderer->addCommand(&_groupCommand);
    renderer->pushGroup(_groupCommand.getRenderQueueID());

    _beforeVisitCmdStencil.init(_globalZOrder);
    _beforeVisitCmdStencil.func = [this]() { _stencilStateManager->onBeforeVisit(); };
    renderer->addCommand(&_beforeVisitCmdStencil);

    if (_clippingStencil)
        _clippingStencil->visit(renderer, _modelViewTransform, flags);

    _afterDrawStencilCmd.init(_globalZOrder);
    _afterDrawStencilCmd.func = [this]() { _stencilStateManager->onAfterDrawStencil(); };
    renderer->addCommand(&_afterDrawStencilCmd);

    // The loops below stop at the first node whose z is not negative, which is right only for
    // sorted lists.
    sortAllChildren();
    sortAllProtectedChildren();
    // Both indices carry over to the loops after draw. With child z orders -2, -1, 0 and 3, the
    // first loop visits two and stops at i = 2, and the last loop goes on from there, so no child
    // is visited twice. Protected children with z 0 or more are drawn before ordinary ones.
    size_t i = 0;
    size_t j = 0;
    for (; i < _children.size(); ++i) {
        Node* node = _children[i];
        if (node && node->getLocalZOrder() < 0)
            node->visit(renderer, _modelViewTransform, flags);
        else
            break;
    }
    for (; j < _protectedChildren.size(); ++j) {
        Node* node = _protectedChildren[j];
        if (node && node->getLocalZOrder() < 0)
            node->visit(renderer, _modelViewTransform, flags);
        else
            break;
    }
    draw(renderer, _modelViewTransform, flags);
    for (; j < _protectedChildren.size(); ++j)
        _protectedChildren[j]->visit(renderer, _modelViewTransform, flags);
    for (; i < _children.size(); ++i)
        _children[i]->visit(renderer, _modelViewTransform, flags);

    _afterVisitCmdStencil.init(_globalZOrder);
    _afterVisitCmdStencil.func = [this]() { _stencilStateManager->onAfterVisit(); };
    renderer->addCommand(&_afterVisitCmdStencil);

    renderer->popGroup();
    _director->popMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW);
}

void Layout::scissorClippingVisit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags)
{
    // A change further up the tree moves this layout in the world without touching its own fields,
    // so the cached rectangle has to be computed anew.
    if (parentFlags & FLAGS_DIRTY_MASK)
        _clippingRectDirty = true;
    _beforeVisitCmdScissor.init(_globalZOrder);
    _beforeVisitCmdScissor.func = [this]() { onBeforeVisitScissor(); };
    renderer->addCommand(&_beforeVisitCmdScissor);

    ProtectedNode::visit(renderer, parentTransform, parentFlags);

    _afterVisitCmdScissor.init(_globalZOrder);
    _afterVisitCmdScissor.func = [this]() { onAfterVisitScissor(); };
    renderer->addCommand(&_afterVisitCmdScissor);
}

// Runs when the renderer reaches the command, not during visit. It saves whether scissoring was on
// and with which rectangle, so that a layout clipped inside another can hand the outer state back.
void Layout::onBeforeVisitScissor()
{
    GLView* glview = _director->getOpenGLView();
    _scissorOldState = glview->isScissorEnabled();
    if (!_scissorOldState)
        glEnable(GL_SCISSOR_TEST);
    const Rect clippingRect = getClippingRect();
    _clippingOldRect = glview->getScissorRect();
    if (!_clippingOldRect.equals(clippingRect))
        glview->setScissorInPoints(clippingRect.origin.x, clippingRect.origin.y, clippingRect.size.width,
                                   clippingRect.size.height);
}

void Layout::onAfterVisitScissor()
{
    // If scissoring was off before, switching it off is enough and the old rectangle is not put
    // back. Otherwise an enclosing clip is still in progress, and its rectangle must return before
    // its remaining contents are drawn.
    if (!_scissorOldState) {
        glDisable(GL_SCISSOR_TEST);
    } else if (!_clippingOldRect.equals(_clippingRect)) {
        _director->getOpenGLView()->setScissorInPoints(_clippingOldRect.origin.x, _clippingOldRect.origin.y,
                                                       _clippingOldRect.size.width, _clippingOldRect.size.height);
    }
}

void Layout::setClippingEnabled(bool able)
{
    if (able == _clippingEnabled)
        return;
    // Set before the stencil is built, because setStencilClippingSize returns early while clipping
    // is disabled. With the scissor type this flag is the whole change.
    _clippingEnabled = able;
    if (_clippingType != ClippingType::STENCIL)
        return;
    if (able) {
        _clippingStencil = DrawNode::create();
        _clippingStencil->setGlobalZOrder(_globalZOrder);
        // A layout that is already running gets no further onEnter of its own, so the new stencil
        // is entered here; the branch below exits it likewise before its release.
        if (_running)
            _clippingStencil->onEnter();
        // This reference is the layout's own hold on the stencil, given up when clipping is
        // disabled or in the destructor.
        _clippingStencil->retain();
        setStencilClippingSize();
    } else {
        if (_running)
            _clippingStencil->onExit();
        _clippingStencil->release();
        _clippingStencil = nullptr;
    }
}

void Layout::setClippingType(ClippingType type)
{
    if (type == _clippingType)
        return;
    // Clipping is turned off under the old type and on again under the new one, so that the
    // stencil is freed or built as needed. Going from STENCIL to SCISSOR while enabled releases
    // the stencil first; changing the type before disabling would skip that release.
    const bool clippingEnabled = _clippingEnabled;
    setClippingEnabled(false);
    _clippingType = type;
    setClippingEnabled(clippingEnabled);
}

void Layout::setStencilClippingSize()
{
    if (!_clippingEnabled || _clippingType != ClippingType::STENCIL || !_clippingStencil)
        return;
    const Vec2 rect[4] = {Vec2::ZERO, Vec2(_contentSize.width, 0), Vec2(_contentSize.width, _contentSize.height),
                          Vec2(0, _contentSize.height)};
    const Color4F green(0, 1, 0, 1);
    // drawPolygon adds to what the node already holds, so without the clear the area of an
    // earlier, larger size would still pass.
    _clippingStencil->clear();
    _clippingStencil->drawPolygon(rect, 4, green, 0, green);
}

// Returns a reference to the cached member, which a later recomputation overwrites. The cache
// holds until the size changes, the layout is entered again or a visit reports changed parent
// flags.
const Rect& Layout::getClippingRect()
{
    if (!_clippingRectDirty)
        return _clippingRect;
    const Vec2 worldPos = convertToWorldSpace(Vec2::ZERO);
    const AffineTransform t = getNodeToWorldAffineTransform();
    // The transform's a and d act as the scale factors: a content width of 100 under a total scale
    // of 2 gives 200.
    const float scissorWidth = _contentSize.width * t.a;
    const float scissorHeight = _contentSize.height * t.d;

    _clippingParent = nullptr;
    // Looks for the nearest enclosing layout that clips. The walk ends at the first ancestor that
    // is not a Layout, so a clipping layout beyond such a node does not limit this one.
    for (Node* parent = getParent(); parent; parent = parent->getParent()) {
        auto* layout = dynamic_cast<Layout*>(parent);
        if (!layout)
            break;
        if (layout->isClippingEnabled()) {
            _clippingParent = layout;
            break;
        }
    }

    const float x0 = worldPos.x - scissorWidth * _anchorPoint.x;
    const float y0 = worldPos.y - scissorHeight * _anchorPoint.y;
    if (!_clippingParent) {
        _clippingRect = Rect(x0, y0, scissorWidth, scissorHeight);
    } else {
        // The recursion makes this rectangle already cut by the parent's own clipping ancestors,
        // so one intersection here covers the chain.
        const Rect parentRect = _clippingParent->getClippingRect();
        float finalX = x0;
        float finalY = y0;
        float finalWidth = scissorWidth;
        float finalHeight = scissorHeight;

        // Trims each side that sticks out of the parent. With a parent from x 0 to 100 and anchor
        // 0, a child at x 80 of width 50 has right offset 130 - 100 = 30 and keeps 20; a child at
        // x -10 of width 50 has left offset -10, starts at 0 and keeps 40.
        const float leftOffset = worldPos.x - parentRect.origin.x;
        if (leftOffset < 0.0f) {
            finalX = parentRect.origin.x;
            finalWidth += leftOffset;
        }
        const float rightOffset = (worldPos.x + scissorWidth) - (parentRect.origin.x + parentRect.size.width);
        if (rightOffset > 0.0f)
            finalWidth -= rightOffset;
        const float topOffset = (worldPos.y + scissorHeight) - (parentRect.origin.y + parentRect.size.height);
        if (topOffset > 0.0f)
            finalHeight -= topOffset;
        const float bottomOffset = worldPos.y - parentRect.origin.y;
        if (bottomOffset < 0.0f) {
            finalY = parentRect.origin.y;
            finalHeight += bottomOffset;
        }
        // A child wholly outside would come out negative: at x 120 with width 50 the right offset
        // is 70 and the width -20, which becomes 0.
        if (finalWidth < 0.0f)
            finalWidth = 0.0f;
        if (finalHeight < 0.0f)
            finalHeight = 0.0f;
        _clippingRect = Rect(finalX, finalY, finalWidth, finalHeight);
    }
    _clippingRectDirty = false;
    return _clippingRect;
}

// ---- size ----

void Layout::handleSizeChanged()
{
    Widget::handleSizeChanged();
    // The stencil polygon was drawn with the old size, so it has to be redrawn.
    setStencilClippingSize();
    _doLayoutDirty = true;
    _clippingRectDirty = true;
    if (_backGroundImage) {
        _backGroundImage->setPosition(_contentSize.width / 2.0f, _contentSize.height / 2.0f);
        // A nine-slice image stretches over the whole layout; a simple one keeps its texture's
        // size and is just centred again.
        _backGroundImage->setPreferredSize(_backGroundScale9Enabled ? _contentSize : _backGroundImageTextureSize);
    }
    if (_colorRender)
        _colorRender->setContentSize(_contentSize);
    if (_gradientRender)
        _gradientRender->setContentSize(_contentSize);
}

// ---- background ----

void Layout::setBackGroundColorType(BackGroundColorType type)
{
    if (_colorType == type)
        return;
    // The old renderer goes before the new one is made. SOLID removes the colour layer alone,
    // while NONE falls through and clears whatever either pointer still holds.
    switch (_colorType) {
    case BackGroundColorType::NONE:
    case BackGroundColorType::SOLID:
        if (_colorRender) {
            removeRendererChild(_colorRender);
            _colorRender = nullptr;
        }
        if (_colorType == BackGroundColorType::SOLID)
            break;
        [[fallthrough]];
    case BackGroundColorType::GRADIENT:
        if (_gradientRender) {
            removeRendererChild(_gradientRender);
            _gradientRender = nullptr;
        }
        break;
    }
    _colorType = type;
    switch (_colorType) {
    case BackGroundColorType::SOLID:
        // Built from the stored colours and opacity, so values set while another type was active
        // take effect now. Local z -2 keeps it behind the background image at -1.
        _colorRender = LayerColor::create(Color4B(_cColor, _cOpacity), _contentSize.width, _contentSize.height);
        addRendererChild(_colorRender, -2, -1);
        break;
    case BackGroundColorType::GRADIENT:
        _gradientRender = LayerGradient::create(Color4B(_gStartColor, _cOpacity), Color4B(_gEndColor, _cOpacity),
                                                _alongVector);
        _gradientRender->setContentSize(_contentSize);
        addRendererChild(_gradientRender, -2, -1);
        break;
    default:
        break;
    }
}

void Layout::setBackGroundColor(const Color3B& color)
{
    _cColor = color;
    if (_colorRender)
        _colorRender->setColor(color);
}

void Layout::setBackGroundColor(const Color3B& startColor, const Color3B& endColor)
{
    _gStartColor = startColor;
    _gEndColor = endColor;
    if (_gradientRender) {
        _gradientRender->setStartColor(startColor);
        _gradientRender->setEndColor(endColor);
    }
}

void Layout::setBackGroundColorOpacity(uint8_t opacity)
{
    // One opacity serves both colour types. Just the active renderer is updated, and the other
    // kind picks the value up when it is created.
    _cOpacity = opacity;
    switch (_colorType) {
    case BackGroundColorType::SOLID:
        if (_colorRender)
            _colorRender->setOpacity(opacity);
        break;
    case BackGroundColorType::GRADIENT:
        if (_gradientRender)
            _gradientRender->setOpacity(opacity);
        break;
    default:
        break;
    }
}

void Layout::setBackGroundColorVector(const Vec2& vector)
{
    _alongVector = vector;
    if (_gradientRender)
        _gradientRender->setVector(vector);
}

void Layout::makeBackGroundImageRenderer()
{
    _backGroundImage = Scale9Sprite::create();
    _backGroundImage->setRenderingType(Scale9Sprite::RenderingType::SIMPLE);
    addRendererChild(_backGroundImage, -1, -1);
    _backGroundImage->setPosition(_contentSize.width / 2.0f, _contentSize.height / 2.0f);
}

// Loads the stored image name into the renderer by its texture type.
static void layoutLoadBackGround(Scale9Sprite* sprite, const std::string& name, Widget::TextureResType type)
{
    if (type == Widget::TextureResType::LOCAL)
        sprite->initWithFile(name);
    else if (type == Widget::TextureResType::PLIST)
        sprite->initWithSpriteFrameName(name);
}

void Layout::setBackGroundImage(const std::string& fileName, TextureResType texType)
{
    // An empty name leaves the present image in place; removeBackGroundImage is the way to drop
    // it.
    if (fileName.empty())
        return;
    if (!_backGroundImage) {
        makeBackGroundImageRenderer();
        _backGroundImage->setRenderingType(_backGroundScale9Enabled ? Scale9Sprite::RenderingType::SLICE
                                                                    : Scale9Sprite::RenderingType::SIMPLE);
    }
    _backGroundImageFileName = fileName;
    _bgImageTexType = texType;
    layoutLoadBackGround(_backGroundImage, fileName, texType);
    // Has to be read between loading and setPreferredSize: afterwards the sprite may be stretched,
    // and its size would no longer be the texture's.
    _backGroundImageTextureSize = _backGroundImage->getContentSize();
    _backGroundImage->setPosition(_contentSize.width / 2.0f, _contentSize.height / 2.0f);
    _backGroundImage->setPreferredSize(_backGroundScale9Enabled ? _contentSize : _backGroundImageTextureSize);
    _backGroundImage->setColor(_backGroundImageColor);
    _backGroundImage->setOpacity(_backGroundImageOpacity);
}

void Layout::setBackGroundImageScale9Enabled(bool able)
{
    if (_backGroundScale9Enabled == able)
        return;
    _backGroundScale9Enabled = able;
    if (!_backGroundImage) {
        // A renderer is made even when no image has been set, so that the calls below have a
        // target; a stored name is loaded into it.
        makeBackGroundImageRenderer();
        if (!_backGroundImageFileName.empty())
            layoutLoadBackGround(_backGroundImage, _backGroundImageFileName, _bgImageTexType);
    }
    _backGroundImage->setRenderingType(able ? Scale9Sprite::RenderingType::SLICE
                                            : Scale9Sprite::RenderingType::SIMPLE);
    _backGroundImage->setPreferredSize(able ? _contentSize : _backGroundImageTextureSize);
    // Insets set while nine-slice was off were stored without reaching the sprite, so they are
    // passed on now.
    setBackGroundImageCapInsets(_backGroundImageCapInsets);
}

void Layout::setBackGroundImageCapInsets(const Rect& capInsets)
{
    _backGroundImageCapInsets = capInsets;
    if (_backGroundScale9Enabled && _backGroundImage)
        _backGroundImage->setCapInsets(capInsets);
}

void Layout::setBackGroundImageColor(const Color3B& color)
{
    _backGroundImageColor = color;
    if (_backGroundImage)
        _backGroundImage->setColor(color);
}

void Layout::setBackGroundImageOpacity(uint8_t opacity)
{
    _backGroundImageOpacity = opacity;
    if (_backGroundImage)
        _backGroundImage->setOpacity(opacity);
}

void Layout::removeBackGroundImage()
{
    if (!_backGroundImage)
        return;
    removeRendererChild(_backGroundImage);
    _backGroundImage = nullptr;
    // With the name left in place, a later switch of the nine-slice mode would create a renderer
    // and load the removed image again.
    _backGroundImageFileName.clear();
    _backGroundImageTextureSize = Size::ZERO;
}

ResourceRecord Layout::getRenderFile() const
{
    return ResourceRecord{static_cast<int>(_bgImageTexType), _backGroundImageFileName, ""};
}

// ---- cloning ----

Widget* Layout::createCloneInstance() { return Layout::create(); }

// Goes through the setters so that renderers and child parameters are built for this object and
// none are shared with the source. A widget that is not a Layout is ignored.
void Layout::copyOwnProperties(Widget* widget)
{
    auto* layout = dynamic_cast<Layout*>(widget);
    if (!layout)
        return;
    setBackGroundImageScale9Enabled(layout->_backGroundScale9Enabled);
    // If the source has no image the name is empty and this call changes nothing.
    setBackGroundImage(layout->_backGroundImageFileName, layout->_bgImageTexType);
    setBackGroundImageCapInsets(layout->_backGroundImageCapInsets);
    setBackGroundColorType(layout->_colorType);
    setBackGroundColor(layout->_cColor);
    setBackGroundColor(layout->_gStartColor, layout->_gEndColor);
    setBackGroundColorOpacity(layout->_cOpacity);
    setBackGroundColorVector(layout->_alongVector);
    setLayoutType(layout->_layoutType);
    setClippingEnabled(layout->_clippingEnabled);
    // Clipping was just enabled under this object's current type; if the source's type differs,
    // setClippingType takes that down and sets it up again.
    setClippingType(layout->_clippingType);
    _loopFocus = layout->_loopFocus;
    _passFocusToChild = layout->_passFocusToChild;
}

} // namespace ui
} // namespace rook
