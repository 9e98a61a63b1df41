-- ex_helper: the wall clock in whole seconds and in milliseconds.
local expect = require "expect"
expect.eq(type(ex_helper), "table", "global")
expect.eq(require("ex_helper"), ex_helper, "a loaded module")

local t = ex_helper.getCurrentTime()
expect.eq(t % 1, 0, "whole seconds")
expect.truthy(math.abs(t - os.time()) <= 1, "seconds since the epoch")
local tick = ex_helper.getTickCount()
expect.eq(tick % 1, 0, "whole milliseconds")
expect.truthy(math.abs(tick - t * 1000) <= 2000, "milliseconds since the epoch")

-- Calls within one second agree; ticks advance by milliseconds.
local a, b = ex_helper.getCurrentTime(), ex_helper.getCurrentTime()
expect.truthy(b == a or b == a + 1, "same second")
local start = ex_helper.getTickCount()
local later = start
local spins = 0
while later == start and spins < 1e8 do
    later = ex_helper.getTickCount()
    spins = spins + 1
end
expect.truthy(later > start and later - start < 50, "the tick advances in milliseconds")
