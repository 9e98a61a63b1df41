// rook::ui::Widget: the base of every UI control. A protected node (its renderers are protected
// children) with a one-by-one touch model (hit test through the visiting camera, clipping-aware,
// highlight while pressed, swallowing, propagation to widget ancestors, touch and click
// callbacks), enabled / bright / highlighted states with look hooks, sizes and positions in
// points or as fractions of the parent, one layout parameter per layout type, flipping by
// negative scale, cloning and keyboard focus.
//
// Sections of Widget.cpp: creation and lifecycle; node overrides; states; touch; size and
// position; cloning. Focus lives in WidgetFocus.cpp.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "rook/scene/ProtectedNode.h"
#include "rook/widgets/LayoutParameter.h"

namespace rook {
class Camera;
class EventListenerTouchOneByOne;
class EventListenerKeyboard;
class GLProgramState;
class Texture2D;
class Touch;
class Event;
} // namespace rook

namespace rook {
namespace ui {

class LayoutComponent;

// What an image widget's file getters answer: texture resource type, file name, plist name.
struct ResourceRecord {
    int type = 0;
    std::string file;
    std::string plist;
    bool operator==(const ResourceRecord& o) const { return type == o.type && file == o.file && plist == o.plist; }
};

// Texture resource types of the image-loading widgets.
enum TextureResType { LOCAL = 0, PLIST = 1 };

class Widget : public ProtectedNode, public LayoutParameterProtocol {
public:
    enum class FocusDirection { LEFT = 0, RIGHT = 1, UP = 2, DOWN = 3 };
    enum class PositionType { ABSOLUTE = 0, PERCENT = 1 };
    enum class SizeType { ABSOLUTE = 0, PERCENT = 1 };
    enum class TouchEventType { BEGAN = 0, MOVED = 1, ENDED = 2, CANCELED = 3 };
    enum class TextureResType { LOCAL = 0, PLIST = 1 };
    enum class BrightStyle { NONE = -1, NORMAL = 0, HIGHLIGHT = 1 };

    using ccWidgetTouchCallback = std::function<void(Ref*, TouchEventType)>;
    using ccWidgetClickCallback = std::function<void(Ref*)>;
    using ccWidgetEventCallback = std::function<void(Ref*, int)>;

    // Public for the scripts' "new", which constructs without running init.
    Widget();
    static Widget* create();

    std::string getDescription() const override;

    // Flipping is a negative node scale; the getters answer the unflipped scale.
    void setScaleX(float scaleX) override;
    float getScaleX() const override;
    void setScaleY(float scaleY) override;
    float getScaleY() const override;
    void setScale(float scale) override;
    float getScale() const override { return getScaleX(); }
    void setScale(float scaleX, float scaleY) override;
    using Node::setPosition;
    void setPosition(const Vec2& pos) override;
    void setContentSize(const Size& size) override;
    void onEnter() override;
    void onExit() override;
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;

    // ---- states ----
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return _enabled; }
    void setBright(bool bright);
    bool isBright() const { return _bright; }
    void setBrightStyle(BrightStyle style);
    BrightStyle getBrightStyle() const { return _brightStyle; }
    void setHighlighted(bool highlight);
    bool isHighlighted() const { return _highlight; }

