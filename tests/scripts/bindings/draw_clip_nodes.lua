-- Draw nodes, clipping nodes and atlas nodes built from scripts: the frame read back shows what
-- they drew and what they let through; the rows' forms, defaults and error texts.
local expect = require "expect"
local scenes = require "scenes"

local scene = scenes.run()

local RED = {r = 1, g = 0, b = 0, a = 1}
local GREEN = {r = 0, g = 1, b = 0, a = 1}
local BLUE = {r = 0, g = 0, b = 1, a = 1}

local rgb = scenes.rgb

-- Shapes of a draw node: a solid rectangle, a segment, a dot, a two-corner and a four-corner
-- outline, a solid circle in both forms.
local node = rk.DrawNode:create()
expect.eq(node:getLineWidth(), 2, "default line width")
scene:addChild(node)
expect.truthy(rawequal(node:drawSolidRect({x = 20, y = 20}, {x = 120, y = 80}, RED), node), "chained")
node:drawSegment({x = 200, y = 50}, {x = 400, y = 50}, 6, GREEN)
node:drawDot({x = 500, y = 50}, 10, BLUE)
node:drawSolidCircle({x = 100, y = 300}, 40, 0, 32, GREEN)
node:drawSolidCircle({x = 300, y = 300}, 40, 0, 32, 2, 0.5, BLUE)
node:drawTriangle({x = 600, y = 20}, {x = 700, y = 20}, {x = 600, y = 120}, RED)
test.frame()
local drawn = {
    {70, 50, {255, 0, 0}, "solid rectangle"},
    {130, 50, {0, 0, 0}, "beside the rectangle"},
    {300, 52, {0, 255, 0}, "segment"},
    {300, 60, {0, 0, 0}, "beyond the segment's radius"},
    {500, 50, {0, 0, 255}, "dot"},
    {100, 330, {0, 255, 0}, "circle"},
    {370, 300, {0, 0, 255}, "circle stretched to x 2"},
    {300, 330, {0, 0, 0}, "circle squeezed to y 0.5"},
    {620, 40, {255, 0, 0}, "triangle"},
    {690, 110, {0, 0, 0}, "beside the triangle's long edge"},
}
for _, c in ipairs(drawn) do
    expect.eq(rgb(c[1], c[2]), c[3], c[4])
end
node:clear()
test.frame()
expect.eq(rgb(70, 50), {0, 0, 0}, "cleared")

-- The constructor row takes the optional line width; an object made by it is initialised by
-- the node rows and then draws like a created one.
local made = rk.DrawNode:new(3)
expect.eq({tolua.type(made), made:getLineWidth()}, {"rk.DrawNode", 3}, "new with a width")
expect.eq(rk.DrawNode:new():getLineWidth(), 2, "new without a width")
expect.truthy(made:init(), "init")
made:drawSolidRect({x = 800, y = 20}, {x = 900, y = 80}, GREEN)
scene:addChild(made)
test.frame()
expect.eq(rgb(850, 50), {0, 255, 0}, "drawn by a node made with new")
scene:removeChild(made)

