-- Scene changes asked for while the director resets, from a "director_reset" listener: each is
-- refused with an error (the reset that runs would free the scene given and the next frame would
-- run it), and scenes change as before once the reset is over.
local expect = require "expect"

local director = rk.Director:getInstance()
local changes = {
    runWithScene = function(s) director:runWithScene(s) end,
    pushScene = function(s) director:pushScene(s) end,
    replaceScene = function(s) director:replaceScene(s) end,
    popScene = function() director:popScene() end,
    popToRootScene = function() director:popToRootScene() end,
    popToSceneStackLevel = function() director:popToSceneStackLevel(1) end,
}
local refusals = {}
local listener = rk.EventListenerCustom:create("director_reset", function()
    for name, change in pairs(changes) do
        local ok, message = pcall(change, rk.Scene:create())
        refusals[name] = not ok and tostring(message) or "accepted"
    end
end)
director:getEventDispatcher():addEventListenerWithFixedPriority(listener, 1)
director:pushScene(rk.Scene:create())
director:restart()
test.frame()
test.frame()
for name in pairs(changes) do
    expect.truthy(refusals[name] and string.find(refusals[name], "rk.Director:" .. name .. ": no scene change while the director resets", 1, true),
        name .. " refused: " .. tostring(refusals[name]))
end
expect.eq(director:getRunningScene(), nil, "no scene after the reset")
-- After the reset scenes change as before.
local after = rk.Scene:create()
director:runWithScene(after)
test.frame()
expect.truthy(rawequal(director:getRunningScene(), after), "the scene set after the reset runs")
