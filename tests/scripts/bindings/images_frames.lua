-- Image, program-state, polygon, sprite-frame, animation-frame and animation rows.
local expect = require "expect"

test.png("img.png", 8, 4, 10, 20, 30)
test.write("bundle", "tiny.png", "abc")

-- Images: the file name is resolved and recorded; the path form only decodes.
local image = rk.Image:new()
expect.truthy(image:initWithImageFile("img.png"), "decoded")
expect.eq({image:getWidth(), image:getHeight(), image:getBitPerPixel()}, {8, 4, 32}, "size and depth")
local path = image:getFilePath()
expect.eq(string.sub(path, -#"src/img.png"), "src/img.png", "the resolved path is recorded: " .. path)
local dir = string.sub(path, 1, -#"img.png" - 1)
local fresh = rk.Image:new()
expect.truthy(fresh:initWithImageFile_ex(path), "decoded from the path")
expect.eq(fresh:getFilePath(), "", "the path form records nothing")
expect.eq(rk.Image:new():initWithImageFile_ex(dir .. "tiny.png"), false, "a file of three bytes")
expect.truthy(image:hasAlpha(), "an image with alpha")
expect.truthy(image:saveToFile(dir .. "copy.png"), "saved with only a path")
local copy = rk.Image:new()
expect.truthy(copy:initWithImageFile_ex(dir .. "copy.png"), "the copy reads back")
expect.eq({copy:getWidth(), copy:getHeight(), copy:hasAlpha()}, {8, 4, false}, "saved as RGB")
expect.truthy(rawequal(rk.Image:setPNGPremultipliedAlphaEnabled(true), rk.Image), "a static switch answers the class table")

-- Program states.
local state = rk.GLProgramState:getOrCreateWithGLProgramName("ShaderPositionTextureColor")
expect.eq(tolua.type(state), "rk.GLProgramState", "program state")
expect.eq(tolua.type(state:getGLProgram()), "rk.GLProgram", "its program")
expect.truthy(rawequal(state:setUniformFloat(5, 1.0), state) and rawequal(state:setUniformFloat("RK_alpha_value", 1.0), state),
              "location and name forms")
expect.truthy(rawequal(state:applyAttributes(), state), "attributes applied with the default flag")
expect.eq(tolua.type(state:clone()), "rk.GLProgramState", "clone")
expect.truthy(state:getUniformCount() >= 0 and state:getVertexAttribCount() >= 0, "counts")
expect.eq(tolua.type(rk.GLProgramState:create(state:getGLProgram())), "rk.GLProgramState", "create")

-- Polygon records and builders belong to their script values.
local polygon = rk.PolygonInfo:new()
expect.eq(tolua.type(polygon), "rk.PolygonInfo", "polygon record")
expect.eq(polygon:setRect({x = 1, y = 2, width = 3, height = 4}):getRect(), {x = 1, y = 2, width = 3, height = 4}, "rect")
expect.eq(polygon:setFilename("a.png"):getFilename(), "a.png", "file name")
expect.eq({polygon:getVertCount(), polygon:getTrianglesCount(), polygon:getArea()}, {0, 0, 0}, "empty")
expect.eq(polygon.retain, nil, "no rows of rk.Ref")
local builder = rk.AutoPolygon:new("img.png")
expect.eq(tolua.type(builder), "rk.AutoPolygon", "polygon builder")
polygon, builder = nil, nil
collectgarbage()
collectgarbage()

-- Sprite frames.
local rect = {x = 0, y = 0, width = 4, height = 4}
local frame = rk.SpriteFrame:create("img.png", rect)
expect.eq(frame:getRect(), rect, "rect in points")
expect.eq(frame:getOriginalSize(), {width = 4, height = 4}, "original size")
local full = rk.SpriteFrame:create("img.png", rect, true, {x = 1, y = 2}, {width = 8, height = 4})
expect.truthy(full:isRotated() and full:getOffsetInPixels().y == 2, "five-argument form")
expect.eq(tolua.type(rk.SpriteFrame:create("missing.png", rect)), "rk.SpriteFrame", "a frame also for a missing file")
local texture = rk.Sprite:create("img.png"):getTexture()
expect.truthy(rawequal(rk.SpriteFrame:createWithTexture(texture, rect):getTexture(), texture), "frame of a texture")
expect.eq(frame:setOffset({x = 1, y = 1}):getOffset(), {x = 1, y = 1}, "offset")
expect.eq(tolua.type(frame:clone()), "rk.SpriteFrame", "clone")
expect.truthy(rk.SpriteFrame:new():initWithTexture(texture, rect), "frame from new")

-- Animation frames: user info travels as a copy.
local animationFrame = rk.AnimationFrame:create(frame, 2, {})
expect.eq(animationFrame:getDelayUnits(), 2, "delay units")
expect.eq(animationFrame:getUserInfo(), {}, "no user info")
animationFrame:setUserInfo({name = "step", pos = {x = 1, list = {1, 2}}})
local info = animationFrame:getUserInfo()
expect.eq(info, {name = "step", pos = {x = 1, list = {1, 2}}}, "nested user info")
info.name = "changed"
expect.eq(animationFrame:getUserInfo().name, "step", "the table is a copy")

-- Animations.
local empty = rk.Animation:create()
expect.eq({#empty:getFrames(), empty:getLoops()}, {0, 1}, "an empty animation")
local frames = {frame, 5, "x", {}, full}
local animation = rk.Animation:createWithSpriteFrames(frames)
expect.eq({#animation:getFrames(), animation:getDelayPerUnit(), animation:getLoops()}, {2, 0, 1}, "other values skipped; defaults")
expect.truthy(rk.Animation:new():initWithSpriteFrames({frame}, 0.5), "init with a delay")
local first, second = animation:getFrames(), animation:getFrames()
expect.truthy(first ~= second and rawequal(first[1], second[1]), "new tables of the same objects")
local made = rk.Animation:create({animationFrame}, 0.1, 3)
expect.eq({made:getLoops(), made:getTotalDelayUnits()}, {3, 2}, "from animation frames")
made:setFrames({})
expect.eq(#made:getFrames(), 0, "frames replaced")
made:addSpriteFrame(frame)
expect.eq(#made:getFrames(), 1, "frame added")

local cases = {
    {function() image:saveToFile() end, "rk.Image:saveToFile has wrong number of arguments: 0, was expecting 1 \n"},
    {function() image:saveToFile({}) end, "invalid arguments in function 'lua_rook_Image_saveToFile'"},
    {function() rk.GLProgramState:getOrCreateWithGLProgramName("a", nil, 1) end,
     "rk.GLProgramState:getOrCreateWithGLProgramName has wrong number of arguments: 3, was expecting 1"},
    {function() state:setUniformFloat({}, 1) end, "rk.GLProgramState:setUniformFloat has wrong number of arguments: 2, was expecting 2 \n"},
    {function() state:setUniformFloatv(1, 2, {}) end, "rk.GLProgramState:setUniformFloatv has wrong number of arguments: 3, was expecting 3 \n"},
    {function() state:setUniformVec2v(1, 2, nil) end, "rk.GLProgramState:setUniformVec2v has wrong number of arguments: 3, was expecting 3 \n"},
    {function() state:applyAttributes(1) end, "invalid arguments in function 'lua_rook_GLProgramState_applyAttributes'"},
    {function() rk.PolygonInfo:new():setQuad({}) end, "invalid arguments in function 'lua_rook_PolygonInfo_setQuad'"},
    {function() rk.PolygonInfo:new():setTriangles({}) end, "invalid arguments in function 'lua_rook_PolygonInfo_setTriangles'"},
    {function() rk.PolygonInfo:new():setQuads({}, 1) end, "invalid arguments in function 'lua_rook_PolygonInfo_setQuads'"},
    {function() rk.AutoPolygon:new(false) end, "invalid arguments in function 'lua_rook_AutoPolygon_constructor'"},
    {function() rk.SpriteFrame:create("img.png", 5) end, "rk.SpriteFrame:create has wrong number of arguments: 2, was expecting 2"},
    {function() rk.SpriteFrame:create("img.png", rect, true) end, "rk.SpriteFrame:create has wrong number of arguments: 3, was expecting 2"},
    {function() frame:initWithTexture(texture, 5) end, "rk.SpriteFrame:initWithTexture has wrong number of arguments: 2, was expecting 2 \n"},
    {function() rk.Animation:create({}, "x") end, "rk.Animation:create has wrong number of arguments: 2, was expecting 0"},
    {function() rk.Animation:new():initWithSpriteFrames(5) end, "invalid arguments in function 'lua_rook_Animation_initWithSpriteFrames'"},
    {function() rk.Animation:createWithSpriteFrames() end, "rk.Animation:createWithSpriteFrames has wrong number of arguments: 0, was expecting 1\n "},
    {function() made:addSpriteFrame(nil) end, "invalid arguments in function 'lua_rook_Animation_addSpriteFrame'"},
}
for i, c in ipairs(cases) do
    expect.fails(c[1], c[2], "case " .. i)
end
