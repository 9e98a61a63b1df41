-- LuaObjcBridge: one call of each return kind, and each error code.
local expect = require "expect"
local call, has = LuaObjcBridge.callStaticMethod, LuaObjcBridge.hasStaticMethod
local class = "BridgeTestProxy"

-- Return kinds: {method, expected result}.
local returns = {
    {"nothing", nil},
    {"version", "1.2.3"},
    {"flag", true},
    {"count", 42},
    {"ratio", 0.5},
    {"record", {n = 7, big = 1099511627779, yes = true, inner = {s = "x"}, other = "<NSArray: 2 objects>"}},
}
for _, case in ipairs(returns) do
    local ok, result = call(class, case[1], nil)
    expect.eq({ok, result}, {true, case[2]}, case[1])
end

-- A result kind the bridge does not convert: true and nil, after a log line.
test.log_clear()
expect.eq({call(class, "precise", nil)}, {true, nil}, "double result")
expect.truthy(test.log_contains("not support return type = d"), "unsupported kind logged")

-- Error codes: {arguments (n of them), expected code}.
local function args(...) return {n = select("#", ...), ...} end
local errors = {
    {args(class, "count"), -1},
    {args(class, "count", nil, nil), -1},
    {args({}, "count", nil), -1},
    {args(class, true, nil), -1},
    {args("NoSuchProxy", "count", nil), -2},
    {args(class, "", nil), -3},
    {args(class, "missing", nil), -5},
    {args("EmptyProxy", "count", nil), -5},
    {args(class, "count", {}), -5},     -- a table asks for "count:"
    {args(class, "explode", nil), -4},
}
for i, case in ipairs(errors) do
    local okay, code = call(unpack(case[1], 1, case[1].n))
    expect.eq({okay, code}, {false, case[2]}, "error case " .. i)
end
expect.truthy(test.log_contains("EXCEPTION THROW"), "exception logged")
expect.truthy(test.log_contains("no pay channel"), "exception reason logged")

-- Numbers count as texts for the names.
expect.eq({call(class, 12, nil)}, {false, -5}, "number as method name")

-- hasStaticMethod: {arguments, ok, code}.
local probes = {
    {args(class, "echo", true), true, 0},
    {args(class, "echo", false), false, -5},
    {args(class, "count", false), true, 0},
    {args(class, "count", nil), true, 0},
    {args(class, "count", 1), false, -5},     -- any true value asks for "count:"
    {args("NoSuchProxy", "count", false), false, -2},
    {args(class, "count"), false, -1},
    {args(class, "", false), false, -3},
}
for i, case in ipairs(probes) do
    expect.eq({has(unpack(case[1], 1, case[1].n))}, {case[2], case[3]}, "probe " .. i)
end
