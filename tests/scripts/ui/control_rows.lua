-- Rows of the buttons, check and radio buttons, the radio group, image view, texts, loading bar,
-- slider and text field from scripts: their forms with defaults, overloads and file records,
-- and the texts of wrong calls.
local expect = require "expect"

local wrongcalls = require "wrongcalls"
local w = wrongcalls.count
local B, NS, L = wrongcalls.METHOD, wrongcalls.STATIC, wrongcalls.OVERLOADED
local function file(name, kind) return {type = kind or 0, file = name, plist = ""} end

test.png("ui_n.png", 20, 10, 200, 0, 0)
test.png("ui_p.png", 20, 10, 0, 200, 0)
test.png("ui_d.png", 20, 10, 0, 0, 200)
-- The test adds the sprite frame "ui_frame", 20 x 10 in green.

-- Buttons: create and load forms with their defaults, file records, renderers.
local button = rkui.Button:create("ui_n.png")
expect.eq({button:getNormalFile(), button:getPressedFile(), button:getDisabledFile()},
          {file("ui_n.png"), file(""), file("")}, "one image: the others empty")
expect.eq(button:getNormalTextureSize(), {width = 20, height = 10})
expect.eq(rkui.Button:create(12):getNormalFile(), file("12"), "a number names a file by its text")
expect.eq(rkui.Button:create("ui_frame", "", "", 1):getNormalFile(), file("ui_frame", 1), "a sprite-frame name")
expect.eq(rkui.Button:create():getNormalFile(), file(""), "no image")
button:loadTextures("ui_p.png", "ui_d.png")
expect.eq({button:getNormalFile(), button:getPressedFile(), button:getDisabledFile()},
          {file("ui_p.png"), file("ui_d.png"), file("")}, "loadTextures with two names")
button:loadTextureDisabled("ui_frame", 1)
expect.eq(button:getDisabledFile(), file("ui_frame", 1))
expect.eq(tolua.type(button:getRendererNormal()), "rkui.Scale9Sprite", "renderers as nine-slice sprites")
expect.eq(tolua.type(button:getRendererClicked()), "rkui.Scale9Sprite")
expect.eq(button:setTitleText(42):getTitleText(), "42")
expect.eq(tolua.type(button:getTitleRenderer()), "rk.Label", "the title label")
expect.eq(button:setTitleColor({r = 9, g = 8, b = 7}):getTitleColor(), {r = 9, g = 8, b = 7})
expect.eq(button:setTitleFontSize(18):getTitleFontSize(), 18)
expect.eq(button:setCapInsets({x = 2, y = 2, width = 4, height = 4}):getCapInsetsNormalRenderer(),
          {x = 2, y = 2, width = 4, height = 4}, "cap insets")
expect.eq(button:setScale9Enabled(true):isScale9Enabled(), true)
expect.eq(rkui.Button:new():init("ui_n.png"), true, "init of a button made by new")

-- Check buttons and radio buttons.
local box = rkui.CheckBox:create("ui_n.png", "ui_p.png")
expect.eq({box:getBackNormalFile(), box:getCrossNormalFile(), box:getBackDisabledFile()},
          {file("ui_n.png"), file("ui_p.png"), file("")}, "background and cross")
local full = rkui.CheckBox:create("ui_n.png", "ui_p.png", "ui_d.png", "ui_n.png", "ui_p.png")
expect.eq({full:getBackPressedFile(), full:getCrossNormalFile(), full:getCrossDisabledFile()},
          {file("ui_p.png"), file("ui_d.png"), file("ui_p.png")}, "five images")
expect.eq(rkui.CheckBox:create("ui_frame", "ui_frame", 1):getBackNormalFile(), file("ui_frame", 1))
expect.eq(box:setSelected(true):isSelected(), true)
expect.eq(tolua.type(box:getRendererFrontCross()), "rk.Sprite")
box:loadTextureBackGroundDisabled("ui_d.png")
expect.eq(box:getBackDisabledFile(), file("ui_d.png"))
expect.eq(rkui.CheckBox:new():init("ui_n.png", "ui_p.png", "ui_d.png", "ui_n.png", "ui_p.png"), true)
local radio = rkui.RadioButton:create("ui_n.png", "ui_p.png")
expect.eq(tolua.type(radio), "rkui.RadioButton")

