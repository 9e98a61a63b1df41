-- TopLevelLayer: its node is drawn above every scene and runs actions outside any scene.
local expect = require "expect"

local director = rk.Director:getInstance()
test.png("red.png", 960, 640, 255, 0, 0)
test.png("blue.png", 960, 640, 0, 0, 255)
test.png("green.png", 40, 40, 0, 255, 0)
local function backdrop(file)
    local scene = rk.Scene:create()
    local sprite = rk.Sprite:create(file)
    sprite:setAnchorPoint({x = 0, y = 0})
    scene:addChild(sprite)
    return scene
end
local function rgb(x, y)
    local r, g, b = test.pixel(x, y)
    return {r, g, b}
end
director:runWithScene(backdrop("red.png"))
test.frame()

local layer = TopLevelLayer:getInstance()
expect.eq(tolua.type(layer), "TopLevelLayer", "script type")
expect.truthy(rawequal(TopLevelLayer:getInstance(), layer), "one instance")
local node = layer:getTopLevelNode()
expect.truthy(rawequal(layer:getTopLevelNode(), node), "one node")
expect.eq(node:getLocalZOrder(), 10000, "z order")
expect.truthy(node:isRunning(), "entered")

local overlay = rk.Sprite:create("green.png")
overlay:setAnchorPoint({x = 0, y = 0})
overlay:setPosition(100, 100)
node:addChild(overlay)
test.frame()
expect.eq(rgb(120, 120), {0, 255, 0}, "the overlay is drawn above the scene")
expect.eq(rgb(300, 300), {255, 0, 0}, "the scene around it")

-- Scene changes leave the overlay alone.
director:replaceScene(backdrop("blue.png"))
test.frame()
test.frame()
expect.eq(rgb(120, 120), {0, 255, 0}, "the overlay survives the scene change")
expect.eq(rgb(300, 300), {0, 0, 255}, "the new scene")

-- Actions run on the overlay although it belongs to no scene.
overlay:runAction(rk.MoveBy:create(0.1, {x = 200, y = 0}))
for _ = 1, 12 do test.frame() end
expect.eq(overlay:getPositionX(), 300, "moved")
expect.eq(rgb(320, 120), {0, 255, 0}, "drawn where it moved")
expect.eq(rgb(120, 120), {0, 0, 255}, "and no longer where it was")

-- onRookExit forgets the node; the director keeps drawing it.
expect.truthy(rawequal(layer:onRookExit(), layer), "onRookExit returns the layer")
expect.eq(layer:getTopLevelNode(), nil, "forgotten")
test.frame()
expect.eq(rgb(320, 120), {0, 255, 0}, "still drawn")

-- init makes a second node, which replaces the first.
expect.truthy(rawequal(layer:init(), layer), "init returns the layer")
local second = layer:getTopLevelNode()
expect.truthy(second ~= nil and not rawequal(second, node), "a new node")
test.frame()
expect.eq(rgb(320, 120), {0, 0, 255}, "the replaced node is gone")

-- destroyInstance: the twin dies; the next getInstance makes a new layer with a new node.
expect.truthy(rawequal(TopLevelLayer:destroyInstance(), TopLevelLayer), "destroyInstance returns the class")
expect.truthy(tolua.isnull(layer), "the old layer is gone")
local fresh = TopLevelLayer:getInstance()
expect.truthy(not rawequal(fresh, layer) and not tolua.isnull(fresh), "a new layer")
expect.truthy(not rawequal(fresh:getTopLevelNode(), second), "with a new node")
expect.eq(tolua.type(fresh:getTopLevelNode()), "rk.Scene", "a scene")

-- Wrong counts: {function, message}
local errors = {
    {function() fresh:init(1) end, "TopLevelLayer:init has wrong number of arguments: 1, was expecting 0"},
    {function() fresh:onRookExit(1, 2) end, "TopLevelLayer:onRookExit has wrong number of arguments: 2, was expecting 0"},
    {function() fresh:getTopLevelNode(1) end, "TopLevelLayer:getTopLevelNode has wrong number of arguments: 1"},
    {function() TopLevelLayer:getInstance(1) end, "TopLevelLayer:getInstance has wrong number of arguments: 1"},
    {function() TopLevelLayer:destroyInstance(1) end, "TopLevelLayer:destroyInstance has wrong number of arguments: 1"},
    {function() TopLevelLayer.init({}) end, "invalid 'cobj' in function 'lua_rook_TopLevelLayer_init'"},
}
for i, case in ipairs(errors) do
    expect.fails(case[1], case[2], "error " .. i)
end
expect.eq(TopLevelLayer.new, nil, "no constructor")
