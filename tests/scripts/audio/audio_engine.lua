-- rkexp.AudioEngine from a script: play, pause, resume, stop, loop and the finish callback.
local expect = require "expect"
local audio = rkexp.AudioEngine

-- Decoding runs on worker threads: wait for a state instead of a fixed time, so that a busy
-- machine only makes the test slower.
local function waitFor(what, condition)
    for _ = 1, 400 do
        if condition() then return end
        test.wait(0.025)
    end
    error("timed out waiting for " .. what)
end

test.tone("short.wav", 0.2)
test.tone("long.wav", 2.0)

-- Played once at full volume without a profile; the finish callback runs once, with the id
-- and the path, when the sound ends by itself.
local id = audio:play2d("short.wav")
expect.truthy(id >= 0, "an id")
expect.eq(audio:getState(id), 0, "loading")
expect.eq(audio:getVolume(id), 1, "full volume")
expect.eq(audio:isLoop(id), false, "once")
expect.eq(audio:getProfile(id), nil, "no profile")
local finished = {}
local replaced = false
audio:setFinishCallback(id, function() replaced = true end)
audio:setFinishCallback(id, function(who, path) finished[#finished + 1] = {who, path} end)
waitFor("playing", function() return audio:getState(id) ~= 0 end)
expect.eq(audio:getState(id), 1, "playing")
expect.near(audio:getDuration(id), 0.2, 1e-6, "duration")
waitFor("the finish", function() return #finished > 0 end)
test.wait(0.1)
expect.eq(#finished, 1, "one finish")
expect.eq(finished[1], {id, "short.wav"}, "finish arguments")
expect.eq(replaced, false, "the replaced callback is never called")
expect.eq(audio:getState(id), -1, "forgotten")

-- Looping at half volume until stopped; a stopped sound never calls its callback.
local loop = audio:play2d("short.wav", true, 0.5)
expect.eq(audio:isLoop(loop), true, "loops")
expect.eq(audio:getVolume(loop), 0.5, "half volume")
local loopFinished = false
audio:setFinishCallback(loop, function() loopFinished = true end)
waitFor("the loop", function() return audio:getState(loop) ~= 0 end)
test.wait(0.5)
expect.eq(audio:getState(loop), 1, "still playing past its length")
expect.eq(audio:getPlayingAudioCount(), 1)

-- Pause and resume, one and all.
local long = audio:play2d("long.wav")
waitFor("the long sound", function() return audio:getState(long) ~= 0 end)
expect.eq(rawequal(audio:pause(long), audio), true, "a call without a result returns the class table")
expect.eq(audio:getState(long), 2, "paused")
audio:pauseAll()
expect.eq(audio:getState(loop), 2, "all paused")
local at = audio:getCurrentTime(long)
test.wait(0.2)
expect.near(audio:getCurrentTime(long), at, 1e-3, "a paused sound stays put")
audio:resume(long)
expect.eq(audio:getState(long), 1, "resumed")
audio:resumeAll()
expect.eq(audio:getState(loop), 1, "all resumed")
expect.eq(audio:setCurrentTime(long, 1.5), true, "seek")
expect.truthy(audio:getCurrentTime(long) >= 1.5, "moved")

audio:stop(loop)
expect.eq(audio:getState(loop), -1, "stopped")
audio:stopAll()
expect.eq(audio:getPlayingAudioCount(), 0, "all stopped")
test.wait(0.1)
expect.eq(loopFinished, false, "stopped sounds do not finish")

-- A profile limits its instances; its values are the script's.
local profile = rkexp.AudioProfile:new()
expect.eq(tolua.type(profile), "rkexp.AudioProfile")
expect.eq({profile.name, profile.maxInstances, profile.minDelay}, {"", 0, 0}, "a new profile")
profile.name = "steps"
profile.maxInstances = 1
local first = audio:play2d("long.wav", false, 1, profile)
expect.truthy(first >= 0, "the first play under the profile")
expect.eq(audio:play2d("long.wav", false, 1, profile), -1, "the second is refused")
expect.eq(audio:getProfile("steps").maxInstances, 1, "the profile by name")
expect.eq(audio:getProfile(first), nil, "a number is a name, not an id")
local defaults = audio:getDefaultProfile()
expect.eq(tolua.type(defaults), "rkexp.AudioProfile")
expect.eq(rawequal(defaults, audio:getDefaultProfile()), true, "one script object for the engine's profile")

-- Ending the engine; "end" is a reserved word, so it is called endToLua.
expect.eq(audio["end"], nil, "no key end")
audio:endToLua()
expect.eq(audio:getState(first), -1, "ended")
expect.truthy(audio:play2d("short.wav") >= 0, "a later play starts a new engine")
