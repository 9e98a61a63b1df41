-- Asynchronous creation of 3D sprites: the script function gets the sprite on a later frame, or at
-- once for a model already in the cache, also when the model does not load (the sprite is then
-- empty); it is called once and let go afterwards. The sprites are autoreleased: the functions
-- keep them with retain.
local expect = require "expect"
local scenes = require "scenes"

local registry = debug.getregistry()
local function storedFunctions()
    local n = 0
    for _ in pairs(registry.toluafix_refid_function_mapping) do n = n + 1 end
    return n
end
-- Frames until the condition holds (the model is parsed on a worker thread), then a few more.
local function frameUntil(condition)
    local deadline = rk.utils.getTimeInMilliseconds() + 20000
    while not condition() and rk.utils.getTimeInMilliseconds() < deadline do test.frame() end
    for _ = 1, 5 do test.frame() end
end

local stored = storedFunctions()
local calls = {}
local function keep(list) return function(sprite) sprite:retain(); list[#list + 1] = sprite end end
local answer = rk.Sprite3D:createAsync("models/cube.r3t", keep(calls))
expect.truthy(rawequal(answer, rk.Sprite3D), "answers the class")
expect.eq(#calls, 0, "not during the call: the model is not cached yet")
expect.eq(storedFunctions(), stored + 1, "the function is kept until it is called")
frameUntil(function() return #calls > 0 end)
expect.eq(#calls, 1, "called once")
expect.eq(tolua.type(calls[1]), "rk.Sprite3D", "with the sprite")
expect.eq(calls[1]:getMeshCount(), 2, "loaded")
expect.truthy(calls[1]:getSkeleton() ~= nil, "with its skeleton")
expect.eq(storedFunctions(), stored, "and let go after its call")

-- Cached now: the function runs before createAsync returns, with a sprite of its own.
local got = {}
rk.Sprite3D:createAsync("models/cube.r3t", keep(got))
local cached = got[1]
expect.eq(tolua.type(cached), "rk.Sprite3D", "at once")
expect.truthy(not rawequal(cached, calls[1]), "another sprite of the same model")
expect.eq(cached:getMeshCount(), 2, "loaded from the cache")
expect.eq(storedFunctions(), stored, "let go")

-- With a texture for every mesh, and for a model that does not load.
local texturedList, missingList = {}, {}
rk.Sprite3D:createAsync("models/plain.r3t", "models/blue.png", keep(texturedList))
rk.Sprite3D:createAsync("models/missing.r3t", keep(missingList))
frameUntil(function() return #texturedList > 0 and #missingList > 0 end)
local textured, missing = texturedList[1], missingList[1]
expect.eq(textured:getMeshCount(), 2, "the textured model")
expect.eq(tolua.type(missing), "rk.Sprite3D", "a model that does not load still calls back")
expect.eq(missing:getMeshCount(), 0, "with an empty sprite")
expect.eq(storedFunctions(), stored, "both let go")

-- The textured sprite shows the blue texture on its red face.
local scene = scenes.run3d({x = 0, y = 0, z = 3})
textured:setCameraMask(2)
scene:addChild(textured)
test.frame()
expect.eq({test.pixel(480, 320)}, {0, 0, 255, 255}, "the face in the given texture")

-- A value that is no function: the sprite is made, and nothing can be called.
test.log_clear()
rk.Sprite3D:createAsync("models/cube.r3t", 42)
expect.truthy(test.log_contains("function refid '0' does not reference a Lua function"), "nothing to call")

-- From a coroutine: the function runs on the main state on a later frame, after the coroutine has
-- ended, also for a cached model.
local fromCoroutine
coroutine.wrap(function()
    rk.Sprite3D:createAsync("models/plain.r3t", "models/red.png", function(sprite)
        fromCoroutine = {tolua.type(sprite), sprite:getMeshCount()}
    end)
end)()
expect.eq(fromCoroutine, nil, "not while the coroutine runs")
test.frame()
expect.eq(fromCoroutine, {"rk.Sprite3D", 2}, "called back")
expect.eq(storedFunctions(), stored, "let go")
for _, sprite in ipairs({calls[1], cached, textured, missing}) do sprite:release() end
