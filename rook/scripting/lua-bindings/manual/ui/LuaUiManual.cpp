// Hand-written rows of the widget classes: script functions given to widgets as their touch,
// click and event listeners, the layout parameter's margin as a table, and the rows of the focus
// listener. A listener keeps only its handler id; the id is also entered in the handler registry
// under the widget, so that the script function is released with the widget.
#include "rook/scripting/lua-bindings/manual/ui/LuaUiManual.h"

#include <functional>

#include "rook/foundation/EventListenerFocus.h"
#include "rook/scripting/lua-bindings/manual/LuaEngine.h"
#include "rook/scripting/lua-bindings/manual/LuaManualSupport.h"
#include "rook/scripting/lua-bindings/manual/LuaStack.h"
#include "rook/widgets/LayoutParameter.h"
#include "rook/widgets/containers/ListView.h"
#include "rook/widgets/containers/PageView.h"
#include "rook/widgets/containers/ScrollView.h"
#include "rook/widgets/controls/CheckBox.h"
#include "rook/widgets/controls/RadioButton.h"
#include "rook/widgets/controls/Slider.h"
#include "rook/widgets/native/EditBox.h"
#include "rook/widgets/text/TextField.h"

using rook::ScriptHandlerMgr;
using namespace rook::ui;

namespace {

// The script stack of the running engine, or null when there is none.
rook::LuaStack* uiStack()
{
    rook::LuaEngine* engine = rook::LuaEngine::peekInstance();
    return engine ? engine->getLuaStack() : nullptr;
}

// A widget listener: calls the script function of `handler` with the sender (under its most
// derived registered class, `senderType` when it has none; nil for none) and the event's values
// as integers.
class ScriptListener {
public:
    ScriptListener(int handler, const char* senderType) : _handler(handler), _senderType(senderType) {}

