-- Shader programs from scripts: a program made from two shader files, its GL name, uniform and
-- attribute queries, and uniforms set through the program's own rows (numbers, integer vector
-- arrays, a matrix) deciding what a GL node draws, read back from the frame.
local expect = require "expect"
local gltriangle = require "gltriangle"

local director = rk.Director:getInstance()
local scene = rk.Scene:create()
director:runWithScene(scene)
test.frame()

test.write("bundle", "shaders/pick.vsh", [[
attribute vec4 a_position;
uniform mat4 u_move;
void main() { gl_Position = u_move * a_position; }
]])
test.write("bundle", "shaders/pick.fsh", [[
uniform vec4 u_color;
uniform ivec2 u_pick[2];
void main() { gl_FragColor = u_color + vec4(float(u_pick[1].x), float(u_pick[1].y), 0.0, 0.0); }
]])

local program = rk.GLProgram:create("shaders/pick.vsh", "shaders/pick.fsh")
expect.eq(tolua.type(program), "rk.GLProgram", "program type")
-- Made autoreleased: the script keeps it past this frame.
program:retain()
expect.truthy(program:link(), "linked")
expect.truthy(program:getProgram() > 0, "a GL program name")
expect.truthy(gl.isProgram(program:getProgram()), "GL knows the name")

-- Queries: uniforms and attributes by name, nil for names the program does not have.
local color = program:getUniform("u_color")
expect.eq({color.name, color.size, color.type}, {"u_color", 1, 35666}, "vec4 uniform")
local pick = program:getUniform("u_pick")
expect.eq({pick.name, pick.size, pick.type}, {"u_pick", 2, 35667}, "ivec2 array uniform")
local move = program:getUniform("u_move")
expect.eq(move.type, 35676, "mat4 uniform")
expect.eq(program:getUniform("u_absent"), nil, "no such uniform")
expect.eq(select("#", program:getUniform({})), 0, "a name that is no string: nothing")
local position = program:getVertexAttrib("a_position")
expect.eq({position.name, position.index, position.type}, {"a_position", 0, 35666}, "attribute")
expect.eq(program:getVertexAttrib("a_absent"), nil, "no such attribute")
expect.eq(select("#", program:getVertexAttrib(false)), 0, "an attribute name that is no string")

-- A shader pair that does not compile still gives a program object.
expect.eq(tolua.type(rk.GLProgram:create("shaders/missing.vsh", "shaders/missing.fsh")), "rk.GLProgram",
    "program from missing files")

local identity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}
local moved = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 1}
local uniforms = {}
local node = rk.GLNode:create()
scene:addChild(node)
local buffer
node:registerScriptDrawHandler(function()
    buffer = buffer or gltriangle.buffer()
    program:use()
    uniforms.results = {
        select("#", program:setUniformLocationF32(color.location, unpack(uniforms.color))),
        program:setUniformLocationWith2iv(pick.location, uniforms.pick, 2) == program,
        program:setUniformLocationWithMatrix4fv(move.location, uniforms.matrix, 1) == program,
    }
    gltriangle.draw(buffer)
end)

local function rgb(x, y)
    local r, g, b = test.pixel(x, y)
    return {r, g, b}
end

-- Each step changes one uniform through the program's rows and reads the frame back.
local steps = {
    {"float uniform", {0, 0, 1, 1}, {0, 0, 0, 0}, identity, {100, 100}, {0, 0, 255}},
    {"ivec2 array, element 2", {0, 0, 1, 1}, {0, 0, 1, 0}, identity, {100, 100}, {255, 0, 255}},
    {"ivec2 array, element 1 unused", {0, 0, 1, 1}, {1, 1, 0, 1}, identity, {100, 100}, {0, 255, 255}},
    {"matrix moves the triangle", {0, 0, 1, 1}, {0, 0, 0, 0}, moved, {580, 100}, {0, 0, 255}},
    {"nothing left behind", {0, 0, 1, 1}, {0, 0, 0, 0}, moved, {100, 100}, {0, 0, 0}},
}
for _, step in ipairs(steps) do
    uniforms.color, uniforms.pick, uniforms.matrix = step[2], step[3], step[4]
    test.frame()
    expect.eq(rgb(step[5][1], step[5][2]), step[6], step[1])
