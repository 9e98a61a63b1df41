-- The armature runtime of "rks" driven from a script: the data manager loads the armature
-- "hero" (three bones body > arm > hand; movements "walk", looping over 20 frames with the event
-- "step" on the body at frame 10, and "wave"), an armature made by name plays its movements on
-- the fixed-step clock and reports movement and frame events; bones, displays, skins, tweens,
-- the batch node, asynchronous loading with progress, and wrong calls.
local expect = require "expect"
local wrongcalls = require "wrongcalls"
local count, METHOD, STATIC, OVERLOADED, MANUAL =
    wrongcalls.count, wrongcalls.METHOD, wrongcalls.STATIC, wrongcalls.OVERLOADED, wrongcalls.MANUAL

test.hero("")
local manager = rks.ArmatureDataManager:getInstance()
expect.truthy(tolua.type(manager) == "rks.ArmatureDataManager" and rawequal(manager, rks.ArmatureDataManager:getInstance()),
              "one manager")
manager:addArmatureFileInfo("hero.json")
local function keys(t)
    local list = {}
    for k, v in pairs(t) do list[#list + 1] = k .. "=" .. tolua.type(v) end
    table.sort(list)
    return list
end
expect.eq(keys(manager:getArmatureDatas()), {"hero=rks.ArmatureData"}, "armatures by name")
expect.eq(keys(manager:getAnimationDatas()), {"hero=rks.AnimationData"}, "animations by name")
expect.eq(keys(manager:getTextureDatas()), {"arm_a=rks.TextureData", "arm_b=rks.TextureData", "body=rks.TextureData",
                                            "hand=rks.TextureData"}, "textures by name")
expect.eq({manager:getArmatureData("nobody"), manager:getAnimationData("nobody"), manager:getTextureData("nobody")}, {},
          "unknown names")
expect.eq(manager:getAnimationData("hero"):getMovementCount(), 2, "two movements")
expect.eq(manager:getArmatureData("hero"):getBoneData("arm"):getDisplayData(1) ~= nil, true, "the arm's second skin")

-- The armature and its bones.
local hero = rks.Armature:create("hero")
expect.eq({tolua.type(hero), hero:getName()}, {"rks.Armature", "hero"}, "created by name")
expect.eq(keys(hero:getBoneDic()), {"arm=rks.Bone", "body=rks.Bone", "hand=rks.Bone"}, "its bones by name")
local body, arm, hand = hero:getBone("body"), hero:getBone("arm"), hero:getBone("hand")
expect.truthy(rawequal(arm:getParentBone(), body) and rawequal(hand:getArmature(), hero) and
              hero:getBone("tail") == nil, "bone links")
expect.truthy(rawequal(hero:getArmatureData(), manager:getArmatureData("hero")), "its data")
expect.eq({tolua.type(arm:getTween()), tolua.type(arm:getDisplayManager()), tolua.type(arm:getBoneData()),
           tolua.type(arm:getTweenData()), tolua.type(arm:getWorldInfo())},
          {"rks.Tween", "rks.DisplayManager", "rks.BoneData", "rks.FrameData", "rks.BaseData"}, "a bone's parts")
expect.eq({arm:getTween().retain, hero:getAnimation().retain}, {}, "tweens and animations have no rows of rk.Ref")
expect.eq(arm:getDisplayManager():getDecorativeDisplayList(), {}, "display slots have no script class")
expect.eq(arm:getColliderDetector(), nil, "no collider detector class")
local matrix = rks.Bone:create("loose"):getNodeToArmatureTransform()
local identity = {}
for i = 1, 16 do identity[i] = (i == 1 or i == 6 or i == 11 or i == 16) and 1 or 0 end
expect.eq(matrix, identity, "a new bone's transform: identity, 16 numbers")
expect.eq({arm:setIgnoreMovementBoneData(0), arm:getIgnoreMovementBoneData(), arm:isIgnoreMovementBoneData()},
          {nil, true, true}, "0 is a true value")
arm:setIgnoreMovementBoneData(nil)
expect.eq(arm:getIgnoreMovementBoneData(), false, "nil is false")
expect.eq(arm:setBlendFunc({src = 1, dst = 771}):getBlendFunc(), {src = 1, dst = 771}, "a bone's blend function")
local manager2 = arm:getDisplayManager()
expect.eq({manager2:getDisplayRenderNodeType(), type(manager2:containPoint({x = 0, y = 0})),
           type(manager2:containPoint(0, 0)), manager2:getCurrentDisplayIndex()}, {0, "boolean", "boolean", 0},
          "the arm shows its first skin")
arm:changeDisplayWithIndex(1, true)
expect.eq({manager2:getCurrentDisplayIndex(), manager2:isForceChangeDisplay()}, {1, true}, "the second skin")
arm:changeDisplayWithName("arm_a.png", false)
expect.eq(manager2:getCurrentDisplayIndex(), 0, "by name")

-- Playing with events, on the fixed-step clock.
local scene = rk.Scene:create()
scene:addChild(hero)
rk.Director:getInstance():runWithScene(scene)
local animation = hero:getAnimation()
local movements, frames = {}, {}
animation:setMovementEventCallFunc(function(armature, kind, id)
    expect.truthy(rawequal(armature, hero), "the armature")
    movements[#movements + 1] = kind .. " " .. id
end)
animation:setFrameEventCallFunc(function(bone, name, keyFrame, played)
    frames[#frames + 1] = {tolua.type(bone), bone:getName(), name, keyFrame}
end)
animation:play("walk")
expect.eq({animation:getCurrentMovementID(), animation:getMovementCount()}, {"walk", 2}, "playing walk")
for _ = 1, 45 do test.frame() end
expect.eq(movements, {"0 walk", "2 walk", "2 walk"}, "start, then two loops completed")
expect.eq(frames[1], {"rks.Bone", "body", "step", 10}, "the step on the body")
expect.truthy(#frames >= 2, "a step in each loop")
animation:setMovementEventCallFunc(nil)
movements = {}
animation:playWithIndex(1)
expect.eq(animation:getCurrentMovementID(), "wave", "by index")
for _ = 1, 30 do test.frame() end
expect.eq(movements, {}, "a nil listener hears nothing")
animation:playWithNames({"walk", {}, "wave"}, 0, false)
expect.eq(animation:getCurrentMovementID(), "walk", "the first of a list")
animation:playWithIndexes({1}):gotoAndPause(2)
expect.eq(animation:getCurrentMovementID(), "wave", "a list of indexes")
expect.eq(animation:setSpeedScale(2):getSpeedScale(), 2, "speed")

-- Other forms of creation.
for _, c in ipairs({{rks.Armature:create(), 0}, {rks.Armature:create("hero", nil), 3}, {rks.Armature.create("hero"), 0}}) do
    expect.eq({tolua.type(c[1]), #keys(c[1]:getBoneDic())}, {"rks.Armature", c[2]}, "armature created with " .. c[2] .. " bones")
end
expect.eq({tolua.type(rks.Bone:create()), rks.Bone:create():getName(), rks.Bone:create("b"):getName()},
          {"rks.Bone", "", "b"}, "bones")
local skin = rks.Skin:createWithSpriteFrameName("arm_b.png")
expect.eq({tolua.type(skin), skin:getDisplayName(), tolua.type(rks.Skin:create())}, {"rks.Skin", "arm_b.png", "rks.Skin"},
          "skins")
expect.eq(tolua.type(rks.BatchNode:create()), "rks.BatchNode", "batch node")
expect.eq(rks.DisplayManager:create(nil):getCurrentDisplayIndex(), -1, "a display manager of no bone")

wrongcalls.check({
    {function() arm:init() end, count("rks.Bone:init", 0, 1, METHOD)},
    {function() arm:removeFromParent() end, count("rks.Bone:removeFromParent", 0, 1, METHOD)},
    {function() manager2:containPoint(1) end, count("rks.DisplayManager:containPoint", 1, 1, METHOD)},
    {function() arm:addDisplay(rks.BoneData:create(), 0) end, count("rks.Bone:addDisplay", 2, 2, METHOD)},
    {function() rks.Armature:create(1, 2, 3) end, count("rks.Armature:create", 3, 2, OVERLOADED)},
    {function() rks.Bone:create("a", "b") end, count("rks.Bone:create", 2, 0, OVERLOADED)},
    {function() rks.Skin:create("a", "b") end, count("rks.Skin:create", 2, 0, OVERLOADED)},
    {function() animation:play() end, count("rks.ArmatureAnimation:play", 0, 1, METHOD)},
    {function() animation:play("a", 1, 2, 3) end, count("rks.ArmatureAnimation:play", 4, 1, METHOD)},
    {function() hero:getBoneAtPoint("x", 0) end, "invalid arguments in function 'lua_rook_studio_Armature_getBoneAtPoint'"},
    {function() hero:addBone(nil, "body") end, "invalid arguments in function 'lua_rook_studio_Armature_addBone'"},
    {function() manager:addArmatureData("a") end, count("rks.ArmatureDataManager:addArmatureData", 1, 2, METHOD)},
    {function() manager:addArmatureFileInfo("a", "b") end, count("rks.ArmatureDataManager:addArmatureFileInfo", 2, 1, METHOD)},
    {function() rks.ArmatureDataManager:getInstance(1) end, count("rks.ArmatureDataManager:getInstance", 1, 0, STATIC)},
    {function() animation:setMovementEventCallFunc() end,
     count("'setMovementEventCallFunc' function of ArmatureAnimation", 0, 1, MANUAL)},
    {function() animation:setFrameEventCallFunc(1, 2) end,
     count("'setFrameEventCallFunc' function of ArmatureAnimation", 2, 1, MANUAL)},
    {function() manager:addArmatureFileInfoAsync("a", "b", function() end) end,
     count("'addArmatureFileInfoAsync' function of ArmatureDataManager", 3, 2, MANUAL)},
    {function() manager:addArmatureFileInfoAsync({}, function() end) end,
     count("'addArmatureFileInfoAsync' function of ArmatureDataManager", 2, 2, MANUAL)},
    {function() arm:setIgnoreMovementBoneData() end, count("'setIgnoreMovementBoneData' function of Bone ", 0, 1, MANUAL)},
    {function() arm:getIgnoreMovementBoneData(1) end, count("'getIgnoreMovementBoneData' function of Bone ", 1, 0, MANUAL)},
    {function() rks.ArmatureAnimation.setFrameEventCallFunc(hero, nil) end,
     "invalid 'cobj' in function 'lua_rook_ArmatureAnimation_setFrameEventCallFunc'"},
})

-- Loading on the loading thread: the function hears the progress on a later frame. The file
-- brings "hero" again: the records it replaces, which this script has seen, go on the engine
-- thread once the file is delivered.
test.hero("later/")
local replaced = manager:getArmatureData("hero")
local heard = {}
manager:addArmatureFileInfoAsync("later/hero.xml", function(percent) heard[#heard + 1] = percent end)
expect.eq(heard, {}, "not within the call")
for _ = 1, 200 do
    test.frame()
    if #heard > 0 then break end
end
expect.eq(heard, {1}, "all loads done")
expect.truthy(not rawequal(manager:getArmatureData("hero"), replaced), "the new record")
expect.truthy(rawequal(hero:getArmatureData(), replaced), "the armature keeps its record")
hero:removeFromParent()
test.frame()
expect.fails(function() replaced:init() end, "invalid 'cobj' in function 'lua_rook_studio_ArmatureData_init'",
             "the replaced record is gone")

-- A file loaded before is not read again: the function hears the progress within the call.
local again = {}
manager:addArmatureFileInfoAsync("later/hero.xml", function(percent) again[#again + 1] = percent end)
expect.eq(#again, 1, "heard at once")