    // ---- touch ----
    virtual void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return _touchEnabled; }
    void setSwallowTouches(bool swallow);
    bool isSwallowTouches() const;
    void setPropagateTouchEvents(bool propagate) { _propagateTouchEvents = propagate; }
    bool isPropagateTouchEvents() const { return _propagateTouchEvents; }
    void propagateTouchEvent(TouchEventType event, Widget* sender, Touch* touch);
    bool isClippingParentContainsPoint(const Vec2& pt);
    const Vec2& getTouchBeganPosition() const { return _touchBeganPosition; }
    const Vec2& getTouchMovePosition() const { return _touchMovePosition; }
    const Vec2& getTouchEndPosition() const { return _touchEndPosition; }
    virtual bool hitTest(const Vec2& pt, const Camera* camera, Vec3* p) const;
    virtual bool handleTouchBegan(Touch* touch, Event* event);
    virtual void handleTouchMoved(Touch* touch, Event* event);
    virtual void handleTouchEnded(Touch* touch, Event* event);
    virtual void handleTouchCancelled(Touch* touch, Event* event);
    virtual void interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch);
    const Camera* getHittedByCamera() const { return _hittedByCamera; }

    void addTouchEventListener(const ccWidgetTouchCallback& callback) { _touchEventCallback = callback; }
    void addClickEventListener(const ccWidgetClickCallback& callback) { _clickEventCallback = callback; }
    virtual void addEditorEventListener(const ccWidgetEventCallback& callback) { _ccEventCallback = callback; }

    // ---- flipping ----
    virtual void setFlippedX(bool flippedX);
    virtual bool isFlippedX() const { return _flippedX; }
    virtual void setFlippedY(bool flippedY);
    virtual bool isFlippedY() const { return _flippedY; }

    // ---- size and position ----
    virtual void setContentSizeAlias(const Size& size) { setContentSize(size); }
    virtual void setSizePercent(const Vec2& percent);
    virtual const Size& getLayoutSize() { return _contentSize; }
    void setSizeType(SizeType type);
    SizeType getSizeType() const { return _sizeType; }
    const Size& getCustomSize() const { return _customSize; }
    const Vec2& getSizePercent();
    void setPositionType(PositionType type);
    PositionType getPositionType() const { return _positionType; }
    void setPositionPercent(const Vec2& percent);
    const Vec2& getPositionPercent();
    void updateSizeAndPosition();
    void updateSizeAndPosition(const Size& parentSize);
    virtual void ignoreContentAdaptWithSize(bool ignore);
    bool isIgnoreContentAdaptWithSize() const { return _ignoreSize; }
    void setUnifySizeEnabled(bool enable) { _unifySize = enable; }
    bool isUnifySizeEnabled() const { return _unifySize; }
    void setLayoutComponentEnabled(bool enable) { _usingLayoutComponent = enable; }
    bool isLayoutComponentEnabled() const { return _usingLayoutComponent; }
    virtual Node* getVirtualRenderer();
    virtual Size getVirtualRendererSize() const;

    Vec2 getWorldPosition() const;
    float getLeftBoundary() const;
    float getBottomBoundary() const;
    float getRightBoundary() const;
    float getTopBoundary() const;

    // ---- layout parameters ----
    void setLayoutParameter(LayoutParameter* parameter);
    LayoutParameter* getLayoutParameter() const override;

    // ---- editor data ----
    void setActionTag(int tag) { _actionTag = tag; }
    int getActionTag() const { return _actionTag; }
    void setCallbackName(const std::string& name) { _callbackName = name; }
    const std::string& getCallbackName() const { return _callbackName; }
    void setCallbackType(const std::string& type) { _callbackType = type; }
    const std::string& getCallbackType() const { return _callbackType; }

    // ---- cloning ----
    Widget* clone();

    // ---- focus ----
    bool isFocused() const { return _focused; }
    void setFocused(bool focus);
    bool isFocusEnabled() const { return _focusEnabled; }
    void setFocusEnabled(bool enable) { _focusEnabled = enable; }
    virtual Widget* findNextFocusedWidget(FocusDirection direction, Widget* current);
    void requestFocus();
    void dispatchFocusEvent(Widget* widgetLoseFocus, Widget* widgetGetFocus);
    void onFocusChange(Widget* widgetLostFocus, Widget* widgetGetFocus);
    static Widget* getCurrentFocusedWidget();
    static void enableDpadNavigation(bool enable);

    std::function<void(Widget*, Widget*)> onFocusChanged;
    std::function<Widget*(FocusDirection)> onNextFocusedWidget;

    // Services for subclasses and for the layout code.
    Widget* findWidgetAncestor() const;
    LayoutComponent* layoutComponentOf();

    class FocusNavigationController;

