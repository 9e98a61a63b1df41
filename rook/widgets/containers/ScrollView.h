// rook::ui::ScrollView: a layout that shows a window onto a larger inner container. A finger
// drags the content; on release it keeps moving with inertia and, with bounce on, springs back
// when it was pulled past an edge. Code moves the content animated (scroll-to) or at once
// (jump-to). One listener hears the scroll events; up to two bars show where the window lies;
// touches that begin on touchable children are intercepted, so a drag that starts on a button
// still scrolls.
//
// Widgets and nodes added to the view go into the inner container; the view keeps only the
// container and the bars as protected children.
//
// Sections of ScrollView.cpp: creation and children; settings and bars; placing the container;
// auto-scrolling; dragging and touches; programmatic scrolling; cloning.
#pragma once

#include <functional>
#include <list>

#include "rook/widgets/Layout.h"

namespace rook {
namespace ui {

class ScrollViewBar;

class ScrollView : public Layout {
public:
    enum class Direction { NONE = 0, VERTICAL = 1, HORIZONTAL = 2, BOTH = 3 };
    // What the listener hears. The right boundary has its own beyond event (8), like the others.
    enum class EventType {
        REACHED_TOP = 0,
        REACHED_BOTTOM = 1,
        REACHED_LEFT = 2,
        REACHED_RIGHT = 3,
        DRAG_MOVED = 4,
        BEYOND_TOP = 5,
        BEYOND_BOTTOM = 6,
        BEYOND_LEFT = 7,
        BEYOND_RIGHT = 8,
        CONTENT_MOVED = 9,
        DRAG_BEGAN = 10,
        DRAG_ENDED = 11,
        AUTO_SCROLL_DONE = 12,
    };
    using EventCallback = std::function<void(Ref*, EventType)>;

    // Public for the scripts' "new", which constructs without running init.
    ScrollView();
    static ScrollView* create();
    static Ref* createInstance();

    std::string getDescription() const override;

    // ---- children: everything goes into the inner container ----
    void addChild(Node* child) override;
    void addChild(Node* child, int localZOrder) override;
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    Node* getChildByTag(int tag) const override;
    Node* getChildByName(const std::string& name) const override;
    std::vector<Node*>& getChildren() override;
    const std::vector<Node*>& getChildren() const override;
    size_t getChildrenCount() const override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildren() override;
    void removeAllChildrenWithCleanup(bool cleanup) override;

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;

    // ---- inner container ----
    Layout* getInnerContainer() const { return _innerContainer; }
    // The container is never smaller than the view.
    void setInnerContainerSize(const Size& size);
    const Size& getInnerContainerSize() const;
    void setInnerContainerPosition(const Vec2& position);
    const Vec2& getInnerContainerPosition() const;
    void setLayoutType(Type type) override;
    Type getLayoutType() const override;
    void doLayout() override;

    // ---- settings ----
    virtual void setDirection(Direction dir);
    Direction getDirection() const { return _direction; }
    void setBounceEnabled(bool enabled) { _bounceEnabled = enabled; }
    bool isBounceEnabled() const { return _bounceEnabled; }
    void setInertiaScrollEnabled(bool enabled) { _inertiaEnabled = enabled; }
    bool isInertiaScrollEnabled() const { return _inertiaEnabled; }
    void setTouchTotalTimeThreshold(float seconds) { _touchTotalTimeThreshold = seconds; }
    float getTouchTotalTimeThreshold() const { return _touchTotalTimeThreshold; }
    bool isDragging() const { return _dragging; }
    // Whether a drag is moving the content now (as isDragging).
    bool isScrolling() const { return _dragging; }
    bool isAutoScrolling() const { return _autoScrolling; }

