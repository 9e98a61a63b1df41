-- Joints from scripts: each kind made and taken in by the world, its bodies held as it says,
-- its parameters before and after, the body's joint list, and joints gone with their bodies.
local expect = require "expect"
local scenes = require "scenes"

local scene, world = scenes.physics({x = 0, y = 0})

local function bodyAt(x, y, dynamic)
    local node = rk.Node:create()
    node:setPosition(x, y)
    local body = rk.PhysicsBody:createCircle(5, {density = 1})
    body:setDynamic(dynamic ~= false)
    node:setPhysicsBody(body)
    scene:addChild(node)
    return body, node
end
local function frames(n)
    for i = 1, n do test.frame(1 / 60) end
end
local function distance(a, b)
    local p, q = a:getPosition(), b:getPosition()
    return math.sqrt((p.x - q.x) ^ 2 + (p.y - q.y) ^ 2)
end

-- Each kind: made, taken in, and holding.
local a, b = bodyAt(300, 300, false), bodyAt(400, 300)
frames(1)
local kinds = {
    {"rk.PhysicsJointPin", rk.PhysicsJointPin:construct(a, b, {x = 350, y = 300})},
    {"rk.PhysicsJointPin", rk.PhysicsJointPin:construct(a, b, {x = 50, y = 0}, {x = -50, y = 0})},
    {"rk.PhysicsJointLimit", rk.PhysicsJointLimit:construct(a, b, {x = 0, y = 0}, {x = 0, y = 0})},
    {"rk.PhysicsJointLimit", rk.PhysicsJointLimit:construct(a, b, {x = 0, y = 0}, {x = 0, y = 0}, 50, 150)},
    {"rk.PhysicsJointDistance", rk.PhysicsJointDistance:construct(a, b, {x = 0, y = 0}, {x = 0, y = 0})},
    {"rk.PhysicsJointSpring", rk.PhysicsJointSpring:construct(a, b, {x = 0, y = 0}, {x = 0, y = 0}, 100, 1)},
    {"rk.PhysicsJointGroove", rk.PhysicsJointGroove:construct(a, b, {x = 50, y = 0}, {x = 150, y = 0}, {x = 0, y = 0})},
    {"rk.PhysicsJointRotarySpring", rk.PhysicsJointRotarySpring:construct(a, b, 100, 1)},
    {"rk.PhysicsJointRotaryLimit", rk.PhysicsJointRotaryLimit:construct(a, b)},
    {"rk.PhysicsJointRotaryLimit", rk.PhysicsJointRotaryLimit:construct(a, b, -1, 1)},
    {"rk.PhysicsJointRatchet", rk.PhysicsJointRatchet:construct(a, b, 0, 0.5)},
    {"rk.PhysicsJointGear", rk.PhysicsJointGear:construct(a, b, 0, 1)},
    {"rk.PhysicsJointMotor", rk.PhysicsJointMotor:construct(a, b, 2)},
}
for i, k in ipairs(kinds) do
    expect.eq(tolua.type(k[2]), k[1], "joint " .. i .. " by its class")
    expect.eq(k[2]:getWorld(), nil, "not in a world yet")
    expect.truthy(rawequal(world:addJoint(k[2]), world), "added")
end
expect.eq(#a:getJoints(), #kinds, "every joint in the body's list")
expect.eq(tolua.type(a:getJoints()[1]), "rk.PhysicsJointPin", "listed by class")
frames(1)
for i, k in ipairs(kinds) do
    expect.truthy(rawequal(k[2]:getWorld(), world), "joint " .. i .. " taken in")
    expect.truthy(rawequal(k[2]:getBodyA(), a) and rawequal(k[2]:getBodyB(), b), "its bodies")
end
world:removeAllJoints()
expect.eq(#a:getJoints(), 0, "all gone")
local ok, message = pcall(function() kinds[1][2]:getTag() end)
expect.truthy(not ok and message:find("invalid 'cobj'", 1, true), "a deleted joint refuses its rows")

-- A distance joint holds; a motor turns B.
b:getNode():setPosition(400, 300)
b:setVelocity({x = 0, y = 0}):setAngularVelocity(0)
frames(1)
local distanceJoint = rk.PhysicsJointDistance:construct(a, b, {x = 0, y = 0}, {x = 0, y = 0})
world:addJoint(distanceJoint)
frames(1)
b:setVelocity({x = 0, y = 100})
frames(30)
expect.near(distance(a, b), 100, 0.5, "the distance is kept")
expect.truthy(b:getPosition().y > 320, "B went round")
world:removeJoint(distanceJoint)
local motor = rk.PhysicsJointMotor:construct(a, b, 3)
world:addJoint(motor)
frames(30)
expect.near(math.abs(b:getAngularVelocity() - a:getAngularVelocity()), 3, 0.01, "the motor's rate")
expect.near(motor:getRate(), 3, 1e-6, "read from the library")
motor:setRate(-1)
frames(30)
expect.near(math.abs(b:getAngularVelocity()), 1, 0.01, "a new rate")
world:removeJoint(motor, true)

-- Parameters before the world takes a joint.
local limit = rk.PhysicsJointLimit:construct(a, b, {x = 0, y = 0}, {x = 0, y = 0})
expect.eq({limit:getMin(), limit:getMax()}, {0, 0}, "pending values, not the construction's")
expect.eq(limit:setMin(5):getMin(), 5, "a pending value")
expect.eq(limit:setMaxForce(100):getMaxForce(), PHYSICS_INFINITY, "max force once taken in")
expect.eq(limit:setTag(4):getTag(), 4, "tag")
expect.eq(limit:setCollisionEnable(false):isCollisionEnabled(), false, "collision switch")
world:addJoint(limit)
frames(1)
expect.eq({limit:getMin(), limit:getMaxForce()}, {5, 100}, "applied")
expect.truthy(limit:getMax() > 0, "the library's max")
limit:setEnable(true)
limit:setEnable(false)
expect.eq(limit:getWorld(), nil, "disabled")
limit:setEnable(true)
frames(1)
expect.truthy(rawequal(limit:getWorld(), world), "back")
limit:removeFormWorld()
expect.eq(limit:getWorld(), nil, "removed, alive")
world:addJoint(limit)
frames(1)

-- A joint of a body with itself is refused; joints go with a body that leaves the world.
expect.eq(rk.PhysicsJointPin:construct(a, a, {x = 0, y = 0}), nil, "one body twice")
expect.eq(rk.PhysicsJointGear:construct(nil, b, 0, 1), nil, "a missing body")
b:getNode():removeFromParent()
ok = pcall(function() limit:getMin() end)
expect.truthy(not ok, "the limit went with body B")
expect.eq(#a:getJoints(), 0, "and out of A's list")