local errors = {
    {function() node:drawCircle({x = 0, y = 0}, 1, 0, 8, false, 1, GREEN) end,
        "rk.DrawNode:drawCircle has wrong number of arguments: 7, was expecting 8 \n"},
    {function() node:drawCircle({x = 0, y = 0}, 1, 0, 8, "no", GREEN) end,
        "rk.DrawNode:drawCircle has wrong number of arguments: 6, was expecting 8 \n"},
    {function() node:drawRect({x = 0, y = 0}, {x = 1, y = 1}, {x = 2, y = 2}, GREEN) end,
        "rk.DrawNode:drawRect has wrong number of arguments: 4, was expecting 3 \n"},
    {function() node:drawSolidCircle({x = 0, y = 0}, 1, 0, 8) end,
        "rk.DrawNode:drawSolidCircle has wrong number of arguments: 4, was expecting 7 \n"},
    {function() rk.DrawNode:create(true) end, "invalid arguments in function 'lua_rook_DrawNode_create'"},
    {function() rk.DrawNode:create(1, 2) end, "rk.DrawNode:create has wrong number of arguments: 2, was expecting 0\n "},
    {function() rk.DrawNode:new({}) end, "invalid arguments in function 'lua_rook_DrawNode_constructor'"},
    {function() rk.DrawNode:new(1, 2) end, "rk.DrawNode:DrawNode has wrong number of arguments: 2, was expecting 0 \n"},
    {function() node:onDraw({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, 0) end,
        "invalid arguments in function 'lua_rook_DrawNode_onDraw'"},
}
for i, c in ipairs(errors) do
    expect.fails(c[1], c[2], "draw node error " .. i)
end

-- Both outline forms draw their lines; drawing directly outside a frame works on the context.
node:drawRect({x = 100, y = 500}, {x = 200, y = 600}, RED)
node:drawRect({x = 300, y = 500}, {x = 400, y = 500}, {x = 400, y = 600}, {x = 300, y = 600}, BLUE)
node:drawCircle({x = 600, y = 550}, 40, 0, 32, true, GREEN)
node:drawCubicBezier({x = 700, y = 500}, {x = 750, y = 600}, {x = 800, y = 600}, {x = 850, y = 500}, 16, RED)
node:drawQuadBezier({x = 700, y = 400}, {x = 775, y = 450}, {x = 850, y = 400}, 16, RED)
node:drawPoint({x = 900, y = 300}, 4, RED)
node:drawLine({x = 10, y = 450}, {x = 90, y = 450}, BLUE)
local identity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}
expect.truthy(rawequal(node:onDrawGLLine(identity, 0), node), "a direct line pass")
test.frame()
local outlined = 0
for x = 100, 200, 10 do
    local c = rgb(x, 500)
    if c[1] > 128 then outlined = outlined + 1 end
end
expect.truthy(outlined >= 9, "the two-corner outline's lower edge (" .. outlined .. " of 11)")
expect.eq(rgb(150, 550), {0, 0, 0}, "not filled")

-- Isolation and blending as values.
node:setIsolated(true)
expect.eq(node:isIsolated(), true, "isolated")
node:setBlendFunc({src = 1})
expect.eq(node:getBlendFunc(), {src = 1, dst = 0}, "a missing factor reads 0")
node:setBlendFunc(770, 771)
expect.eq(node:getBlendFunc(), {src = 770, dst = 771}, "two numbers through the hand-written row")
expect.fails(function() node:setBlendFunc() end,
    "rk.DrawNode:setBlendFunc has wrong number of arguments: 0, was expecting 1 \n")
expect.fails(function() node:setBlendFunc(5) end, "invalid arguments in function 'lua_rook_DrawNode_setBlendFunc'")
scene:removeChild(node)

-- A clipping rectangle lets its children draw inside the region only; switched off, it lets
-- everything through.
local rectangle = rk.ClippingRectangleNode:create({x = 100, y = 100, width = 200, height = 100})
local fill = rk.LayerColor:create({r = 0, g = 0, b = 255, a = 255})
rectangle:addChild(fill)
scene:addChild(rectangle)
test.frame()
expect.eq({rgb(150, 150), rgb(350, 150), rgb(150, 250)}, {{0, 0, 255}, {0, 0, 0}, {0, 0, 0}}, "clipped to the rectangle")
expect.eq(rectangle:getClippingRegion(), {x = 100, y = 100, width = 200, height = 100}, "region")
expect.eq(rectangle:isClippingEnabled(), true, "enabled")
rectangle:setClippingEnabled(false)
test.frame()
expect.eq(rgb(350, 150), {0, 0, 255}, "not clipped when switched off")
rectangle:removeFromParent()
expect.eq(rk.ClippingRectangleNode:create({width = 10, height = 20}):getClippingRegion(),
    {x = 0, y = 0, width = 10, height = 20}, "missing fields read 0")
expect.fails(function() rk.ClippingRectangleNode:create(1, 2) end,
    "rk.ClippingRectangleNode:create has wrong number of arguments: 2, was expecting 1")

