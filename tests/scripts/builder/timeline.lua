-- A builder document's timeline played from a script on the fixed-step clock: keyframe callbacks
-- answered by call-func actions the script registers, a chained sequence, and the events of a
-- menu item and a control handed to script functions by the proxy.
local expect = require "expect"
local rkbi = require "rkbi"
local scenes = require "scenes"

local STEP = 1 / 16
local document = {
    scriptControlled = true,
    sequences = {{1, "intro", 0, chained = 1, callbacks = {{0.25, "onShow", 1}, {0.75, "onHide", 2}}},
                 {0.5, "outro", 1}},
    root = rkbi.node("RKLayer", {children = {
        rkbi.node("RKNode", {outlet = {1, "hero"}, animated = {
            {0, {{"position", rkbi.POSITION, {{0, 1, 0, rkbi.point(0, 0)}, {1, 1, 0, rkbi.point(160, 80)}}}}},
            {1, {{"rotation", rkbi.DEGREES, {{0, 1, 0, rkbi.number(45)}}}}}}}),
        rkbi.node("RKMenu", {children = {rkbi.node("RKMenuItemImage", {outlet = {2, "item"}})}}),
        rkbi.node("RKControlButton", {outlet = {2, "button"}}),
        rkbi.node("RKSprite", {outlet = {2, "sprite"}}),
    }}),
}
test.write("bundle", "timeline.rkbi", rkbi.encode(document))

local scene = scenes.run()
local proxy = rk.RKBProxy:create()
scene:addChild(proxy)
local reader = proxy:createRKBReader()
local root = proxy:readRKBFromFile("timeline", reader)
proxy:addChild(root)
-- The reader is autoreleased: what the script needs of it is taken now.
local manager = reader:getActionManager()
local hero = manager:getDocumentOutletNodes()[1]
item, button, sprite = unpack(reader:getOwnerOutletNodes())
expect.eq(reader:getOwnerOutletNames(), {"item", "button", "sprite"}, "owner outlets")
test.frame(STEP) -- the scene starts running

-- The script answers the callback key 1:onShow; 2:onHide stays unanswered.
expect.eq(manager:getKeyframeCallbacks(), {"1:onShow", "2:onHide"}, "keys")
local now, shown = 0, {}
manager:setCallFuncForLuaCallbackNamed(rk.CallFunc:create(function(node)
    shown[#shown + 1] = {time = now, node = node}
end), "1:onShow")

expect.truthy(rawequal(manager:runAnimationsForSequenceNamed("intro"), manager), "a run answers the manager")
test.frame(STEP) -- the frame on which the actions start
local function advance(to)
    while now + 1e-9 < to do
        test.frame(STEP)
        now = now + STEP
    end
end
advance(0.5)
local x, y = hero:getPosition()
expect.near(x, 80, 1e-3, "half way")
expect.near(y, 40, 1e-3, "half way")
expect.eq(#shown, 1, "onShow once")
expect.near(shown[1].time, 0.25, STEP, "at its keyframe time")
expect.truthy(rawequal(shown[1].node, root), "on the document root")
advance(1)
expect.eq({hero:getPosition()}, {160, 80}, "at the end")
expect.eq(manager:getLastCompletedSequenceName(), "intro", "completed")
expect.eq(manager:getRunningSequenceName(), "outro", "the chained sequence runs")
expect.eq(hero:getRotation(), 45, "set by the chained sequence")
advance(1.75)
expect.eq(manager:getRunningSequenceName(), nil, "outro has no chain")
expect.eq(manager:getLastCompletedSequenceName(), "outro", "last completed")
expect.eq(#shown, 1, "intro's callbacks only while it ran")

-- Menu items and controls call the script functions the proxy gives them.
local clicks, presses = {}, {}
proxy:setCallback(item, function(tag, sender) clicks[#clicks + 1] = sender end)
item:setEnabled(true)
item:activate()
expect.eq(#clicks, 1, "the item's handler")
expect.truthy(rawequal(clicks[1], item), "with the item")
proxy:setCallback(button, function(sender, events) presses[#presses + 1] = events end, 3)
button:setEnabled(true)
button:sendActionsForControlEvents(1)
button:sendActionsForControlEvents(2)
button:sendActionsForControlEvents(4)
expect.eq(presses, {1, 2}, "the events of the mask's bits")
proxy:setCallback(sprite, function() error("a sprite has no events") end)
