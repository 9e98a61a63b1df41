-- Node rows: children and their forms, removal with and without cleanup, transforms, colours,
-- actions, callables and the rows that refuse nil.
local expect = require "expect"

local parent = rk.Node:create()
local a, b, c = rk.Node:create(), rk.Node:create(), rk.Node:create()
parent:addChild(a, 5, 7)
expect.eq({a:getLocalZOrder(), a:getTag()}, {5, 7}, "z-order and tag")
parent:addChild(b, 5, "hero")
expect.eq(b:getName(), "hero", "a string third argument is a name")
parent:addChild(c, 5, "7")
expect.eq(c:getTag(), 7, "a numeric string third argument is a tag")
expect.truthy(rawequal(parent:getChildByName("hero"), b) and rawequal(parent:getChildByTag(7), a), "lookups")
expect.eq(#parent:getChildren(), 3, "children")
expect.truthy(rawequal(a:getParent(), parent), "parent")

-- Removal: one argument means cleanup; the overloaded forms choose the engine operation.
local running = rk.Node:create()
a:runAction(rk.DelayTime:create(10))
parent:removeChild(a)
expect.eq(a:getNumberOfRunningActions(), 0, "removeChild cleans up by default")
b:runAction(rk.DelayTime:create(10))
parent:removeChildByName("hero", false)
expect.eq(b:getNumberOfRunningActions(), 1, "no cleanup when asked")
parent:addChild(running)
running:runAction(rk.DelayTime:create(10))
parent:removeAllChildren(true)
expect.eq({parent:getChildrenCount(), running:getNumberOfRunningActions()}, {0, 0}, "removeAllChildren with cleanup")
parent:addChild(a)
a:removeFromParent()
expect.eq(parent:getChildrenCount(), 0, "removeFromParent")

-- Transforms.
local n = rk.Node:create()
expect.eq({n:setScale(2):getScaleX(), n:getScaleY()}, {2, 2}, "one scale")
n:setScale(2, 3)
expect.eq({n:getScaleX(), n:getScaleY()}, {2, 3}, "two scales")
n:setScale(1)
n:setPosition({x = 10, y = 20})
expect.eq({n:getPositionX(), n:getPositionY()}, {10, 20}, "position from a table")
expect.eq(n:convertToWorldSpace({x = 1, y = 1}), {x = 11, y = 21}, "to world space")
expect.eq(n:getNodeToParentAffineTransform(), {a = 1, b = 0, c = 0, d = 1, tx = 10, ty = 20}, "affine transform")
local m = n:getNodeToParentTransform()
expect.eq({#m, m[13], m[14]}, {16, 10, 20}, "matrix, column-major")
n:setNodeToParentTransform({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 6, 0, 1})
expect.eq(n:getNodeToParentTransform()[13], 5, "matrix set")
n:setPosition3D({x = 1, y = 2, z = 3})
expect.eq(n:getPosition3D(), {x = 1, y = 2, z = 3}, "3D position")
expect.eq(n:getContentSize(), {width = 0, height = 0}, "content size")
expect.eq(n:setCameraMask(3):getCameraMask(), 3, "camera mask")

-- Colour and opacity: opacities keep their low 8 bits.
expect.eq(n:setOpacity(300):getOpacity(), 44, "opacity 300")
expect.eq(n:setColor({r = 1, g = 2, b = 3}):getColor(), {r = 1, g = 2, b = 3}, "colour")
expect.eq(n:getDisplayedColor(), {r = 1, g = 2, b = 3}, "displayed colour")

-- Actions, components, user objects and callables.
expect.eq(n:runAction(nil), nil, "runAction with nil runs nothing")
local delay = n:runAction(rk.DelayTime:create(1))
expect.eq(tolua.type(delay), "rk.DelayTime", "the running action by its class")
delay:setTag(9)
expect.truthy(rawequal(n:getActionByTag(9), delay), "action by tag")
n:stopAction(nil):stopActionByTag(9)
expect.eq(n:getNumberOfRunningActions(), 0, "stopped")
local component = rk.Component:create():setName("c")
expect.truthy(n:addComponent(component), "component added")
expect.eq(n:addComponent(rk.Component:create():setName("c")), false, "a second component of that name")
expect.truthy(rawequal(n:getComponent("c"), component), "component by name")
expect.truthy(n:removeComponent("c") and n:getComponent("c") == nil, "removed by name")
expect.eq(n:removeComponent(nil), false, "nil reads as the empty name")
expect.truthy(rawequal(n:setOnEnterCallback(function() error("never called") end), n), "callables are not read")
parent:addChild(n)
expect.eq(n:isScheduled("tick"), false, "nothing scheduled")
expect.eq(n:getPhysicsBody(), nil, "no physics body")
expect.truthy(rk.Node:getAttachedNodeCount() >= 0, "static number row")
expect.eq(tolua.type(rk.Node:new()), "rk.Node", "constructor")

local static = rk.Node.getAttachedNodeCount
local cases = {
    {function() parent:removeAllChildren(true, 1) end, "rk.Node:removeAllChildren has wrong number of arguments: 2, was expecting 0 \n"},
    {function() n:setScale("a") end, "rk.Node:setScale has wrong number of arguments: 1, was expecting 1 \n"},
    {function() n:setNodeToParentTransform({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}) end,
     "invalid arguments in function 'lua_rook_Node_setNodeToParentTransform'"},
    {function() static() end, "rk.Node:getAttachedNodeCount has wrong number of arguments: -1, was expecting 0\n "},
    {function() n:_setLocalZOrder("z") end, "invalid arguments in function 'lua_rook_Node__setLocalZOrder'"},
    {function() parent:addChild(nil) end, "rk.Node:addChild has wrong number of arguments: 1, was expecting 3 \n"},
    {function() parent:reorderChild(nil, 1) end, "invalid arguments in function 'lua_rook_Node_reorderChild'"},
    {function() n:addComponent(nil) end, "invalid arguments in function 'lua_rook_Node_addComponent'"},
    {function() n:setPhysicsBody(nil) end, "invalid arguments in function 'lua_rook_Node_setPhysicsBody'"},
    {function() n:setScheduler(nil) end, "invalid arguments in function 'lua_rook_Node_setScheduler'"},
    {function() n:visit(nil, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, 0) end,
     "rk.Node:visit has wrong number of arguments: 3, was expecting 3 \n"},
    {function() n:convertTouchToNodeSpace(nil) end, "invalid arguments in function 'lua_rook_Node_convertTouchToNodeSpace'"},
    {function() n:getChildren(1) end, "rk.Node:getChildren has wrong number of arguments: 1, was expecting 0 \n"},
    {function() n:setCameraMask() end, "rk.Node:setCameraMask has wrong number of arguments: 0, was expecting 1 \n"},
}
for i, c in ipairs(cases) do
    expect.fails(c[1], c[2], "case " .. i)
end
