-- Navigation from scripts: a navigation mesh loaded from the bundle (the test wrote a level's
-- tiled file and geometry text into src/nav/), set on a running scene; an agent made from a
-- parameter table walks to its target and calls a script function back once per frame with
-- the time since the move; an obstacle carves the mesh; the debug picture; the rows' forms and
-- refusals.
local expect = require "expect"

local STEP = 1 / 60
local function frames(n)
    for _ = 1, n do test.frame(STEP) end
end

-- ---- The navigation mesh -----------------------------------------------------------------------
expect.eq(rk.NavMesh:create("nav/missing.bin", "nav/level.gset"), nil, "a missing file loads nothing")
expect.eq(rk.NavMesh:create("nav/level.bin", "nav/missing.gset"), nil, "nor a missing geometry text")
local navMesh = rk.NavMesh:create("nav/level.bin", "nav/level.gset")
expect.eq(tolua.type(navMesh), "rk.NavMesh", "loaded")
expect.eq(navMesh:isDebugDrawEnabled(), false, "no debug picture at first")

local scene = rk.Scene:create()
expect.eq(scene:getNavMesh(), nil, "a scene has none at first")
expect.truthy(rawequal(scene:setNavMesh(navMesh), scene), "setNavMesh answers the scene")
expect.truthy(rawequal(scene:getNavMesh(), navMesh), "the same script value back")
rk.Director:getInstance():runWithScene(scene)

-- ---- Agent parameters --------------------------------------------------------------------------
local defaults = rk.NavMeshAgent:create({})
expect.eq(tolua.type(defaults), "rk.NavMeshAgent", "an agent")
expect.near(defaults:getRadius(), 0.6, 1e-6, "default radius")
expect.near(defaults:getHeight(), 2, 1e-6, "default height")
expect.near(defaults:getMaxAcceleration(), 8, 1e-6, "default acceleration")
expect.near(defaults:getMaxSpeed(), 3.5, 1e-6, "default speed")
expect.near(defaults:getSeparationWeight(), 2, 1e-6, "default separation")
expect.eq(defaults:getObstacleAvoidanceType(), 3, "default avoidance")
expect.eq(defaults:getSyncFlag(), 3, "syncs both ways")
expect.eq(rk.NavMeshAgent:getNavMeshAgentComponentName(), "___NavMeshAgentComponent___", "component name")
expect.eq(defaults:getName(), "___NavMeshAgentComponent___", "named so")
local tuned = rk.NavMeshAgent:create({radius = 1, height = "tall", maxSpeed = 6, obstacleAvoidanceType = 257})
expect.eq({tuned:getRadius(), tuned:getHeight(), tuned:getMaxSpeed(), tuned:getObstacleAvoidanceType()},
    {1, 2, 6, 1}, "numbers taken, others defaulted, bytes cut to 8 bits")
expect.fails(function() rk.NavMeshAgent:create(5) end,
    "invalid arguments in function 'lua_rook_navmesh_NavMeshAgent_create'", "a number is no parameter table")
expect.failsEnding(function() rk.NavMeshAgent:create() end, "was expecting 1\n ", "static count text")
expect.failsEnding(function() defaults:setMaxSpeed() end, "was expecting 1 \n", "member count text")
expect.eq(defaults:getUserData(), nil, "no script form of the user data")
expect.fails(function() defaults:setUserData(1) end,
    "invalid arguments in function 'lua_rook_navmesh_NavMeshAgent_setUserData'", "nor a way to set it")
local link = defaults:getCurrentOffMeshLinkData()
expect.eq(link, {startPosition = {x = 0, y = 0, z = 0}, endPosition = {x = 0, y = 0, z = 0}}, "not on a link")
expect.eq(defaults:isOnOffMeshLink(), false, "not on a link")
expect.eq(defaults:getCurrentVelocity(), {x = 0, y = 0, z = 0}, "in no crowd: no velocity")

-- ---- An agent walking --------------------------------------------------------------------------
local walker = rk.Node:create()
walker:setPosition3D({x = 3, y = 0, z = 3})
local agent = rk.NavMeshAgent:create({maxSpeed = 5, maxAcceleration = 20})
walker:addComponent(agent)
scene:addChild(walker)
frames(1)

