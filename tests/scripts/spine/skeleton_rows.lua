-- The rows of sp.SkeletonRenderer and sp.SkeletonAnimation: forms, results, the rows whose
-- engine values have no script form, the hand-written rows and wrong calls.
local expect = require "expect"
local scenes = require "scenes"
local wrongcalls = require "wrongcalls"
local count = wrongcalls.count

local scene = scenes.run()
test.frame(0.125)

-- Constructors and create forms.
expect.eq(tolua.type(sp.SkeletonRenderer:new()), "sp.SkeletonRenderer", "new()")
local renderer = sp.SkeletonRenderer:new("spine/hero.json", "spine/hero.atlas")
expect.eq(tolua.type(renderer), "sp.SkeletonRenderer", "new(data, atlas)")
local small = sp.SkeletonRenderer:new("spine/hero.json", "spine/hero.atlas", 0.5)
expect.eq(tolua.type(sp.SkeletonRenderer:create()), "sp.SkeletonRenderer", "create()")
local made = sp.SkeletonRenderer:createWithFile("spine/hero.json", "spine/hero.atlas")
expect.eq(tolua.type(made), "sp.SkeletonRenderer", "createWithFile")
for make, file in pairs({createWithJsonFile = "spine/hero.json", createWithBinaryFile = "spine/hero.skel"}) do
    expect.eq(tolua.type(sp.SkeletonAnimation[make](sp.SkeletonAnimation, file, "spine/hero.atlas")),
              "sp.SkeletonAnimation", make)
end

-- Renderers draw their setup pose; a scale shrinks the skeleton.
renderer:setPosition(200, 200)
small:setPosition(600, 200)
scene:addChild(renderer)
scene:addChild(small)
test.frame(0.125)
expect.eq(scenes.rgb(200, 200), {255, 0, 0}, "body of the renderer")
expect.eq(scenes.rgb(200, 240), {0, 255, 0}, "head of the renderer")
expect.eq(scenes.rgb(600, 220), {0, 255, 0}, "the half-size head is 20 up")
expect.eq(scenes.rgb(600, 230), {0, 0, 0}, "and 8 high each way")

-- Plain rows.
expect.eq(renderer:setTimeScale(2):getTimeScale(), 2, "time scale")
for _, flag in ipairs({"Slots", "Bones", "Meshes"}) do
    expect.eq(renderer["getDebug" .. flag .. "Enabled"](renderer), false, flag .. " off")
    renderer["setDebug" .. flag .. "Enabled"](renderer, true)
    expect.eq(renderer["getDebug" .. flag .. "Enabled"](renderer), true, flag .. " on")
end
test.frame(0.125) -- debug drawing runs
renderer:setDebugSlotsEnabled(false):setDebugBonesEnabled(false):setDebugMeshesEnabled(false) -- the lines cross the regions
expect.eq(renderer:setTwoColorTint(true):isTwoColorTint(), true, "two-colour flag")
expect.eq(renderer:getBlendFunc(), {src = 1, dst = 771}, "premultiplied textures: the premultiplied blend")
expect.eq(renderer:setBlendFunc({src = 770}):getBlendFunc(), {src = 770, dst = 0}, "a missing field reads 0")
expect.truthy(rawequal(renderer:initialize(), renderer), "initialize answers the node")
expect.eq(renderer:getBlendFunc(), {src = 1, dst = 771}, "initialize sets the blend function again")
expect.eq(renderer:setSkin("red"), true, "a skin of the data")
expect.eq(renderer:setSkin("blue"), false, "no such skin")
test.frame(0.125)
expect.eq(scenes.rgb(200, 240), {255, 0, 0}, "the red skin's head")
for _, row in ipairs({"setToSetupPose", "setBonesToSetupPose", "setSlotsToSetupPose"}) do
    expect.truthy(rawequal(renderer[row](renderer), renderer), row)
end
expect.truthy(rawequal(renderer:getSkeleton(), renderer), "getSkeleton answers its first argument")
renderer:initWithJsonFile("spine/hero.json", "spine/hero.atlas", 2)
test.frame(0.125)
expect.eq(scenes.rgb(200, 280), {0, 255, 0}, "initWithJsonFile at scale 2: the head 80 up")
renderer:initWithBinaryFile("spine/hero.skel", "spine/hero.atlas")
test.frame(0.125)
expect.eq(scenes.rgb(200, 240), {0, 255, 0}, "initWithBinaryFile reads the binary data")

-- Animation rows.
local hero = sp.SkeletonAnimation:create("spine/hero.json", "spine/hero.atlas")
scene:addChild(hero)
expect.eq(hero:findAnimation("walk"), "walk", "findAnimation answers its name argument")
expect.eq(hero:addEmptyAnimation(0, 0.25), 0.25, "addEmptyAnimation answers its last argument")
expect.eq(hero:addEmptyAnimation(0, 0.25, 3), 3, "with the delay")
expect.eq(hero:setEmptyAnimation(0, 0.5), 0.5, "setEmptyAnimation answers the mix duration")
for _, row in ipairs({"setCompleteListener", "setDisposeListener", "setEndListener", "setEventListener",
                      "setInterruptListener", "setStartListener"}) do
    expect.truthy(rawequal(hero[row](hero, function() end), hero), row .. " answers the node")
