-- The world's queries from scripts: a script function called for each hit with the world and
-- the hit, until it answers something other than true; the function is not kept.
local expect = require "expect"
local scenes = require "scenes"

local scene, world = scenes.physics({x = 0, y = 0})

-- A circle, a box and a polygon in a row along y = 300.
local shapes = {}
local function place(body, x)
    local node = rk.Node:create()
    node:setPosition(x, 300)
    node:setPhysicsBody(body)
    scene:addChild(node)
    shapes[#shapes + 1] = body:getFirstShape()
end
place(rk.PhysicsBody:createCircle(10), 100)
place(rk.PhysicsBody:createBox({width = 20, height = 20}), 150)
place(rk.PhysicsBody:createPolygon({{x = -10, y = -10}, {x = 10, y = -10}, {x = 0, y = 10}}), 200)
test.frame(1 / 60)

-- Ray casts.
local hits = {}
local result = world:rayCast(function(w, info)
    expect.truthy(rawequal(w, world), "the world")
    expect.eq(info.start, {x = 0, y = 300}, "start")
    expect.eq(info.ended, {x = 400, y = 300}, "end")
    expect.near(info.contact.y, 300, 1e-3, "on the ray")
    expect.near(info.fraction, info.contact.x / 400, 1e-4, "fraction")
    expect.near(info.normal.x ^ 2 + info.normal.y ^ 2, 1, 1e-3, "a unit normal")
    expect.truthy(info.normal.x < 0, "facing the ray")
    hits[#hits + 1] = tolua.type(info.shape)
    return true
end, {x = 0, y = 300}, {x = 400, y = 300})
table.sort(hits)
expect.eq(hits, {"rk.PhysicsShapeBox", "rk.PhysicsShapeCircle", "rk.PhysicsShapePolygon"}, "every hit")
expect.truthy(rawequal(result, world), "returns the world")
local calls = 0
world:rayCast(function() calls = calls + 1 end, {x = 0, y = 300}, {x = 400, y = 300})
expect.eq(calls, 1, "a function that does not answer true hears one hit")
calls = 0
world:rayCast(function() calls = calls + 1 return 2 end, {x = 0, y = 300}, {x = 400, y = 300})
expect.eq(calls, 3, "a non-zero number goes on")
calls = 0
result = world:rayCast(function() calls = calls + 1 return true end, {x = 0, y = 500}, {x = 400, y = 500})
expect.eq(calls, 0, "no hit, no call")
expect.truthy(rawequal(result, world), "and the world back")

-- Area queries: each shape under its own class.
local found = {}
result = world:queryRect(function(w, shape)
    found[#found + 1] = tolua.type(shape)
    return true
end, {x = 80, y = 280, width = 90, height = 40})
table.sort(found)
expect.eq(found, {"rk.PhysicsShapeBox", "rk.PhysicsShapeCircle"}, "the rectangle's shapes")
expect.truthy(rawequal(result, world), "the world")
calls = 0
world:queryRect(function() calls = calls + 1 return true end, {x = 500, y = 500, width = 10, height = 10})
expect.eq(calls, 0, "an empty area")
local point = nil
world:queryPoint(function(w, shape) point = shape return true end, {x = 150, y = 305})
expect.truthy(rawequal(point, shapes[2]), "the box at the point")
expect.truthy(rawequal(world:getShape({x = 100, y = 300}), shapes[1]), "getShape")
expect.eq(#world:getShapes({x = 200, y = 300}), 1, "getShapes")

-- A body that joins between frames is found where its node is, turned as its node is (a box of
-- 20 turned by 45 degrees reaches 14 points along its axes), before any step has placed it.
local turned = rk.Node:create()
turned:setPosition(700, 100)
turned:setRotation(45)
turned:setPhysicsBody(rk.PhysicsBody:createBox({width = 20, height = 20}))
scene:addChild(turned)
local heard = {}
for _, p in ipairs({{x = 712, y = 100}, {x = 709, y = 109}, {x = 0, y = 0}}) do
    calls = 0
    world:queryPoint(function() calls = calls + 1 return true end, p)
    heard[#heard + 1] = calls
end
expect.eq(heard, {1, 0, 0}, "at its node's place and turn, not at the origin")

-- Arguments that do not convert: nothing returned, and the function is not kept.
local weak = setmetatable({}, {__mode = "k"})
do
    local f = function() return true end
    weak[f] = true
    expect.eq(select("#", world:rayCast(f, 5, {x = 1, y = 1})), 0, "a start that is no point")
    expect.eq(select("#", world:queryRect(f, "area")), 0, "no rectangle")
    expect.eq(select("#", world:queryPoint(f, nil)), 0, "no point")
end
collectgarbage()
collectgarbage()
expect.eq(next(weak), nil, "no reference to the function remains")

-- A query from inside a query's callback, and changes of the world made there.
local inner = 0
world:queryPoint(function(w, shape)
    w:rayCast(function() inner = inner + 1 return true end, {x = 0, y = 300}, {x = 400, y = 300})
    shape:getBody():getNode():removeFromParent()
    return true
end, {x = 100, y = 300})
expect.eq(inner, 3, "the inner query's hits")
expect.eq(world:getShape({x = 100, y = 300}), nil, "the removed body left after the query")
