-- Agents and obstacles given sizes, speeds and weights a crowd cannot take: NaN, negative,
-- infinite and beyond float are refused with an error naming the value (the crowd computed its
-- grid cells from them: a NaN or infinite radius cast to int), and a radius or query range of
-- 1e9 is taken up to the crowd's reach, so that the frame ends (its proximity grid was walked
-- cell by cell over the whole radius, for years).
local expect = require "expect"

local RANGE = "is not a number from 0 to"
local navMesh = rk.NavMesh:create("nav/level.bin", "nav/level.gset")
local scene = rk.Scene:create()
scene:setNavMesh(navMesh)
rk.Director:getInstance():runWithScene(scene)
test.frame(1 / 60)

local agent = rk.NavMeshAgent:create({})
local setters = {"setRadius", "setHeight", "setMaxSpeed", "setMaxAcceleration", "setSeparationWeight"}
local fields = {"radius", "height", "maxSpeed", "maxAcceleration", "separationWeight", "collisionQueryRange",
                "pathOptimizationRange"}
for _, value in ipairs({0 / 0, -1, 1 / 0, -1 / 0, 1e308}) do
    for _, setter in ipairs(setters) do
        expect.fails(function() agent[setter](agent, value) end, RANGE, setter .. "(" .. value .. ")")
    end
    for _, field in ipairs(fields) do
        expect.fails(function() rk.NavMeshAgent:create({[field] = value}) end, "the agent's " .. field .. ": ",
            field .. " = " .. value)
    end
    expect.fails(function() rk.NavMeshObstacle:create(value, 1) end, RANGE, "an obstacle's radius " .. value)
    expect.fails(function() rk.NavMeshObstacle:create(1, value) end, RANGE, "an obstacle's height " .. value)
end
expect.near(agent:getRadius(), 0.6, 1e-6, "the refused values left the agent as it was")

-- Finite but far beyond the mesh: the agent keeps what it was given, the crowd walks no farther
-- than its reach, and the agents walk.
local nodes = {}
for _, params in ipairs({{radius = 1e9}, {collisionQueryRange = 1e9}, {pathOptimizationRange = 3e38},
                         {radius = 3e38, collisionQueryRange = 3e38, maxSpeed = 3e38, maxAcceleration = 3e38}}) do
    local node = rk.Node:create()
    node:setPosition3D({x = 3, y = 0, z = 3})
    scene:addChild(node)
    local walker = rk.NavMeshAgent:create(params)
    node:addComponent(walker)
    walker:move({x = 20, y = 0, z = 20})
    nodes[#nodes + 1] = {node, walker, params}
end
for _ = 1, 10 do test.frame(1 / 60) end
expect.eq(nodes[1][2]:getRadius(), 1e9, "the radius is kept as given")
agent = rk.NavMeshAgent:create({})
local node = rk.Node:create()
node:setPosition3D({x = 3, y = 0, z = 3})
scene:addChild(node)
node:addComponent(agent)
agent:setRadius(1e9)
agent:move({x = 20, y = 0, z = 20})
for _ = 1, 10 do test.frame(1 / 60) end
expect.eq(agent:getRadius(), 1e9, "a radius set on a walking agent is kept too")
local obstacle = rk.NavMeshObstacle:create(1e9, 1e9)
local post = rk.Node:create()
post:setPosition3D({x = 8, y = 0, z = 8})
scene:addChild(post)
post:addComponent(obstacle)
for _ = 1, 3 do test.frame(1 / 60) end

-- An obstacle already in the tile cache given a radius of 2^31 (then 2^127, and a height of
-- 2^30): it keeps what it was given, and the frames end (the tile cache walked every tile
-- column within the radius, 9e16 of them, in the frame after initWith).
local wide = rk.NavMeshObstacle:create(1, 1)
local pole = rk.Node:create()
pole:setPosition3D({x = 5, y = 0, z = 5})
pole:addComponent(wide)
scene:addChild(pole)
test.frame(1 / 60)
for _, sizes in ipairs({{2 ^ 31, 1}, {2 ^ 127, 2 ^ 30}}) do
    expect.eq(wide:initWith(sizes[1], sizes[2]), true, "initWith " .. sizes[1])
    for _ = 1, 10 do test.frame(1 / 60) end
    expect.eq({wide:getRadius(), wide:getHeight()}, sizes, "the sizes are kept as given")
    expect.eq(pole:getPosition3D(), {x = 5, y = 0, z = 5}, "the node stays where it was")
end
