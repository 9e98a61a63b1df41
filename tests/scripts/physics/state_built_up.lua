-- Numbers each within what the rows take (a stiffness near 3e38, a mass of 1e-38 pushed by forces
-- of 3e38, a gravity or a speed of 3e38, a negative damping) build up over frames into a body
-- state beyond what the engine's floats hold, or NaN. The world's step brings such a body back
-- within range after each step, so that nothing the engine or a script does with it next
-- (moving its offset, its node, setting its velocity, mass or moment, stepping again) reaches
-- the library's checks with it: those ended the process ("Aborting due to Chipmunk error:
-- Body's position is invalid.").
local expect = require "expect"
local scenes = require "scenes"

local function finite(v) return v == v and math.abs(v) <= 3.4028234663852886e38 end

local builds = {
    {"a stiff spring", function(world, a, b)
        world:addJoint(rk.PhysicsJointSpring:construct(a, b, {x = 0, y = 0}, {x = 0, y = 0}, 3e38, 1))
    end},
    {"a damped spring", function(world, a, b)
        world:addJoint(rk.PhysicsJointSpring:construct(a, b, {x = 0, y = 0}, {x = 0, y = 0}, 1, 3e38))
    end},
    {"a stiff rotary spring", function(world, a, b)
        world:addJoint(rk.PhysicsJointRotarySpring:construct(a, b, 3e38, 3e38))
    end},
    {"a fast motor", function(world, a, b) world:addJoint(rk.PhysicsJointMotor:construct(a, b, 3e38)) end},
    {"a light body pushed each frame", function(world, a) a:setMass(1e-38) end,
        function(a) a:applyForce({x = 3e38, y = 3e38}) end},
    {"a light body turned each frame", function(world, a) a:setMoment(1e-38) end, function(a) a:applyTorque(3e38) end},
    {"a huge gravity", function(world) world:setGravity({x = 3e38, y = 3e38}) end},
    {"a huge speed", function(world, a) world:setSpeed(3e38) a:setVelocity({x = 3e38, y = 3e38}) end},
    {"a huge velocity", function(world, a) a:setVelocity({x = 3e38, y = 3e38}) end},
    {"a negative damping", function(world, a) a:setLinearDamping(-3e38) a:setAngularDamping(-3e38)
        a:setVelocity({x = 1, y = 1}) a:setAngularVelocity(1) end},
    {"masses far apart", function(world, a, b) a:setMass(3e38) b:setMass(1e-38) end},
}
local thens = {
    {"its offset moved", function(a) a:setPositionOffset({x = 1, y = 1}) end},
    {"its offset turned", function(a) a:setRotationOffset(10) end},
    {"stopped", function(a) a:setVelocity({x = 0, y = 0}) a:setAngularVelocity(0) end},
    {"pushed", function(a) a:applyImpulse({x = 1, y = 1}) a:applyForce({x = 1, y = 1}) a:applyTorque(1) end},
    {"its node moved", function(a, node) node:setPosition(10, 10) node:setRotation(10) end},
    {"weighed again", function(a) a:setMass(2) a:setMoment(2) end},
    {"made static", function(a) a:setDynamic(false) end},
    {"given a shape", function(a) a:addShape(rk.PhysicsShapeCircle:create(3)) end},
}
for _, build in ipairs(builds) do
    for _, after in ipairs(thens) do
        local what = build[1] .. ", then " .. after[1]
        local scene, world = scenes.physics({x = 0, y = -100})
        local function body(x)
            local b = rk.PhysicsBody:createBox({width = 4, height = 4})
            local n = rk.Node:create()
            n:setPosition(x, 100)
            n:setPhysicsBody(b)
            scene:addChild(n)
            return b, n
        end
        local a, node = body(100)
        local b = body(120)
        test.frame(1 / 60)
        build[2](world, a, b)
        for _ = 1, 60 do
            if build[3] then build[3](a) end
            test.frame(1 / 60)
        end
        after[2](a, node)
        for _ = 1, 3 do test.frame(1 / 60) end
        local v, p = a:getVelocity(), a:getPosition()
        expect.truthy(finite(v.x) and finite(v.y) and finite(a:getAngularVelocity()), what .. ": a velocity in range")
        expect.truthy(finite(p.x) and finite(p.y) and finite(a:getRotation()), what .. ": a place in range")
        expect.truthy(finite(node:getPositionX()) and finite(node:getPositionY()), what .. ": its node in range")
    end
end
