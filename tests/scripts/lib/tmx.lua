-- A TMX map for tests: two 32-point tiles, red (GID 1) and green (GID 2), in tiles.png, and a
-- map of 3 x 2 cells (row 0 on top: 1 2 0, row 1: 0 1 2) with map, layer, tile and object
-- group properties.
local tmx = {}

tmx.text = [[
<?xml version="1.0" encoding="UTF-8"?>
<map version="1.2" orientation="orthogonal" width="3" height="2" tilewidth="32" tileheight="32">
<properties><property name="title" value="demo"/><property name="level" type="int" value="3"/></properties>
<tileset firstgid="1" name="tiles" tilewidth="32" tileheight="32">
  <image source="tiles.png" width="64" height="32"/>
  <tile id="1"><properties><property name="kind" value="grass"/></properties></tile>
</tileset>
<layer name="ground" width="3" height="2">
<properties><property name="solid" value="yes"/></properties>
<data encoding="csv">
1,2,0,
0,1,2
</data>
</layer>
<objectgroup name="things">
  <properties><property name="team" value="blue"/></properties>
  <object name="hero" x="10" y="20" width="4" height="4"/>
  <object name="door" x="40" y="0" width="8" height="8"/>
</objectgroup>
</map>
]]

-- Writes tiles.png and <name> (map.tmx by default) into the bundle.
function tmx.write(name)
    test.png_cells("tiles.png", 32, 32, {{255, 0, 0}, {0, 255, 0}})
    test.write("bundle", name or "map.tmx", tmx.text)
end

-- The colour at the centre of cell (x, y) of a map placed at `origin` (row 0 on top).
function tmx.cell(origin, x, y)
    local r, g, b = test.pixel(origin.x + x * 32 + 16, origin.y + (1 - y) * 32 + 16)
    return {r, g, b}
end

return tmx