    template <class Sender, class... Values>
    void operator()(Sender* sender, Values... values) const
    {
        rook::LuaStack* stack = uiStack();
        if (!stack)
            return;
        stack->pushObject(sender, _senderType);
        (stack->pushInt(static_cast<int>(values)), ...);
        stack->executeFunctionByHandler(_handler, 1 + static_cast<int>(sizeof...(Values)));
    }

private:
    int _handler;
    const char* _senderType;
};

// A listener row: one script function, installed on the widget by `install` (given the widget
// and the function's handler id) and entered in the handler registry under the widget.
template <class W, class Install>
int uiListenerRow(lua_State* L, const char* type, const char* binding, const char* countText, Install install)
{
    const int argc = manual_argc(L);
    if (argc != 1)
        return luaL_error(L, countText, argc, 1);
    W* widget = luaconv_receiver<W>(L, type, binding);
    const int handler = toluafix_store_function(L, 2);
    install(widget, handler);
    ScriptHandlerMgr::getInstance()->registerCustomScriptHandler(widget, handler);
    return 0;
}

#define UI_LISTENER_ROW(Function, W, Class, Method, Install)                                                \
    int Function(lua_State* L)                                                                              \
    {                                                                                                       \
        return uiListenerRow<W>(L, "rkui." Class, "lua_rook_" Class "_" Method,                            \
                                "'" Method "' function of " Class                                          \
                                " has wrong number of arguments: %d, was expecting %d\n",                   \
                                [](W * widget, int handler) { Install; });                                  \
    }

UI_LISTENER_ROW(widgetAddTouchEventListener, Widget, "Widget", "addTouchEventListener",
                widget->addTouchEventListener(Widget::ccWidgetTouchCallback(ScriptListener(handler, "rk.Ref"))))
UI_LISTENER_ROW(widgetAddClickEventListener, Widget, "Widget", "addClickEventListener",
                widget->addClickEventListener(Widget::ccWidgetClickCallback(ScriptListener(handler, "rk.Ref"))))
UI_LISTENER_ROW(checkBoxAddEventListener, CheckBox, "CheckBox", "addEventListener",
                widget->addEventListener(CheckBox::ccCheckBoxCallback(ScriptListener(handler, "rk.Ref"))))
UI_LISTENER_ROW(radioButtonAddEventListener, RadioButton, "RadioButton", "addEventListener",
                widget->addEventListener(
                    RadioButton::ccRadioButtonCallback(ScriptListener(handler, "rkui.RadioButton"))))
UI_LISTENER_ROW(radioButtonGroupAddEventListener, RadioButtonGroup, "RadioButtonGroup", "addEventListener",
                widget->addEventListener(
                    RadioButtonGroup::ccRadioButtonGroupCallback(ScriptListener(handler, "rkui.RadioButton"))))
UI_LISTENER_ROW(sliderAddEventListener, Slider, "Slider", "addEventListener",
                widget->addEventListener(Slider::ccSliderCallback(ScriptListener(handler, "rk.Ref"))))
UI_LISTENER_ROW(textFieldAddEventListener, TextField, "TextField", "addEventListener",
                widget->addEventListener(TextField::ccTextFieldCallback(ScriptListener(handler, "rk.Ref"))))
UI_LISTENER_ROW(pageViewAddEventListener, PageView, "PageView", "addEventListener",
                widget->addEventListener(PageView::PageTurnCallback(ScriptListener(handler, "rk.Ref"))))
UI_LISTENER_ROW(scrollViewAddEventListener, ScrollView, "ScrollView", "addEventListener",
                widget->addEventListener(ScrollView::EventCallback(ScriptListener(handler, "rk.Ref"))))
UI_LISTENER_ROW(listViewAddEventListener, ListView, "ListView", "addEventListener",
                widget->addEventListener(ListView::SelectionCallback(ScriptListener(handler, "rk.Ref"))))
// The scroll events of a list view, through the scroll view's (virtual) listener.
UI_LISTENER_ROW(listViewAddScrollViewEventListener, ListView, "ListView", "addScrollViewEventListener",
                static_cast<ScrollView*>(widget)->addEventListener(
                    ScrollView::EventCallback(ScriptListener(handler, "rk.Ref"))))

#undef UI_LISTENER_ROW

const char* const kMarginKeys[] = {"left", "top", "right", "bottom"};

// setMargin(table): each side read with ordinary indexing; missing or not a number reads 0.
int layoutParameterSetMargin(lua_State* L)
{
    const int argc = manual_argc(L);
    if (argc != 1)
        return luaL_error(
            L, "'setMargin' function of LayoutParameter has wrong number of arguments: %d, was expecting %d\n", argc, 1);
    auto* parameter = luaconv_receiver<LayoutParameter>(L, "rkui.LayoutParameter",
                                                        "lua_rook_LayoutParameter_setMargin");
    float sides[4];
    for (int i = 0; i < 4; ++i) {
        lua_getfield(L, 2, kMarginKeys[i]);
        sides[i] = static_cast<float>(lua_tonumber(L, -1));
        lua_pop(L, 1);
    }
    parameter->setMargin(Margin(sides[0], sides[1], sides[2], sides[3]));
    return 0;
}

// getMargin(): a new table {left, top, right, bottom}.
int layoutParameterGetMargin(lua_State* L)
{
    const int argc = manual_argc(L);
    if (argc != 0)
        return luaL_error(
            L, "'getMargin' function of LayoutParameter has wrong number of arguments: %d, was expecting %d\n", argc, 0);
    auto* parameter = luaconv_receiver<LayoutParameter>(L, "rkui.LayoutParameter",
                                                        "lua_rook_LayoutParameter_getMargin");
    const Margin margin = parameter->getMargin();
    const float sides[4] = {margin.left, margin.top, margin.right, margin.bottom};
    lua_newtable(L);
    for (int i = 0; i < 4; ++i) {
        lua_pushstring(L, kMarginKeys[i]);
        lua_pushnumber(L, sides[i]);
        lua_rawset(L, -3);
    }
    return 1;
}

// The edit box's script handler: called with "began", "changed", "ended" and "return". The edit
// box owns the function (not the handler registry) and releases it when it is replaced.
#define EDIT_BOX_COUNT_TEXT "%s function of EditBox  has wrong number of arguments: %d, was expecting %d\n"

int editBoxRegisterScriptEditBoxHandler(lua_State* L)
{
    const int argc = manual_argc(L);
    if (argc != 1)
        return manual_wrong_count(L, EDIT_BOX_COUNT_TEXT, "rkui.EditBox:registerScriptEditBoxHandler", argc, 1);
    auto* box = luaconv_receiver<EditBox>(L, "rkui.EditBox", "lua_rook_EditBox_registerScriptEditBoxHandler");
    box->registerScriptEditBoxHandler(toluafix_store_function(L, 2));
    return 0;
}

int editBoxUnregisterScriptEditBoxHandler(lua_State* L)
{
    const int argc = manual_argc(L);
    if (argc != 0)
        return manual_wrong_count(L, EDIT_BOX_COUNT_TEXT, "rkui.EditBox:unregisterScriptEditBoxHandler", argc, 0);
    luaconv_receiver<EditBox>(L, "rkui.EditBox", "lua_rook_EditBox_unregisterScriptEditBoxHandler")
        ->unregisterScriptEditBoxHandler();
    return 0;
}

#undef EDIT_BOX_COUNT_TEXT

// The focus listener's callback: the script function of `handler` with the widget losing and
// the widget gaining focus (either may be nil).
std::function<void(Widget*, Widget*)> focusCallback(int handler)
{
    return [handler](Widget* lost, Widget* gained) {
        rook::LuaStack* stack = uiStack();
        if (!stack)
            return;
        stack->pushObject(lost, "rkui.Widget");
        stack->pushObject(gained, "rkui.Widget");
        stack->executeFunctionByHandler(handler, 2);
    };
}

int focusListenerCreate(lua_State* L)
{
    const int argc = manual_argc(L);
    if (argc != 0)
        return manual_wrong_count(L, RK_MANUAL_COUNT_TEXT, "rk.EventListenerFocus:create", argc, 0);
    rook::EventListenerFocus* listener = rook::EventListenerFocus::create();
    if (!listener)
        return 0;
    luaconv_push_object(L, "rk.EventListenerFocus", listener);
    return 1;
}

int focusListenerRegisterScriptHandler(lua_State* L)
{
    const int argc = manual_argc(L);
    if (argc != 1)
        return manual_wrong_count(L, RK_MANUAL_COUNT_TEXT, "rk.EventListenerFocus:registerScriptHandler", argc, 1);
    auto* listener = luaconv_receiver<rook::EventListenerFocus>(L, "rk.EventListenerFocus",
                                                                "tolua_rook_EventListenerFocus_registerScriptHandler");
    const int handler = toluafix_store_function(L, 2);
    manual_register_handler(listener, handler, ScriptHandlerMgr::HandlerType::EVENT_FOCUS);
    listener->onFocusChanged = focusCallback(handler);
    return 0;
}

// clone(): a new listener with its own reference to the same script function; nothing else of
// the source is copied.
int focusListenerClone(lua_State* L)
{
    const int argc = manual_argc(L);
    if (argc != 0)
        return manual_wrong_count(L, RK_MANUAL_COUNT_TEXT, "rk.EventListenerFocus:clone", argc, 0);
    auto* source = luaconv_receiver<rook::EventListenerFocus>(L, "rk.EventListenerFocus",
                                                              "tolua_rook_EventListenerFocus_clone");
    rook::EventListenerFocus* copy = rook::EventListenerFocus::create();
    if (!copy)
        return 0;
    const int handler = ScriptHandlerMgr::getInstance()->getScriptHandler(source, ScriptHandlerMgr::HandlerType::EVENT_FOCUS);
    rook::LuaEngine* engine = rook::LuaEngine::peekInstance();
    const int second = handler && engine ? engine->reallocateScriptHandler(handler) : 0;
    if (second > 0) {
        manual_register_handler(copy, second, ScriptHandlerMgr::HandlerType::EVENT_FOCUS);
        copy->onFocusChanged = focusCallback(second);
    }
    luaconv_push_object(L, "rk.EventListenerFocus", copy);
    return 1;
}

} // namespace

