-- Script literal -> engine value: each row is {kind, literal, ok, what was read}.
local expect = require "expect"
local NIL = {}   -- stands for a nil literal in the rows
local WHITE = {r = 255, g = 255, b = 255}
local function size(w, h) return {width = w, height = h} end

local function mat(values) return values end
local sixteen = {}
for i = 1, 16 do sixteen[i] = i end
local withText = {}
for i = 1, 16 do withText[i] = i end
withText[5] = "x"
local readWithText = {}
for i = 1, 16 do readWithText[i] = i end
readWithText[5] = 0

local defaultFont = {fontName = "Arial", fontSize = 32, fontAlignmentH = 0, fontAlignmentV = 0,
    fontFillColor = WHITE, fontDimensions = size(0, 0), shadowEnabled = false,
    shadowOffset = size(0, 0), shadowBlur = 0, shadowOpacity = 0, strokeEnabled = false,
    strokeColor = {r = 0, g = 0, b = 0}, strokeSize = 0}
local function font(changes) return expect.with(defaultFont, changes) end

local rows = {
    -- scalars
    {"bool", true, true, true}, {"bool", NIL, true, false}, {"bool", 0, false, nil}, {"bool", "true", false, nil},
    {"number", "2.5", true, 2.5}, {"number", "abc", false, nil}, {"number", {}, false, nil},
    {"int32", 2147483648, true, -2147483648}, {"int32", 4294967296, true, 2147483647},
    {"int32", -1.9, true, -1}, {"int32", "12", true, 12}, {"int32", "abc", false, nil},
    {"int32", -1e20, true, -2147483648}, {"int32", 0/0, true, 0},
    {"uint32", -5, true, 0}, {"uint32", 1e12, true, 4294967295}, {"uint32", 7.9, true, 7},
    {"uint16", 70000, true, 4464}, {"uint16", -1, true, 65535},
    {"long", 2^40 + 0.5, true, 2^40}, {"long", -3.7, true, -3},
    {"string", NIL, true, ""}, {"string", 12, true, "12"}, {"string", "a\0b", true, "a\0b"},
    {"string", true, false, nil}, {"string", {}, false, nil},
    -- shape tables: missing keys take defaults, present values go through number conversion
    {"vec2", {x = 3}, true, {x = 3, y = 0}}, {"vec2", {x = "4", y = true}, true, {x = 4, y = 0}},
    {"vec2", 5, false, nil}, {"vec2", NIL, false, nil},
    {"vec3", {x = 1, z = 2}, true, {x = 1, y = 0, z = 2}},
    {"vec4", {w = 1}, true, {x = 0, y = 0, z = 0, w = 1}},
    {"quaternion", {x = 0.5, y = 0.5, z = 0.5, w = 0.5}, true, {x = 0.5, y = 0.5, z = 0.5, w = 0.5}},
    {"size", {width = 10}, true, size(10, 0)}, {"size", "10", false, nil},
    {"rect", {x = 1, y = 2, width = 3, height = 4}, true, {x = 1, y = 2, width = 3, height = 4}},
    {"color3b", {}, true, {r = 0, g = 0, b = 0}}, {"color3b", {r = 255.9, g = 256, b = -1}, true, {r = 255, g = 0, b = 255}},
    {"color4b", {r = 256, g = -1}, true, {r = 0, g = 255, b = 0, a = 255}},
    {"color4f", {r = 0.5, a = 1}, true, {r = 0.5, g = 0, b = 0, a = 1}},
    {"blend", {src = 770, dst = -1}, true, {src = 770, dst = 0}}, {"blend", false, false, nil},
    {"tex_params", {minFilter = 9729, wrapS = "33071", wrapT = -1}, true, {minFilter = 9729, magFilter = 0, wrapS = 33071, wrapT = 0}},
    {"tex_params", 9729, false, nil},
    -- affine transforms need every key; the fields before the first missing one are written
    {"affine", {a = 1, b = 0, c = 0, d = 1, tx = 5, ty = 6}, true, {a = 1, b = 0, c = 0, d = 1, tx = 5, ty = 6}},
    {"affine", {a = 1, b = 0, c = 0, d = 1, tx = 5}, false, {a = 1, b = 0, c = 0, d = 1, tx = 5, ty = 9}},
    -- matrices: exactly 16 elements, non-numbers read 0
    {"mat4", sixteen, true, sixteen}, {"mat4", {1, 2, 3}, false, nil}, {"mat4", withText, true, readWithText},
    -- font definitions
    {"font", {}, true, defaultFont},
    {"font", {shadowEnabled = true}, true, font({shadowEnabled = true, shadowOffset = size(5, 5), shadowBlur = 1, shadowOpacity = 1})},
    {"font", {shadowEnabled = false, shadowBlur = 3}, true, font({shadowBlur = 3})},
    {"font", {strokeEnabled = true}, true, font({strokeEnabled = true, strokeColor = {r = 0, g = 0, b = 255}, strokeSize = 1})},
    {"font", {strokeEnabled = false, strokeSize = 4}, true, font({})},
    {"font", {fontName = 12, fontSize = 20.7, fontFillColor = {r = 1}, fontDimensions = size(100, 50)}, true,
        font({fontName = "12", fontSize = 20, fontFillColor = {r = 1, g = 0, b = 0}, fontDimensions = size(100, 50)})},
    {"font", {fontName = true}, true, font({fontName = ""})},
    -- sequences
    {"strings", {"a", 1, true, "b"}, true, {"a", "1", "b"}}, {"strings", {}, true, {}}, {"strings", "a", false, nil},
    {"floats", {1, "2", "x", 3.5}, true, {1, 2, 3.5}},
    {"ints", {1.9, -1.9, "3", {}}, true, {1, -1, 3}},
    {"vec3s", {{x = 1}, 5, {y = 2}}, true, {{x = 1, y = 0, z = 0}, {x = 0, y = 2, z = 0}}},
    {"string_map", {a = 1, [2] = "b", c = true}, true, {a = "1", ["2"] = "b"}},
    -- Value containers: arrays, maps, kinds kept, nesting
    {"value", {1, 2, {a = 1}}, true, {"D:1", "D:2", {a = "D:1", ["~"] = "MAP"}}},
    {"value", {[2] = "b"}, true, {["2"] = "S:b", ["~"] = "MAP"}},
    {"value", "5", true, "S:5"}, {"value", 5, true, "D:5"}, {"value", false, true, "B:false"},
    {"value", NIL, true, "none"}, {"value", print, true, "none"},
    {"value_vector", {1, "a", print, {true}, {k = {1}}}, true, {"D:1", "S:a", {"B:true"}, {k = {"D:1"}, ["~"] = "MAP"}}},
    {"value_map", {[1] = 1, [2] = 2, k = 3, [1.5] = "x"}, true, {["1"] = "D:1", ["2"] = "D:2", k = "D:3", ["1.5"] = "S:x", ["~"] = "MAP"}},
    {"value_map", 3, false, nil},
    {"int_key_map", {[5] = "x", ["7"] = true, ["12abc"] = 1, abc = 2}, true, {[5] = "S:x", [7] = "B:true", [12] = "D:1", [0] = "D:2"}},
}

