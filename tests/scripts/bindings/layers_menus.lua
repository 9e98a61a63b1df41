-- Colour, gradient and multiplex layers, and a menu built from the generated rows that a tap
-- goes through; the forms and error texts of their rows.
local expect = require "expect"
local scenes = require "scenes"

local scene = scenes.run()

local rgb = scenes.rgb

-- A colour layer of a given size, resized; a gradient from red at the bottom to blue at the top.
local color = rk.LayerColor:create({r = 255, g = 0, b = 0, a = 255}, 200, 100)
expect.eq(tolua.type(color), "rk.LayerColor", "colour layer")
scene:addChild(color)
test.frame()
expect.eq({rgb(100, 50), rgb(250, 50), rgb(100, 150)}, {{255, 0, 0}, {0, 0, 0}, {0, 0, 0}}, "200 x 100")
color:changeWidthAndHeight(300, 200)
test.frame()
expect.eq({rgb(250, 50), rgb(100, 150)}, {{255, 0, 0}, {255, 0, 0}}, "300 x 200")
color:changeWidth(100)
color:changeHeight(50)
expect.eq(color:getContentSize(), {width = 100, height = 50}, "width and height apart")
color:setBlendFunc({src = 1, dst = 771})
expect.eq(color:getBlendFunc(), {src = 1, dst = 771}, "one table reaches the generated row")
color:setBlendFunc(770, 771)
expect.eq(color:getBlendFunc(), {src = 770, dst = 771}, "two numbers")
color:removeFromParent()

local gradient = rk.LayerGradient:create({r = 255, g = 0, b = 0, a = 255}, {r = 0, g = 0, b = 255, a = 255},
    {x = 0, y = 1})
scene:addChild(gradient)
test.frame()
local bottom, top = rgb(480, 5), rgb(480, 634)
expect.truthy(bottom[1] > 240 and bottom[3] < 15, "red at the bottom")
expect.truthy(top[3] > 240 and top[1] < 15, "blue at the top")
gradient:setVector({x = 0, y = -1})
test.frame()
expect.truthy(rgb(480, 5)[3] > 240, "reversed direction")
expect.eq({gradient:getVector(), gradient:getStartColor(), gradient:getEndColor()},
    {{x = 0, y = -1}, {r = 255, g = 0, b = 0}, {r = 0, g = 0, b = 255}}, "gradient values")
gradient:setStartOpacity(300)
gradient:setEndOpacity(128)
gradient:setCompressedInterpolation(false)
expect.eq({gradient:getStartOpacity(), gradient:getEndOpacity(), gradient:isCompressedInterpolation()}, {44, 128, false},
    "opacities pass as bytes")
gradient:setStartColor({r = 1, g = 2, b = 3})
gradient:setEndColor({r = 4, g = 5, b = 6})
expect.eq({gradient:getStartColor(), gradient:getEndColor()}, {{r = 1, g = 2, b = 3}, {r = 4, g = 5, b = 6}}, "colours")
gradient:removeFromParent()

-- A radial gradient: the start colour at the centre, the end colour beyond the radius.
local radial = rk.LayerRadialGradient:create({r = 0, g = 255, b = 0, a = 255}, {r = 0, g = 0, b = 0, a = 255}, 100,
    {x = 480, y = 320}, 0)
scene:addChild(radial)
test.frame()
expect.truthy(rgb(480, 320)[2] > 200, "start colour at the centre")
expect.eq(rgb(700, 320), {0, 0, 0}, "end colour beyond the radius")
expect.eq({radial:getRadius(), radial:getCenter(), radial:getExpand()}, {100, {x = 480, y = 320}, 0}, "radial values")
radial:setStartColor({r = 10, g = 20, b = 30})
expect.eq({radial:getStartColor(), radial:getStartColor3B(), radial:getStartOpacity()},
    {{r = 10, g = 20, b = 30, a = 255}, {r = 10, g = 20, b = 30}, 255}, "a colour without alpha is opaque")
radial:setEndColor({r = 1, g = 2, b = 3, a = 4})
radial:setEndOpacity(9)
expect.eq({radial:getEndColor(), radial:getEndColor3B()}, {{r = 1, g = 2, b = 3, a = 9}, {r = 1, g = 2, b = 3}}, "end")
radial:setRadius(50):setExpand(0.5):setCenter({x = 1, y = 2}):setBlendFunc({src = 1, dst = 1})
expect.eq({radial:getRadius(), radial:getExpand(), radial:getCenter(), radial:getBlendFunc()},
    {50, 0.5, {x = 1, y = 2}, {src = 1, dst = 1}}, "setters chain")
radial:removeFromParent()

