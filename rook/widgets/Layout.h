// rook::ui::Layout: the widget container. It lays its widget children out through a layout
// manager chosen by its layout type (absolute, vertical, horizontal, relative), can clip its
// subtree to its rectangle with a stencil or the scissor test, shows a background colour (solid
// or gradient) and a background image (optionally nine-slice), and takes part in the
// directional focus search among its children.
//
// Sections of Layout.cpp: creation and children; visit and clipping; size; background;
// cloning. The focus search lives in LayoutFocus.cpp.
#pragma once

#include <functional>
#include <memory>

#include "rook/renderer/CustomCommand.h"
#include "rook/renderer/GroupCommand.h"
#include "rook/widgets/Widget.h"

namespace rook {
// These names are declared here without a definition, which is enough for pointers and references.
// A file that calls their methods or destroys such an object needs the full header.
class DrawNode;
class LayerColor;
class LayerGradient;
class StencilStateManager;
} // namespace rook

namespace rook {
namespace ui {

class LayoutManager;
class Scale9Sprite;

// The face that layout managers see.
class LayoutProtocol {
public:
    virtual ~LayoutProtocol() = default;
    virtual LayoutManager* makeLayoutManager() = 0;
    virtual Size getLayoutContentSize() const = 0;
    // Hands out a reference, so an implementation has to return a list that outlives the call, not
    // a local one.
    virtual const std::vector<Node*>& getLayoutElements() const = 0;
    virtual void doLayout() = 0;
};

// With two bases, a LayoutProtocol pointer to a layout may hold a different address from a Widget
// pointer to the same object. Convert with static_cast or dynamic_cast, not by way of void*.
class Layout : public Widget, public LayoutProtocol {
public:
    // In the focus search, VERTICAL and HORIZONTAL give the children an order to step through.
    // With ABSOLUTE and RELATIVE a move that starts at a child ends at that same child.
    enum class Type { ABSOLUTE = 0, VERTICAL = 1, HORIZONTAL = 2, RELATIVE = 3 };
    enum class ClippingType { STENCIL = 0, SCISSOR = 1 };
    enum class BackGroundColorType { NONE = 0, SOLID = 1, GRADIENT = 2 };

    // Public for the scripts' "new", which constructs without running init.
    Layout();
    static Layout* create();
    // What the editor readers make by class name: create(), as the root class.
    static Ref* createInstance();

    std::string getDescription() const override;
    void setGlobalZOrder(float globalZOrder) override;
    using Widget::addChild;
    // Declaring an addChild here hides the base class overloads of that name. The using line above
    // brings back those that are not overridden, so keep it when this set changes.
    void addChild(Node* child) override;
    void addChild(Node* child, int localZOrder) override;
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    // The default for cleanup is taken from the static type of the pointer, not from the object. A
    // call through a base pointer uses the base's default, so the two should agree.
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildren() override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    void onEnter() override;
    void onExit() override;
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    void setCameraMask(unsigned short mask, bool applyChildren = true) override;

    // ---- layout ----
    virtual void setLayoutType(Type type);
    virtual Type getLayoutType() const { return _layoutType; }
    virtual void forceDoLayout();
    // Raises a flag and returns; no child is moved by this call. Several requests in a row
    // therefore cost no more than one.
    virtual void requestDoLayout() { _doLayoutDirty = true; }
    void doLayout() override;
    LayoutManager* makeLayoutManager() override;
    Size getLayoutContentSize() const override { return _contentSize; }
    // This is the live child list, not a copy. Adding or removing children while looping over it
    // can invalidate the iterators, whereas the size above is returned by value and can be kept.
    const std::vector<Node*>& getLayoutElements() const override { return _children; }

    // ---- clipping ----
    virtual void setClippingEnabled(bool enabled);
    virtual bool isClippingEnabled() const { return _clippingEnabled; }
    void setClippingType(ClippingType type);
    ClippingType getClippingType() const { return _clippingType; }
    // The clipping rectangle in world points (cut to the clipping ancestors').
    const Rect& getClippingRect();

