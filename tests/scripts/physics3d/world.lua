-- 3D physics from scripts: a scene made with physics, bodies made from tables falling onto a
-- ground, ray casts answering tables, collision callbacks receiving contact points, constraints
-- holding their bodies, and shapes from arrays.
local expect = require "expect"

local scene = rk.Scene:createWithPhysics()
rk.Director:getInstance():runWithScene(scene)
local world = scene:getPhysics3DWorld()
expect.eq(tolua.type(world), "rk.Physics3DWorld", "a scene made with physics has a 3D world")
expect.eq(rk.Scene:create():getPhysics3DWorld(), nil, "a plain scene has none")
local gravity = world:getGravity()
expect.eq({gravity.x, gravity.z}, {0, 0}, "gravity down Y")
expect.near(gravity.y, -9.8, 1e-5, "gravity down Y")

local function frames(n)
    for _ = 1, n do test.frame(1 / 60) end
end
local function translation(x, y, z)
    return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1}
end
local function positionOf(body)
    local m = body:getWorldTransform()
    return {m[13], m[14], m[15]}
end

-- ---- Bodies from tables ------------------------------------------------------------------------
local ground = rk.Physics3DRigidBody:create({
    mass = 0, shape = rk.Physics3DShape:createBox({x = 40, y = 2, z = 40}), originalTransform = translation(0, -1, 0)})
expect.eq(tolua.type(ground), "rk.Physics3DRigidBody", "a body")
world:addPhysics3DObject(ground)

local box = rk.Physics3DRigidBody:create({
    mass = 2, shape = rk.Physics3DShape:createBox({x = 1, y = 1, z = 1}), originalTransform = translation(0, 4, 0),
    disableSleep = true})