end
expect.truthy(rawequal(hero:setMix("walk", "jump", 0.2), hero), "setMix")
expect.truthy(rawequal(hero:clearTrack(), hero), "clearTrack()")
expect.truthy(rawequal(hero:clearTrack(1), hero), "clearTrack(1)")
expect.truthy(rawequal(hero:setEmptyAnimations(0.1), hero), "setEmptyAnimations")
expect.truthy(rawequal(hero:clearTracks(), hero), "clearTracks")
test.log_clear()
expect.truthy(rawequal(hero:setAnimation(0, "fly", true), hero), "an unknown animation")
expect.truthy(test.log_contains("spine: animation 'fly' not found"), "is logged")

-- Hand-written rows: a failed conversion answers nothing.
expect.eq(select("#", hero:setAnimation(0, {}, true)), 0, "setAnimation with a table for the name")
expect.eq(select("#", hero:addAnimation("x", "walk", true)), 0, "addAnimation with a text for the track")
expect.eq(select("#", hero:addAnimation(0, "walk", true, "soon")), 0, "addAnimation with a text for the delay")
expect.eq(select("#", hero:setBlendFunc(770, "one")), 0, "setBlendFunc with a text")
expect.eq(hero:getBlendFunc(), {src = 1, dst = 771}, "changed nothing")
expect.eq(select("#", hero:setBlendFunc(770, 1)), 0, "setBlendFunc with two numbers answers nothing")
expect.eq(hero:getBlendFunc(), {src = 770, dst = 1}, "and sets them")
expect.truthy(rawequal(hero:setBlendFunc({src = 1, dst = 1}), hero), "a table goes to the renderer's row")
expect.eq(hero:getBlendFunc(), {src = 1, dst = 1}, "and sets it")

-- Wrong calls.
wrongcalls.check({
    {function() sp.SkeletonRenderer:new(1) end, count("sp.SkeletonRenderer:SkeletonRenderer", 1, 2, wrongcalls.METHOD)},
    {function() sp.SkeletonRenderer:new("a", {}) end, count("sp.SkeletonRenderer:SkeletonRenderer", 2, 2, wrongcalls.METHOD)},
    {function() renderer:initWithData(nil) end, "invalid arguments in function 'lua_rook_spine_SkeletonRenderer_initWithData'"},
    {function() renderer:initWithData(nil, true) end, "invalid arguments in function 'lua_rook_spine_SkeletonRenderer_initWithData'"},
    {function() renderer:initWithData() end, count("sp.SkeletonRenderer:initWithData", 0, 1, wrongcalls.METHOD)},
    {function() renderer:setVertexEffect(nil) end, "invalid arguments in function 'lua_rook_spine_SkeletonRenderer_setVertexEffect'"},
    {function() renderer:setVertexEffect() end, count("sp.SkeletonRenderer:setVertexEffect", 0, 1, wrongcalls.METHOD)},
    {function() renderer:initWithJsonFile("a") end, count("sp.SkeletonRenderer:initWithJsonFile", 1, 2, wrongcalls.METHOD)},
    {function() renderer:setTimeScale("fast") end, "invalid arguments in function 'lua_rook_spine_SkeletonRenderer_setTimeScale'"},
    {function() sp.SkeletonRenderer:createWithFile("a") end, count("sp.SkeletonRenderer:createWithFile", 1, 2, wrongcalls.OVERLOADED)},
    {function() sp.SkeletonRenderer:create(1) end, count("sp.SkeletonRenderer:create", 1, 0, wrongcalls.STATIC)},
    {function() sp.SkeletonAnimation:createWithJsonFile() end, count("sp.SkeletonAnimation:createWithJsonFile", 0, 2, wrongcalls.OVERLOADED)},
    {function() sp.SkeletonAnimation:createWithBinaryFile("a", "b", 1, 2) end,
     count("sp.SkeletonAnimation:createWithBinaryFile", 4, 2, wrongcalls.OVERLOADED)},
    {function() sp.SkeletonAnimation:create() end, count("'createWithFile' function of SkeletonAnimation", 0, 2, wrongcalls.MANUAL)},
    {function() sp.SkeletonAnimation:create({}, "spine/hero.atlas") end, "takes file names as strings, not table"},
    {function() hero:setTrackCompleteListener(nil, function() end) end,
     "invalid arguments in function 'lua_rook_spine_SkeletonAnimation_setTrackCompleteListener'"},
    {function() hero:setTrackEventListener(nil, function() end) end,
     "invalid arguments in function 'lua_rook_spine_SkeletonAnimation_setTrackEventListener'"},
    {function() hero:setTrackStartListener(nil) end, count("sp.SkeletonAnimation:setTrackStartListener", 1, 2, wrongcalls.METHOD)},
    {function() hero:addEmptyAnimation(0) end, count("sp.SkeletonAnimation:addEmptyAnimation", 1, 2, wrongcalls.METHOD)},
    {function() hero:clearTrack(0, 1) end, count("sp.SkeletonAnimation:clearTrack", 2, 0, wrongcalls.METHOD)},
    {function() hero:setAnimation(0, "walk") end, count("setAnimation", 2, 3, wrongcalls.METHOD)},
    {function() hero:setAnimation(0, "walk", true, 1) end, count("setAnimation", 4, 3, wrongcalls.METHOD)},
    {function() hero:addAnimation(0, "walk") end, count("addAnimation", 2, 3, wrongcalls.METHOD)},
    {function() hero:setBlendFunc() end, count("sp.SkeletonRenderer:setBlendFunc", 0, 1, wrongcalls.METHOD)},
    {function() hero.setAnimation(rk.Node:create(), 0, "walk", true) end, "invalid 'cobj' in function 'lua_rook_spine_SkeletonAnimation_setAnimation'"},
})
