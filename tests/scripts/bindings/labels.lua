-- Labels from scripts as a game uses them: a TrueType label whose text and colour change on
-- screen, a system-font label, effects, layout values, the forms of the overloaded and
-- defaulted rows, and the character-map label.
local expect = require "expect"
local scenes = require "scenes"

local scene = scenes.run()
local font = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"

-- The pixels of the rectangle (x0, y0)-(x1, y1) whose red, green or blue is above 128.
local function ink(x0, y0, x1, y1)
    local count = {r = 0, g = 0, b = 0}
    for x = x0, x1, 2 do
        for y = y0, y1, 2 do
            local r, g, b = test.pixel(x, y)
            if r > 128 then count.r = count.r + 1 end
            if g > 128 then count.g = count.g + 1 end
            if b > 128 then count.b = count.b + 1 end
        end
    end
    return count
end

-- A TrueType label made by the generated rows: an empty label given a configuration.
local label = rk.Label:create()
expect.eq(tolua.type(label), "rk.Label", "an empty label")
expect.eq(label:setTTFConfig({fontFilePath = font, fontSize = 48}), true, "TrueType configuration")
expect.eq(label:getLabelType(), 0, "a TrueType label")
expect.eq(label:getTTFConfig().fontSize, 48, "configuration read back")
label:setString("Hello")
label:setAnchorPoint({x = 0, y = 0})
label:setPosition(100, 300)
label:setTextColor({r = 255, g = 0, b = 0, a = 255})
scene:addChild(label)
test.frame()
local short = label:getContentSize()
local red = ink(100, 300, 100 + short.width, 300 + short.height)
expect.truthy(red.r > 20 and red.g == 0, "red text drawn (" .. red.r .. " red samples)")
expect.eq(ink(100 + short.width + 10, 300, 400, 360).r, 0, "nothing beyond the text")

label:setString("Hello, wide world")
label:setTextColor({r = 0, g = 255, b = 0, a = 255})
test.frame()
local long = label:getContentSize()
expect.truthy(long.width > short.width * 2, "the content widens with the text")
local green = ink(100, 300, 100 + long.width, 300 + long.height)
expect.truthy(green.g > red.r and green.r == 0, "green text, longer")
expect.eq({label:getString(), label:getStringLength(), label:getStringNumLines()}, {"Hello, wide world", 17, 1}, "text")
expect.eq(label:getTextColor(), {r = 0, g = 255, b = 0, a = 255}, "text colour")
expect.eq(tolua.type(label:getLetter(0)), "rk.Sprite", "a letter as a sprite")
expect.eq({label:getLetter(100), label:getLetter(-1)}, {}, "no letter outside the text")
expect.eq(label:getFontAtlas(), nil, "the font atlas has no script form")
label:removeFromParent()

-- A system-font label changes size with its text.
local system = rk.Label:createWithSystemFont("ping", "DejaVu Sans", 24)
expect.eq({system:getLabelType(), system:getSystemFontName(), system:getSystemFontSize()}, {3, "DejaVu Sans", 24},
    "a system-font label")
local before = system:getContentSize().width
system:setString("ping took 12 ms")
expect.truthy(system:getContentSize().width > before * 2, "the system-font label widens")
local boxed = rk.Label:createWithSystemFont("x", "DejaVu Sans", 24, {width = 200, height = 40}, 1, 1)
expect.eq({boxed:getDimensions(), boxed:getHorizontalAlignment(), boxed:getVerticalAlignment()},
    {{width = 200, height = 40}, 1, 1}, "dimensions and alignments")
expect.fails(function() rk.Label:createWithSystemFont("x", "y") end,
    "rk.Label:createWithSystemFont has wrong number of arguments: 2, was expecting 3\n ")

-- Effects with their defaults.
local fx = rk.Label:createWithSystemFont("fx", "DejaVu Sans", 20)
fx:enableShadow()
expect.eq({fx:isShadowEnabled(), fx:getShadowOffset(), fx:getShadowBlurRadius(), fx:getShadowColor()},
    {true, {width = 2, height = -2}, 0, {r = 0, g = 0, b = 0, a = 1}}, "shadow defaults")
fx:enableShadow({r = 255, g = 0, b = 0, a = 255})
expect.eq({fx:getShadowOffset(), fx:getShadowColor()}, {{width = 2, height = -2}, {r = 1, g = 0, b = 0, a = 1}},
    "colour only")
fx:enableShadow({r = 0, g = 0, b = 255}, {width = 4, height = 5}, 3)
expect.eq({fx:getShadowOffset(), fx:getShadowBlurRadius()}, {{width = 4, height = 5}, 3}, "all three")
fx:enableOutline({r = 0, g = 255, b = 0, a = 255}, 2)
expect.eq({fx:getLabelEffectType(), fx:getOutlineSize(), fx:getEffectColor()}, {1, 2, {r = 0, g = 1, b = 0, a = 1}},
    "outline")
