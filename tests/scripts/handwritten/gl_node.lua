-- Drawing from scripts: a GL node whose draw handler draws a triangle through "gl" with a
-- colour uniform set from the script, read back from the frame; argument errors and the size
-- checks of data tables; the drawing primitives.
local expect = require "expect"
local gltriangle = require "gltriangle"

local director = rk.Director:getInstance()
local scene = rk.Scene:create()
director:runWithScene(scene)
test.frame()

local node = rk.GLNode:create()
expect.eq(tolua.type(node), "rk.GLNode", "node type")
scene:addChild(node)

local vertexSource = [[
attribute vec2 a_position;
void main() { gl_Position = vec4(a_position, 0.0, 1.0); }
]]
local fragmentSource = [[
precision mediump float;
uniform vec4 u_color;
void main() { gl_FragColor = u_color; }
]]
local function shader(kind, source)
    local s = gl._createShader(kind)
    gl._shaderSource(s, source)
    gl._compileShader(s)
    expect.eq(gl._getShaderParameter(s, 35713), 1, "compiled: " .. gl._getShaderInfoLog(s))
    return s
end

local program, buffer, colorLoc
local draws, lastFlags, lastMatrix = 0, nil, nil
local color = {1, 0, 0, 1}
node:registerScriptDrawHandler(function(transform, flags)
    draws = draws + 1
    lastMatrix, lastFlags = transform, flags
    if not program then
        program = gl._createProgram()
        gl._attachShader(program, shader(35633, vertexSource))
        gl._attachShader(program, shader(35632, fragmentSource))
        gl._bindAttribLocation(program, 0, "a_position")
        gl._linkProgram(program)
        expect.eq(gl._getProgramParameter(program, 35714), 1, "linked")
        colorLoc = gl._getUniformLocation(program, "u_color")
        buffer = gltriangle.buffer()
    end
    gl._useProgram(program)
    gl.uniform4f(colorLoc, color[1], color[2], color[3], color[4])
    gltriangle.draw(buffer)
end)

