-- The generated binding pattern: chaining, conversions, and the error texts (as pcall sees them).
local expect = require "expect"

local node = rk.Node:create()
expect.truthy(rawequal(node:setTag(5), node), "a method without a result returns the object")
expect.eq(node:getTag(), 5, "tag")
expect.eq(node:setTag("12"):getTag(), 12, "numeric string")
expect.eq(node:setName(12):getName(), "12", "number as a name")
node:setVisible(nil)
expect.eq(node:isVisible(), false, "nil reads as false")
node:setVisible(true)
local owned = rk.Node:create()
node:setUserObject(owned)
expect.eq(owned:getReferenceCount(), 2, "the user object is retained")
node:setUserObject(nil)
expect.eq(owned:getReferenceCount(), 1, "nil clears the user object")
expect.eq(node:setOnExitCallback(function() end), node, "callables are counted, not read")
expect.eq(tolua.type(rk.Sequence:create(rk.DelayTime:create(1), rk.DelayTime:create(1))), "rk.Sequence")

local static = rk.Node.create   -- called with the point: the class table is missing
local sprite = rk.Sprite:create()
local dead = rk.Node:create()
local cases = {
    {function() node:setTag() end, "rk.Node:setTag has wrong number of arguments: 0, was expecting 1 \n"},
    {function() node:setTag(1, 2) end, "rk.Node:setTag has wrong number of arguments: 2, was expecting 1 \n"},
    {function() node:setTag(5, nil) end, "rk.Node:setTag has wrong number of arguments: 2, was expecting 1 \n"},
    {function() node:setTag("abc") end, "invalid arguments in function 'lua_rook_Node_setTag'"},
    {function() node:setVisible(0) end, "invalid arguments in function 'lua_rook_Node_setVisible'"},
    {function() node:setPosition("a", "b") end, "rk.Node:setPosition has wrong number of arguments: 2, was expecting 1 \n"},
    {function() static() end, "rk.Node:create has wrong number of arguments: -1, was expecting 0\n "},
    {function() rk.MoveTo:create(1, 2) end, "rk.MoveTo:create has wrong number of arguments: 2, was expecting 2"},
    {function() rk.Touch.getId(node) end, "invalid 'cobj' in function 'lua_rook_Touch_getID'"},
    {function() rk.Touch.getId(node, 1) end, "rk.Touch:getID has wrong number of arguments: 1, was expecting 0 \n"},
    {function() rk.Node.setTag(5, 1) end, "invalid 'cobj' in function 'lua_rook_Node_setTag'"},
    {function() rk.Node.setTag(nil, 1) end, "invalid 'cobj' in function 'lua_rook_Node_setTag'"},
    {function() rk.Sprite.setSpriteFrame(node, nil) end, "invalid 'cobj' in function 'lua_rook_Sprite_setSpriteFrame'"},
    {function() node:addChild(5) end, "rk.Node:addChild has wrong number of arguments: 1, was expecting 3 \n"},
    {function() rk.EventCustom:new() end, "rk.EventCustom:EventCustom has wrong number of arguments: 0, was expecting 1 \n"},
    {function() sprite:runAction(node) end, "invalid arguments in function 'lua_rook_Node_runAction'"},
}
for i, c in ipairs(cases) do
    local message = expect.fails(c[1], c[2], "case " .. i)
    expect.truthy(message:find(":%d+: "), "case " .. i .. " carries the calling line")
end

-- Objects made by scripts die with the frame's pool unless an owner or retain keeps them.
local kept = rk.Node:create():retain()
local child = rk.Node:create()
node:addChild(child)
node:retain()
dead.note = "fields"
dead:setTag(3) -- the last object the check of rk.Node accepted
test.frame()
expect.truthy(tolua.isnull(dead), "an unowned node dies after the frame")
expect.eq(dead.note, nil, "its fields go with it")
expect.fails(function() dead:setTag(1) end, "invalid 'cobj' in function 'lua_rook_Node_setTag'", "a dead twin")

-- The object check remembers the last object it accepted; other values fail right after it.
local touch = rk.Touch:new()
touch:getId()
expect.fails(function() rk.Touch.getId(node) end, "invalid 'cobj' in function 'lua_rook_Touch_getID'", "a node after a touch")
expect.eq(touch:getId(), 0, "the touch again")
expect.fails(function() rk.Touch.getId({}) end, "invalid 'cobj' in function 'lua_rook_Touch_getID'", "a plain table")
expect.truthy(not tolua.isnull(kept) and kept:getReferenceCount() == 1, "a retained node lives")
expect.truthy(not tolua.isnull(child), "a child lives")
local event = rk.EventCustom:new("hello")
expect.eq(event:getEventName(), "hello", "constructor")
kept:release()
node:release()
test.frame()
expect.truthy(tolua.isnull(kept) and tolua.isnull(child) and tolua.isnull(event), "released")