    // ---- background colour ----
    void setBackGroundColorType(BackGroundColorType type);
    BackGroundColorType getBackGroundColorType() const { return _colorType; }
    void setBackGroundColor(const Color3B& color);
    const Color3B& getBackGroundColor() const { return _cColor; }
    void setBackGroundColor(const Color3B& startColor, const Color3B& endColor);
    // The gradient has its own pair of colours apart from _cColor, so getBackGroundColor does not
    // tell what a gradient uses.
    const Color3B& getBackGroundStartColor() const { return _gStartColor; }
    const Color3B& getBackGroundEndColor() const { return _gEndColor; }
    // Holds 0 to 255. A larger integer is cut to its low eight bits on the way in, so 256 arrives
    // as 0.
    void setBackGroundColorOpacity(uint8_t opacity);
    uint8_t getBackGroundColorOpacity() const { return _cOpacity; }
    void setBackGroundColorVector(const Vec2& vector);
    const Vec2& getBackGroundColorVector() const { return _alongVector; }

    // ---- background image ----
    void setBackGroundImage(const std::string& fileName, TextureResType texType = TextureResType::LOCAL);
    void removeBackGroundImage();
    void setBackGroundImageScale9Enabled(bool enabled);
    bool isBackGroundImageScale9Enabled() const { return _backGroundScale9Enabled; }
    void setBackGroundImageCapInsets(const Rect& capInsets);
    const Rect& getBackGroundImageCapInsets() const { return _backGroundImageCapInsets; }
    void setBackGroundImageColor(const Color3B& color);
    const Color3B& getBackGroundImageColor() const { return _backGroundImageColor; }
    void setBackGroundImageOpacity(uint8_t opacity);
    uint8_t getBackGroundImageOpacity() const { return _backGroundImageOpacity; }
    const Size& getBackGroundImageTextureSize() const { return _backGroundImageTextureSize; }
    ResourceRecord getRenderFile() const;
    // This and the two getters below return plain pointers that start as null, so check them
    // before use. No reference is taken on the caller's behalf.
    Scale9Sprite* getBackGroundImageRenderer() const { return _backGroundImage; }
    LayerColor* getColorRenderer() const { return _colorRender; }
    LayerGradient* getGradientRenderer() const { return _gradientRender; }

    // ---- focus ----
    void setLoopFocus(bool loop) { _loopFocus = loop; }
    bool isLoopFocus() const { return _loopFocus; }
    // When false, focus that enters this layout is not given to a child: the parent layout is
    // asked instead, or this layout is the answer if it has no parent layout.
    void setPassFocusToChild(bool pass) { _passFocusToChild = pass; }
    bool isPassFocusToChild() const { return _passFocusToChild; }
    // The current argument is where the search starts: a child while focus moves among the
    // children, or the layout itself when focus is being passed down into it.
    Widget* findNextFocusedWidget(FocusDirection direction, Widget* current) override;

    // Returns an index into the children for focus that enters this layout. chooseSearchFunction
    // overwrites it on entry whenever some widget has focus and this layout contains a leaf
    // widget, so a function set from outside lasts only while one of those is absent. If it is
    // empty, index 0 is used.
    std::function<int(FocusDirection, Widget*)> onPassFocusToChild;

protected:
    // Protected, so a layout cannot live on the stack or be deleted through a Layout pointer from
    // outside. The body belongs in a source file where StencilStateManager is complete, because
    // destroying the unique_ptr member needs its definition.
    ~Layout() override;
    bool init() override;

    void handleSizeChanged() override;
    Widget* createCloneInstance() override;
    void copyOwnProperties(Widget* model) override;

