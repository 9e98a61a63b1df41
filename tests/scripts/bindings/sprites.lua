-- Sprites, batch nodes, the frame and animation caches, lighten sprites and parallax nodes from
-- scripts: a sprite sheet and its property list written here, loaded through the frame cache and
-- drawn in every form, read back from the frame at each step; then the forms, defaults and error
-- texts of the rows.
local expect = require "expect"
local scenes = require "scenes"
local plist = require "plist"
local sheets = require "sheets"

local scene = scenes.run()
local rgb = scenes.rgb
local RED, GREEN, BLUE, WHITE, BLACK = {255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}, {0, 0, 0}

-- ---- The sheet: four 16 x 16 cells, red, green, blue and white, with a property list --------------
local names = {"red.png", "green.png", "blue.png", "white.png"}
sheets.write("sheet", 16, names, {RED, GREEN, BLUE, WHITE})
local function sheetPlist(texture)
    return sheets.plist(names, 16, texture)
end

local frames = rk.SpriteFrameCache:getInstance()
expect.eq(frames:isSpriteFramesWithFileLoaded("sheet.plist"), false, "not loaded yet")
expect.eq(frames:addSpriteFrames("sheet.plist"), frames, "addSpriteFrames returns the cache")
expect.eq(frames:isSpriteFramesWithFileLoaded("sheet.plist"), true, "loaded")
local green = frames:getSpriteFrame("green.png")
expect.eq({tolua.type(green), green:getRect()}, {"rk.SpriteFrame", {x = 16, y = 0, width = 16, height = 16}}, "a frame")
expect.eq(frames:getSpriteFrame("purple.png"), nil, "a frame the cache does not hold")
expect.eq(rk.SpriteFrameCache:getInstance(), frames, "one shared cache")

-- A sprite from a frame name, placed and drawn; its frame changed by name, object and number.
local sprite = rk.Sprite:createWithSpriteFrameName("red.png")
expect.eq(tolua.type(sprite), "rk.Sprite", "sprite from a frame name")
sprite:setPosition(40, 40)
scene:addChild(sprite)
test.frame()
expect.eq({rgb(40, 40), rgb(60, 40)}, {RED, BLACK}, "a 16 x 16 red sprite")
local frameCases = {
    {"blue.png", BLUE}, {green, GREEN}, {nil, GREEN},
}
for i, c in ipairs(frameCases) do
    expect.eq(sprite:setSpriteFrame(c[1]), sprite, "setSpriteFrame returns the sprite")
    test.frame()
    expect.eq(rgb(40, 40), c[2], "frame case " .. i)
end
expect.eq({sprite:isFrameDisplayed(green), sprite:isFrameDisplayed(frames:getSpriteFrame("red.png"))}, {true, false},
    "isFrameDisplayed")
expect.eq(sprite:getSpriteFrame():getRect(), green:getRect(), "getSpriteFrame")
-- A number names a frame by its text.
frames:addSpriteFrame(frames:getSpriteFrame("white.png"), "7")
sprite:setSpriteFrame(7)
test.frame()
expect.eq(rgb(40, 40), WHITE, "a frame named by a number")
expect.eq(rk.Sprite:createWithSpriteFrameName("absent.png"), nil, "no frame of that name: nil")
expect.eq(tolua.type(rk.Sprite:createWithSpriteFrame(green)), "rk.Sprite", "createWithSpriteFrame")
expect.eq(rk.Sprite:createWithSpriteFrame(nil), nil, "createWithSpriteFrame with nil")

-- Flips: a sprite over two cells (red and green) shows them the other way round when flipped.
local wide = rk.Sprite:create("sheet.png", {x = 0, y = 0, width = 32, height = 16})
wide:setPosition(120, 40)
scene:addChild(wide)
test.frame()
expect.eq({rgb(110, 40), rgb(130, 40)}, {RED, GREEN}, "unflipped")
wide:setFlippedX(true)
test.frame()
expect.eq({wide:isFlippedX(), wide:isFlippedY(), rgb(110, 40), rgb(130, 40)}, {true, false, GREEN, RED}, "flipped")
wide:setFlippedX(false):setFlippedY(true)
expect.eq({wide:isFlippedX(), wide:isFlippedY()}, {false, true}, "flip setters chain")

