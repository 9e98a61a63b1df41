-- Motion streaks, node grids, progress timers and protected nodes from scripts: what they draw,
-- what they hold, and the forms and error texts of their rows.
local expect = require "expect"
local scenes = require "scenes"

local scene = scenes.run()

local rgb = scenes.rgb

-- A streak follows its node across the screen and leaves a ribbon in its colour.
test.png("streak.png", 8, 8, 255, 255, 255)
local streak = rk.MotionStreak:create(3, 1, 30, {r = 255, g = 255, b = 0}, "streak.png")
expect.eq(tolua.type(streak), "rk.MotionStreak", "streak from a texture file")
expect.eq({streak:isFastMode(), streak:getStroke(), tolua.type(streak:getTexture())}, {true, 30, "rk.Texture2D"}, "made")
scene:addChild(streak)
streak:setPosition(100, 300)
test.frame()
for x = 120, 500, 20 do
    streak:setPosition(x, 300)
    test.frame()
end
local ribbon = rgb(300, 300)
expect.truthy(ribbon[1] > 100 and ribbon[2] > 100 and ribbon[3] < 40, "a yellow ribbon behind the node")
expect.eq(rgb(300, 360), {0, 0, 0}, "as wide as the stroke")
streak:tintWithColor({r = 255})
test.frame()
ribbon = rgb(300, 300)
expect.truthy(ribbon[1] > 100 and ribbon[2] < 40, "tinted red: missing fields read 0")
streak:reset()
test.frame()
expect.eq(rgb(300, 300), {0, 0, 0}, "reset drops the points")
streak:removeFromParent()

-- The forms: nil is the texture form without a texture, a string or number names a file, other
-- values fit neither form.
local noTexture = rk.MotionStreak:create(1, 1, 5, {r = 1}, nil)
expect.eq({tolua.type(noTexture), noTexture:getTexture()}, {"rk.MotionStreak"}, "nil: no texture")
expect.eq(tolua.type(rk.MotionStreak:create(1, 1, 5, {}, 12)), "rk.MotionStreak", "a number names a file")
-- Drawn and updated before initWithFade, a constructed streak draws nothing.
local blank = rk.MotionStreak:new()
scene:addChild(blank)
blank:setPosition(200, 200)
test.frame()
expect.eq(rgb(200, 200), {0, 0, 0}, "nothing drawn")
blank:removeFromParent()
local made = rk.MotionStreak:new()
expect.eq({made:isFastMode(), made:getStroke(), made:getTexture(), made:getBlendFunc()},
    {false, 0, nil, {src = 770, dst = 771}}, "constructed")
expect.eq(made:initWithFade(1, 1, 8, {g = 255}, "streak.png"), true, "initWithFade with a file")
expect.eq(made:initWithFade(1, 1, 8, {g = 255}, made:getTexture()), true, "initWithFade with a texture")
made:setFastMode(false):setStroke(12):setStartingPositionInitialized(true):setBlendFunc({src = 1, dst = 1})
expect.eq({made:isFastMode(), made:getStroke(), made:isStartingPositionInitialized(), made:getBlendFunc()},
    {false, 12, true, {src = 1, dst = 1}}, "setters")
made:setTexture(nil)
expect.eq(made:getTexture(), nil, "nil clears the texture")
local streakErrors = {
    {function() made:initWithFade(1, 1, 8, {}, {}) end,
        "rk.MotionStreak:initWithFade has wrong number of arguments: 5, was expecting 5 \n"},
    {function() made:initWithFade(1, 1, 8, {}, true) end,
        "rk.MotionStreak:initWithFade has wrong number of arguments: 5, was expecting 5 \n"},
    {function() rk.MotionStreak:create(1, 1, 8, {}) end,
        "rk.MotionStreak:create has wrong number of arguments: 4, was expecting 5"},
    {function() rk.MotionStreak:create(1, 1, 8, {}, {}) end,
        "rk.MotionStreak:create has wrong number of arguments: 5, was expecting 5"},
}
for i, c in ipairs(streakErrors) do
    expect.fails(c[1], c[2], "streak error " .. i)