    // Makes sure a Widget child carries the parameter kind this layout type reads.
    void ensureChildLayoutParameter(Widget* child);
    void stencilClippingVisit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags);
    void scissorClippingVisit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags);
    void setStencilClippingSize();
    void onBeforeVisitScissor();
    void onAfterVisitScissor();
    void makeBackGroundImageRenderer();
    // A second name for ensureChildLayoutParameter that does nothing of its own, so change the
    // behaviour there.
    void supplyTheLayoutParameterLackToChild(Widget* child) { ensureChildLayoutParameter(child); }

    // Focus search helpers (LayoutFocus.cpp).
    Vec2 worldCenterOf(Widget* widget) const;
    Size accumulatedChildrenSize() const;
    float nearestDistanceTo(Widget* base) const;
    float farthestDistanceTo(Widget* base) const;
    int nearestChildIndex(FocusDirection direction, Widget* base);
    int farthestChildIndex(FocusDirection direction, Widget* base);
    int firstFocusableChildIndex() const;
    Widget* childWidgetFrom(int index) const;
    Widget* firstLeafWidget() const;
    bool hasFocusableChild() const;
    void chooseSearchFunction(FocusDirection direction, Widget* base);
    Widget* handOverFocus(FocusDirection direction, Widget* current);
    bool isAtContainerEdge(Widget* widget, FocusDirection direction) const;
    bool ancestorLoopsFocus(Widget* widget, FocusDirection direction) const;
    Widget* nextFocusTarget(FocusDirection direction, Widget* current);
    Widget* previousFocusTarget(FocusDirection direction, Widget* current);
    Widget* wrapFocusTarget(FocusDirection direction, Widget* current, int index);
    Widget* outOfLayoutTarget(FocusDirection direction, Widget* current);

    bool _backGroundScale9Enabled = false;
    Scale9Sprite* _backGroundImage = nullptr;
    std::string _backGroundImageFileName;
    Rect _backGroundImageCapInsets;
    BackGroundColorType _colorType = BackGroundColorType::NONE;
    TextureResType _bgImageTexType = TextureResType::LOCAL;
    Size _backGroundImageTextureSize;
    Color3B _backGroundImageColor = Color3B::WHITE;
    uint8_t _backGroundImageOpacity = 255;
    LayerColor* _colorRender = nullptr;
    LayerGradient* _gradientRender = nullptr;
    Color3B _cColor = Color3B::WHITE;
    Color3B _gStartColor = Color3B::WHITE;
    Color3B _gEndColor = Color3B::WHITE;
    // Points down the screen by default, since y grows upward: the focus search treats a larger y
    // as UP.
    Vec2 _alongVector = Vec2(0.0f, -1.0f);
    uint8_t _cOpacity = 255;
    bool _clippingEnabled = false;
    Type _layoutType = Type::ABSOLUTE;
    ClippingType _clippingType = ClippingType::STENCIL;
    DrawNode* _clippingStencil = nullptr; // retained
    bool _scissorOldState = false;
    Rect _clippingOldRect;
    Rect _clippingRect;
    Layout* _clippingParent = nullptr;
    // Starts true because _clippingRect holds no computed value yet.
    bool _clippingRectDirty = true;
    std::unique_ptr<StencilStateManager> _stencilStateManager;
    // The commands are members, so they live as long as the layout and not just for the length of
    // one visit call.
    GroupCommand _groupCommand;
    CustomCommand _beforeVisitCmdStencil;
    CustomCommand _afterDrawStencilCmd;
    CustomCommand _afterVisitCmdStencil;
    CustomCommand _beforeVisitCmdScissor;
    CustomCommand _afterVisitCmdScissor;
    // Starts true, so a new layout counts as not yet laid out without any request.
    bool _doLayoutDirty = true;
    bool _isInterceptTouch = false;
    bool _loopFocus = false;
    bool _passFocusToChild = true;
    // A one-time mark. Another layout sets it right before calling findNextFocusedWidget on this
    // one, which tells that call to treat focus as entering. The call clears it first thing, so it
    // must not be set without the call following.
    bool _isFocusPassing = false;
};

} // namespace ui
} // namespace rook
