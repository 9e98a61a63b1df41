// Hand-written rows of the extension controls and views: script functions as control-event
// handlers (one handler kind per event bit), and the script delegates and data sources of the
// extension scroll and table views, which call the functions registered on the view by kind.
#include "rook/foundation/Truncate.h"
#include "rook/scripting/lua-bindings/manual/ui/LuaExtensionWidgetsManual.h"

#include <algorithm>
#include <limits>
#include <new>

#include "rook/foundation/ScriptSupport.h"
#include "rook/foundation/legacy/Dictionary.h"
#include "rook/scripting/lua-bindings/manual/LuaEngine.h"
#include "rook/scripting/lua-bindings/manual/LuaManualSupport.h"
#include "rook/widgets/RetainGuard.h"
#include "rook/widgets/extension/Control.h"
#include "rook/widgets/extension/ScrollView.h"
#include "rook/widgets/extension/TableView.h"

using rook::ScriptHandlerMgr;
using rook::extension::Control;
using rook::extension::ScrollView;
using rook::extension::ScrollViewDelegate;
using rook::extension::TableView;
using rook::extension::TableViewCell;
using rook::extension::TableViewDataSource;
using rook::extension::TableViewDelegate;
using Kind = ScriptHandlerMgr::HandlerType;

namespace {

// Handler kinds by family: the control events from bit 0, the views' callbacks from selector 0.
constexpr int kControlKinds = static_cast<int>(Kind::CONTROL_TOUCH_DOWN);
constexpr int kViewKinds = static_cast<int>(Kind::SCROLLVIEW_SCROLL);

const char* const kDelegateKey = "TableViewDelegate";
const char* const kDataSourceKey = "TableViewDataSource";

int handlerOf(void* object, Kind kind) { return ScriptHandlerMgr::getInstance()->getScriptHandler(object, kind); }

// The view kind of a selector (any selector; one outside the kinds' range takes none).
bool viewKind(int selector, Kind* kind)
{
    const long long value = static_cast<long long>(kViewKinds) + selector;
    if (value > std::numeric_limits<int>::max())
        return false;
    *kind = static_cast<Kind>(static_cast<int>(value));
    return true;
}

// An integer argument (a number, or a string that reads as one); 0 for anything else.
int intArgument(lua_State* L, int index)
{
    int value = 0;
    if (!luaconv_read_int32(L, index, &value))
        value = 0;
    return value;
}

// ---- control events ----

int controlRegisterControlEventHandler(lua_State* L)
{
    const int argc = manual_argc(L);
    if (argc != 2)
        return manual_wrong_count(L, "%s function of Control has wrong number of arguments: %d, was expecting %d\n",
                                  "rk.Control:registerControlEventHandler", argc, 2);
    auto* control = luaconv_receiver<Control>(L, "rk.Control",
                                              "lua_rook_Extension_Control_registerControlEventHandler");
    const int handler = manual_store_function(L, 2);
    const int mask = intArgument(L, 3);
    rook::LuaEngine* engine = rook::LuaEngine::peekInstance();
    bool first = true;
    for (int bit = 0; bit < Control::kEventBits; ++bit) {
        if (!(mask & (1 << bit)))
            continue;
        // Each event kind holds its own reference to the function, so that unregistering one
        // kind leaves the function with the others.
        int id = handler;
        if (!first && handler && engine)
            id = std::max(0, engine->reallocateScriptHandler(handler));
        manual_register_handler(control, id, static_cast<Kind>(kControlKinds + bit));
        first = false;
    }
    if (first && handler) // no event took the function
        manual_release_handler(handler);
    return 0;
}

// Only the lowest event bit of the mask is unregistered.
int controlUnregisterControlEventHandler(lua_State* L)
{
    const int argc = manual_argc(L);
    if (argc != 1)
        return manual_wrong_count(L, "%s function of Control  has wrong number of arguments: %d, was expecting %d\n",
                                  "rk.Control:unregisterControlEventHandler", argc, 1);
    auto* control =
        luaconv_receiver<Control>(L, "rk.Control",
                                  "lua_rook_Extension_Control_unregisterControlEventHandler");
    const int mask = intArgument(L, 2);
    for (int bit = 0; bit < Control::kEventBits; ++bit) {
        if (mask & (1 << bit)) {
            ScriptHandlerMgr::getInstance()->unregisterScriptHandler(control, static_cast<Kind>(kControlKinds + bit));
            break;
        }
    }
    return 0;
}

// ---- scroll view ----

// The delegate of a scroll view whose script functions are registered on the view: each scroll
// or zoom calls the function of its kind with one empty string.
class LuaScrollViewDelegate : public rook::Ref, public ScrollViewDelegate {
public:
    void scrollViewDidScroll(ScrollView* view) override { notify(view, Kind::SCROLLVIEW_SCROLL); }
    void scrollViewDidZoom(ScrollView* view) override { notify(view, Kind::SCROLLVIEW_ZOOM); }

private:
    static void notify(ScrollView* view, Kind kind)
    {
        const int handler = view ? handlerOf(view, kind) : 0;
        if (!handler)
            return;
        // The function may drop the view, and this delegate with it: both stay to the frame's end.
        rook::CommonScriptData data(handler, "");
        rook::ScriptEvent event(rook::kCommonEvent, &data);
        rook::ScriptEngineManager::sendScriptEventFor(view, &event);
    }
};

int scrollViewSetDelegate(lua_State* L)
{
    const int argc = manual_argc(L);
    if (argc != 0)
        return luaL_error(L, "'setDelegate' function of ScrollView wrong number of arguments: %d, was expecting %d\n",
                          argc, 0);
    auto* view = luaconv_receiver<ScrollView>(L, "rk.ScrollView",
                                              "lua_rook_Extension_ScrollView_setDelegate");
    auto* delegate = new (std::nothrow) LuaScrollViewDelegate();
    if (!delegate)
        return 0;
    view->setUserObject(delegate);
    view->setDelegate(delegate);
    delegate->release();
    return 0;
}

// registerScriptHandler(function, selector) and unregisterScriptHandler(selector) of both views:
// the function of kind 21 + selector on the view.
template <class View>
int viewRegisterScriptHandler(lua_State* L, const char* type, const char* countText, const char* message,
                              const char* binding)
{
    const int argc = manual_argc(L);
    if (argc != 2)
        return manual_wrong_count(L, countText, message, argc, 2);
    auto* view = luaconv_receiver<View>(L, type, binding);
    const int handler = manual_store_function(L, 2);
    Kind kind;
    if (viewKind(intArgument(L, 3), &kind))
        manual_register_handler(view, handler, kind);
    else if (handler)
        manual_release_handler(handler);
    return 0;
}

template <class View>
int viewUnregisterScriptHandler(lua_State* L, const char* type, const char* countText, const char* message,
                                const char* binding)
{
    const int argc = manual_argc(L);
    if (argc != 1)
        return manual_wrong_count(L, countText, message, argc, 1);
    auto* view = luaconv_receiver<View>(L, type, binding);
    Kind kind;
    if (viewKind(intArgument(L, 2), &kind))
        ScriptHandlerMgr::getInstance()->unregisterScriptHandler(view, kind);
    return 0;
}

int scrollViewRegisterScriptHandler(lua_State* L)
{
    return viewRegisterScriptHandler<ScrollView>(
        L, "rk.ScrollView", "%s function of ScrollView has wrong number of arguments: %d, was expecting %d\n",
        "rk.ScrollView:registerScriptHandler", "lua_rook_Extension_ScrollView_registerScriptHandler");
}

int scrollViewUnregisterScriptHandler(lua_State* L)
{
    return viewUnregisterScriptHandler<ScrollView>(
        L, "rk.ScrollView", "%s function of ScrollView  has wrong number of arguments: %d, was expecting %d\n",
        "rk.ScrollView:unregisterScriptHandler", "lua_rook_Extension_ScrollView_unregisterScriptHandler");
}

// ---- table view ----

// Calls the table view's function of the kind with the table view and, for the cell kinds, the
// cell.
void tableViewNotify(TableView* table, Kind kind, TableViewCell* cell)
{
    rook::LuaEngine* engine = rook::LuaEngine::peekInstance();
    if (!engine || !table || !handlerOf(table, kind))
        return;
    rook::ui::RetainGuard keep(table);
    rook::Ref* cellObject = cell;
    rook::ObjectScriptData data;
    data.object = table;
    data.value = &cellObject;
    engine->handleEvent(kind, &data);
}

class LUA_TableViewDelegate : public rook::Ref, public TableViewDelegate {
public:
    void scrollViewDidScroll(ScrollView* view) override
    {
        tableViewNotify(dynamic_cast<TableView*>(view), Kind::SCROLLVIEW_SCROLL, nullptr);
    }
    void scrollViewDidZoom(ScrollView* view) override
    {
        tableViewNotify(dynamic_cast<TableView*>(view), Kind::SCROLLVIEW_ZOOM, nullptr);
    }
    void notifyCellTouched(TableView* table, TableViewCell* cell) override { cellEvent(table, Kind::TABLECELL_TOUCHED, cell); }
    void notifyCellHighlighted(TableView* table, TableViewCell* cell) override
    {
        cellEvent(table, Kind::TABLECELL_HIGHLIGHT, cell);
    }
    void notifyCellUnhighlighted(TableView* table, TableViewCell* cell) override
    {
        cellEvent(table, Kind::TABLECELL_UNHIGHLIGHT, cell);
    }
    void notifyCellWillRecycle(TableView* table, TableViewCell* cell) override
    {
        cellEvent(table, Kind::TABLECELL_WILL_RECYCLE, cell);
    }

private:
    static void cellEvent(TableView* table, Kind kind, TableViewCell* cell)
    {
        if (cell)
            tableViewNotify(table, kind, cell);
    }
};

// The data source of a table view whose script functions are registered on it: the size of a
// cell (two results, width and height), the cell at an index (one result) and the number of
// cells (one result). Without a function, or when it fails, a size of 0 by 0, no cell and no
// cells.
class LUA_TableViewDataSource : public rook::Ref, public TableViewDataSource {
public:
    rook::Size tableCellSizeForIndex(TableView* table, ssize_t idx) override
    {
        rook::Size size;
        ask(table, Kind::TABLECELL_SIZE_FOR_INDEX, idx, 2, [&size](lua_State* L, int) {
            size.height = static_cast<float>(lua_tonumber(L, -1));
            lua_pop(L, 1);
            size.width = static_cast<float>(lua_tonumber(L, -1));
            lua_pop(L, 1);
        });
        return size;
    }

