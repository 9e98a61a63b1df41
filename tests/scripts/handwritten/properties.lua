-- Property trees from scripts: typed getters, iteration over properties and namespaces, the
-- value parsers, writes, the error texts, and namespaces that outlive the script value of
-- their tree's root.
local expect = require "expect"

test.write("bundle", "tree.properties", [[
title = hello
count = 42
ratio = 2.5
big = 5000000000
pos = 1,2,3
pair = 3,4
quad = 1,2,3,4
turn = 0,0,1,90
flag = true
tint = #ff000080
matrix = 1,0,0,0,0,1,0,0,0,0,1,0,5,6,7,1
material first
{
    key = a
}
material second
{
    key = b
    pass deep
    {
        word = w
    }
}
]])

local root = rk.Properties:createNonRefCounted("tree.properties")
expect.eq(tolua.type(root), "rk.Properties", "root type")

-- Typed getters by name (row, argument count, arguments, result), and their defaults.
local getters = {
    {"getString", 1, "title", nil, "hello"},
    {"getString", 2, "missing", "fallback", "fallback"},
    {"getString", 1, "missing", nil, nil},
    {"getInt", 1, "count", nil, 42},
    {"getLong", 1, "big", nil, 5000000000},
    {"getFloat", 1, "ratio", nil, 2.5},
    {"getBool", 1, "flag", nil, true},
    {"getBool", 2, "missing", true, true},
    {"getBool", 1, "missing", nil, false},
    {"getType", 1, "pos", nil, 4},
    {"getType", 1, "ratio", nil, 2},
    {"getType", 1, "title", nil, 1},
    {"getType", 1, "missing", nil, 0},
    {"exists", 1, "pair", nil, true},
    {"exists", 1, "missing", nil, false},
    {"getVec2", 2, "pair", nil, true},
    {"getVec2", 2, "title", nil, false},
    {"getVec3", 2, "pos", nil, true},
    {"getVec4", 2, "quad", nil, true},
    {"getQuaternionFromAxisAngle", 2, "turn", nil, true},
    {"getMat4", 2, "matrix", nil, true},
    {"getMat4", 2, "title", nil, false},
    {"getColor", 2, "tint", nil, true},
    {"getColor", 2, "title", nil, false},
    {"getId", 0, nil, nil, ""},
    {"getNamespace", 0, nil, nil, ""},
}
for _, case in ipairs(getters) do
    local result = root[case[1]](root, unpack({case[3], case[4]}, 1, case[2]))
    expect.eq(result, case[5], case[1] .. "(" .. tostring(case[3]) .. ")")
end

