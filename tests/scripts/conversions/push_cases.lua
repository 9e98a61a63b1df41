-- Engine value -> what the script sees (the C++ side filled the global "pushed").
local expect = require "expect"
local p = pushed
expect.eq(p.vec2, {x = 1.5, y = -2}, "vec2")
expect.eq(p.vec3, {x = 1, y = 2, z = 3}, "vec3")
expect.eq(p.vec4, {x = 1, y = 2, z = 3, w = 4}, "vec4")
expect.eq(p.quaternion, {x = 0, y = 0, z = 0, w = 1}, "quaternion")
expect.eq(p.size, {width = 30, height = 40}, "size")
expect.eq(p.rect, {x = 1, y = 2, width = 3, height = 4}, "rect")
expect.eq(p.color3b, {r = 1, g = 2, b = 3}, "color3b")
expect.eq(p.color4b, {r = 1, g = 2, b = 3, a = 4}, "color4b")
expect.eq(p.color4f, {r = 0.5, g = 0.25, b = 1, a = 0}, "color4f")
expect.eq(p.blend, {src = 770, dst = 771}, "blend")
expect.eq(p.affine, {a = 1, b = 2, c = 3, d = 4, tx = 5, ty = 6}, "affine")
expect.eq(p.mat4, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, "identity matrix")
expect.eq(p.points, {{x = 1, y = 2}, {x = 3, y = 4}}, "points")
expect.eq(p.no_points, {}, "no points")
expect.eq(p.strings, {"a", "b"}, "strings end at a zero byte")
expect.eq(p.uniform, {location = 3, size = 1, type = 0x8B5C, name = "u_mvp"}, "uniform")
expect.eq(p.attrib, {index = 1, size = 4, type = 0x1406, name = "a_color"}, "vertex attribute")
expect.eq(p.mesh_attrib, {size = 3, type = 0x1406, vertexAttrib = 0, attribSizeBytes = 12}, "mesh attribute")
-- A pushed font definition reads back the same: stroke on, shadow off.
expect.eq(p.font.strokeEnabled, true, "stroke on")
expect.eq(p.font.shadowEnabled, false, "shadow off")
local ok, again = conv.read("font", p.font)
expect.eq(again, p.font, "font round trip")
-- Values: kinds without a script form are left out of containers (no holes) and a single one
-- is nil, so that the next pushed value keeps its place.
expect.eq(p.values, {1, "a", 2.5, {k = 3}, {["7"] = "seven", ["-3"] = true}}, "values")
expect.eq(p.none, nil, "NONE pushes nil")
expect.eq(p.after_none, "next", "the value after NONE")
-- Objects: unregistered classes and nulls are left out; each pushed as its own class.
expect.eq(p.objects, {sprite, plain}, "objects")
expect.eq(tolua.type(p.objects[1]), "rk.MenuItem", "most derived class")
expect.eq(p.null_object, nil, "null object")
expect.eq(p.object_map, {item = sprite, node = plain}, "object map without nulls and unregistered classes")
expect.eq(tolua.type(p.object_map.item), "rk.MenuItem", "object map entry as its own class")
