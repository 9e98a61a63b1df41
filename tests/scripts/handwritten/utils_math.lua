-- The table rk.utils (screen capture, node search, time, MD5) and the global matrix and
-- vector functions.
local expect = require "expect"

local director = rk.Director:getInstance()
local scene = rk.Scene:create()
director:runWithScene(scene)
test.frame()

-- Node search by name: every descendant, or the first one.
local root = rk.Node:create()
local a, b, c = rk.Node:create(), rk.Node:create(), rk.Node:create()
a:setName("item")
b:setName("other")
c:setName("item")
root:addChild(a)
root:addChild(b)
b:addChild(c)
local found = rk.utils:findChildren(root, "//item")
expect.eq(#found, 2, "both items anywhere below")
expect.truthy((found[1] == a and found[2] == c) or (found[1] == c and found[2] == a), "the items themselves")
expect.eq(#rk.utils:findChildren(root, "item"), 1, "a plain name searches the children")
expect.eq(rk.utils.findChild(root, "item"), a, "first one")
expect.eq(tolua.type(rk.utils.findChild(root, "item")), "rk.Node", "typed as a node")
expect.eq(rk.utils.findChild(root, "none"), nil, "no match")
expect.eq(#rk.utils:findChildren("no node", "item"), 0, "a value that is no node: empty table")
expect.eq(rk.utils.findChild(5, "item"), nil, "a value that is no node: nil")

-- The time of day in whole seconds, and in milliseconds.
local seconds = rk.utils.gettime()
expect.eq(seconds % 1, 0, "whole seconds")
local millis = rk.utils:getTimeInMilliseconds()
expect.truthy(math.abs(millis / 1000 - seconds) < 5, "milliseconds agree with seconds")
expect.eq(rk.utils:gettime() % 1, 0, "called with the colon too")

-- MD5 of texts (a length takes a prefix, and is cut to the text) and of files.
expect.eq(rk.utils.getMD5(""), "", "empty text: the engine's digest of no data")
expect.eq(rk.utils.getMD5("abc"), "900150983cd24fb0d6963f7d28e17f72", "abc")
expect.eq(rk.utils.getMD5("abcdef", 3), rk.utils.getMD5("abc"), "a prefix by length")
expect.eq(rk.utils.getMD5("abc", 1000), rk.utils.getMD5("abc"), "a length beyond the text")
expect.eq(rk.utils.getMD5("abc", -4), rk.utils.getMD5(""), "a negative length")
expect.eq(rk.utils.getMD5("ab\0cd"), rk.utils.getMD5("ab"), "without a length: up to the first zero byte")
expect.eq(rk.utils.getMD5("ab\0cd", 5) ~= rk.utils.getMD5("ab"), true, "with a length: zero bytes count")
expect.eq(select("#", rk.utils.getMD5({})), 0, "no text: nothing")
test.write("bundle", "digest.bin", "ab\0cd\255")
expect.eq(rk.utils.getMD5File("digest.bin"), rk.utils.getMD5("ab\0cd\255", 6), "file digest")

-- Screen capture: the callback runs once, after the next frame, with the saved file.
local captures = {}
rk.utils:captureScreen(function(ok, path) captures[#captures + 1] = {ok, path} end, "shot.png")
-- The save runs on the task pool's thread; the bound only keeps a broken save from hanging.
local deadline = rk.utils.getTimeInMilliseconds() + 20000
while #captures == 0 and rk.utils.getTimeInMilliseconds() < deadline do
    test.frame()
end
expect.eq(#captures, 1, "captured once")
expect.eq(captures[1][1], true, "capture succeeded")
expect.truthy(captures[1][2]:find("shot.png", 1, true), "the output path")
for _ = 1, 5 do test.frame() end
expect.eq(#captures, 1, "the callback runs once only")

-- Matrices.
local I = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}
local function near(m, n, what)
    expect.eq(#m, #n, what .. ": size")
    for i = 1, #n do expect.near(m[i], n[i], 1e-5, what .. " [" .. i .. "]") end
end
local T = mat4_translate(I, {x = 1, y = 2, z = 3})
near(T, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1}, "translate")
near(mat4_createTranslation(1, 2, 3), T, "translation from numbers")
near(mat4_createTranslation({x = 1, y = 2, z = 3}), T, "translation from a vector")
near(mat4_getInversed(T), {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -1, -2, -3, 1}, "inverse")
near(mat4_multiply(T, mat4_getInversed(T)), I, "a matrix times its inverse")
near(mat4_setIdentity(T), I, "identity")
local R = mat4_createRotationZ(I, math.pi / 2)
near(R, {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, "rotation about z")
near(mat4_createRotation({x = 0, y = 0, z = 2}, math.pi / 2), R, "rotation from an axis (normalised)")
near(mat4_createRotation({x = 0, y = 0, z = math.sqrt(0.5), w = math.sqrt(0.5)}), R, "rotation from a quaternion")
local v = mat4_transformVector(T, {x = 1, y = 1, z = 1, w = 1})
near({v.x, v.y, v.z, v.w}, {2, 3, 4, 1}, "transform a point")
v = mat4_transformVector(T, 1, 1, 1, 0)
near({v.x, v.y, v.z}, {1, 1, 1}, "transform a direction (numbers)")
expect.eq(v.w, nil, "three components from numbers")

-- Decompose: nil parts are not asked for; absent ones are, and then fail to convert.
local M = mat4_multiply(T, mat4_createRotationZ(I, math.pi / 2))
local parts = mat4_decompose(M, {}, nil, {})
expect.eq(parts.rotation, nil, "no rotation asked")
near({parts.translation.x, parts.translation.y, parts.translation.z}, {1, 2, 3}, "translation part")
near({parts.scale.x, parts.scale.y, parts.scale.z}, {1, 1, 1}, "scale part")
parts = mat4_decompose(M, nil, {}, nil)
expect.eq({parts.scale, parts.translation}, {}, "rotation only")
near({parts.rotation.z, parts.rotation.w}, {math.sqrt(0.5), math.sqrt(0.5)}, "rotation part")
expect.eq(select("#", mat4_decompose(M)), 0, "absent parts are asked for and do not convert")
expect.eq(select("#", mat4_decompose(M, nil, nil, nil)), 0, "nothing asked")

-- Vectors.
local cross = vec3_cross({x = 1, y = 0, z = 0}, {x = 0, y = 1, z = 0})
expect.eq({cross.x, cross.y, cross.z}, {0, 0, 1}, "cross product")
expect.eq(select("#", vec3_cross({x = 1, y = 0, z = 0})), 0, "one vector: nothing")
local hit, s, t = vec2_isLineIntersect({x = 0, y = 0}, {x = 2, y = 2}, {x = 0, y = 2}, {x = 2, y = 0})
expect.eq({hit, s, t}, {true, 0.5, 0.5}, "crossing lines")
expect.eq({vec2_isLineIntersect({x = 0, y = 0}, {x = 1, y = 0}, {x = 0, y = 1}, {x = 1, y = 1})},
    {false, 0, 0}, "parallel lines")
expect.eq({vec2_isLineIntersect({x = 0, y = 0}, {x = 1, y = 0}, {x = 0, y = 1})}, {false, 0, 0}, "three points")
expect.eq(select("#", vec2_isLineIntersect({x = 0, y = 0}, 1, {x = 0, y = 1}, {x = 1, y = 1})), 0, "a point no table")
for _ = 1, 100 do
    local r = rk_mathutils_random()
    expect.truthy(r >= 0 and r <= 1, "random in [0, 1]")
end

-- A matrix must have exactly 16 entries: 15 or 17 give no result from every matrix function.
local short, long = {}, {}
for i = 1, 15 do short[i] = I[i] end
for i = 1, 17 do long[i] = I[i] or 0 end
local calls = {
    {"mat4_getInversed", function(m) return mat4_getInversed(m) end},
    {"mat4_transformVector", function(m) return mat4_transformVector(m, {x = 1, y = 1, z = 1, w = 1}) end},
    {"mat4_decompose", function(m) return mat4_decompose(m, {}, {}, {}) end},
    {"mat4_multiply", function(m) return mat4_multiply(m, I) end},
    {"mat4_multiply (second)", function(m) return mat4_multiply(I, m) end},
    {"mat4_translate", function(m) return mat4_translate(m, {x = 1, y = 1, z = 1}) end},
    {"mat4_createRotationZ", function(m) return mat4_createRotationZ(m, 1) end},
    {"mat4_setIdentity", function(m) return mat4_setIdentity(m) end},
}
for _, call in ipairs(calls) do
    expect.eq(select("#", call[2](short)), 0, call[1] .. " with 15 entries")
    expect.eq(select("#", call[2](long)), 0, call[1] .. " with 17 entries")
    expect.eq(select("#", call[2]("0123456789abcdef")), 0, call[1] .. " with a 16-character text")
    expect.eq(select("#", call[2](I)), 1, call[1] .. " with a matrix")
end
