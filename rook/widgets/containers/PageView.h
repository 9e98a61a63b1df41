// rook::ui::PageView: a list view whose items are pages as large as the view. A slow drag
// settles on the page nearest the view's centre; a fast fling turns exactly one page in its
// direction. The view keeps the current page, reports a page turn when a scroll comes to rest on
// another page, and can show an indicator with one dot per page.
#pragma once

#include <functional>

#include "rook/widgets/containers/ListView.h"

namespace rook {
namespace ui {

class PageViewIndicator;

class PageView : public ListView {
public:
    enum class EventType { PAGE_TURNED = 0 };
    using PageTurnCallback = std::function<void(Ref*, EventType)>;

    // Public for the scripts' "new", which constructs without running init.
    PageView();
    static PageView* create();
    static Ref* createInstance();

    std::string getDescription() const override;

    // ---- pages ----
    void addPage(Widget* page);
    void insertPage(Widget* page, int index);
    void removePage(Widget* page);
    void removePageAtIndex(ssize_t index);
    void removeAllPages();
    ssize_t getCurrentPageIndex();
    // Moves at once, without a page-turn event.
    void setCurrentPageIndex(ssize_t index);
    // Over the scroll duration, or over `time` seconds when it is not negative.
    void scrollToPage(ssize_t index);
    void scrollToPage(ssize_t index, float time);
    using ListView::scrollToItem;
    void scrollToItem(ssize_t index);
    void scrollToItem(ssize_t index, float time);
    void setAutoScrollStopEpsilon(float epsilon) { _autoScrollStopEpsilon = epsilon; }

    void setDirection(Direction dir) override;
    void doLayout() override;

    // ---- events ----
    // Page turns are reported only after this was called; a later scroll-level listener ends
    // them.
    using ListView::addEventListener;
    void addEventListener(const PageTurnCallback& callback);
    void addEventListener(const ScrollView::EventCallback& callback) override;

    // ---- indicator ----
    void setIndicatorEnabled(bool enabled);
    bool getIndicatorEnabled() const { return _indicator != nullptr; }
    PageViewIndicator* getIndicator() const { return _indicator; }
    void setIndicatorPositionAsAnchorPoint(const Vec2& positionAsAnchorPoint);
    const Vec2& getIndicatorPositionAsAnchorPoint() const { return _indicatorPositionAsAnchorPoint; }
    void setIndicatorPosition(const Vec2& position);
    // The indicator getters answer neutral values without an indicator.
    Vec2 getIndicatorPosition() const;
    void setIndicatorSpaceBetweenIndexNodes(float spacing);
    float getIndicatorSpaceBetweenIndexNodes() const;
    void setIndicatorSelectedIndexColor(const Color3B& color);
    Color3B getIndicatorSelectedIndexColor() const;
    void setIndicatorSelectedIndexOpacity(uint8_t opacity);
    uint8_t getIndicatorSelectedIndexOpacity() const;
    void setIndicatorIndexNodesColor(const Color3B& color);
    Color3B getIndicatorIndexNodesColor() const;
    void setIndicatorIndexNodesOpacity(uint8_t opacity);
    uint8_t getIndicatorIndexNodesOpacity() const;
    void setIndicatorIndexNodesScale(float scale);
    float getIndicatorIndexNodesScale() const;
    void setIndicatorIndexNodesTexture(const std::string& file, TextureResType type = TextureResType::LOCAL);

protected:
    ~PageView() override;
    bool init() override;

    void handleSizeChanged() override;
    Widget* createCloneInstance() override;
    void copyOwnProperties(Widget* model) override;
    void moveContainerBy(const Vec2& delta, bool canStartBounceBack) override;
    void onScrollPress(Touch* touch) override;
    void onScrollRelease(Touch* touch) override;
    float autoScrollStopEpsilon() const override { return _autoScrollStopEpsilon; }
    void markItemsChanged() override;
    void applyItemLayoutParameter(Widget* page) override;

    ssize_t centerPageIndex() const { return getIndex(getCenterItemInCurrentView()); }
    void placeIndicator();
    void installPageTurnAdapter();
    void sendPageTurned();

    PageViewIndicator* _indicator = nullptr;
    Vec2 _indicatorPositionAsAnchorPoint = Vec2(0.5f, 0.1f);
    ssize_t _currentPageIndex = -1;
    PageTurnCallback _pageTurnCallback;
    float _autoScrollStopEpsilon = 0.001f;
    ssize_t _pageIndexAtPress = -1;
    bool _turnArmed = false;
    bool _pageTurnAdapterInstalled = false;
};

} // namespace ui
} // namespace rook
