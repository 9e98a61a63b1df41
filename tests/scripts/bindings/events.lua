-- Events, listeners and the dispatcher from scripts, as a game uses them: custom events sent
-- and heard, listeners ordered, paused with their nodes, disabled and removed, listeners made in
-- two steps, and the mouse, controller and focus event objects.
local expect = require "expect"

local director = rk.Director:getInstance()
local scene = require("scenes").run()
test.frame()
local dispatcher = director:getEventDispatcher()
expect.eq(tolua.type(dispatcher), "rk.EventDispatcher", "the director's dispatcher")

local heard = {}
local function listen(name, tag)
    return rk.EventListenerCustom:create(name, function(event)
        heard[#heard + 1] = tag .. ":" .. tolua.type(event) .. ":" .. event:getEventName()
    end)
end
local function sent(send)
    heard = {}
    send()
    return heard
end

-- Fixed priorities: lower first; a changed priority reorders.
local first = listen("score", "first")
local second = listen("score", "second")
expect.truthy(rawequal(dispatcher:addEventListenerWithFixedPriority(second, 2), dispatcher), "chained")
dispatcher:addEventListenerWithFixedPriority(first, 1)
expect.eq(dispatcher:hasEventListener("score"), true, "listener known by its event name")
expect.eq(sent(function() dispatcher:dispatchCustomEvent("score") end),
          {"first:rk.EventCustom:score", "second:rk.EventCustom:score"}, "by priority")
dispatcher:setPriority(first, 3)
expect.eq(sent(function() dispatcher:dispatchEvent(rk.EventCustom:new("score")) end),
          {"second:rk.EventCustom:score", "first:rk.EventCustom:score"}, "an event object, after the new priority")

-- Disabled listeners and a disabled dispatcher hear nothing.
second:setEnabled(false)
expect.eq({second:isEnabled(), first:isEnabled()}, {false, true}, "listener flags")
expect.eq(sent(function() dispatcher:dispatchCustomEvent("score") end), {"first:rk.EventCustom:score"}, "one disabled")
dispatcher:setEnabled(false)
expect.eq(dispatcher:isEnabled(), false, "dispatcher flag")
expect.eq(sent(function() dispatcher:dispatchCustomEvent("score") end), {}, "dispatcher disabled")
dispatcher:setEnabled(true)
second:setEnabled(true)
dispatcher:removeEventListener(second)
expect.eq(sent(function() dispatcher:dispatchCustomEvent("score") end), {"first:rk.EventCustom:score"}, "one removed")
dispatcher:removeCustomEventListeners("score")
expect.eq(dispatcher:hasEventListener("score"), false, "all removed by name")
expect.eq(sent(function() dispatcher:dispatchCustomEvent("score") end), {}, "nobody listens")

-- Scene-graph listeners pause and resume with their nodes; "recursive" takes the descendants.
local parent = rk.Node:create()
local child = rk.Node:create()
scene:addChild(parent)
parent:addChild(child)
dispatcher:addEventListenerWithSceneGraphPriority(listen("door", "parent"), parent)
dispatcher:addEventListenerWithSceneGraphPriority(listen("door", "child"), child)
local function door()
    local got = sent(function() dispatcher:dispatchCustomEvent("door") end)
    table.sort(got)
    return got
end
local both = {"child:rk.EventCustom:door", "parent:rk.EventCustom:door"}
expect.eq(door(), both, "both hear")
local pauses = {
    {{parent}, {"child:rk.EventCustom:door"}, "the node alone"},
    {{parent, nil}, {"child:rk.EventCustom:door"}, "nil: the node alone"},
    {{parent, false}, {"child:rk.EventCustom:door"}, "false: the node alone"},
    {{parent, true}, {}, "with its descendants"},
}
for _, p in ipairs(pauses) do
    dispatcher:pauseEventListenersForTarget(p[1][1], p[1][2])
    expect.eq(door(), p[2], "paused " .. p[3])
    dispatcher:resumeEventListenersForTarget(parent, true)
    expect.eq(door(), both, "resumed after " .. p[3])
end
dispatcher:removeEventListenersForTarget(parent)
expect.eq(door(), {"child:rk.EventCustom:door"}, "the node's listeners removed")
dispatcher:removeEventListenersForTarget(parent, true)
expect.eq(door(), {}, "the descendants' too")

-- Removal by listener kind.
local keys = 0
local keyboard = rk.EventListenerKeyboard:create()
keyboard:registerScriptHandler(function() keys = keys + 1 end, 38)
dispatcher:addEventListenerWithSceneGraphPriority(keyboard, parent)
test.key(124, true)
dispatcher:removeEventListenersForType(3)
test.key(124, true)
expect.eq(keys, 1, "keyboard listeners removed by kind")

-- Listeners made in two steps: "new" has no kind until "init". Without functions only the
-- mouse listener counts as available.
local twoStep = {
    {rk.EventListenerKeyboard, "rk.EventListenerKeyboard", false},
    {rk.EventListenerMouse, "rk.EventListenerMouse", true},
    {rk.EventListenerFocus, "rk.EventListenerFocus", false},
    {rk.EventListenerTouchOneByOne, "rk.EventListenerTouchOneByOne", false},
    {rk.EventListenerTouchAllAtOnce, "rk.EventListenerTouchAllAtOnce", false},
}
for _, c in ipairs(twoStep) do
    local listener = c[1]:new()
    expect.eq(tolua.type(listener), c[2], "new " .. c[2])
    expect.eq(listener:init(), true, "init " .. c[2])
    expect.eq(listener:checkAvailable(), c[3], c[2] .. " available without functions")
end
expect.eq(tolua.type(rk.EventListenerCustom:new()), "rk.EventListenerCustom", "custom listener from new")
local touch = rk.EventListenerTouchOneByOne:new()
expect.eq(touch:setSwallowTouches(true):isSwallowTouches(), true, "swallow flag")

-- The base class's clone gives the copy its own class.
local scripted = rk.EventListenerTouchOneByOne:create()
scripted:registerScriptHandler(function() return true end, 40)
expect.eq(tolua.type(rk.EventListener.clone(scripted)), "rk.EventListenerTouchOneByOne", "clone by class")
local all = rk.EventListenerTouchAllAtOnce:create()
all:registerScriptHandler(function() end, 44)
expect.eq(tolua.type(rk.EventListener.clone(all)), "rk.EventListenerTouchAllAtOnce", "clone by class (all at once)")

-- The acceleration listener's init takes no function: samples reach it and call nothing.
local acceleration = rk.EventListenerAcceleration:new()
expect.eq(acceleration:init(function() error("never called") end), true, "acceleration init")
expect.eq(acceleration:checkAvailable(), true, "available without a function")
dispatcher:addEventListenerWithSceneGraphPriority(acceleration, parent)
local layer = rk.Layer:create()
scene:addChild(layer)
layer:setAccelerometerEnabled(true)
test.accelerate(0, 0, 1, 1)
layer:setAccelerometerEnabled(false)
dispatcher:removeEventListener(acceleration)

-- A dispatcher of the script's own.
local own = rk.EventDispatcher:new()
own:setEnabled(true)
own:addEventListenerWithFixedPriority(listen("own", "own"), -1)
expect.eq(sent(function() own:dispatchCustomEvent("own") end), {"own:rk.EventCustom:own"}, "own dispatcher")
own:removeAllEventListeners()
expect.eq(sent(function() own:dispatchCustomEvent("own") end), {}, "own dispatcher emptied")

-- Mouse events.
local mouse = rk.EventMouse:new(2)
expect.eq(mouse:getMouseButton(), -1, "no button")
mouse:setCursorPosition(10, 20)
mouse:setCursorPosition(13, 24)
expect.eq({mouse:getCursorX(), mouse:getCursorY()}, {13, 24}, "cursor")
expect.eq(mouse:getLocationInView(), {x = 13, y = 24}, "location in view")
expect.eq(mouse:getPreviousLocationInView(), {x = 10, y = 20}, "previous location in view")
expect.eq(mouse:getStartLocationInView(), {x = 10, y = 20}, "start location in view")
expect.eq(mouse:setMouseButton(1):getMouseButton(), 1, "button")
mouse:setScrollData(0.5, -2)
expect.eq({mouse:getScrollX(), mouse:getScrollY()}, {0.5, -2}, "scroll")
local delta = mouse:getDelta()
-- The view's scale to points leaves the difference nearly whole.
expect.near(delta.x, 3, 0.01, "delta x in points")
expect.near(math.abs(delta.y), 4, 0.01, "delta y in points")
for _, getter in ipairs({"getLocation", "getPreviousLocation", "getStartLocation"}) do
    expect.eq(type(mouse[getter](mouse).x), "number", getter)
end

-- Controller events: the connection form takes a bool (or nil), the key-code form a number.
local controllerCases = {
    {{1, nil, 5}, true, 5},
    {{1, nil, false}, false, 0},
    {{1, nil, true}, true, 0},
    {{1, nil, nil}, false, 0},
}
for i, c in ipairs(controllerCases) do
    local event = rk.EventController:new(unpack(c[1], 1, 3))
    expect.eq({tolua.type(event), event:isConnected(), event:getKeyCode(), event:getControllerEventType()},
              {"rk.EventController", c[2], c[3], 1}, "controller case " .. i)
end
local controller = rk.EventController:new(2, nil, 7)
expect.eq(controller:setKeyCode(9):getKeyCode(), 9, "key code")
expect.eq(controller:setConnectStatus(false):isConnected(), false, "connection")
expect.eq(controller:getController(), nil, "no controller object")

expect.eq(tolua.type(rk.EventFocus:new(nil, nil)), "rk.EventFocus", "focus event")
expect.eq(rk.EventCustom:new("n"):getEventName(), "n", "custom event name")

local cases = {
    {function() dispatcher:dispatchCustomEvent("score", 1) end,
     "invalid arguments in function 'lua_rook_EventDispatcher_dispatchCustomEvent'"},
    {function() dispatcher:dispatchCustomEvent("score", nil) end,
     "invalid arguments in function 'lua_rook_EventDispatcher_dispatchCustomEvent'"},
    {function() dispatcher:dispatchCustomEvent() end,
     "rk.EventDispatcher:dispatchCustomEvent has wrong number of arguments: 0, was expecting 1 \n"},
    {function() dispatcher:pauseEventListenersForTarget(parent, 1) end,
     "invalid arguments in function 'lua_rook_EventDispatcher_pauseEventListenersForTarget'"},
    {function() dispatcher:pauseEventListenersForTarget(parent, true, 1) end,
     "rk.EventDispatcher:pauseEventListenersForTarget has wrong number of arguments: 3, was expecting 1 \n"},
    {function() dispatcher:addEventListenerWithFixedPriority(first, "x") end,
     "invalid arguments in function 'lua_rook_EventDispatcher_addEventListenerWithFixedPriority'"},
    {function() dispatcher:addEventListenerWithSceneGraphPriority(parent, parent) end,
     "invalid arguments in function 'lua_rook_EventDispatcher_addEventListenerWithSceneGraphPriority'"},
    {function() rk.EventController:new(1, {}, 5) end,
     "rk.EventController:EventController has wrong number of arguments: 3, was expecting 3 \n"},
    {function() rk.EventController:new(1) end,
     "rk.EventController:EventController has wrong number of arguments: 1, was expecting 3 \n"},
    {function() rk.EventMouse:new("x") end, "invalid arguments in function 'lua_rook_EventMouse_constructor'"},
    {function() rk.EventMouse:new() end, "rk.EventMouse:EventMouse has wrong number of arguments: 0, was expecting 1 \n"},
    {function() rk.EventFocus:new(nil) end, "rk.EventFocus:EventFocus has wrong number of arguments: 1, was expecting 2 \n"},
    {function() rk.EventFocus:new(parent, nil) end, "invalid arguments in function 'lua_rook_EventFocus_constructor'"},
    {function() rk.EventListenerKeyboard:new():init(1) end,
     "rk.EventListenerKeyboard:init has wrong number of arguments: 1, was expecting 0 \n"},
    {function() rk.EventListenerAcceleration:new():init() end,
     "rk.EventListenerAcceleration:init has wrong number of arguments: 0, was expecting 1 \n"},
}
for i, c in ipairs(cases) do expect.fails(c[1], c[2], "case " .. i) end
