// rook::ui::TabControl: a strip of tab headers docked on one side, and beside it one content
// container per tab; exactly one tab (or none) is selected and only its container shows. Every
// change of selection reaches one listener with the selected index.
#pragma once

#include <functional>
#include <vector>

#include "rook/widgets/Widget.h"

namespace rook {
namespace ui {

class Layout;
class TabHeader;

class TabControl : public Widget {
public:
    // Which side of the control the headers line.
    enum class Dock { TOP = 0, LEFT = 1, BOTTOM = 2, RIGHT = 3 };
    // (selected index or -1, event code 0)
    using TabChangedCallback = std::function<void(int index, int eventCode)>;

    static TabControl* create();

    std::string getDescription() const override { return "TabControl"; }

    // An index above the tab count (or below 0) is ignored. The first tab inserted is selected.
    void insertTab(int index, TabHeader* header, Layout* container);
    void removeTab(int index);
    size_t getTabCount() const { return _tabs.size(); }
    TabHeader* getTabHeader(int index) const;
    Layout* getTabContainer(int index) const;
    int indexOfTabHeader(const TabHeader* header) const;

    // -1 (or any index outside the tabs) selects nothing.
    void setSelectTab(int index);
    void setSelectTab(TabHeader* header);
    int getSelectedTabIndex() const;

    // Existing headers keep their size; new ones take it.
    void setHeaderWidth(float width);
    float getHeaderWidth() const { return static_cast<float>(_headerWidth); }
    void setHeaderHeight(float height);
    float getHeaderHeight() const { return static_cast<float>(_headerHeight); }
    void setHeaderDockPlace(Dock dock);
    Dock getHeaderDockPlace() const { return _dock; }
    // The selected header is drawn at 1 + zoom.
    void setHeaderSelectedZoom(float zoom);
    float getHeaderSelectedZoom() const { return _headerSelectedZoom; }
    // True: headers take the header width x height instead of their images' size.
    void ignoreHeadersTextureSize(bool ignore);
    bool isIgnoreHeadersTextureSize() const { return _ignoreHeadersTextureSize; }

    void setTabChangedEventListener(const TabChangedCallback& callback) { _tabChangedCallback = callback; }

protected:
    TabControl();
    ~TabControl() override;

    void handleSizeChanged() override;
    Widget* createCloneInstance() override;
    void copyOwnProperties(Widget* model) override;

    struct Tab {
        TabHeader* header;
        Layout* container;
    };

    void setUpInsertedTab(int index);
    void placeHeaders(int startIndex);
    void placeContainers();
    Vec2 dockAnchor() const;
    void fitHeaderToSettings(TabHeader* header);
    void onHeaderSelectionChanged(int index, int event);
    void showTab(Tab* tab);
    void hideTab(Tab* tab);

    TabChangedCallback _tabChangedCallback;
    Tab* _selectedTab = nullptr;
    int _headerHeight = 20;
    int _headerWidth = 50;
    Dock _dock = Dock::TOP;
    Vec2 _containerPosition;
    Size _containerSize;
    float _headerSelectedZoom = 0.1f;
    bool _ignoreHeadersTextureSize = true;
    std::vector<Tab*> _tabs; // owned
};

} // namespace ui
} // namespace rook