test.frame()
test.frame()
expect.truthy(draws >= 1, "draw handler called")
expect.eq(#lastMatrix, 16, "the transform as 16 numbers")
expect.eq(type(lastFlags), "number", "the flags as a number")
local r, g, b = test.pixel(100, 100)
expect.eq({r, g, b}, {255, 0, 0}, "red triangle")
r, g, b = test.pixel(800, 500)
expect.eq({r, g, b}, {0, 0, 0}, "outside the triangle")

-- The uniform set from the script decides the colour; gl._getUniform reads it back.
color = {0, 0, 1, 1}
test.frame()
r, g, b = test.pixel(100, 100)
expect.eq({r, g, b}, {0, 0, 255}, "blue after the uniform changed")
local readBack
node:registerScriptDrawHandler(function()
    readBack = gl._getUniform(program, colorLoc)
    local pixel = gl.readPixels(100, 100, 1, 1, 6408, 5121, 4)
    expect.eq(#pixel, 4, "one RGBA pixel")
end)
test.frame()
expect.eq(readBack, {0, 0, 1, 1}, "uniform read back")

-- A sampler uniform holds no number to read back: the argument error of the function.
local samplerError
node:registerScriptDrawHandler(function()
    local sampling = gl._createProgram()
    gl._attachShader(sampling, shader(35633, vertexSource))
    gl._attachShader(sampling, shader(35632, [[
precision mediump float;
uniform sampler2D u_texture;
void main() { gl_FragColor = texture2D(u_texture, vec2(0.5)); }
]]))
    gl._linkProgram(sampling)
    samplerError = expect.fails(function() gl._getUniform(sampling, gl._getUniformLocation(sampling, "u_texture")) end)
    gl._deleteProgram(sampling)
end)
test.frame()
expect.truthy(samplerError and samplerError:find("error in function 'glGetUniformfv'.\n     argument #2 is 'number'", 1, true),
              samplerError)

-- A replaced handler is the only one called; after unregistering none is.
local calls = 0
node:registerScriptDrawHandler(function() calls = calls + 1 end)
test.frame()
node:unregisterScriptDrawHandler()
test.frame()
expect.eq(calls, 1, "one call, then none")

-- Argument errors name the GL entry point and the failing argument.
local message = expect.fails(function() gl.enable() end, "error in function 'glEnable'.")
expect.truthy(message:find("argument #1 is '[no object]'; 'number' expected", 1, true), message)
message = expect.fails(function() gl.enable(2929, 1) end, "error in function 'glEnable'.")
expect.truthy(message:find("argument #2", 1, true), message)
expect.fails(function() gl.getError(1) end, "error in function 'glGetError'.")
expect.fails(function() gl._createFramebuffer() end, "error in function 'glGenFramebuffers'.")
expect.fails(function() rk.GLNode.create() end, "error in function 'create'.")
expect.fails(function() node:registerScriptDrawHandler(5) end, "error in function 'registerScriptDrawHandler'.")
local fb = gl._createFramebuffer(0)
expect.truthy(fb > 0, "frame buffer name")
expect.truthy(gl.isEnabled(3089) == false, "scissor off")
gl._deleteFramebuffer(fb)
expect.eq(type(gl.getSupportedExtensions()), "table", "extension names")

-- Data tables smaller than what GL touches are refused.
local sizeCases = {
    {"readPixels", function() return gl.readPixels(0, 0, 4, 4, 6408, 5121, 4) end},
    {"_texImage2D", function() gl._texImage2D(3553, 0, 6408, 8, 8, 0, 6408, 5121, 4, {}) end},
    {"uniform2fv", function() gl.uniform2fv(colorLoc, 4, 2, {0, 0}) end},
    {"uniformMatrix4fv", function() gl.uniformMatrix4fv(colorLoc, false, 4, {1, 0, 0, 0}) end},
    {"vertexAttrib4fv", function() gl.vertexAttrib4fv(0, 2, {1, 1}) end},
    {"drawElements", function() gl.drawElements(4, 30, 5123, 3, {0, 1, 2}) end},
}
for _, case in ipairs(sizeCases) do
    expect.fails(case[2], "gl." .. case[1] .. ":", case[1])
end
expect.fails(sizeCases[1][2], "gl.readPixels: 4 values given where GL touches 64", "the counts in the text")
expect.eq(#gl.readPixels(0, 0, 1, 1, 6408, 5121, 0 + 4), 4, "a covering table is accepted")
expect.eq(select("#", gl.readPixels(0, 0, 1, 1, 6408, 5121, -1)), 0, "negative size: no result")
expect.eq(select("#", gl.drawElements(4, 3, 5126, 3, {0, 1, 2})), 0, "index type that is no index type")
-- Offsets need their buffers: without one GL would read from the offset taken as an address.
gl._bindBuffer(34962, 0)
gl._bindBuffer(34963, 0)
expect.fails(function() gl.drawElements(4, 3, 5123, 0) end, "gl.drawElements: no index table and no element array buffer")
expect.fails(function() gl.vertexAttribPointer(0, 2, 5126, false, 8, 0) end, "gl.vertexAttribPointer: no array buffer bound")

-- Drawing primitives: colour state and argument errors.
rk.DrawPrimitives.drawColor4B(255, 0, 0, 255)
rk.DrawPrimitives.drawColor4F(1, 0, 0, 1)
rk.DrawPrimitives.setPointSize(3)
expect.fails(function() rk.DrawPrimitives.drawPoints({{x = 0, y = 0}, 5}, 2) end, "error in function 'drawPoints'.")
expect.eq(select("#", rk.DrawPrimitives.drawPoints({}, 0)), 0, "no points: nothing")
expect.fails(function() rk.DrawPrimitives.drawPoly({}, 1) end, "error in function 'rkDrawPoly'.")
