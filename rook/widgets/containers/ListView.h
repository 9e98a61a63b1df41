// rook::ui::ListView: a scroll view whose container holds an ordered list of item widgets in one
// line, top to bottom (vertical) or left to right (horizontal). It gives each item a linear
// layout parameter from the list's gravity, item margin and padding, sizes the container to
// the items, clones a model item, reports which item a tap selected, and can snap so that an
// item comes to rest on an anchor of the view (its centre, one end or either end).
#pragma once

#include <sys/types.h>

#include <functional>
#include <vector>

#include "rook/widgets/containers/ScrollView.h"

namespace rook {
namespace ui {

class ListView : public ScrollView {
public:
    // Where items sit across the list: the first three for vertical lists, the others for
    // horizontal ones.
    enum class Gravity { LEFT = 0, RIGHT = 1, CENTER_HORIZONTAL = 2, TOP = 3, BOTTOM = 4, CENTER_VERTICAL = 5 };
    // Where a snapped item comes to rest.
    enum class MagneticType { NONE = 0, CENTER = 1, BOTH_END = 2, LEFT = 3, RIGHT = 4, TOP = 5, BOTTOM = 6 };
    enum class EventType { SELECTION_STARTED = 0, SELECTION_ENDED = 1 };
    using SelectionCallback = std::function<void(Ref*, EventType)>;

    // Public for the scripts' "new", which constructs without running init.
    ListView();
    static ListView* create();
    static Ref* createInstance();

    std::string getDescription() const override;

    // ---- children: widgets added to the list become its last items ----
    void addChild(Node* child) override;
    void addChild(Node* child, int localZOrder) override;
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildren() override;
    void removeAllChildrenWithCleanup(bool cleanup) override;

    // ---- items ----
    void setItemModel(Widget* model);
    Widget* getItemModel() const { return _model; }
    void pushBackDefaultItem();
    void insertDefaultItem(ssize_t index);
    void pushBackCustomItem(Widget* item);
    // The index lies in [0, item count]; others are refused with a log line.
    void insertCustomItem(Widget* item, ssize_t index);
    void removeItem(ssize_t index);
    void removeLastItem();
    void removeAllItems();
    Widget* getItem(ssize_t index) const;
    const std::vector<Widget*>& getItems() const { return _items; }
    ssize_t getIndex(Widget* item) const;

    // ---- settings ----
    void setGravity(Gravity gravity);
    Gravity getGravity() const { return _gravity; }
    void setItemsMargin(float margin);
    float getItemsMargin() const { return _itemsMargin; }
    void setPadding(float left, float top, float right, float bottom);
    void setLeftPadding(float padding);
    void setTopPadding(float padding);
    void setRightPadding(float padding);
    void setBottomPadding(float padding);
    float getLeftPadding() const { return _leftPadding; }
    float getTopPadding() const { return _topPadding; }
    float getRightPadding() const { return _rightPadding; }
    float getBottomPadding() const { return _bottomPadding; }
    void setMagneticType(MagneticType type);
    MagneticType getMagneticType() const { return _magneticType; }
    void setMagneticAllowedOutOfBoundary(bool allowed) { _magneticAllowedOutOfBoundary = allowed; }
    bool getMagneticAllowedOutOfBoundary() const { return _magneticAllowedOutOfBoundary; }
    // Negative durations are refused.
    void setScrollDuration(float seconds);
    float getScrollDuration() const { return _scrollDuration; }
    void setDirection(Direction dir) override;

    // ---- selection ----
    using ScrollView::addEventListener;
    void addEventListener(const SelectionCallback& callback);
    ssize_t getCurSelectedIndex() const { return _curSelectedIndex; }
    void setCurSelectedIndex(int index);

    // ---- finding items (null for an empty list) ----
    // The item whose anchor point lies closest to the target, in container coordinates.
    Widget* getClosestItemToPosition(const Vec2& targetPosition, const Vec2& itemAnchorPoint) const;
    Widget* getClosestItemToPositionInCurrentView(const Vec2& positionRatioInView, const Vec2& itemAnchorPoint) const;
    Widget* getCenterItemInCurrentView() const;
    Widget* getLeftmostItemInCurrentView() const;   // horizontal lists only
    Widget* getRightmostItemInCurrentView() const;  // horizontal lists only
    Widget* getTopmostItemInCurrentView() const;    // vertical lists only
    Widget* getBottommostItemInCurrentView() const; // vertical lists only

    // ---- moving to an item ----
    // Puts the item's anchor point on the view's point given as a fraction of its size.
    void jumpToItem(ssize_t index, const Vec2& positionRatioInView, const Vec2& itemAnchorPoint);
    virtual void scrollToItem(ssize_t index, const Vec2& positionRatioInView, const Vec2& itemAnchorPoint);
    virtual void scrollToItem(ssize_t index, const Vec2& positionRatioInView, const Vec2& itemAnchorPoint,
                              float timeInSec);

    void jumpToBottom() override;
    void jumpToTop() override;
    void jumpToLeft() override;
    void jumpToRight() override;
    void jumpToTopLeft() override;
    void jumpToTopRight() override;
    void jumpToBottomLeft() override;
    void jumpToBottomRight() override;
    void jumpToPercentVertical(float percent) override;
    void jumpToPercentHorizontal(float percent) override;
    void jumpToPercentBothDirection(const Vec2& percent) override;

    void interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch) override;
    void requestDoLayout() override { _itemsLayoutDirty = true; }
    void doLayout() override;
    Vec2 outOfBoundaryAmount(const Vec2& addition) override;

protected:
    ~ListView() override;
    bool init() override;

    void handleSizeChanged() override;
    Widget* createCloneInstance() override;
    void copyOwnProperties(Widget* model) override;
    void cloneChildWidgets(Widget* model) override;
    void startInertiaAutoScroll(const Vec2& delta, const Vec2& initialVelocity) override;
    void onScrollRelease(Touch* touch) override;

    virtual void markItemsChanged();
    virtual void applyItemLayoutParameter(Widget* item);

    // Widgets added to the container become the last items; other nodes are no items.
    void appendIfItem(Node* child);
    void fitContainerToItems();
    void snapToMagneticItem();
    void sendSelectionEvent(EventType type);
    bool isValidIndex(ssize_t index) const { return index >= 0 && index < static_cast<ssize_t>(_items.size()); }
    Vec2 itemAnchorPosition(Widget* item, const Vec2& itemAnchorPoint) const;
    Vec2 itemDestination(const Vec2& positionRatioInView, Widget* item, const Vec2& itemAnchorPoint) const;
    Widget* searchClosestItem(const Vec2& target, const Vec2& anchor, ssize_t first, ssize_t last,
                              float firstDistance, float lastDistance) const;
    static Vec2 magneticAnchor(MagneticType type);

    Widget* _model = nullptr; // retained
    std::vector<Widget*> _items; // each retained
    Gravity _gravity = Gravity::CENTER_VERTICAL;
    MagneticType _magneticType = MagneticType::NONE;
    bool _magneticAllowedOutOfBoundary = true;
    float _itemsMargin = 0.0f;
    float _leftPadding = 0.0f;
    float _topPadding = 0.0f;
    float _rightPadding = 0.0f;
    float _bottomPadding = 0.0f;
    float _scrollDuration = 1.0f;
    ssize_t _curSelectedIndex = -1;
    bool _itemsLayoutDirty = true;
    SelectionCallback _selectionCallback;
};

} // namespace ui
} // namespace rook
