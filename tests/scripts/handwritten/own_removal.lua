-- Script callbacks of a node that take the node away with its last reference (the parent held
-- the only one): an update function, the node's event handler, a script component's update, a
-- menu item's tap, a layer's touch, keypad and accelerometer handlers, a control's events and an
-- edit box's handler each remove their own node, and the engine goes on past the callback on a
-- node that is still there; the node is gone by the end of the frame.
local expect = require "expect"
local scenes = require "scenes"

local heldByParent = scenes.heldByParent
local cases = {}

-- A finger down and up at (x, y).
local function tap(x, y)
    test.touch("began", {1, x, y})
    test.touch("ended", {1, x, y})
end

-- After two more frames: the callback ran `calls` times, once, and the node is gone.
local function ranOnceAndWent(calls, node)
    test.frame()
    test.frame()
    expect.eq(calls(), 1, "the callback ran once")
    expect.truthy(tolua.isnull(node), "the node went with the frame")
end

-- Node:update with a script function that removes the node in its first call, with and
-- without unscheduling the update first.
for _, unschedule in ipairs({false, true}) do
    cases["update unscheduling " .. tostring(unschedule)] = function(scene)
        local node = heldByParent(rk.Node:create(), scene)
        local calls = 0
        node:scheduleUpdateWithPriorityLua(function()
            calls = calls + 1
            if unschedule then node:unscheduleUpdate() end
            node:removeFromParent()
        end, 0)
        ranOnceAndWent(function() return calls end, node)
    end
end

-- A script component whose update removes the node that owns it.
cases["component update"] = function(scene)
    test.write("bundle", "own_removal_component.lua", [[
        local Remover = {}
        function Remover:update(dt)
            if not armed then return end
            updates = updates + 1
            self:getOwner():removeFromParent()
        end
        return Remover
    ]])
    local node = rk.Node:create()
    node:addComponent(rk.ComponentLua:create("own_removal_component.lua"))
    heldByParent(node, scene)
    _G.armed, _G.updates = true, 0
    ranOnceAndWent(function() return _G.updates end, node)
    _G.armed = false
end

-- A node event handler that removes its node as it enters: the node waits in a parent outside
-- the scene, and adding the parent enters it.
for _, event in ipairs({"enter", "enterTransitionFinish"}) do
    cases["node event " .. event] = function(scene)
        local parent = rk.Node:create()
        parent:retain()
        local node = heldByParent(rk.Node:create(), parent)
        local heard = {}
        node:registerScriptHandler(function(name)
            heard[#heard + 1] = name
            if name == event then node:removeFromParent() end
        end)
        scene:addChild(parent)
        parent:release()
        test.frame()
        expect.eq(heard[#heard], "cleanup", "removed on " .. event .. ": " .. expect.show(heard))
        expect.truthy(tolua.isnull(node), "the node went with the frame")
    end
end

-- A menu item whose tap removes the whole menu.
cases["menu tap"] = function(scene)
    local item = rk.MenuItemFont:create("Tap")
    local menu = rk.Menu:create(item)
    menu:setPosition(0, 0)
    item:setPosition(480, 320)
    heldByParent(menu, scene)
    local taps = 0
    item:registerScriptTapHandler(function()
        taps = taps + 1
        menu:removeFromParent()
    end)
    tap(480, 320)
    ranOnceAndWent(function() return taps end, menu)
    expect.truthy(tolua.isnull(item), "the item went with its menu")
end

-- A layer that removes itself on its first input: a touch one at a time and all at once, the
-- back key, an accelerometer sample.
local layerInputs = {
    ["touch"] = {"registerScriptTouchHandler", "setTouchEnabled", function() tap(100, 100) end},
    ["touches all at once"] = {"registerScriptTouchHandler", "setTouchEnabled", function() tap(100, 100) end, true},
    ["keypad"] = {"registerScriptKeypadHandler", "setKeyboardEnabled", function() test.key(6, false) end},
    ["accelerometer"] = {"registerScriptAccelerateHandler", "setAccelerometerEnabled", function()
        test.accelerate(0.1, 0.2, 0.3)
    end},
}
for input, how in pairs(layerInputs) do
    local register, enable, send, multi = how[1], how[2], how[3], how[4]
    cases["layer " .. input] = function(scene)
        local layer = heldByParent(rk.Layer:create(), scene)
        local heard = 0
        local function handler()
            heard = heard + 1
            layer:removeFromParent()
            return true
        end
        if multi then layer[register](layer, handler, multi) else layer[register](layer, handler) end
        layer[enable](layer, true)
        send()
        ranOnceAndWent(function() return heard end, layer)
    end
end

-- A control button that removes itself on touch down.
cases["control event"] = function(scene)
    local button = rk.ControlButton:create("Press", "DejaVu Sans", 20)
    button:setZoomOnTouchDown(false)
    button:setPosition(480, 320)
    heldByParent(button, scene)
    local masks = {}
    button:registerControlEventHandler(function(sender, mask)
        masks[#masks + 1] = mask
        button:removeFromParent()
    end, 1)
    tap(480, 320)
    ranOnceAndWent(function() return #masks end, button)
    expect.eq(masks, {1}, "on touch down")
end

-- An edit box that removes itself when editing begins.
cases["edit box"] = function(scene)
    test.png("own_removal_back.png", 20, 20, 40, 40, 40)
    local box = rkui.EditBox:create({width = 300, height = 40}, "own_removal_back.png")
    box:setPosition(480, 320)
    heldByParent(box, scene)
    local events = {}
    box:registerScriptEditBoxHandler(function(name)
        events[#events + 1] = name
        if name == "began" then box:removeFromParent() end
    end)
    tap(480, 320)
    ranOnceAndWent(function() return #events end, box)
    expect.eq(events, {"began"}, "on the start of editing")
end

scenes.runCases(cases)
