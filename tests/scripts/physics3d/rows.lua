-- The forms and refusals of the 3D physics rows: overloads chosen by count and kind, trailing
-- defaults, values without a script form, objects made with "new", and the count texts.
local expect = require "expect"
local wrongcalls = require "wrongcalls"
local count, METHOD, STATIC, OVERLOADED = wrongcalls.count, wrongcalls.METHOD, wrongcalls.STATIC, wrongcalls.OVERLOADED

local scene = rk.Scene:createWithPhysics()
rk.Director:getInstance():runWithScene(scene)
local world = scene:getPhysics3DWorld()
local frame = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}
local function body(mass)
    return rk.Physics3DRigidBody:create({mass = mass or 1, shape = rk.Physics3DShape:createBox({x = 1, y = 1, z = 1})})
end
local a, b = body(), body()

-- Overloads.
a:setAngularFactor(0.5)
expect.eq(a:getAngularFactor(), {x = 0.5, y = 0.5, z = 0.5}, "one number for all three")
a:setAngularFactor({x = 0, y = 1, z = 0})
expect.eq(a:getAngularFactor(), {x = 0, y = 1, z = 0}, "a vector")
local hinge = rk.Physics3DHingeConstraint:create(a, frame, true)
expect.eq(hinge:getBodyB(), nil, "the frame form of one body")
local twoFrames = rk.Physics3DHingeConstraint:create(a, b, frame, frame)
expect.eq(twoFrames:getBodyB(), b, "two frames, the flag left out")
a:addConstraint(hinge)
a:addConstraint(twoFrames)
a:removeConstraint(nil)
expect.eq(a:getConstraintCount(), 2, "nil takes the object form and removes nothing")
a:removeConstraint(0)
expect.eq(a:getConstraint(0), twoFrames, "a number removes by index")
expect.eq(a:getConstraint(5), nil, "an index past the end: nil")
twoFrames:setLimit(0, 1)
expect.near(twoFrames:getUpperLimit(), 1, 1e-6, "setLimit with the defaults")
local cone = rk.Physics3DConeTwistConstraint:create(a, frame)
cone:setLimit(0.5, 0.4, 0.3)
expect.near(cone:getSwingSpan2(), 0.4, 1e-6, "three numbers")
expect.eq(tolua.type(rk.Physics3DPointToPointConstraint:create(a, b, {x = 0, y = 0, z = 0}, {x = 1, y = 0, z = 0})),
    "rk.Physics3DPointToPointConstraint", "the two-body form")
world:addPhysics3DObject(a)
world:addPhysics3DObject(b)
local p2p = rk.Physics3DPointToPointConstraint:create(a, {x = 0, y = 1, z = 0})
world:addPhysics3DConstraint(p2p)
world:removePhysics3DConstraint(p2p)
world:addPhysics3DConstraint(p2p, nil)
expect.eq(a:getConstraint(1), p2p, "a nil flag is false")
-- A body that is nil gives no constraint.
expect.eq(rk.Physics3DHingeConstraint:create(nil, frame), nil, "no body, no constraint")

-- Values without a script form.
expect.eq({a:getUserData(), a:getCollisionCallback(), a:getRigidBody(), hinge:getUserData(), hinge:getbtContraint(),
    rk.Physics3DShape:createSphere(1):getbtShape()}, {}, "nil for what scripts cannot hold")

-- "new": a point-to-point constraint completed by init; the others refuse their rows.
local fresh = rk.Physics3DPointToPointConstraint:new()
expect.eq(fresh:getPivotPointInA(), {x = 0, y = 0, z = 0}, "no constraint yet")
expect.eq(fresh:init(a, {x = 1, y = 0, z = 0}), true, "init builds it")
expect.eq(fresh:getPivotPointInA(), {x = 1, y = 0, z = 0}, "its pivot")
expect.eq(fresh:init(a, {x = 1, y = 0, z = 0}), false, "once")
local shape = rk.Physics3DShape:new()
expect.eq({shape:getShapeType(), shape:initSphere(2), shape:initSphere(3), shape:getShapeType()}, {0, true, false, 2},
    "a shape made by new is built once")
for _, case in ipairs({
    {function() rk.Physics3DRigidBody:new():getFriction() end, "lua_rook_physics3d_Physics3DRigidBody_getFriction"},
    {function() rk.Physics3DRigidBody:new():getMask() end, "lua_rook_physics3d_Physics3DObject_getMask"},
    {function() rk.Physics3DWorld:new():getGravity() end, "lua_rook_physics3d_Physics3DWorld_getGravity"},
    {function() rk.Physics3DWorld:new():rayCast({}, {}, {}) end, "lua_rook_physics3d_Physics3DWorld_rayCast"},
    {function() rk.Physics3DHingeConstraint:new():getHingeAngle() end, "lua_rook_physics3d_Physics3DHingeConstraint_getHingeAngle"},
    {function() rk.Physics3DSliderConstraint:new():setEnabled(true) end, "lua_rook_physics3d_Physics3DConstraint_setEnabled"},
}) do
    expect.fails(case[1], "invalid 'cobj' in function '" .. case[2] .. "'")
