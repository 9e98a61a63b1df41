-- One game-like script through the sprite, render-texture, transition and tile-map rows: a scene
-- built from a sprite sheet loaded through the frame cache (a batch node, a lighten sprite, a
-- parallax node and an animation from the animation cache), drawn into a render texture that is
-- saved as a PNG file, then a fade to a second scene showing that file and the same TMX map
-- through both tile-map implementations, whose tiles are read and changed. The frame is read
-- back at each step.
local expect = require "expect"
local scenes = require "scenes"
local sheets = require "sheets"
local tmx = require "tmx"

local director = rk.Director:getInstance()
local rgb = scenes.rgb
local RED, GREEN, BLUE, WHITE, BLACK = {255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}, {0, 0, 0}
local function frames(n)
    for _ = 1, n do test.frame(1 / 60) end
end

-- ---- The first scene, from a sprite sheet ------------------------------------------------------------------
sheets.write("tour", 16, {"red.png", "green.png", "blue.png", "white.png"}, {RED, GREEN, BLUE, WHITE})
local cache = rk.SpriteFrameCache:getInstance()
cache:addSpriteFrames("tour.plist")
local first = rk.Scene:create()
first:retain()
director:runWithScene(first)

local batch = rk.SpriteBatchNode:create("tour.png")
for i, name in ipairs({"red.png", "green.png"}) do
    local sprite = rk.Sprite:createWithSpriteFrameName(name)
    sprite:setPosition(20 * i, 20)
    batch:addChild(sprite)
end
first:addChild(batch)
local lighten = rk.SpriteLighten:createWithSpriteFrameName("blue.png")
lighten:setColorOffset({g = 1})
lighten:setPosition(100, 20)
first:addChild(lighten)
local parallax = rk.ParallaxNode:create()
parallax:addChild(rk.Sprite:createWithSpriteFrameName("white.png"), 0, {x = 0.5, y = 1}, {x = 140, y = 20})
first:addChild(parallax)
rk.AnimationCache:getInstance():addAnimation(rk.Animation:createWithSpriteFrames({cache:getSpriteFrame("red.png"),
    cache:getSpriteFrame("blue.png")}, 0.5), "blink")
local blinking = rk.Sprite:createWithSpriteFrameName("white.png")
blinking:setPosition(180, 20)
first:addChild(blinking)
blinking:runAction(rk.RepeatForever:create(rk.Animate:create(rk.AnimationCache:getInstance():getAnimation("blink"))))
frames(2)
expect.eq({rgb(20, 20), rgb(40, 20), rgb(100, 20), rgb(140, 20), rgb(180, 20)}, {RED, GREEN, {0, 255, 255}, WHITE, RED},
    "batch, lighten sprite, parallax child and the animation's first frame")
parallax:setPosition(20, 0)
frames(30)
expect.eq({rgb(150, 20), rgb(180, 20)}, {WHITE, BLUE}, "the parallax child at half speed; the animation's second frame")

-- ---- Drawn into a render texture and saved --------------------------------------------------------------------
local target = rk.RenderTexture:create(200, 40)
target:retain()
target:beginWithClear(0, 0, 0, 1)
first:visit()
target:endToLua()
expect.eq(target:saveToFile("tour-shot.png"), true, "saving")
test.frame(1 / 60)
local shot = rk.FileUtils:getInstance():getWritablePath() .. "tour-shot.png"
expect.eq(rk.FileUtils:getInstance():isFileExist(shot), true, "the PNG file written")

-- ---- A fade to the second scene: the saved picture and the map in both tile-map forms ---------------------------
tmx.write("tour.tmx")
local second = rk.Scene:create()
second:retain()
local picture = rk.Sprite:create(shot)
expect.eq(picture:getContentSize(), {width = 200, height = 40}, "the saved picture")
picture:setAnchorPoint({x = 0, y = 0})
picture:setPosition(0, 400)
second:addChild(picture)
local map = rk.TMXTiledMap:create("tour.tmx")
map:setPosition(100, 100)
second:addChild(map)
local fast = rkexp.TMXTiledMap:create("tour.tmx")
fast:setPosition(400, 100)
second:addChild(fast)

director:replaceScene(rk.TransitionFade:create(0.5, second))
local dark = false
for _ = 1, 45 do
    test.frame(1 / 60)
    local c = rgb(20, 20)
    if c[1] + c[2] + c[3] < 24 then dark = true end
end
expect.eq({dark, director:getRunningScene()}, {true, second}, "faded through black to the second scene")
-- The picture holds the first scene as it was drawn into the texture (the texture's bottom row is
-- the picture's bottom row).
expect.eq({rgb(20, 420), rgb(40, 420), rgb(100, 420), rgb(150, 420)}, {RED, GREEN, {0, 255, 255}, WHITE},
    "the first scene in the saved picture")
local origin, fastOrigin = {x = 100, y = 100}, {x = 400, y = 100}
expect.eq({tmx.cell(origin, 0, 0), tmx.cell(origin, 1, 0), tmx.cell(fastOrigin, 0, 0), tmx.cell(fastOrigin, 1, 0)},
    {RED, GREEN, RED, GREEN}, "both maps drawn")

-- Tiles read and changed in both.
local layer, fastLayer = map:getLayer("ground"), fast:getLayer("ground")
expect.eq({(layer:getTileGIDAt({x = 1, y = 0})), (fastLayer:getTileGIDAt({x = 1, y = 0}))}, {2, 2}, "GIDs read")
layer:setTileGID(2, {x = 0, y = 0})
fastLayer:setTileGID(2, {x = 0, y = 0})
layer:removeTileAt({x = 1, y = 0})
fastLayer:removeTileAt({x = 1, y = 0})
test.frame(1 / 60)
expect.eq({tmx.cell(origin, 0, 0), tmx.cell(origin, 1, 0), tmx.cell(fastOrigin, 0, 0), tmx.cell(fastOrigin, 1, 0)},
    {GREEN, BLACK, GREEN, BLACK}, "tiles changed in both")
for _, kept in ipairs({first, second, target}) do
    kept:release()
end
