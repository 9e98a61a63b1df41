-- The physics rows from scripts: constants, every hand-written row on its class, the forms and
-- defaults of the creators, the overloaded rows, and the texts of wrong calls.
local expect = require "expect"
local wrongcalls = require "wrongcalls"
local count, METHOD, STATIC, OVERLOADED = wrongcalls.count, wrongcalls.METHOD, wrongcalls.STATIC, wrongcalls.OVERLOADED

local function near(a, b, what) expect.near(a, b, 1e-5, what) end
local function nearMaterial(m, density, restitution, friction, what)
    near(m.density, density, what .. " density")
    near(m.restitution, restitution, what .. " restitution")
    near(m.friction, friction, what .. " friction")
end

-- Constants.
expect.eq(PHYSICS_INFINITY, 3.4028234663852886e38, "PHYSICS_INFINITY")
expect.eq({rk.PhysicsWorld.DEBUGDRAW_NONE, rk.PhysicsWorld.DEBUGDRAW_SHAPE, rk.PhysicsWorld.DEBUGDRAW_JOINT,
           rk.PhysicsWorld.DEBUGDRAW_CONTACT, rk.PhysicsWorld.DEBUGDRAW_ALL}, {0, 1, 2, 4, 7}, "debug-draw constants")

-- The hand-written rows, on their classes.
local registry = debug.getregistry()
local manual = {
    ["rk.PhysicsBody"] = {"getJoints", "createPolygon", "createEdgeChain", "createEdgePolygon"},
    ["rk.PhysicsShape"] = {"recenterPoints", "getPolygonCenter", "getPolyonCenter"},
    ["rk.PhysicsShapeBox"] = {"getPoints"},
    ["rk.PhysicsShapeEdgeBox"] = {"getPoints"},
    ["rk.PhysicsShapePolygon"] = {"getPoints", "create", "calculateArea", "calculateMoment"},
    ["rk.PhysicsShapeEdgePolygon"] = {"getPoints", "create"},
    ["rk.PhysicsShapeEdgeChain"] = {"getPoints", "create"},
    ["rk.PhysicsWorld"] = {"getScene", "queryPoint", "queryRect", "rayCast"},
    ["rk.EventListenerPhysicsContact"] = {"registerScriptHandler"},
}
for class, rows in pairs(manual) do
    for _, row in ipairs(rows) do
        expect.eq(type(rawget(registry[class], row)), "function", class .. "." .. row)
    end
end

-- Shape creators take the material (0, 0, 0), body creators (0.1, 0.5, 0.5).
local circle = rk.PhysicsShapeCircle:create(10)
expect.eq(tolua.type(circle), "rk.PhysicsShapeCircle", "created type")
expect.eq(circle:getMaterial(), {density = 0, restitution = 0, friction = 0}, "shape material")
expect.eq(circle:getOffset(), {x = 0, y = 0}, "offset")
nearMaterial(rk.PhysicsBody:createCircle(10):getFirstShape():getMaterial(), 0.1, 0.5, 0.5, "body material")
local offsetCircle = rk.PhysicsShapeCircle:create(4, {density = 1}, {x = 3, y = 0})
expect.eq(offsetCircle:getOffset(), {x = 3, y = 0}, "a circle's own offset")
near(offsetCircle:getArea(), 16 * math.pi, "area")
near(rk.PhysicsShapeCircle:calculateArea(4), 16 * math.pi, "static area")
near(rk.PhysicsShapeCircle:calculateMoment(2, 4), 16, "static moment")
near(rk.PhysicsShapeCircle:calculateMoment(PHYSICS_INFINITY, 4), PHYSICS_INFINITY, "infinite moment")
offsetCircle:setMaterial({density = 2})
expect.eq(offsetCircle:getMaterial(), {density = 2, restitution = 0, friction = 0}, "missing fields read 0")
expect.eq(circle:getType(), 1, "type code")

