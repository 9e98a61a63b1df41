-- Listeners made by scripts: touch (one at a time, all at once), keyboard, custom and
-- accelerometer listeners calling script functions, their clones, and custom-event callbacks
-- added through the dispatcher.
local expect = require "expect"

-- The event's script type: its own class where the module registers it, else "rk.Event".
local function eventType(event)
    local name = tolua.type(event)
    return name:match("^rk%.Event") and "event" or name
end

local director = rk.Director:getInstance()
local scene = rk.Scene:create()
director:runWithScene(scene)
test.frame()
local dispatcher = director:getEventDispatcher()
local node = rk.Node:create()
scene:addChild(node)

-- One at a time: a "began" function answering true claims the touch and hears it move and end.
local seen = {}
local claim = true
local one = rk.EventListenerTouchOneByOne:create()
expect.eq(tolua.type(one), "rk.EventListenerTouchOneByOne", "listener type")
one:registerScriptHandler(function(touch, event)
    seen[#seen + 1] = "began " .. tolua.type(touch) .. " " .. eventType(event)
    return claim
end, 40)
one:registerScriptHandler(function() seen[#seen + 1] = "moved" end, 41)
one:registerScriptHandler(function(touch)
    local p = touch:getLocation()
    seen[#seen + 1] = string.format("ended %d %d", p.x + 0.5, p.y + 0.5)
end, 42)
one:registerScriptHandler(function() error("kind 99 is ignored") end, 99)
dispatcher:addEventListenerWithSceneGraphPriority(one, node)
test.touch("began", {1, 30, 40})
test.touch("moved", {1, 31, 41})
test.touch("ended", {1, 32, 42})
expect.eq(seen, {"began rk.Touch event", "moved", "ended 32 42"}, "claimed touch")
seen = {}
claim = false
test.touch("began", {1, 30, 40})
test.touch("moved", {1, 31, 41})
test.touch("ended", {1, 31, 41})
expect.eq(seen, {"began rk.Touch event"}, "unclaimed touch")

-- The clone keeps the functions and the swallow flag, and outlives its source.
claim = true
seen = {}
one:setSwallowTouches(true)
local copy = one:clone()
expect.eq(tolua.type(copy), "rk.EventListenerTouchOneByOne", "clone type")
expect.truthy(copy:isSwallowTouches(), "swallow flag copied")
dispatcher:addEventListenerWithFixedPriority(copy, 1)
dispatcher:removeEventListener(one)
one = nil
collectgarbage()
test.frame()
test.touch("began", {1, 5, 6})
test.touch("ended", {1, 5, 6})
expect.eq(seen, {"began rk.Touch event", "ended 5 6"}, "clone calls the same functions")
dispatcher:removeEventListener(copy)

-- All at once: an array of touches.
local counts = {}
local all = rk.EventListenerTouchAllAtOnce:create()
all:registerScriptHandler(function(touches, event)
    counts[#counts + 1] = #touches .. " " .. tolua.type(touches[1]) .. " " .. eventType(event)
end, 44)
dispatcher:addEventListenerWithSceneGraphPriority(all, node)
test.touch("began", {1, 10, 10, 2, 20, 20})
test.touch("ended", {1, 10, 10, 2, 20, 20})
expect.eq(counts, {"2 rk.Touch event"}, "two touches at once")
dispatcher:removeEventListener(all)

-- Keyboard: pressed and released kinds; a second function replaces the first.
local keys = {}
local keyboard = rk.EventListenerKeyboard:create()
keyboard:registerScriptHandler(function(code) keys[#keys + 1] = "f" .. code end, 38)
keyboard:registerScriptHandler(function(code, event) keys[#keys + 1] = "g" .. code .. eventType(event) end, 38)
keyboard:registerScriptHandler(function(code) keys[#keys + 1] = "up" .. code end, 39)
dispatcher:addEventListenerWithSceneGraphPriority(keyboard, node)
test.key(124, true)
test.key(124, false)
expect.eq(keys, {"g124event", "up124"}, "pressed then released")
local keyCopy = keyboard:clone()
dispatcher:removeEventListener(keyboard)
dispatcher:addEventListenerWithSceneGraphPriority(keyCopy, node)
test.key(125, false)
expect.eq(keys[#keys], "up125", "cloned keyboard listener")
expect.fails(function() rk.EventListenerKeyboard:create(1) end,
    "rk.EventListenerKeyboard:create has wrong number of arguments: 1, was expecting 0\n")
expect.fails(function() keyCopy:registerScriptHandler(function() end) end,
    "rk.EventListenerKeyboard:registerScriptHandler has wrong number of arguments: 1, was expecting 2\n")

-- Custom events: by name (numbers read as their text); errors are reported and dispatch goes on.
local custom = {}
local named = rk.EventListenerCustom:create("level_up", function(event)
    custom[#custom + 1] = tolua.type(event) .. " " .. event:getEventName()
end)
dispatcher:addEventListenerWithFixedPriority(named, 1)
local numbered = rk.EventListenerCustom:create(7, function(event) custom[#custom + 1] = event:getEventName() end)
dispatcher:addEventListenerWithFixedPriority(numbered, 2)
dispatcher:dispatchCustomEvent("level_up")
dispatcher:dispatchCustomEvent("7")
expect.eq(custom, {"rk.EventCustom level_up", "7"}, "custom listeners")

custom = {}
local reported = {}
local recorder = __G__TRACKBACK__
__G__TRACKBACK__ = function(message) reported[#reported + 1] = message end
local failing = dispatcher:addCustomEventListener("tick", function() error("inside the handler") end)
expect.eq(tolua.type(failing), "rk.EventListenerCustom", "listener of the dispatcher row")
dispatcher:addCustomEventListener("tick", function(event) custom[#custom + 1] = tolua.type(event) end)
dispatcher:addCustomEventListener(5, function(event) custom[#custom + 1] = "five" end)
dispatcher:dispatchCustomEvent("tick")
dispatcher:dispatchCustomEvent("5")
__G__TRACKBACK__ = recorder
expect.eq(custom, {"rk.EventCustom", "five"}, "the error did not stop the dispatch")
expect.eq(#reported, 1, "the error was reported")
expect.fails(function() dispatcher:addCustomEventListener("x", 5) end, "function expected")

-- Accelerometer: the event, then x, y, z and time stamp of each sample.
local samples = {}
local acc = rk.EventListenerAcceleration:create(function(event, x, y, z, t)
    samples[#samples + 1] = {eventType(event), z, t}
end)
dispatcher:addEventListenerWithSceneGraphPriority(acc, node)
local layer = rk.Layer:create()
scene:addChild(layer)
layer:setAccelerometerEnabled(true)
test.accelerate(0, 0, 0.5, 9)
layer:setAccelerometerEnabled(false)
expect.eq(samples, {{"event", 0.5, 9}}, "one sample")