fx:disableEffect(2)
expect.eq(fx:isShadowEnabled(), false, "one effect off")
fx:disableEffect()
expect.eq(fx:getLabelEffectType(), 0, "all effects off")
local effectErrors = {
    {function() fx:disableEffect("x") end, "rk.Label:disableEffect has wrong number of arguments: 1, was expecting 0 \n"},
    {function() fx:enableShadow(1, 2, 3, 4) end, "rk.Label:enableShadow has wrong number of arguments: 4, was expecting 0 \n"},
    {function() fx:enableShadow(5) end, "invalid arguments in function 'lua_rook_Label_enableShadow'"},
    {function() fx:enableOutline() end, "rk.Label:enableOutline has wrong number of arguments: 0, was expecting 1 \n"},
}
for i, c in ipairs(effectErrors) do
    expect.fails(c[1], c[2], "effect error " .. i)
end

-- Layout values.
fx:setDimensions(120, 60)
fx:setAlignment(2)
expect.eq({fx:getWidth(), fx:getHeight(), fx:getTextAlignment(), fx:getVerticalAlignment()}, {120, 60, 2, 0},
    "one alignment keeps the vertical one")
fx:setAlignment(1, 2)
expect.eq({fx:getTextAlignment(), fx:getVerticalAlignment()}, {1, 2}, "both alignments")
expect.fails(function() fx:setAlignment() end, "rk.Label:setAlignment has wrong number of arguments: 0, was expecting 1 \n")
fx:setOverflow(2)
fx:enableWrap(false)
fx:setLineSpacing(4)
fx:setAdditionalKerning(1.5)
expect.eq({fx:getOverflow(), fx:isWrapEnabled(), fx:getLineSpacing(), fx:getAdditionalKerning()}, {2, false, 4, 1.5},
    "layout values")
expect.eq(rk.Label:create():setMaxLineWidth(90):getMaxLineWidth(), 90, "wrapping width without a box")

-- initWithTTF: the configuration form first at 3 and 4 arguments, the file form otherwise.
local init = rk.Label:create()
expect.eq(init:initWithTTF({fontFilePath = font, fontSize = 20}, "cfg", 1), true, "configuration form")
expect.eq({init:getString(), init:getHorizontalAlignment(), init:getTTFConfig().fontSize}, {"cfg", 1, 20},
    "the number is the alignment")
expect.eq(init:initWithTTF("file", font, 30), true, "file form")
expect.eq({init:getString(), init:getHorizontalAlignment(), init:getDimensions(), init:getTTFConfig().fontSize},
    {"file", 0, {width = 0, height = 0}, 30}, "zero dimensions and left alignment")
expect.eq(init:initWithTTF({fontFilePath = "missing.ttf", fontSize = 20}, "x"), false, "a font that does not load")
expect.fails(function() init:initWithTTF("x") end, "rk.Label:initWithTTF has wrong number of arguments: 1, was expecting 3 \n")
expect.fails(function() init:initWithTTF(1, 2, 3, 4, 5, 6, 7) end,
    "rk.Label:initWithTTF has wrong number of arguments: 7, was expecting 3 \n")

-- Bitmap fonts and character maps from files that do not exist: the forms, not the fonts.
expect.eq(init:setBMFontFilePath("missing.fnt"), false, "a bitmap font that does not load")
expect.eq(rk.Label:createWithBMFont("missing.fnt", "x"), nil, "createWithBMFont with two arguments")
expect.fails(function() rk.Label:createWithBMFont("missing.fnt") end,
    "rk.Label:createWithBMFont has wrong number of arguments: 1, was expecting 2\n ")
test.png("digits.png", 100, 16, 255, 255, 255)
local digits = rk.Label:createWithCharMap("digits.png", 10, 16, 48)
expect.eq({tolua.type(digits), digits:getLabelType()}, {"rk.Label", 2}, "character map from an image file")
digits:setString("0123")
expect.eq(digits:getContentSize().width, 40, "four cells")
expect.eq(rk.Label:createWithCharMap("missing.plist"), nil, "the property-list form")
expect.eq(init:setCharMap(nil, 10, 16, 48), false, "a nil texture is refused")
expect.eq(init:setCharMap("digits.png", 10, 16, 48), true, "past the texture form to the image-file form")
expect.fails(function() rk.Label:createWithCharMap(true) end,
    "rk.Label:createWithCharMap has wrong number of arguments: 1, was expecting 1")

-- The older character-map label.
local atlas = rk.LabelAtlas:_create()
expect.eq({tolua.type(atlas), atlas:getString()}, {"rk.LabelAtlas", ""}, "an empty atlas label")
local score = rk.LabelAtlas:_create("42", "digits.png", 10, 16, 48)
expect.eq({score:getString(), score:getContentSize().width}, {"42", 20}, "from an image file")
score:setString("123")
expect.eq(score:getContentSize().width, 30, "three cells")
expect.fails(function() rk.LabelAtlas:_create("1", "digits.png", 10, 16) end,
    "rk.LabelAtlas:create has wrong number of arguments: 4, was expecting 2")
local made = rk.LabelAtlas:new()
expect.eq(made:initWithString("7", "digits.png", 10, 16, 48), true, "initWithString from an image file")
expect.eq(made:initWithString("7", score:getTexture(), 10, 16, 48), true, "from a texture")
expect.eq(made:initWithString("7", "missing.plist"), false, "from a property list that does not exist")
expect.fails(function() made:initWithString("7") end,
    "rk.LabelAtlas:initWithString has wrong number of arguments: 1, was expecting 5 \n")