expect.near(box:getInvMass(), 0.5, 1e-6, "mass 2")
world:addPhysics3DObject(box)
expect.eq(box:getObjType(), 1, "a rigid body")
expect.eq(rk.Physics3DRigidBody:create({mass = 1}), nil, "no shape: no body")
-- A transform that is not 16 numbers keeps the identity.
local short = rk.Physics3DRigidBody:create({shape = rk.Physics3DShape:createSphere(1), originalTransform = {1, 2, 3}})
expect.eq(short:getWorldTransform(), {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, "identity")

-- ---- Collisions --------------------------------------------------------------------------------
local contacts = {}
box:setCollisionCallback(function(info) contacts[#contacts + 1] = info end)
frames(120)
local rest = positionOf(box)
expect.near(rest[2], 0.5, 0.05, "the box rests on the ground at half its height")
expect.truthy(#contacts > 0, "the callback heard the contacts")
local last = contacts[#contacts]
expect.truthy((last.objA == box and last.objB == ground) or (last.objA == ground and last.objB == box),
    "the two bodies of the contact")
expect.truthy(#last.collisionPointList >= 1, "contact points")
for _, point in ipairs(last.collisionPointList) do
    expect.near(point.worldPositionOnB.y, 0, 0.05, "points on the ground's top")
    expect.near(math.abs(point.worldNormalOnB.y), 1, 1e-3, "normal along Y")
    for _, key in ipairs({"localPositionOnA", "worldPositionOnA", "localPositionOnB"}) do
        expect.eq(type(point[key]), "table", key)
    end
end
-- A value that is no function removes the callback.
box:setCollisionCallback(nil)
contacts = {}
frames(2)
expect.eq(#contacts, 0, "no callback, no calls")

-- ---- Ray casts ---------------------------------------------------------------------------------
local hit, info = world:rayCast({x = 0, y = 10, z = 0}, {x = 0, y = -10, z = 0}, {})
expect.eq(hit, true, "the ray hits")
expect.eq(info.hitObj, box, "the box is the closest")
expect.near(info.hitPosition.y, 1, 0.06, "at its top")
expect.near(info.hitNormal.y, 1, 1e-3, "facing up")
hit, info = world:rayCast({x = 5, y = 10, z = 5}, {x = 5, y = -10, z = 5}, {})
expect.eq({hit, info.hitObj}, {true, ground}, "beside the box: the ground")
-- A miss: false, and the position and normal given come back, without an object.
hit, info = world:rayCast({x = 0, y = 10, z = 0}, {x = 0, y = 5, z = 0},
    {hitPosition = {x = 7, y = 7, z = 7}, hitNormal = {x = 0, y = 0, z = 1}, hitObj = box})
expect.eq({hit, info}, {false, {hitPosition = {x = 7, y = 7, z = 7}, hitNormal = {x = 0, y = 0, z = 1}}},
    "a miss")
expect.fails(function() world:rayCast(1, 2, {}) end,
    "invalid arguments in function 'lua_rook_physics3d_Physics3DWorld_rayCast'")

-- ---- Shapes from arrays ------------------------------------------------------------------------
-- A box given as {x = 1, y = 2}: z is 0. Its inertia for mass 12 shows the sizes 1, 2 and 0:
-- m (b^2 + c^2) / 12 on each axis gives 4, 1 and 5.
local flat = rk.Physics3DRigidBody:create({mass = 12, shape = rk.Physics3DShape:createBox({x = 1, y = 2})})
local inverse = flat:getInvInertiaDiagLocal()
expect.near(inverse.x, 1 / 4, 1e-5, "a box 2 high and 0 deep")
expect.near(inverse.y, 1, 1e-5, "a box 1 wide and 0 deep")
expect.near(inverse.z, 1 / 5, 1e-5, "a box 1 wide and 2 high")

local ramp = rk.Physics3DShape:createMesh({{x = -5, y = 0, z = -5}, {x = -5, y = 0, z = 5}, {x = 5, y = 0, z = 5}}, 1)
expect.eq(ramp:getShapeType(), 6, "a mesh")
expect.fails(function() rk.Physics3DShape:createMesh({{x = 0, y = 0, z = 0}}, 1) end,
    "invalid arguments in function 'lua_rook_physics3d_Physics3DShape_createMesh'")
local heights = {}
for i = 1, 9 do heights[i] = 1 end
local field = rk.Physics3DShape:createHeightfield(3, 3, heights, 1, 0, 2, true, false)
expect.eq(field:getShapeType(), 7, "a height field")
-- Samples fewer than the declared size are refused, never read past.
expect.fails(function() rk.Physics3DShape:createHeightfield(4, 4, heights, 1, 0, 2, true, false, true) end,
    "invalid arguments in function 'lua_rook_physics3d_Physics3DShape_createHeightfield'")
-- Byte samples: the field stands on its bytes.
local byteField = rk.Physics3DRigidBody:create({shape = rk.Physics3DShape:createHeightfield(3, 3,
    {4, 4, 4, 4, 4, 4, 4, 4, 4}, 0.5, 0, 4, false, false), originalTransform = translation(-30, 0, 0)})
world:addPhysics3DObject(byteField)
hit, info = world:rayCast({x = -30, y = 10, z = 0}, {x = -30, y = -10, z = 0}, {})
expect.eq(info.hitObj, byteField, "the byte field")
-- Bullet centres a field between its lowest and highest heights (0 and 4): height 2 sits at 0.
expect.near(info.hitPosition.y, 0, 1e-3, "height 4 x 0.5")

local hull = rk.Physics3DShape:createConvexHull({{x = 0, y = 0, z = 0}, {x = 1, y = 0, z = 0}, {x = 0, y = 1, z = 0}}, 3)
expect.eq(hull:getShapeType(), 5, "a hull")
expect.eq(rk.Physics3DShape:createConvexHull(nil, 4):getShapeType(), 5, "nil: an empty hull")
expect.fails(function() rk.Physics3DShape:createConvexHull({{x = 0, y = 0, z = 0}}, 2) end,
    "invalid arguments in function 'lua_rook_physics3d_Physics3DShape_createConvexHull'")

local compound = rk.Physics3DShape:createCompoundShape({
    {rk.Physics3DShape:createSphere(1), translation(0, 2, 0)}, {nil, translation(0, 0, 0)}, "not an entry"})
expect.eq(compound:getShapeType(), 8, "a compound")
local pillar = rk.Physics3DRigidBody:create({shape = compound, originalTransform = translation(30, 0, 0)})
world:addPhysics3DObject(pillar)
hit, info = world:rayCast({x = 30, y = 10, z = 0}, {x = 30, y = -10, z = 0}, {})
expect.eq(info.hitObj, pillar, "the compound's sphere")
expect.near(info.hitPosition.y, 3, 0.01, "at its child's place")
expect.eq(rk.Physics3DShape:createCompoundShape(5):getShapeType(), 8, "not a table: an empty compound")

-- ---- Constraints -------------------------------------------------------------------------------
local anchor = rk.Physics3DRigidBody:create({shape = rk.Physics3DShape:createSphere(0.1),
    originalTransform = translation(0, 20, 0)})
local bob = rk.Physics3DRigidBody:create({mass = 1, shape = rk.Physics3DShape:createSphere(0.5),
    originalTransform = translation(0, 18, 0), disableSleep = true})
world:addPhysics3DObject(anchor)
world:addPhysics3DObject(bob)
-- The pivot-and-axis form, chosen from the count and the kinds.
local hinge = rk.Physics3DHingeConstraint:create(anchor, bob, {x = 0, y = -1, z = 0}, {x = 0, y = 1, z = 0},
    {x = 0, y = 0, z = 1}, {x = 0, y = 0, z = 1})
expect.eq({tolua.type(hinge), hinge:getConstraintType()}, {"rk.Physics3DHingeConstraint", 2}, "a hinge")
world:addPhysics3DConstraint(hinge)
expect.eq(anchor:getConstraint(0), hinge, "listed in body A as itself")
expect.eq({anchor:getConstraintCount(), bob:getConstraintCount()}, {1, 1}, "and in body B")
bob:applyCentralImpulse({x = 2, y = 0, z = 0})
frames(90)
local p = positionOf(bob)
expect.near(math.sqrt(p[1] ^ 2 + (p[2] - 19) ^ 2 + p[3] ^ 2), 1, 0.02, "the bob swings 1 from the hinge's pivot")
expect.truthy(math.abs(p[1]) > 0.1, "it swung")
expect.near(p[3], 0, 1e-3, "about Z only")
world:removePhysics3DConstraint(hinge)
expect.eq({anchor:getConstraintCount(), bob:getConstraintCount()}, {0, 0}, "removed from both")

local joint = rk.Physics3D6DofConstraint:create(bob, translation(0, 0, 0), false)
expect.eq({joint:getBodyA(), joint:getBodyB()}, {nil, bob}, "one body: it is body B")
joint:setLinearLowerLimit({x = 1, y = 0, z = 0})
joint:setLinearUpperLimit({x = 0, y = 0, z = 0})
expect.eq({joint:isLimited(0), joint:isLimited(1)}, {false, true}, "a lower limit above the upper frees the axis")

local slider = rk.Physics3DSliderConstraint:create(anchor, bob, translation(0, 0, 0), translation(0, 0, 0), true)
slider:setLowerAngLimit(7.0)
slider:setUpperAngLimit(-4.0)
expect.near(slider:getLowerAngLimit(), 7.0 - 2 * math.pi, 1e-5, "angles normalised")
expect.near(slider:getUpperAngLimit(), -4.0 + 2 * math.pi, 1e-5, "angles normalised")
slider:setDampingLimLin(0.5)
expect.near(slider:getDampingLimLin(), 0.5, 1e-6, "damping at the linear limits")

-- ---- Components and nodes -----------------------------------------------------------------------
local node = rk.Node:create()
local component = rk.Physics3DComponent:create(rk.Physics3DRigidBody:create({mass = 1,
    shape = rk.Physics3DShape:createSphere(0.5)}), {x = 0, y = 1, z = 0})
expect.eq(component:getName(), rk.Physics3DComponent:getPhysics3DComponentName(), "the fixed name")
expect.eq(tolua.type(component:getPhysics3DObject()), "rk.Physics3DRigidBody", "a body, as itself")
node:addComponent(component)
node:setPosition3D({x = -10, y = 6, z = 0})
scene:addChild(node)
expect.eq(component:getPhysics3DObject():getPhysicsWorld(), world, "the node's entry put the body in")
frames(120)
expect.near(node:getPosition3D().y, 1.5, 0.05, "the node, one above its ball, rests at 1.5")
expect.eq(rk.Physics3DComponent:create(nil):getPhysics3DObject(), nil, "nil: no object")
