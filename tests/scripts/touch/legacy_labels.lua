-- The older label classes rk.LabelBMFont and rk.LabelTTF, and tolua.cast with script, short
-- and legacy class names.
local expect = require "expect"

local scene = rk.Scene:create()
rk.Director:getInstance():runWithScene(scene)
test.frame()

-- A bitmap font of one solid page: 'A' and 'B' are 8 x 12 blocks.
test.png("legacy_font.png", 16, 16, 255, 0, 0)
test.write("bundle", "legacy.fnt", table.concat({
    'info face="Blocks" size=16 bold=0 italic=0 charset="" unicode=1 padding=0,0,0,0 spacing=1,1',
    "common lineHeight=16 base=13 scaleW=16 scaleH=16 pages=1 packed=0",
    'page id=0 file="legacy_font.png"',
    "chars count=2",
    "char id=65 x=0 y=0 width=8 height=12 xoffset=0 yoffset=2 xadvance=9 page=0 chnl=15",
    "char id=66 x=8 y=0 width=8 height=12 xoffset=0 yoffset=2 xadvance=9 page=0 chnl=15",
}, "\n") .. "\n")

local bm = rk.LabelBMFont:create("AB", "legacy.fnt")
expect.eq(tolua.type(bm), "rk.LabelBMFont", "script type")
expect.eq({bm:getString(), bm:getFntFile()}, {"AB", "legacy.fnt"}, "text and font")
expect.eq(tolua.type(bm:getLetter(0)), "rk.Sprite", "a letter is a sprite")
expect.eq(bm:getLetter(9), nil, "no letter there")
bm:setAnchorPoint({x = 0, y = 0})
bm:setPosition(100, 100)
scene:addChild(bm)
test.frame()
local r, g, b = test.pixel(103, 105)
expect.eq({r, g, b}, {255, 0, 0}, "the label draws its letters")
bm:setName("bm")
expect.eq(tolua.type(scene:getChildByName("bm")), "rk.LabelBMFont", "pushed as its own class through node rows")

-- Rows without a result return nothing; arguments that do not convert make a row do nothing.
expect.eq(select("#", bm:setString("BA")), 0, "setString returns nothing")
expect.eq(select("#", bm:setString({})), 0, "a table for the text")
expect.eq(bm:getString(), "BA", "unchanged by the bad argument")
bm:setWidth(100)
bm:setAlignment(1)
bm:setLineBreakWithoutSpace(true)
bm:setOpacityModifyRGB(true)
expect.eq(bm:isOpacityModifyRGB(), true, "opacity modifies colour")
bm:setBlendFunc({src = 1, dst = 771})
expect.eq(bm:getBlendFunc(), {src = 1, dst = 771}, "blend function")
expect.fails(function() bm:setBlendFunc(5) end, "invalid arguments in function 'lua_rook_LabelBMFont_setBlendFunc'")
expect.eq(rk.LabelBMFont:new():initWithString("A", "legacy.fnt", 50, 0, {x = 0, y = 0}), true, "initWithString")
local empty = rk.LabelBMFont:create()
expect.eq({tolua.type(empty), empty:getString()}, {"rk.LabelBMFont", ""}, "the empty label")
empty:setFntFile("legacy.fnt")
expect.eq(empty:getFntFile(), "legacy.fnt", "setFntFile")

-- Wrong counts.
local counts = {
    {function() rk.LabelBMFont:create("A") end, "rk.LabelBMFont:create has wrong number of arguments: 1, was expecting 2"},
    {function() rk.LabelBMFont:create({}, "legacy.fnt") end, "rk.LabelBMFont:create has wrong number of arguments: 2, was expecting 2"},
    {function() bm:getString(1) end, "rk.LabelBMFont:getString has wrong number of arguments: 1, was expecting 0 \n"},
    {function() bm:initWithString("A") end, "rk.LabelBMFont:initWithString has wrong number of arguments: 1, was expecting 2"},
    {function() rk.LabelBMFont:new(1) end, "rk.LabelBMFont:new has wrong number of arguments: 1, was expecting 0"},
    {function() rk.LabelTTF:create("A", "Arial") end, "rk.LabelTTF:create has wrong number of arguments: 2, was expecting 3"},
    {function() rk.LabelTTF:createWithFontDefinition("A") end,
        "rk.LabelTTF:createWithFontDefinition has wrong number of arguments: 1, was expecting 2\n "},
    {function() rk.LabelTTF:create():enableShadow({width = 1, height = 1}) end,
        "rk.LabelTTF:enableShadow has wrong number of arguments: 1, was expecting 3"},
    {function() rk.LabelTTF:create():disableStroke(true, 1) end,
        "rk.LabelTTF:disableStroke has wrong number of arguments: 2, was expecting 0"},
}
for i, case in ipairs(counts) do
    expect.fails(case[1], case[2], "count case " .. i)
