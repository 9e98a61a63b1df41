-- Camera, spline, instant and ease actions from scripts, run on nodes through the director's
-- frames as a game runs them: eased moves on their curves and at their ends, splines through
-- their points, instant actions in sequences, and the forms, defaults and error texts.
local expect = require "expect"

local scene = require("scenes").run()
test.frame()
local function node(x, y)
    local n = rk.Node:create()
    n:setPosition(x or 0, y or 0)
    scene:addChild(n)
    return n
end
local function frames(count)
    for _ = 1, count do test.frame(1 / 60) end
end
local function x(n) return n:getPositionX() end

-- ---- Eases ---------------------------------------------------------------------------------
-- An eased move: half way through its time, the node is where the curve puts it.
local curves = {
    {function(a) return rk.EaseIn:create(a, 2) end, 0.25},
    {function(a) return rk.EaseOut:create(a, 2) end, math.sqrt(0.5)},
    {function(a) return rk.EaseInOut:create(a, 2) end, 0.5},
    {function(a) return rk.EaseSineIn:create(a) end, 1 - math.cos(math.pi / 4)},
    {function(a) return rk.EaseSineOut:create(a) end, math.sin(math.pi / 4)},
    {function(a) return rk.EaseQuadraticActionIn:create(a) end, 0.25},
    {function(a) return rk.EaseQuadraticActionOut:create(a) end, 0.75},
    {function(a) return rk.EaseCubicActionIn:create(a) end, 0.125},
    {function(a) return rk.EaseQuarticActionIn:create(a) end, 0.0625},
    {function(a) return rk.EaseQuinticActionIn:create(a) end, 0.03125},
    {function(a) return rk.EaseCircleActionIn:create(a) end, 1 - math.sqrt(0.75)},
    {function(a)
        local e = rk.EaseBezierAction:create(a)
        e:setBezierParamer(0, 1, 1, 1)
        return e
    end, 0.875},
}
for i, c in ipairs(curves) do
    local n = node()
    local move = rk.MoveTo:create(1, {x = 100, y = 0})
    local eased = c[1](move)
    expect.truthy(rawequal(eased:getInnerAction(), move), "curve " .. i .. ": inner action")
    expect.eq(eased:getDuration(), 1, "curve " .. i .. ": the inner action's duration")
    n:runAction(eased)
    test.frame(0)
    test.frame(0.5)
    expect.near(x(n), 100 * c[2], 0.05, "curve " .. i .. " half way")
    test.frame(0.5)
    test.frame(0.01)
    expect.near(x(n), 100, 1e-3, "curve " .. i .. " at its end")
end

-- Every ease class: made by create around its inner action, typed by its class, ending where
-- the inner action ends; nil around nothing.
local members = {
    "EaseExponentialIn", "EaseExponentialOut", "EaseExponentialInOut", "EaseSineIn", "EaseSineOut",
    "EaseSineInOut", "EaseBounceIn", "EaseBounceOut", "EaseBounceInOut", "EaseBackIn", "EaseBackOut",
    "EaseBackInOut", "EaseQuadraticActionIn", "EaseQuadraticActionOut", "EaseQuadraticActionInOut",
    "EaseQuarticActionIn", "EaseQuarticActionOut", "EaseQuarticActionInOut", "EaseQuinticActionIn",
    "EaseQuinticActionOut", "EaseQuinticActionInOut", "EaseCircleActionIn", "EaseCircleActionOut",
    "EaseCircleActionInOut", "EaseCubicActionIn", "EaseCubicActionOut", "EaseCubicActionInOut",
    "EaseElasticIn", "EaseElasticOut", "EaseElasticInOut", "EaseBezierAction",
}
local runners = {}
for _, name in ipairs(members) do
    local class = rk[name]
    expect.eq(class:create(nil), nil, name .. " of nothing")
    expect.eq(tolua.type(class:new()), "rk." .. name, name .. " from new")
    local eased = class:create(rk.MoveBy:create(0.1, {x = 10, y = 0}))
    expect.eq(tolua.type(eased), "rk." .. name, name .. " by its class")
    local n = node()
    n:runAction(eased)
    runners[name] = n
end
for _, name in ipairs({"EaseIn", "EaseOut", "EaseInOut"}) do
    expect.eq(rk[name]:create(nil, 2), nil, name .. " of nothing")
    local n = node()
    n:runAction(rk[name]:create(rk.MoveBy:create(0.1, {x = 10, y = 0}), 3))
    runners[name] = n