-- The radio group: selection by button, by index, and nil for none.
local group = rkui.RadioButtonGroup:create()
local radios = {}
for i = 1, 3 do
    radios[i] = rkui.RadioButton:create("ui_n.png", "ui_p.png")
    group:addRadioButton(radios[i])
end
expect.eq({group:getNumberOfRadioButtons(), group:getSelectedButtonIndex()}, {3, 0}, "the first is selected")
expect.truthy(rawequal(group:getRadioButtonByIndex(1), radios[2]), "a button by index")
group:setSelectedButton(2)
expect.eq(group:getSelectedButtonIndex(), 2, "by index")
group:setSelectedButtonWithoutEvent(radios[2])
expect.eq(group:getSelectedButtonIndex(), 1, "by button")
group:setAllowedNoSelection(true)
group:setSelectedButton(nil)
expect.eq(group:getSelectedButtonIndex(), -1, "nil selects no button")
group:setSelectedButton("1")
expect.eq(group:getSelectedButtonIndex(), 1, "a numeric string is an index")
group:removeRadioButton(radios[1])
expect.eq(group:getNumberOfRadioButtons(), 2)
group:removeAllRadioButtons()
expect.eq(group:getNumberOfRadioButtons(), 0)

-- Image view.
local image = rkui.ImageView:create("ui_n.png")
expect.eq(image:getRenderFile(), file("ui_n.png"))
expect.eq(rkui.ImageView:create():getRenderFile(), file(""))
expect.eq(rkui.ImageView:create("ui_frame", 1):getRenderFile(), file("ui_frame", 1))
image:setScale9Enabled(true):setCapInsets({x = 3, y = 2, width = 5, height = 4})
image:loadTexture("ui_p.png", 0, true)
expect.eq(image:getCapInsets(), {x = 3, y = 2, width = 5, height = 4}, "kept insets")
image:loadTexture("ui_d.png")
expect.eq(image:getRenderFile(), file("ui_d.png"))
expect.eq(image:setBlendFunc({src = 1, dst = 0}):getBlendFunc(), {src = 1, dst = 0})
expect.eq(rkui.ImageView:new():init("ui_n.png"), true)

-- Texts.
local text = rkui.Text:create("hello", "", 20)
expect.eq({text:getString(), text:getFontSize(), text:getStringLength()}, {"hello", 20, 5})
expect.eq(text:setString(nil):getString(), "", "nil sets the empty text")
expect.eq(text:setString(12):getString(), "12", "a number sets its text")
expect.eq(text:setTouchScaleChangeEnabled(nil):isTouchScaleChangeEnabled(), false)
expect.eq(text:setTextColor({r = 255}):getTextColor(), {r = 255, g = 0, b = 0, a = 255}, "opaque red")
text:enableShadow()
expect.eq({text:isShadowEnabled(), text:getShadowColor(), text:getShadowOffset(), text:getShadowBlurRadius()},
          {true, {r = 0, g = 0, b = 0, a = 255}, {width = 2, height = -2}, 0}, "the default shadow")
text:enableOutline({r = 1, g = 2, b = 3, a = 255})
expect.eq({text:getOutlineSize(), text:getLabelEffectType(), text:getEffectColor()},
          {1, 1, {r = 1, g = 2, b = 3, a = 255}}, "an outline of size 1")
text:disableEffect()
expect.eq({text:isShadowEnabled(), text:getLabelEffectType()}, {false, 0}, "every effect off")
text:setTextAreaSize({width = 100, height = 30}):setTextHorizontalAlignment(1):setTextVerticalAlignment(2)
expect.eq({text:getTextAreaSize(), text:getTextHorizontalAlignment(), text:getTextVerticalAlignment()},
          {{width = 100, height = 30}, 1, 2})
