-- Numbers the physics library aborts the process on, given to the physics rows: NaN, the
-- infinities, 1e308 (infinite as a float) and, where the library wants them so, negative numbers
-- and a gear ratio of 0. Each row raises an error naming the value, changes nothing, and the world
-- steps on. The numbers the rows take (the largest float, an infinite limit, a friction of 0)
-- still go through, and a node moved or turned to no place leaves its body where it was.
local expect = require "expect"
local scenes = require "scenes"

local nan, inf, big = 0 / 0, math.huge, 1e308
local NOT_FINITE = {nan, inf, -inf, big, -big}
local NEGATIVE = {nan, -1, -inf, -big}
local RANGE = "is not a number from"

local scene, world = scenes.physics({x = 0, y = -100})
local function bodyNode(body, x)
    local node = rk.Node:create()
    node:setPosition(x or 100, 100)
    node:setPhysicsBody(body)
    scene:addChild(node)
    return node
end
local a = bodyNode(rk.PhysicsBody:createBox({width = 20, height = 20}), 100)
local b = bodyNode(rk.PhysicsBody:createCircle(10), 150)
local ba, bb = a:getPhysicsBody(), b:getPhysicsBody()
local shape = ba:getFirstShape()
local zero = {x = 0, y = 0}
local function joint(j)
    world:addJoint(j)
    return j
end
local joints = {
    limit = joint(rk.PhysicsJointLimit:construct(ba, bb, zero, zero)),
    distance = joint(rk.PhysicsJointDistance:construct(ba, bb, zero, zero)),
    spring = joint(rk.PhysicsJointSpring:construct(ba, bb, zero, zero, 10, 1)),
    groove = joint(rk.PhysicsJointGroove:construct(ba, bb, zero, {x = 10, y = 0}, zero)),
    rotarySpring = joint(rk.PhysicsJointRotarySpring:construct(ba, bb, 1, 1)),
    rotaryLimit = joint(rk.PhysicsJointRotaryLimit:construct(ba, bb)),
    ratchet = joint(rk.PhysicsJointRatchet:construct(ba, bb, 1, 1)),
    gear = joint(rk.PhysicsJointGear:construct(ba, bb, 1, 1)),
    motor = joint(rk.PhysicsJointMotor:construct(ba, bb, 1)),
}
test.frame()

