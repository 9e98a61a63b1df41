-- The widget rows' common form from scripts: value forms, chaining, "new", "create" and
-- "createInstance", the error texts of each kind of row, objects that are not widgets or have
-- died, the layout parameters with the margin as a table, and the focus listener.
local expect = require "expect"

local wrongcalls = require "wrongcalls"
local w = wrongcalls.count
local B, N, NS, L = wrongcalls.METHOD, wrongcalls.MANUAL, wrongcalls.STATIC, wrongcalls.OVERLOADED

-- Value forms and chaining.
local widget = rkui.Widget:create()
expect.eq(tolua.type(widget), "rkui.Widget")
expect.truthy(rawequal(widget:setEnabled(false):setBright(false), widget), "setters chain")
expect.eq({widget:isEnabled(), widget:isBright()}, {false, false})
widget:setEnabled(nil)
expect.eq(widget:isEnabled(), false, "nil reads as false")
expect.eq(widget:setCallbackName(12):getCallbackName(), "12", "a number as a string")
expect.eq(widget:setCallbackName(nil):getCallbackName(), "", "nil as the empty string")
expect.eq(widget:setActionTag("7"):getActionTag(), 7, "a numeric string as an integer")
expect.eq(widget:setSizePercent({x = 0.5}):getSizePercent(), {x = 0.5, y = 0}, "a missing field reads 0")
expect.eq(widget:setPositionType(1):getPositionType(), 1)
expect.eq(widget:setSizeType(1):getSizeType(), 1)
expect.eq(rawequal(widget:getVirtualRenderer(), widget), true, "a plain widget renders itself")
expect.eq(rkui.Widget:getCurrentFocusedWidget(), nil, "no widget has the focus")
expect.truthy(rawequal(rkui.Widget:enableDpadNavigation(false), rkui.Widget), "a static setter answers the class")
widget:setContentSize({width = 40, height = 20})
widget:setAnchorPoint({x = 0, y = 0})
widget:setPosition(10, 30)
expect.eq({widget:getLeftBoundary(), widget:getRightBoundary(), widget:getBottomBoundary(), widget:getTopBoundary()},
          {10, 50, 30, 50}, "boundaries")

-- Constructors and factories: "new" runs no init, createInstance arrives as its own class.
local made = {
    {rkui.Layout:new(), "rkui.Layout"}, {rkui.Button:createInstance(), "rkui.Button"},
    {rkui.Layout:createInstance(), "rkui.Layout"}, {rkui.CheckBox:createInstance(), "rkui.CheckBox"},
    {rkui.RadioButton:createInstance(), "rkui.RadioButton"}, {rkui.ImageView:createInstance(), "rkui.ImageView"},
    {rkui.Text:createInstance(), "rkui.Text"}, {rkui.TextAtlas:createInstance(), "rkui.TextAtlas"},
    {rkui.TextBMFont:createInstance(), "rkui.TextBMFont"}, {rkui.LoadingBar:createInstance(), "rkui.LoadingBar"},
    {rkui.Slider:createInstance(), "rkui.Slider"}, {rkui.TextField:createInstance(), "rkui.TextField"},
    {rkui.ScrollView:createInstance(), "rkui.ScrollView"}, {rkui.ListView:createInstance(), "rkui.ListView"},
    {rkui.PageView:createInstance(), "rkui.PageView"}, {rkui.RadioButtonGroup:create(), "rkui.RadioButtonGroup"},
    {rkui.LinearLayoutParameter:new(), "rkui.LinearLayoutParameter"},
}
for i, m in ipairs(made) do
    expect.eq(tolua.type(m[1]), m[2], "made " .. i)
end
expect.eq(rkui.Button:new():getTitleRenderer(), nil, "a button made by new has run no init")

