-- Script tables become the method's dictionary, and dictionaries come back as tables.
local expect = require "expect"
local call = LuaObjcBridge.callStaticMethod
local class = "BridgeTestProxy"

local function echo(t)
    local ok, result = call(class, "echo", t)
    expect.truthy(ok, "echo call")
    return result
end

local f = function() end
local got = echo({a = 1.5, b = true, c = "text", d = {e = 2, g = function() end, h = {i = false}}, f = f,
                  skipped = coroutine.create(f)})
expect.eq(type(got.f), "number", "a function crosses as an id")
expect.eq(got.f % 1, 0, "the id is an integer")
got.f = nil
expect.eq(got, {a = 1.5, b = true, c = "text", d = {e = 2, h = {i = false}}},
          "values by type; nested functions and other values left out")

-- Numbers keep full precision both ways: {value}.
local numbers = {2 ^ 24 + 1, 2 ^ 31 + 5, 2 ^ 53 - 1, -(2 ^ 40) - 7, 0.1, 1e300}
for _, n in ipairs(numbers) do
    expect.eq(echo({n = n}).n, n, "number " .. string.format("%.17g", n))
end

-- Keys: strings as they are, numbers as their text; strings keep their zero bytes.
expect.eq(echo({"x", "y", [2.5] = "z"}), {["1"] = "x", ["2"] = "y", ["2.5"] = "z"}, "array part")
expect.eq(echo({["a\0b"] = "c\0d"}), {["a\0b"] = "c\0d"}, "zero bytes")

-- A table inside itself is left out where it recurs.
local loop = {v = 1}
loop.self = loop
loop.inner = {back = loop, w = 2}
expect.eq(echo(loop), {v = 1, inner = {w = 2}}, "cycles")

-- An empty table is an empty dictionary.
expect.eq(echo({}), {}, "empty")