    TableViewCell* tableCellAtIndex(TableView* table, ssize_t idx) override
    {
        TableViewCell* cell = nullptr;
        ask(table, Kind::TABLECELL_AT_INDEX, idx, 1, [&cell](lua_State* L, int) {
            // Anything but a cell (or nil) gives no cell.
            if (!luaconv_read_object(L, lua_gettop(L), "rk.TableViewCell", &cell))
                cell = nullptr;
            lua_pop(L, 1);
        });
        return cell;
    }

    ssize_t numberOfCellsInTableView(TableView* table) override
    {
        ssize_t count = 0;
        ask(table, Kind::TABLEVIEW_NUMS_OF_CELLS, 0, 1, [&count](lua_State* L, int) {
            // Truncated toward zero; a count that is negative or not a number is none.
            count = std::max<ssize_t>(0, rook::truncateTo<ssize_t>(lua_tonumber(L, -1)));
            lua_pop(L, 1);
        });
        return count;
    }

private:
    template <class Reader>
    static void ask(TableView* table, Kind kind, ssize_t idx, int results, Reader reader)
    {
        rook::LuaEngine* engine = rook::LuaEngine::peekInstance();
        if (!engine || !table || !handlerOf(table, kind))
            return;
        long long index = idx;
        long long* indexPointer = &index;
        rook::ObjectScriptData data;
        data.object = table;
        data.value = &indexPointer;
        engine->handleEventWithResults(kind, &data, results, reader);
    }
};

// The dictionary the table view keeps its script delegate and data source in: its user object,
// made when it has none (or another object, which it replaces).
rook::__Dictionary* tableViewDictionary(TableView* table)
{
    if (auto* dictionary = dynamic_cast<rook::__Dictionary*>(table->getUserObject()))
        return dictionary;
    rook::__Dictionary* dictionary = rook::__Dictionary::create();
    if (dictionary)
        table->setUserObject(dictionary);
    return dictionary;
}

int tableViewSetDelegate(lua_State* L)
{
    const int argc = manual_argc(L);
    if (argc != 0)
        return luaL_error(L, "'setDelegate' function of TableView wrong number of arguments: %d, was expecting %d\n",
                          argc, 0);
    auto* table = luaconv_receiver<TableView>(L, "rk.TableView", "lua_rook_Extension_TableView_setDelegate");
    auto* delegate = new (std::nothrow) LUA_TableViewDelegate();
    if (!delegate)
        return 0;
    if (rook::__Dictionary* dictionary = tableViewDictionary(table)) {
        dictionary->setObjectForStringKey(delegate, kDelegateKey);
        table->setDelegate(delegate);
    }
    delegate->release();
    return 0;
}

int tableViewSetDataSource(lua_State* L)
{
    const int argc = manual_argc(L);
    if (argc != 0)
        return luaL_error(L, "'setDataSource' function of TableView wrong number of arguments: %d, was expecting %d\n",
                          argc, 0);
    auto* table = luaconv_receiver<TableView>(L, "rk.TableView",
                                              "lua_rook_Extension_TableView_setDataSource");
    auto* source = new (std::nothrow) LUA_TableViewDataSource();
    if (!source)
        return 0;
    if (rook::__Dictionary* dictionary = tableViewDictionary(table)) {
        dictionary->setObjectForStringKey(source, kDataSourceKey);
        table->setDataSource(source);
    }
    source->release();
    return 0;
}

// create(size [, container]): a table view with a script data source, reloaded (so without a
// cell-count function, empty).
int tableViewCreate(lua_State* L)
{
    const int argc = manual_argc(L);
    if (argc != 1 && argc != 2)
        return luaL_error(L, "'create' function of TableView wrong number of arguments: %d, was expecting %d\n", argc, 1);
    rook::Size size;
    luaconv_read_size(L, 2, &size);
    rook::Node* container = nullptr;
    if (argc == 2 && !luaconv_read_object(L, 3, "rk.Node", &container))
        return luaconv_invalid_arguments(L, "lua_rook_Extension_TableView_create");
    auto* source = new (std::nothrow) LUA_TableViewDataSource();
    TableView* table = argc == 1 ? TableView::create(source, size) : TableView::create(source, size, container);
    if (table) {
        table->reloadData();
        rook::__Dictionary* dictionary = rook::__Dictionary::create();
        if (dictionary && source) {
            dictionary->setObjectForStringKey(source, kDataSourceKey);
            table->setUserObject(dictionary);
        } else {
            table->setDataSource(nullptr); // nothing would keep it
        }
    }
    if (source)
        source->release();
    if (!table)
        return 0;
    luaconv_push_object(L, "rk.TableView", table);
    return 1;
}

int tableViewRegisterScriptHandler(lua_State* L)
{
    return viewRegisterScriptHandler<TableView>(L, "rk.TableView", RK_MANUAL_COUNT_TEXT,
                                                "rk.TableView:registerScriptHandler",
                                                "lua_rook_Extension_TableView_registerScriptHandler");
}

int tableViewUnregisterScriptHandler(lua_State* L)
{
    return viewUnregisterScriptHandler<TableView>(L, "rk.TableView", RK_MANUAL_COUNT_TEXT,
                                                  "rk.TableView:unregisterScriptHandler",
                                                  "lua_rook_Extension_TableView_unregisterScriptHandler");
}

} // namespace

int registerExtensionWidgetRows(lua_State* L)
{
    manual_set_row(L, "rk.Control", "registerControlEventHandler", controlRegisterControlEventHandler);
    manual_set_row(L, "rk.Control", "unregisterControlEventHandler", controlUnregisterControlEventHandler);
    manual_set_row(L, "rk.ScrollView", "setDelegate", scrollViewSetDelegate);
    manual_set_row(L, "rk.ScrollView", "registerScriptHandler", scrollViewRegisterScriptHandler);
    manual_set_row(L, "rk.ScrollView", "unregisterScriptHandler", scrollViewUnregisterScriptHandler);
    manual_set_row(L, "rk.TableView", "setDelegate", tableViewSetDelegate);
    manual_set_row(L, "rk.TableView", "setDataSource", tableViewSetDataSource);
    manual_set_row(L, "rk.TableView", "create", tableViewCreate);
    manual_set_row(L, "rk.TableView", "registerScriptHandler", tableViewRegisterScriptHandler);
    manual_set_row(L, "rk.TableView", "unregisterScriptHandler", tableViewUnregisterScriptHandler);
    return 1;
}