end
frames(12)
-- (The exponential-in curve ends a thousandth short.)
for name, n in pairs(runners) do expect.near(x(n), 10, 0.011, name .. " ends where its inner action ends") end
expect.eq(rk.EaseRateAction:create(nil, 2), nil, "rate ease of nothing")

-- Rates and periods.
local inner = rk.DelayTime:create(2)
local rated = rk.EaseIn:create(inner, 3)
expect.eq(rated:getRate(), 3, "rate")
expect.eq(rated:setRate(4):getRate(), 4, "rate set")
expect.eq(rated:initWithAction(nil, 5), false, "no inner action")
expect.eq(rated:getRate(), 4, "the rate stays when the inner action is refused")
expect.eq(tolua.type(rk.EaseRateAction:create(inner, 2)), "rk.EaseRateAction", "plain rate ease")
local elastic = rk.EaseElasticOut:create(inner)
expect.near(elastic:getPeriod(), 0.3, 1e-6, "default period")
expect.truthy(elastic:getPeriod() ~= 0.3, "the period is a float")
expect.near(rk.EaseElasticOut:create(inner, 0.45):getPeriod(), 0.45, 1e-6, "given period")
expect.eq(elastic:setPeriod(0.6):getPeriod(), 0.6000000238418579, "period set")
local twoStep = rk.EaseElasticIn:new()
expect.eq(twoStep:initWithAction(inner), true, "elastic init")
expect.near(twoStep:getPeriod(), 0.3, 1e-6, "elastic init period")
expect.eq(twoStep:initWithAction(inner, 0.5), true, "elastic init with a period")
expect.eq(twoStep:getPeriod(), 0.5, "elastic init period given")

-- "new" then the base's initWithAction gives the inner action's duration.
local sine = rk.EaseSineIn:new()
expect.eq(sine:getDuration(), 0, "no duration before init")
expect.eq(sine:initWithAction(rk.MoveBy:create(0.1, {x = 0, y = 5})), true, "init from the base class")
expect.eq(sine:getDuration(), 0.10000000149011612, "duration of the inner action")
local n = node()
n:runAction(sine)
frames(12)
expect.near(n:getPositionY(), 5, 1e-3, "two-step ease ran")

-- ---- Camera actions ------------------------------------------------------------------------
local camera = rk.ActionCamera:new()
expect.eq(camera:getCenter(), {x = 0, y = 0, z = 0}, "centre")
expect.eq(camera:getEye(), {x = 0, y = 0, z = 1.1920928955078125e-07}, "eye just off the centre")
expect.eq(camera:getUp(), {x = 0, y = 1, z = 0}, "up")
expect.eq(camera:setEye(1, 2, 3):getEye(), {x = 1, y = 2, z = 3}, "eye from numbers")
expect.eq(camera:setEye({x = 4}):getEye(), {x = 4, y = 0, z = 0}, "eye from a table")
expect.eq(camera:setCenter({x = 1, y = 1, z = 1}):getCenter(), {x = 1, y = 1, z = 1}, "centre set")
expect.eq(camera:setUp({x = 1}):getUp(), {x = 1, y = 0, z = 0}, "up set")
local orbit = rk.OrbitCamera:create(0.1, 1, 0, 0, 90, 0, 0)
expect.eq(tolua.type(orbit), "rk.OrbitCamera", "orbit camera")
n = node()
n:runAction(orbit)
frames(10)
expect.truthy(tolua.isnull(orbit) or orbit:isDone(), "orbit ran out")
expect.eq(rk.OrbitCamera:new():initWithDuration(1, 1, 0, 0, 90, 0, 0), true, "orbit init")

-- ---- Splines (made from arrays of points by the create rows) ---------------------------------
local points = {{x = 0, y = 0}, {x = 10, y = 0}, {x = 10, y = 10}}
local splines = {
    {rk.CatmullRomTo, function() return rk.CatmullRomTo:create(0.1, points) end, {x = 10, y = 10}},
    {rk.CatmullRomBy, function() return rk.CatmullRomBy:create(0.1, points) end, {x = 15, y = 15}},
    {rk.CardinalSplineBy, function() return rk.CardinalSplineBy:create(0.1, points, 0.2) end, {x = 15, y = 15}},
}
for i, s in ipairs(splines) do
    local spline = s[2]()
    n = node(5, 5)
    n:runAction(spline)
    frames(10)
    expect.near(x(n), s[3].x, 1e-3, "spline " .. i .. " x")
    expect.near(n:getPositionY(), s[3].y, 1e-3, "spline " .. i .. " y")
