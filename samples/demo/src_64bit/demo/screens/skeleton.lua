-- A skeleton: the creature of skeleton/creature.json (its atlas skeleton/creature.atlas) bobs on
-- its feet on track 0 ("bob") while it waves its right arm on track 1 ("wave"): the two
-- animations are mixed, each moving its own bones. Its events (a "step" on each foot, a "wave"
-- at the top of the wave) are logged and listed on the screen.
local ui = require "demo.ui"

local skeleton = {}

local EVENT = 5 -- sp.EventType.ANIMATION_EVENT
local SHOWN = 5

function skeleton.create()
    local size = rk.Director:getInstance():getWinSize()
    local scene = rk.Scene:create()
    scene:addChild(rk.LayerColor:create({r = 50, g = 40, b = 60, a = 255}))

    local creature = sp.SkeletonAnimation:create("skeleton/creature.json", "skeleton/creature.atlas")
    creature:setPosition(size.width / 2 - 120, 90)
    creature:setScale(2.5)
    scene:addChild(creature, 1)
    creature:setAnimation(0, "bob", true)
    creature:setAnimation(1, "wave", true)

    -- The last few events, newest on top.
    local lines, count = {}, 0
    local list = ui.label("", 20)
    list:setAnchorPoint({x = 0, y = 1})
    list:setPosition(size.width / 2 + 100, size.height - 120)
    scene:addChild(list, 2)
    creature:registerSpineEventHandler(function(event)
        local data = event.eventData
        count = count + 1
        local text = string.format("%s %s (track %d, %s)", data.name,
            data.stringValue ~= "" and data.stringValue or tostring(data.intValue), event.trackIndex, event.animation)
        release_print("demo: skeleton event: " .. text)
        table.insert(lines, 1, count .. ": " .. text)
        lines[SHOWN + 1] = nil
        list:setString(table.concat(lines, "\n"))
    end, EVENT)

    return {scene = scene, summary = "a creature mixing bob and wave on two tracks"}
end

return skeleton