-- The layers above died with their parent's release; the error cases use new ones.
radial, gradient, color = rk.LayerRadialGradient:create(), rk.LayerGradient:create(), rk.LayerColor:create()
local layerErrors = {
    {function() rk.LayerColor:create({}, 1) end, "rk.LayerColor:create has wrong number of arguments: 2, was expecting 1"},
    {function() rk.LayerColor:create(5) end, "rk.LayerColor:create has wrong number of arguments: 1, was expecting 1"},
    {function() radial:setStartColor(5) end,
        "rk.LayerRadialGradient:setStartColor has wrong number of arguments: 1, was expecting 1 \n"},
    {function() gradient:initWithColor({}, {}, 5) end,
        "rk.LayerGradient:initWithColor has wrong number of arguments: 3, was expecting 2 \n"},
    {function() rk.LayerGradient:create({}) end, "rk.LayerGradient:create has wrong number of arguments: 1, was expecting 3"},
    {function() rk.LayerRadialGradient:create({}, {}) end,
        "rk.LayerRadialGradient:create has wrong number of arguments: 2, was expecting 5"},
    {function() color:setBlendFunc() end, "rk.LayerColor:setBlendFunc has wrong number of arguments: 0, was expecting 1 \n"},
}
for i, c in ipairs(layerErrors) do
    expect.fails(c[1], c[2], "layer error " .. i)
end
local fresh = rk.LayerColor:new()
expect.eq(fresh:initWithColor({r = 1, g = 2, b = 3, a = 4}, 30, 40), true, "initWithColor with a size")
expect.eq({fresh:getColor(), fresh:getOpacity(), fresh:getContentSize()}, {{r = 1, g = 2, b = 3}, 4, {width = 30, height = 40}},
    "initialised")
expect.eq(rk.LayerGradient:new():initWithColor({r = 1}, {b = 1}), true, "two colours")
expect.eq(tolua.type(rk.Layer:new()), "rk.Layer", "a plain layer")

