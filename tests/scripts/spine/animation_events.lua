-- A skeleton animation node made from the hero's data and atlas files, animations set and queued
-- on two tracks, and the six kinds of report of its animation state heard by script handlers on
-- the fixed-step clock, with their track, loop count and event data; the frame read back.
local expect = require "expect"
local scenes = require "scenes"

local scene = scenes.run()
test.frame(0.125)
local hero = sp.SkeletonAnimation:create("spine/hero.json", "spine/hero.atlas")
expect.eq(tolua.type(hero), "sp.SkeletonAnimation", "created type")
hero:setPosition(480, 320)
scene:addChild(hero)

local kinds = {"start", "interrupt", "end", "complete", "dispose", "event"}
local heard = {}
for kind = 0, 5 do
    hero:registerSpineEventHandler(function(event)
        expect.eq(event.type, kinds[kind + 1], "the handler of kind " .. kind)
        local line = {event.trackIndex, event.type, event.animation, event.loopCount}
        if event.eventData then
            local data = event.eventData
            line[5] = {data.name, data.intValue, data.floatValue, data.stringValue}
        end
        heard[#heard + 1] = line
    end, kind)
end

-- Frames of an eighth of a second until the clock shows `t` seconds since the start.
local clock = 0
local function playUntil(t)
    while clock < t do
        test.frame(0.125)
        clock = clock + 0.125
    end
end
local function expectHeard(expected, what)
    expect.eq(heard, expected, what)
    heard = {}
end

hero:setMix("walk", "jump", 0.25)
expect.truthy(rawequal(hero:setAnimation(0, "walk", true), hero), "setAnimation answers the node")
expect.truthy(rawequal(hero:addAnimation(0, "jump", false, 1.5), hero), "addAnimation answers the node")
hero:setAnimation(1, "blink", false)
expectHeard({{0, "start", "walk", 0}, {1, "start", "blink", 0}}, "entries start when set")

playUntil(0.5)
expectHeard({
    {1, "event", "blink", 0, {"tick", 0, 0, ""}},
    {0, "event", "walk", 0, {"hit", 7, 0.5, "pow"}},
    {1, "complete", "blink", 1},
}, "events, then the track order within a frame")
-- Walk at 0.5: the torso half way (x 50); blink's end hides the head.
expect.eq(scenes.rgb(530, 320), {255, 0, 0}, "the body drawn where the torso is")
expect.eq(scenes.rgb(530, 360), {0, 0, 0}, "the head faded out")
expect.eq(scenes.rgb(480, 320), {0, 0, 0}, "nothing left at the start")

playUntil(1.25)
expectHeard({{0, "complete", "walk", 1}}, "a loop completes")
hero:clearTrack(1)
expectHeard({{1, "end", "blink", 2}, {1, "dispose", "blink", 2}}, "2.5 ends of the animation are 2 loops")

playUntil(1.5)
expectHeard({{0, "event", "walk", 1, {"hit", 7, 0.5, "pow"}}}, "the second loop's event")
playUntil(1.875)
expectHeard({
    {0, "interrupt", "walk", 1},
    {0, "start", "jump", 0},
    {0, "end", "walk", 1},
    {0, "dispose", "walk", 1},
}, "the queued entry takes over, the old one is mixed out and ends after the mix")
playUntil(2.5)
expectHeard({{0, "complete", "jump", 1}}, "the queued entry completes")
hero:clearTracks()
expectHeard({{0, "end", "jump", 1}, {0, "dispose", "jump", 1}}, "cleared")
