-- The script component and the 3D motion streak from scripts: a component made from its file's
-- name answers its script table and runs its update; a streak follows its node through the frame.
local expect = require "expect"

test.write("bundle", "spinner.lua", [[
return {
    name = "spinner",
    update = function(self, dt) spun = (spun or 0) + dt end,
}
]])
local node = rk.Node:create()
local component = rk.ComponentLua:create("spinner.lua")
expect.eq(tolua.type(component), "rk.ComponentLua", "create")
local object = component:getScriptObject()
expect.eq(object.name, "spinner", "its script table")
expect.truthy(rawequal(component:getScriptObject(), object), "the same table again")
-- The table's own functions are the component's methods; the class row calls them through the
-- engine.
expect.truthy(rawequal(rk.ComponentLua.update(component, 0.25), component), "the update row answers the component")
expect.eq(spun, 0.25, "and runs the table's update with the time")
component:update(0.5)
expect.eq(spun, 0.75, "the table's update called as a method")
node:addComponent(component)
-- Made with new from the same file: a table of its own.
local other = rk.ComponentLua:new("spinner.lua")
expect.eq(other:getScriptObject().name, "spinner", "new loads the file too")
expect.truthy(not rawequal(other:getScriptObject(), object), "into a table of its own")
expect.eq(rk.ComponentLua:create("missing.lua"):getScriptObject(), nil, "nil when the file does not load")
-- From a coroutine, the table comes over from the main state.
local fromCoroutine
coroutine.wrap(function() fromCoroutine = component:getScriptObject() end)()
expect.truthy(rawequal(fromCoroutine, object), "the same table inside a coroutine")

-- A streak drawn behind a node that moves across the view, in the orthographic default camera.
local scene = rk.Scene:create()
rk.Director:getInstance():runWithScene(scene)
test.png("white.png", 4, 4, 255, 255, 255)
local streak = rk.MotionStreak3D:create(2, 1, 20, {r = 0, g = 255, b = 0}, "white.png")
streak:setSweepAxis({x = 0, y = 3, z = 0})
scene:addChild(streak)
streak:setPosition({x = 100, y = 300})
test.frame()
for x = 120, 600, 40 do
    streak:setPosition({x = x, y = 300})
    test.frame()
end
local _, g = test.pixel(400, 300)
expect.truthy(g > 0, "the trail crosses the middle of its path")
expect.eq({test.pixel(400, 500)}, {0, 0, 0, 255}, "and nothing far from it")
streak:reset()
test.frame()
expect.eq({test.pixel(400, 300)}, {0, 0, 0, 255}, "reset clears the trail")