end
expect.eq(rk.PhysicsSprite3D:new():getPhysicsObj(), nil, "a sprite made by new has no body")
expect.eq(rk.Physics3DComponent:new():getPhysics3DObject(), nil, "nor a component")

-- Refusals.
local invalid = function(name) return "invalid arguments in function 'lua_rook_physics3d_" .. name .. "'" end
wrongcalls.check({
    {function() rk.Physics3DShape:createBox() end, count("rk.Physics3DShape:createBox", 0, 1, STATIC)},
    {function() rk.Physics3DWorld:new(1) end, count("rk.Physics3DWorld:Physics3DWorld", 1, 0, METHOD)},
    {function() a:setAngularFactor(true) end, count("rk.Physics3DRigidBody:setAngularFactor", 1, 1, METHOD)},
    {function() world:addPhysics3DConstraint(p2p, 1) end, invalid("Physics3DWorld_addPhysics3DConstraint")},
    {function() world:addPhysics3DConstraint() end, count("rk.Physics3DWorld:addPhysics3DConstraint", 0, 1, METHOD)},
    {function() a:setUserData(1) end, invalid("Physics3DObject_setUserData")},
    {function() hinge:setUserData({}) end, invalid("Physics3DConstraint_setUserData")},
    {function() a:init({}) end, invalid("Physics3DRigidBody_init")},
    {function() a:init() end, count("rk.Physics3DRigidBody:init", 0, 1, METHOD)},
    {function() a:setCenterOfMassTransform({1, 2, 3}) end, invalid("Physics3DRigidBody_setCenterOfMassTransform")},
    {function() rk.Physics3DHingeConstraint:create(a) end, count("rk.Physics3DHingeConstraint:create", 1, 4, OVERLOADED)},
    {function() twoFrames:setLimit(0, 1, 2, 3, 4, 5) end, count("rk.Physics3DHingeConstraint:setLimit", 6, 2, METHOD)},
    {function() cone:setLimit(1, 2) end, count("rk.Physics3DConeTwistConstraint:setLimit", 2, 3, METHOD)},
    {function() cone:setLimit(1, 2, 3, "soft") end, invalid("Physics3DConeTwistConstraint_setLimit")},
    {function() twoFrames:getHingeAngle(frame) end, count("rk.Physics3DHingeConstraint:getHingeAngle", 1, 0, METHOD)},
    {function() rk.Physics3DSliderConstraint:create(a, b, frame, frame) end,
        count("rk.Physics3DSliderConstraint:create", 4, 5, STATIC)},
    {function() rk.PhysicsSprite3D:create(1, 2, 3, 4, 5, 6) end, count("rk.PhysicsSprite3D:create", 6, 2, STATIC)},
    {function() rk.PhysicsSprite3D:create("m.obj", 5) end, invalid("PhysicsSprite3D_create")},
    {function() rk.Physics3DRigidBody:create() end, count("rk.Physics3DRigidBody:create", 0, 1, STATIC)},
    {function() rk.Physics3DRigidBody:create(5) end, invalid("Physics3DRigidBody_create")},
    {function() rk.Physics3DComponent:create(5) end, count("rk.Physics3DComponent:create", 1, 0, OVERLOADED)},
    {function() world:rayCast({}, {}) end, count("rk.Physics3DWorld:rayCast", 2, 3, METHOD)},
    {function() rk.Physics3DShape:createHeightfield(1) end, count("rk.Physics3DShape:createHeightfield", 1, 8, STATIC)},
    {function() rk.Physics3DShape:createCompoundShape() end, count("rk.Physics3DShape:createCompoundShape", 0, 1, STATIC)},
    {function() a:setCollisionCallback() end, count("rk.Physics3DObject:setCollisionCallback", 0, 1, METHOD)},
    {function() scene:getPhysics3DWorld(1) end, count("rk.Scene:getPhysics3DWorld", 1, 0, METHOD)},
    {function() scene:setPhysics3DDebugCamera() end, count("rk.Scene:setPhysics3DDebugCamera", 0, 1, METHOD)},
})

-- A constraint pushed under its base class reaches the script as its own kind.
expect.eq(tolua.type(b:getConstraintCount() == 0 and a:getConstraint(0)), "rk.Physics3DHingeConstraint", "its kind")
