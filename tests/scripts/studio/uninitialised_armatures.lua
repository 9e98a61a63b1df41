-- Armature objects made by their constructors alone ("new") have no parts until their init: every
-- row answers on them (empty answers, nothing done) instead of reaching parts that are not there,
-- and such objects can be added to a scene and drawn.
local expect = require "expect"

local function fresh(kind)
    if kind == "bone" then return rks.Bone:new() end
    if kind == "boneData" then return rks.BoneData:create() end
    if kind == "display" then return rks.SpriteDisplayData:create() end
    if kind == "armature" then return rks.Armature:new() end
    if kind == "track" then return rks.MovementBoneData:create() end
    if kind == "animation" then return rks.ArmatureAnimation:new() end
    if kind == "animationData" then return rks.AnimationData:create() end
    return kind
end

-- {row, arguments... (names above stand for new objects), expected answer (nil: not checked)}
local cases = {
    Bone = {
        {"isTransformDirty"}, {"setBlendFunc", {src = 1, dst = 1}}, {"updateZOrder"}, {"getDisplayRenderNode"},
        {"addChildBone", "bone"}, {"getWorldInfo"}, {"getTween"}, {"updateColor"}, {"removeDisplay", 0},
        {"setBoneData", "boneData"}, {"addDisplay", nil, 0}, {"addDisplay", "display", 0}, {"removeFromParent", true},
        {"getColliderDetector"}, {"getTweenData"}, {"changeDisplayWithIndex", 0, true},
        {"changeDisplayWithName", "x", true}, {"setArmature", "armature"}, {"removeChildBone", "bone", true},
        {"getNodeToArmatureTransform"}, {"getDisplayManager"}, {"getBoneData"}, {"setIgnoreMovementBoneData", true},
    },
    Tween = {{"getAnimation"}, {"gotoAndPause", 1}, {"play", "track", 1, 1, 1, 0}, {"gotoAndPlay", 1},
             {"setAnimation", "animation"}},
    DisplayManager = {
        {"getDisplayRenderNode"}, {"getAnchorPointInPoints"}, {"removeDisplay", 0}, {"getContentSize"}, {"getBoundingBox"},
        {"addDisplay", nil, 0}, {"addDisplay", "display", 0}, {"containPoint", 1, 2}, {"changeDisplayWithIndex", 0, true},
        {"changeDisplayWithName", "x", false}, {"getAnchorPoint"}, {"setVisible", false},
    },
    ArmatureAnimation = {
        {"play", "walk"}, {"gotoAndPause", 1}, {"playWithIndexes", {0}}, {"setSpeedScale", 2}, {"gotoAndPlay", 1},
        {"playWithNames", {"a"}}, {"getMovementCount"}, {"playWithIndex", 0}, {"getCurrentMovementID"},
        {"setAnimationData", "animationData"},
    },
    Armature = {
        {"getBone", "x"}, {"addBone", "bone", ""}, {"changeBoneParent", "bone", "x"}, {"getBoneAtPoint", 1, 1},
        {"updateOffsetPoint"}, {"removeBone", "bone", true}, {"getOffsetPoints"}, {"getBoneDic"}, {"getAnimation"},
    },
    Skin = {{"getNodeToWorldTransformAR"}, {"updateArmatureTransform"}, {"setBone", "bone"}, {"getDisplayName"}},
}
for class, rows in pairs(cases) do
    for _, row in ipairs(rows) do
        local object = rks[class]:new()
        local args = {}
        for i = 2, table.maxn(row) do args[i - 1] = fresh(row[i]) end
        local ok, message = pcall(object[row[1]], object, unpack(args, 1, table.maxn(row) - 1))
        expect.truthy(ok, "rks." .. class .. ":" .. row[1] .. " on a new object: " .. tostring(message))
    end
end

-- What they answer.
local bone = rks.Bone:new()
expect.eq({bone:getDisplayManager(), bone:getTween(), bone:getDisplayRenderNodeType(), bone:getDisplayRenderNode()},
          {nil, nil, 3, nil}, "a bone without its parts")
local armature = rks.Armature:new()
armature:addBone(rks.Bone:new(), "")
expect.eq({armature:getAnimation(), armature:getBoneDic()}, {nil, {}}, "an armature takes no bone without its parts")
local made = rks.Bone:create("made")
armature:changeBoneParent(made, "")
expect.eq(armature:getBoneDic(), {}, "nor another armature's bone as its own")
expect.eq(rks.ArmatureAnimation:new():getCurrentMovementID(), "", "an animation of no armature")

-- In a scene for a few frames, then let go.
local scene = rk.Scene:create()
rk.Director:getInstance():runWithScene(scene)
for _, class in ipairs({"Bone", "Armature", "Skin"}) do
    local object = rks[class]:new()
    scene:addChild(object)
    test.frame()
    object:removeFromParent(true)
    test.frame()
end