end

-- A node grid holds its target and its grid.
local grid = rk.NodeGrid:create()
expect.eq({tolua.type(grid), grid:getGridRect(), grid:getGrid()}, {"rk.NodeGrid", {x = 0, y = 0, width = 0, height = 0}},
    "no rectangle, no grid")
expect.eq(rk.NodeGrid:create({x = 1, y = 2, width = 3, height = 4}):getGridRect(), {x = 1, y = 2, width = 3, height = 4},
    "with a rectangle")
grid:setGridRect({width = 100, height = 50})
expect.eq(grid:getGridRect(), {x = 0, y = 0, width = 100, height = 50}, "missing fields read 0")
expect.fails(function() rk.NodeGrid:create("x") end, "rk.NodeGrid:create has wrong number of arguments: 1, was expecting 0")
grid:retain()
local target = rk.Node:create()
grid:setTarget(target)
grid:setTarget(target)
test.frame()
expect.eq({tolua.isnull(target), target:getReferenceCount()}, {false, 1}, "the target held once, also when set twice")
grid:setTarget(nil)
expect.truthy(tolua.isnull(target), "nil releases the target")
grid:setGrid(nil)
expect.eq(grid:getGrid(), nil, "no grid")
local fresh = rk.NodeGrid:new()
expect.eq({fresh:getGrid(), fresh:getGridRect()}, {nil, {x = 0, y = 0, width = 0, height = 0}}, "constructed")
grid:release()

-- A bar progress timer from the left shows the left part of its sprite.
test.png("bar.png", 200, 100, 0, 0, 255)
local bar = rk.ProgressTimer:create(rk.Sprite:create("bar.png"))
expect.eq({tolua.type(bar), tolua.type(bar:getSprite()), bar:getType(), bar:getPercentage()},
    {"rk.ProgressTimer", "rk.Sprite", 0, 0}, "created radial and empty")
bar:setType(1)
bar:setMidpoint({x = 0, y = 0})
bar:setBarChangeRate({x = 1, y = 0})
bar:setPercentage(50)
bar:setPosition(480, 320)
scene:addChild(bar)
test.frame()
expect.eq({rgb(400, 320), rgb(470, 320), rgb(500, 320), rgb(560, 320)}, {{0, 0, 255}, {0, 0, 255}, {0, 0, 0}, {0, 0, 0}},
    "half the bar")
expect.eq({bar:getType(), bar:getPercentage(), bar:getMidpoint(), bar:getBarChangeRate()},
    {1, 50, {x = 0, y = 0}, {x = 1, y = 0}}, "values read back")
bar:setBarChangeRate({x = 2, y = -1})
expect.eq(bar:getBarChangeRate(), {x = 2, y = -1}, "the rate is stored unchanged")
-- A radial quarter from twelve o'clock, clockwise and then reversed.
bar:setType(0)
bar:setMidpoint({x = 0.5, y = 0.5})
bar:setPercentage(25)
test.frame()
expect.eq({rgb(500, 340), rgb(460, 340), rgb(500, 300)}, {{0, 0, 255}, {0, 0, 0}, {0, 0, 0}}, "a clockwise quarter")
-- The timer shows a reversed sweep once its percentage changes again.
bar:setReverseDirection(true)
bar:setPercentage(24)
test.frame()
expect.eq({bar:isReverseDirection(), rgb(500, 340), rgb(460, 340)}, {true, {0, 0, 0}, {0, 0, 255}}, "reversed")
bar:removeFromParent()
local timer = rk.ProgressTimer:new()
expect.eq(timer:getSprite(), nil, "constructed without a sprite")
local sprite = rk.Sprite:create("bar.png")
expect.eq(timer:initWithSprite(sprite), true, "initWithSprite")
expect.truthy(rawequal(timer:getSprite(), sprite), "its sprite")
timer:setSprite(nil)
expect.eq({timer:getSprite(), timer:getContentSize()}, {nil, {width = 0, height = 0}}, "nil clears the sprite")
expect.fails(function() timer:setType() end, "rk.ProgressTimer:setType has wrong number of arguments: 0, was expecting 1 \n")
expect.fails(function() rk.ProgressTimer:create() end, "rk.ProgressTimer:create has wrong number of arguments: 0, was expecting 1\n ")

