-- An animation of frames from one end of int to the other: the frame count is taken in float,
-- not as the difference of the two ints (which overflowed), and the animation runs.
local expect = require "expect"
local scenes = require "scenes"

local scene = scenes.run()
local clip = rk.Animation3D:create("models/cube.r3t")
local sprite = rk.Sprite3D:create("models/cube.r3t")
scene:addChild(sprite)
for _, range in ipairs({{-2 ^ 31, 2 ^ 31 - 1}, {2 ^ 31 - 1, -2 ^ 31}, {0, 2 ^ 31 - 1}}) do
    local animate = rk.Animate3D:createWithFrames(clip, range[1], range[2], 30)
    expect.eq(tolua.type(animate), "rk.Animate3D", "frames " .. range[1] .. " to " .. range[2])
    sprite:runAction(animate)
    test.frame(1 / 60)
    test.frame(1 / 60)
    sprite:stopAllActions()
end