local function v2(v) return {x = v, y = 0} end
local function triangle(v) return {{x = v, y = 0}, {x = 10, y = 0}, {x = 0, y = 10}} end
local box = {width = 10, height = 10}
-- {values, function(v)}: each call with each value raises the range error.
local cases = {
    -- Bodies.
    {NOT_FINITE, function(v) ba:setRotationOffset(v) end},
    {NOT_FINITE, function(v) ba:applyTorque(v) end},
    {NOT_FINITE, function(v) ba:setAngularVelocity(v) end},
    {NEGATIVE, function(v) ba:setAngularVelocityLimit(v) end},
    {NEGATIVE, function(v) ba:setVelocityLimit(v) end},
    {NOT_FINITE, function(v) ba:setPositionOffset(v2(v)) end},
    {NOT_FINITE, function(v) ba:setVelocity(v2(v)) end},
    {NOT_FINITE, function(v) ba:setVelocity({x = 0, y = v}) end},
    {NOT_FINITE, function(v) ba:applyImpulse(v2(v)) end},
    {NOT_FINITE, function(v) ba:applyImpulse(v2(1), v2(v)) end},
    {NOT_FINITE, function(v) ba:applyForce(v2(v)) end},
    {NOT_FINITE, function(v) ba:applyForce(v2(1), v2(v)) end},
    {NOT_FINITE, function(v) rk.PhysicsBody:create(v) end},
    {NOT_FINITE, function(v) rk.PhysicsBody:create(1, v) end},
    {NOT_FINITE, function(v) rk.PhysicsBody:createCircle(v) end},
    {NOT_FINITE, function(v) rk.PhysicsBody:createCircle(10, {}, v2(v)) end},
    {NOT_FINITE, function(v) rk.PhysicsBody:createBox(box, {}, v2(v)) end},
    {NOT_FINITE, function(v) rk.PhysicsBody:createEdgeSegment(v2(v), v2(1)) end},
    {NOT_FINITE, function(v) rk.PhysicsBody:createEdgeSegment(zero, v2(1), {}, v) end},
    {NOT_FINITE, function(v) rk.PhysicsBody:createEdgeBox(box, {}, v) end},
    {NOT_FINITE, function(v) rk.PhysicsBody:createEdgeBox(box, {}, 1, v2(v)) end},
    {NOT_FINITE, function(v) rk.PhysicsBody:createEdgeChain(triangle(0), {}, v) end},
    {NOT_FINITE, function(v) rk.PhysicsBody:createEdgePolygon(triangle(0), {}, v) end},
    {NOT_FINITE, function(v) rk.PhysicsBody:createPolygon(triangle(0), {}, v2(v)) end},
    -- Materials, wherever they are given.
    {NEGATIVE, function(v) rk.PhysicsBody:createBox(box, {friction = v}) end},
    {NEGATIVE, function(v) rk.PhysicsBody:createBox(box, {restitution = v}) end},
    {NOT_FINITE, function(v) rk.PhysicsBody:createBox(box, {density = v}) end},
    {NEGATIVE, function(v) rk.PhysicsBody:createPolygon(triangle(0), {friction = v}) end},
    {NEGATIVE, function(v) shape:setMaterial({friction = v}) end},
    {NEGATIVE, function(v) shape:setMaterial({restitution = v}) end},
    {NEGATIVE, function(v) rk.PhysicsShapeCircle:create(10, {restitution = v}) end},
    -- Shapes.
    {NEGATIVE, function(v) shape:setFriction(v) end},
    {NEGATIVE, function(v) shape:setRestitution(v) end},
    {NOT_FINITE, function(v) rk.PhysicsShapeCircle:create(v) end},
    {NOT_FINITE, function(v) rk.PhysicsShapeCircle:create(10, {}, v2(v)) end},
    {NOT_FINITE, function(v) rk.PhysicsShapeBox:create(box, {}, zero, v) end},
    {NOT_FINITE, function(v) rk.PhysicsShapeBox:create(box, {}, v2(v)) end},
    {NOT_FINITE, function(v) rk.PhysicsShapeEdgeSegment:create(zero, v2(1), {}, v) end},
    {NOT_FINITE, function(v) rk.PhysicsShapeEdgeSegment:create(v2(v), v2(1)) end},
    {NOT_FINITE, function(v) rk.PhysicsShapeEdgeBox:create(box, {}, v) end},
    {NOT_FINITE, function(v) rk.PhysicsShapeEdgeBox:create(box, {}, 1, v2(v)) end},
    {NOT_FINITE, function(v) rk.PhysicsShapeEdgeChain:create(triangle(0), {}, v) end},
    {NOT_FINITE, function(v) rk.PhysicsShapeEdgePolygon:create(triangle(0), {}, v) end},
    -- Joints: their constructors and setters.
    {NOT_FINITE, function(v) rk.PhysicsJointFixed:construct(ba, bb, v2(v)) end},
    {NOT_FINITE, function(v) rk.PhysicsJointLimit:construct(ba, bb, v2(v), zero) end},
    {NOT_FINITE, function(v) rk.PhysicsJointLimit:construct(ba, bb, zero, zero, v, 10) end},
    {NOT_FINITE, function(v) rk.PhysicsJointPin:construct(ba, bb, v2(v)) end},
    {NOT_FINITE, function(v) rk.PhysicsJointPin:construct(ba, bb, zero, v2(v)) end},
    {NOT_FINITE, function(v) rk.PhysicsJointDistance:construct(ba, bb, zero, v2(v)) end},
    {NOT_FINITE, function(v) rk.PhysicsJointSpring:construct(ba, bb, zero, zero, v, 1) end},
    {NOT_FINITE, function(v) rk.PhysicsJointSpring:construct(ba, bb, zero, zero, 10, v) end},
    {NOT_FINITE, function(v) rk.PhysicsJointGroove:construct(ba, bb, v2(v), v2(10), zero) end},
    {NOT_FINITE, function(v) rk.PhysicsJointRotarySpring:construct(ba, bb, v, 1) end},
    {NOT_FINITE, function(v) rk.PhysicsJointRotarySpring:construct(ba, bb, 1, v) end},
    {NOT_FINITE, function(v) rk.PhysicsJointRotaryLimit:construct(ba, bb, v, 1) end},
    {NOT_FINITE, function(v) rk.PhysicsJointRatchet:construct(ba, bb, v, 1) end},
    {NOT_FINITE, function(v) rk.PhysicsJointGear:construct(ba, bb, v, 1) end},
    {NOT_FINITE, function(v) rk.PhysicsJointMotor:construct(ba, bb, v) end},
    {NEGATIVE, function(v) joints.motor:setMaxForce(v) end},
    {NEGATIVE, function(v) joints.limit:setMaxForce(v) end},
    {NOT_FINITE, function(v) joints.limit:setAnchr1(v2(v)) end},
    {NOT_FINITE, function(v) joints.limit:setMin(v) end},
    {NOT_FINITE, function(v) joints.distance:setDistance(v) end},
    {NOT_FINITE, function(v) joints.spring:setAnchr2(v2(v)) end},
    {NOT_FINITE, function(v) joints.spring:setStiffness(v) end},
    {NOT_FINITE, function(v) joints.spring:setRestLength(v) end},
    {NOT_FINITE, function(v) joints.spring:setDamping(v) end},
    {NOT_FINITE, function(v) joints.groove:setGrooveA(v2(v)) end},
    {NOT_FINITE, function(v) joints.groove:setAnchr2(v2(v)) end},
    {NOT_FINITE, function(v) joints.rotarySpring:setStiffness(v) end},
    {NOT_FINITE, function(v) joints.rotarySpring:setDamping(v) end},
    {NOT_FINITE, function(v) joints.rotarySpring:setRestAngle(v) end},
    {NOT_FINITE, function(v) joints.rotaryLimit:setMax(v) end},
    {NOT_FINITE, function(v) joints.ratchet:setRatchet(v) end},
    {NOT_FINITE, function(v) joints.gear:setPhase(v) end},
    {NOT_FINITE, function(v) joints.motor:setRate(v) end},
    -- The world.
    {NOT_FINITE, function(v) world:setGravity(v2(v)) end},
    {NOT_FINITE, function(v) world:setSpeed(v) end},
    {{nan, inf, big, 1001, -1}, function(v) world:setSubsteps(v) end},
    {{nan, inf, big, 1001, -1}, function(v) world:setFixedUpdateRate(v) end},
}
local function shown(v) return v ~= v and "nan" or (v == inf and "inf") or (v == -inf and "-inf") or string.format("%.9g", v) end
for i, case in ipairs(cases) do
    for _, v in ipairs(case[1]) do
        local message = expect.fails(function() case[2](v) end, RANGE, "case " .. i .. " with " .. shown(v))
        expect.truthy(string.find(message, shown(v) .. " " .. RANGE, 1, true) or
                      string.find(message, "inf " .. RANGE, 1, true), "case " .. i .. " names the value: " .. message)
    end