-- Protected children: the three forms of adding, removal with and without clean-up.
local holder = rk.ProtectedNode:create()
local function child(tag)
    local node = rk.Node:create()
    node:setTag(tag)
    node:runAction(rk.DelayTime:create(10))
    return node
end
local a, b, c = child(1), child(2), child(3)
holder:addProtectedChild(a)
holder:addProtectedChild(b, 5)
holder:addProtectedChild(c, 6, 9)
expect.eq({b:getLocalZOrder(), c:getLocalZOrder(), c:getTag()}, {5, 6, 9}, "z orders and tag")
expect.truthy(rawequal(holder:getProtectedChildByTag(9), c), "found by tag")
expect.eq(holder:getProtectedChildByTag(77), nil, "no child with that tag")
expect.eq(#holder:getChildren(), 0, "not ordinary children")
scene:addChild(holder)
holder:removeProtectedChild(a, false)
holder:removeProtectedChildByTag(2, nil)
expect.eq({a:getNumberOfRunningActions(), b:getNumberOfRunningActions()}, {1, 1}, "removed without clean-up")
holder:removeProtectedChild(c)
expect.eq({c:getNumberOfRunningActions(), holder:getProtectedChildByTag(9)}, {0}, "removed with clean-up")
local d = child(4)
holder:addProtectedChild(d)
holder:removeProtectedChildByTag(4)
expect.eq(d:getNumberOfRunningActions(), 0, "by tag with clean-up")
holder:addProtectedChild(rk.Node:create(), 1, 11)
holder:addProtectedChild(rk.Node:create(), 2, 12)
holder:reorderProtectedChild(holder:getProtectedChildByTag(11), 3)
expect.eq(holder:getProtectedChildByTag(11):getLocalZOrder(), 3, "reordered")
holder:sortAllProtectedChildren()
holder:disableCascadeColor():disableCascadeOpacity()
holder:removeAllProtectedChildrenWithCleanup(true)
expect.eq(holder:getProtectedChildByTag(12), nil, "all removed")
holder:addProtectedChild(rk.Node:create(), 0, 13)
holder:removeAllProtectedChildren()
expect.eq(holder:getProtectedChildByTag(13), nil, "all removed again")
local protectedErrors = {
    {function() holder:addProtectedChild(a, true) end,
        "rk.ProtectedNode:addProtectedChild has wrong number of arguments: 2, was expecting 3 \n"},
    {function() holder:addProtectedChild() end,
        "rk.ProtectedNode:addProtectedChild has wrong number of arguments: 0, was expecting 3 \n"},
    {function() holder:removeProtectedChild(a, "no") end,
        "invalid arguments in function 'lua_rook_ProtectedNode_removeProtectedChild'"},
    {function() holder:removeProtectedChild() end,
        "rk.ProtectedNode:removeProtectedChild has wrong number of arguments: 0, was expecting 1 \n"},
    {function() holder:removeProtectedChildByTag(1, 2, 3) end,
        "rk.ProtectedNode:removeProtectedChildByTag has wrong number of arguments: 3, was expecting 1 \n"},
}
for i, e in ipairs(protectedErrors) do
    expect.fails(e[1], e[2], "protected error " .. i)
end
local numeric = rk.Node:create()
holder:addProtectedChild(numeric, "7")
expect.eq(numeric:getLocalZOrder(), 7, "a numeric string converts like the number")
expect.eq(tolua.type(rk.ProtectedNode:new()), "rk.ProtectedNode", "constructed")
