-- Grid, tile and progress actions from scripts, run on node grids and progress timers through
-- the director's frames: tiles fading out and switched off read back from the frame, the grid
-- stopped, tiles shuffled into a permutation, every effect run, and the forms and error texts.
local expect = require "expect"

local director = rk.Director:getInstance()
local scene = require("scenes").run()
test.frame()
local size = director:getWinSize()
local W, H = size.width, size.height
local function red(x, y)
    local r, g, b = test.pixel(x, y)
    return r > 200 and g < 60 and b < 60
end
-- A node grid over the whole view holding a red layer.
local function redGrid()
    local grid = rk.NodeGrid:create({x = 0, y = 0, width = W, height = H})
    grid:addChild(rk.LayerColor:create({r = 255, g = 0, b = 0, a = 255}))
    scene:addChild(grid)
    return grid
end
local function frames(count, dt)
    for _ = 1, count do test.frame(dt or 1 / 60) end
end

-- Tiles fade from the bottom left towards the top right: half way the bottom-left tile is gone
-- and the top-right one whole; at the end the top-right tile has shrunk around its centre. The
-- grid stays until a StopGrid runs.
local grid = redGrid()
grid:runAction(rk.FadeOutTRTiles:create(1, {width = 4, height = 4}))
test.frame(0)
test.frame(0.5)
expect.eq({red(10, 10), red(W - 10, H - 10)}, {false, true}, "half way")
test.frame(0.5)
test.frame(0.01)
expect.eq({red(W - 10, H - 10), red(W * 7 / 8, H * 7 / 8), red(10, 10)}, {false, true, false}, "at the end")
grid:runAction(rk.StopGrid:create())
test.frame(1 / 60)
expect.eq({red(10, 10), red(W - 10, H - 10), red(W / 2, H / 2)}, {true, true, true}, "the grid stopped")
grid:removeFromParent()

-- Tiles switched off and on by the script while the action is paused.
grid = redGrid()
local manager = director:getActionManager()
local tiles = rk.TurnOffTiles:create(100, {width = 2, height = 2}, 7)
grid:runAction(tiles)
test.frame(0)
manager:pauseTarget(grid)
tiles:turnOffTile({x = 0, y = 0})
test.frame(0)
expect.eq({red(10, 10), red(W - 10, H - 10), red(W - 10, 10)}, {false, true, true}, "bottom-left tile off")
tiles:turnOnTile({x = 0, y = 0})
tiles:turnOffTile({x = 1, y = 1})
test.frame(0)
expect.eq({red(10, 10), red(W - 10, H - 10)}, {true, false}, "on again, the top-right one off")
expect.eq(tiles.getGridRect, nil, "tile actions have no grid rectangle row")
manager:removeAllActionsFromTarget(grid)
grid:removeFromParent()

-- A fade-out tile transformed by the script: shrunk towards its centre by the distance.
grid = redGrid()
local fade = rk.FadeOutTRTiles:create(100, {width = 2, height = 2})
grid:runAction(fade)
test.frame(0)
manager:pauseTarget(grid)
fade:transformTile({x = 0, y = 0}, 0.5)
test.frame(0)
expect.eq({red(10, 10), red(W / 4, H / 4)}, {false, true}, "shrunk tile")
manager:removeAllActionsFromTarget(grid)
grid:removeFromParent()

-- Each fade-out class tests its tiles by its own curve, also through the base row.
local gridSize = {width = 4, height = 4}
local tr, down = rk.FadeOutTRTiles:create(1, gridSize), rk.FadeOutDownTiles:create(1, gridSize)
local at = {width = 1, height = 2}
expect.eq(rk.FadeOutTRTiles.testFunc(down, at, 0.5), down:testFunc(at, 0.5), "the object's own test")
expect.truthy(rk.FadeOutTRTiles.testFunc(down, at, 0.5) ~= tr:testFunc(at, 0.5), "down differs from top-right")
expect.near(tr:testFunc(at, 0.5), (3 / 4) ^ 6, 1e-6, "top-right test")

