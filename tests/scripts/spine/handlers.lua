-- Script handlers of skeleton animations: a second registration replaces the first, the kinds
-- unregistered, unknown kinds, and the handlers released with their node.
local expect = require "expect"
local scenes = require "scenes"

local registry = debug.getregistry()
local function storedFunctions()
    local n = 0
    for _ in pairs(registry.toluafix_refid_function_mapping) do n = n + 1 end
    return n
end

local scene = scenes.run()
test.frame(0.125)
local hero = sp.SkeletonAnimation:create("spine/hero.json", "spine/hero.atlas")
scene:addChild(hero)

local heard = {}
local function listen(name)
    return function(event) heard[#heard + 1] = name .. " " .. event.type .. " " .. event.animation end
end

-- Registering a kind again: only the second function is called, the first is released.
local before = storedFunctions()
hero:registerSpineEventHandler(listen("first"), 0)
hero:registerSpineEventHandler(listen("second"), 0)
expect.eq(storedFunctions(), before + 1, "the replaced function was released")
hero:setAnimation(0, "walk", false)
expect.eq(heard, {"second start walk"}, "the second function only")

-- Kind 6 is no kind: nothing is registered and the function is not kept.
hero:registerSpineEventHandler(listen("sixth"), 6)
expect.eq(storedFunctions(), before + 1, "nothing kept for kind 6")

-- Unregistering a kind removes its listener with its function: no report looks for a released
-- function.
hero:registerSpineEventHandler(listen("interrupt"), 1)
hero:registerSpineEventHandler(listen("dispose"), 4)
hero:registerSpineEventHandler(listen("end"), 2)
hero:unregisterSpineEventHandler(1)
hero:unregisterSpineEventHandler(4)
hero:unregisterSpineEventHandler(2)
heard = {}
test.log_clear()
hero:setAnimation(0, "jump", false)
expect.eq(heard, {"second start jump"}, "no script function for interrupt, end or dispose")
expect.eq(test.log_contains("does not reference a Lua function"), false, "no listener left for interrupt and dispose")

-- Any other number unregisters the start kind's function and its listener.
hero:unregisterSpineEventHandler(9)
heard = {}
test.log_clear()
hero:setAnimation(0, "walk", false)
expect.eq(heard, {}, "the start function is gone")
expect.eq(test.log_contains("does not reference a Lua function"), false, "the start listener went with it")

-- Wrong calls.
expect.fails(function() hero:registerSpineEventHandler(0, 0) end, "error in function 'registerSpineEventHandler'")
expect.fails(function() hero:registerSpineEventHandler(listen("x"), "start") end, "error in function 'registerSpineEventHandler'")
expect.fails(function() hero:registerSpineEventHandler(listen("x"), 0, 1) end, "error in function 'registerSpineEventHandler'")
expect.fails(function() hero:unregisterSpineEventHandler() end, "error in function 'unregisterScriptHandler'")
expect.fails(function() sp.SkeletonAnimation.registerSpineEventHandler(rk.Node:create(), listen("x"), 0) end,
             "error in function 'registerSpineEventHandler'")

-- Released with their node: the node of create, and one of the runtime's own class.
for _, make in ipairs({
    function() return sp.SkeletonAnimation:create("spine/hero.json", "spine/hero.atlas") end,
    function() return sp.SkeletonAnimation:createWithJsonFile("spine/hero.json", "spine/hero.atlas") end,
}) do
    local count = storedFunctions()
    local node = make()
    scene:addChild(node)
    for kind = 0, 5 do node:registerSpineEventHandler(listen("gone"), kind) end
    expect.eq(storedFunctions(), count + 6, "six functions kept")
    test.frame(0.125)
    node:removeFromParent()
    node = nil
    collectgarbage()
    test.frame(0.125)
    expect.eq(storedFunctions(), count, "released with the node")
end
hero:removeFromParent()
