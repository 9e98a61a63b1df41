-- Scene triggers implemented by the game's scripts: the scene reader hands the scene's triggers
-- to __onParseConfig as JSON text (kind 1); the script listens to each trigger's events and
-- runs its actions, here a record of which trigger fired with its action's data item.
local expect = require "expect"
local cjson = require "cjson"

local dispatcher = rk.Director:getInstance():getEventDispatcher()
configs = {}
fired = {}

function __onParseConfig(kind, text)
    expect.eq(kind, 1, "scene data comes as the editor configuration")
    local triggers = cjson.decode(text)
    configs[#configs + 1] = #triggers
    for _, trigger in ipairs(triggers) do
        local value = trigger.actions[1].dataitems[1].value
        for _, event in ipairs(trigger.events) do
            dispatcher:addCustomEventListener(event.id, function()
                fired[#fired + 1] = trigger.id .. ":" .. tostring(value)
            end)
        end
    end
    return true
end

-- After the test read the scene in both forms: each form's two triggers arrived; event 3 fires
-- trigger 1 of each, event 4 trigger 2.
function check_scene_triggers()
    expect.eq(configs, {2, 2}, "one configuration per scene")
    dispatcher:dispatchCustomEvent("3")
    dispatcher:dispatchCustomEvent("4")
    expect.eq(fired, {"1:open", "1:open", "2:2.5", "2:2.5"}, "the triggers' actions ran")
end
