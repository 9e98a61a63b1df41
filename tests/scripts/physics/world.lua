-- A scene with a physics world from scripts: bodies on sprites falling under gravity and read
-- back from the frame, the world's settings and members, its own steps, and the debug view.
local expect = require "expect"

local director = rk.Director:getInstance()
director:setClearColor({r = 0, g = 0, b = 0, a = 1})
local scene = rk.Scene:createWithPhysics()
local world = scene:getPhysicsWorld()
expect.eq(tolua.type(world), "rk.PhysicsWorld", "a plain world value")
expect.truthy(rawequal(world:getScene(), scene), "the world's scene")
expect.eq(world:getGravity(), {x = 0, y = -98}, "default gravity")
director:runWithScene(scene)
test.frame()

-- Settings: out-of-range values are ignored.
expect.eq(world:setSpeed(-1):getSpeed(), 1, "negative speed ignored")
expect.eq(world:setUpdateRate(0):getUpdateRate(), 1, "update rate 0 ignored")
expect.eq(world:setSubsteps(3):getSubsteps(), 3, "substeps")
expect.eq(world:setSubsteps(1):setFixedUpdateRate(0):getFixedUpdateRate(), 0, "still the substep mode")
expect.truthy(world:isAutoStep(), "steps itself")
-- Update callbacks: script functions called around each update; anything else removes them.
local pre, post, order = 0, 0, {}
expect.truthy(rawequal(world:setPreUpdateCallback(function() pre = pre + 1; order[#order + 1] = "pre" end), world),
    "setPreUpdateCallback answers the world")
world:setPostUpdateCallback(function() post = post + 1; order[#order + 1] = "post" end)
test.frame()
expect.eq({pre, post}, {1, 1}, "one update a frame")
expect.eq(order, {"pre", "post"}, "before and after")
world:setPreUpdateCallback(function()
    pre = pre + 10
    world:setPreUpdateCallback(nil) -- a callback may remove itself
end)
test.frame()
test.frame()
expect.eq({pre, post}, {11, 3}, "replaced, then removed by itself")
expect.truthy(rawequal(world:setPostUpdateCallback(42), world), "a value that is no function")
test.frame()
expect.eq(post, 3, "removes the callback")
expect.failsEnding(function() world:setPreUpdateCallback() end, "was expecting 1 \n", "one argument")

-- A red 20 x 20 sprite falls with its body.
test.png("physics_red.png", 20, 20, 255, 0, 0)
local sprite = rk.Sprite:create("physics_red.png")
sprite:setPosition(480, 500)
local body = rk.PhysicsBody:createBox({width = 20, height = 20})
sprite:setPhysicsBody(body)
expect.truthy(rawequal(sprite:getPhysicsBody(), body), "the node's body")
expect.truthy(rawequal(body:getNode(), sprite), "the body's node")
scene:addChild(sprite)
body:retain() -- kept past its sprite's removal below
expect.truthy(rawequal(body:getWorld(), world), "a member of the scene's world")
body:setTag(12)
expect.truthy(rawequal(world:getBody(12), body), "found by its tag")
expect.eq(#world:getAllBodies(), 1, "the world's bodies")

local function red(x, y)
    local r, g, b = test.pixel(x, y)
    return r > 200 and g < 60 and b < 60
end
for i = 1, 30 do test.frame(1 / 60) end
-- 30 steps of 1/60 s from rest: 98 x (1/60)^2 x 30 x 29 / 2 = 11.84 points down.
expect.near(body:getPosition().y, 500 - 98 / 3600 * 435, 0.01, "the body fell")
expect.near(sprite:getPositionY(), body:getPosition().y, 0.001, "the sprite follows")
expect.near(body:getVelocity().y, -98 * 30 / 60, 0.001, "velocity")
local y = math.floor(sprite:getPositionY())
expect.truthy(red(480, y) and red(480, y + 8) and not red(480, y + 12), "drawn where it is")

-- Without automatic steps the frames leave it; the script steps it.
world:setAutoStep(false)
body:setVelocity({x = 0, y = 0})
local before = body:getPosition().y
for i = 1, 3 do test.frame(1 / 60) end
expect.eq(body:getPosition().y, before, "frames do not step it")
world:step(0.5)
world:step(0.5)
expect.near(body:getPosition().y, before - 24.5, 0.001, "two steps of 0.5 s: 98 x 0.25 down")
world:setAutoStep(true)

-- Gravity off, forces and the body's switches.
world:setGravity({x = 0, y = 0})
body:setVelocity({x = 0, y = 0}):setAngularVelocity(0)
body:applyImpulse({x = body:getMass() * 60, y = 0})
local x = body:getPosition().x
test.frame(1 / 60)
expect.near(body:getPosition().x, x + 1, 0.001, "60 points per second for a frame")

-- The debug view draws the shapes in red; clearing the mask removes it.
local box = rk.Node:create()
box:setContentSize({width = 60, height = 40})
box:setAnchorPoint({x = 0.5, y = 0.5})
box:setPosition(200, 200)
box:setPhysicsBody(rk.PhysicsBody:createBox({width = 60, height = 40}))
scene:addChild(box)
world:setDebugDrawMask(rk.PhysicsWorld.DEBUGDRAW_ALL)
test.frame(1 / 60)
local outline = false
for row = 217, 222 do outline = outline or test.pixel(200, row) > 200 end
expect.truthy(outline, "the box's red outline at its top edge")
world:setDebugDrawMask(rk.PhysicsWorld.DEBUGDRAW_NONE)
test.frame(1 / 60)
expect.eq(test.pixel(200, 219), 0, "no debug view")

-- Members leave the world with their nodes; removal by tag and by body returns the world.
expect.truthy(rawequal(world:removeBody(99), world), "no body of that tag")
sprite:removeFromParent()
expect.eq(body:getWorld(), nil, "left with its node")
expect.truthy(rawequal(world:removeBody(box:getPhysicsBody()), world), "removed by body")
expect.eq(#world:getAllBodies(), 0, "no members")
world:removeAllBodies():removeAllJoints()
body:release()