-- Layout parameters.
expect.eq(rkui.LayoutParameter:new():getLayoutType(), 0)
expect.eq(rkui.LinearLayoutParameter:new():getLayoutType(), 1)
expect.eq(rkui.LinearLayoutParameter:create():getLayoutType(), 1)
local relative = rkui.RelativeLayoutParameter:create()
expect.eq({relative:getLayoutType(), relative:getAlign(), relative:getRelativeName()}, {2, 0, ""})
relative:setAlign(9):setRelativeName("box"):setRelativeToWidgetName("title")
relative:setMargin({left = 5, bottom = 7})
expect.eq(relative:getMargin(), {left = 5, top = 0, right = 0, bottom = 7}, "missing sides read 0")
relative:setMargin({left = "3", top = true, right = 2.5})
expect.eq(relative:getMargin(), {left = 3, top = 0, right = 2.5, bottom = 0}, "numeric strings count, other values 0")
local copy = relative:clone()
expect.eq(tolua.type(copy), "rkui.RelativeLayoutParameter", "a clone arrives as its own class")
expect.eq({copy:getAlign(), copy:getRelativeName(), copy:getRelativeToWidgetName(), copy:getMargin()},
          {9, "box", "title", {left = 3, top = 0, right = 2.5, bottom = 0}}, "with the properties")
local blank = relative:createCloneInstance()
expect.eq({tolua.type(blank), blank:getAlign()}, {"rkui.RelativeLayoutParameter", 0}, "a clone instance is blank")
expect.eq(blank:copyProperties(relative):getRelativeName(), "box", "copyProperties")
local linear = rkui.LinearLayoutParameter:create():setGravity(5)
widget:setLayoutParameter(linear)
expect.truthy(rawequal(widget:getLayoutParameter(), linear), "the widget's parameter")
expect.eq(linear:getGravity(), 5)

-- Layout rows.
local layout = rkui.Layout:create()
layout:setBackGroundImageOpacity(300)
expect.eq(layout:getBackGroundImageOpacity(), 44, "an opacity keeps its low byte")
layout:setBackGroundColor({r = 1, g = 2, b = 3})
expect.eq(layout:getBackGroundColor(), {r = 1, g = 2, b = 3}, "solid colour")
layout:setBackGroundColor({r = 4}, {g = 5})
expect.eq({layout:getBackGroundStartColor(), layout:getBackGroundEndColor()},
          {{r = 4, g = 0, b = 0}, {r = 0, g = 5, b = 0}}, "gradient colours")
expect.eq(layout:setBackGroundColorVector({x = 1}):getBackGroundColorVector(), {x = 1, y = 0})
expect.eq(layout:setLayoutType(2):getLayoutType(), 2)
expect.eq(layout:setClippingType(1):getClippingType(), 1)
expect.eq(layout:getRenderFile(), {type = 0, file = "", plist = ""}, "no background image")
test.png("ui_pattern_bg.png", 8, 4, 0, 0, 255)
layout:setBackGroundImage("ui_pattern_bg.png")
expect.eq(layout:getRenderFile(), {type = 0, file = "ui_pattern_bg.png", plist = ""}, "the background image")
expect.eq(layout:getBackGroundImageTextureSize(), {width = 8, height = 4})

