-- A node's exit or cleanup handler that removes the node again while it is leaving its parent:
-- the removal under way takes the node out once, with each of its events once, whether the node
-- itself, its parent or all of the parent's children are being removed.
local expect = require "expect"
local scenes = require "scenes"

local heldByParent = scenes.heldByParent
local cases = {}

-- A node whose handler calls `removal` on the event `event`; `remove` then starts the removal.
local function leaving(scene, event, removal)
    local parent = heldByParent(rk.Node:create(), scene)
    local node = heldByParent(rk.Node:create(), parent)
    local heard = {}
    node:registerScriptHandler(function(name)
        heard[#heard + 1] = name
        if name == event then removal(node, parent) end
    end)
    return parent, node, heard
end
local function removeAgain(node) node:removeFromParent() end
local EVENTS = {"exitTransitionStart", "exit", "cleanup"}

-- The node's own removal, with the handler removing it again on each of its leaving events.
for _, event in ipairs(EVENTS) do
    cases["own removal, again on " .. event] = function(scene)
        local parent, node, heard = leaving(scene, event, removeAgain)
        node:removeFromParent()
        expect.eq(heard, EVENTS, "each event once")
        expect.eq(parent:getChildrenCount(), 0, "the node left")
        test.frame()
        expect.truthy(tolua.isnull(node), "and went with the frame")
    end
end

-- The parent's removal: the node's handler removes it from the parent that is leaving.
for _, event in ipairs(EVENTS) do
    cases["parent's removal, the node's on " .. event] = function(scene)
        local parent, node, heard = leaving(scene, event, removeAgain)
        parent:retain()
        parent:removeFromParent()
        expect.eq(heard, EVENTS, "each event once")
        expect.eq(parent:getChildrenCount(), 0, "the node left its parent")
        parent:release()
        test.frame()
        expect.truthy(tolua.isnull(parent) and tolua.isnull(node), "both went with the frame")
    end
end
-- The parent empties itself; each child's cleanup handler removes that child again.
cases["all children removed, each again on cleanup"] = function(scene)
    local parent = heldByParent(rk.Node:create(), scene)
    local nodes = {}
    local heard = 0
    for i = 1, 3 do
        local node = heldByParent(rk.Node:create(), parent)
        nodes[i] = node
        node:registerScriptHandler(function(name)
            if name == "cleanup" then
                heard = heard + 1
                node:removeFromParent()
            end
        end)
    end
    parent:removeAllChildren()
    expect.eq({heard, parent:getChildrenCount()}, {3, 0}, "each cleaned up once, none left")
    test.frame()
    for i = 1, 3 do expect.truthy(tolua.isnull(nodes[i]), "node " .. i .. " went with the frame") end
end

-- The node's exit handler empties its parent while the node leaves it: the node's own removal
-- takes it out, the sibling goes with the emptying.
cases["own removal, the parent emptied on exit"] = function(scene)
    local parent, node, heard = leaving(scene, "exit", function(_, p) p:removeAllChildren() end)
    local other = heldByParent(rk.Node:create(), parent)
    node:removeFromParent()
    expect.eq(heard, EVENTS, "each event once")
    expect.eq(parent:getChildrenCount(), 0, "both left")
    test.frame()
    expect.truthy(tolua.isnull(node) and tolua.isnull(other), "and went with the frame")
end

scenes.runCases(cases)