-- A shuffle moves every tile to another place: the moved places are the whole grid again.
grid = redGrid()
local shuffle = rk.ShuffleTiles:create(0.1, {width = 3, height = 3}, 11)
expect.eq(shuffle:getDelta({width = 0, height = 0}), {width = 0, height = 0}, "no moves before the start")
grid:runAction(shuffle)
test.frame(0)
local seen, moved = {}, 0
for column = 0, 2 do
    for row = 0, 2 do
        local d = shuffle:getDelta({width = column, height = row})
        seen[(column + d.width) .. "," .. (row + d.height)] = true
        if d.width ~= 0 or d.height ~= 0 then moved = moved + 1 end
    end
end
local places = 0
for column = 0, 2 do
    for row = 0, 2 do
        if seen[column .. "," .. row] then places = places + 1 end
    end
end
expect.eq(places, 9, "a permutation of the grid")
expect.truthy(moved > 0, "some tiles moved")
frames(10)
grid:removeFromParent()

-- Grids made by the actions: a new object each time, of the action's kind.
grid = redGrid()
local waves = rk.Waves3D:create(1, {width = 4, height = 3}, 2, 5)
grid:runAction(waves)
test.frame(0)
local g1, g2 = waves:getGrid(), waves:getGrid()
expect.eq({tolua.type(g1), rawequal(g1, g2)}, {"rk.Grid3D", false}, "a new 3D grid on each call")
expect.eq(tolua.type(rk.ShuffleTiles:create(1, {width = 2, height = 2}, 1):getGrid()), "rk.TiledGrid3D", "a tiled grid")
expect.eq(waves:getGridRect(), {x = 0, y = 0, width = W, height = H}, "the rectangle of the node grid's grid")
expect.eq(rk.Waves3D:create(1, {width = 1, height = 1}, 1, 1):getGridRect(), {x = 0, y = 0, width = 0, height = 0},
          "no grid before the start")
grid:removeFromParent()