local times = {}
local calledWith
local answered = agent:move({x = 22, y = 0, z = 20}, function(who, t)
    calledWith = who
    times[#times + 1] = t
end)
expect.truthy(rawequal(answered, agent), "move answers the agent")
frames(4)
expect.eq(#times, 4, "called once per frame")
expect.truthy(rawequal(calledWith, agent), "with the agent")
for i = 2, 4 do
    expect.near(times[i], (i - 1) * STEP, 1e-4, "the time since the move grows by the frame's delta")
end
frames(400)
local p = walker:getPosition3D()
expect.near(p.x, 22, 0.5, "arrived in x")
expect.near(p.z, 20, 0.5, "arrived in z")
expect.eq(#times, 404, "still called after arriving")
agent:stop()
frames(2)
expect.eq(#times, 404, "not while stopped")
agent:resume()
expect.truthy(rawequal(agent:move({x = 4, y = 0, z = 4}), agent), "a move without a function")
frames(2)
expect.eq(#times, 404, "clears the function")

expect.failsEnding(function() agent:move() end, "rk.NavMeshAgent:move has wrong number of arguments: 0, was expecting 1 \n",
    "move without a destination")
expect.fails(function() agent:move(5, function() end) end,
    "invalid arguments in function 'lua_rook_navmesh_NavMeshAgent_move'", "a destination is a table")
expect.fails(function() agent:move(5) end, "invalid arguments in function 'lua_rook_navmesh_NavMeshAgent_move'",
    "also without a function")

-- Orientation and sync flags.
agent:setAutoOrientation(false)
agent:setOrientationRefAxes({x = 1, y = 0, z = 0})
agent:setSyncFlag(0)
expect.eq(agent:getSyncFlag(), 0, "sync flag stored")
local before = walker:getPosition3D()
agent:move({x = 20, y = 0, z = 4})
frames(30)
expect.eq(walker:getPosition3D(), before, "sync flag 0: the node stays")
agent:setSyncFlag(3)
frames(30)
local now = walker:getPosition3D()
expect.truthy(math.abs(now.x - before.x) + math.abs(now.z - before.z) > 1, "and follows again with flag 3")
agent:pause()
agent:setMaxSpeed(2)
agent:setRadius(0.5)
agent:setHeight(1.8)
agent:setMaxAcceleration(10)
agent:setSeparationWeight(1)
agent:setObstacleAvoidanceType(2)
agent:syncToAgent()
agent:syncToNode()
agent:completeOffMeshLink()
agent:setAutoTraverseOffMeshLink(true)
expect.eq({agent:getMaxSpeed(), agent:getRadius(), agent:getSeparationWeight(), agent:getObstacleAvoidanceType()},
    {2, 0.5, 1, 2}, "setters")

-- ---- An obstacle -------------------------------------------------------------------------------
expect.eq(rk.NavMeshObstacle:getNavMeshObstacleComponentName(), "___NavMeshObstacleComponent___", "component name")
local obstacle = rk.NavMeshObstacle:create(1.5, 2)
expect.eq({obstacle:getRadius(), obstacle:getHeight(), obstacle:getSyncFlag()}, {1.5, 2, 3}, "sizes and flag")
local plain = rk.NavMeshObstacle:new()
expect.eq({plain:getRadius(), plain:getHeight()}, {0, 0}, "new: no size")
expect.eq(plain:initWith(1, 3), true, "initWith answers true")
expect.eq({plain:getRadius(), plain:getHeight(), plain:getName()}, {1, 3, "___NavMeshObstacleComponent___"}, "initWith")
local post = rk.Node:create()
post:setPosition3D({x = 14, y = 0, z = 14})
post:addComponent(obstacle)
scene:addChild(post)
obstacle:setSyncFlag(1)
frames(10)
obstacle:syncToObstacle()
obstacle:syncToNode()
expect.eq(post:getPosition3D(), {x = 14, y = 0, z = 14}, "the node stays where the obstacle is")

-- ---- The debug picture and registration by hand ------------------------------------------------
navMesh:setDebugDrawEnable(true)
expect.eq(navMesh:isDebugDrawEnabled(), true, "debug picture on")
frames(1)
navMesh:debugDraw(nil)
scene:setNavMeshDebugCamera(scene:getDefaultCamera())
frames(1)
navMesh:setDebugDrawEnable(false)

local loose = rk.NavMeshAgent:new()
navMesh:addNavMeshAgent(loose)
navMesh:update(STEP)
navMesh:removeNavMeshAgent(loose)
local empty = rk.NavMesh:new()
empty:addNavMeshAgent(loose)
empty:addNavMeshObstacle(plain)
empty:update(STEP)
expect.fails(function() navMesh:addNavMeshAgent(plain) end,
    "invalid arguments in function 'lua_rook_navmesh_NavMesh_addNavMeshAgent'", "an obstacle is no agent")

-- Taking the mesh away leaves its agents standing.
scene:setNavMesh(nil)
expect.eq(scene:getNavMesh(), nil, "no mesh")
frames(2)
expect.eq(agent:getCurrentVelocity(), {x = 0, y = 0, z = 0}, "out of the crowd")