-- Error texts, each kind of row. What the cases use is kept past the frame that ends the
-- unowned button.
local kept = {widget, layout, linear, relative}
for _, object in ipairs(kept) do object:retain() end
local dead = rkui.Button:create()
local deadParameter = rkui.LayoutParameter:create()
test.frame()
expect.truthy(tolua.isnull(dead), "an unowned button dies with the frame")
local node = rk.Node:create()
local f = function() end
local cases = {
    {function() widget:setEnabled(1) end, "invalid arguments in function 'lua_rook_ui_Widget_setEnabled'"},
    {function() widget:setEnabled() end, w("rkui.Widget:setEnabled", 0, 1, B)},
    {function() rkui.Button:new(1) end, w("rkui.Button:Button", 1, 0, B)},
    {function() rkui.Widget:create(1) end, w("rkui.Widget:create", 1, 0, NS)},
    {function() rkui.Widget:enableDpadNavigation() end, w("rkui.Widget:enableDpadNavigation", 0, 1, NS)},
    {function() rkui.Widget:getCurrentFocusedWidget(1) end, w("rkui.Widget:getCurrentFocusedWidget", 1, 0, NS)},
    {function() rkui.Layout:createInstance(1) end, w("rkui.Layout:createInstance", 1, 0, NS)},
    {function() widget:updateSizeAndPosition(5) end, w("rkui.Widget:updateSizeAndPosition", 1, 0, B)},
    {function() widget:updateSizeAndPosition({}, 1) end, w("rkui.Widget:updateSizeAndPosition", 2, 0, B)},
    {function() widget:hitTest({x = 0, y = 0}, 5, nil) end, "invalid arguments in function 'lua_rook_ui_Widget_hitTest'"},
    {function() widget:hitTest({x = 0, y = 0}, nil, nil) end, "invalid arguments in function 'lua_rook_ui_Widget_hitTest'"},
    {function() widget:findNextFocusedWidget(0, nil) end,
        "invalid arguments in function 'lua_rook_ui_Widget_findNextFocusedWidget'"},
    {function() widget:propagateTouchEvent(0, widget, nil) end,
        "invalid arguments in function 'lua_rook_ui_Widget_propagateTouchEvent'"},
    {function() layout:setBackGroundColor({}, {}, {}) end, w("rkui.Layout:setBackGroundColor", 3, 1, B)},
    {function() layout:setBackGroundColor(5) end, w("rkui.Layout:setBackGroundColor", 1, 1, B)},
    {function() layout:setBackGroundImage("a", {}) end,
        "invalid arguments in function 'lua_rook_ui_Layout_setBackGroundImage'"},
    {function() layout:setBackGroundImage() end, w("rkui.Layout:setBackGroundImage", 0, 1, B)},
    {function() linear:copyProperties(nil) end,
        "invalid arguments in function 'lua_rook_ui_LayoutParameter_copyProperties'"},
    -- argument 1 that is not a live widget
    {function() rkui.Widget.setEnabled(5, true) end, "invalid 'cobj' in function 'lua_rook_ui_Widget_setEnabled'"},
    {function() rkui.Widget.setEnabled(node, true) end, "invalid 'cobj' in function 'lua_rook_ui_Widget_setEnabled'"},
    {function() rkui.Button.setTitleText(layout, "a") end,
        "invalid 'cobj' in function 'lua_rook_ui_Button_setTitleText'"},
    {function() dead:setTitleText("a") end, "invalid 'cobj' in function 'lua_rook_ui_Button_setTitleText'"},
    {function() dead:isEnabled() end, "invalid 'cobj' in function 'lua_rook_ui_Widget_isEnabled'"},
    -- hand-written rows
    {function() widget:addTouchEventListener(f, f) end,
        "'addTouchEventListener' function of Widget has wrong number of arguments: 2, was expecting 1\n"},
    {function() widget:addClickEventListener() end,
        "'addClickEventListener' function of Widget has wrong number of arguments: 0, was expecting 1\n"},
    {function() rkui.CheckBox:create():addEventListener() end,
        "'addEventListener' function of CheckBox has wrong number of arguments: 0, was expecting 1\n"},
    {function() rkui.RadioButton:create():addEventListener(f, 1) end,
        "'addEventListener' function of RadioButton has wrong number of arguments: 2, was expecting 1\n"},
    {function() rkui.RadioButtonGroup:create():addEventListener() end,
        "'addEventListener' function of RadioButtonGroup has wrong number of arguments: 0, was expecting 1\n"},
    {function() rkui.Slider:create():addEventListener() end,
        "'addEventListener' function of Slider has wrong number of arguments: 0, was expecting 1\n"},
    {function() rkui.TextField:create():addEventListener() end,
        "'addEventListener' function of TextField has wrong number of arguments: 0, was expecting 1\n"},
    {function() rkui.PageView:create():addEventListener() end,
        "'addEventListener' function of PageView has wrong number of arguments: 0, was expecting 1\n"},
    {function() rkui.ScrollView:create():addEventListener() end,
        "'addEventListener' function of ScrollView has wrong number of arguments: 0, was expecting 1\n"},
    {function() rkui.ListView:create():addEventListener() end,
        "'addEventListener' function of ListView has wrong number of arguments: 0, was expecting 1\n"},
    {function() rkui.ListView:create():addScrollViewEventListener() end,
        "'addScrollViewEventListener' function of ListView has wrong number of arguments: 0, was expecting 1\n"},
    {function() linear:setMargin() end,
        "'setMargin' function of LayoutParameter has wrong number of arguments: 0, was expecting 1\n"},
    {function() linear:getMargin(1) end,
        "'getMargin' function of LayoutParameter has wrong number of arguments: 1, was expecting 0\n"},
    {function() linear:setMargin(5) end, "attempt to index a number value"},
    {function() rkui.Widget.addTouchEventListener(node, f) end,
        "invalid 'cobj' in function 'lua_rook_Widget_addTouchEventListener'"},
    {function() dead:addClickEventListener(f) end, "invalid 'cobj' in function 'lua_rook_Widget_addClickEventListener'"},
    {function() rkui.ListView.addScrollViewEventListener(rkui.ScrollView:create(), f) end,
        "invalid 'cobj' in function 'lua_rook_ListView_addScrollViewEventListener'"},
    {function() deadParameter:getMargin() end, "invalid 'cobj' in function 'lua_rook_LayoutParameter_getMargin'"},
    {function() rk.EventListenerFocus:create(1) end, w("rk.EventListenerFocus:create", 1, 0, N)},
    {function() rk.EventListenerFocus:create():registerScriptHandler() end,
        w("rk.EventListenerFocus:registerScriptHandler", 0, 1, N)},
    {function() rk.EventListenerFocus:create():clone(1) end, w("rk.EventListenerFocus:clone", 1, 0, N)},
    {function() rk.EventListenerFocus.registerScriptHandler(node, f) end,
        "invalid 'cobj' in function 'tolua_rook_EventListenerFocus_registerScriptHandler'"},
}
wrongcalls.check(cases)
expect.eq(relative:getMargin(), {left = 3, top = 0, right = 2.5, bottom = 0}, "a refused margin leaves it")
for _, object in ipairs(kept) do object:release() end

