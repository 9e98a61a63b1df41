-- Script timers on the fixed-step clock, call-func actions inside sequences, spawns and the
-- creators that take action or point lists.
local expect = require "expect"

local director = rk.Director:getInstance()
local scene = rk.Scene:create()
director:runWithScene(scene)
test.frame()
local scheduler = director:getScheduler()

-- Ids come from one counter for every scheduler; an every-frame timer gets the frame time.
local every, paused, periodic = {}, 0, 0
local id1 = scheduler:scheduleScriptFunc(function(dt) every[#every + 1] = dt end, 0, false)
local id2 = scheduler:scheduleScriptFunc(function() paused = paused + 1 end, 0, true)
local id3 = scheduler:scheduleScriptFunc(function() periodic = periodic + 1 end, 0.1, false)
expect.eq({id2 - id1, id3 - id2}, {1, 1}, "consecutive ids")
expect.truthy(id1 >= 1, "ids start at 1")
for _ = 1, 30 do test.frame(1 / 60) end
-- (the frame in which the entry was made may or may not count, by the scheduler's order)
expect.truthy(#every >= 29 and #every <= 30, "every frame: " .. #every)
expect.near(every[1], 1 / 60, 1e-4, "frame time")
expect.eq(paused, 0, "paused from the start")
expect.truthy(periodic >= 4 and periodic <= 5, "every 0.1 s over half a second: " .. periodic)
scheduler:unscheduleScriptEntry(id1)
scheduler:unscheduleScriptEntry(id1)
scheduler:unscheduleScriptEntry(999999)
test.frame()
local stopped = #every
test.frame()
expect.eq(#every, stopped, "unscheduled")
scheduler:unscheduleScriptEntry(id2)
scheduler:unscheduleScriptEntry(id3)
expect.fails(function() scheduler:scheduleScriptFunc(function() end, 0) end,
    "rk.Scheduler:scheduleScriptFunc has wrong number of arguments: 2, was expecting 3\n")

-- A call-func inside a sequence runs once, with its target; an extra table comes only the first time.
local node = rk.Node:create()
scene:addChild(node)
local calls = {}
node:runAction(rk.Sequence:create(rk.DelayTime:create(0.05), rk.CallFunc:create(function(target, extra)
    calls[#calls + 1] = {rawequal(target, node), extra}
end)))
for _ = 1, 10 do test.frame(1 / 60) end
expect.eq(calls, {{true, nil}}, "called once with the node")

calls = {}
local repeated = rk.Repeat:create(rk.Sequence:create(rk.DelayTime:create(0.02),
    rk.CallFunc:create(function(target, extra) calls[#calls + 1] = extra or "none" end, {k = 1})), 3)
node:runAction(repeated)
for _ = 1, 10 do test.frame(1 / 60) end
expect.eq(calls, {{k = 1}, "none", "none"}, "the extra table the first time only")

calls = {}
node:runAction(rk.CallFunc:create(function(target, extra) calls[#calls + 1] = extra or "none" end, 5))
test.frame()
expect.eq(calls, {"none"}, "an extra value that is no table is not passed")
expect.fails(function() rk.CallFunc:create() end,
    "rk.CallFunc:create has wrong number of arguments: 0, was expecting 1\n")

-- An error inside the function is reported and the action still completes.
local reported = {}
local recorder = __G__TRACKBACK__
__G__TRACKBACK__ = function(message) reported[#reported + 1] = message end
local after = false
node:runAction(rk.Sequence:create(rk.CallFunc:create(function() error("boom") end),
    rk.CallFunc:create(function() after = true end)))
test.frame()
__G__TRACKBACK__ = recorder
expect.truthy(after, "sequence went on after the error")
expect.eq(#reported, 1, "the error was reported")

-- Sequences and spawns from arguments or one array; nil arguments skipped.
local m1, m2 = rk.MoveBy:create(0.1, {x = 10, y = 0}), rk.MoveBy:create(0.2, {x = 0, y = 10})
expect.eq(rk.Sequence:create(m1, nil, m2):getDuration(), rk.Sequence:create({m1, m2}):getDuration(), "same sequence")
expect.near(rk.Sequence:create(m1, nil, m2):getDuration(), 0.3, 1e-6, "both actions")
expect.near(rk.Spawn:create({m1, m2}):getDuration(), 0.2, 1e-6, "spawn from an array")
expect.near(rk.Spawn:create(m1, nil, m2):getDuration(), 0.2, 1e-6, "spawn from arguments")
expect.eq(rk.Spawn:create(nil), nil, "no action, no spawn")
expect.fails(function() rk.Sequence:create() end,
    "rk.Sequence:create has wrong number of arguments: 0, was expecting 1\n")
expect.fails(function() rk.Spawn:create() end, "rk.Spawn:create has wrong number of arguments: 0, was expecting 1\n")

-- Bezier paths: the third point is the end, further points ignored; fewer than three give nothing.
local p = {{x = 0, y = 50}, {x = 100, y = 50}, {x = 100, y = 0}, {x = 999, y = 999}}
local mover = rk.Node:create()
scene:addChild(mover)
mover:runAction(rk.BezierTo:create(0.1, p))
for _ = 1, 10 do test.frame(1 / 60) end
expect.eq({mover:getPosition()}, {100, 0}, "Bezier end position")
expect.eq(select("#", rk.BezierTo:create(1, {p[1], p[2]})), 0, "two points: nothing, no error")
expect.eq(tolua.type(rk.BezierBy:create(1, p)), "rk.BezierBy", "Bezier by")

-- Splines: point lists turned into point arrays; an empty list is a count error.
local spline = rk.CatmullRomTo:create(0.1, {{x = 0, y = 0}, {x = 20, y = 0}, {x = 40, y = 40}})
expect.eq(tolua.type(spline), "rk.CatmullRomTo", "Catmull-Rom to")
local walker = rk.Node:create()
scene:addChild(walker)
walker:runAction(spline)
for _ = 1, 10 do test.frame(1 / 60) end
local wx, wy = walker:getPosition()
expect.eq({math.floor(wx + 0.5), math.floor(wy + 0.5)}, {40, 40}, "spline end")
expect.eq(tolua.type(rk.CatmullRomBy:create(1, {{x = 0, y = 0}, {x = 1, y = 1}})), "rk.CatmullRomBy", "by")
expect.eq(tolua.type(rk.CardinalSplineBy:create(1, {{x = 0, y = 0}, {x = 1, y = 1}}, 0.5)), "rk.CardinalSplineBy",
    "cardinal")
expect.fails(function() rk.CatmullRomTo:create(2, {}) end,
    "rk.CatmullRomTo:create has wrong number of arguments: 2, was expecting 2\n")