end
-- Positions go through the class's own update: relative to the start for the "By" splines.
local to = rk.CatmullRomTo:create(1, points)
local by = rk.CatmullRomBy:create(1, points)
local a, b = node(5, 5), node(5, 5)
to:startWithTarget(a)
by:startWithTarget(b)
to:updatePosition({x = 1, y = 1})
by:updatePosition({x = 1, y = 1})
expect.eq({x(a), a:getPositionY(), x(b), b:getPositionY()}, {1, 1, 6, 6}, "updatePosition by class")
expect.eq(to:getPoints(), nil, "point arrays have no script form")
expect.eq(tolua.type(rk.CatmullRomTo:new()), "rk.CardinalSplineTo", "no new of its own")
expect.eq(tolua.type(rk.CatmullRomBy:new()), "rk.CardinalSplineBy", "no new of its own (by)")
expect.eq(rk.CardinalSplineTo:new():initWithDuration(1, nil, 0.5), false, "no points: refused")
expect.eq(rk.CatmullRomTo:create(1, points):initWithDuration(1, nil), false, "no points: refused (catmull-rom)")
local empty = rk.CardinalSplineTo:new()
n = node(3, 4)
n:runAction(empty)
frames(2)
expect.eq({x(n), n:getPositionY()}, {3, 4}, "a spline without points moves nothing")