local ttf = rkui.Text:create("ab", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 20)
expect.eq({ttf:getType(), tolua.type(ttf:getLetter(0))}, {1, "rk.Sprite"}, "a TrueType text's letter sprite")
expect.eq({text:getType(), text:getLetter(0)}, {0, nil}, "a system-font text has no letter sprites")
expect.eq(rkui.Text:new():init("x", "", 12), true)
local atlas = rkui.TextAtlas:create("123", "ui_n.png", 4, 10, "0")
expect.eq({atlas:getString(), atlas:getStringLength(), atlas:getRenderFile()}, {"123", 3, file("ui_n.png")})
atlas:setProperty("45", "ui_p.png", 5, 10, "0"):adaptRenderers()
expect.eq({atlas:getString(), atlas:getRenderFile()}, {"45", file("ui_p.png")})
expect.eq(rkui.TextBMFont:create("x", 12):getRenderFile(), file("12"), "a number names the font by its text")

-- Value widgets.
local bar = rkui.LoadingBar:create("ui_n.png", 1)
expect.eq({bar:getRenderFile(), bar:getPercent()}, {file("ui_n.png"), 1}, "two arguments: a file and a percent")
bar = rkui.LoadingBar:create("ui_frame", 1, 50)
expect.eq({bar:getRenderFile(), bar:getPercent()}, {file("ui_frame", 1), 50}, "three: a type between")
expect.eq(rkui.LoadingBar:create("ui_n.png"):getPercent(), 0)
expect.eq(bar:setDirection(1):getDirection(), 1)
local slider = rkui.Slider:create("ui_n.png", "ui_p.png")
expect.eq({slider:getBackFile(), slider:getBallNormalFile()}, {file("ui_n.png"), file("ui_p.png")})
slider:loadSlidBallTextures("ui_d.png")
expect.eq({slider:getBallNormalFile(), slider:getBallPressedFile(), slider:getBallDisabledFile()},
          {file("ui_d.png"), file(""), file("")}, "one ball image, the others empty")
expect.eq(slider:setPercent(12.7):getPercent(), 12, "the percent is an integer")
expect.eq(slider:setMaxPercent(200):getMaxPercent(), 200)
slider:loadProgressBarTexture("ui_p.png")
expect.eq(slider:getProgressBarFile(), file("ui_p.png"))
expect.eq(tolua.type(slider:getSlidBallRenderer()), "rk.Node")

-- Text field.
local field = rkui.TextField:create("type here", "", 20)
expect.eq({field:getPlaceHolder(), field:getFontSize(), field:getString()}, {"type here", 20, ""})
expect.eq(field:setPlaceHolderColor({r = 10, g = 20, b = 30}):getPlaceHolderColor(),
          {r = 10, g = 20, b = 30, a = 255}, "an opaque place-holder colour")
expect.eq(field:setFontSize(20.9):getFontSize(), 20)
expect.eq(field:setPasswordStyleText("*\0x"):getPasswordStyleText(), "*", "up to the first zero byte")
expect.eq(field:setMaxLengthEnabled(true):setMaxLength(4):getMaxLength(), 4)
expect.eq(field:setString("abcdef"):getString(), "abcd", "cut at the maximum length")
expect.eq({field:setTouchSize({width = 50, height = 40}):getTouchSize()}, {{width = 50, height = 40}})
expect.eq(field:setTextColor({r = 1, g = 1, b = 1, a = 128}):getTextColor(), {r = 1, g = 1, b = 1, a = 128})
expect.eq({field:setInsertText(true):getInsertText(), field:setDeleteBackward(true):getDeleteBackward()}, {true, true})
field:setCursorEnabled(true):setCursorChar(124):setCursorPosition(2)