protected:
    ~Widget() override;
    bool init() override;

    virtual void handleSizeChanged();
    virtual void createRenderers() {}
    virtual void showNormalState() {}
    virtual void showPressedState() {}
    virtual void showDisabledState() {}
    virtual void dispatchReleaseUp();
    virtual void dispatchCancelUp();
    virtual void adaptRenderers() {}
    virtual Widget* createCloneInstance();
    virtual void copyOwnProperties(Widget* model) {}
    virtual void cloneChildWidgets(Widget* model);
    void copyProperties(Widget* model);

    void dispatchPushDown();
    void dispatchMove();

    void applyRendererSize(const Size& rendererSize);
    void refreshColorAndOpacity();
    GLProgramState* normalProgramStateFor(Texture2D* texture) const;
    GLProgramState* grayProgramStateFor(Texture2D* texture) const;
    // The parent's content size: of the parent widget or node; zero without a parent.
    Size parentSize() const;
    // Whether the widget and all its ancestors can take a touch now.
    bool takesTouches() const;
    // Sizes must be finite and not negative; anything else is refused with a log line.
    static bool isUsableSize(const Size& size, const char* what);
    // Renderer nodes are protected children that the widget holds a reference to as well, so
    // that its pointers to them stay valid whoever takes them out of the protected children.
    void addRendererChild(Node* renderer, int localZOrder, int tag);
    // Takes a renderer out of the protected children (with cleanup) and drops the hold on it.
    void removeRendererChild(Node* renderer);

    bool _usingLayoutComponent = false;
    bool _unifySize = false;
    bool _enabled = true;
    bool _bright = true;
    bool _touchEnabled = false;
    bool _highlight = false;
    bool _affectByClipping = false;
    bool _ignoreSize = false;
    bool _propagateTouchEvents = true;
    BrightStyle _brightStyle = BrightStyle::NONE;
    SizeType _sizeType = SizeType::ABSOLUTE;
    PositionType _positionType = PositionType::ABSOLUTE;
    int _actionTag = 0;
    Size _customSize;
    Vec2 _sizePercent;
    Vec2 _positionPercent;
    bool _hitted = false;
    const Camera* _hittedByCamera = nullptr;
    EventListenerTouchOneByOne* _touchListener = nullptr;
    Vec2 _touchBeganPosition;
    Vec2 _touchMovePosition;
    Vec2 _touchEndPosition;
    bool _flippedX = false;
    bool _flippedY = false;
    std::map<int, LayoutParameter*> _layoutParameterDictionary; // retained values
    LayoutParameter::Type _layoutParameterType = LayoutParameter::Type::NONE;
    bool _focused = false;
    bool _focusEnabled = true;
    ccWidgetTouchCallback _touchEventCallback;
    ccWidgetClickCallback _clickEventCallback;
    ccWidgetEventCallback _ccEventCallback;
    std::string _callbackType;
    std::string _callbackName;
    std::vector<Node*> _heldRenderers; // retained

    static Widget* _focusedWidget;
    static FocusNavigationController* _focusNavigationController;

    friend class Layout;
};

// The keyboard side of focus navigation: released arrow keys of the directional pad move the
// focus from the first focused widget.
class Widget::FocusNavigationController {
public:
    FocusNavigationController() = default;
    ~FocusNavigationController();
    void enableFocusNavigation(bool flag);
    void setFirstFocusedWidget(Widget* widget) { _firstFocusedWidget = widget; }

private:
    void onKeypadKeyPressed(int keyCode);
    void addKeyboardEventListener();
    void removeKeyboardEventListener();

    EventListenerKeyboard* _keyboardListener = nullptr; // retained
    Widget* _firstFocusedWidget = nullptr;
    bool _enableFocusNavigation = false;
    const int _keyboardEventPriority = 1;
};

} // namespace ui
} // namespace rook
