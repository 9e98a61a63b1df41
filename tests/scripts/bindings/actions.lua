-- Action base and interval action rows: their forms, defaults, nil results and errors, with
-- the actions run on nodes through the director's frames.
local expect = require "expect"

local scene = rk.Scene:create()
rk.Director:getInstance():runWithScene(scene)
local function runOn(action, frames)
    local node = rk.Node:create()
    scene:addChild(node)
    node:runAction(action)
    for _ = 1, frames or 1 do test.frame(1 / 60) end
    return node
end

-- Base rows.
local move = rk.MoveBy:create(1, {x = 10, y = 0})
expect.eq(tolua.type(move:clone()), "rk.MoveBy", "clone by its class")
expect.eq(tolua.type(move:reverse()), "rk.MoveBy", "reverse by its class")
expect.eq(rk.MoveTo:create(1, {x = 1, y = 1}):reverse(), nil, "no reverse: nil")
expect.eq(move:setTag(4):getTag(), 4, "tag")
expect.eq(move:setFlags(6):getFlags(), 6, "flags")
expect.eq(move:setDuration(2):getDuration(), 2, "duration")
expect.truthy(not move:isDone() and move:getTarget() == nil, "not started")
local target = rk.Node:create()
move:startWithTarget(target)
expect.truthy(rawequal(move:getTarget(), target) and rawequal(move:getOriginalTarget(), target), "started")
move:update(0.5)
expect.near(target:getPositionX(), 5, 1e-4, "update by progress")

local speed = rk.Speed:create(rk.DelayTime:create(1), 2)
expect.truthy(speed:getSpeed() == 2 and tolua.type(speed:getInnerAction()) == "rk.DelayTime", "speed")
expect.truthy(rk.Speed:new():initWithAction(rk.DelayTime:create(1), 3), "speed from new")

-- Follow: the zero rectangle means no boundary.
local followed = rk.Node:create()
expect.eq(rk.Follow:create(followed):isBoundarySet(), false, "no boundary")
expect.eq(rk.Follow:create(followed, {x = 0, y = 0, width = 10, height = 10}):isBoundarySet(), true, "boundary")
expect.eq(rk.Follow:create(nil), nil, "no followed node: nil")
expect.eq(rk.Follow:createWithOffset(followed, 1, 2):isBoundarySet(), false, "offset form")
expect.truthy(rk.Follow:new():initWithTarget(followed), "follow from new")

-- Interval actions, run to their end.
local n = runOn(rk.RotateTo:create(0.1, 90), 10)
expect.near(n:getRotation(), 90, 1e-3, "rotate to one angle")
n = runOn(rk.RotateTo:create(0.1, {x = 10, y = 20, z = 30}), 10)
expect.near(n:getRotation3D().z, 30, 1e-3, "rotate to the angles of a table")
n = runOn(rk.RotateBy:create(0.1, 10, 20), 10)
expect.near(n:getRotationSkewY(), 20, 1e-3, "rotate by two angles")
expect.truthy(rk.RotateBy:new():initWithDuration(1, 5), "rotate by, one angle")
n = runOn(rk.MoveBy:create(0.1, {x = 3, y = 4}), 10)
expect.eq({n:getPositionX(), n:getPositionY(), n:getPositionZ()}, {3, 4, 0}, "a plane delta moves with z 0")
n = runOn(rk.ScaleTo:create(0.1, 2, 3), 10)
expect.eq({n:getScaleX(), n:getScaleY()}, {2, 3}, "scale to")
n = runOn(rk.FadeTo:create(0.1, 300), 10)
expect.eq(n:getOpacity(), 44, "fade to the low 8 bits")
n = runOn(rk.TintTo:create(0.1, {r = 255}), 10)
expect.eq(n:getColor(), {r = 255, g = 0, b = 0}, "tint to a table, missing fields 0")
n = runOn(rk.TintTo:create(0.1, 1, 2, 3), 10)
expect.eq(n:getColor(), {r = 1, g = 2, b = 3}, "tint to bytes")
n = runOn(rk.SkewTo:create(0.1, 10, 20), 10)
expect.eq({n:getSkewX(), n:getSkewY()}, {10, 20}, "skew to")
n = runOn(rk.JumpTo:create(0.1, {x = 5, y = 6}, 10, 2), 10)
expect.eq({n:getPositionX(), n:getPositionY()}, {5, 6}, "jump to")
n = runOn(rk.Repeat:create(rk.MoveBy:create(0.05, {x = 1, y = 0}), 2), 10)
expect.near(n:getPositionX(), 2, 1e-4, "repeat")
local forced = rk.Node:create()
scene:addChild(forced)
n = runOn(rk.TargetedAction:create(forced, rk.MoveBy:create(0.05, {x = 1, y = 0})), 5)
expect.near(forced:getPositionX(), 1, 1e-4, "targeted action moves its forced target")
expect.eq(n:getPositionX(), 0, "not the runner")
local float = rk.ActionFloat:create(0.05, 0, 1, nil)
n = runOn(float, 5)
expect.truthy(tolua.isnull(float) or float:isDone(), "a float action with an empty callback runs out")