    // ---- scroll bars ----
    void setScrollBarEnabled(bool enabled);
    bool isScrollBarEnabled() const { return _scrollBarEnabled; }
    void setScrollBarPositionFromCorner(const Vec2& positionFromCorner);
    // The one-bar forms do nothing (and the getters answer zero) when that bar does not exist.
    void setScrollBarPositionFromCornerForVertical(const Vec2& positionFromCorner);
    Vec2 getScrollBarPositionFromCornerForVertical() const;
    void setScrollBarPositionFromCornerForHorizontal(const Vec2& positionFromCorner);
    Vec2 getScrollBarPositionFromCornerForHorizontal() const;
    void setScrollBarWidth(float width);
    float getScrollBarWidth() const;
    void setScrollBarColor(const Color3B& color);
    const Color3B& getScrollBarColor() const;
    void setScrollBarOpacity(uint8_t opacity);
    uint8_t getScrollBarOpacity() const;
    void setScrollBarAutoHideEnabled(bool autoHide);
    bool isScrollBarAutoHideEnabled() const;
    void setScrollBarAutoHideTime(float seconds);
    float getScrollBarAutoHideTime() const;
    ScrollViewBar* getVerticalScrollBar() const { return _verticalBar; }
    ScrollViewBar* getHorizontalScrollBar() const { return _horizontalBar; }

    // ---- stopping ----
    virtual void stopScroll();
    virtual void stopAutoScroll();
    virtual void stopOverallScroll();

    // ---- programmatic scrolling ----
    // The corner and both-direction forms work only when the direction is BOTH.
    virtual void scrollToBottom(float timeInSec, bool attenuated);
    virtual void scrollToTop(float timeInSec, bool attenuated);
    virtual void scrollToLeft(float timeInSec, bool attenuated);
    virtual void scrollToRight(float timeInSec, bool attenuated);
    virtual void scrollToTopLeft(float timeInSec, bool attenuated);
    virtual void scrollToTopRight(float timeInSec, bool attenuated);
    virtual void scrollToBottomLeft(float timeInSec, bool attenuated);
    virtual void scrollToBottomRight(float timeInSec, bool attenuated);
    // Percent 0 is the top (left), 100 the bottom (right).
    virtual void scrollToPercentVertical(float percent, float timeInSec, bool attenuated);
    virtual void scrollToPercentHorizontal(float percent, float timeInSec, bool attenuated);
    virtual void scrollToPercentBothDirection(const Vec2& percent, float timeInSec, bool attenuated);
    virtual void jumpToBottom();
    virtual void jumpToTop();
    virtual void jumpToLeft();
    virtual void jumpToRight();
    virtual void jumpToTopLeft();
    virtual void jumpToTopRight();
    virtual void jumpToBottomLeft();
    virtual void jumpToBottomRight();
    virtual void jumpToPercentVertical(float percent);
    virtual void jumpToPercentHorizontal(float percent);
    virtual void jumpToPercentBothDirection(const Vec2& percent);
    // A container exactly as long as the view on that axis reads 0.
    float getScrolledPercentVertical() const;
    float getScrolledPercentHorizontal() const;
    Vec2 getScrolledPercentBothDirection() const;

    // ---- events ----
    virtual void addEventListener(const EventCallback& callback);

    // ---- touch ----
    bool handleTouchBegan(Touch* touch, Event* event) override;
    void handleTouchMoved(Touch* touch, Event* event) override;
    void handleTouchEnded(Touch* touch, Event* event) override;
    void handleTouchCancelled(Touch* touch, Event* event) override;
    void interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch) override;
    Widget* findNextFocusedWidget(FocusDirection direction, Widget* current) override;

    // The clock that times touch moves, in milliseconds; the wall clock unless replaced (a null
    // function restores it). Tests drive flings on a fixed-step clock through it.
    static void setTouchClock(std::function<int64_t()> clock);

    // How far the content lies outside the view after moving it by `addition`: adding the
    // result to the container's position brings the content back inside.
    virtual Vec2 outOfBoundaryAmount(const Vec2& addition);

protected:
    ~ScrollView() override;
    bool init() override;

    void handleSizeChanged() override;
    void createRenderers() override;
    Widget* createCloneInstance() override;
    void copyOwnProperties(Widget* model) override;