int registerUiManualBindings(lua_State* L)
{
    manual_set_row(L, "rkui.Widget", "addTouchEventListener", widgetAddTouchEventListener);
    manual_set_row(L, "rkui.Widget", "addClickEventListener", widgetAddClickEventListener);
    manual_set_row(L, "rkui.CheckBox", "addEventListener", checkBoxAddEventListener);
    manual_set_row(L, "rkui.RadioButton", "addEventListener", radioButtonAddEventListener);
    manual_set_row(L, "rkui.RadioButtonGroup", "addEventListener", radioButtonGroupAddEventListener);
    manual_set_row(L, "rkui.Slider", "addEventListener", sliderAddEventListener);
    manual_set_row(L, "rkui.TextField", "addEventListener", textFieldAddEventListener);
    manual_set_row(L, "rkui.PageView", "addEventListener", pageViewAddEventListener);
    manual_set_row(L, "rkui.ScrollView", "addEventListener", scrollViewAddEventListener);
    manual_set_row(L, "rkui.ListView", "addEventListener", listViewAddEventListener);
    manual_set_row(L, "rkui.ListView", "addScrollViewEventListener", listViewAddScrollViewEventListener);
    manual_set_row(L, "rkui.LayoutParameter", "setMargin", layoutParameterSetMargin);
    manual_set_row(L, "rkui.LayoutParameter", "getMargin", layoutParameterGetMargin);
    manual_set_row(L, "rkui.EditBox", "registerScriptEditBoxHandler", editBoxRegisterScriptEditBoxHandler);
    manual_set_row(L, "rkui.EditBox", "unregisterScriptEditBoxHandler", editBoxUnregisterScriptEditBoxHandler);
    manual_set_row(L, "rk.EventListenerFocus", "create", focusListenerCreate);
    manual_set_row(L, "rk.EventListenerFocus", "registerScriptHandler", focusListenerRegisterScriptHandler);
    manual_set_row(L, "rk.EventListenerFocus", "clone", focusListenerClone);
    return 1;
}

int registerUiScriptModule(lua_State* L)
{
    return manual_register_module(L, registerUiScriptClasses, registerUiManualBindings);
}
