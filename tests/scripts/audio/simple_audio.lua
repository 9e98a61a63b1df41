-- rk.SimpleAudioEngine from a script: music and effects by file name through the search paths.
local expect = require "expect"
local MUTED = 267312043

test.tone("music.wav", 2.0)
test.tone("click.wav", 0.2, 880)

local engine = rk.SimpleAudioEngine:getInstance()
expect.eq(tolua.type(engine), "rk.SimpleAudioEngine")
expect.eq(rawequal(engine, rk.SimpleAudioEngine:getInstance()), true, "one script object")
expect.eq(engine:getMusicVolume(), 0, "nothing started yet")
expect.eq(engine:isMusicPlaying(), false)

-- Effects: a missing file is muted; a played one gives an id that the effect calls accept.
expect.eq(engine:playEffect("missing.wav"), MUTED, "missing file")
local id = engine:playEffect("click.wav")
expect.truthy(id ~= MUTED and id > 0, "an effect id")
expect.eq(rawequal(engine:pauseEffect(id), engine), true, "calls without a result return the object")
engine:resumeEffect(id)
engine:stopEffect(id)
local looped = engine:playEffect("click.wav", true, 1.5, -0.5, 0.5)
expect.truthy(looped ~= MUTED, "with every argument")
engine:pauseAllEffects()
engine:resumeAllEffects()
engine:stopAllEffects()
engine:preloadEffect("click.wav")
engine:unloadEffect("click.wav")
engine:setEffectsVolume(1.5)
expect.eq(engine:getEffectsVolume(), 1, "clamped")

-- Music: once or endlessly, paused and resumed, stopped with or without the flag.
engine:preloadMusic("music.wav")
engine:playMusic("music.wav", true)
expect.eq(engine:isMusicPlaying(), true, "playing")
expect.eq(engine:willPlayMusic(), true)
engine:pauseMusic()
expect.eq(engine:isMusicPlaying(), false, "paused")
engine:resumeMusic()
expect.eq(engine:isMusicPlaying(), true, "resumed")
engine:stopMusic(true)
expect.eq(engine:isMusicPlaying(), false, "stopped with the flag")
engine:resumeMusic()
expect.eq(engine:isMusicPlaying(), false, "a stopped track does not resume")
engine:playMusic("music.wav")
engine:rewindMusic()
expect.eq(engine:isMusicPlaying(), true)
engine:stopMusic()
expect.eq(engine:isMusicPlaying(), false, "stopped without the flag")
engine:setMusicVolume(0.25)
expect.eq(engine:getMusicVolume(), 0.25)

-- Wrong calls.
local cases = {
    {function() engine:playEffect() end, "rk.SimpleAudioEngine:playEffect has wrong number of arguments: 0, was expecting 1 \n"},
    {function() engine:stopMusic(true, 1) end,
     "rk.SimpleAudioEngine:stopBackgroundMusic has wrong number of arguments: 2, was expecting 0 \n"},
    {function() engine:stopEffect({}) end, "invalid arguments in function 'lua_rook_rooksound_SimpleAudioEngine_stopEffect'"},
    {function() rk.SimpleAudioEngine:destroyInstance(1) end,
     "rk.SimpleAudioEngine:end has wrong number of arguments: 1, was expecting 0\n "},
    {function() rk.SimpleAudioEngine.playEffect(rk.Node:create(), "click.wav") end,
     "invalid 'cobj' in function 'lua_rook_rooksound_SimpleAudioEngine_playEffect'"},
}
for i, c in ipairs(cases) do
    expect.fails(c[1], c[2], "case " .. i)
end

-- After destroyInstance the old object names no engine; getInstance gives the new one.
rk.SimpleAudioEngine:destroyInstance()
expect.fails(function() engine:playEffect("click.wav") end,
             "invalid 'cobj' in function 'lua_rook_rooksound_SimpleAudioEngine_playEffect'", "an ended engine")
local fresh = rk.SimpleAudioEngine:getInstance()
expect.eq(fresh:getEffectsVolume(), 0, "a fresh engine has not started")
expect.truthy(fresh:playEffect("click.wav") ~= MUTED, "and starts again")
