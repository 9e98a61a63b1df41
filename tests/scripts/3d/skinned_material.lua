-- The skinned test cube drawn with a material of two passes whose shaders the script brings: the
-- first pass paints the colour of a uniform that the script sets between frames, the second adds
-- a fixed blue on top (blending one to one, on the first pass's depth). Both skin the cube with
-- the palette, so the upper half follows the arm in both. Seen as in model_frame.lua: from 3
-- units away, the front face spans rows 320 +- 111 at rest; at the clip's middle its upper half,
-- lifted and turned, covers row 460 a little right of the centre.
local expect = require "expect"
local scenes = require "scenes"

local near = scenes.nearRgb
local pixel = scenes.rgb

local vertex = [[
attribute vec4 a_position;
attribute vec4 a_blendIndex;
uniform vec4 u_matrixPalette[6];
void main()
{
    int i = int(a_blendIndex.x) * 3;
    vec4 p = vec4(dot(a_position, u_matrixPalette[i]), dot(a_position, u_matrixPalette[i + 1]),
                  dot(a_position, u_matrixPalette[i + 2]), 1.0);
    gl_Position = RK_MVPMatrix * p;
}
]]
test.write("bundle", "shaders/skin.vert", vertex)
test.write("bundle", "shaders/tint.frag", "uniform vec4 u_tint;\nvoid main() { gl_FragColor = u_tint; }\n")
test.write("bundle", "shaders/glow.frag", "uniform vec4 u_glow;\nvoid main() { gl_FragColor = u_glow; }\n")
test.write("bundle", "shaders/two.material", [[
material twoPasses
{
    technique only
    {
        pass
        {
            shader
            {
                vertexShader = shaders/skin.vert
                fragmentShader = shaders/tint.frag
                u_tint = 1, 0, 0, 1
            }
        }
        pass
        {
            renderState
            {
                blend = true
                blendSrc = ONE
                blendDst = ONE
                depthFunc = LEQUAL
            }
            shader
            {
                vertexShader = shaders/skin.vert
                fragmentShader = shaders/glow.frag
                u_glow = 0, 0, 0.5, 1
            }
        }
    }
}
]])

local scene = scenes.run3d({x = 0, y = 0, z = 3})
local cube = rk.Sprite3D:create("models/cube.r3t")
local material = rk.Material:createWithFilename("shaders/two.material")
expect.eq(material:getTechnique():getPassCount(), 2, "a material of two passes")
cube:setMaterial(material)
cube:setCameraMask(2)
scene:addChild(cube)

test.frame()
near(pixel(480, 320), {255, 0, 128}, "the tint and the glow added on top")
near(pixel(502, 460), {0, 0, 0}, "above the face at rest")

-- The first pass's tint set from the script between frames reaches its shader. The front face
-- is the first mesh's, which holds the material itself; the other mesh holds a clone.
local first = cube:getMaterial(0):getTechnique():getPassByIndex(0):getGLProgramState()
first:setUniformVec4("u_tint", {x = 0, y = 1, z = 0, w = 1})
test.frame()
near(pixel(480, 320), {0, 255, 128}, "the new tint on the front face")
local second = cube:getMaterial(1):getTechnique():getPassByIndex(0):getGLProgramState()
expect.truthy(not rawequal(first, second), "the second mesh's pass has a program state of its own")

-- The glow of the second pass, then both again, set again to the value they had.
cube:getMaterial(0):getTechnique():getPassByIndex(1):getGLProgramState():setUniformVec4("u_glow",
    {x = 0.25, y = 0, z = 0, w = 1})
test.frame()
near(pixel(480, 320), {64, 255, 0}, "the new glow added")
first:setUniformVec4("u_tint", {x = 1, y = 0, z = 0, w = 1})
test.frame()
near(pixel(480, 320), {255, 0, 0}, "red again, with the red glow on top")

-- The clip plays: both passes draw the lifted upper half.
cube:runAction(rk.Animate3D:create(rk.Animation3D:create("models/cube.r3t")))
for _ = 1, 60 do test.frame(1 / 60) end
near(pixel(502, 460), {255, 0, 0}, "the lifted face at the clip's middle, tint and glow")
