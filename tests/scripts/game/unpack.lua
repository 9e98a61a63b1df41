-- string.unpack: the formats read back, stops at the first value that does not fit, and the
-- position of the first unread byte.
local expect = require "expect"
require "pack"

local function results(...) return {...} end

-- {data, format, init, results}
local cases = {
    {"xyz", "A2", nil, {3, "xy"}},
    {"xy", "A0", nil, {1, ""}},
    {"xy", "A0", 10, {10, ""}},
    {"xyz", "A5", nil, {1}},
    {"xyz", "A", 3, {4, "z"}},
    {"xyz", "A", 4, {4}},
    {"\255", "c", nil, {2, -1}},
    {"\255", "b", nil, {2, 255}},
    {"\1\0", "i", nil, {1}},                   -- the int does not fit
    {"ab", "b", 2, {3, 98}},
    {"ab", "b", 2.7, {3, 98}},
    {"ab", "b", 5, {5}},
    {"\1\2\3\4\5", "b3 b3", nil, {6, 1, 2, 3, 4, 5}},
    {"\1\2\3", "b0 b", nil, {2, 1}},
    {"ab\0cd", "zz", nil, {6, "ab", "cd"}},
    {"ab\0", "z z", nil, {4, "ab"}},
    {"\2ab", "p", nil, {4, "ab"}},
    {"\5ab", "p", nil, {1}},                   -- the string runs past the end
    {"\0\2ab", ">P", nil, {5, "ab"}},
    {"\2\0ab", "P", nil, {5, "ab"}},
    {"\2\0\0\0\0\0\0\0ab", "a", nil, {11, "ab"}},
    {string.rep("\255", 8) .. "x", "a", nil, {1}}, -- a length beyond any data
    {"\254\255", "h", nil, {3, -2}},
    {"\254\255", ">H", nil, {3, 65279}},
    {"\0\0\0\128", "i", nil, {5, -2147483648}},
    {"\255\255\255\255", "I", nil, {5, 4294967295}},
    {"\254" .. string.rep("\255", 7), "l", nil, {9, -2}},
    {"\0\0\0\63", "f", nil, {5, 0.5}},
    {"\63\240\0\0\0\0\0\0", ">d", nil, {9, 1}},
    {"\1\2", "b,b b", nil, {3, 1, 2}},
}
for i, case in ipairs(cases) do
    expect.eq(results(string.unpack(case[1], case[2], case[3])), case[4], "case " .. i .. " (" .. case[2] .. ")")
end

-- Round trips of every code in both orders ("A" packs strings but reads a count of bytes).
for _, order in ipairs({"<", ">", "="}) do
    local tail = " f d n c b h H i I l L g G"
    local format = order .. "z p P a A3" .. tail
    local values = {"zero", "p", "P", "aaa", "abc", 0.25, 1e300, -3.5, -7, 200, -300, 60000, -70000, 4000000000,
                    -2 ^ 50, 2 ^ 52, 12345, 2 ^ 53}
    local packed = string.pack(order .. "z p P a A" .. tail, unpack(values))
    local back = results(string.unpack(packed, format))
    expect.eq(back[1], #packed + 1, order .. " position")
    table.remove(back, 1)
    expect.eq(back, values, order .. " round trip")
end

-- Errors: {function, text}
local errors = {
    {function() return string.unpack("x", "q") end, "bad code `q'"},
    {function() return string.unpack("x") end, "bad argument #2"},
    {function() return string.unpack(nil, "b") end, "bad argument #1"},
    -- A start before the data would read outside it.
    {function() return string.unpack("abc", "b", 0) end, "initial position"},
    {function() return string.unpack("abc", "b", -1) end, "initial position"},
    -- More values than the script stack can hold fail instead of overflowing it.
    {function() return string.unpack(string.rep("\0", 100000), "b100000") end, "too many results"},
}
for i, case in ipairs(errors) do
    expect.fails(case[1], case[2], "error " .. i)
end
expect.eq(select("#", string.unpack(string.rep("\0", 5000), "b5000")), 5001, "many values")