-- Nil results where the engine refuses.
expect.eq(rk.Repeat:create(nil, 2), nil, "repeat of nothing")
expect.eq(rk.RepeatForever:create(nil), nil, "repeat forever of nothing")
expect.eq(rk.Blink:create(1, -1), nil, "negative blinks")
expect.eq(rk.JumpBy:create(1, {x = 0, y = 0}, 1, -1), nil, "negative jumps")
expect.eq(rk.JumpTo:create(1, {x = 0, y = 0}, 1, -1), nil, "negative jumps (to)")
expect.eq(rk.Sequence:new():init({}), false, "a sequence of nothing")
expect.eq(rk.Spawn:new():initWithTwoActions(nil, rk.DelayTime:create(1)), false, "a spawn with nil")
expect.truthy(rk.Sequence:new():init({rk.DelayTime:create(1), rk.DelayTime:create(1)}), "a sequence of two")
local interval = rk.DelayTime:create(1)
expect.eq(interval:setAmplitudeRate(3):getAmplitudeRate(), 0, "amplitude rate of a plain interval action")
local forever = rk.RepeatForever:create(rk.DelayTime:create(1))
local inner = rk.DelayTime:create(2)
forever:setInnerAction(inner)
expect.truthy(rawequal(forever:getInnerAction(), inner), "inner action")
local fadeIn = rk.FadeIn:create(1)
expect.truthy(rawequal(fadeIn:setReverseAction(rk.FadeOut:create(1)), fadeIn), "reverse action")
local animate = rk.Animate:create(rk.Animation:create())
expect.eq({tolua.type(animate:getAnimation()), animate:getCurrentFrameIndex()}, {"rk.Animation", 0}, "animate")

local cases = {
    {function() rk.Follow:create(followed, {}, 1) end, "rk.Follow:create has wrong number of arguments: 3, was expecting 1\n "},
    {function() rk.Follow:create(5) end, "invalid arguments in function 'lua_rook_Follow_create'"},
    {function() rk.Follow:createWithOffset(followed) end, "rk.Follow:createWithOffset has wrong number of arguments: 1, was expecting 3\n "},
    {function() rk.RotateTo:create(1, "left") end, "rk.RotateTo:create has wrong number of arguments: 2, was expecting 2"},
    {function() rk.RotateTo:new():initWithDuration(1, "x") end,
     "rk.RotateTo:initWithDuration has wrong number of arguments: 2, was expecting 3 \n"},
    {function() rk.MoveBy:create(1, 5) end, "rk.MoveBy:create has wrong number of arguments: 2, was expecting 2"},
    {function() rk.ScaleTo:create(1) end, "rk.ScaleTo:create has wrong number of arguments: 1, was expecting 4"},
    {function() rk.ScaleTo:create(1, 2, 3, 4, 5) end, "rk.ScaleTo:create has wrong number of arguments: 5, was expecting 4"},
    {function() rk.ScaleBy:create(1, "x") end, "rk.ScaleBy:create has wrong number of arguments: 2, was expecting 4"},
    {function() rk.ActionFloat:create(1, 0, 1) end, "rk.ActionFloat:create has wrong number of arguments: 3, was expecting 4\n "},
    {function() rk.SkewTo:create(1, "a", 2) end, "invalid arguments in function 'lua_rook_SkewTo_create'"},
    {function() rk.BezierBy:new():initWithDuration(1, {}) end, "invalid arguments in function 'lua_rook_BezierBy_initWithDuration'"},
    {function() rk.BezierTo:new():initWithDuration(1) end, "rk.BezierTo:initWithDuration has wrong number of arguments: 1, was expecting 2 \n"},
    {function() rk.TintTo:create(1, 2, 3) end, "rk.TintTo:create has wrong number of arguments: 3, was expecting 4"},
    {function() rk.TintBy:create(1, 2, 3) end, "rk.TintBy:create has wrong number of arguments: 3, was expecting 4\n "},
    {function() rk.DelayTime:create(1):startWithTarget(nil) end, "invalid arguments in function 'lua_rook_Action_startWithTarget'"},
    {function() rk.Sequence:new():init(5) end, "invalid arguments in function 'lua_rook_Sequence_init'"},
    {function() rk.Animate:new(1) end, "rk.Animate:Animate has wrong number of arguments: 1, was expecting 0 \n"},
    {function() interval:getElapsed(1) end, "rk.ActionInterval:getElapsed has wrong number of arguments: 1, was expecting 0 \n"},
}
for i, c in ipairs(cases) do
    expect.fails(c[1], c[2], "case " .. i)
end
