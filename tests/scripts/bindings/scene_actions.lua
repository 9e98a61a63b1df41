-- A node tree under the headless director: a sprite moved and faded by a sequence, the
-- frame read back.
local expect = require "expect"

test.png("red.png", 32, 32, 255, 0, 0)
local director = rk.Director:getInstance()
local scene = rk.Scene:create()
local layer = rk.Layer:create()
scene:addChild(layer)
local sprite = rk.Sprite:create("red.png")
expect.eq(tolua.type(sprite), "rk.Sprite", "created type")
layer:addChild(sprite, 1, 7)
expect.truthy(rawequal(layer:getChildByTag(7), sprite), "one twin per object")
expect.eq(tolua.type(layer:getChildByTag(7)), "rk.Sprite", "a node result typed by its class")
expect.eq(tolua.type(sprite:getParent()), "rk.Layer", "parent type")
expect.eq(layer:getChildrenCount(), 1, "children")
sprite:setPosition(100, 100)
expect.eq({sprite:getPosition()}, {100, 100}, "position")
expect.eq(sprite:getContentSize(), {width = 32, height = 32}, "size of the image")

director:runWithScene(scene)
test.frame()
expect.truthy(rawequal(director:getRunningScene(), scene), "running scene")
expect.eq(tolua.type(director:getRunningScene()), "rk.Scene", "scene type")
local r, g, b = test.pixel(100, 100)
expect.eq({r, g, b}, {255, 0, 0}, "sprite drawn")

local move = rk.MoveTo:create(0.5, {x = 300, y = 200})
local fade = rk.FadeOut:create(0.5)
local seq = rk.Sequence:create(move, fade)
expect.eq(tolua.type(seq), "rk.Sequence", "sequence type")
expect.eq(seq:getDuration(), 1, "sequence duration")
sprite:runAction(seq)
for _ = 1, 36 do test.frame(1 / 60) end
expect.eq({sprite:getPosition()}, {300, 200}, "moved")
r, g, b = test.pixel(300, 200)
expect.truthy(r > 100 and g < 60, "still visible while fading " .. r .. "," .. g)
for _ = 1, 40 do test.frame(1 / 60) end
expect.eq(sprite:getOpacity(), 0, "faded out")
r, g, b = test.pixel(300, 200)
expect.eq({r, g, b}, {0, 0, 0}, "nothing drawn once faded")
expect.truthy(tolua.isnull(seq), "a finished, unowned sequence is gone and its twin emptied")
expect.eq(sprite:getNumberOfRunningActions(), 0, "action removed")

-- Actions composed from a table, repeated, and a delay.
local node = rk.Node:create()
layer:addChild(node)
node:runAction(rk.Sequence:create({rk.DelayTime:create(0.1), rk.MoveBy:create(0.1, {x = 10, y = 0})}))
for _ = 1, 15 do test.frame(1 / 60) end
expect.near(node:getPositionX(), 10, 1e-3, "delay then move")

-- Animate: a sprite showing the frames of an animation in turn.
test.png("green.png", 16, 16, 0, 255, 0)
test.png("blue.png", 16, 16, 0, 0, 255)
local frames = {rk.SpriteFrame:create("green.png", {x = 0, y = 0, width = 16, height = 16}),
                rk.SpriteFrame:create("blue.png", {x = 0, y = 0, width = 16, height = 16})}
local animation = rk.Animation:createWithSpriteFrames(frames, 0.2)
expect.near(animation:getDuration(), 0.4, 1e-6, "animation duration")
local flipbook = rk.Sprite:createWithSpriteFrame(frames[1])
flipbook:setPosition(500, 300)
layer:addChild(flipbook)
flipbook:runAction(rk.Sequence:create(rk.Animate:create(animation), rk.MoveBy:create(0.1, {x = 0, y = 0})))
test.frame(1 / 60)
r, g, b = test.pixel(500, 300)
expect.eq({r, g, b}, {0, 255, 0}, "first frame")
for _ = 1, 15 do test.frame(1 / 60) end
r, g, b = test.pixel(500, 300)
expect.eq({r, g, b}, {0, 0, 255}, "second frame")
