-- Physics: balls and crates fall onto a floor and into each other in a world with gravity.
-- A contact listener tints every body that hits something with the next colour of a small
-- palette; a touch throws the body nearest to it up and towards the touch, and every two
-- seconds one of them is thrown on its own.
local ui = require "demo.ui"

local physics = {}

local BODIES = 24
local CONTACT_BEGIN = 53
local PALETTE = {
    {r = 255, g = 90, b = 70}, {r = 255, g = 210, b = 80}, {r = 90, g = 220, b = 120},
    {r = 80, g = 170, b = 255}, {r = 210, g = 110, b = 255},
}

function physics.create()
    local size = rk.Director:getInstance():getWinSize()
    local scene = rk.Scene:createWithPhysics()
    scene:getPhysicsWorld():setGravity({x = 0, y = -600})

    local layer = rk.LayerColor:create({r = 24, g = 30, b = 48, a = 255})
    scene:addChild(layer)

    -- The floor and walls: an edge box around the view, raised by the floor's height.
    local walls = rk.Node:create()
    walls:setPosition(size.width / 2, size.height / 2 + 20)
    local edges = rk.PhysicsBody:createEdgeBox({width = size.width, height = size.height - 40},
        {density = 1, restitution = 0.3, friction = 0.8}, 4)
    edges:setContactTestBitmask(-1)
    walls:setPhysicsBody(edges)
    scene:addChild(walls)
    local floor = rk.Sprite:create("tile.png")
    floor:setAnchorPoint({x = 0, y = 0})
    floor:setScaleX(size.width / 16)
    floor:setScaleY(40 / 16)
    layer:addChild(floor)

    -- Bodies: balls and crates in a loose grid above the floor, each with a little spin.
    local bodies = {}
    for i = 1, BODIES do
        local node
        local material = {density = 1, restitution = 0.4, friction = 0.6}
        local body
        if i % 2 == 0 then
            node = rk.Sprite:create("bead.png")
            body = rk.PhysicsBody:createCircle(20, material)
        else
            node = rk.Sprite:create("crate.png")
            body = rk.PhysicsBody:createBox({width = 40, height = 40}, material)
        end
        local column, row = (i - 1) % 8, math.floor((i - 1) / 8)
        node:setPosition(200 + column * 80 + row * 17, 260 + row * 110)
        node:setRotation(i * 23)
        body:setContactTestBitmask(-1)
        body:setAngularVelocity((i % 5) - 2)
        node:setPhysicsBody(body)
        node:setColor({r = 255, g = 255, b = 255})
        scene:addChild(node, 1)
        bodies[#bodies + 1] = node
    end

    -- A contact tints both bodies (the walls keep their colour).
    local hits, colourOf = 0, {}
    local function tint(shape)
        local node = shape:getBody():getNode()
        if node and node ~= walls then
            colourOf[node] = (colourOf[node] or 0) % #PALETTE + 1
            node:setColor(PALETTE[colourOf[node]])
        end
    end
    local listener = rk.EventListenerPhysicsContact:create()
    listener:registerScriptHandler(function(contact)
        hits = hits + 1
        tint(contact:getShapeA())
        tint(contact:getShapeB())
        return true
    end, CONTACT_BEGIN)
    scene:getEventDispatcher():addEventListenerWithSceneGraphPriority(listener, layer)

    -- Throws the body nearest to (x, y) up and towards that point.
    local function throwNear(x, y)
        local nearest, best = nil, math.huge
        for _, node in ipairs(bodies) do
            local px, py = node:getPosition()
            local d = (px - x) ^ 2 + (py - y) ^ 2
            if d < best then
                nearest, best = node, d
            end
        end
        local px, py = nearest:getPosition()
        nearest:getPhysicsBody():setVelocity({x = (x - px) * 2, y = 700 + (y - py)})
        nearest:getPhysicsBody():setAngularVelocity(6)
    end
    ui.onTouch(layer, function(phase, x, y)
        if phase == "began" then
            throwNear(x, y)
        end
    end)

    -- A line under the title counts the contacts.
    local counter = ui.label("contacts: 0", 18)
    counter:setPosition(size.width / 2, size.height - 56)
    scene:addChild(counter, 2)
    local clock, throws = 0, 0
    scene:scheduleUpdateWithPriorityLua(function(dt)
        counter:setString("contacts: " .. hits)
        clock = clock + dt
        if clock >= 2 then
            clock = clock - 2
            throws = throws + 1
            throwNear(size.width * ((throws * 0.37) % 0.8 + 0.1), size.height / 2)
        end
    end, 0)

    return {scene = scene, summary = BODIES .. " bodies"}
end

return physics