for i, row in ipairs(rows) do
    local kind, literal, ok, read = row[1], row[2], row[3], row[4]
    if literal == NIL then literal = nil end
    local gotOk, got = conv.read(kind, literal)
    local what = "row " .. i .. " (" .. kind .. " " .. expect.show(row[2]) .. ")"
    expect.eq(gotOk, ok, what .. " ok")
    if kind == "mat4" and ok then
        for j = 1, 16 do expect.eq(got[j], read[j], what .. " element " .. j) end
    else
        expect.eq(got, read, what)
    end
end

-- A font definition of a value that cannot be indexed raises the runtime's indexing error.
expect.fails(function() conv.read("font", nil) end, "attempt to index", "font of nil")
expect.fails(function() conv.read("font", 3) end, "attempt to index", "font of a number")

-- Arrays of points: an empty table leaves the outputs, a non-table element refuses all.
local ok, points, count = conv.read("vec2_array", {{x = 1, y = 2}, {y = 3}})
expect.eq({ok, points, count}, {true, {{x = 1, y = 2}, {x = 0, y = 3}}, 2}, "points")
expect.eq({conv.read("vec2_array", {})}, {true, {}, -1}, "no points")
expect.eq({conv.read("vec2_array", {{x = 1}, 5})}, {false, {}, -1}, "a point that is no table")

-- Variadic values: arguments after the first.
expect.eq({conv.read_variadic("ignored", 1, "a", nil, {2})}, {true, {"D:1", "S:a", {"D:2"}}}, "variadic")
expect.eq(conv.read_variadic("only the object"), false, "no variadic arguments")

-- Variadic objects: user data must be engine objects; other arguments are skipped; a user
-- datum of another class refuses the rest and keeps the objects read before it.
expect.eq({conv.read_objects("ignored", node, 5, "x", item)}, {true, {node, item}}, "variadic objects")
expect.eq({conv.read_objects("only the object")}, {false, {}}, "no variadic objects")
local notAnObject = io.tmpfile()
expect.eq({conv.read_objects("ignored", item, notAnObject, node)}, {false, {item}}, "a user datum of another class")
notAnObject:close()

-- Objects: nil gives null, a number is refused, a subclass is accepted, a table standing for
-- an object gives the object and the argument slot then holds it.
expect.eq({conv.read("node", nil)}, {true, "null"}, "object nil")
expect.eq({conv.read("node", 3)}, {false, "untouched", 3}, "object number")
expect.eq({conv.read("node", item)}, {true, item, item}, "object subclass")
expect.eq({conv.read("menu_item", node)}, {false, "untouched", node}, "object of a base class")
local wrapper = {[".c_instance"] = node}
expect.eq({conv.read("node", wrapper)}, {true, node, node}, "table holding an object")

-- Vectors of objects are checked element by element: a wrong class is refused.
expect.eq({conv.read("menu_items", {item, 5, item})}, {true, {item, item}}, "object vector")
expect.eq({conv.read("menu_items", {item, node})}, {false, {item}}, "object vector with a wrong class")

if HAS_TTF_CONFIG then
    expect.eq({conv.read("ttf", {})}, {true, {fontFilePath = "", fontSize = 0, glyphs = 1, customGlyphs = "",
        distanceFieldEnabled = false, outlineSize = 0}}, "empty ttf config")
    expect.eq({conv.read("ttf", {fontFilePath = "f.ttf", fontSize = 18.9, glyphs = 3, customGlyphs = "abc",
        distanceFieldEnabled = 1, outlineSize = 2.5})}, {true, {fontFilePath = "f.ttf", fontSize = 18, glyphs = 3,
        customGlyphs = "abc", distanceFieldEnabled = false, outlineSize = 2}}, "ttf config")
end