-- The texture rectangle in both forms; a rotated rectangle.
wide:setFlippedY(false):setTextureRect({x = 32, y = 0, width = 16, height = 16})
test.frame()
expect.eq({rgb(120, 40), wide:getTextureRect(), wide:isTextureRectRotated()},
    {BLUE, {x = 32, y = 0, width = 16, height = 16}, false}, "setTextureRect(rect)")
wide:setTextureRect({x = 48, y = 0, width = 16, height = 16}, true, {width = 16, height = 16})
expect.eq({wide:isTextureRectRotated(), wide:getContentSize()}, {true, {width = 16, height = 16}}, "rotated form")
wide:setTextureRect({x = 48, y = 0, width = 16, height = 16}, nil, {width = 16, height = 16})
test.frame()
expect.eq({wide:isTextureRectRotated(), rgb(120, 40)}, {false, WHITE}, "nil reads false")

-- Textures: by object, by file name, by number, and nil (the engine's white texture).
local texture = rk.Director:getInstance():getTextureCache():addImage("sheet.png")
local textured = rk.Sprite:createWithTexture(texture, {x = 32, y = 0, width = 16, height = 16})
expect.eq({textured:isTextureRectRotated(), textured:getTexture()}, {false, texture}, "two-argument createWithTexture")
expect.eq(rk.Sprite:createWithTexture(texture, {x = 0, y = 0, width = 16, height = 16}, true):isTextureRectRotated(),
    true, "rotated createWithTexture")
expect.eq(rk.Sprite:createWithTexture(texture):getTextureRect(), {x = 0, y = 0, width = 64, height = 16},
    "the whole texture")
test.png("plain.png", 4, 4, 0, 128, 255)
textured:setTexture("plain.png")
expect.eq(textured:getTexture():getPixelsWide(), 4, "setTexture by file name")
test.png("9", 3, 3, 1, 2, 3)
textured:setTexture(9)
expect.eq(textured:getTexture():getPixelsWide(), 3, "a number names a file")
textured:setTexture(texture)
expect.eq(textured:getTexture(), texture, "setTexture by object")
textured:setTexture(nil)
expect.eq(textured:getTexture():getPixelsWide(), 2, "nil: the white texture")
textured:setTextureRect({width = 16, height = 16}):setPosition(200, 40)
scene:addChild(textured)
test.frame()
expect.eq(rgb(200, 40), WHITE, "drawn white")

-- Constructed sprites and their inits in every form.
local made = rk.Sprite:new()
expect.eq({tolua.type(made), made:getTexture()}, {"rk.Sprite", nil}, "constructed, no texture")
local inits = {
    {function() return made:initWithFile("sheet.png") end, true, {x = 0, y = 0, width = 64, height = 16}},
    {function() return made:initWithFile("sheet.png", {x = 16, y = 0, width = 8, height = 8}) end, true,
        {x = 16, y = 0, width = 8, height = 8}},
    {function() return made:initWithTexture(texture) end, true, {x = 0, y = 0, width = 64, height = 16}},
    {function() return made:initWithTexture(texture, {x = 0, y = 0, width = 4, height = 4}) end, true,
        {x = 0, y = 0, width = 4, height = 4}},
    {function() return made:initWithTexture(texture, {x = 4, y = 0, width = 4, height = 4}, true) end, true,
        {x = 4, y = 0, width = 4, height = 4}},
    {function() return made:initWithSpriteFrame(green) end, true, {x = 16, y = 0, width = 16, height = 16}},
    {function() return made:initWithSpriteFrameName("blue.png") end, true, {x = 32, y = 0, width = 16, height = 16}},
    {function() return rk.Sprite:new():initWithFile("absent.png") end, false},
    {function() return rk.Sprite:new():initWithSpriteFrameName("absent.png") end, false},
}
for i, c in ipairs(inits) do
    expect.eq(c[1](), c[2], "init " .. i)
    if c[3] then expect.eq(made:getTextureRect(), c[3], "init " .. i .. " rectangle") end
end

-- Nine-slice centre rectangles, stretching and the small accessors.
local slice = rk.Sprite:create("sheet.png")
slice:setCenterRectNormalized({x = 0.25, y = 0.25, width = 0.5, height = 0.5})
expect.eq(slice:getCenterRectNormalized(), {x = 0.25, y = 0.25, width = 0.5, height = 0.5}, "normalized centre")
slice:setCenterRect({x = 8, y = 4, width = 48, height = 8})
expect.eq(slice:getCenterRect(), {x = 8, y = 4, width = 48, height = 8}, "centre in points")
expect.eq(slice:setStretchEnabled(false):isStretchEnabled(), false, "stretch")
expect.eq({slice:getResourceName(), slice:getResourceType(), slice:getOffsetPosition()},
    {"sheet.png", 0, {x = 0, y = 0}}, "resource and offset")
expect.eq({rk.Sprite:create():getResourceName(), rk.Sprite:create():getResourceType()}, {"", 0},
    "a sprite made from no file has no resource")
expect.eq({slice:setDirty(true):isDirty(), slice:setAtlasIndex(7):getAtlasIndex()}, {true, 7}, "dirty and atlas index")
expect.eq(slice:setBlendFunc({src = 1}):getBlendFunc(), {src = 1, dst = 0}, "missing blend fields read 0")
slice:setVertexRect({x = 0, y = 0, width = 3, height = 3})
expect.eq({slice:getTextureAtlas(), slice:setTextureAtlas(nil)}, {nil, slice}, "no atlas; nil clears it")
expect.eq(slice:setBatchNode(nil):getBatchNode(), nil, "no batch node")
expect.eq(slice:removeAllChildrenWithCleanup(true), slice, "removeAllChildrenWithCleanup")

-- ---- Batch node: the sheet's sprites drawn in one batch --------------------------------------------
-- The count of the batch node's sprites; getDescendants retains each sprite it gives for the
-- caller, who releases them.
local function descendants(node)
    local list = node:getDescendants()
    for _, s in ipairs(list) do s:release() end
    return #list
end
local batch = rk.SpriteBatchNode:create("sheet.png")
expect.eq({tolua.type(batch), batch:getTexture()}, {"rk.SpriteBatchNode", texture}, "batch over the sheet")
scene:addChild(batch)
local batched = {}
for i, name in ipairs(names) do
    local s = rk.Sprite:createWithSpriteFrameName(name)
    s:setPosition(20 + i * 20, 100)
    batch:addChild(s)
    batched[i] = s
end
test.frame()
expect.eq({rgb(40, 100), rgb(60, 100), rgb(80, 100), rgb(100, 100)}, {RED, GREEN, BLUE, WHITE}, "batched sprites")
expect.eq({batched[3]:getBatchNode(), batched[3]:getAtlasIndex(), descendants(batch)}, {batch, 2, 4}, "in the atlas")
expect.eq({batch:lowestAtlasIndexInChild(batched[2]), batch:highestAtlasIndexInChild(batched[2]),
    batch:atlasIndexForChild(batched[2], 0)}, {1, 1, 1}, "index queries")
expect.eq(batch:rebuildIndexInOrder(batched[1], 5), 6, "rebuildIndexInOrder numbers the subtree from 5")
batch:reorderBatch(true)
test.frame()
expect.eq(batched[1]:getAtlasIndex(), 0, "re-sorted at the visit")
batch:removeChildAtIndex(0, true)
test.frame()
expect.eq({rgb(40, 100), rgb(60, 100), descendants(batch)}, {BLACK, GREEN, 3}, "removeChildAtIndex")
batch:removeChildAtIndex(99, true)
expect.eq(descendants(batch), 3, "an index past the children removes nothing")
batch:removeSpriteFromAtlas(batched[2])
expect.eq({batched[2]:getBatchNode(), descendants(batch)}, {nil, 2}, "taken out of the atlas")
local appended = rk.Sprite:createWithSpriteFrameName("red.png")
expect.eq(batch:appendChild(appended), batch, "appendChild")
expect.eq({appended:getBatchNode(), appended:getAtlasIndex()}, {batch, 2}, "appended at the end")
batch:increaseAtlasCapacity()
batch:reserveCapacity(100)
batch:setBlendFunc({src = 1, dst = 771})
expect.eq(batch:getBlendFunc(), {src = 1, dst = 771}, "batch blend function")
expect.eq(batch:getTextureAtlas(), nil, "the atlas has no script form")
batch:removeAllChildrenWithCleanup(true)
expect.eq(descendants(batch), 0, "emptied")
expect.eq(batch:setTexture(texture):getTexture(), texture, "setTexture")
local quadSprite = rk.Sprite:createWithTexture(texture, {x = 0, y = 0, width = 16, height = 16})
batch:insertQuadFromSprite(quadSprite, 0)
expect.eq(quadSprite:getBatchNode(), batch, "insertQuadFromSprite")
expect.eq(batch:addSpriteWithoutQuad(rk.Sprite:createWithTexture(texture), 1, 3), batch, "addSpriteWithoutQuad")
batch:insertQuadFromSprite(nil, 0)
batch:removeSpriteFromAtlas(nil)

local batchForms = {
    {function() return rk.SpriteBatchNode:create("sheet.png", 4) end, "rk.SpriteBatchNode"},
    {function() return rk.SpriteBatchNode:createWithTexture(texture) end, "rk.SpriteBatchNode"},
    {function() return rk.SpriteBatchNode:createWithTexture(texture, 2) end, "rk.SpriteBatchNode"},
    {function() return rk.SpriteBatchNode:create("absent.png") end, "nil"},
    {function() return rk.SpriteBatchNode:new():initWithFile("sheet.png") end, true},
    {function() return rk.SpriteBatchNode:new():initWithTexture(texture, 3) end, true},
    {function() return rk.SpriteBatchNode:new():initWithFile("absent.png", 3) end, false},
}
for i, c in ipairs(batchForms) do
    local result = c[1]()
    expect.eq(type(c[2]) == "string" and tolua.type(result) or result, c[2], "batch form " .. i)
end

-- ---- Lighten sprite: the colour offset brightens the picture -----------------------------------------
local lighten = rk.SpriteLighten:createWithSpriteFrameName("blue.png")
expect.eq({tolua.type(lighten), lighten:getColorOffset()}, {"rk.SpriteLighten", {r = 0, g = 0, b = 0, a = 0}},
    "no offset at first")
lighten:setPosition(300, 40)
scene:addChild(lighten)
test.frame()
expect.eq(rgb(300, 40), BLUE, "drawn as the frame")
expect.eq(lighten:setColorOffset({r = 1}):getColorOffset(), {r = 1, g = 0, b = 0, a = 0}, "missing fields read 0")
test.frame()
expect.eq(rgb(300, 40), {255, 0, 255}, "red added to blue")
local lightenForms = {
    {function() return rk.SpriteLighten:create() end, "rk.SpriteLighten"},
    {function() return rk.SpriteLighten:create("sheet.png") end, "rk.SpriteLighten"},
    {function() return rk.SpriteLighten:create("sheet.png", {width = 8, height = 8}) end, "rk.SpriteLighten"},
    {function() return rk.SpriteLighten:createWithSpriteFrame(green) end, "rk.SpriteLighten"},
    {function() return rk.SpriteLighten:createWithSpriteFrameName("absent.png") end, "nil"},
    {function() return rk.SpriteLighten:new() end, "rk.SpriteLighten"},
}
for i, c in ipairs(lightenForms) do
    expect.eq(tolua.type(c[1]()), c[2], "lighten form " .. i)
end

-- ---- Parallax node: a child moves at its ratio of the node's movement ----------------------------------
local parallax = rk.ParallaxNode:create()
local slow = rk.Sprite:createWithSpriteFrameName("green.png")
local fast = rk.Sprite:createWithSpriteFrameName("red.png")
expect.eq(parallax:addChild(slow, 1, {x = 0.5, y = 0}, {x = 400, y = 200}), parallax, "addChild returns the node")
parallax:addChild(fast, 2, {x = 1, y = 0}, {x = 400, y = 240})
scene:addChild(parallax)
test.frame()
expect.eq({rgb(400, 200), rgb(400, 240)}, {GREEN, RED}, "at their offsets")
parallax:setPosition(100, 0)
test.frame()
expect.eq({rgb(450, 200), rgb(500, 240), rgb(400, 240)}, {GREEN, RED, BLACK}, "moved at half and full speed")
parallax:addChild(nil, 1, {x = 1, y = 1}, {x = 0, y = 0})
expect.eq(parallax:getChildrenCount(), 2, "nil adds nothing")
parallax:removeAllChildrenWithCleanup(true)
expect.eq(parallax:getChildrenCount(), 0, "parallax emptied")
expect.eq(tolua.type(rk.ParallaxNode:new()), "rk.ParallaxNode", "constructed parallax node")

-- ---- Animations: from the cache by name, run on a sprite and shown by index ------------------------------
local animations = rk.AnimationCache:getInstance()
expect.eq(animations:init(), true, "init of the shared cache")
local cycle = rk.Animation:createWithSpriteFrames({frames:getSpriteFrame("red.png"), green,
    frames:getSpriteFrame("blue.png")}, 0.1)
animations:addAnimation(cycle, "cycle"):addAnimation(nil, "none")
expect.eq(animations:getAnimation("none"), nil, "nil adds nothing")
expect.eq(animations:getAnimation("cycle"), cycle, "kept under its name")
expect.eq(animations:getAnimation("absent"), nil, "an animation the cache does not hold")
local runner = rk.Sprite:createWithSpriteFrameName("white.png")
runner:setPosition(500, 400)
scene:addChild(runner)
runner:runAction(rk.Animate:create(animations:getAnimation("cycle")))
local seen = {}
for _ = 1, 4 do
    test.frame(0.1)
    local c = rgb(500, 400)
    if #seen == 0 or not expect.same(seen[#seen], c) then seen[#seen + 1] = c end
end
expect.eq({seen[1], seen[2], seen[3]}, {RED, GREEN, BLUE}, "the animation's frames in turn")
runner:setDisplayFrameWithAnimationName("cycle", 1)
test.frame()
expect.eq(rgb(500, 400), GREEN, "frame 1 of the animation")
runner:setDisplayFrameWithAnimationName("cycle", 9)
runner:setDisplayFrameWithAnimationName("absent", 0)
test.frame()
expect.eq(rgb(500, 400), GREEN, "an index past the frames or an unknown animation keeps the frame")
animations:removeAnimation("cycle")
expect.eq(animations:getAnimation("cycle"), nil, "removed")

-- Animations from a property list that names its sheet, and from a dictionary.
test.write("bundle", "anims.plist", plist.encode({
    properties = {format = 2, spritesheets = {"sheet.plist"}},
    animations = {blink = {delayPerUnit = plist.real(0.2), loops = 2, frames = {
        {spriteframe = "white.png", delayUnits = 1}, {spriteframe = "red.png", delayUnits = 2}}}},
}))
animations:addAnimations("anims.plist")
local blink = animations:getAnimation("blink")
expect.eq({tolua.type(blink), blink:getLoops(), #blink:getFrames()}, {"rk.Animation", 2, 2}, "from the file")
expect.near(blink:getDuration(), 0.6, 1e-5, "three units of 0.2 s")
animations:addAnimationsWithDictionary({animations = {pulse = {delay = 0.5, frames = {"blue.png"}}}}, "")
expect.eq(#animations:getAnimation("pulse"):getFrames(), 1, "from a dictionary (format 1)")
local ownCache = rk.AnimationCache:new()
expect.eq({ownCache:init(), ownCache:getAnimation("blink")}, {true, nil}, "a cache of its own")

-- ---- The frame cache's other forms and removals ----------------------------------------------------------
test.write("bundle", "notexture.plist", sheetPlist(""))
test.write("bundle", "other.plist", sheetPlist("sheet.png"):gsub("%.png</key>", "2.png</key>"))
frames:addSpriteFrames("other.plist", nil)
expect.eq(frames:getSpriteFrame("red2.png"), nil, "nil: an empty texture file name, no frames")
frames:addSpriteFrames("other.plist", "sheet.png")
expect.eq(frames:getSpriteFrame("red2.png"):getTexture(), texture, "with a texture file name")
frames:removeSpriteFramesFromFile("other.plist")
expect.eq(frames:getSpriteFrame("red2.png"), nil, "removed with their file")
frames:addSpriteFrames("other.plist", texture)
expect.eq(frames:getSpriteFrame("green2.png"):getRect(), green:getRect(), "with a texture object")
frames:removeSpriteFramesFromTexture(texture)
expect.eq({frames:getSpriteFrame("green2.png"), frames:getSpriteFrame("green.png")}, {nil, nil}, "removed with their texture")
local content = sheetPlist("sheet.png"):gsub("%.png</key>", "3.png</key>")
frames:addSpriteFramesWithFileContent(content, texture)
expect.eq(frames:getSpriteFrame("blue3.png"):getRect().x, 32, "from the property list's text")
frames:removeSpriteFramesFromFileContent(content)
expect.eq(frames:getSpriteFrame("blue3.png"), nil, "removed by the same text")
frames:addSpriteFrames("sheet.plist")
expect.eq(frames:reloadTexture("sheet.plist"), true, "reloadTexture")
frames:removeSpriteFrameByName("white.png")
expect.eq({frames:getSpriteFrame("white.png"), frames:getSpriteFrame("red.png") ~= nil}, {nil, true}, "one frame removed")
frames:removeUnusedSpriteFrames()
frames:removeSpriteFrames()
expect.eq(frames:getSpriteFrame("red.png"), nil, "all removed")
expect.eq(frames:init(), true, "init")

-- ---- Wrong calls --------------------------------------------------------------------------------------
local errors = {
    {function() sprite:setTextureRect({}, {}) end, "rk.Sprite:setTextureRect has wrong number of arguments: 2, was expecting 1 \n"},
    {function() sprite:setTextureRect({}, "x", {}) end, "rk.Sprite:setTextureRect has wrong number of arguments: 3, was expecting 1 \n"},
    {function() sprite:initWithTexture() end, "rk.Sprite:initWithTexture has wrong number of arguments: 0, was expecting 3 \n"},
    {function() sprite:initWithTexture(texture, 5) end, "rk.Sprite:initWithTexture has wrong number of arguments: 2, was expecting 3 \n"},
    {function() sprite:initWithFile() end, "rk.Sprite:initWithFile has wrong number of arguments: 0, was expecting 1 \n"},
    {function() sprite:setSpriteFrame({}) end, "rk.Sprite:setSpriteFrame has wrong number of arguments: 1, was expecting 1 \n"},
    {function() sprite:setTexture(true) end, "rk.Sprite:setTexture has wrong number of arguments: 1, was expecting 1 \n"},
    {function() rk.Sprite:createWithTexture() end, "rk.Sprite:createWithTexture has wrong number of arguments: 0, was expecting 1"},
    {function() rk.Sprite:createWithTexture(texture, 1) end, "rk.Sprite:createWithTexture has wrong number of arguments: 2, was expecting 1"},
    {function() rk.Sprite:createWithSpriteFrameName() end,
        "rk.Sprite:createWithSpriteFrameName has wrong number of arguments: 0, was expecting 1\n "},
    {function() sprite:setBlendFunc("x") end, "invalid arguments in function 'lua_rook_Sprite_setBlendFunc'"},
    {function() sprite:setBlendFunc({}, 1, 2) end, "rk.Sprite:setBlendFunc has wrong number of arguments: 3, was expecting 1 \n"},
    {function() sprite:setDisplayFrameWithAnimationName("cycle", "x") end,
        "invalid arguments in function 'lua_rook_Sprite_setDisplayFrameWithAnimationName'"},
    {function() sprite:setBatchNode(sprite) end, "invalid arguments in function 'lua_rook_Sprite_setBatchNode'"},
    {function() batch:appendChild(nil) end, "invalid arguments in function 'lua_rook_SpriteBatchNode_appendChild'"},
    {function() batch:setTextureAtlas(nil) end, "invalid arguments in function 'lua_rook_SpriteBatchNode_setTextureAtlas'"},
    {function() batch:setBlendFunc(1) end, "invalid arguments in function 'lua_rook_SpriteBatchNode_setBlendFunc'"},
    {function() batch:initWithFile() end, "rk.SpriteBatchNode:initWithFile has wrong number of arguments: 0, was expecting 1 \n"},
    {function() batch:initWithTexture(texture, "x") end, "invalid arguments in function 'lua_rook_SpriteBatchNode_initWithTexture'"},
    {function() rk.SpriteBatchNode:create() end, "rk.SpriteBatchNode:create has wrong number of arguments: 0, was expecting 1\n "},
    {function() rk.SpriteBatchNode:create("sheet.png", "x") end, "invalid arguments in function 'lua_rook_SpriteBatchNode_create'"},
    {function() rk.SpriteBatchNode:createWithTexture(texture, 1, 2) end,
        "rk.SpriteBatchNode:createWithTexture has wrong number of arguments: 3, was expecting 1\n "},
    {function() frames:addSpriteFrames() end,
        "rk.SpriteFrameCache:addSpriteFramesWithFile has wrong number of arguments: 0, was expecting 2 \n"},
    {function() frames:addSpriteFrames("sheet.plist", {}) end,
        "rk.SpriteFrameCache:addSpriteFramesWithFile has wrong number of arguments: 2, was expecting 2 \n"},
    {function() frames:getSpriteFrame({}) end, "invalid arguments in function 'lua_rook_SpriteFrameCache_getSpriteFrameByName'"},
    {function() frames:getSpriteFrame() end, "rk.SpriteFrameCache:getSpriteFrameByName has wrong number of arguments: 0, was expecting 1 \n"},
    {function() animations:addAnimations() end, "rk.AnimationCache:addAnimationsWithFile has wrong number of arguments: 0, was expecting 1 \n"},
    {function() animations:addAnimations({}) end, "invalid arguments in function 'lua_rook_AnimationCache_addAnimationsWithFile'"},
    {function() rk.SpriteLighten:create(1, 2, 3) end, "rk.SpriteLighten:create has wrong number of arguments: 3, was expecting 2"},
    {function() rk.SpriteLighten:create({}) end, "rk.SpriteLighten:create has wrong number of arguments: 1, was expecting 2"},
    {function() lighten:setColorOffset(1) end, "invalid arguments in function 'lua_rook_SpriteLighten_setColorOffset'"},
    {function() parallax:addChild(slow) end, "rk.ParallaxNode:addChild has wrong number of arguments: 1, was expecting 4 \n"},
}
for i, c in ipairs(errors) do
    expect.failsEnding(c[1], c[2], "error " .. i)
end
