-- Menus from scripts: a tap on an item runs its script callback with the tag and the item;
-- item and menu creators with separate arguments; grid layouts; the multiplex layer.
local expect = require "expect"

local director = rk.Director:getInstance()
local scene = rk.Scene:create()
director:runWithScene(scene)
test.frame()
test.png("item.png", 40, 40, 0, 0, 255)
test.png("pressed.png", 40, 40, 0, 255, 0)

local item = rk.MenuItemImage:create("item.png", "pressed.png")
expect.eq(tolua.type(item), "rk.MenuItemImage", "item type")
item:setTag(17)
local taps = {}
item:registerScriptTapHandler(function(tag, tapped)
    taps[#taps + 1] = {tag, tolua.type(tapped), rawequal(tapped, item)}
end)
local menu = rk.Menu:create(item)
expect.eq(tolua.type(menu), "rk.Menu", "menu type")
menu:setPosition(0, 0)
item:setPosition(200, 300)
scene:addChild(menu)
test.frame()
test.frame()
local r, g, b = test.pixel(200, 300)
expect.eq({r, g, b}, {0, 0, 255}, "item drawn")

local function tap(x, y)
    test.touch("began", {1, x, y})
    test.touch("ended", {1, x, y})
end
tap(200, 300)
expect.eq(taps, {{17, "rk.MenuItemImage", true}}, "a tap runs the callback once")
tap(600, 500)
expect.eq(#taps, 1, "a tap beside the item runs nothing")

-- A replaced callback is released; a disabled item calls nothing; unregistering stops the calls.
local second = 0
item:registerScriptTapHandler(function() second = second + 1 end)
tap(200, 300)
expect.eq({#taps, second}, {1, 1}, "the new callback only")
item:setEnabled(false)
tap(200, 300)
expect.eq(second, 1, "disabled item")
item:setEnabled(true)
item:unregisterScriptTapHandler()
tap(200, 300)
expect.eq(second, 1, "unregistered")

-- Creators: argument forms, skipped non-objects, and the counts they refuse.
expect.eq(tolua.type(rk.MenuItemImage:create()), "rk.MenuItemImage", "item without images")
expect.fails(function() rk.MenuItemImage:create("item.png") end,
    "rk.MenuItemImage:create has wrong number of arguments: 1, was expecting 0\n")
local a = rk.MenuItemImage:create("item.png", "pressed.png")
local b2 = rk.MenuItemImage:create("item.png", "pressed.png", "item.png")
local toggle = rk.MenuItemToggle:create(a, nil, b2)
expect.eq(tolua.type(toggle), "rk.MenuItemToggle", "toggle type")
expect.fails(function() rk.MenuItemToggle:create() end,
    "rk.MenuItemToggle:create has wrong number of arguments: 0, was expecting 1\n")
local grid = rk.Menu:create(rk.MenuItemImage:create("item.png", "pressed.png"), nil, 5,
    rk.MenuItemImage:create("item.png", "pressed.png"))
expect.eq(grid:getChildrenCount(), 2, "nil and numbers skipped")
expect.eq(rk.Menu:create():getChildrenCount(), 0, "empty menu")
expect.fails(function() rk.Menu.create() end, "create wrong number of arguments: -1, was expecting 0")
expect.eq(grid:alignItemsInRows(1, 1), nil, "rows")
expect.eq(grid:alignItemsInColumns(2), nil, "columns")
expect.fails(function() grid:alignItemsInRows() end,
    "'alignItemsInRows' has wrong number of arguments in tolua_rook_Menu_alignItemsInRows: 0, was expecting 1")
local sprites = rk.MenuItemSprite:create(rk.Sprite:create("item.png"), rk.Sprite:create("pressed.png"))
expect.eq(tolua.type(sprites), "rk.MenuItemSprite", "sprite item")
expect.fails(function() rk.MenuItemSprite:create(rk.Sprite:create()) end,
    "rk.MenuItemSprite:create has wrong number of arguments: 1, was expecting 3\n")

-- The multiplex layer: layers as arguments; other values skipped; a foreign user datum refused.
local l1, l2 = rk.Layer:create(), rk.Layer:create()
local multiplex = rk.LayerMultiplex:create(l1, 5, l2)
expect.eq(tolua.type(multiplex), "rk.LayerMultiplex", "multiplex type")
expect.truthy(rawequal(l1:getParent(), multiplex), "first layer shown")
expect.fails(function() rk.LayerMultiplex:create(l1, rk.AutoPolygon:generatePolygon("item.png")) end,
    "error in tolua_rook_LayerMultiplex_create \n")
expect.fails(function() rk.LayerMultiplex:create() end,
    "rk.LayerMultiplex:create has wrong number of arguments: 0, was expecting 1\n")
