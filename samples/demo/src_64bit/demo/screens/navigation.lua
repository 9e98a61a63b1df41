-- Navigation: an agent (the hero box) walks over a floor with a wall across it, on the
-- navigation mesh nav/level.bin (drawn by the mesh's debug view). It patrols between corners on
-- its own; a touch on the floor sends it to that point instead, around the wall through the gap
-- at its right end.
local ui = require "demo.ui"

local navigation = {}

local CAMERA_FLAG = 2
local FOV = 60
local EYE = {x = 14.4, y = 26, z = 36}
local CENTRE = {x = 14.4, y = 0, z = 13}
local PATROL = {{x = 4, z = 24}, {x = 4, z = 4}, {x = 24, z = 5}, {x = 24, z = 24}}
local SIZE = 28.8 -- the floor spans 0 to SIZE in x and z

local function sub(a, b) return {x = a.x - b.x, y = a.y - b.y, z = a.z - b.z} end
local function cross(a, b)
    return {x = a.y * b.z - a.z * b.y, y = a.z * b.x - a.x * b.z, z = a.x * b.y - a.y * b.x}
end
local function normalize(a)
    local l = math.sqrt(a.x * a.x + a.y * a.y + a.z * a.z)
    return {x = a.x / l, y = a.y / l, z = a.z / l}
end

-- The point of the floor (y = 0) under a view position, or nil when the ray misses it.
local function floorPoint(x, y, size)
    local forward = normalize(sub(CENTRE, EYE))
    local right = normalize(cross(forward, {x = 0, y = 1, z = 0}))
    local up = cross(right, forward)
    local h = math.tan(math.rad(FOV / 2))
    local sx, sy = (2 * x / size.width - 1) * h * size.width / size.height, (2 * y / size.height - 1) * h
    local d = {x = forward.x + right.x * sx + up.x * sy, y = forward.y + right.y * sx + up.y * sy,
               z = forward.z + right.z * sx + up.z * sy}
    if d.y >= 0 then
        return nil
    end
    local t = -EYE.y / d.y
    local p = {x = EYE.x + d.x * t, y = 0, z = EYE.z + d.z * t}
    if p.x < 0 or p.z < 0 or p.x > SIZE or p.z > SIZE then
        return nil
    end
    return p
end

function navigation.create()
    local size = rk.Director:getInstance():getWinSize()
    local scene = rk.Scene:create()
    local navMesh = rk.NavMesh:create("nav/level.bin", "nav/level.gset")
    scene:setNavMesh(navMesh)

    local camera = rk.Camera:createPerspective(FOV, size.width / size.height, 0.1, 200)
    camera:setCameraFlag(CAMERA_FLAG)
    camera:setPosition3D(EYE)
    camera:lookAt(CENTRE)
    scene:addChild(camera)
    navMesh:setDebugDrawEnable(true)
    scene:setNavMeshDebugCamera(camera)
    scene:addChild(rk.DirectionLight:create({x = -1, y = -2, z = -1}, {r = 255, g = 255, b = 255}))
    scene:addChild(rk.AmbientLight:create({r = 110, g = 110, b = 110}))

    -- The wall, as the navigation mesh was built around it: x 0 to 24.8 at z 14.4, 3 high.
    local wall = rk.Sprite3D:create("models/hero.r3t")
    wall:setScaleX(24.8)
    wall:setScaleY(3)
    wall:setScaleZ(1)
    wall:setPosition3D({x = 12.4, y = 1.5, z = 14.4})
    wall:setCameraMask(CAMERA_FLAG)
    scene:addChild(wall)

    -- The agent: a node on the mesh carrying the hero box standing on the floor.
    local walker = rk.Node:create()
    walker:setPosition3D({x = 4, y = 0, z = 24})
    local body = rk.Sprite3D:create("models/hero.r3t")
    body:setScale(1.4)
    body:setPosition3D({x = 0, y = 0.7, z = 0})
    walker:addChild(body)
    walker:setCameraMask(CAMERA_FLAG)
    local agent = rk.NavMeshAgent:create({radius = 0.8, height = 2, maxSpeed = 7, maxAcceleration = 30})
    walker:addComponent(agent)
    scene:addChild(walker)

    -- The target marker.
    local marker = rk.BillBoard:create("star.png")
    marker:setScale(0.05)
    marker:setCameraMask(CAMERA_FLAG)
    scene:addChild(marker)

    local target, next = nil, 1
    local function walkTo(point)
        target = point
        marker:setPosition3D({x = point.x, y = 1, z = point.z})
        agent:move({x = point.x, y = 0, z = point.z})
    end

    -- Patrols the corners whenever it has arrived; the first move waits for the agent to join
    -- the mesh's crowd when the scene starts.
    scene:scheduleUpdateWithPriorityLua(function()
        local p = walker:getPosition3D()
        if not target or (p.x - target.x) ^ 2 + (p.z - target.z) ^ 2 < 0.5 then
            next = next % #PATROL + 1
            walkTo(PATROL[next])
        end
    end, 0)

    local layer = rk.Layer:create()
    scene:addChild(layer)
    ui.onTouch(layer, function(phase, x, y)
        if phase == "began" then
            local point = floorPoint(x, y, size)
            if point then
                walkTo(point)
            end
        end
    end)

    local hint = ui.label("touch the floor: the agent walks there", 18)
    hint:setPosition(size.width / 2, 24)
    scene:addChild(hint, 2)
    return {scene = scene, summary = "an agent patrolling 4 corners around a wall"}
end

return navigation
