-- What a script changes between two frames in how a model is drawn reaches the next frame: the
-- texture, the culled face and the blend function of its material, the technique, a program
-- state of its own and a texture uniform of a material's shader. Seen as in model_frame.lua: the
-- plain test cube from 3 units away, its red front face (the first mesh) in the view's centre; its
-- other faces are blue.
local expect = require "expect"
local scenes = require "scenes"

local near = scenes.nearRgb
local pixel = scenes.rgb

-- The next frame, seen at the view's centre.
local function centreAfterFrame(colour, what)
    test.frame()
    near(pixel(480, 320), colour, what)
end

local GL_FRONT, GL_BACK = 0x0404, 0x0405
local GL_ONE, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA = 1, 0x0302, 0x0303

local scene = scenes.run3d({x = 0, y = 0, z = 3})
local cube = rk.Sprite3D:create("models/plain.r3t")
cube:setCameraMask(2)
scene:addChild(cube)
centreAfterFrame({255, 0, 0}, "the red front face")

-- The front faces culled: the inside of the blue back face shows through; then back again.
cube:setCullFace(GL_FRONT)
centreAfterFrame({0, 0, 255}, "the back face, seen from inside")
cube:setCullFace(GL_BACK)
centreAfterFrame({255, 0, 0}, "the front face again")
-- No face culled: the nearer front face hides the back one.
cube:setCullFaceEnabled(false)
centreAfterFrame({255, 0, 0}, "both faces drawn, the front one nearer")
cube:setCullFaceEnabled(true)

-- Half transparent over the black background, blended by the source's alpha, then one to one.
cube:setOpacity(128)
centreAfterFrame({128, 0, 0}, "half the red")
cube:setBlendFunc({src = GL_ONE, dst = GL_ONE})
centreAfterFrame({255, 0, 0}, "the red added to the black")
cube:setBlendFunc({src = GL_SRC_ALPHA, dst = GL_ONE_MINUS_SRC_ALPHA})
cube:setOpacity(255)

-- Another texture, then the first again.
cube:setTexture("models/blue.png")
centreAfterFrame({0, 0, 255}, "the blue texture")
cube:setTexture("models/red.png")
centreAfterFrame({255, 0, 0}, "the red texture")

-- A material of two techniques that paint a colour each, switched between frames; the second
-- samples a texture uniform, swapped between frames too.
local vertex = [[
attribute vec4 a_position;
attribute vec2 a_texCoord;
varying vec2 v_uv;
void main() { v_uv = a_texCoord; gl_Position = RK_MVPMatrix * a_position; }
]]
test.write("bundle", "shaders/plain.vert", vertex)
test.write("bundle", "shaders/green.frag", "void main() { gl_FragColor = vec4(0.0, 1.0, 0.0, 1.0); }\n")
test.write("bundle", "shaders/sampled.frag",
    "uniform sampler2D u_picture;\nvarying vec2 v_uv;\nvoid main() { gl_FragColor = texture2D(u_picture, v_uv); }\n")
test.write("bundle", "shaders/two.material", [[
material twoTechniques
{
    technique green
    {
        pass
        {
            shader
            {
                vertexShader = shaders/plain.vert
                fragmentShader = shaders/green.frag
            }
        }
    }
    technique sampled
    {
        pass
        {
            shader
            {
                vertexShader = shaders/plain.vert
                fragmentShader = shaders/sampled.frag
                sampler u_picture
                {
                    path = models/red.png
                }
            }
        }
    }
}
]])
local material = rk.Material:createWithFilename("shaders/two.material")
expect.eq(material:getTechniqueCount(), 2, "a material of two techniques")
cube:setMaterial(material, 0)
centreAfterFrame({0, 255, 0}, "the green technique")
material:setTechnique("sampled")
centreAfterFrame({255, 0, 0}, "the sampled technique, red picture")
local cache = rk.Director:getInstance():getTextureCache()
material:getTechnique():getPassByIndex(0):getGLProgramState():setUniformTexture("u_picture",
    cache:addImage("models/blue.png"))
centreAfterFrame({0, 0, 255}, "the blue picture")
material:setTechnique("green")
centreAfterFrame({0, 255, 0}, "green again")

-- A program state of its own for the front mesh.
local state = rk.GLProgramState:getOrCreateWithShaders("shaders/plain.vert", "shaders/sampled.frag", "")
state:setUniformTexture("u_picture", cache:addImage("models/red.png"))
cube:getMeshByIndex(0):setGLProgramState(state)
centreAfterFrame({255, 0, 0}, "drawn with the new program state")
state:setUniformTexture("u_picture", cache:addImage("models/blue.png"))
centreAfterFrame({0, 0, 255}, "its picture swapped")
