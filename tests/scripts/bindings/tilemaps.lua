-- Tile maps from scripts: one TMX map written here, loaded as map information and through both
-- tiled-map implementations ("rk" and the fast one of "rkexp"), read (layers, tilesets, object
-- groups, properties), drawn and read back from the frame, and its cells read and changed,
-- including cells outside the layer and after the layer's tiles were released; the tile-map
-- atlas over a TGA map; and the forms and error texts of the rows.
local expect = require "expect"
local scenes = require "scenes"
local tmxFiles = require "tmx"

local scene = scenes.run()
local rgb = scenes.rgb
local RED, GREEN, BLUE, WHITE, BLACK = {255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}, {0, 0, 0}

tmxFiles.write()
local tmx = tmxFiles.text
test.write("bundle", "junk.tmx", "<map")
local bundleDir = rk.FileUtils:getInstance():fullPathForFilename("tiles.png"):match("^(.*/)")

local cellColour = tmxFiles.cell

-- ---- Map information ----------------------------------------------------------------------------------
-- Map information derives from no script class (it has no retain row): it lives until the
-- frame's pool is drained, so later parts read the file again.
local function mapInfo()
    return rk.TMXMapInfo:create("map.tmx")
end
local info = mapInfo()
expect.eq({tolua.type(info), info:getMapSize(), info:getTileSize(), info:getOrientation()},
    {"rk.TMXMapInfo", {width = 3, height = 2}, {width = 32, height = 32}, 0}, "read from the file")
expect.eq(info.retain, nil, "registered without a base: no rows of rk.Ref")
local layers, tilesets, groups = info:getLayers(), info:getTilesets(), info:getObjectGroups()
for _, kept in ipairs({layers[1], tilesets[1], groups[1]}) do
    kept:retain()