end
-- A gear ratio of 0 is none (the joint divides by it), nor one that is not finite.
for _, call in ipairs({function(v) joints.gear:setRatio(v) end,
                       function(v) rk.PhysicsJointGear:construct(ba, bb, 1, v) end}) do
    expect.fails(function() call(0) end, "0 is no gear ratio", "ratio 0")
    for _, v in ipairs(NOT_FINITE) do expect.fails(function() call(v) end, RANGE, "ratio " .. shown(v)) end
end

-- A contact's solve record refuses them too, inside the contact's handler.
local solveErrors = {}
local listener = rk.EventListenerPhysicsContact:create()
listener:registerScriptHandler(function() return true end, 53)
listener:registerScriptHandler(function(contact, solve)
    for _, set in ipairs({function(v) solve:setFriction(v) end, function(v) solve:setRestitution(v) end,
                          function(v) solve:setSurfaceVelocity(v2(v)) end}) do
        local ok, message = pcall(set, nan)
        solveErrors[#solveErrors + 1] = not ok and string.find(message, "nan " .. RANGE, 1, true) ~= nil
    end
    return true
end, 54)
rk.Director:getInstance():getEventDispatcher():addEventListenerWithFixedPriority(listener, 1)
ba:setContactTestBitmask(-1)
bb:setContactTestBitmask(-1)
b:setPosition(105, 100)
for _ = 1, 5 do test.frame(1 / 60) end
expect.truthy(#solveErrors >= 3, "the contact was solved")
for i, refused in ipairs(solveErrors) do expect.truthy(refused, "solve setter " .. i .. " refused NaN") end

-- Nodes moved or turned to no place: their bodies stay where they were.
a:setRotation(nan)
b:setPositionX(inf)
for _ = 1, 10 do test.frame(1 / 60) end
local p = bb:getPosition()
expect.truthy(p.x == p.x and math.abs(p.x) < 1e6, "the body of the node moved to no place stayed: " .. p.x)
local r = ba:getRotation()
expect.truthy(r == r, "the body of the node turned to no place kept its angle")

-- What the rows take: the largest float, an infinite limit and maximum force, nothing negative.
ba:setMass(PHYSICS_INFINITY)
ba:setMass(1)
ba:setVelocityLimit(inf)
ba:setAngularVelocityLimit(PHYSICS_INFINITY)
joints.motor:setMaxForce(inf)
shape:setFriction(0)
shape:setMaterial({density = 1, restitution = 0, friction = 0})
world:setSubsteps(1000)
world:setSubsteps(1)
world:setFixedUpdateRate(0)
world:setSpeed(-1)
expect.eq(world:getSpeed(), 1, "a negative speed is ignored, as before")
ba:setVelocity({x = 3e38, y = -3e38})
ba:setVelocity(zero)
for _ = 1, 3 do test.frame(1 / 60) end
expect.eq(ba:getVelocityLimit(), inf, "an infinite limit")