-- Every effect made by create, typed by its class, run on a node grid to its end.
local sz = {width = 3, height = 2}
local effects = {
    {"Waves3D", {1, sz, 2, 5}, true},
    {"FlipX3D", {1}},
    {"FlipY3D", {1}},
    {"Lens3D", {1, sz, {x = 100, y = 100}, 50}},
    {"Ripple3D", {1, sz, {x = 100, y = 100}, 50, 2, 5}, true},
    {"Shaky3D", {1, sz, 3, true}},
    {"Liquid", {1, sz, 2, 5}, true},
    {"Waves", {1, sz, 2, 5, true, false}, true},
    {"Twirl", {1, sz, {x = 100, y = 100}, 2, 5}, true},
    {"PageTurn3D", {1, sz}},
    {"ShakyTiles3D", {1, sz, 3, false}},
    {"ShatteredTiles3D", {1, sz, 3, true}},
    {"ShuffleTiles", {1, sz, 3}},
    {"FadeOutTRTiles", {1, sz}},
    {"FadeOutBLTiles", {1, sz}},
    {"FadeOutUpTiles", {1, sz}},
    {"FadeOutDownTiles", {1, sz}},
    {"TurnOffTiles", {1, sz, 3}},
    {"TurnOffTiles", {1, sz}},
    {"WavesTiles3D", {1, sz, 2, 5}, true},
    {"JumpTiles3D", {1, sz, 2, 5}, true},
    {"SplitRows", {1, 3}},
    {"SplitCols", {1, 3}},
}
local runners = {}
for i, e in ipairs(effects) do
    local action = rk[e[1]]:create(unpack(e[2], 1, #e[2]))
    expect.eq(tolua.type(action), "rk." .. e[1], "effect " .. i)
    expect.eq(action:getDuration(), 1, "effect " .. i .. " duration")
    if e[3] then
        expect.eq({action:getAmplitude(), action:getAmplitudeRate()}, {5, 1}, "effect " .. i .. " amplitude")
        expect.eq(action:setAmplitude(2):setAmplitudeRate(0.5):getAmplitudeRate(), 0.5, "effect " .. i .. " rate")
    end
    local g = redGrid()
    g:runAction(rk.Sequence:create(action, rk.StopGrid:create()))
    runners[#runners + 1] = g
end
frames(3, 0.5)
for i, g in ipairs(runners) do
    expect.eq(g:getNumberOfRunningActions(), 0, "effect " .. i .. " ran out")
    g:removeFromParent()
end
test.frame(0)
expect.eq({red(10, 10), red(W / 2, H / 2)}, {false, false}, "the effects' grids are gone with their nodes")

-- Values of the init rows and of the defaults.
local lens = rk.Lens3D:create(1, {width = 2}, {x = 10}, 5)
expect.eq(lens:getPosition(), {x = 10, y = 0}, "missing fields read 0")
expect.near(lens:getLensEffect(), 0.7, 1e-6, "lens effect after init")
expect.eq(lens:setLensEffect(2):getLensEffect(), 2, "lens effect set")
expect.eq(lens:setPosition({x = 3, y = 4}):getPosition(), {x = 3, y = 4}, "lens position")
expect.truthy(rawequal(lens:setConcave(true), lens), "concave")
for _, name in ipairs({"Ripple3D", "Twirl"}) do
    local e = rk[name]:new()
    expect.eq(e:getPosition(), {x = 0, y = 0}, name .. " made by new")
    expect.eq(e:setPosition({x = 1, y = 2}):getPosition(), {x = 1, y = 2}, name .. " position")
end
local fresh = rk.Waves3D:new()
fresh:setAmplitudeRate(5)
expect.eq(fresh:initWithDuration(2, {width = 1, height = 1}, 1, 3), true, "init")
expect.eq({fresh:getAmplitudeRate(), fresh:getAmplitude(), fresh:getDuration()}, {1, 3, 2}, "init resets the rate")
expect.eq(tolua.type(rk.Waves:create(1, sz, 1, 1, nil, nil)), "rk.Waves", "nil flags")
expect.eq(tolua.type(rk.Shaky3D:create(1, sz, 1, nil)), "rk.Shaky3D", "nil z flag")
local flip = rk.FlipX3D:new()
expect.eq(flip:initWithSize({width = 2, height = 2}, 1), false, "a flip needs one tile")
expect.eq(flip:initWithSize({width = 1, height = 1}, 1), true, "one tile")
expect.eq(flip:initWithDuration(1), true, "flip init")
expect.eq(rk.GridAction.initWithDuration(rk.Waves3D:new(), 1, {width = 2.5, height = 1}), false, "whole counts only")
for _, name in ipairs({"ShuffleTiles", "TurnOffTiles", "FadeOutBLTiles", "StopGrid", "ReuseGrid", "ProgressTo",
                       "ProgressFromTo", "SplitRows", "SplitCols", "ShakyTiles3D", "ShatteredTiles3D"}) do
    expect.eq(tolua.type(rk[name]:new()), "rk." .. name, name .. " made by new and dropped")
end
expect.eq(rk.ReuseGrid:new():initWithTimes(2), true, "reuse init")
expect.eq(tolua.type(rk.ReuseGrid:create(1)), "rk.ReuseGrid", "reuse grid")
expect.eq(rk.ShuffleTiles:new():initWithDuration(1, sz, 5), true, "shuffle init")
expect.eq(rk.TurnOffTiles:new():initWithDuration(1, sz, 5), true, "turn-off init")
expect.eq(rk.SplitRows:new():initWithDuration(1, 4), true, "split init")
expect.eq(rk.ShakyTiles3D:new():initWithDuration(1, sz, 2, false), true, "shaky tiles init")
test.frame(0)

-- Progress actions on a progress timer.
test.png("progress.png", 100, 20, 0, 255, 0)
local timers = {}
local progress = {
    {function() return rk.ProgressTo:create(0.1, 75) end, 75},
    {function() return rk.ProgressFromTo:create(0.1, 20, 80) end, 80},
    {function() local a = rk.ProgressTo:new(); a:initWithDuration(0.1, 30); return a end, 30},
    {function() local a = rk.ProgressFromTo:new(); a:initWithDuration(0.1, 90, 10); return a end, 10},
}
for i, p in ipairs(progress) do
    local timer = rk.ProgressTimer:create(rk.Sprite:create("progress.png"))
    scene:addChild(timer)
    timer:runAction(p[1]())
    timers[i] = timer
end
test.frame(0)
test.frame(0.05)
expect.near(timers[2]:getPercentage(), 50, 1, "from-to half way")
frames(6, 1 / 60)
for i, p in ipairs(progress) do
    expect.near(timers[i]:getPercentage(), p[2], 1e-3, "progress " .. i)
end

-- The tween reads its key as text; a node that takes no tweens is left alone.
local tween = rk.ActionTween:create(0.05, nil, 0, 1)
expect.eq(tolua.type(tween), "rk.ActionTween", "tween with a nil key")
local plain = rk.Node:create()
scene:addChild(plain)
plain:runAction(tween)
plain:runAction(rk.ActionTween:create(0.05, 5, 0, 1))
frames(5)
expect.eq(plain:getNumberOfRunningActions(), 0, "tweens ran out")
expect.eq(rk.ActionTween:create(1, "k", 0, 1):initWithDuration(2, "width", 1, 0), true, "tween init")

local cases = {
    {function() rk.TurnOffTiles:create(1, sz, "x") end, "rk.TurnOffTiles:create has wrong number of arguments: 3, was expecting 2"},
    {function() rk.TurnOffTiles:create(1) end, "rk.TurnOffTiles:create has wrong number of arguments: 1, was expecting 2"},
    {function() rk.TurnOffTiles:create(1, 5) end, "rk.TurnOffTiles:create has wrong number of arguments: 2, was expecting 2"},
    {function() rk.Waves3D:create(1, sz, 2) end, "rk.Waves3D:create has wrong number of arguments: 3, was expecting 4\n "},
    {function() rk.Waves3D:create(1, 5, 2, 3) end, "invalid arguments in function 'lua_rook_Waves3D_create'"},
    {function() rk.StopGrid:create(1) end, "rk.StopGrid:create has wrong number of arguments: 1, was expecting 0\n "},
    {function() rk.Lens3D:create(1, sz, 5, 3) end, "invalid arguments in function 'lua_rook_Lens3D_create'"},
    {function() rk.ShuffleTiles:create(1, sz, 1):getDelta({x = 1}, 2) end,
     "rk.ShuffleTiles:getDelta has wrong number of arguments: 2, was expecting 1 \n"},
    {function() rk.FadeOutTRTiles:create(1, sz):testFunc(5, 1) end,
     "invalid arguments in function 'lua_rook_FadeOutTRTiles_testFunc'"},
    {function() rk.ProgressTo:create(1) end, "rk.ProgressTo:create has wrong number of arguments: 1, was expecting 2\n "},
    {function() rk.ActionTween:create(1, {}, 0, 1) end, "invalid arguments in function 'lua_rook_ActionTween_create'"},
    {function() rk.PageTurn3D:new() end, "attempt to call method 'new'"},
    {function() rk.Waves3D:new():getGridRect(1) end, "rk.Grid3DAction:getGridRect has wrong number of arguments: 1, was expecting 0 \n"},
}
for i, c in ipairs(cases) do expect.fails(c[1], c[2], "case " .. i) end
