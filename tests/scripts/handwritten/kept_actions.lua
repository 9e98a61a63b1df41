-- An action a script keeps past its node: it answers getTarget and getOriginalTarget with nil once
-- the action manager let go of it and its node is gone, whether it was removed with its node,
-- stopped, finished, run inside a composite, or ran on a node that the manager alone held.
local expect = require "expect"
local scenes = require "scenes"

local heldByParent = scenes.heldByParent

-- A node of the scene running `action`, and the node gone as `remove` takes it; then the targets
-- of `kept` (retained by the script: the action, or one that it runs).
local function targetsAfter(scene, action, remove, frames, kept)
    local node = heldByParent(rk.Node:create(), scene)
    node:runAction(action)
    for _ = 1, frames or 1 do test.frame(1 / 60) end
    remove(node)
    test.frame()
    expect.truthy(tolua.isnull(node), "the node went")
    kept = kept or action
    return {kept:getTarget(), kept:getOriginalTarget()}
end
local function removeNode(node) node:removeFromParent() end
local function kept(action)
    action:retain()
    return action
end

local cases = {
    -- Its node removed while it runs (the node's cleanup stops its actions).
    ["running, node removed"] = function(scene)
        local move = kept(rk.MoveBy:create(10, {x = 5, y = 0}))
        expect.eq(targetsAfter(scene, move, removeNode), {}, "no target")
        move:release()
    end,
    -- Stopped by the node, which goes later.
    ["stopped, node removed later"] = function(scene)
        local move = kept(rk.MoveBy:create(10, {x = 5, y = 0}))
        expect.eq(targetsAfter(scene, move, function(node)
            node:stopAction(move)
            node:removeFromParent()
        end), {}, "no target")
        move:release()
    end,
    -- Finished, its node gone later.
    ["finished, node removed later"] = function(scene)
        local delay = kept(rk.DelayTime:create(0.01))
        expect.eq(targetsAfter(scene, delay, removeNode, 5), {}, "no target")
        delay:release()
    end,
    -- The node removed without cleanup, its actions let go of by stopAllActions, then released.
    ["all stopped, node released"] = function(scene)
        local move = kept(rk.MoveBy:create(10, {x = 5, y = 0}))
        expect.eq(targetsAfter(scene, move, function(node)
            node:retain()
            node:removeFromParent(false)
            node:stopAllActions()
            node:release()
        end), {}, "no target")
        move:release()
    end,
}

-- Actions a script keeps inside the composites that run them: each inner action lets go too.
local inners = {
    {"Sequence", function(a) return rk.Sequence:create(a, rk.DelayTime:create(10)) end},
    {"Spawn", function(a) return rk.Spawn:create(a, rk.DelayTime:create(10)) end},
    {"Repeat", function(a) return rk.Repeat:create(a, 3) end},
    {"RepeatForever", function(a) return rk.RepeatForever:create(a) end},
    {"Speed", function(a) return rk.Speed:create(a, 2) end},
    {"EaseIn", function(a) return rk.EaseIn:create(a, 2) end},
}
for _, inner in ipairs(inners) do
    cases["inside " .. inner[1]] = function(scene)
        local move = kept(rk.MoveBy:create(10, {x = 5, y = 0}))
        expect.eq(targetsAfter(scene, inner[2](move), removeNode, 1, move), {}, "the inner action has no target")
        move:release()
    end
end

-- A node that only the action manager holds (no parent, the pool drained) goes with its record.
cases["node held by the manager alone"] = function()
    local node = rk.Node:create()
    local move = kept(rk.MoveBy:create(10, {x = 5, y = 0}))
    node:runAction(move)
    test.frame()
    test.frame()
    expect.truthy(tolua.isnull(node), "the node went with its record")
    expect.eq({move:getTarget(), move:getOriginalTarget()}, {}, "no target")
    move:release()
end

scenes.runCases(cases)

-- An action still running keeps its node as its target.
local scene = scenes.run()
local node = heldByParent(rk.Node:create(), scene)
local move = rk.MoveBy:create(10, {x = 5, y = 0})
node:runAction(move)
test.frame()
expect.truthy(rawequal(move:getTarget(), node) and rawequal(move:getOriginalTarget(), node), "a running action")