local box = rk.PhysicsShapeBox:create({width = 40, height = 20}, {}, {x = 5, y = 6})
expect.eq(box:getSize(), {width = 40, height = 20}, "box size")
expect.eq(box:getOffset(), {x = 5, y = 6}, "a box's offset is its centroid: its own override")
expect.eq(#box:getPoints(), 4, "a box has four points")
expect.eq(box:getPointsCount(), 4, "and counts them")
expect.truthy(box:containsPoint({x = 24, y = 15}) and not box:containsPoint({x = 26, y = 15}), "contains")

local triangle = {{x = 0, y = 0}, {x = 6, y = 0}, {x = 0, y = 6}}
local polygon = rk.PhysicsShapePolygon:create(triangle)
expect.eq(polygon:getCenter(), {x = 2, y = 2}, "the polygon's centre: its own override")
expect.eq(#polygon:getPoints(), 3, "polygon points")
expect.eq(polygon:getPoint(0).x, polygon:getPoints()[1].x, "one point")
near(rk.PhysicsShapePolygon:calculateArea(triangle), 18, "polygon area")
expect.eq(rk.PhysicsShape:getPolyonCenter(triangle), rk.PhysicsShape:getPolygonCenter(triangle), "both names")
expect.eq(rk.PhysicsShape:recenterPoints({{x = 0, y = 0}, {x = 2, y = 0}, {x = 2, y = 2}, {x = 0, y = 2}}),
          {{x = -1, y = -1}, {x = 1, y = -1}, {x = 1, y = 1}, {x = -1, y = 1}}, "recentred")
expect.eq(rk.PhysicsShape:recenterPoints({{x = 0, y = 0}, {x = 2, y = 0}, {x = 2, y = 2}, {x = 0, y = 2}}, {x = 5, y = 5})[1],
          {x = 4, y = 4}, "about a centre")
expect.eq(rk.PhysicsShapePolygon:calculateMoment("x", triangle), nil, "a mass that is no number: nothing")
expect.eq(select("#", rk.PhysicsShapePolygon:calculateMoment("x", triangle)), 0, "no values at all")

-- Borders: 0 for a shape's edge box, 1 for a body's and for an edge segment.
local edgeBox = rk.PhysicsShapeEdgeBox:create({width = 20, height = 20})
expect.truthy(not edgeBox:containsPoint({x = 10.5, y = 0}), "no border")
expect.truthy(rk.PhysicsBody:createEdgeBox({width = 20, height = 20}):getFirstShape():containsPoint({x = 10.5, y = 0}),
              "border 1")
expect.truthy(rk.PhysicsShapeEdgeSegment:create({x = 0, y = 0}, {x = 10, y = 0}):containsPoint({x = 5, y = 0.5}),
              "border 1")
expect.eq(#edgeBox:getPoints(), 4, "edge box points")
local chain = rk.PhysicsShapeEdgeChain:create(triangle, {density = 1})
expect.eq(#chain:getPoints(), 3, "chain points")
expect.truthy(chain:containsPoint({x = 3, y = 0.5}), "chain border 1")
expect.eq(select("#", rk.PhysicsShapeEdgeChain:create(triangle, {}, "x")), 0, "a border that is no number")
expect.eq(#rk.PhysicsShapeEdgePolygon:create(triangle):getPoints(), 3, "edge polygon points")

-- Point lists that are no lists of points: two log lines and no values.
test.log_clear()
expect.eq(select("#", rk.PhysicsBody:createPolygon(5)), 0, "no points, no values")
expect.truthy(test.log_contains("Invalid Native Object"), "logged")
expect.truthy(test.log_contains("Function: lua_rook_physics_PhysicsBody_createPolygon"), "with the row")
expect.eq(select("#", rk.PhysicsBody:createPolygon({{x = 0, y = 0}, 7})), 0, "an element that is no point")
local polygonBody = rk.PhysicsBody:createPolygon(triangle)
nearMaterial(polygonBody:getFirstShape():getMaterial(), 0.1, 0.5, 0.5, "createPolygon's material")
expect.eq(tolua.type(polygonBody:getFirstShape()), "rk.PhysicsShapePolygon", "its shape")
expect.eq(rk.PhysicsBody:createPolygon({}):getFirstShape(), nil, "no points: a body without a shape")
expect.eq(tolua.type(rk.PhysicsBody:createEdgeChain(triangle, {}, 2):getFirstShape()), "rk.PhysicsShapeEdgeChain", "chain")
expect.eq(tolua.type(rk.PhysicsBody:createEdgePolygon(triangle):getFirstShape()), "rk.PhysicsShapeEdgePolygon", "edges")

-- Bodies.
for i, args in ipairs({{}, {1}, {1, 2}}) do
    expect.eq(tolua.type(rk.PhysicsBody:create(unpack(args))), "rk.PhysicsBody", "create form " .. i)
end
local body = rk.PhysicsBody:create()
expect.eq(body:getShapes(), {}, "no shapes")
expect.eq(body:getFirstShape(), nil, "no first shape")
expect.eq(body:getJoints(), {}, "no joints")
expect.truthy(rawequal(body:getCPBody(), body), "the library body has no script form")
expect.eq({body:getCategoryBitmask(), body:getContactTestBitmask(), body:getCollisionBitmask(), body:getGroup()},
          {-1, 0, -1, 0}, "bitmasks without shapes")
local a, b = rk.PhysicsShapeCircle:create(1, {density = 1}), rk.PhysicsShapeCircle:create(2, {density = 1})
expect.truthy(rawequal(body:addShape(a), a), "the added shape")
body:addShape(b)
a:setTag(3)
near(body:getMass(), 5 * math.pi, "both masses")
expect.truthy(rawequal(body:removeShape(3), body), "by tag, returning the body")
expect.eq(body:getShapes(), {b}, "a removed")
near(body:getMass(), 4 * math.pi, "with its mass")
body:removeShape(b, false)
near(body:getMass(), 4 * math.pi, "removed without reducing")
local bare = rk.PhysicsBody:create()
bare:addShape(rk.PhysicsShapeCircle:create(1, {density = 1}), false)
expect.eq(bare:getMass(), 1, "added without its mass: the placeholder stays")
expect.eq(#body:getShapes(), 0, "b removed")
body:setVelocityLimit(50):setMass(3):setMoment(7)
expect.eq({body:getVelocityLimit(), body:getMass(), body:getMoment()}, {50, 3, 7}, "setters chain")
expect.eq(body:isDynamic(), true, "dynamic")
expect.eq(body:setDynamic(false):isDynamic(), false, "kinematic")
expect.eq(body:world2Local(body:local2World({x = 3, y = 4})), {x = 3, y = 4}, "local and world points")

-- Wrong calls (the rows read their object after the count: class tables stand in for objects).
wrongcalls.check({
    {function() rk.PhysicsBody:create(1, 2, 3) end, count("rk.PhysicsBody:create", 3, 2, OVERLOADED)},
    {function() rk.PhysicsBody:create("x") end, count("rk.PhysicsBody:create", 1, 2, OVERLOADED)},
    {function() body:removeShape("x") end, count("rk.PhysicsBody:removeShape", 1, 1, METHOD)},
    {function() body:applyForce() end, count("rk.PhysicsBody:applyForce", 0, 1, METHOD)},
    {function() rk.PhysicsBody:createEdgeSegment({x = 0, y = 0}) end,
     count("rk.PhysicsBody:createEdgeSegment", 1, 2, STATIC)},
    {function() rk.EventListenerPhysicsContact:create(1) end,
     count("rk.EventListenerPhysicsContact:create", 1, 0, STATIC)},
    {function() rk.PhysicsJointRotaryLimit:construct(body, body, 0) end,
     count("rk.PhysicsJointRotaryLimit:construct", 3, 4, OVERLOADED)},
    {function() rk.PhysicsJointLimit:construct(body, body, {}) end,
     count("rk.PhysicsJointLimit:construct", 3, 4, OVERLOADED)},
    {function() rk.PhysicsJointPin:construct(body) end, count("rk.PhysicsJointPin:construct", 1, 3, OVERLOADED)},
    {function() rk.PhysicsJointSpring:construct(body, body) end, count("rk.PhysicsJointSpring:construct", 2, 6, STATIC)},
    {function() circle:setDensity("x") end, "invalid arguments in function 'lua_rook_physics_PhysicsShape_setDensity'"},
    {function() rk.PhysicsShapeCircle:create("x") end,
     "invalid arguments in function 'lua_rook_physics_PhysicsShapeCircle_create'"},
    -- hand-written rows: the plain row name
    {function() body:getJoints(1) end, count("getJoints", 1, 0, METHOD)},
    {function() box:getPoints(1) end, count("getPoints", 1, 1, METHOD)},
    {function() rk.PhysicsBody:createPolygon() end, count("createPolygon", 0, 2, STATIC)},
    {function() rk.PhysicsShapePolygon:create(1, 2, 3, 4) end, count("create", 4, 2, STATIC)},
    {function() rk.PhysicsShape:recenterPoints() end, count("recenterPoints", 0, 2, STATIC)},
    {function() rk.PhysicsShape:getPolyonCenter() end, count("getPolygonCenter", 0, 2, STATIC)},
    {function() rk.PhysicsShapePolygon:calculateArea(1, 2) end, count("calculateArea", 2, 2, STATIC)},
    {function() rk.PhysicsShapePolygon:calculateMoment(1) end, count("calculateMoment", 1, 3, STATIC)},
    {function() rk.PhysicsWorld.getScene(rk.PhysicsWorld, 1) end, count("getScene", 1, 0, METHOD)},
    {function() rk.PhysicsWorld.rayCast(rk.PhysicsWorld, 1) end, count("rayCast", 1, 4, METHOD)},
    {function() rk.PhysicsWorld.queryRect(rk.PhysicsWorld) end, count("queryRect", 0, 3, METHOD)},
    {function() rk.PhysicsWorld.queryPoint(rk.PhysicsWorld, 1, 2, 3) end, count("queryPoint", 3, 3, METHOD)},
    {function() rk.EventListenerPhysicsContact:create():registerScriptHandler(print) end,
     "'registerScriptHandler' has wrong number of arguments: 1, was expecting 2\n"},
})

-- A scene made with physics has both worlds; a plain scene has neither.
local scene = rk.Scene:createWithPhysics()
expect.eq(tolua.type(scene:getPhysicsWorld()), "rk.PhysicsWorld", "the 2D world")
expect.eq(tolua.type(scene:getPhysics3DWorld()), "rk.Physics3DWorld", "the 3D world")
expect.eq(scene:getPhysicsWorld():getScene(), scene, "the 2D world's scene")
local plain = rk.Scene:create()
expect.eq(plain:getPhysicsWorld(), nil, "no 2D world")
expect.eq(plain:getPhysics3DWorld(), nil, "no 3D world")
