-- Rich text and the widget-tree helpers from scripts: elements with their defaults, rich text
-- built from elements and from markup and read back from the frame, the colour strings, the
-- anchor styles, and the texts of wrong calls. The test reads the element TEXT_ELEMENT kept in
-- a global.
local expect = require "expect"
local scenes = require "scenes"

local wrongcalls = require "wrongcalls"
local w = wrongcalls.count
local B, NS = wrongcalls.METHOD, wrongcalls.STATIC
local RED, GREEN, BLUE, YELLOW = {r = 255, g = 0, b = 0}, {r = 0, g = 255, b = 0}, {r = 0, g = 0, b = 255},
    {r = 255, g = 255, b = 0}
local FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
test.png("rt_blue.png", 8, 8, 0, 0, 255)
test.png("rt_yellow.png", 40, 40, 255, 255, 0)

-- Helpers.
local Helper = rkui.Helper
expect.eq(Helper:getSubStringOfUTF8String("h\u{e9}llo w", 1, 3), "\u{e9}ll", "counted in characters")
expect.eq(Helper:restrictCapInsetRect({x = 2, y = 2, width = 20, height = 4}, {width = 10, height = 10}),
          {x = 5, y = 2, width = 1, height = 4}, "insets wider than the texture")
local root = rkui.Layout:create()
local child = rkui.Button:create()
child:setName("ok"):setTag(7):setActionTag(70)
local inner = rkui.Layout:create()
inner:addChild(child)
root:addChild(inner)
expect.truthy(rawequal(Helper:seekWidgetByName(root, "ok"), child), "by name, below a child")
expect.truthy(rawequal(Helper:seekWidgetByTag(root, 7), child), "by tag")
expect.truthy(rawequal(Helper:seekActionWidgetByActionTag(root, 70), child), "by action tag")
expect.eq({Helper:seekWidgetByName(root, "none"), Helper:seekWidgetByTag(nil, 7)}, {}, "nothing found is nil")
expect.truthy(rawequal(Helper:changeLayoutSystemActiveState(true), Helper), "a static setter answers the class")
local scene = scenes.run()
local boxed = rk.Node:create()
boxed:setContentSize({width = 100, height = 50})
boxed:setPosition(10, 20)
scene:addChild(boxed)
expect.eq(Helper:convertBoundingBoxToScreen(boxed), {x = 10, y = 570, width = 100, height = 50},
          "in view pixels from the top left")

-- Elements: "new" runs no init; create and init take their trailing defaults.
TEXT_ELEMENT = rkui.RichElementText:create(1, RED, 255, "hi", FONT, 20)
TEXT_ELEMENT:retain()
local bare = rkui.RichElement:new()
expect.eq({bare:equalType(0), bare:equalType(3), bare:init(4, RED, 300)}, {false, false, true}, "a bare element")
expect.eq(rkui.RichElementText:new():equalType(0), true)
expect.eq(rkui.RichElementImage:new():equalType(1), true)
expect.eq(rkui.RichElementCustomNode:new():equalType(2), true)
expect.eq(rkui.RichElementNewLine:new():equalType(3), true)
expect.eq(rkui.RichElementText:new():init(1, RED, 255, "a", "", 12, 0, ""), true, "init with its eight")
expect.eq(tolua.type(rkui.RichElementText:create(1, RED, 255, "a", "", 12, 1)), "rkui.RichElementText",
          "create with seven")
local image = rkui.RichElementImage:create(2, BLUE, 255, "rt_blue.png")
expect.truthy(rawequal(image:setWidth(30):setHeight(20):setUrl("u"), image), "element setters chain")

-- Rich text from elements: red and green text, an image, a line break, a custom node.
local text = rkui.RichText:create()
text:ignoreContentAdaptWithSize(false)
text:setContentSize({width = 400, height = 100})
text:setAnchorPoint({x = 0, y = 0})
text:setPosition(100, 400)
text:pushBackElement(rkui.RichElementText:create(1, RED, 255, "Red ", FONT, 30))
text:pushBackElement(rkui.RichElementText:create(2, GREEN, 255, "Green ", FONT, 30))
text:pushBackElement(image)
text:pushBackElement(rkui.RichElementNewLine:create(3, RED, 255))
local sprite = rk.Sprite:create("rt_yellow.png")
text:pushBackElement(rkui.RichElementCustomNode:create(4, {r = 255, g = 255, b = 255}, 255, sprite))
text:insertElement(bare, 0)
scene:addChild(text)
test.frame()
test.frame()