local cases = {
    {function() rkui.Button:create("a", "b", "c", 0, 5) end, w("rkui.Button:create", 5, 0, L)},
    {function() rkui.Button:create({}) end, w("rkui.Button:create", 1, 0, L)},
    {function() button:loadTextures("a") end, w("rkui.Button:loadTextures", 1, 2, B)},
    {function() button:loadTextures("a", {}) end, "invalid arguments in function 'lua_rook_ui_Button_loadTextures'"},
    {function() button:init() end, w("rkui.Button:init", 0, 1, B)},
    {function() button:setTitleAlignment() end, w("rkui.Button:setTitleAlignment", 0, 1, B)},
    {function() button:setTitleAlignment(1, "x") end, w("rkui.Button:setTitleAlignment", 2, 1, B)},
    {function() rkui.CheckBox:create("a", "b", "c", "d") end, w("rkui.CheckBox:create", 4, 2, L)},
    {function() rkui.RadioButton:create("a") end, w("rkui.RadioButton:create", 1, 2, L)},
    {function() box:loadTextures("a", "b", "c", "d") end, w("rkui.AbstractCheckButton:loadTextures", 4, 5, B)},
    {function() box:loadTextureFrontCross({}) end,
        "invalid arguments in function 'lua_rook_ui_AbstractCheckButton_loadTextureFrontCross'"},
    {function() group:setSelectedButton("abc") end, w("rkui.RadioButtonGroup:setSelectedButton", 1, 1, B)},
    {function() group:setSelectedButtonWithoutEvent() end,
        w("rkui.RadioButtonGroup:setSelectedButtonWithoutEvent", 0, 1, B)},
    {function() rkui.ImageView:create("a", 0, 1) end, w("rkui.ImageView:create", 3, 0, L)},
    {function() image:loadTexture() end, w("rkui.ImageView:loadTexture", 0, 1, B)},
    {function() text:setTouchScaleChangeEnabled(1) end,
        "invalid arguments in function 'lua_rook_ui_Text_setTouchScaleChangeEnabled'"},
    {function() text:enableShadow(5) end, "invalid arguments in function 'lua_rook_ui_Text_enableShadow'"},
    {function() text:enableShadow({}, {}, 1, 2) end, w("rkui.Text:enableShadow", 4, 0, B)},
    {function() text:disableEffect("x") end, w("rkui.Text:disableEffect", 1, 0, B)},
    {function() text:enableOutline() end, w("rkui.Text:enableOutline", 0, 1, B)},
    {function() rkui.Text:create("a", "b") end, w("rkui.Text:create", 2, 0, L)},
    {function() rkui.Text:create("a", "b", "c") end, w("rkui.Text:create", 3, 0, L)},
    {function() rkui.Text:new(1) end, w("rkui.Text:Text", 1, 0, B)},
    {function() rkui.TextAtlas:new(1) end, w("rkui.TextAtlas:TextAtlas", 1, 0, B)},
    {function() rkui.TextBMFont:new(1) end, w("rkui.TextBMFont:TextBMFont", 1, 0, B)},
    {function() rkui.TextAtlas:create("a") end, w("rkui.TextAtlas:create", 1, 0, L)},
    {function() rkui.TextBMFont:create({}, "b") end, w("rkui.TextBMFont:create", 2, 0, L)},
    {function() rkui.LoadingBar:create("a", 0, 1, 2) end, w("rkui.LoadingBar:create", 4, 2, L)},
    {function() rkui.LoadingBar:create("a", "b") end, w("rkui.LoadingBar:create", 2, 2, L)},
    {function() bar:loadTexture() end, w("rkui.LoadingBar:loadTexture", 0, 1, B)},
    {function() rkui.Slider:create("a") end, w("rkui.Slider:create", 1, 0, L)},
    {function() slider:loadSlidBallTextures("a", "b", "c", {}) end,
        "invalid arguments in function 'lua_rook_ui_Slider_loadSlidBallTextures'"},
    {function() slider:loadSlidBallTextures() end, w("rkui.Slider:loadSlidBallTextures", 0, 1, B)},
    {function() field:setPlaceHolderColor("red") end, w("rkui.TextField:setPlaceHolderColor", 1, 1, B)},
    {function() field:setPlaceHolderColor() end, w("rkui.TextField:setPlaceHolderColor", 0, 1, B)},
    {function() field:setPlaceHolder({}) end, "invalid arguments in function 'lua_rook_ui_TextField_setPlaceHolder'"},
    {function() rkui.TextField:create("a", "b", "c") end, w("rkui.TextField:create", 3, 0, L)},
    {function() rkui.TextField:createInstance(1) end, w("rkui.TextField:createInstance", 1, 0, NS)},
}
wrongcalls.check(cases)