-- The multiplex layer shows one of its layers: only layers of the array are taken.
local first, second = rk.Layer:create(), rk.Layer:create()
local multiplex = rk.LayerMultiplex:new()
expect.eq(multiplex:initWithArray({first, 5, "x", second}), true, "initWithArray")
expect.eq({#multiplex:getChildren(), rawequal(multiplex:getChildren()[1], first)}, {1, true}, "the first layer shown")
multiplex:switchTo(1)
expect.truthy(rawequal(multiplex:getChildren()[1], second), "switched to the second")
local third = rk.Layer:create()
multiplex:addLayer(third)
multiplex:switchTo(2, false)
expect.truthy(rawequal(multiplex:getChildren()[1], third), "an added layer")
multiplex:switchTo(7)
expect.truthy(rawequal(multiplex:getChildren()[1], third), "an index without a layer changes nothing")
expect.eq(rk.LayerMultiplex:new():initWithArray({}), false, "an empty array is refused")
expect.fails(function() multiplex:initWithArray(5) end, "invalid arguments in function 'lua_rook_LayerMultiplex_initWithArray'")
expect.fails(function() multiplex:switchTo() end, "rk.LayerMultiplex:switchTo has wrong number of arguments: 0, was expecting 1 \n")

-- A menu made with the constructor rows: two label items and a string in the array; a tap on an
-- item runs its script handler.
local function labelItem(text)
    local item = rk.MenuItemLabel:new()
    expect.eq(item:initWithLabel(rk.Label:createWithSystemFont(text, "DejaVu Sans", 30), nil), true, "initWithLabel")
    return item
end
local play, quit = labelItem("Play"), labelItem("Quit")
local menu = rk.Menu:new()
expect.eq(menu:initWithArray({play, "not an item", quit}), true, "initWithArray")
expect.eq(#menu:getChildren(), 2, "the two items")
expect.eq(menu:isEnabled(), true, "enabled")
menu:alignItemsVerticallyWithPadding(20)
scene:addChild(menu)
test.frame()
local taps = {}
play:registerScriptTapHandler(function() taps[#taps + 1] = "play" end)
quit:registerScriptTapHandler(function() taps[#taps + 1] = "quit" end)
local function centre(item)
    local rect = item:rect()
    local p = menu:convertToWorldSpace({x = rect.x + rect.width / 2, y = rect.y + rect.height / 2})
    return p.x, p.y
end
local px, py = centre(play)
local qx, qy = centre(quit)
expect.truthy(py > qy, "aligned vertically, first on top")
local function tap(x, y)
    test.touch("began", {1, x, y})
    test.touch("ended", {1, x, y})
end
tap(px, py)
tap(qx, qy)
expect.eq(taps, {"play", "quit"}, "taps through the items")
menu:setEnabled(false)
tap(px, py)
expect.eq(#taps, 2, "a disabled menu takes no taps")
menu:setEnabled(true)
play:setEnabled(false)
expect.eq({play:isEnabled(), play:isSelected()}, {false, false}, "item state")
tap(px, py)
expect.eq(#taps, 2, "a disabled item takes no taps")
play:setEnabled(true)
play:activate()
expect.eq(taps[3], "play", "activate runs the handler")
menu:alignItemsHorizontally()
local ax, ay = centre(play)
local bx, by = centre(quit)
expect.truthy(ax < bx and math.abs(ay - by) < 1, "aligned horizontally")
play:setString("Start")
expect.eq({play:getString(), tolua.type(play:getLabel())}, {"Start", "rk.Label"}, "label item text")
play:setDisabledColor({r = 9, g = 8, b = 7})
expect.eq(play:getDisabledColor(), {r = 9, g = 8, b = 7}, "disabled colour")
expect.fails(function() play:initWithLabel(rk.Label:create()) end,
    "rk.MenuItemLabel:initWithLabel has wrong number of arguments: 1, was expecting 2 \n")
expect.fails(function() menu:initWithArray(1) end, "invalid arguments in function 'lua_rook_Menu_initWithArray'")
expect.eq(rk.Menu:new():initWithArray({}), true, "an empty menu")
menu:removeFromParent()

-- Item kinds.
test.png("normal.png", 40, 40, 0, 0, 255)
test.png("pressed.png", 40, 40, 0, 255, 0)
local normal, pressed = rk.Sprite:create("normal.png"), rk.Sprite:create("pressed.png")
local spriteItem = rk.MenuItemSprite:new()
expect.eq(spriteItem:initWithNormalSprite(normal, pressed, nil, false), true, "initWithNormalSprite")
expect.eq({rawequal(spriteItem:getNormalImage(), normal), rawequal(spriteItem:getSelectedImage(), pressed),
    spriteItem:getDisabledImage()}, {true, true}, "images")
spriteItem:selected()
expect.eq({normal:isVisible(), pressed:isVisible()}, {false, true}, "selected shows the selected image")
spriteItem:unselected()
expect.eq({normal:isVisible(), pressed:isVisible()}, {true, false}, "unselected")
local imageItem = rk.MenuItemImage:new()
expect.eq(imageItem:initWithNormalImage("normal.png", "pressed.png", "", 0), true, "initWithNormalImage")
expect.eq(imageItem:getContentSize(), {width = 40, height = 40}, "sized by the image")
expect.eq(rk.MenuItemImage:new():init(), true, "an image item without images")

local fontItem = rk.MenuItemFont:new()
expect.truthy(rawequal(rk.MenuItemFont:setFontSize(24), rk.MenuItemFont), "a static row returns the class table")
expect.eq(rk.MenuItemFont:getFontSize(), 24, "class-wide size")
rk.MenuItemFont:setFontName("DejaVu Sans")
expect.eq(rk.MenuItemFont:getFontName(), "DejaVu Sans", "class-wide name")
expect.eq(fontItem:initWithString("Font", nil), true, "initWithString")
expect.eq({fontItem:getFontSizeObj(), fontItem:getFontNameObj()}, {24, "DejaVu Sans"}, "taken from the class")
fontItem:setFontSizeObj(30):setFontNameObj("DejaVu Serif")
expect.eq({fontItem:getFontSizeObj(), fontItem:getFontNameObj()}, {30, "DejaVu Serif"}, "the item's own")
expect.fails(function() rk.MenuItemFont.setFontSize(24) end,
    "rk.MenuItemFont:setFontSize has wrong number of arguments: 0, was expecting 1\n ")

local atlasItem = rk.MenuItemAtlasFont:new()
test.png("chars.png", 160, 16, 255, 255, 255)
expect.eq(atlasItem:initWithString("AB", "chars.png", 10, 16, 321, nil), true, "321 passes as 65")
expect.eq(atlasItem:getLabel():getContentSize().width, 20, "two cells")
expect.fails(function() atlasItem:initWithString("AB", "chars.png", 10, 16, 65) end,
    "rk.MenuItemAtlasFont:initWithString has wrong number of arguments: 5, was expecting 6 \n")

-- A toggle cycles through its sub-items.
local on, off = labelItem("On"), labelItem("Off")
local toggle = rk.MenuItemToggle:new()
expect.eq(toggle:initWithItem(on), true, "initWithItem")
toggle:addSubItem(off)
expect.eq({toggle:getSelectedIndex(), rawequal(toggle:getSelectedItem(), on)}, {0, true}, "first sub-item")
toggle:setSelectedIndex(1)
expect.truthy(rawequal(toggle:getSelectedItem(), off), "selected by index")
toggle:setSelectedIndex(5)
expect.eq(toggle:getSelectedIndex(), 1, "an index beyond the sub-items changes nothing")
toggle:setEnabled(true)
toggle:activate()
expect.eq(toggle:getSelectedIndex(), 0, "activate selects the next one")
toggle:setSubItems({off, 7, on})
expect.truthy(rawequal(toggle:getSelectedItem(), off), "replaced sub-items, non-items skipped")
expect.eq(rk.MenuItemToggle:new():getSelectedItem(), nil, "no sub-items, no selected item")
expect.fails(function() toggle:setSubItems("x") end, "invalid arguments in function 'lua_rook_MenuItemToggle_setSubItems'")
expect.eq(tolua.type(rk.MenuItem:new()), "rk.MenuItem", "a plain item")
local bounds = on:rect()
expect.eq({bounds.width, bounds.height}, {on:getContentSize().width, on:getContentSize().height}, "rect")