end
expect.eq(uniforms.results, {0, true, true}, "the array rows return the program, F32 nothing")

-- Counts and unreadable arguments of the program rows.
local errors = {
    {function() rk.GLProgram:create("a") end, "rk.GLProgram:create wrong number of arguments: 1, was expecting 2\n"},
    {function() program:setUniformLocationF32(0) end,
        " rk.GLProgram:setUniformLocationF32 has wrong number of arguments: 1, was expecting 2\n"},
    {function() program:setUniformLocationF32(0, 1, 2, 3, 4, 5) end,
        " rk.GLProgram:setUniformLocationF32 has wrong number of arguments: 6, was expecting 2\n"},
    {function() program:getUniform() end,
        "rk.GLProgram:getUniform:getUniform has wrong number of arguments: 0, was expecting 1 \n"},
    {function() program:getVertexAttrib("a", "b") end,
        "rk.GLProgram:getVertexAttrib has wrong number of arguments: 2, was expecting 1 \n"},
    {function() program:getProgram(1) end, "rk.GLProgram:getProgram has wrong number of arguments: 1, was expecting 0\n"},
    {function() program:setUniformLocationWith2iv(0, {}) end,
        "rk.GLProgram:setUniformLocationWith2iv has wrong number of arguments: 2, was expecting 3 \n"},
    {function() program:setUniformLocationWith3iv("here", {}, 1) end,
        "Parse params error in the lua_rook_GLProgram_setUniformLocationWith3iv"},
    {function() program:setUniformLocationWith4iv(0, {}, "one") end,
        "Parse params error in the lua_rook_GLProgram_setUniformLocationWith4iv"},
    {function() program:setUniformLocationWithMatrix2fv(0, {}, {}) end,
        "Parse params error in the lua_rook_GLProgram_setUniformLocationWithMatrix2fv"},
    {function() program:setUniformLocationWithMatrix3fv(0, {}) end,
        "rk.GLProgram:setUniformLocationWithMatrix3fv has wrong number of arguments: 2, was expecting 3 \n"},
}
for i, case in ipairs(errors) do
    expect.fails(case[1], case[2], "error case " .. i)
end
-- The count may ask for no more elements than the table holds (a value that is no table holds
-- none); entries that are no numbers read 0.
program:use()
expect.fails(function() program:setUniformLocationWithMatrix3fv(-1, {1, 2}, 2) end,
    "rk.GLProgram:setUniformLocationWithMatrix3fv: a count of 2 is more than the 0 given", "short table")
expect.fails(function() program:setUniformLocationWithMatrix2fv(-1, "no table", 1) end,
    "rk.GLProgram:setUniformLocationWithMatrix2fv: a count of 1 is more than the 0 given", "no table")
expect.eq(program:setUniformLocationWithMatrix2fv(-1, "no table", 0), program, "no table, no elements")
expect.eq(program:setUniformLocationWithMatrix2fv(-1, {1, "two", {}, 4}, 1), program, "entries that are no numbers")

-- A program state's vertex attribute pointer.
local state = rk.GLProgramState:create(program)
expect.eq(state:setVertexAttribPointer("a_position", 2, 5126, false, 8, 0), state, "returns the state")
expect.eq(select("#", state:setVertexAttribPointer("a_position", "x", 5126, false, 8, 0)), 0, "size no number")
expect.eq(select("#", state:setVertexAttribPointer("a_position", 2, 5126, 1, 8, 0)), 0, "flag no boolean")
expect.fails(function() state:setVertexAttribPointer("a_position", 2, 5126, false, 8) end,
    "rk.GLProgramState:setVertexAttribPointer has wrong number of arguments: 5, was expecting 6 \n")
program:release()