end

-- rk.LabelTTF: create centres the text, initWithString with the same arguments does not.
local ttf = rk.LabelTTF:create("Hello", "Arial", 20)
expect.eq({tolua.type(ttf), ttf:getHorizontalAlignment(), ttf:getVerticalAlignment()}, {"rk.LabelTTF", 1, 0},
    "create's alignments")
local plain = rk.LabelTTF:new()
expect.eq(plain:initWithString("Hello", "Arial", 20), true, "initWithString")
expect.eq(plain:getHorizontalAlignment(), 0, "initWithString's alignment")
expect.eq({ttf:getString(), ttf:getFontName(), ttf:getFontSize()}, {"Hello", "Arial", 20}, "getters")
ttf:setFontSize(24)
ttf:setFontName("DejaVu Sans")
ttf:setDimensions({width = 200, height = 50})
ttf:setHorizontalAlignment(2)
ttf:setVerticalAlignment(1)
ttf:setFlippedX(true)
ttf:setFlippedY(false)
expect.eq({ttf:getFontSize(), ttf:getFontName(), ttf:getDimensions(), ttf:getHorizontalAlignment(),
    ttf:getVerticalAlignment()}, {24, "DejaVu Sans", {width = 200, height = 50}, 2, 1}, "setters")

-- Effects: disableStroke switches the shadow off too.
ttf:enableShadow({width = 2, height = -2}, 0.5, 1)
ttf:enableStroke({r = 0, g = 0, b = 255}, 2)
ttf:setFontFillColor({r = 10, g = 20, b = 30}, false)
local def = ttf:getTextDefinition()
expect.eq({def.shadowEnabled, def.strokeEnabled, def.fontFillColor}, {true, true, {r = 10, g = 20, b = 30}}, "effects on")
ttf:disableStroke()
def = ttf:getTextDefinition()
expect.eq({def.shadowEnabled, def.strokeEnabled}, {false, false}, "disableStroke removes the shadow as well")
expect.fails(function() ttf:setBlendFunc(5) end, "invalid arguments in function 'lua_rook_LabelTTF_setBlendFunc'")
expect.eq(select("#", ttf:setFontSize("big")), 0, "a bad size returns nothing")
expect.eq(ttf:getFontSize(), 24, "and changes nothing")

local defined = rk.LabelTTF:createWithFontDefinition("Defined", def)
expect.eq({defined:getString(), defined:getFontName()}, {"Defined", "DejaVu Sans"}, "createWithFontDefinition")
defined:setTextDefinition(def)
expect.eq(rk.LabelTTF:new():initWithStringAndTextDefinition("x", def), true, "initWithStringAndTextDefinition")

-- tolua.cast with script, short and legacy names.
local sprite = rk.Sprite:create("legacy_font.png")
local node = rk.Node:create()
local text = RKString:create("cast me")
local casts = {
    {sprite, "Sprite", "rk.Sprite"},
    {sprite, "rk.Sprite", "rk.Sprite"},
    {sprite, "RKSprite", "rk.Sprite"},
    {sprite, "Node", "rk.Sprite"},
    {sprite, "RKNode", "rk.Sprite"},
    {text, "RKString", "RKString"},
    {text, "rk.Ref", "RKString"},
    {ttf, "LabelTTF", "rk.LabelTTF"},
    {nil, "Sprite", "nil"},
    {node, "Sprite", "nil"},
    {sprite, "RKSpriteFrame", "nil"},
    {sprite, "RKStringExtra", "nil"},
    {sprite, "NoSuchClass", "nil"},
    {sprite, {}, "nil"},
    {"a string", "Sprite", "nil"},
}
for i, case in ipairs(casts) do
    expect.eq(select("#", tolua.cast(case[1], case[2])), 1, "one result for case " .. i)
    local results = {tolua.cast(case[1], case[2])}
    expect.eq(tolua.type(results[1]), case[3], "cast case " .. i .. " to " .. tostring(case[2]))
    if case[3] ~= "nil" then
        expect.truthy(results[1] == case[1], "the same object, case " .. i)
    end
end