-- A stencil node: children draw where the stencil drew, or everywhere else when inverted.
local stencil = rk.DrawNode:create()
stencil:drawSolidRect({x = 400, y = 300}, {x = 600, y = 400}, RED)
local clip = rk.ClippingNode:create(stencil)
expect.truthy(rawequal(clip:getStencil(), stencil), "the stencil as given")
expect.eq(tolua.type(clip:getStencil()), "rk.DrawNode", "typed by its class")
expect.eq({clip:hasContent(), clip:getAlphaThreshold(), clip:isInverted()}, {false, 1, false}, "defaults")
clip:addChild(rk.LayerColor:create({r = 0, g = 255, b = 0, a = 255}))
expect.eq(clip:hasContent(), true, "children are content")
scene:addChild(clip)
test.frame()
expect.eq({rgb(500, 350), rgb(300, 350)}, {{0, 255, 0}, {0, 0, 0}}, "inside and outside the stencil")
clip:setInverted(true)
test.frame()
expect.eq({rgb(500, 350), rgb(300, 350)}, {{0, 0, 0}, {0, 255, 0}}, "inverted")
clip:setAlphaThreshold(0.5)
expect.eq(clip:getAlphaThreshold(), 0.5, "threshold")
clip:removeFromParent()

local bare = rk.ClippingNode:create(nil)
expect.eq(bare:getStencil(), nil, "nil makes a clipping node without a stencil")
expect.eq(rk.ClippingNode:create():getStencil(), nil, "no argument")
local second = rk.Node:create()
expect.truthy(bare:init(second), "init with a stencil")
expect.truthy(rawequal(bare:getStencil(), second), "stencil after init")
bare:setStencil(nil)
expect.eq(bare:getStencil(), nil, "nil removes the stencil")
expect.fails(function() rk.ClippingNode:create(5) end,
    "rk.ClippingNode:create has wrong number of arguments: 1, was expecting 0")
expect.eq(rawget(rk.ClippingNode, "new"), nil, "no constructor row of its own")

-- Atlas nodes: a tile image of 4 x 2 cells, quads to draw, the texture atlas without a script
-- class.
test.png("tiles.png", 64, 32, 255, 255, 0)
local atlas = rk.AtlasNode:create("tiles.png", 16, 16, 8)
expect.eq(tolua.type(atlas), "rk.AtlasNode", "atlas node")
local tiles = atlas:getTexture()
expect.eq(tolua.type(tiles), "rk.Texture2D", "its texture")
expect.eq(atlas:getQuadsToDraw(), 8, "quads to draw")
atlas:setQuadsToDraw(3)
expect.eq(atlas:getQuadsToDraw(), 3, "quads to draw set")
expect.eq(atlas:getTextureAtlas(), nil, "the texture atlas has no script form")
expect.truthy(rawequal(atlas:setTextureAtlas(nil), atlas), "nil converts")
expect.eq(atlas:getTexture(), nil, "the texture goes with the atlas")
expect.fails(function() atlas:setTextureAtlas(node) end, "invalid arguments in function 'lua_rook_AtlasNode_setTextureAtlas'")
expect.eq(rk.AtlasNode:create("missing.png", 16, 16, 8), nil, "nil when the tiles do not load")
local empty = rk.AtlasNode:new()
expect.eq(empty:getTexture(), nil, "new: no texture")
expect.eq(empty:initWithTileFile("tiles.png", 16, 16, 4), true, "initWithTileFile")
expect.eq(empty:initWithTexture(nil, 16, 16, 4), false, "a nil texture is refused")
expect.eq(empty:initWithTexture(tiles, 32, 32, 2), true, "initWithTexture")
empty:setBlendFunc({src = 1})
expect.eq(empty:getBlendFunc(), {src = 1, dst = 0}, "blend function with a missing factor")
empty:setBlendFunc(770, 1)
expect.eq(empty:getBlendFunc(), {src = 770, dst = 1}, "two numbers")
expect.fails(function() empty:setBlendFunc(1, 2, 3) end,
    "rk.AtlasNode:setBlendFunc has wrong number of arguments: 3, was expecting 1 \n")
