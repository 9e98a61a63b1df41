-- Values at the ends of what a row takes reach engine code that computes with them: colour
-- levels of NaN and beyond 0 to 1 become bytes, a range near either end of int is doubled by the
-- shaking grid actions, a char map starting near either end of int is subtracted from each
-- character, counts of 2^53 and more size an atlas, a view is made of a rectangle of NaN,
-- patterns and names of a megabyte reach the child enumeration's regular expressions,
-- and a sequence made with "new" and never initialised runs. Each ends as the row's answer, never
-- as a crash (a NaN or a number beyond int cast to a byte or an int, a signed overflow, a
-- division by zero, a stack overflow in the regular expression library, a null action stepped).
local expect = require "expect"

local NaN = 0 / 0
local director = rk.Director:getInstance()
local scene = require("scenes").run()
test.frame()
local function frames(count)
    for _ = 1, count do test.frame(1 / 60) end
end

-- ---- Colour levels --------------------------------------------------------------------------------
local brush = rk.CameraBackgroundBrush:createColorBrush({r = NaN, g = 1e30, b = -1e30, a = 1}, 1)
expect.eq(tolua.type(brush), "rk.CameraBackgroundColorBrush", "a brush of NaN and huge levels")
brush:setColor({r = NaN, g = NaN, b = NaN, a = NaN})
local draw = rk.DrawNode:create()
scene:addChild(draw)
draw:drawPoint({x = 1, y = 1}, 4, {r = NaN, g = 1e30, b = -1e30, a = 1})
draw:drawPoint({x = 3, y = 3}, 4, {r = NaN, g = NaN, b = NaN, a = NaN})
frames(1)

-- ---- Shaking grids of ranges near the ends of int -------------------------------------------------
local grid = rk.NodeGrid:create({x = 0, y = 0, width = 64, height = 64})
grid:addChild(rk.LayerColor:create({r = 255, g = 0, b = 0, a = 255}, 64, 64))
scene:addChild(grid)
for _, range in ipairs({2 ^ 31 - 1, -2 ^ 31, -1}) do
    grid:runAction(rk.ShakyTiles3D:create(0.05, {width = 2, height = 2}, range, true))
    frames(4)
    grid:runAction(rk.Shaky3D:create(0.05, {width = 2, height = 2}, range, true))
    frames(4)
    grid:runAction(rk.ShatteredTiles3D:create(0.05, {width = 2, height = 2}, range, true))
    frames(4)
end
grid:removeFromParent()

-- ---- Char maps starting near the ends of int ------------------------------------------------------
test.png("digits.png", 100, 16, 255, 255, 255)
for _, start in ipairs({-2 ^ 31, 2 ^ 31 - 1}) do
    local atlas = rk.LabelAtlas:_create("42", "digits.png", 10, 16, start)
    expect.eq(atlas:getString(), "42", "a char map starting at " .. start)
    scene:addChild(atlas)
    atlas:setString("0123")
    frames(1)
    atlas:removeFromParent()
end

-- ---- Counts of quads beyond what an atlas holds -------------------------------------------------
for _, count in ipairs({1 / 0, 1e308, 2 ^ 53}) do
    expect.eq(rk.AtlasNode:create("digits.png", 10, 16, count), nil, "an atlas node of " .. count .. " items")
    expect.eq(rk.ParticleBatchNode:create("digits.png", count), nil, "a particle batch of " .. count)
end
expect.eq(tolua.type(rk.AtlasNode:create("digits.png", 10, 16, 1000)), "rk.AtlasNode", "1000 items are taken")

-- ---- A view of a rectangle of NaN and beyond int --------------------------------------------------
local view = rk.GLViewImpl:createWithRect("edges", {x = 0, y = 0, width = NaN, height = 1e308})
expect.eq(tolua.type(view), "rk.GLViewImpl", "a view of NaN by 1e308")

-- ---- Enumeration with patterns and names of a megabyte --------------------------------------------
local MB = string.rep("a", 1024 * 1024)
local parent = rk.Node:create()
local long = rk.Node:create()
long:setName(MB)
parent:addChild(long)
local leaf = rk.Node:create()
leaf:setName("leaf")
parent:addChild(leaf)
local function matches(pattern)
    local seen = {}
    parent:enumerateChildren(pattern, function(child)
        seen[#seen + 1] = child:getName() == MB and "long" or child:getName()
        return false
    end)
    return seen
end
expect.eq(matches(MB), {}, "a pattern of a megabyte matches nothing")
expect.eq(matches("//" .. MB), {}, "nor searched for below")
expect.eq(matches("a*"), {}, "a name of a megabyte is not matched")
expect.eq(matches("l.*"), {"leaf"}, "the others still are")
expect.eq(matches(string.rep("a", 1000) .. "|leaf"), {"leaf"}, "a pattern of 1005 characters is taken")
-- The longest pattern and name taken are 1024 characters; one more matches nothing.
local edge = rk.Node:create()
for _, length in ipairs({1024, 1025}) do
    local child = rk.Node:create()
    child:setName(string.rep("b", length))
    edge:addChild(child)
end
local function lengthsFound(pattern)
    local lengths = {}
    edge:enumerateChildren(pattern, function(child)
        lengths[#lengths + 1] = #child:getName()
        return false
    end)
    return lengths
end
expect.eq(lengthsFound("b*"), {1024}, "a name of 1024 characters is matched, one of 1025 is not")
expect.eq(lengthsFound(string.rep("b", 1024)), {1024}, "a pattern of 1024 characters is taken")
expect.eq(lengthsFound("//" .. string.rep("b", 1024)), {1024}, "and searched for below")
expect.eq(lengthsFound(string.rep("b", 1023) .. "b?"), {}, "a pattern of 1025 characters matches nothing")

-- ---- A sequence never initialised -----------------------------------------------------------------
local node = rk.Node:create()
scene:addChild(node)
node:runAction(rk.Sequence:new())
node:runAction(rk.Sequence:new())
frames(3)
expect.eq(node:getNumberOfRunningActions(), 0, "a sequence of nothing ends at once")
node:runAction(rk.Spawn:new())
frames(3)