end
expect.eq({#layers, tolua.type(layers[1]), #tilesets, tolua.type(tilesets[1]), #groups, tolua.type(groups[1])},
    {1, "rk.TMXLayerInfo", 1, "rk.TMXTilesetInfo", 1, "rk.TMXObjectGroup"}, "layers, tilesets and object groups")
expect.eq(layers[1]:getProperties(), {solid = "yes"}, "the layer's properties")
expect.eq(tilesets[1]:getRectForGID(2), {x = 32, y = 0, width = 32, height = 32}, "the second tile's rectangle")
local tileProperties = info:getTileProperties()
expect.eq({tileProperties["2"], tileProperties[2]}, {{kind = "grass"}}, "tile properties keyed by texts")
expect.eq(info:getProperties(), {title = "demo", level = "3"}, "map properties (texts as the file gives them)")
expect.truthy(info:getTMXFileName():find("map.tmx", 1, true), "the file name")
-- Setters and the object arrays: nil and numbers are skipped, a non-table refused.
local setters = {
    {"setOrientation", "getOrientation", 2}, {"setStaggerAxis", "getStaggerAxis", 0},
    {"setStaggerIndex", "getStaggerIndex", 1}, {"setHexSideLength", "getHexSideLength", 7},
    {"setParentElement", "getParentElement", 3}, {"setParentGID", "getParentGID", 9},
    {"setLayerAttribs", "getLayerAttribs", 4}, {"setStoringCharacters", "isStoringCharacters", true},
    {"setCurrentString", "getCurrentString", "chars"}, {"setTMXFileName", "getTMXFileName", "other.tmx"},
    {"setMapSize", "getMapSize", {width = 5, height = 6}}, {"setTileSize", "getTileSize", {width = 8, height = 9}},
    {"setProperties", "getProperties", {a = "b"}}, {"setTileProperties", "getTileProperties", {["4"] = {n = 1}}},
}
local spare = rk.TMXMapInfo:new()
for _, c in ipairs(setters) do
    expect.eq(spare[c[1]](spare, c[3]), spare, c[1] .. " returns the information")
    expect.eq(spare[c[2]](spare), c[3], c[1])
end
expect.eq(spare:setTileProperties({[5] = {m = 2}}):getTileProperties(), {["5"] = {m = 2}}, "number keys read as texts")
spare:setLayers({1, layers[1], "x", layers[1]})
expect.eq(#spare:getLayers(), 2, "the objects kept, the rest dropped")
expect.fails(function() spare:setLayers("x") end, "invalid arguments in function 'lua_rook_TMXMapInfo_setLayers'")
expect.eq(#spare:getLayers(), 2, "a refused array leaves the layers as they were")
expect.fails(function() spare:setLayers({tilesets[1]}) end, "invalid arguments in function 'lua_rook_TMXMapInfo_setLayers'")
spare:setLayers({})
spare:setTilesets(tilesets):setObjectGroups(groups)
expect.eq({#spare:getLayers(), #spare:getTilesets(), #spare:getObjectGroups()}, {0, 1, 1}, "replaced")
expect.eq({spare:getExternalTilesetFileName()}, {""}, "no external tileset")
expect.eq(spare:parseXMLString(tmx), true, "parseXMLString")
expect.eq(spare:initWithXML(tmx, bundleDir), true, "initWithXML")
expect.eq(#spare:getLayers(), 1, "read again")
expect.eq({spare:initWithTMXFile("map.tmx"), spare:parseXMLFile("map.tmx")}, {true, true}, "from the file")
expect.eq(rk.TMXMapInfo:createWithXML(tmx, bundleDir):getMapSize(), {width = 3, height = 2}, "createWithXML")
expect.eq({rk.TMXMapInfo:create("junk.tmx"), rk.TMXMapInfo:create("absent.tmx"), rk.TMXMapInfo:createWithXML("<map", "")},
    {nil, nil, nil}, "text that does not parse")

-- Object groups, layer and tileset information made by scripts.
local group = groups[1]
expect.eq({group:getGroupName(), group:getProperty("team"), group:getProperty("absent")}, {"things", "blue", nil},
    "group name and properties")
expect.eq(group:getObject("hero").x, 10, "an object by name")
expect.eq(group:getObject("nobody"), {}, "no such object: an empty table")
expect.eq(#group:getObjects(), 2, "all objects")
local ownGroup = rk.TMXObjectGroup:new()
ownGroup:retain()
ownGroup:setGroupName("mine"):setPositionOffset({x = 3, y = 4}):setProperties({p = 1}):setObjects({{name = "o", x = 1}})
expect.eq({ownGroup:getGroupName(), ownGroup:getPositionOffset(), ownGroup:getProperties(), ownGroup:getObject("o")},
    {"mine", {x = 3, y = 4}, {p = 1}, {name = "o", x = 1}}, "a group of the script's own")
ownGroup:setProperties({})
expect.eq(ownGroup:getProperties(), {}, "an empty table clears the properties")
local ownLayer = rk.TMXLayerInfo:new()
expect.eq(ownLayer:setProperties({q = true}):getProperties(), {q = true}, "layer information")
expect.eq(rk.TMXTilesetInfo:new():getRectForGID(1), {x = 0, y = 0, width = 0, height = 0}, "an empty tileset")

-- ---- The tiled map ---------------------------------------------------------------------------------------
local map = rk.TMXTiledMap:create("map.tmx")
map:retain()
expect.eq({tolua.type(map), map:getLayerNum(), map:getMapSize(), map:getTileSize(), map:getMapOrientation()},
    {"rk.TMXTiledMap", 1, {width = 3, height = 2}, {width = 32, height = 32}, 0}, "a map")
local origin = {x = 100, y = 100}
map:setPosition(origin.x, origin.y)
scene:addChild(map)
test.frame()
expect.eq({cellColour(origin, 0, 0), cellColour(origin, 1, 0), cellColour(origin, 2, 0), cellColour(origin, 0, 1),
    cellColour(origin, 1, 1), cellColour(origin, 2, 1)}, {RED, GREEN, BLACK, BLACK, RED, GREEN}, "drawn")
expect.eq({map:getProperty("title"), map:getProperty("absent"), map:getProperties().level}, {"demo", nil, "3"}, "properties")
expect.truthy(map:getResourceFile():find("map.tmx", 1, true), "the resource file")
expect.eq({map:getLayer("none"), map:getObjectGroup("none"), map:getObjectGroup("things"):getGroupName()},
    {nil, nil, "things"}, "layers and groups by name")
expect.eq(#map:getObjectGroups(), 1, "object groups")
map:setObjectGroups({ownGroup, groups[1]})
expect.eq(map:getObjectGroup("mine"), ownGroup, "replaced groups")
map:setMapSize({width = 3, height = 2}):setTileSize({width = 32, height = 32}):setMapOrientation(0):setProperties({x = 1})
expect.eq(map:getProperties(), {x = 1}, "map setters")

local layer = map:getLayer("ground")
expect.eq({tolua.type(layer), layer:getLayerName(), layer:getLayerSize(), layer:getMapTileSize(), layer:getLayerOrientation()},
    {"rk.TMXLayer", "ground", {width = 3, height = 2}, {width = 32, height = 32}, 0}, "its layer")
expect.eq({layer:getProperty("solid"), layer:getProperty("absent"), layer:getProperties()}, {"yes", nil, {solid = "yes"}},
    "layer properties")
expect.eq(layer:getPositionAt({x = 1, y = 1}), {x = 32, y = 0}, "a cell's position in the layer")
expect.eq(tolua.type(layer:getTileSet()), "rk.TMXTilesetInfo", "its tileset")
-- Cells: a sprite for a tile, nil for an empty cell or one outside the layer.
local cells = {
    {{x = 0, y = 0}, "rk.Sprite"}, {{x = 2, y = 0}, "nil"}, {{x = 3, y = 0}, "nil"}, {{x = -1, y = 0}, "nil"},
    {{x = 0, y = 2}, "nil"}, {{x = 100000, y = 100000}, "nil"},
}
for i, c in ipairs(cells) do
    expect.eq(tolua.type(layer:getTileAt(c[1])), c[2], "getTileAt " .. i)
end
-- Changes, drawn: GID 0 removes a tile; flags go with the GID.
layer:setTileGID(2, {x = 2, y = 0})
layer:setTileGID(1, {x = 1, y = 1}, 2147483648)
layer:setTileGID(0, {x = 0, y = 0})
layer:removeTileAt({x = 2, y = 1})
test.frame()
expect.eq({cellColour(origin, 0, 0), cellColour(origin, 2, 0), cellColour(origin, 2, 1)}, {BLACK, GREEN, BLACK}, "changed")
expect.eq({layer:getTileGIDAt({x = 1, y = 1}, 0)}, {1, 2147483648}, "with the horizontal flip")
-- Outside the layer nothing changes and nothing fails.
for _, cell in ipairs({{x = 3, y = 0}, {x = -1, y = -1}, {x = 1e9, y = 1}}) do
    layer:setTileGID(1, cell)
    layer:setTileGID(1, cell, 0)
    layer:removeTileAt(cell)
end
test.frame()
expect.eq({cellColour(origin, 1, 0), cellColour(origin, 2, 0)}, {GREEN, GREEN}, "nothing changed by cells outside")
-- After the tiles are released, cells read as empty and take no changes.
layer:releaseMap()
expect.eq({layer:getTileAt({x = 1, y = 0}), (layer:getTileGIDAt({x = 1, y = 0}))}, {nil, 0}, "released: empty")
layer:setTileGID(1, {x = 1, y = 0})
layer:removeTileAt({x = 1, y = 0})
layer:setupTiles()
expect.eq(layer:getTileAt({x = 1, y = 0}), nil, "still empty")
-- A layer of the script's own from the map information.
local made = rk.TMXLayer:create(tilesets[1], layers[1], mapInfo())
expect.eq({tolua.type(made), made:getLayerName(), made:getTileSet()}, {"rk.TMXLayer", "ground", tilesets[1]}, "a layer made")
expect.eq(made:getTileAt({x = 1, y = 0}), nil, "no quads before setupTiles")
expect.eq(tolua.type(made:setupTiles():getTileAt({x = 1, y = 0})), "rk.Sprite", "with the information's cells")
expect.eq(rk.TMXLayer:create(nil, layers[1], mapInfo()), nil, "no tileset, no layer")
local constructed = rk.TMXLayer:new()
expect.eq({constructed:initWithTilesetInfo(nil, layers[1], mapInfo()), constructed:getTileAt({x = 0, y = 0})}, {false, nil},
    "initWithTilesetInfo without a tileset")
constructed:setLayerName("n"):setLayerSize({width = 1, height = 1}):setMapTileSize({width = 4, height = 4})
    :setLayerOrientation(0):setProperties({k = 1}):setTileSet(tilesets[1])
expect.eq({constructed:getLayerName(), constructed:getTileSet(), constructed:getTileAt({x = 0, y = 0})}, {"n", tilesets[1], nil},
    "a constructed layer holds no tiles")
local blank = rk.TMXTiledMap:new()
expect.eq({blank:initWithXML(tmx, bundleDir), blank:getLayerNum()}, {true, 1}, "initWithXML")
expect.eq(rk.TMXTiledMap:new():initWithTMXFile("map.tmx"), true, "initWithTMXFile")
expect.eq(rk.TMXTiledMap:createWithXML(tmx, bundleDir):getLayer("ground"):getLayerName(), "ground", "createWithXML")
expect.eq({rk.TMXTiledMap:create("junk.tmx"), rk.TMXTiledMap:create("absent.tmx")}, {nil, nil}, "maps that do not load")
map:removeFromParent()

local mapErrors = {
    {function() layer:setTileGID(1) end, "rk.TMXLayer:setTileGID has wrong number of arguments: 1, was expecting 2 \n"},
    {function() layer:setTileGID(1, {}, 0, 0) end, "rk.TMXLayer:setTileGID has wrong number of arguments: 4, was expecting 2 \n"},
    {function() layer:setTileGID(1, 5) end, "rk.TMXLayer:setTileGID has wrong number of arguments: 2, was expecting 2 \n"},
    {function() layer:getTileAt(5) end, "invalid arguments in function 'lua_rook_TMXLayer_getTileAt'"},
    {function() rk.TMXLayer:create(tilesets[1], nil, mapInfo()) end, "invalid arguments in function 'lua_rook_TMXLayer_create'"},
    {function() rk.TMXLayer:create(tilesets[1], layers[1]) end, "rk.TMXLayer:create has wrong number of arguments: 2, was expecting 3\n "},
    {function() rk.TMXMapInfo:new():setTilesets(7) end, "invalid arguments in function 'lua_rook_TMXMapInfo_setTilesets'"},
    {function() rk.TMXMapInfo:new():setObjectGroups() end, "rk.TMXMapInfo:setObjectGroups has wrong number of arguments: 0, was expecting 1 \n"},
    {function() rk.TMXMapInfo:createWithXML(tmx) end, "rk.TMXMapInfo:createWithXML has wrong number of arguments: 1, was expecting 2\n "},
    {function() group:setObjects(1) end, "invalid arguments in function 'lua_rook_TMXObjectGroup_setObjects'"},
    {function() rk.TMXTilesetInfo:new():getRectForGID("x") end, "invalid arguments in function 'lua_rook_TMXTilesetInfo_getRectForGID'"},
    {function() map:getLayer() end, "rk.TMXTiledMap:getLayer has wrong number of arguments: 0, was expecting 1 \n"},
}
for i, c in ipairs(mapErrors) do
    expect.failsEnding(c[1], c[2], "tile map error " .. i)
end

-- ---- The fast tiled map -------------------------------------------------------------------------------
local fast = rkexp.TMXTiledMap:create("map.tmx")
fast:retain()
expect.eq({tolua.type(fast), fast:getMapSize(), fast:getTileSize(), fast:getMapOrientation()},
    {"rkexp.TMXTiledMap", {width = 3, height = 2}, {width = 32, height = 32}, 0}, "a fast map")
expect.eq(tolua.type(rkexp.TMXTiledMap:new()), "rk.Node", "no constructor of its own: rk.Node's")
local fastOrigin = {x = 400, y = 100}
fast:setPosition(fastOrigin.x, fastOrigin.y)
scene:addChild(fast)
test.frame()
expect.eq({cellColour(fastOrigin, 0, 0), cellColour(fastOrigin, 1, 0), cellColour(fastOrigin, 2, 0),
    cellColour(fastOrigin, 1, 1)}, {RED, GREEN, BLACK, RED}, "drawn from its buffers")
expect.eq({fast:getProperty("title"), fast:getProperty("absent"), fast:getPropertiesForGID(2), fast:getPropertiesForGID(5)},
    {"demo", nil, {kind = "grass"}, nil}, "properties, and those of a GID")
expect.eq({fast:getLayer("none"), fast:getObjectGroup("none"), fast:getObjectGroup("things"):getGroupName(),
    #fast:getObjectGroups()}, {nil, nil, "things", 1}, "by name")
fast:setObjectGroups({ownGroup}):setProperties({y = 2}):setMapSize({width = 3, height = 2}):setTileSize({width = 32, height = 32})
expect.eq({fast:getObjectGroup("mine"), fast:getProperties()}, {ownGroup, {y = 2}}, "fast map setters")
local fastLayer = fast:getLayer("ground")
expect.eq({tolua.type(fastLayer), fastLayer:getLayerName(), fastLayer:getLayerSize(), fastLayer:getProperty("solid")},
    {"rkexp.TMXLayer", "ground", {width = 3, height = 2}, "yes"}, "its layer")

-- GIDs with their flags as two results; the flags are the tile value's top bits read as a signed
-- 32-bit number.
local flagCases = {
    {2147483648, -2147483648}, {1073741824, 1073741824}, {-1073741824, -1073741824}, {536870912, 536870912}, {0, 0},
}
for i, c in ipairs(flagCases) do
    fastLayer:setTileGID(2, {x = 2, y = 1}, c[1])
    expect.eq({fastLayer:getTileGIDAt({x = 2, y = 1}, 0)}, {2, c[2]}, "flags " .. i)
    expect.eq({fastLayer:getTileGIDAt({x = 2, y = 1})}, {2, 0}, "flags not asked for " .. i)
end
expect.eq({fastLayer:getTileGIDAt({x = 2, y = 0}, 0)}, {0, 0}, "an empty cell")
for _, cell in ipairs({{x = 3, y = 0}, {x = -1, y = 0}, {x = 0, y = 2}, {x = 1e9, y = 0}}) do
    expect.eq({fastLayer:getTileGIDAt(cell, 0)}, {0, 0}, "outside the layer")
    expect.eq(fastLayer:getTileAt(cell), nil, "no sprite outside the layer")
    fastLayer:setTileGID(1, cell)
    fastLayer:removeTileAt(cell)
end
expect.eq(select("#", fastLayer:getTileGIDAt(5)), 0, "a coordinate that is no table: no result")
expect.eq(select("#", fastLayer:getTileGIDAt({x = 0, y = 0}, "flags")), 0, "a placeholder that is no number: no result")
-- A cell turned into a sprite draws through it; its GID is the one recorded with the sprite.
local tile = fastLayer:getTileAt({x = 0, y = 0})
expect.eq({tolua.type(tile), fastLayer:getTileAt({x = 0, y = 0})}, {"rk.Sprite", tile}, "the cell's sprite, once")
tile:setColor({r = 0, g = 0, b = 255})
test.frame()
expect.eq(cellColour(fastOrigin, 0, 0), BLACK, "tinted blue, the red tile shows black")
fastLayer:setTileGID(2, {x = 0, y = 0})
test.frame()
expect.eq({fastLayer:getTileGIDAt({x = 0, y = 0}), cellColour(fastOrigin, 0, 0)}, {2, {0, 0, 0}}, "the sprite shows the new GID")
tile:setColor({r = 255, g = 255, b = 255})
test.frame()
expect.eq(cellColour(fastOrigin, 0, 0), GREEN, "green through the sprite")
fastLayer:removeTileAt({x = 0, y = 0})
fastLayer:setTileGID(1, {x = 2, y = 0})
test.frame()
expect.eq({cellColour(fastOrigin, 0, 0), cellColour(fastOrigin, 2, 0), fastLayer:getTileAt({x = 0, y = 0})},
    {BLACK, RED, nil}, "removed and set")
-- A sprite of the script's own placed as a cell's tile.
local placed = rk.Sprite:create("tiles.png", {x = 32, y = 0, width = 32, height = 32})
fastLayer:setupTileSprite(placed, {x = 1, y = 1}, 2)
expect.eq({placed:getPositionX(), placed:getPositionY(), placed:getLocalZOrder()}, {32, 0, 4},
    "placed at its cell, ordered by its index (row 1, column 1 of 3)")
fastLayer:setupTileSprite(placed, {x = 9, y = 9}, 2)
expect.eq(fastLayer:getPositionAt({x = 1, y = 1}), {x = 32, y = 0}, "positions")
fastLayer:setLayerName("g"):setLayerSize({width = 3, height = 2}):setMapTileSize({width = 32, height = 32})
    :setLayerOrientation(0):setProperties({z = 1}):setTileSet(tilesets[1]):setupTiles()
expect.eq({fastLayer:getLayerName(), fastLayer:getProperties(), fastLayer:getTileSet(), fastLayer:getMapTileSize(),
    fastLayer:getLayerOrientation()}, {"g", {z = 1}, tilesets[1], {width = 32, height = 32}, 0}, "fast layer setters")
local fastMade = rkexp.TMXLayer:create(tilesets[1], layers[1], mapInfo())
expect.eq({tolua.type(fastMade), (fastMade:getTileGIDAt({x = 1, y = 0}))}, {"rkexp.TMXLayer", 2}, "a fast layer made")
local textureless = rkexp.TMXLayer:create(nil, layers[1], mapInfo())
expect.eq({tolua.type(textureless), textureless:getTileAt({x = 1, y = 0})}, {"rkexp.TMXLayer", nil},
    "without a tileset: a layer without a texture")
expect.eq(tolua.type(rkexp.TMXLayer:new()), "rkexp.TMXLayer", "constructed")
expect.eq(rkexp.TMXTiledMap:createWithXML(tmx, bundleDir):getLayer("ground"):getLayerName(), "ground", "createWithXML")
expect.eq({rkexp.TMXTiledMap:create("junk.tmx"), rkexp.TMXTiledMap:create("absent.tmx")}, {nil, nil}, "no fast map")
fast:removeFromParent()

local fastErrors = {
    {function() fastLayer:getTileGIDAt() end, "rkexp.TMXLayer:getTileGIDAt has wrong number of arguments: 0, was expecting 1 \n"},
    {function() fastLayer:getTileGIDAt({}, 0, 0) end, "rkexp.TMXLayer:getTileGIDAt has wrong number of arguments: 3, was expecting 1 \n"},
    {function() fastLayer:setTileGID(1) end, "rkexp.TMXLayer:setTileGID has wrong number of arguments: 1, was expecting 2 \n"},
    {function() fastLayer:setTileGID("x", {}) end, "rkexp.TMXLayer:setTileGID has wrong number of arguments: 2, was expecting 2 \n"},
    {function() fastLayer:setupTileSprite(nil, {}, 1) end,
        "invalid arguments in function 'lua_rook_experimental_TMXLayer_setupTileSprite'"},
    {function() fastLayer:setTileSet(fastLayer) end, "invalid arguments in function 'lua_rook_experimental_TMXLayer_setTileSet'"},
    {function() rkexp.TMXLayer:create(tilesets[1], layers[1], nil) end,
        "invalid arguments in function 'lua_rook_experimental_TMXLayer_create'"},
    {function() fast:getPropertiesForGID("x") end, "invalid arguments in function 'lua_rook_experimental_TMXTiledMap_getPropertiesForGID'"},
    {function() rkexp.TMXTiledMap:create() end, "rkexp.TMXTiledMap:create has wrong number of arguments: 0, was expecting 1\n "},
}
for i, c in ipairs(fastErrors) do
    expect.failsEnding(c[1], c[2], "fast tile map error " .. i)
end

-- ---- The tile-map atlas ----------------------------------------------------------------------------------
-- Tiles 0 to 3 of 8 points (white, red, green, blue); a 3 x 2 TGA map whose red component picks
-- the tile of each cell (0: none), its bottom row first.
test.png_cells("atlas.png", 8, 8, {WHITE, RED, GREEN, BLUE})
test.tga("cells.tga", 3, 2, {{1, 0, 0}, {0, 0, 0}, {2, 5, 6}, {3, 0, 0}, {1, 0, 0}, {0, 9, 9}})
local atlas = rk.TileMapAtlas:create("atlas.png", "cells.tga", 8, 8)
expect.eq(tolua.type(atlas), "rk.TileMapAtlas", "an atlas")
atlas:setScale(4)
atlas:setPosition(700, 300)
scene:addChild(atlas)
local function atlasCell(x, y)
    return rgb(700 + x * 32 + 16, 300 + y * 32 + 16)
end
test.frame()
expect.eq({atlasCell(0, 0), atlasCell(1, 0), atlasCell(2, 0), atlasCell(0, 1), atlasCell(1, 1), atlasCell(2, 1)},
    {RED, BLACK, GREEN, BLUE, RED, BLACK}, "the cells' tiles")
expect.eq({atlas:getTileAt({x = 2, y = 0}), atlas:getTileAt({x = 2, y = 1})}, {{r = 2, g = 5, b = 6}, {r = 0, g = 9, b = 9}},
    "cell colours")
-- Only cells whose red component is not 0 (those with a tile) change.
atlas:setTile({r = 3}, {x = 0, y = 0})
atlas:setTile({r = 2}, {x = 1, y = 0})
test.frame()
expect.eq({atlas:getTileAt({x = 0, y = 0}), atlasCell(0, 0), atlas:getTileAt({x = 1, y = 0}), atlasCell(1, 0)},
    {{r = 3, g = 0, b = 0}, BLUE, {r = 0, g = 0, b = 0}, BLACK}, "changed; a cell without a tile unchanged")
for _, cell in ipairs({{x = 3, y = 0}, {x = -1, y = 0}, {x = 0, y = 2}, {x = 1e9, y = 1e9}}) do
    expect.eq(atlas:getTileAt(cell), {r = 0, g = 0, b = 0}, "outside the map")
    atlas:setTile({r = 1}, cell)
end
atlas:releaseMap()
expect.eq(atlas:getTileAt({x = 0, y = 0}), {r = 0, g = 0, b = 0}, "released: empty")
atlas:setTile({r = 1}, {x = 0, y = 0})
test.frame()
local fresh = rk.TileMapAtlas:new()
expect.eq({fresh:initWithTileFile("atlas.png", "cells.tga", 8, 8), fresh:getTileAt({x = 1, y = 1})}, {true, {r = 1, g = 0, b = 0}},
    "initWithTileFile")
expect.eq({rk.TileMapAtlas:create("atlas.png", "absent.tga", 8, 8), rk.TileMapAtlas:new():getTileAt({x = 0, y = 0})},
    {nil, {r = 0, g = 0, b = 0}}, "no map")
expect.failsEnding(function() atlas:setTile({r = 1}) end, "rk.TileMapAtlas:setTile has wrong number of arguments: 1, was expecting 2 \n")
expect.failsEnding(function() rk.TileMapAtlas:create("a", "b", 8) end,
    "rk.TileMapAtlas:create has wrong number of arguments: 3, was expecting 4\n ")
for _, kept in ipairs({layers[1], tilesets[1], groups[1], ownGroup, map, fast}) do
    kept:release()
end
