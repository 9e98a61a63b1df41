-- string.pack from require "pack": every code, both byte orders, clamping and the errors.
local expect = require "expect"
expect.eq(string.pack, nil, "not there before require")
require "pack"
expect.eq(type(string.pack), "function", "string.pack")
expect.eq(type(string.unpack), "function", "string.unpack")

local function bytes(s) return {s:byte(1, -1)} end
local ff8 = string.rep("\255", 8)

-- {format, values, bytes}
local cases = {
    {">I", {1}, "\0\0\0\1"},
    {"<I", {1}, "\1\0\0\0"},
    {"I", {1}, "\1\0\0\0"},
    {"=I", {1}, "\1\0\0\0"},
    {"z", {"ab"}, "ab\0"},
    {"p", {"ab"}, "\2ab"},
    {"P", {"ab"}, "\2\0ab"},
    {">P", {"ab"}, "\0\2ab"},
    {"a", {"ab"}, "\2\0\0\0\0\0\0\0ab"},
    {">a", {"ab"}, "\0\0\0\0\0\0\0\2ab"},
    {"A", {"xyz"}, "xyz"},
    {"A2", {"x", "y"}, "xy"},
    {"A0 b0 z0", {}, ""},
    {"b", {300}, "\44"},                    -- 300 modulo 256
    {"c", {-1}, "\255"},
    {"b", {2.9}, "\2"},                     -- toward zero
    {"h", {-2}, "\254\255"},
    {">H", {0x1234}, "\18\52"},
    {"H", {70000}, "\112\17"},              -- low 16 bits
    {"i", {-1.9}, "\255\255\255\255"},
    {"i", {2 ^ 40}, "\255\255\255\127"},    -- clamped
    {"i", {-2 ^ 40}, "\0\0\0\128"},
    {"I", {-5}, "\0\0\0\0"},
    {"I", {2 ^ 33}, "\255\255\255\255"},
    {"l", {-2}, "\254" .. string.rep("\255", 7)},
    {"g", {2 ^ 70}, string.rep("\255", 7) .. "\127"},
    {"L", {2 ^ 70}, ff8},
    {"G", {-1}, string.rep("\0", 8)},
    {">L", {1}, "\0\0\0\0\0\0\0\1"},
    {"f", {0.5}, "\0\0\0\63"},
    {">f", {0.5}, "\63\0\0\0"},
    {">d", {1}, "\63\240\0\0\0\0\0\0"},
    {"n", {1}, "\0\0\0\0\0\0\240\63"},
    {"b2 , >h <h", {1, 2, 3, 4}, "\1\2\0\3\4\0"},
    {"i", {"7"}, "\7\0\0\0"},               -- number strings convert
    {"z", {12}, "12\0"},                    -- numbers as text
    {"z", {"a\0b"}, "a\0b\0"},
}
for i, case in ipairs(cases) do
    local packed = string.pack(case[1], unpack(case[2]))
    expect.eq(bytes(packed), bytes(case[3]), "case " .. i .. " (" .. case[1] .. ")")
end

-- The order starts as the machine's in every call.
string.pack(">I", 1)
expect.eq(string.pack("I", 1), "\1\0\0\0", "order reset")

-- Errors: {function, text of the message}
local errors = {
    {function() return string.pack("q", 1) end, "bad code `q'"},
    {function() return string.pack("b q", 1) end, "bad argument #1"},
    {function() return string.pack("i") end, "bad argument #2"},
    {function() return string.pack("i", "x") end, "number expected"},
    {function() return string.pack("b z", 1, {}) end, "bad argument #3"},
    {function() return string.pack("A2", "x") end, "bad argument #3"},
    {function() return string.pack(nil) end, "bad argument #1"},
    -- A length that its prefix cannot hold would corrupt the record.
    {function() return string.pack("p", string.rep("x", 256)) end, "too long"},
    {function() return string.pack("P", string.rep("x", 65536)) end, "too long"},
}
for i, case in ipairs(errors) do
    expect.fails(case[1], case[2], "error " .. i)
end
expect.eq(#string.pack("p", string.rep("x", 255)), 256, "the longest p string")
expect.eq(#string.pack("P", string.rep("x", 65535)), 65537, "the longest P string")