-- The focus listener: the losing and the gaining widget, nil for none.
local scene = rk.Scene:create()
rk.Director:getInstance():runWithScene(scene)
local first, second = rkui.Widget:create(), rkui.Widget:create()
scene:addChild(first)
scene:addChild(second)
local changes = {}
local listener = rk.EventListenerFocus:create()
expect.eq(tolua.type(listener), "rk.EventListenerFocus")
listener:registerScriptHandler(function(lost, gained) changes[#changes + 1] = {lost or "nil", gained or "nil"} end)
local plain = rk.EventListenerFocus:create():clone()
expect.eq(tolua.type(plain), "rk.EventListenerFocus", "a clone of a listener without handler")
local twin = listener:clone()
local dispatcher = rk.Director:getInstance():getEventDispatcher()
dispatcher:addEventListenerWithFixedPriority(listener, 1)
first:requestFocus()
second:requestFocus()
expect.eq(#changes, 2, "two focus changes")
expect.eq(changes[1][1], "nil", "nothing had the focus")
expect.truthy(rawequal(changes[1][2], first), "then the first widget")
expect.truthy(rawequal(changes[2][1], first) and rawequal(changes[2][2], second), "then the second")
dispatcher:removeEventListener(listener)
dispatcher:addEventListenerWithFixedPriority(twin, 1)
first:requestFocus()
expect.eq(#changes, 3, "the clone calls the same function")
expect.truthy(rawequal(changes[3][1], second) and rawequal(changes[3][2], first), "with its own event")
dispatcher:removeEventListener(twin)
second:setFocused(false)
first:setFocused(false)
