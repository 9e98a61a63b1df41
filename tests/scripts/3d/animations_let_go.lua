-- An animation that the action manager lets go of without stopping it (its node's actions
-- stopped, the one action stopped, the node cleaned up on leaving its parent) leaves the tables
-- of running and fading animations, which are keyed by the node: the node's next animation
-- finds no freed one there to fade out (the sanitizer build stopped on the freed animation in
-- Animate3D::startWithTarget, the plain build crashed later in frames of other animations).
local expect = require "expect"
local scenes = require "scenes"

local scene = scenes.run()
local clip = rk.Animation3D:create("models/cube.r3t")
local sprite = rk.Sprite3D:create("models/cube.r3t")
sprite:retain()
scene:addChild(sprite)
local ways = {
    {"all its node's actions stopped", function(action) sprite:stopAllActions() end},
    {"stopped alone", function(action) sprite:stopAction(action) end},
    {"its node cleaned up", function() sprite:removeFromParent() scene:addChild(sprite) end},
}
for _, way in ipairs(ways) do
    local first = rk.Animate3D:create(clip)
    sprite:runAction(first)
    test.frame(1 / 60)
    way[2](first)
    first = nil
    collectgarbage()
    test.frame(1 / 60) -- the frame's pool lets the first animation go
    local second = rk.Animate3D:create(clip)
    sprite:runAction(second)
    test.frame(1 / 60)
    test.frame(1 / 60)
    expect.eq(sprite:getNumberOfRunningActions(), 1, way[1] .. ": the next animation runs")
    sprite:stopAllActions()
end

-- One animation run on two nodes (the second becomes its target) leaves the tables under the
-- first too when the first's actions go.
local other = rk.Sprite3D:create("models/cube.r3t")
other:retain()
scene:addChild(other)
local shared = rk.Animate3D:create(clip)
sprite:runAction(shared)
other:runAction(shared)
test.frame(1 / 60)
sprite:stopAllActions()
other:stopAllActions()
shared = nil
collectgarbage()
test.frame(1 / 60)
sprite:runAction(rk.Animate3D:create(clip))
test.frame(1 / 60)
expect.eq(sprite:getNumberOfRunningActions(), 1, "after one animation on two nodes: the next one runs")
sprite:release()
other:release()
