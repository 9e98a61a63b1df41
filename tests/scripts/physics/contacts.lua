-- Contacts heard by script handlers: a ball landing on a floor, the phases in order with the
-- contact and its solve records, verdicts from the begin and pre-solve functions, and the
-- handler kinds a listener takes.
local expect = require "expect"
local scenes = require "scenes"

local director = rk.Director:getInstance()
local dispatcher = director:getEventDispatcher()

-- A fresh scene: a floor along y = 100 and a ball of radius 10 above it, both reported.
local function stage()
    local scene = scenes.physics({x = 0, y = -1000})
    local floorNode = rk.Node:create()
    local floor = rk.PhysicsBody:createEdgeSegment({x = 0, y = 100}, {x = 960, y = 100})
    floor:setContactTestBitmask(-1)
    floorNode:setPhysicsBody(floor)
    scene:addChild(floorNode)
    local ballNode = rk.Node:create()
    ballNode:setPosition(480, 130)
    local ball = rk.PhysicsBody:createCircle(10, {density = 1, restitution = 0, friction = 0.5})
    ball:setContactTestBitmask(-1)
    ballNode:setPhysicsBody(ball)
    scene:addChild(ballNode)
    return scene, floor, ball, ballNode
end

local function frames(n)
    for i = 1, n do test.frame(1 / 60) end
end

