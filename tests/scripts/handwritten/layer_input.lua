-- Layer script input: touches (one at a time and all at once), keypad and accelerometer,
-- injected through the view, the dispatcher and the motion sensor.
local expect = require "expect"

local director = rk.Director:getInstance()
local scene = rk.Scene:create()
director:runWithScene(scene)
test.frame()

-- Settings read nothing until a row created them.
local layer = rk.Layer:create()
scene:addChild(layer)
expect.eq(select("#", layer:isTouchEnabled()), 0, "no settings: isTouchEnabled returns nothing")
expect.eq(select("#", layer:getTouchMode()), 0, "no settings: getTouchMode returns nothing")
layer:setTouchEnabled(false)
expect.eq(layer:isTouchEnabled(), false, "after setTouchEnabled(false)")
expect.eq(layer:getTouchMode(), 0, "mode absent reads 0")

-- One touch at a time: the handler claims the touch on "began" and then hears it move and end.
local function r(v) return math.floor(v + 0.5) end
local calls = {}
local claim = true
layer:registerScriptTouchHandler(function(phase, x, y)
    calls[#calls + 1] = {phase, r(x), r(y)}
    if phase == "began" then return claim end
end)
expect.eq({layer:getTouchMode(), layer:isSwallowsTouches(), layer:isTouchEnabled()}, {1, true, false},
    "registering stores mode 1 and swallowing, and switches nothing on")
test.touch("began", {1, 100, 200})
test.touch("ended", {1, 100, 200})
expect.eq(#calls, 0, "touch input still off")
layer:setTouchEnabled(true)
test.touch("began", {1, 100, 200})
test.touch("moved", {1, 110, 190})
test.touch("ended", {1, 120, 180})
expect.eq(calls, {{"began", 100, 200}, {"moved", 110, 190}, {"ended", 120, 180}}, "one touch in scene coordinates")

-- A touch that is not claimed is not followed.
calls = {}
claim = false
test.touch("began", {2, 10, 10})
test.touch("moved", {2, 12, 12})
test.touch("cancelled", {2, 12, 12})
expect.eq(calls, {{"began", 10, 10}}, "unclaimed touch")

-- All at once: several fingers in one array of x, y, id triples.
calls = {}
layer:registerScriptTouchHandler(function(phase, points)
    for i = 1, #points do points[i] = r(points[i]) end
    calls[#calls + 1] = {phase, points}
end, true)
expect.eq(layer:getTouchMode(), 0, "multi-touch mode")
test.touch("began", {5, 10, 20, 6, 30, 40})
test.touch("ended", {5, 10, 20, 6, 30, 40})
-- (touch ids are the engine's slots of the fingers, from 0)
expect.eq(calls[1], {"began", {10, 20, 0, 30, 40, 1}}, "two fingers began together")
expect.eq(calls[#calls][1], "ended", "and ended")

-- The swallow flag: a present nil reads false; setting the same mode again changes nothing.
layer:registerScriptTouchHandler(function() end, false, 0, nil)
expect.eq(layer:isSwallowsTouches(), false, "nil swallow flag")
layer:setTouchMode(1)
expect.eq(layer:getTouchMode(), 1, "mode set")

-- A layer's listener of fixed priority goes with the layer: a touch after the layer is gone
-- reaches nobody.
local gone = rk.Layer:create()
scene:addChild(gone)
local heard = 0
gone:registerScriptTouchHandler(function(phase)
    heard = heard + 1
    return true
end, false, -5)
gone:setTouchEnabled(true)
test.touch("began", {7, 50, 50})
test.touch("ended", {7, 50, 50})
expect.eq(heard, 2, "fixed-priority layer heard its touch")
scene:removeChild(gone, true)
gone = nil
collectgarbage()
test.frame()
test.touch("began", {8, 50, 50})
test.touch("ended", {8, 50, 50})
expect.eq(heard, 2, "nothing reaches a removed layer")

-- Turning touch off removes the listener; the handler hears nothing.
calls = {}
layer:setTouchEnabled(false)
test.touch("began", {9, 1, 1})
expect.eq(#calls, 0, "touch off")
layer:unregisterScriptTouchHandler()

-- Keypad: releases of the back and menu keys reach the handler by name; presses do not.
local keys = {}
layer:registerScriptKeypadHandler(function(name) keys[#keys + 1] = name end)
test.key(6, false)
expect.eq(#keys, 0, "keyboard input off")
layer:setKeyboardEnabled(true)
expect.eq(layer:isKeyboardEnabled(), true, "keyboard on")
test.key(6, true)
test.key(6, false)
test.key(18, false)
expect.eq(keys, {"backClicked", "menuClicked"}, "key releases")
layer:setKeyboardEnabled(false)
test.key(6, false)
expect.eq(#keys, 2, "keyboard off")
layer:setKeyboardEnabled(true)
test.key(6, false)
expect.eq(#keys, 3, "a new listener after switching on again")
layer:unregisterScriptKeypadHandler()
test.key(6, false)
expect.eq(#keys, 3, "unregistered")

-- Accelerometer: samples from the motion sensor reach the handler with x, y, z and time.
local samples = {}
layer:registerScriptAccelerateHandler(function(x, y, z, t) samples[#samples + 1] = {x, y, z, t} end)
layer:setAccelerometerInterval(0.05)
layer:setAccelerometerEnabled(true)
expect.eq(layer:isAccelerometerEnabled(), true, "accelerometer on")
test.accelerate(0.25, -0.5, 1, 42)
expect.eq(#samples, 1, "one sample")
expect.near(samples[1][3], 1, 1e-6, "z")
expect.near(samples[1][4], 42, 1e-6, "time stamp")
expect.near(math.abs(samples[1][1]) + math.abs(samples[1][2]), 0.75, 1e-6, "x and y (turned with the interface)")
layer:setAccelerometerEnabled(false)
test.accelerate(0.25, -0.5, 1, 43)
expect.eq(#samples, 1, "accelerometer off")

expect.fails(function() layer:registerScriptTouchHandler() end,
    "rk.Layer:registerScriptTouchHandler has wrong number of arguments: 0, was expecting 1\n")
expect.fails(function() layer:setTouchEnabled() end,
    "rk.Layer:setTouchEnabled has wrong number of arguments: 0, was expecting 1\n")
