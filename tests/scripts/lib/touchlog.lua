-- Stands in for the game's rk.Node.EventDispatcher in touch tests: records every delivery as
-- "<node name> <phase> <event name>" and answers per node (true unless told otherwise).
local touchlog = {}

function touchlog.install()
    local log = {calls = {}, events = {}, answers = {}, hooks = {}}
    rk.Node.EventDispatcher = function(node, index, event)
        local name = node:getName()
        log.calls[#log.calls + 1] = name .. " " .. event.phase .. " " .. event.name
        log.events[#log.events + 1] = {node = name, index = index, event = event}
        local hook = log.hooks[name]
        if hook then
            local answer = hook(event, node, index)
            if answer ~= nil then return answer end
        end
        local answer = log.answers[name]
        if answer == nil then return true end
        return answer
    end
    function log.clear()
        log.calls = {}
        log.events = {}
    end
    -- The calls so far, then cleared.
    function log.take()
        local calls = log.calls
        log.clear()
        return calls
    end
    return log
end

-- A running scene with solid sprites: make(name, x, y[, w, h]) adds a named sprite centred
-- at (x, y) to `parent` (the scene when nil).
function touchlog.stage()
    local scene = rk.Scene:create()
    rk.Director:getInstance():runWithScene(scene)
    test.png("touch_white.png", 4, 4, 255, 255, 255)
    local stage = {scene = scene}
    function stage.sprite(name, x, y, parent, z)
        local sprite = rk.Sprite:create("touch_white.png")
        sprite:setName(name)
        sprite:setScale(25)
        sprite:setPosition(x, y)
        if z then (parent or scene):addChild(sprite, z) else (parent or scene):addChild(sprite) end
        return sprite
    end
    -- A plain node with a size, anchored at its lower left corner.
    function stage.node(name, x, y, w, h, parent, z)
        local node = rk.Node:create()
        node:setName(name)
        node:setContentSize({width = w, height = h})
        node:setPosition(x, y)
        if z then (parent or scene):addChild(node, z) else (parent or scene):addChild(node) end
        return node
    end
    test.frame()
    return stage
end

return touchlog
