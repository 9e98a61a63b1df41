-- The director's action manager replaced by a script: the scheduler steps the new one each frame
-- and not the one let go of, which may go with it (the frame after two replacements stepped the
-- freed first replacement: a crash in the plain build, a use after free in the sanitizer one).
local expect = require "expect"
local scenes = require "scenes"

local director = rk.Director:getInstance()
local scene = scenes.run()
local original = director:getActionManager()
original:retain()
director:setActionManager(rk.ActionManager:new())
local manager = rk.ActionManager:new()
director:setActionManager(manager)
test.frame(1 / 60)
expect.truthy(rawequal(director:getActionManager(), manager), "the last one set")

-- A node made now runs its actions on the new manager, stepped by the frames.
local node = rk.Node:create()
scene:addChild(node)
node:runAction(rk.MoveBy:create(0.1, {x = 10, y = 0}))
for _ = 1, 12 do test.frame(1 / 60) end
expect.near(node:getPositionX(), 10, 1e-3, "the new manager's action ran")

-- One made before keeps the manager it was made with, which is stepped no more.
local before = rk.Node:create()
before:setActionManager(original)
scene:addChild(before)
before:runAction(rk.MoveBy:create(0.1, {x = 10, y = 0}))
for _ = 1, 12 do test.frame(1 / 60) end
expect.eq(before:getPositionX(), 0, "the old manager is not stepped")

director:setActionManager(original)
original:release()
for _ = 1, 12 do test.frame(1 / 60) end
expect.near(before:getPositionX(), 10, 1e-3, "set back, the old manager runs again")
