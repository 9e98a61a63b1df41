-- The edit box from scripts: its rows with their overloads and defaults, and an editing run
-- driven through the keyboard that the script handler hears as "began", "changed", "ended" and
-- "return", with the box.
local expect = require "expect"
local scenes = require "scenes"

local wrongcalls = require "wrongcalls"
local w = wrongcalls.count
local B, L = wrongcalls.METHOD, wrongcalls.OVERLOADED
local EB = "%s function of EditBox  has wrong number of arguments: %d, was expecting %d\n"
test.png("eb_back.png", 20, 20, 40, 40, 40)
local size = {width = 300, height = 40}

-- Factories and inits by their overloads.
local fromImage = rkui.EditBox:create(size, "eb_back.png")
expect.eq({tolua.type(fromImage), fromImage:getContentSize()}, {"rkui.EditBox", size})
local sprite = rkui.Scale9Sprite:create("eb_back.png")
expect.eq(tolua.type(rkui.EditBox:create(size, sprite)), "rkui.EditBox", "a nine-slice background")
expect.eq(tolua.type(rkui.EditBox:create(size, "eb_back.png", 0)), "rkui.EditBox", "a number is a texture source")
expect.eq(tolua.type(rkui.EditBox:create(size, "eb_back.png", "eb_back.png")), "rkui.EditBox")
expect.eq(tolua.type(rkui.EditBox:create(size, "a", "b", "c", 0)), "rkui.EditBox")
expect.eq(rkui.EditBox:new():initWithSizeAndBackgroundSprite(size, "eb_back.png"), true)
expect.eq(rkui.EditBox:new():initWithSizeAndTexture(size, "eb_back.png"), true)

-- Text, fonts, modes; C-string getters.
local box = fromImage
expect.eq(box:setText(42):getText(), "42", "a number as text")
expect.eq(box:setText(nil):getText(), "", "nil as the empty text")
box:setPlaceHolder("name"):setFont("DejaVu Sans", 20):setPlaceholderFont("DejaVu Sans", 18)
expect.eq({box:getPlaceHolder(), box:getFontName(), box:getFontSize(), box:getPlaceholderFontSize()},
          {"name", "DejaVu Sans", 20, 18})
expect.eq(box:setFontColor({r = 10, g = 20, b = 30}):getFontColor(), {r = 10, g = 20, b = 30, a = 255},
          "a table takes the four-component form")
expect.eq(box:setPlaceholderFontColor({r = 1, g = 2, b = 3, a = 4}):getPlaceholderFontColor(), {r = 1, g = 2, b = 3, a = 4})
box:setInputMode(6):setInputFlag(5):setReturnType(1):setMaxLength(8):setTextHorizontalAlignment(1)
expect.eq({box:getInputMode(), box:getInputFlag(), box:getReturnType(), box:getMaxLength(),
           box:getTextHorizontalAlignment()}, {6, 5, 1, 8, 1})
box:setCapInsets({x = 2, y = 2, width = 4, height = 4})
expect.eq({box:getCapInsetsNormalRenderer(), box:getCapInsetsPressedRenderer()},
          {{x = 2, y = 2, width = 4, height = 4}, {x = 0, y = 0, width = 0, height = 0}}, "no pressed image: no insets")
box:loadTextures("eb_back.png", "eb_back.png"):loadTextureNormal("eb_back.png")

-- An editing run: a tap opens the keyboard, typing, a deletion and the return key.
local scene = scenes.run()
box:setPosition(480, 320)
scene:addChild(box)
local events = {}
expect.eq(box:getScriptEditBoxHandler(), 0, "no handler yet")
box:registerScriptEditBoxHandler(function(name, sender)
    expect.truthy(rawequal(sender, box), "the box sends")
    expect.eq(tolua.type(sender), "rkui.EditBox")
    events[#events + 1] = name .. ":" .. sender:getText()
end)
expect.truthy(box:getScriptEditBoxHandler() ~= 0, "the handler's id")
test.frame()
test.touch("began", {1, 480, 320})
test.touch("ended", {1, 480, 320})
test.frame()
expect.eq(test.type("ab"), true, "the keyboard is up")
test.type("c")
test.backspace()
test.type("\n")
test.frame()
expect.eq(events, {"began:", "changed:ab", "changed:abc", "changed:ab", "ended:ab", "return:ab"}, "the run")
expect.eq(box:getText(), "ab")

-- Unregistered, the box reports nothing more.
box:unregisterScriptEditBoxHandler()
expect.eq(box:getScriptEditBoxHandler(), 0)
events = {}
test.touch("began", {1, 480, 320})
test.touch("ended", {1, 480, 320})
test.type("x")
test.frame()
expect.eq(events, {}, "no handler")
scene:removeChild(box)

local cases = {
    {function() box:keyboardWillShow({}) end, "invalid arguments in function 'lua_rook_ui_EditBox_keyboardWillShow'"},
    {function() box:keyboardWillShow() end, w("rkui.EditBox:keyboardWillShow", 0, 1, B)},
    {function() box:keyboardDidHide(1, 2) end, w("rkui.EditBox:keyboardDidHide", 2, 1, B)},
    {function() box:setFontColor("red") end, w("rkui.EditBox:setFontColor", 1, 1, B)},
    {function() rkui.EditBox:create(size) end, w("rkui.EditBox:create", 1, 2, L)},
    {function() rkui.EditBox:create(size, {}) end, w("rkui.EditBox:create", 2, 2, L)},
    {function() box:initWithSizeAndBackgroundSprite(size) end, w("rkui.EditBox:initWithSizeAndBackgroundSprite", 1, 4, B)},
    {function() box:initWithSizeAndTexture(size, {}) end,
        "invalid arguments in function 'lua_rook_ui_EditBox_initWithSizeAndTexture'"},
    {function() box:loadTextures("a") end, w("rkui.EditBox:loadTextures", 1, 2, B)},
    {function() box:setText({}) end, "invalid arguments in function 'lua_rook_ui_EditBox_setText'"},
    {function() box:registerScriptEditBoxHandler() end,
        string.format(EB, "rkui.EditBox:registerScriptEditBoxHandler", 0, 1)},
    {function() box:unregisterScriptEditBoxHandler(1) end,
        string.format(EB, "rkui.EditBox:unregisterScriptEditBoxHandler", 1, 0)},
    {function() rkui.EditBox.registerScriptEditBoxHandler(sprite, print) end,
        "invalid 'cobj' in function 'lua_rook_EditBox_registerScriptEditBoxHandler'"},
    {function() rkui.EditBox:new(1) end, w("rkui.EditBox:EditBox", 1, 0, B)},
}
wrongcalls.check(cases)