-- Iteration: getString without a name reads the property just stepped to.
root:rewind()
expect.eq(root:getString(), nil, "no current property after rewind")
local names = {}
while true do
    local name = root:getNextProperty()
    if not name then break end
    names[#names + 1] = name
    if name == "count" then
        expect.eq({root:getString(), root:getInt(), root:getType()}, {"42", 42, 2}, "current property")
    end
end
expect.eq(#names, 11, "every property")
expect.eq(names[1], "title", "in file order")
expect.eq(root:getNextProperty(), "title", "past the end it starts again")
expect.eq(root:rewind(), root, "rewind returns the object")

-- Namespaces: by id (depth-first), stepping through, and their names and ids.
local spaces = {}
while true do
    local space = root:getNextNamespace()
    if not space then break end
    spaces[#spaces + 1] = space:getNamespace() .. " " .. space:getId()
end
expect.eq(spaces, {"material first", "material second"}, "namespaces in order")
expect.eq(root:getNextNamespace():getId(), "first", "past the end it starts again")
local deep = root:getNamespace("deep")
expect.eq({deep:getNamespace(), deep:getString("word")}, {"pass", "w"}, "found below a child")
expect.eq(root:getNamespace("deep", false, false), nil, "not found without recursion")
expect.eq(root:getNamespace("material", true):getId(), "first", "search by namespace name")
expect.eq(root:getNamespace("nothing"), nil, "no such namespace")
expect.eq(root:getNamespace("second"), root:getNamespace("second"), "one script value per namespace")

-- Writes.
local second = root:getNamespace("second")
expect.eq(second:setString("key", "changed"), true, "setString of an existing property")
expect.eq(second:getString("key"), "changed", "written")
expect.eq(second:setVariable("v", "1"), second, "setVariable returns the object")
expect.eq(second:getVariable("v"), "1", "variable read back")
expect.eq(second:getVariable("none", "dflt"), "dflt", "variable default")
expect.eq(second:getVariable("none"), nil, "no variable")

-- The parsers (static).
local parsers = {
    {"parseVec2", "1,2", true},
    {"parseVec2", "x", false},
    {"parseVec3", "1,2,3", true},
    {"parseVec4", "1,2,3,4", true},
    {"parseAxisAngle", "0,1,0,45", true},
    {"parseColor", "#11223344", true},
    {"parseColor", "#112233", false},
}
for _, case in ipairs(parsers) do
    expect.eq(rk.Properties[case[1]](rk.Properties, case[2], nil), case[3], case[1] .. "(" .. case[2] .. ")")
end

-- Error texts.
local errors = {
    {function() root:getVec2("pair", {}) end, "invalid arguments in function 'lua_rook_Properties_getVec2'"},
    {function() root:getMat4("matrix", {}) end, "invalid arguments in function 'lua_rook_Properties_getMat4'"},
    {function() root:getColor("tint", {}) end, "rk.Properties:getColor has wrong number of arguments: 2, was expecting 2 \n"},
    {function() root:getPath("title", {}) end, "invalid arguments in function 'lua_rook_Properties_getPath'"},
    {function() root:getPath("title") end, "rk.Properties:getPath has wrong number of arguments: 1, was expecting 2 \n"},
    {function() root:getNamespace({}) end, "rk.Properties:getNamespace has wrong number of arguments: 1, was expecting 1 \n"},
    {function() root:getString("a", "b", "c") end, "rk.Properties:getString has wrong number of arguments: 3, was expecting 0 \n"},
    {function() root:getVariable() end, "rk.Properties:getVariable has wrong number of arguments: 0, was expecting 1 \n"},
    {function() root:exists({}) end, "invalid arguments in function 'lua_rook_Properties_exists'"},
    {function() root:getNextProperty(1) end, "rk.Properties:getNextProperty has wrong number of arguments: 1, was expecting 0 \n"},
    {function() rk.Properties:parseVec3("1,2,3") end, "rk.Properties:parseVec3 has wrong number of arguments: 1, was expecting 2\n "},
    {function() rk.Properties:parseVec2("1,2", {}) end, "invalid arguments in function 'lua_rook_Properties_parseVec2'"},
    {function() rk.Properties:parseColor("#11223344", {}) end, "rk.Properties:parseColor has wrong number of arguments: 2, was expecting 2"},
    {function() rk.Properties.getString(rk.Node:create(), "title") end, "invalid 'cobj' in function 'lua_rook_Properties_getString'"},
    {function() rk.Properties:createNonRefCounted({}) end, "invalid arguments in function 'lua_rook_Properties_createNonRefCounted'"},
}
for i, case in ipairs(errors) do
    expect.fails(case[1], case[2], "error case " .. i)
end
expect.eq(rk.Properties:createNonRefCounted("missing.properties") ~= nil, true, "an empty tree for a missing file")

-- A namespace keeps its tree alive after the root's script value is gone.
local kept = root:getNamespace("deep")
local keptChild = root:getNamespace("second")
root, second, deep = nil, nil, nil
collectgarbage()
collectgarbage()
expect.eq(kept:getString("word"), "w", "namespace still readable")
expect.eq(keptChild:getString("key"), "changed", "its parent too")
expect.eq(keptChild:getNamespace("deep"), kept, "the same namespace")
kept, keptChild = nil, nil
collectgarbage()
collectgarbage()
collectgarbage()
