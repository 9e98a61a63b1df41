-- The touch rows of rk.Node, and the event tables the dispatch hands to the scripts.
local expect = require "expect"
local touchlog = require "touchlog"

local stage = touchlog.stage()
local node = stage.sprite("S", 300, 300)

-- A node that never had a touch setting.
expect.eq({node:isTouchEnabled(), node:isTouchSwallowEnabled(), node:isTouchCaptureEnabled(), node:getTouchMode()},
    {false, false, false, 1}, "no record")
node:setTouchEnabled(false)
expect.eq(test.record_count(node) or 0, 0, "switching touch off creates no record")
node:setTouchSwallowEnabled(false)
expect.eq(test.record_count(node), 1, "a setting creates the record")
expect.eq({node:isTouchEnabled(), node:isTouchSwallowEnabled(), node:isTouchCaptureEnabled(), node:getTouchMode()},
    {false, false, true, 1}, "record defaults with swallowing off")

-- Arguments: truth by the script language, absent reads false; numbers truncated.
local truths = {
    {args = {}, expected = false},
    {args = {nil}, expected = false},
    {args = {0}, expected = true},
    {args = {""}, expected = true},
    {args = {false}, expected = false},
    {args = {true}, expected = true},
}
for _, case in ipairs(truths) do
    node:setTouchCaptureEnabled(unpack(case.args, 1, table.maxn(case.args)))
    expect.eq(node:isTouchCaptureEnabled(), case.expected, "capture from " .. expect.show(case.args))
end
for _, case in ipairs({{2.9, 2}, {-1.7, -1}, {"3", 3}, {nil, 0}}) do
    node:setTouchMode(case[1])
    expect.eq(node:getTouchMode(), case[2], "mode from " .. tostring(case[1]))
end
node:setTouchMode(1)

-- The setters return nothing, so calls do not chain.
expect.eq(select("#", node:setTouchEnabled(true)), 0, "setTouchEnabled returns nothing")
expect.fails(function() node:setTouchEnabled(true):setTouchMode(0) end, nil, "chaining")
node:setTouchEnabled(false)

-- A first argument that is no live node is refused, as the generated rows refuse it.
local function cobj(row) return "invalid 'cobj' in function 'lua_rook_Node_" .. row .. "'" end
expect.fails(function() return rk.Node.isTouchEnabled({}) end, cobj("isTouchEnabled"), "a table")
expect.fails(function() return rk.Node.getTouchMode(nil) end, cobj("getTouchMode"), "nil")
expect.fails(function() rk.Node.setTouchSwallowEnabled("text", true) end, cobj("setTouchSwallowEnabled"), "a text")
expect.fails(function() rk.Node.removeTouchEvent(42) end, cobj("removeTouchEvent"), "a number")

-- Layers keep their own rows of the same names.
local layer = rk.Layer:create()
expect.eq(select("#", layer:isTouchEnabled()), 0, "the layer row answers layers")

-- Cascade bounding box: the node with its visible children, in world space.
local box = stage.node("box", 100, 100, 50, 50)
stage.node("inner", 40, 40, 30, 30, box)
local hidden = stage.node("hidden", 500, 500, 10, 10, box)
hidden:setVisible(false)
expect.eq(box:getCascadeBoundingBox(), {x = 100, y = 100, width = 70, height = 70}, "box and visible child")
expect.eq(select("#", box:getCascadeBoundingBox(1)), 0, "an extra argument gives nothing")

-- Event tables: one touch. Points pass through the view's scale, so they are compared
-- rounded.
local function rounded(t)
    local out = {}
    for k, v in pairs(t) do
        if type(v) == "number" then out[k] = math.floor(v + 0.5)
        elseif type(v) == "table" then out[k] = rounded(v)
        else out[k] = v end
    end
    return out
end
local log = touchlog.install()
node:setTouchEnabled(true)
test.touch("began", {1, 300, 310})
test.touch("moved", {1, 305, 320})
test.touch("ended", {1, 305, 320})
local e = log.events
expect.eq(#e, 6, "six deliveries")
expect.eq({e[1].index, rounded(e[1].event)}, {3, {name = "began", mode = 1, phase = "capturing", x = 300, y = 310,
    prevX = 300, prevY = 310}}, "capturing began")
expect.eq({e[2].index, e[2].event.phase}, {2, "targeting"}, "targeting index")
expect.eq(rounded(e[4].event), {name = "moved", mode = 1, phase = "targeting", x = 305, y = 320, prevX = 300, prevY = 310},
    "moved with its previous point")

-- All touches: points keyed by the touch id as text.
node:setTouchMode(0)
log.clear()
test.touch("began", {1, 300, 300, 2, 310, 290})
test.touch("cancelled", {1, 300, 300, 2, 310, 290})
e = log.events
expect.eq(rounded(e[1].event), {name = "began", mode = 0, phase = "capturing", points = {
    ["0"] = {id = "0", x = 300, y = 300, prevX = 300, prevY = 300},
    ["1"] = {id = "1", x = 310, y = 290, prevX = 310, prevY = 290},
}}, "all touches")
expect.eq({e[3].event.name, e[4].event.name, e[4].index}, {"cancelled", "cancelled", 2}, "cancelled")

-- Without a callable EventDispatcher nothing is taken; a failing one is reported.
node:setTouchMode(1)
rk.Node.EventDispatcher = nil
test.touch("began", {1, 300, 300})
test.touch("ended", {1, 300, 300})
rk.Node.EventDispatcher = function() error("dispatcher broke") end
local recorder = __G__TRACKBACK__
local reported = {}
__G__TRACKBACK__ = function(message) reported[#reported + 1] = message end
test.touch("began", {1, 300, 300})
test.touch("ended", {1, 300, 300})
__G__TRACKBACK__ = recorder
expect.eq(#reported, 1, "one failing capture call, nothing after it")
expect.truthy(reported[1]:find("dispatcher broke", 1, true), "the error reaches the error handler")
node:removeTouchEvent()
