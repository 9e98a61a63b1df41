-- Rows that compiled script code calls straight through to the engine (the transform setters):
-- the same results, checks and messages as the row, for the calls they take and for those they
-- hand back to it.
local expect = require "expect"

-- A node that dies with the first frame's pool, after a direct call.
local dead = rk.Node:create()
dead:setPosition(1, 1)
test.frame()
expect.truthy(tolua.isnull(dead), "an unowned node dies after the frame")

local node = rk.Node:create()
local sprite = rk.Sprite:create()

-- Numbers on a live object of the class or of a class derived from it.
expect.truthy(rawequal(node:setPosition(3, 4), node), "the object answered")
expect.eq({node:getPosition()}, {3, 4}, "both coordinates")
expect.truthy(rawequal(sprite:setScale(2), sprite), "one number of an overloaded row")
expect.eq({sprite:getScaleX(), sprite:getScaleY()}, {2, 2}, "uniform scale")
sprite:setScale(3, 4)
expect.eq({sprite:getScaleX(), sprite:getScaleY()}, {3, 4}, "two numbers of the same row")
sprite:setRotation(30):setSkewX(5):setPositionY(-1.5)
expect.eq({sprite:getRotation(), sprite:getSkewX(), sprite:getPositionY()}, {30, 5, -1.5}, "chained")

-- Every other call goes to the row: what it converts, it converts; what it refuses, it refuses.
node:setPosition("5", "6")
expect.eq({node:getPosition()}, {5, 6}, "numerals")
node:setPosition({x = 7, y = 8})
expect.eq({node:getPosition()}, {7, 8}, "a point")
local touch = rk.Touch:new()
local message = "rk.Node:setPosition has wrong number of arguments: %d, was expecting 1 \n"
local cases = {
    {function() node:setPosition(1, 2, 3) end, message:format(3)},
    {function() node:setPosition(1, nil) end, message:format(2)},
    {function() node:setPosition() end, message:format(0)},
    {function() node:setPositionX(true) end, "invalid arguments in function 'lua_rook_Node_setPositionX'"},
    {function() rk.Node.setPosition(touch, 1, 2) end, "invalid 'cobj' in function 'lua_rook_Node_setPosition'"},
    {function() rk.Node.setPosition(touch, 1, 2) end, "invalid 'cobj' in function 'lua_rook_Node_setPosition'"},
    {function() rk.Node.setPosition(5, 1, 2) end, "invalid 'cobj' in function 'lua_rook_Node_setPosition'"},
    {function() rk.Node.setPosition({}, 1, 2) end, "invalid 'cobj' in function 'lua_rook_Node_setPosition'"},
    {function() dead:setPosition(1, 2) end, "invalid 'cobj' in function 'lua_rook_Node_setPosition'"},
    {function() dead:setScale(1) end, "invalid 'cobj' in function 'lua_rook_Node_setScale'"},
}
for i, c in ipairs(cases) do
    expect.fails(c[1], c[2], "case " .. i)
end
expect.eq({node:getPosition()}, {7, 8}, "refused calls change nothing")

-- A loop of such calls compiles, and no trace stops inside them.
local traces = require "traces"
if traces.compiling() then
    expect.eq(debug.getinfo(rk.Node.setPosition, "S").what, "Lua", "the row's direct form in place")
    local nodes = {}
    for i = 1, 8 do nodes[i] = rk.Sprite:create() end
    local stopped = traces.stoppedIn("=direct call", function()
        for i = 1, 4000 do
            nodes[i % 8 + 1]:setPosition(i, -i)
        end
    end)
    expect.eq(stopped, 0, "traces stopped in a direct call")
    expect.eq({nodes[1]:getPosition()}, {4000, -4000}, "the last call's position")
end

-- With the compiler switched off every call takes the row, and the direct ones come back with it.
if traces.compiling() then
    jit.off()
    expect.truthy(rawequal(node:setPosition(9, 10), node), "the row's answer")
    expect.eq({node:getPosition()}, {9, 10}, "the row's work")
    jit.on()
    expect.truthy(traces.compiling(), "the compiler back on")
    node:setPosition(11, 12)
    expect.eq({node:getPosition()}, {11, 12}, "direct again")
end
