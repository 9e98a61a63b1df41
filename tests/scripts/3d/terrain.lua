-- Terrain made from a description table and queried from a script. The height map is 32 x 32,
-- its left half black (height -1 with the default map height 2) and its right half white (+1);
-- with the default map scale 0.1 the grid spans -1.6 to 1.5 on x and z.
local expect = require "expect"
local scenes = require "scenes"
local wrongcalls = require "wrongcalls"

test.png_cells("heights.png", 16, 32, {{0, 0, 0}, {255, 255, 255}})
local terrain = rk.Terrain:create({_heightMapSrc = "heights.png"})
expect.eq(tolua.type(terrain), "rk.Terrain", "made from the height map alone")
expect.eq(terrain:getTerrainSize(), {width = 32, height = 32}, "the image's size")
expect.eq({terrain:getMinHeight(), terrain:getMaxHeight()}, {-1, 1}, "map height 2")
expect.eq(terrain:convertToTerrainSpace({x = -1.6, y = -1.6}), {x = 0, y = 0}, "map scale 0.1: the first vertex")
expect.eq(#terrain:getHeightData(), 32 * 32, "a height per pixel")
expect.eq({terrain:getImageHeight(0, 0), terrain:getImageHeight(31, 0)}, {-1, 1}, "pixel heights")
expect.eq(terrain:getImageHeight(32, 0), 0, "a pixel outside the image")

-- The four forms of getHeight.
expect.eq({terrain:getHeight(-1, 0)}, {-1}, "x and z: the height")
expect.eq({terrain:getHeight({x = 1, y = 0})}, {1}, "a position: the height")
local h, normal = terrain:getHeight(1, 0, {})
expect.eq(h, 1, "x, z and a table: the height")
expect.eq(normal, {x = 0, y = 1, z = 0}, "and the flat ground's normal")
h, normal = terrain:getHeight({x = -1, y = 0}, nil)
expect.eq({h, normal}, {-1, {x = 0, y = 1, z = 0}}, "a position and nil: the height and the normal")
local slope = select(2, terrain:getHeight(-0.05, 0, {}))
expect.truthy(slope.x < 0 and slope.y > 0, "the step between the halves leans the normal away from the high side")
expect.eq({terrain:getHeight(10, 10)}, {0}, "outside the grid")
wrongcalls.check({
    {function() terrain:getHeight({x = 1, y = 0}, {}) end, wrongcalls.count("rk.Terrain:getHeight", 2, 2, wrongcalls.METHOD)},
    {function() terrain:getHeight(1, "z") end, wrongcalls.count("rk.Terrain:getHeight", 2, 2, wrongcalls.METHOD)},
    {function() terrain:getHeight(1, 2, 3) end, wrongcalls.count("rk.Terrain:getHeight", 3, 2, wrongcalls.METHOD)},
    {function() terrain:getHeight("a") end, wrongcalls.count("rk.Terrain:getHeight", 1, 2, wrongcalls.METHOD)},
})

-- The description's values: a taller, wider map; the crack-fix type; a chunk size that does not
-- fit gives no terrain; a missing height map neither.
local tall = rk.Terrain:create({_heightMapSrc = "heights.png", _mapHeight = 10, _mapScale = 1}, 0)
expect.eq({tall:getMinHeight(), tall:getMaxHeight()}, {-5, 5}, "map height 10")
expect.eq(tall:convertToTerrainSpace({x = -16, y = -16}), {x = 0, y = 0}, "map scale 1")
expect.eq(rk.Terrain:create({_heightMapSrc = "heights.png", _chunkSize = {width = 0, height = 8}}), nil,
    "chunks of no width")
expect.eq(rk.Terrain:create({_heightMapSrc = "missing.png"}), nil, "a height map that does not exist")
expect.eq(rk.Terrain:create({}), nil, "no height map")

-- Drawn through a script's camera above it, in a green ground texture.
test.png("ground.png", 4, 4, 0, 255, 0)
local ground = rk.Terrain:create({_heightMapSrc = "heights.png", _detailMaps = {{_detailMapSrc = "ground.png",
    _detailMapSize = 10}}})
local scene = scenes.run3d({x = 0, y = 4, z = 4})
ground:setCameraMask(2)
ground:setLODDistance(2, 4, 6)
scene:addChild(ground)
test.frame()
local r, g, b = test.pixel(480, 320)
expect.truthy(g > 0 and r == 0 and b == 0, "the green ground is drawn in the middle of the view")
expect.eq({test.pixel(480, 630)}, {0, 0, 0, 255}, "the sky above it is not")
