-- Tile maps from scripts: tile properties by GID, cells read with their flip flags, and a
-- layer's cells replaced as a whole, read back from the frame.
local expect = require "expect"

local director = rk.Director:getInstance()
local scene = rk.Scene:create()
director:runWithScene(scene)

test.png("tiles.png", 32, 32, 255, 0, 0)
test.write("bundle", "map.tmx", [[
<?xml version="1.0" encoding="UTF-8"?>
<map version="1.2" orientation="orthogonal" width="3" height="2" tilewidth="32" tileheight="32">
<tileset firstgid="1" name="tiles" tilewidth="32" tileheight="32">
  <image source="tiles.png" width="32" height="32"/>
  <tile id="0"><properties><property name="kind" value="wall"/></properties></tile>
</tileset>
<layer name="ground" width="3" height="2">
<data encoding="csv">
1,0,1,
0,1,0
</data>
</layer>
</map>
]])
local map = rk.TMXTiledMap:create("map.tmx")
expect.eq(tolua.type(map), "rk.TMXTiledMap", "map type")
scene:addChild(map)
local layer = map:getLayer("ground")
expect.eq(tolua.type(layer), "rk.TMXLayer", "layer type")

expect.eq(map:getPropertiesForGID(1), {kind = "wall"}, "properties of a tile")
expect.eq(map:getPropertiesForGID(2), nil, "a tile without properties")
expect.eq(select("#", map:getPropertiesForGID("one")), 0, "a GID that is no number")
expect.fails(function() map:getPropertiesForGID() end,
    "rk.TMXTiledMap:getPropertiesForGID has wrong number of arguments: 0, was expecting 1 \n")

-- Cells: GID and flags; cells outside the layer read as empty.
local cells = {
    {{x = 0, y = 0}, 1}, {{x = 1, y = 0}, 0}, {{x = 1, y = 1}, 1}, {{x = 3, y = 0}, 0}, {{x = 0, y = -1}, 0},
    {{x = 100000, y = 100000}, 0},
}
for _, case in ipairs(cells) do
    expect.eq({layer:getTileGIDAt(case[1])}, {case[2], 0}, "cell " .. case[1].x .. "," .. case[1].y)
end
expect.eq(select("#", layer:getTileGIDAt(5)), 0, "a coordinate that is no table")
expect.fails(function() layer:getTileGIDAt() end,
    "rk.TMXLayer:getTileGIDAt has wrong number of arguments: 0, was expecting 1 \n")

local function rgb(x, y)
    local r, g, b = test.pixel(x, y)
    return {r, g, b}
end
test.frame()
-- Row 0 of the layer is its top row: cell (0, 0) covers y 32..64 in the scene.
expect.eq({rgb(16, 48), rgb(48, 48), rgb(48, 16)}, {{255, 0, 0}, {0, 0, 0}, {255, 0, 0}}, "drawn cells")

-- Replacing every cell; a flipped tile keeps its flags.
local flipped = 1 + 2147483648
expect.eq(layer:setTiles({0, 1, 0, 1, 0, flipped}), layer, "setTiles returns the layer")
expect.eq({layer:getTileGIDAt({x = 2, y = 1}, 0)}, {1, 2147483648}, "GID and flip flags")
expect.eq({layer:getTileGIDAt({x = 2, y = 1})}, {1, 0}, "flags not asked for")
test.frame()
expect.eq({rgb(16, 48), rgb(48, 48), rgb(80, 16)}, {{0, 0, 0}, {255, 0, 0}, {255, 0, 0}}, "cells redrawn")

-- An array shorter than the layer is refused and changes nothing; an empty one is an error.
expect.fails(function() layer:setTiles({1, 1}) end, "rk.TMXLayer:setTiles: 2 tile values for a layer of 6 cells")
expect.eq({layer:getTileGIDAt({x = 0, y = 0})}, {0, 0}, "unchanged")
expect.fails(function() layer:setTiles({}) end, "Table's len equal 0")
expect.fails(function() layer:setTiles() end, "rk.TMXLayer:setTiles has wrong number of arguments: 0, was expecting 1 \n")
-- Entries that are no numbers read 0; extra entries are kept by the layer and not drawn.
layer:setTiles({1, "x", 1, 1, 1, 1, 1, 1})
expect.eq({layer:getTileGIDAt({x = 1, y = 0})}, {0, 0}, "a text entry reads 0")
test.frame()
expect.eq(rgb(16, 48), {255, 0, 0}, "drawn again")
-- The bit library gives a flagged GID as a negative number: its bits are kept. A number that is
-- not one reads 0; numbers beyond any whole number give a GID too, without failing.
layer:setTiles({bit.bor(1, 0x80000000), 0 / 0, 1, -1e30, 1e30, math.huge})
expect.eq({layer:getTileGIDAt({x = 0, y = 0}, 0)}, {1, 2147483648}, "a negative flagged GID")
expect.eq({layer:getTileGIDAt({x = 1, y = 0}, 0)}, {0, 0}, "not a number")
expect.eq({layer:getTileGIDAt({x = 0, y = 1}, 0)}, {0, 0}, "far below")
test.frame()
