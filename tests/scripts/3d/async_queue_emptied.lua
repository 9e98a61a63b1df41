-- Asynchronous creation of 3D sprites whatever the script does meanwhile: with the scheduler's
-- queue of functions emptied before every frame (from a script timer), every createAsync calls
-- its function once, in the order they were made: models loaded on the task pool, a model that
-- does not load, and a call made from a coroutine, whose answer waits for the engine thread's
-- next pass.
local expect = require "expect"

local emptier = require("emptier").start()

local got = {}
local function record(name)
    return function(sprite) got[#got + 1] = {name, sprite:getMeshCount()} end
end
local function frameUntil(condition)
    local deadline = rk.utils.getTimeInMilliseconds() + 20000
    while not condition() and rk.utils.getTimeInMilliseconds() < deadline do test.frame() end
    for _ = 1, 5 do test.frame() end -- a second call would show up here
end

rk.Sprite3D:createAsync("models/cube.r3t", record("cube"))
rk.Sprite3D:createAsync("models/plain.r3t", "models/blue.png", record("plain"))
rk.Sprite3D:createAsync("models/missing.r3t", record("missing"))
frameUntil(function() return #got >= 3 end)
expect.eq(got, {{"cube", 2}, {"plain", 2}, {"missing", 0}})

coroutine.wrap(function()
    rk.Sprite3D:createAsync("models/cube.r3t", record("cube from a coroutine"))
end)()
expect.eq(#got, 3, "not while the coroutine runs")
frameUntil(function() return #got >= 4 end)
expect.eq(got[4], {"cube from a coroutine", 2})
expect.eq(#got, 4)

expect.truthy(emptier.stop() > 5, "the queue was emptied every frame")