local listeners = {}
local function listen(handlers)
    local listener = rk.EventListenerPhysicsContact:create()
    for kind, f in pairs(handlers) do listener:registerScriptHandler(f, kind) end
    dispatcher:addEventListenerWithFixedPriority(listener, #listeners + 1)
    listeners[#listeners + 1] = listener
    return listener
end
local function unlisten()
    for _, l in ipairs(listeners) do dispatcher:removeEventListener(l) end
    listeners = {}
end

local BEGIN, PRESOLVE, POSTSOLVE, SEPARATE = 53, 54, 55, 56

-- The phases in order, with what each function receives.
local scene, floor, ball, ballNode = stage()
local codes, firstContact, kept = {}, nil, nil
listen({
    [BEGIN] = function(contact)
        expect.eq(tolua.type(contact), "rk.PhysicsContact", "the contact")
        expect.eq(contact:getEventCode(), 1, "begin")
        expect.eq(contact:getPreContactData(), nil, "nothing before the first begin")
        local data = contact:getContactData()
        expect.eq(data.POINT_MAX, 4, "point capacity")
        expect.truthy(#data.points >= 1 and #data.points <= 4, "the touch's points")
        expect.near(math.abs(data.normal.y), 1, 1e-3, "a vertical normal")
        local shapes = {tolua.type(contact:getShapeA()), tolua.type(contact:getShapeB())}
        table.sort(shapes)
        expect.eq(shapes, {"rk.PhysicsShapeCircle", "rk.PhysicsShapeEdgeSegment"}, "the shapes by their classes")
        firstContact = contact
        codes[#codes + 1] = 1
        return true
    end,
    [PRESOLVE] = function(contact, solve)
        expect.truthy(rawequal(contact, firstContact), "one contact from begin to separate")
        expect.eq(tolua.type(solve), "rk.PhysicsContactPreSolve", "the pre-solve record")
        solve:setFriction(0.25)
        expect.near(solve:getFriction(), 0.25, 1e-6, "friction of the touch")
        expect.truthy(rawequal(solve:setRestitution(0), solve), "setters return the record")
        kept = solve
        codes[#codes + 1] = 2
        return true
    end,
    [POSTSOLVE] = function(contact, solve)
        expect.eq(tolua.type(solve), "rk.PhysicsContactPostSolve", "the post-solve record")
        expect.eq(type(solve:getRestitution()), "number", "read")
        codes[#codes + 1] = 3
    end,
    [SEPARATE] = function(contact)
        expect.eq(contact:getEventCode(), 4, "separate")
        codes[#codes + 1] = 4
    end,
})
frames(30)
expect.truthy(ball:getPosition().y > 100, "landed")
expect.eq({codes[1], codes[2], codes[3], codes[4]}, {1, 2, 3, 2}, "begin, then pre- and post-solve each step")
local ok, message = pcall(function() kept:getFriction() end)
expect.truthy(not ok and message:find("invalid 'cobj'", 1, true), "a solve record lives for its call only")
ballNode:setPosition(480, 400)
frames(2)
expect.eq(codes[#codes], 4, "lifted off: separate")
unlisten()

-- Verdicts of the begin function: true and non-zero numbers let the ball land; false,
-- nothing, nil or a string let it fall through (and it still separates).
local verdicts = {
    {"true", function() return true end, true},
    {"1", function() return 1 end, true},
    {"false", function() return false end, false},
    {"nothing", function() end, false},
    {"a string", function() return "yes" end, false},
    {"an error", function() error("begin fails") end, false},
}
local recorder = __G__TRACKBACK__
local reported = {}
__G__TRACKBACK__ = function(message) reported[#reported + 1] = message end
for _, v in ipairs(verdicts) do
    local name, f, lands = v[1], v[2], v[3]
    scene, floor, ball = stage()
    local separated = false
    listen({[BEGIN] = f, [SEPARATE] = function() separated = true end})
    frames(30)
    expect.eq(ball:getPosition().y > 100, lands, name .. " lands")
    if not lands then
        frames(30)
        expect.truthy(separated, name .. ": separated")
    end
    unlisten()
end
__G__TRACKBACK__ = recorder
expect.truthy(#reported >= 1 and reported[1]:find("begin fails", 1, true), "the error was reported")

-- A veto from the pre-solve function, for the touch's steps.
scene, floor, ball = stage()
listen({[PRESOLVE] = function(contact, solve) return false end})
frames(60)
expect.truthy(ball:getPosition().y < 50, "pre-solve vetoes let it fall through")
unlisten()

-- Kinds: one function per kind (the second replaces the first), other kinds are ignored.
scene, floor, ball = stage()
local calls = {}
local listener = rk.EventListenerPhysicsContact:create()
expect.eq(select("#", listener:registerScriptHandler(function() calls[#calls + 1] = "first" return true end, BEGIN)), 0,
          "returns nothing")
listener:registerScriptHandler(function() calls[#calls + 1] = "second" return true end, BEGIN)
listener:registerScriptHandler(function() calls[#calls + 1] = "57" end, 57)
listener:registerScriptHandler(function() calls[#calls + 1] = "string" end, "begin")
dispatcher:addEventListenerWithFixedPriority(listener, 1)
listeners = {listener}
frames(30)
expect.eq(calls, {"second"}, "only the second begin function")
unlisten()

-- Changes asked for by a handler while the world steps wait for the end of the step: the ball's
-- node leaves the scene (taking its body out of the world), a new node with a body and a joint
-- joins, the floor takes a second shape, and a step asked for then does nothing. The newcomer
-- takes its node's place and turn before the joint takes its length: it hangs 200 points below
-- the joint's anchor, turned as its node was.
scene, floor, ball, ballNode = stage()
ball = nil -- goes with its node
local world = scene:getPhysicsWorld()
local newcomer, joint, changed = nil, nil, false
listen({[BEGIN] = function()
    if changed then return true end
    changed = true
    ballNode:removeFromParent()
    local node = rk.Node:create()
    node:setPosition(300, 300)
    node:setRotation(30)
    newcomer = rk.PhysicsBody:createCircle(5)
    node:setPhysicsBody(newcomer)
    scene:addChild(node)
    joint = rk.PhysicsJointDistance:construct(newcomer, floor, {x = 0, y = 0}, {x = 300, y = 500})
    world:addJoint(joint)
    floor:addShape(rk.PhysicsShapeBox:create({width = 4, height = 4}))
    world:setAutoStep(false)
    world:step(1)
    world:setAutoStep(true)
    expect.eq(#world:getAllBodies(), 2, "the members change at once: the ball out, the newcomer in")
    expect.eq(joint:getWorld(), world, "the joint is the world's")
    return true
end})
frames(30)
expect.truthy(changed, "the handler ran")
local bodies = world:getAllBodies()
expect.eq(#bodies, 2, "the floor and the newcomer")
expect.truthy(rawequal(bodies[2], newcomer), "the newcomer")
expect.eq(#floor:getShapes(), 2, "the floor's second shape")
expect.eq(#newcomer:getJoints(), 1, "joined to the floor")
expect.near(newcomer:getPosition().y, 300, 0.5, "held by its joint where it joined")
expect.near(newcomer:getNode():getRotation(), 30, 1e-3, "turned as its node was")
unlisten()