    virtual void createScrollBars();
    virtual void removeScrollBars();
    virtual void moveContainerBy(const Vec2& delta, bool canStartBounceBack);
    virtual void startInertiaAutoScroll(const Vec2& delta, const Vec2& initialVelocity);
    virtual void dragContainerBy(const Vec2& delta);
    virtual void onScrollPress(Touch* touch);
    virtual void onScrollDrag(Touch* touch);
    virtual void onScrollRelease(Touch* touch);
    virtual float autoScrollStopEpsilon() const;

    // The out-of-boundary amount against the given edges; the amount for a zero addition is
    // cached until the container moves.
    Vec2 cachedOutOfBoundary(const Vec2& addition, float left, float right, float top, float bottom);
    // Where the scroll-to and jump-to operations put the container; the corners (from TOP_LEFT
    // on) need direction BOTH.
    enum class Target { BOTTOM, TOP, LEFT, RIGHT, TOP_LEFT, TOP_RIGHT, BOTTOM_LEFT, BOTTOM_RIGHT };
    Vec2 targetPosition(Target target) const;
    void scrollToTarget(Target target, float timeInSec, bool attenuated);
    void jumpToTarget(Target target);
    Vec2 percentPosition(const Vec2& percent, bool horizontal, bool vertical) const;
    bool isOutOfBoundary() { return !fuzzyZero(outOfBoundaryAmount(Vec2::ZERO)); }
    Vec2 constrainToDirection(const Vec2& v) const;
    void jumpContainerTo(const Vec2& destination);
    bool bounceBackIfOutOfBoundary();
    void beginAutoScroll(const Vec2& delta, float timeInSec, bool attenuated);
    void beginAutoScrollTo(const Vec2& destination, float timeInSec, bool attenuated);
    bool checkAutoScrollBrake();
    void stepAutoScroll(float dt);
    bool touchMoveDelta(Touch* touch, Vec2* delta) const;
    void recordTouchMove(const Vec2& delta);
    Vec2 touchMoveVelocity() const;
    void reportScrolling();
    void sendScrollEvent(EventType type);
    void notifyBars(const Vec2& outOfBoundary);
    void markOutOfBoundaryDirty() { _outOfBoundaryDirty = true; }
    float pointsToInches(const Vec2& v) const;
    static bool fuzzyZero(const Vec2& v) { return std::abs(v.x) <= 0.0001f && std::abs(v.y) <= 0.0001f; }
    static int64_t touchClockNow();

    Layout* _innerContainer = nullptr;
    Direction _direction = Direction::VERTICAL;
    float _topBoundary = 0.0f;
    float _bottomBoundary = 0.0f;
    float _leftBoundary = 0.0f;
    float _rightBoundary = 0.0f;
    bool _pressed = false;
    float _childTouchCancelDistance = 0.04375f; // inches
    std::list<Vec2> _moveHistory;               // the last few touch displacements
    std::list<float> _moveTimeHistory;          // and the seconds each took
    int64_t _previousTouchTime = 0;
    float _touchTotalTimeThreshold = 0.5f;
    bool _dragging = false;
    bool _autoScrolling = false;
    bool _autoScrollAttenuated = true;
    Vec2 _autoScrollStart;
    Vec2 _autoScrollDelta;
    float _autoScrollTotalTime = 0.0f;
    float _autoScrollElapsed = 0.0f;
    bool _autoScrollWasOutOfBoundary = false;
    bool _braking = false;
    Vec2 _brakingStart;
    bool _inertiaEnabled = true;
    bool _bounceEnabled = false;
    Vec2 _cachedOutOfBoundary;
    bool _outOfBoundaryDirty = true;
    bool _scrollBarEnabled = true;
    ScrollViewBar* _verticalBar = nullptr;
    ScrollViewBar* _horizontalBar = nullptr;
    EventCallback _eventCallback;
};

} // namespace ui
} // namespace rook
