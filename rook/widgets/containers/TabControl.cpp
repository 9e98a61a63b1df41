/*
 * Keeps an ordered list of tabs, each pairing a header with the container it reveals, and lays the
 * headers along one edge with the containers filling the rest. Headers and containers are
 * protected children of the control, while the small records that pair them are allocated and
 * deleted here. Selection from a header's callback or from setSelectTab ends in
 * onHeaderSelectionChanged, which hides the old tab, shows the new one and then tells the
 * listener. Placing uses the dock side, the header size and the control's size, and the container
 * rectangle is cached for tabs inserted later.
 */
#include "rook/widgets/containers/TabControl.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "rook/foundation/MakeAutoreleased.h"
#include "rook/foundation/Truncate.h"
#include "rook/widgets/Layout.h"
#include "rook/widgets/RetainGuard.h"
#include "rook/widgets/containers/TabHeader.h"

namespace rook {
namespace ui {

namespace {

// Local z orders of the protected children: containers under headers, the selected header on
// top of the others.
const int kContainerZOrder = -3;
const int kHeaderZOrder = -2;
const int kSelectedHeaderZOrder = -1;

} // namespace

TabControl::TabControl() { setContentSize(Size(200, 200)); }

// Deletes only the pairing records; the headers and containers are children and not deleted here.
TabControl::~TabControl()
{
    for (Tab* tab : _tabs)
        delete tab;
    _tabs.clear();
    _tabChangedCallback = nullptr;
}

TabControl* TabControl::create()
{
    return makeAutoreleased(new (std::nothrow) TabControl(), [](TabControl* c) { return c->init(); });
}

// ---- tabs ----

void TabControl::insertTab(int index, TabHeader* header, Layout* container)
{
    // A null header or container, or an index outside 0 to the tab count, leaves the control
    // unchanged. An index equal to the count appends.
    if (!header || !container)
        return;
    if (index < 0 || index > static_cast<int>(_tabs.size()))
        return;
    addRendererChild(container, kContainerZOrder, -1);
    addRendererChild(header, kHeaderZOrder, -1);
    _tabs.insert(_tabs.begin() + index, new Tab{header, container});
    header->_tabControl = this;
    // The callback holds a plain pointer to this control, which is why removeTab clears it before
    // letting the header go.
    header->_selectionCallback = [this](int i, TabHeader::EventType type) {
        onHeaderSelectionChanged(i, static_cast<int>(type));
    };
    setUpInsertedTab(index);
}

// Anchors a header on the edge that touches the containers. A selected header is scaled about that
// point, so it grows away from the content instead of over it.
Vec2 TabControl::dockAnchor() const
{
    switch (_dock) {
    case Dock::LEFT:
        return Vec2(1.0f, 0.5f);
    case Dock::BOTTOM:
        return Vec2(0.5f, 1.0f);
    case Dock::RIGHT:
        return Vec2(0.0f, 0.5f);
    default:
        return Vec2(0.5f, 0.0f);
    }
}

// The two flags have opposite senses: ignoring the texture size here means the header must not
// adapt to its content, and it then takes the configured width and height.
void TabControl::fitHeaderToSettings(TabHeader* header)
{
    header->ignoreContentAdaptWithSize(!_ignoreHeadersTextureSize);
    if (_ignoreHeadersTextureSize)
        header->setContentSize(Size(static_cast<float>(_headerWidth), static_cast<float>(_headerHeight)));
    header->handleSizeChanged(); // the images are fitted to the size again
}

void TabControl::setUpInsertedTab(int index)
{
    Tab* tab = _tabs[index];
    // The first tab selects itself, so the listener is called during its insertion, before the
    // header is placed. Later tabs start hidden and leave the selection as it is.
    if (_tabs.size() == 1)
        onHeaderSelectionChanged(0, 0);
    else
        hideTab(tab);

    TabHeader* header = tab->header;
    header->setContentSize(Size(static_cast<float>(_headerWidth), static_cast<float>(_headerHeight)));
    header->setAnchorPoint(dockAnchor());
    // Because the flags have opposite senses, equal values mean that the header does not yet
    // follow this control's setting.
    if (header->isIgnoreContentAdaptWithSize() == _ignoreHeadersTextureSize)
        fitHeaderToSettings(header);
    // Headers before the index keep their slots; the new one and those after it move along by one.
    placeHeaders(index);

    // A rectangle near zero in both directions counts as not yet computed, so it is worked out now
    // for every tab. Otherwise the cached one is given to the new container alone.
    if (std::abs(_containerSize.width) <= 1.1920929e-07f && std::abs(_containerSize.height) <= 1.1920929e-07f) {
        placeContainers();
    } else {
        tab->container->setPosition(_containerPosition);
        tab->container->setContentSize(_containerSize);
    }
}

// Removing the selected tab leaves nothing selected: no neighbour takes its place and the listener
// is not called. An index out of range does nothing.
void TabControl::removeTab(int index)
{
    if (index < 0 || index >= static_cast<int>(_tabs.size()))
        return;
    Tab* tab = _tabs[index];
    if (tab == _selectedTab)
        _selectedTab = nullptr;
    // Both pointers are copied out first because the record holding them is deleted before the
    // children are removed.
    TabHeader* header = tab->header;
    Layout* container = tab->container;
    delete tab;
    _tabs.erase(_tabs.begin() + index);
    // The links back to this control are cut before removal, so a header that is kept elsewhere
    // can no longer call into it.
    header->_selectionCallback = nullptr;
    header->_tabControl = nullptr;
    removeRendererChild(header);
    removeRendererChild(container);
    // Closes the gap: the headers after the removed one move back one slot.
    placeHeaders(index);
}

TabHeader* TabControl::getTabHeader(int index) const
{
    return index >= 0 && index < static_cast<int>(_tabs.size()) ? _tabs[index]->header : nullptr;
}

Layout* TabControl::getTabContainer(int index) const
{
    return index >= 0 && index < static_cast<int>(_tabs.size()) ? _tabs[index]->container : nullptr;
}

int TabControl::indexOfTabHeader(const TabHeader* header) const
{
    for (size_t i = 0; i < _tabs.size(); ++i)
        if (_tabs[i]->header == header)
            return static_cast<int>(i);
    return -1;
}

// ---- placing ----

void TabControl::placeHeaders(int startIndex)
{
    const float W = _contentSize.width;
    const float H = _contentSize.height;
    const float w = static_cast<float>(_headerWidth);
    const float h = static_cast<float>(_headerHeight);
    for (int i = std::max(startIndex, 0); i < static_cast<int>(_tabs.size()); ++i) {
        Vec2 position;
        switch (_dock) {
        case Dock::TOP:
            position = Vec2(w / 2 + i * w, H - h);
            break;
        case Dock::LEFT:
            position = Vec2(w, H - h / 2 - i * h);
            break;
        case Dock::BOTTOM:
            position = Vec2(w / 2 + i * w, h);
            break;
        case Dock::RIGHT:
            position = Vec2(W - w, H - h / 2 - i * h);
            break;
        default:
            // Without one of the four docks, all headers share the first slot.
            position = Vec2(w / 2, H - h);
            break;
        }
        _tabs[i]->header->setPosition(position);
    }
}

// Gives every container the area that the header strip leaves free. In a 400 x 300 control with
// headers of 100 x 50, TOP yields 400 x 250 at (0, 0) and LEFT yields 300 x 300 at (100, 0).
// Without one of the four docks the previous rectangle stays in use.
void TabControl::placeContainers()
{
    const float W = _contentSize.width;
    const float H = _contentSize.height;
    const float w = static_cast<float>(_headerWidth);
    const float h = static_cast<float>(_headerHeight);
    switch (_dock) {
    case Dock::TOP:
        _containerPosition = Vec2(0, 0);
        _containerSize = Size(W, H - h);
        break;
    case Dock::LEFT:
        _containerPosition = Vec2(w, 0);
        _containerSize = Size(W - w, H);
        break;
    case Dock::BOTTOM:
        _containerPosition = Vec2(0, h);
        _containerSize = Size(W, H - h);
        break;
    case Dock::RIGHT:
        _containerPosition = Vec2(0, 0);
        _containerSize = Size(W - w, H);
        break;
    default:
        break;
    }
    for (Tab* tab : _tabs) {
        tab->container->setPosition(_containerPosition);
        tab->container->setContentSize(_containerSize);
    }
}

void TabControl::handleSizeChanged()
{
    placeHeaders(0);
    placeContainers();
}

// ---- selection ----

void TabControl::onHeaderSelectionChanged(int index, int event)
{
    // The listener may drop the last outside reference to this control, so it is held until the
    // method returns.
    RetainGuard keep(this);
    const bool inside = index >= 0 && index < static_cast<int>(_tabs.size());
    if (event == 0) {
        // The old tab is hidden before the new one is shown, so selecting the current tab again
        // leaves it visible.
        hideTab(_selectedTab);
        _selectedTab = nullptr;
        if (inside) {
            _selectedTab = _tabs[index];
            showTab(_selectedTab);
        }
    } else if (inside && _tabs[index] == _selectedTab) {
        hideTab(_selectedTab);
        _selectedTab = nullptr;
    }
    // The listener is called even when the selection did not change, and hears -1 when nothing is
    // selected.
    if (_tabChangedCallback)
        _tabChangedCallback(getSelectedTabIndex(), 0);
}

void TabControl::showTab(Tab* tab)
{
    if (!tab)
        return;
    reorderProtectedChild(tab->header, kSelectedHeaderZOrder);
    tab->header->setScale(1.0f + _headerSelectedZoom);
    tab->header->setSelected(true);
    tab->container->setVisible(true);
}

void TabControl::hideTab(Tab* tab)
{
    if (!tab)
        return;
    reorderProtectedChild(tab->header, kHeaderZOrder);
    tab->header->setScale(1.0f);
    tab->header->setSelected(false);
    tab->container->setVisible(false);
}

// Unlike the form that takes a header, this does not return early for the tab already selected, so
// the listener is called again.
void TabControl::setSelectTab(int index) { onHeaderSelectionChanged(index, 0); }

void TabControl::setSelectTab(TabHeader* header)
{
    if (_selectedTab && _selectedTab->header == header)
        return;
    // A header that is not in this control gives index -1, which clears the selection.
    onHeaderSelectionChanged(indexOfTabHeader(header), 0);
}

// The index is searched for each time instead of stored, so inserting or removing tabs before the
// selected one cannot make it stale.
int TabControl::getSelectedTabIndex() const { return _selectedTab ? indexOfTabHeader(_selectedTab->header) : -1; }

// ---- settings ----

void TabControl::setHeaderWidth(float width)
{
    // The width is kept as a whole number. In a TOP or BOTTOM row it sets the step between
    // headers; on a side dock it is taken from the containers' width.
    _headerWidth = truncateToInt(width);
    if (_dock == Dock::TOP || _dock == Dock::BOTTOM)
        placeHeaders(0);
    else
        placeContainers();
}

void TabControl::setHeaderHeight(float height)
{
    // The height plays the opposite part: it is the step in a LEFT or RIGHT column and is taken
    // from the containers' height at TOP and BOTTOM.
    _headerHeight = truncateToInt(height);
    if (_dock == Dock::LEFT || _dock == Dock::RIGHT)
        placeHeaders(0);
    else
        placeContainers();
}

void TabControl::setHeaderDockPlace(Dock dock)
{
    if (_dock == dock)
        return;
    _dock = dock;
    placeHeaders(0);
    placeContainers();
    // The positions just set assume the new side's anchor, so the anchors must change along with
    // them.
    for (Tab* tab : _tabs)
        tab->header->setAnchorPoint(dockAnchor());
}

void TabControl::setHeaderSelectedZoom(float zoom)
{
    if (_headerSelectedZoom == zoom)
        return;
    _headerSelectedZoom = zoom;
    // A zoom of 0.1 shows the selected header at scale 1.1. With no selection the value is only
    // stored, and showTab applies it later.
    if (_selectedTab)
        _selectedTab->header->setScale(1.0f + zoom);
}

void TabControl::ignoreHeadersTextureSize(bool ignore)
{
    if (_ignoreHeadersTextureSize == ignore)
        return;
    _ignoreHeadersTextureSize = ignore;
    for (Tab* tab : _tabs)
        fitHeaderToSettings(tab->header);
}

// ---- cloning ----

Widget* TabControl::createCloneInstance() { return TabControl::create(); }

void TabControl::copyOwnProperties(Widget* widget)
{
    // A model of another type copies nothing, not even the base widget's properties.
    auto* model = dynamic_cast<TabControl*>(widget);
    if (!model)
        return;
    Widget::copyOwnProperties(model);
    _headerHeight = model->_headerHeight;
    _headerWidth = model->_headerWidth;
    _dock = model->_dock;
    _headerSelectedZoom = model->_headerSelectedZoom;
    // The clone reports to the same listener as its model.
    _tabChangedCallback = model->_tabChangedCallback;
}

} // namespace ui
} // namespace rook