-- ---- Instant actions -----------------------------------------------------------------------
n = node()
-- (Actions are made when they run: the frame's pool releases those that nothing holds.)
local visibility = {
    {function() return rk.Hide:create() end, false},
    {function() return rk.Show:create() end, true},
    {function() return rk.ToggleVisibility:create() end, false},
    {function() return rk.ToggleVisibility:new() end, true},
    {function() return rk.Hide:new() end, false},
    {function() return rk.Show:new() end, true},
}
for i, c in ipairs(visibility) do
    n:runAction(c[1]())
    test.frame(1 / 60)
    expect.eq(n:isVisible(), c[2], "visibility step " .. i)
end
n:runAction(rk.Place:create({x = 7, y = 8}))
test.frame(1 / 60)
expect.eq({x(n), n:getPositionY()}, {7, 8}, "placed")
local place = rk.Place:new()
expect.eq(place:initWithPosition({y = 2}), true, "place init")
n:runAction(place)
test.frame(1 / 60)
expect.eq({x(n), n:getPositionY()}, {0, 2}, "placed, missing field 0")
for _, flip in ipairs({{rk.FlipX, "initWithFlipX"}, {rk.FlipY, "initWithFlipY"}}) do
    expect.eq(tolua.type(flip[1]:create(true)), tolua.type(flip[1]:new()), "flip by its class")
    expect.eq(flip[1]:new()[flip[2]](flip[1]:new(), true), true, "flip init")
end

-- Removing the node: with the clean-up unless told otherwise.
local function removal(action)
    local events = {}
    local victim = node()
    victim:retain()
    victim:registerScriptHandler(function(event)
        if event == "exit" or event == "cleanup" then events[#events + 1] = event end
    end)
    victim:runAction(action)
    test.frame(1 / 60)
    expect.eq(victim:getParent(), nil, "removed from its parent")
    victim:release()
    return table.concat(events, " ")
end
expect.eq(removal(rk.RemoveSelf:create()), "exit cleanup", "removed and cleaned up")
expect.eq(removal(rk.RemoveSelf:create(false)), "exit", "removed without clean-up")
expect.eq(removal(rk.RemoveSelf:create(nil)), "exit", "nil reads false")
local remover = rk.RemoveSelf:new()
expect.eq(remover:init(true), true, "remove init")
expect.eq(removal(remover), "exit cleanup", "removed by a two-step action")

-- Calls: the script function of create runs; a plain one holds a callback target.
local called = 0
local call = rk.CallFunc:create(function() called = called + 1 end)
call:execute()
expect.eq(called, 1, "execute runs the script function")
n:runAction(rk.Sequence:create(rk.DelayTime:create(0.01), call:clone()))
frames(3)
expect.eq(called, 2, "the clone runs it in a sequence")
local plain = rk.CallFunc:new()
expect.truthy(rawequal(plain:execute(), plain), "nothing to call")
local holder = rk.Node:create()
local count = holder:getReferenceCount()
plain:setTargetCallback(holder)
expect.truthy(rawequal(plain:getTargetCallback(), holder), "target held")
expect.eq(holder:getReferenceCount(), count + 1, "target retained")
plain:setTargetCallback(holder)
expect.eq(holder:getReferenceCount(), count + 1, "the same target again")
plain:setTargetCallback(nil)
expect.eq({plain:getTargetCallback(), holder:getReferenceCount()}, {nil, count}, "target released")

-- Objects of the cases are made in them: the frames above released the earlier ones.
local cases = {
    {function() rk.ActionCamera:new():setEye(1, 2) end, "rk.ActionCamera:setEye has wrong number of arguments: 2, was expecting 1 \n"},
    {function() rk.ActionCamera:new():setEye(1, {}, 3) end, "rk.ActionCamera:setEye has wrong number of arguments: 3, was expecting 1 \n"},
    {function() rk.ActionCamera:new():setUp(5) end, "invalid arguments in function 'lua_rook_ActionCamera_setUp'"},
    {function() rk.OrbitCamera:create(1, 2, 3) end, "rk.OrbitCamera:create has wrong number of arguments: 3, was expecting 7\n "},
    {function() rk.RemoveSelf:create("yes") end, "invalid arguments in function 'lua_rook_RemoveSelf_create'"},
    {function() rk.RemoveSelf:create(true, 1) end, "rk.RemoveSelf:create has wrong number of arguments: 2, was expecting 0\n "},
    {function() rk.Show:create(1) end, "rk.Show:create has wrong number of arguments: 1, was expecting 0\n "},
    {function() rk.Show:new(1) end, "rk.Show:Show has wrong number of arguments: 1, was expecting 0 \n"},
    {function() rk.Place:create(3) end, "invalid arguments in function 'lua_rook_Place_create'"},
    {function() rk.FlipX:create() end, "rk.FlipX:create has wrong number of arguments: 0, was expecting 1\n "},
    {function() rk.CallFunc:new():setTargetCallback(5) end, "invalid arguments in function 'lua_rook_CallFunc_setTargetCallback'"},
    {function() rk.CatmullRomTo:create(1, points):initWithDuration(1, {}) end,
     "invalid arguments in function 'lua_rook_CatmullRomTo_initWithDuration'"},
    {function() rk.CardinalSplineTo:new():updatePosition() end, "rk.CardinalSplineTo:updatePosition has wrong number of arguments: 0, was expecting 1 \n"},
    {function() rk.EaseElasticOut:create(rk.DelayTime:create(1), "x") end, "invalid arguments in function 'lua_rook_EaseElasticOut_create'"},
    {function() rk.EaseElasticOut:create() end, "rk.EaseElasticOut:create has wrong number of arguments: 0, was expecting 1\n "},
    {function() rk.EaseIn:create(rk.DelayTime:create(1)) end, "rk.EaseIn:create has wrong number of arguments: 1, was expecting 2\n "},
    {function() rk.EaseSineIn:create(5) end, "invalid arguments in function 'lua_rook_EaseSineIn_create'"},
    {function() rk.EaseSineIn:create(rk.Node:create()) end, "invalid arguments in function 'lua_rook_EaseSineIn_create'"},
    {function() rk.EaseElasticIn:new():initWithAction(nil, 1, 2) end,
     "rk.EaseElastic:initWithAction has wrong number of arguments: 3, was expecting 1 \n"},
    {function() rk.EaseElasticIn:new():initWithAction(nil, {}) end, "invalid arguments in function 'lua_rook_EaseElastic_initWithAction'"},
    {function() rk.EaseIn:new():setBezierParamer(1, 2, 3, 4) end, "attempt to call method 'setBezierParamer'"},
    {function() rk.EaseBezierAction:new():setBezierParamer(1, 2, 3) end,
     "rk.EaseBezierAction:setBezierParamer has wrong number of arguments: 3, was expecting 4 \n"},
}
for i, c in ipairs(cases) do expect.fails(c[1], c[2], "case " .. i) end
