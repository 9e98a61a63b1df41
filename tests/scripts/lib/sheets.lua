-- Sprite sheets for tests: a strip of square solid cells in a PNG and its property list
-- (format 2, each frame named and placed on its cell).
local plist = require "plist"

local sheets = {}

-- The property-list text of frames `names` (one per cell, left to right) of `side` points on
-- the image `texture` ("" for none).
function sheets.plist(names, side, texture)
    local frames = {}
    for i, name in ipairs(names) do
        frames[name] = {frame = string.format("{{%d,0},{%d,%d}}", (i - 1) * side, side, side), offset = "{0,0}",
            rotated = false, sourceColorRect = string.format("{{0,0},{%d,%d}}", side, side),
            sourceSize = string.format("{%d,%d}", side, side)}
    end
    return plist.encode({frames = frames, metadata = {format = 2, textureFileName = texture,
        size = string.format("{%d,%d}", side * #names, side)}})
end

-- Writes <name>.png with one cell of each colour {r, g, b} and <name>.plist naming them `names`.
function sheets.write(name, side, names, colours)
    test.png_cells(name .. ".png", side, side, colours)
    test.write("bundle", name .. ".plist", sheets.plist(names, side, name .. ".png"))
end

return sheets
