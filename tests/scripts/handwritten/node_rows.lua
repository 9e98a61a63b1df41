-- Node rows written by hand: life-cycle handlers, the per-frame update function, child
-- enumeration, and the geometry rows with their argument forms.
local expect = require "expect"

local director = rk.Director:getInstance()
local scene = rk.Scene:create()
director:runWithScene(scene)
test.frame()

-- Life-cycle events in order, then nothing once the handler is gone.
local events = {}
local node = rk.Node:create()
expect.eq(node:registerScriptHandler(function(name) events[#events + 1] = name end), nil, "returns nothing")
scene:addChild(node)
scene:removeChild(node, false)
expect.eq(events, {"enter", "enterTransitionFinish", "exitTransitionStart", "exit"}, "life cycle")
node:unregisterScriptHandler()
scene:addChild(node)
expect.eq(#events, 4, "no handler after unregistering")
-- A number in place of a function removes the handler.
node:registerScriptHandler(function(name) events[#events + 1] = "again " .. name end)
node:registerScriptHandler(5)
scene:removeChild(node, true)
expect.eq(#events, 4, "a number removes the handler")
expect.fails(function() node:registerScriptHandler() end,
    "rk.Node:registerScriptHandler has wrong number of arguments: 0, was expecting 1")

-- The update function gets the frame time every frame while the node runs.
local ticks = {}
local runner = rk.Node:create()
scene:addChild(runner)
runner:scheduleUpdateWithPriorityLua(function(dt) ticks[#ticks + 1] = dt end, 0)
test.frame(1 / 60)
test.frame(1 / 60)
expect.eq(#ticks, 2, "two frames, two updates")
expect.near(ticks[1], 1 / 60, 1e-4, "frame time")
local replaced = 0
runner:scheduleUpdateWithPriorityLua(function() replaced = replaced + 1 end, -1)
test.frame()
expect.eq({#ticks, replaced}, {2, 1}, "the new function replaces the old")
runner:unscheduleUpdate()
test.frame()
expect.eq(replaced, 1, "nothing after unscheduleUpdate")
runner:scheduleUpdateWithPriorityLua(function() replaced = replaced + 1 end, "soon")
test.frame()
expect.eq(replaced, 1, "a priority that is no number schedules nothing")

-- enumerateChildren: the predicate sees each match until it answers true; the node comes back.
local parent = rk.Node:create()
for i = 1, 3 do
    local child = rk.Sprite:create()
    child:setName("leaf")
    child:setTag(i)
    parent:addChild(child)
end
local seen = {}
local result = parent:enumerateChildren("leaf", function(child)
    seen[#seen + 1] = child:getTag()
    expect.eq(tolua.type(child), "rk.Sprite", "child typed by its class")
    return #seen == 2
end)
expect.truthy(rawequal(result, parent), "returns the node")
expect.eq(seen, {1, 2}, "stops when the predicate answers true")
expect.truthy(rawequal(parent:enumerateChildren("none", function() error("not called") end), parent), "no match")
expect.fails(function() parent:enumerateChildren("leaf") end,
    "enumerateChildren has wrong number of arguments: 1, was expecting 2 \n")

-- getPosition: two numbers; up to two ignored arguments; three are refused.
node = rk.Node:create()
node:setPosition(12, 34)
local x, y = node:getPosition()
expect.eq({x, y}, {12, 34}, "position as two numbers")
x, y = node:getPosition(1, 2)
expect.eq({x, y}, {12, 34}, "ignored arguments")
expect.fails(function() node:getPosition(1, 2, 3) end,
    "rk.Node:getPosition function in Node has wrong number of arguments: 3, was expecting 0")

-- Size and anchor: two numbers or one table, the node returned; conversions that fail change nothing.
local cases = {
    {"setContentSize", {100, 50}, "getContentSize", {width = 100, height = 50}},
    {"setContentSize", {{width = 30, height = 20}}, "getContentSize", {width = 30, height = 20}},
    {"setAnchorPoint", {0.25, 0.75}, "getAnchorPoint", {x = 0.25, y = 0.75}},
    {"setAnchorPoint", {{x = 1, y = 0}}, "getAnchorPoint", {x = 1, y = 0}},
}
for _, case in ipairs(cases) do
    local set, args, get, want = case[1], case[2], case[3], case[4]
    expect.truthy(rawequal(node[set](node, unpack(args)), node), set .. " returns the node")
    expect.eq(node[get](node), want, set)
    expect.eq(select("#", node[set](node, "wide", 3)), 0, set .. " with a word returns nothing")
    expect.eq(node[get](node), want, set .. " unchanged by a failed conversion")
end
expect.fails(function() node:setContentSize() end,
    "rk.Node:setContentSize has wrong number of arguments: 0, was expecting 1 \n")

-- Additional transforms: an affine table, or a 16-number matrix; anything else is a count error.
local plain = rk.Node:create()
expect.truthy(rawequal(plain:setAdditionalTransform({a = 1, b = 0, c = 0, d = 1, tx = 5, ty = 0}), plain), "affine")
local matrix = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 7, 0, 0, 1}
expect.truthy(rawequal(plain:setAdditionalTransform(matrix), plain), "matrix")
expect.fails(function() plain:setAdditionalTransform({a = 1, b = 0, c = 0, d = 1, tx = 5}) end,
    "rk.Node:setAdditionalTransform has wrong number of arguments: 1, was expecting 1 \n")
expect.truthy(rawequal(plain:setRotationQuat({x = 0, y = 0, z = 0, w = 1}), plain), "quaternion")
expect.fails(function() plain:setRotationQuat(3) end, "rk.Node:setRotationQuat has wrong number of arguments: 1")