-- Where a colour shows in a box of the frame: the bounds of its pixels, or nil.
local function find(x0, y0, x1, y1, want)
    local box
    for y = y0, y1, 2 do
        for x = x0, x1, 2 do
            local r, g, b = test.pixel(x, y)
            if want(r, g, b) then
                box = box or {x0 = x, y0 = y, x1 = x, y1 = y}
                box.x0, box.y0 = math.min(box.x0, x), math.min(box.y0, y)
                box.x1, box.y1 = math.max(box.x1, x), math.max(box.y1, y)
            end
        end
    end
    return box
end
local red = find(100, 400, 500, 500, function(r, g, b) return r > 150 and g < 80 and b < 80 end)
local green = find(100, 400, 500, 500, function(r, g, b) return g > 150 and r < 80 and b < 80 end)
local blue = find(100, 400, 500, 500, function(r, g, b) return b > 200 and r < 50 and g < 50 end)
local yellow = find(100, 300, 500, 500, function(r, g, b) return r > 200 and g > 200 and b < 50 end)
expect.truthy(red and green and blue and yellow, "every element shows")
expect.truthy(red.x1 < green.x0 and green.x1 < blue.x0, "red, green and the image in one row, in order")
expect.truthy(yellow.y1 < red.y0, "the custom node on the next row, below")
expect.eq({blue.x1 - blue.x0 <= 30, blue.y1 - blue.y0 <= 20}, {true, true}, "the image at its given size")

-- Removing elements, by index and by element; clearing asks for no new layout.
expect.eq(text:removeElement(0):removeElement(image), text, "removals chain")
text:formatText()
test.frame()
expect.eq(find(100, 400, 500, 500, function(r, g, b) return b > 200 and r < 50 and g < 50 end), nil,
          "the image is gone")
text:clearRichElement()

-- Rich text from markup.
local markup = '<font color="#00ff00" size="30" face="' .. FONT .. '">go</font><br/>' ..
    '<img src="rt_blue.png" width="40" height="20"/>'
local fromMarkup = rkui.RichText:createWithXML(markup, {}, function() error("never called") end)
expect.eq(tolua.type(fromMarkup), "rkui.RichText")
fromMarkup:setAnchorPoint({x = 0, y = 0})
fromMarkup:setPosition(600, 100)
scene:addChild(fromMarkup)
test.frame()
test.frame()
local markGreen = find(600, 40, 900, 250, function(r, g, b) return g > 150 and r < 80 and b < 80 end)
local markBlue = find(600, 40, 900, 250, function(r, g, b) return b > 200 and r < 50 and g < 50 end)
expect.truthy(markGreen and markBlue, "text and image from markup")
expect.truthy(markBlue.y1 < markGreen.y0, "the image after the line break, below")
expect.eq({markBlue.x1 - markBlue.x0 > 30, markBlue.x1 - markBlue.x0 <= 40}, {true, true}, "40 wide")
expect.eq(rkui.RichText:createWithXML("<font>open", {}), nil, "markup that does not parse")
local defaults = rkui.RichText:new():initWithXML("<b>x</b>", {KEY_FONT_SIZE = 19})
expect.eq(defaults, true)

-- Colour strings and the defaults dictionary.
local t = rkui.RichText:create()
expect.eq(t:color3BWithString("#ff0000"), RED, "six digits")
expect.eq(t:color3BWithString("#0f0"), GREEN, "three digits")
expect.eq(t:color3BWithString("#0000ff80"), BLUE, "eight digits: the alpha dropped")
expect.eq(t:color3BWithString("red"), {r = 255, g = 255, b = 255}, "anything else is white")
expect.eq(t:stringWithColor3B(RED), "#ff0000")
expect.eq(t:stringWithColor4B({r = 1, g = 2, b = 3, a = 4}), "#01020304")
expect.eq(t:setFontColor("#00ff00"):getFontColor3B(), GREEN)
expect.eq({t:getFontColor(), t:setFontSize(25):getFontSize(), t:setFontFace("x"):getFontFace()}, {"#00ff00", 25, "x"})
expect.eq(t:setAnchorFontColor("#0000ff"):getAnchorFontColor3B(), BLUE)
t:setDefaults({KEY_VERTICAL_SPACE = 4})
expect.eq(t:getDefaults().KEY_VERTICAL_SPACE, 4, "the defaults dictionary")
t:setWrapMode(1):setHorizontalAlignment(2):setVerticalSpace(3)
expect.eq({t:getWrapMode(), t:getHorizontalAlignment()}, {1, 2})

