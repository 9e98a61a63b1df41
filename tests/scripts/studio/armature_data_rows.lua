-- The armature data records of "rks": made by new and create, linked by their add rows and
-- looked up again; colours, copies, vertices and texture names; wrong calls.
local expect = require "expect"
local wrongcalls = require "wrongcalls"
local count, METHOD, STATIC = wrongcalls.count, wrongcalls.METHOD, wrongcalls.STATIC

local classes = {"BaseData", "DisplayData", "SpriteDisplayData", "ArmatureDisplayData", "ParticleDisplayData",
                 "BoneData", "ArmatureData", "FrameData", "MovementBoneData", "MovementData", "AnimationData",
                 "ContourData", "TextureData"}
for _, name in ipairs(classes) do
    local script = "rks." .. name
    expect.eq({tolua.type(rks[name]:new()), tolua.type(rks[name]:create())}, {script, script}, name .. " new and create")
end
for _, name in ipairs({"BoneData", "ArmatureData", "MovementBoneData", "ContourData", "TextureData"}) do
    expect.eq(rks[name]:new():init(), true, name .. ":init")
end

-- Colours: white by default, a missing alpha is opaque.
local pose = rks.BaseData:create()
expect.eq(pose:getColor(), {r = 255, g = 255, b = 255, a = 255}, "a new pose's colour")
expect.eq(pose:setColor({r = 1, g = 2, b = 3}):getColor(), {r = 1, g = 2, b = 3, a = 255}, "no alpha: opaque")
expect.eq(pose:setColor({a = 7}):getColor(), {r = 0, g = 0, b = 0, a = 7}, "missing channels are 0")

-- Copies run the override of the object's own class.
local frame = rks.FrameData:create()
frame:copy(pose)
expect.eq(frame:getColor(), {r = 0, g = 0, b = 0, a = 7}, "a key frame copies a pose")
local sprite, display = rks.SpriteDisplayData:create(), rks.DisplayData:create()
expect.truthy(rawequal(sprite:copy(display), sprite), "copy answers its object")

-- Names without their extension, called on the class table.
for _, c in ipairs({{"hero.png", "hero"}, {"a.b.c", "a.b"}, {"plain", "plain"}, {"", ""}, {12.5, "12"}}) do
    expect.eq(rks.DisplayData:changeDisplayToTexture(c[1]), c[2], "changeDisplayToTexture " .. tostring(c[1]))
end

-- Lists by index: from 0, nil past either end.
local bone = rks.BoneData:create()
bone:addDisplayData(sprite):addDisplayData(display)
expect.truthy(rawequal(bone:getDisplayData(0), sprite) and rawequal(bone:getDisplayData(1), display), "displays")
local track = rks.MovementBoneData:create():addFrameData(frame)
local texture = rks.TextureData:create():addContourData(rks.ContourData:create():addVertex({x = 4}))
for _, c in ipairs({{bone, "getDisplayData", 2}, {bone, "getDisplayData", -1}, {track, "getFrameData", 1},
                    {texture, "getContourData", 5}}) do
    expect.eq(c[1][c[2]](c[1], c[3]), nil, c[2] .. " " .. c[3])
end
expect.truthy(rawequal(track:getFrameData(0), frame), "a track's frame")
expect.eq(tolua.type(texture:getContourData(0)), "rks.ContourData", "a texture's contour")

-- Records by name; a record made by create has the empty name.
local armature = rks.ArmatureData:create():addBoneData(bone)
expect.truthy(rawequal(armature:getBoneData(""), bone) and armature:getBoneData("arm") == nil, "bones by name")
local movement = rks.MovementData:create():addMovementBoneData(track)
expect.truthy(rawequal(movement:getMovementBoneData(""), track) and movement:getMovementBoneData("x") == nil,
              "tracks by name")
local animation = rks.AnimationData:create()
expect.eq(animation:getMovementCount(), 0, "no movements")
animation:addMovement(movement)
expect.truthy(animation:getMovementCount() == 1 and rawequal(animation:getMovement(""), movement), "one movement")
local second = rks.MovementData:create()
animation:addMovement(second)
expect.truthy(animation:getMovementCount() == 1 and rawequal(animation:getMovement(""), second),
              "the same name replaces")
expect.eq(animation:getMovement("walk"), nil, "an unknown movement")

wrongcalls.check({
    {function() bone:addDisplayData(nil) end, "invalid arguments in function 'lua_rook_studio_BoneData_addDisplayData'"},
    {function() armature:addBoneData(rks.FrameData:create()) end,
     "invalid arguments in function 'lua_rook_studio_ArmatureData_addBoneData'"},
    {function() sprite:copy(pose) end, "invalid arguments in function 'lua_rook_studio_SpriteDisplayData_copy'"},
    {function() bone:getDisplayData("first") end,
     "invalid arguments in function 'lua_rook_studio_BoneData_getDisplayData'"},
    {function() bone:getDisplayData() end, count("rks.BoneData:getDisplayData", 0, 1, METHOD)},
    {function() pose:setColor(3) end, "invalid arguments in function 'lua_rook_studio_BaseData_setColor'"},
    {function() rks.DisplayData:changeDisplayToTexture() end, count("rks.DisplayData:changeDisplayToTexture", 0, 1, STATIC)},
    {function() rks.TextureData:create(1) end, count("rks.TextureData:create", 1, 0, STATIC)},
    {function() rks.ContourData:new(1) end, count("rks.ContourData:ContourData", 1, 0, METHOD)},
})
