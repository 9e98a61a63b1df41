-- rkexp.AudioEngine's wrong calls and the departures of its bindings from the common form.
local expect = require "expect"
local audio = rkexp.AudioEngine

test.tone("tone.wav", 0.3)

local cases = {
    {function() audio:play2d() end, "rkexp.AudioEngine:play2d has wrong number of arguments: 0, was expecting 1\n "},
    {function() audio:play2d("tone.wav", false, 1, nil, 5) end,
     "rkexp.AudioEngine:play2d has wrong number of arguments: 5, was expecting 1\n "},
    {function() audio:play2d("tone.wav", "yes") end, "invalid arguments in function 'lua_rook_audioengine_AudioEngine_play2d'"},
    {function() audio:play2d("tone.wav", false, 1, rk.Node:create()) end,
     "invalid arguments in function 'lua_rook_audioengine_AudioEngine_play2d'"},
    {function() audio:preload({}) end, "rkexp.AudioEngine:preload has wrong number of arguments: 1, was expecting 1"},
    {function() audio:preload() end, "rkexp.AudioEngine:preload has wrong number of arguments: 0, was expecting 1"},
    {function() audio:getProfile({}) end, "rkexp.AudioEngine:getProfile has wrong number of arguments: 1, was expecting 1"},
    {function() audio:setFinishCallback(1) end,
     "rkexp.AudioEngine:setFinishCallback has wrong number of arguments: 1, was expecting 2\n "},
    {function() audio:endToLua(1) end, "rkexp.AudioEngine:end has wrong number of arguments: 1, was expecting 0\n "},
    {function() audio:setVolume(1) end, "rkexp.AudioEngine:setVolume has wrong number of arguments: 1, was expecting 2\n "},
    {function() rkexp.AudioProfile:new(1) end,
     "rkexp.AudioProfile:AudioProfile has wrong number of arguments: 1, was expecting 0 \n"},
}
for i, c in ipairs(cases) do
    expect.fails(c[1], c[2], "case " .. i)
end

-- preload with a function preloads but never calls it.
local called = false
audio:preload("tone.wav", function() called = true end)
test.wait(0.2)
expect.eq(called, false, "the second value of preload is not read")

-- A number is looked up as a profile name, never as an id.
local id = audio:play2d("tone.wav", true)
expect.eq(audio:getProfile(id), nil, "the number is a name")
local three = rkexp.AudioProfile:new()
three.name = 3
audio:play2d("tone.wav", true, 1, three)
expect.eq(audio:getProfile(3).name, "3", "a profile named 3")

-- Field assignments: negative counts give 0, texts that are no number 0, a table no name.
local profile = rkexp.AudioProfile:new()
profile.maxInstances = -1
expect.eq(profile.maxInstances, 0, "negative count")
profile.maxInstances = 2.9
expect.eq(profile.maxInstances, 2, "truncated")
profile.minDelay = "abc"
expect.eq(profile.minDelay, 0, "a text that is no number")
profile.minDelay = "0.25"
expect.eq(profile.minDelay, 0.25, "a numeric text")
profile.name = "ui"
profile.name = {}
expect.eq(profile.name, "ui", "a table leaves the name")

-- The simple queries.
expect.eq(audio:getState(999), -1, "an absent id")
expect.eq(audio:getDuration(999), -1, "no time")
expect.eq(audio:setMaxAudioInstance(25), false, "at most 24")
expect.eq(audio:setMaxAudioInstance(24), true)
expect.eq(audio:getMaxAudioInstance(), 24)
expect.eq(audio:isEnabled(), true)
audio:setEnabled(false)
expect.eq(audio:play2d("tone.wav"), -1, "disabled")
audio:setEnabled(true)
expect.eq(audio:lazyInit(), true)
audio:uncache("tone.wav")
audio:uncacheAll()
expect.eq(audio:getPlayingAudioCount(), 0)

-- A finish callback given something that is no function stores nothing callable: the
-- engine's call finds no function and logs it.
-- Waited for (the sound is decoded on a worker and plays in real time), bounded.
local once = audio:play2d("tone.wav")
audio:setFinishCallback(once, 42)
for _ = 1, 400 do
    if test.log_contains("does not reference a Lua function") then break end
    test.wait(0.025)
end
expect.truthy(test.log_contains("does not reference a Lua function"), "the missing function is logged")
