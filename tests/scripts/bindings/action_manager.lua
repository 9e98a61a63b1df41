-- The action manager from scripts: the director's manager reporting the running actions of
-- nodes (counts, by tag), pausing and resuming targets, removing by tag, flags and target, and a
-- manager of the script's own that advances only when the script updates it.
local expect = require "expect"

local director = rk.Director:getInstance()
local scene = require("scenes").run()
test.frame()
local manager = director:getActionManager()
expect.eq(tolua.type(manager), "rk.ActionManager", "the director's manager")
local function frames(count)
    for _ = 1, count do test.frame(1 / 60) end
end
local function node()
    local n = rk.Node:create()
    scene:addChild(n)
    return n
end
local function move(tag, flags)
    local action = rk.MoveBy:create(1, {x = 60, y = 0})
    action:setTag(tag or -1)
    action:setFlags(flags or 0)
    return action
end

local base = manager:getNumberOfRunningActions()
local a, b = node(), node()
manager:addAction(move(7), a, false)
manager:addAction(move(7), a, false)
manager:addAction(move(8, 2), a, false)
b:runAction(move(9))
expect.eq(manager:getNumberOfRunningActions(), base + 4, "all targets")
expect.eq({manager:getNumberOfRunningActionsInTarget(a), manager:getNumberOfRunningActionsInTarget(b)}, {3, 1}, "per target")
expect.eq(manager:getNumberOfRunningActionsInTargetByTag(a, 7), 2, "by tag (target first)")
local tagged = manager:getActionByTag(9, b)
expect.eq({tolua.type(tagged), tagged:getTag()}, {"rk.MoveBy", 9}, "by tag, typed by its class")
expect.eq(manager:getActionByTag(7, b), nil, "no such tag on that target")

-- Paused targets keep their place; the others move.
manager:pauseTarget(a)
frames(30)
expect.eq(a:getPositionX(), 0, "paused")
expect.near(b:getPositionX(), 30, 1.5, "running")
manager:resumeTarget(a)
frames(6)
-- Never stepped while paused, the moves take their first tick in the first frame.
expect.near(a:getPositionX(), 3 * 5, 1e-2, "resumed: three moves of one unit per frame")

-- Pausing everything answers the targets it paused, once.
local paused = manager:pauseAllRunningActions()
local found = {}
for _, n in ipairs(paused) do
    if rawequal(n, a) then found.a = true end
    if rawequal(n, b) then found.b = true end
end
expect.eq(found, {a = true, b = true}, "both targets among the paused")
expect.eq(#manager:pauseAllRunningActions(), 0, "nothing more to pause")
local at = {a:getPositionX(), b:getPositionX()}
frames(5)
expect.eq({a:getPositionX(), b:getPositionX()}, at, "all paused")
-- Resuming a list: only its nodes count.
expect.truthy(rawequal(manager:resumeTargets({}), manager), "an empty list")
manager:resumeTargets({b, 5, "x", {}, rk.Node:create()})
frames(5)
expect.truthy(b:getPositionX() > at[2] and a:getPositionX() == at[1], "only b resumed")
manager:resumeTargets(paused)

-- Removal by tag, all by tag, flags, action and target.
manager:removeActionByTag(7, a)
expect.eq(manager:getNumberOfRunningActionsInTargetByTag(a, 7), 1, "one of the tag removed")
manager:addAction(move(7), a, false)
manager:removeAllActionsByTag(7, a)
expect.eq(manager:getNumberOfRunningActionsInTargetByTag(a, 7), 0, "all of the tag removed")
manager:removeActionsByFlags(2, a)
expect.eq(manager:getNumberOfRunningActionsInTarget(a), 0, "removed by flags")
manager:addAction(move(1), a, true)
local kept = move(2)
manager:addAction(kept, a, true)
manager:removeAction(kept)
expect.eq(manager:getNumberOfRunningActionsInTarget(a), 1, "one action removed")
manager:removeAllActionsFromTarget(a)
expect.eq(manager:getNumberOfRunningActionsInTarget(a), 0, "all actions of the target removed")
local count = manager:getNumberOfRunningActions()
expect.truthy(rawequal(manager:addAction(move(), nil, false), manager), "no target")
expect.truthy(rawequal(manager:addAction(nil, a, false), manager), "no action")
expect.eq(manager:getNumberOfRunningActions(), count, "nothing added")

-- A manager of the script's own advances only when updated.
local own = rk.ActionManager:new()
own:retain()
local c = node()
own:addAction(rk.MoveBy:create(1, {x = 100, y = 0}), c, false)
frames(10)
expect.eq(c:getPositionX(), 0, "not driven by the frames")
own:update(0)
own:update(0.5)
expect.near(c:getPositionX(), 50, 1e-3, "half a second by the script")
expect.eq({own:getNumberOfRunningActions(), manager:getNumberOfRunningActionsInTarget(c)}, {1, 0}, "counted apart")
own:removeAllActions()
expect.eq(own:getNumberOfRunningActions(), 0, "all removed")
own:release()

-- A node's own manager is the director's.
expect.truthy(rawequal(c:getActionManager(), manager), "the node's manager")

local cases = {
    {function() manager:getActionByTag(a, 7) end, "invalid arguments in function 'lua_rook_ActionManager_getActionByTag'"},
    {function() manager:resumeTargets(nil) end, "invalid arguments in function 'lua_rook_ActionManager_resumeTargets'"},
    {function() manager:resumeTargets(5) end, "invalid arguments in function 'lua_rook_ActionManager_resumeTargets'"},
    {function() manager:resumeTargets({rk.MoveBy:create(1, {x = 0, y = 0})}) end,
     "invalid arguments in function 'lua_rook_ActionManager_resumeTargets'"},
    {function() manager:addAction(move(), a) end, "rk.ActionManager:addAction has wrong number of arguments: 2, was expecting 3 \n"},
    {function() manager:addAction(a, a, false) end, "invalid arguments in function 'lua_rook_ActionManager_addAction'"},
    {function() manager:getNumberOfRunningActionsInTargetByTag(7, a) end,
     "invalid arguments in function 'lua_rook_ActionManager_getNumberOfRunningActionsInTargetByTag'"},
    {function() manager:update() end, "rk.ActionManager:update has wrong number of arguments: 0, was expecting 1 \n"},
    {function() rk.ActionManager:new(1) end, "rk.ActionManager:ActionManager has wrong number of arguments: 1, was expecting 0 \n"},
    {function() rk.ActionManager.pauseTarget(scene, a) end, "invalid 'cobj' in function 'lua_rook_ActionManager_pauseTarget'"},
}
for i, c in ipairs(cases) do expect.fails(c[1], c[2], "case " .. i) end