-- Anchor styles with their defaults.
t:setAnchorTextShadow(true)
expect.eq({t:isAnchorTextShadowEnabled(), t:getAnchorTextShadowColor3B(), t:getAnchorTextShadowOffset(),
           t:getAnchorTextShadowBlurRadius()}, {true, {r = 0, g = 0, b = 0}, {width = 2, height = -2}, 0})
t:setAnchorTextGlow(true)
expect.eq({t:isAnchorTextGlowEnabled(), t:getAnchorTextGlowColor3B()}, {true, {r = 255, g = 255, b = 255}})
t:setAnchorTextOutline(true)
expect.eq({t:isAnchorTextOutlineEnabled(), t:getAnchorTextOutlineColor3B(), t:getAnchorTextOutlineSize()},
          {true, {r = 255, g = 255, b = 255}, -1})
t:setAnchorTextOutline(true, RED, 3)
expect.eq({t:getAnchorTextOutlineColor3B(), t:getAnchorTextOutlineSize()}, {RED, 3})
t:setAnchorTextBold(true):setAnchorTextItalic(true):setAnchorTextDel(true):setAnchorTextUnderline(true)
expect.eq({t:isAnchorTextBoldEnabled(), t:isAnchorTextItalicEnabled(), t:isAnchorTextDelEnabled(),
           t:isAnchorTextUnderlineEnabled()}, {true, true, false, true}, "underline and strike share a line")

local cases = {
    {function() rkui.RichElementText:new():init(1, RED, 255, "a", "", 12, 0) end,
        w("rkui.RichElementText:init", 7, 8, B)},
    {function() rkui.RichElementText:create(1, RED, 255, "a", "") end, w("rkui.RichElementText:create", 5, 6, NS)},
    {function() rkui.RichElementText:create(1, 5, 255, "a", "", 12) end,
        "invalid arguments in function 'lua_rook_ui_RichElementText_create'"},
    {function() rkui.RichElementImage:create(1, RED, 255) end, w("rkui.RichElementImage:create", 3, 4, NS)},
    {function() rkui.RichElementImage:new():init(1, RED) end, w("rkui.RichElementImage:init", 2, 4, B)},
    {function() rkui.RichElementCustomNode:create(1, RED, 255, nil) end,
        "invalid arguments in function 'lua_rook_ui_RichElementCustomNode_create'"},
    {function() rkui.RichElementNewLine:new(1) end, w("rkui.RichElementNewLine:RichElementNewLine", 1, 0, B)},
    {function() rkui.RichElement:new():setColor() end, w("rkui.RichElement:setColor", 0, 1, B)},
    {function() t:removeElement("x") end, w("rkui.RichText:removeElement", 1, 1, B)},
    {function() t:removeElement() end, w("rkui.RichText:removeElement", 0, 1, B)},
    {function() t:pushBackElement(nil) end, "invalid arguments in function 'lua_rook_ui_RichText_pushBackElement'"},
    {function() t:setAnchorTextShadow() end, w("rkui.RichText:setAnchorTextShadow", 0, 1, B)},
    {function() t:setAnchorTextGlow(true, RED, 1) end, w("rkui.RichText:setAnchorTextGlow", 3, 1, B)},
    {function() t:initWithXML("x") end, w("rkui.RichText:initWithXML", 1, 2, B)},
    {function() rkui.RichText:createWithXML("x") end, w("rkui.RichText:createWithXML", 1, 2, NS)},
    {function() rkui.RichText:create(1) end, w("rkui.RichText:create", 1, 0, NS)},
    {function() t:color3BWithString({}) end, "invalid arguments in function 'lua_rook_ui_RichText_color3BWithString'"},
    {function() Helper:getSubStringOfUTF8String("a", 1) end, w("rkui.Helper:getSubStringOfUTF8String", 2, 3, NS)},
    {function() Helper:doLayout(nil) end, "invalid arguments in function 'lua_rook_ui_Helper_doLayout'"},
    {function() Helper:convertBoundingBoxToScreen(5) end,
        "invalid arguments in function 'lua_rook_ui_Helper_convertBoundingBoxToScreen'"},
    {function() rkui.RichText.formatText(bare) end, "invalid 'cobj' in function 'lua_rook_ui_RichText_formatText'"},
}
wrongcalls.check(cases)
