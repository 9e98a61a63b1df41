-- Render textures and the texture cache from scripts: drawing into a texture, showing it, saving
-- it as a PNG file that is then loaded and drawn again, copying it into an image, the clear
-- settings, and the forms and error texts of the rows.
local expect = require "expect"
local scenes = require "scenes"

local scene = scenes.run()
local rgb = scenes.rgb
local RED, GREEN, BLUE, BLACK = {255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {0, 0, 0}
local files = rk.FileUtils:getInstance()

-- ---- Drawing into a texture ---------------------------------------------------------------------------
-- A 64 x 64 target cleared to red with a green layer over its left half, shown at (480, 320).
local target = rk.RenderTexture:create(64, 64)
expect.eq({tolua.type(target), tolua.type(target:getSprite())}, {"rk.RenderTexture", "rk.Sprite"}, "created")
local half = rk.LayerColor:create({r = 0, g = 255, b = 0, a = 255}, 32, 64)
half:retain()
expect.eq(target:beginWithClear(1, 0, 0, 1), target, "beginWithClear returns the target")
half:visit()
expect.eq(target:endToLua(), target, "endToLua returns the target")
expect.eq(rawget(rk.RenderTexture, "end"), nil, "no row named end")
target:setPosition(480, 320)
scene:addChild(target)
test.frame()
expect.eq({rgb(460, 320), rgb(500, 320), rgb(400, 320)}, {GREEN, RED, BLACK}, "drawn into the texture and shown")

-- Cleared with every form of beginWithClear, and with clear.
local clears = {
    {function() target:beginWithClear(0, 0, 1, 1) end, BLUE},
    {function() target:beginWithClear(0, 1, 0, 1, 1) end, GREEN},
    {function() target:beginWithClear(1, 0, 0, 1, 1, 0) end, RED},
}
for i, c in ipairs(clears) do
    c[1]()
    target:endToLua()
    test.frame()
    expect.eq(rgb(500, 320), c[2], "beginWithClear form " .. i)
end
expect.eq(target:clear(0, 0, 1, 1), target, "clear returns the target")
test.frame()
expect.eq(rgb(460, 320), BLUE, "clear")
-- begin keeps what the texture holds.
target:begin()
half:visit()
target:endToLua()
test.frame()
expect.eq({rgb(460, 320), rgb(500, 320)}, {GREEN, BLUE}, "begin without clearing")
target:clearDepth(0.5)
target:clearStencil(3)

-- ---- Saving the texture and loading the file ---------------------------------------------------------
local writable = files:getWritablePath()
expect.eq(target:saveToFile("drawn.png"), true, "save queued")
expect.eq(files:isFileExist(writable .. "drawn.png"), false, "written when the frame is drawn")
test.frame()
expect.eq(files:isFileExist(writable .. "drawn.png"), true, "written")
local loaded = rk.Sprite:create(writable .. "drawn.png")
expect.eq(loaded:getContentSize(), {width = 64, height = 64}, "the file's size")
loaded:setPosition(200, 200)
scene:addChild(loaded)
test.frame()
expect.eq({rgb(180, 200), rgb(220, 200)}, {GREEN, BLUE}, "the saved file drawn again")

-- The forms: a format or an RGBA flag second, a completion that is never called.
local called = false
local saves = {
    {function() return target:saveToFile("a.png", 1) end, "a.png"},
    {function() return target:saveToFile("b.png", true) end, "b.png"},
    {function() return target:saveToFile("c.png", nil) end, "c.png"},
    {function() return target:saveToFile("d.jpg", 0, false) end, "d.jpg"},
    {function() return target:saveToFile("e.png", false, function() called = true end) end, "e.png"},
    {function() return target:saveToFile("f.png", 1, true, function() called = true end) end, "f.png"},
    {function() return target:saveToFile(7) end, "7"},
}
-- A target keeps one save: each is written with its frame.
for i, c in ipairs(saves) do
    expect.eq(c[1](), true, "save form " .. i)
    test.frame()
    expect.eq(files:isFileExist(writable .. c[2]), true, "save form " .. i .. " wrote " .. c[2])
end
expect.eq(called, false, "a completion given by a script is not called")
expect.eq(target:saveToFile("../outside.png"), false, "a name leaving the writable path is refused")

-- ---- Copies into images --------------------------------------------------------------------------------
local image = target:newImage()
expect.eq({tolua.type(image), image:getWidth(), image:getHeight(), image:getReferenceCount()},
    {"rk.Image", 64, 64, 1}, "newImage")
image:retain()
test.frame()
expect.eq(image:getWidth(), 64, "kept by the script past the frame")
image:release()
local images = {target:newImage(true), target:newImage(false), target:newImage(nil)}
for i, copy in ipairs(images) do
    expect.eq(tolua.type(copy), "rk.Image", "newImage form " .. i)
end
test.frame()
expect.truthy(tolua.isnull(images[1]), "an image the script did not keep is freed with the frame's pool")

-- ---- Settings ---------------------------------------------------------------------------------------
expect.eq(target:setClearColor({r = 0.5, g = 0.25}):getClearColor(), {r = 0.5, g = 0.25, b = 0, a = 0}, "clear colour")
expect.eq(target:setClearDepth(0.75):getClearDepth(), 0.75, "clear depth")
expect.eq(target:setClearStencil(5):getClearStencil(), 5, "clear stencil")
expect.eq(target:setClearFlags(16384):getClearFlags(), 16384, "clear flags")
expect.eq(target:setAutoDraw(true):isAutoDraw(), true, "auto draw")
target:setKeepMatrix(false)
target:setVirtualViewport({x = 0, y = 0}, {x = 0, y = 0, width = 960, height = 640}, {x = 0, y = 0, width = 960, height = 640})
target:setVirtualViewport({x = 0, y = 0}, {x = 0, y = 0, width = 0, height = 0}, {x = 0, y = 0, width = 0, height = 0})
-- Drawn by itself each frame, after its sprite: cleared to its clear colour (GL's colour bit),
-- which the sprite shows from the next frame on.
target:setClearColor({r = 1, g = 0, b = 0, a = 1})
target:setClearFlags(16384)
test.frame()
expect.eq(rgb(460, 320), GREEN, "the sprite drawn before the target draws")
test.frame()
expect.eq({rgb(460, 320), rgb(500, 320)}, {RED, RED}, "auto drawn: cleared to red")
target:setAutoDraw(false)
target:clear(0, 1, 0, 1)
-- The sprite that shows the texture.
local shown = target:getSprite()
target:setSprite(nil)
test.frame()
expect.eq({target:getSprite(), rgb(460, 320)}, {nil, BLACK}, "no sprite, nothing shown")
target:setSprite(shown)
test.frame()
expect.eq(rgb(460, 320), GREEN, "its sprite again")

-- Made in every form, or constructed and initialised.
local made = {
    {function() return rk.RenderTexture:create(16, 8, 2) end, {16, 8}},
    {function() return rk.RenderTexture:create(16, 8, 2, 35056) end, {16, 8}},
}
for i, c in ipairs(made) do
    local t = c[1]()
    expect.eq({tolua.type(t), t:getSprite():getContentSize()}, {"rk.RenderTexture", {width = c[2][1], height = c[2][2]}},
        "create form " .. i)
end
expect.eq({rk.RenderTexture:create(0, 8), rk.RenderTexture:create(100000, 8), rk.RenderTexture:create(1e9, 1e9)},
    {nil, nil, nil}, "no texture of no size or larger than GL takes")
local blank = rk.RenderTexture:new()
expect.eq({blank:getSprite(), blank:isAutoDraw(), blank:getClearFlags()}, {nil, false, 0}, "constructed")
blank:begin()
blank:endToLua()
expect.eq(blank:newImage(), nil, "no texture, no image")
expect.eq(blank:initWithWidthAndHeight(8, 4, 2), true, "initWithWidthAndHeight")
expect.eq(blank:initWithWidthAndHeight(8, 4, 2, 35056), true, "with a depth and stencil format")
expect.eq(blank:getSprite():getContentSize(), {width = 8, height = 4}, "initialised")

local errors = {
    {function() target:beginWithClear(1, 0, 0) end, "rk.RenderTexture:beginWithClear has wrong number of arguments: 3, was expecting 6 \n"},
    {function() target:beginWithClear(1, 0, 0, "x") end, "rk.RenderTexture:beginWithClear has wrong number of arguments: 4, was expecting 6 \n"},
    {function() rk.RenderTexture:create(64) end, "rk.RenderTexture:create has wrong number of arguments: 1, was expecting 2"},
    {function() rk.RenderTexture:create(64, "x") end, "rk.RenderTexture:create has wrong number of arguments: 2, was expecting 2"},
    {function() target:initWithWidthAndHeight(8, 8) end,
        "rk.RenderTexture:initWithWidthAndHeight has wrong number of arguments: 2, was expecting 3 \n"},
    {function() target:saveToFile() end, "rk.RenderTexture:saveToFile has wrong number of arguments: 0, was expecting 1 \n"},
    {function() target:saveToFile("x.png", {}) end, "rk.RenderTexture:saveToFile has wrong number of arguments: 2, was expecting 1 \n"},
    {function() target:saveToFile("x.png", 1, 2, 3, 4) end, "rk.RenderTexture:saveToFile has wrong number of arguments: 5, was expecting 1 \n"},
    {function() target:newImage({}) end, "invalid arguments in function 'lua_rook_RenderTexture_newImage'"},
    {function() target:newImage(true, true) end, "rk.RenderTexture:newImage has wrong number of arguments: 2, was expecting 0 \n"},
    {function() target:endToLua(1) end, "rk.RenderTexture:end has wrong number of arguments: 1, was expecting 0 \n"},
    {function() target:setClearColor(1) end, "invalid arguments in function 'lua_rook_RenderTexture_setClearColor'"},
}
for i, c in ipairs(errors) do
    expect.failsEnding(c[1], c[2], "render texture error " .. i)
end
half:release()

-- ---- The texture cache ---------------------------------------------------------------------------------
test.png("red.png", 4, 2, 255, 0, 0)
test.png("5", 3, 3, 0, 0, 255)
local cache = rk.Director:getInstance():getTextureCache()
local own = rk.TextureCache:new()
expect.truthy(tolua.type(own) == "rk.TextureCache" and own ~= cache, "a cache of its own")
local red = own:addImage("red.png")
expect.eq({tolua.type(red), red:getPixelsWide(), own:addImage("red.png")}, {"rk.Texture2D", 4, red}, "added once")
expect.eq(own:addImage(5):getPixelsWide(), 3, "a number names a file")
expect.eq(own:addImage("absent.png"), nil, "a file that does not load")
local redPath = files:fullPathForFilename("red.png")
expect.eq({own:getTextureForKey(redPath), own:getTextureForKey("nothing")}, {red, nil}, "looked up by key")
expect.eq(own:getTextureFilePath(red), redPath, "the texture's file")
local picture = rk.Image:new()
picture:initWithImageFile("red.png")
local fromImage = own:addImage(picture, "picture")
expect.eq({fromImage:getPixelsHigh(), own:getTextureForKey("picture")}, {2, fromImage}, "from an image under a key")
expect.eq(own:addImage(nil, "none"), nil, "no image")
-- Renaming loads the new key's file into the texture.
own:renameTextureWithKey("picture", "5")
expect.eq({own:getTextureForKey("picture"), own:getTextureForKey("5"), fromImage:getPixelsHigh()}, {nil, fromImage, 3},
    "renamed")
own:renameTextureWithKey("nothing", "red.png")
expect.truthy(own:getCachedTextureInfo():find("TextureCache dumpDebugInfo: 2 textures", 1, true),
    "cached texture information")
expect.eq(own:getDescription(), "<TextureCache | Number of textures = 2>", "description")
expect.eq(own:reloadTexture("red.png"), true, "reloaded")
own:removeTexture(red)
expect.eq(own:getTextureForKey(redPath), nil, "removed")
own:removeTexture(nil)
own:addImage("red.png")
own:removeTextureForKey("red.png")
expect.eq(own:getTextureForKey(redPath), nil, "removed by key")
own:addImage("red.png"):retain()
own:addImage(5)
own:removeUnusedTextures()
expect.eq({own:getTextureForKey(redPath) ~= nil, own:getTextureForKey(files:fullPathForFilename("5"))}, {true, nil},
    "only the unused one removed")
own:getTextureForKey(redPath):release()
own:removeAllTextures()
expect.eq(own:getTextureForKey(redPath), nil, "all removed")
own:unbindImageAsync("red.png")
own:unbindAllImageAsync()
own:waitForQuit()
expect.eq(rk.TextureCache:getETC1AlphaFileSuffix(), "@alpha", "the ETC1 alpha suffix")
expect.eq(rk.TextureCache:setETC1AlphaFileSuffix("_a"), rk.TextureCache, "static rows return the class")
expect.eq(rk.TextureCache:getETC1AlphaFileSuffix(), "_a", "changed")
rk.TextureCache:setETC1AlphaFileSuffix("@alpha")

local cacheErrors = {
    {function() own:addImage({}, "key") end, "rk.TextureCache:addImage has wrong number of arguments: 2, was expecting 1 \n"},
    {function() own:addImage() end, "rk.TextureCache:addImage has wrong number of arguments: 0, was expecting 1 \n"},
    {function() own:addImage({}) end, "rk.TextureCache:addImage has wrong number of arguments: 1, was expecting 1 \n"},
    {function() rk.TextureCache:getETC1AlphaFileSuffix(1) end,
        "rk.TextureCache:getETC1AlphaFileSuffix has wrong number of arguments: 1, was expecting 0\n "},
    {function() own:getTextureFilePath(target) end, "invalid arguments in function 'lua_rook_TextureCache_getTextureFilePath'"},
    {function() own:renameTextureWithKey("a") end,
        "rk.TextureCache:renameTextureWithKey has wrong number of arguments: 1, was expecting 2 \n"},
}
for i, c in ipairs(cacheErrors) do
    expect.failsEnding(c[1], c[2], "texture cache error " .. i)
end
