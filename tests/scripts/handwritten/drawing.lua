-- Drawing rows written by hand: draw-node polygons, point lists and splines read back from the
-- frame, blend functions given as two numbers, texture parameters and the sprites of a batch
-- node.
local expect = require "expect"

local director = rk.Director:getInstance()
local scene = rk.Scene:create()
director:runWithScene(scene)

local RED = {r = 1, g = 0, b = 0, a = 1}
local GREEN = {r = 0, g = 1, b = 0, a = 1}
local BLUE = {r = 0, g = 0, b = 1, a = 1}

local function rgb(x, y)
    local r, g, b = test.pixel(x, y)
    return {r, g, b}
end
-- Whether some pixel of the square of radius `radius` around (x, y) has the colour.
local function near(x, y, radius, colour)
    for dx = -radius, radius do
        for dy = -radius, radius do
            if expect.same(rgb(x + dx, y + dy), colour) then return true end
        end
    end
    return false
end

-- A filled polygon with a border: red inside, the green border outside the edges.
local node = rk.DrawNode:create()
scene:addChild(node)
local triangle = {{x = 100, y = 100}, {x = 300, y = 100}, {x = 100, y = 300}}
expect.eq(select("#", node:drawPolygon(triangle, 3, RED, 4, GREEN)), 0, "drawPolygon returns nothing")
test.frame()
expect.eq(rgb(150, 150), {255, 0, 0}, "polygon inside")
expect.truthy(near(200, 98, 1, {0, 255, 0}), "polygon border below the lower edge")
expect.eq(rgb(200, 80), {0, 0, 0}, "outside the border")

-- Counts: 0 is a wrong count; a count the points cannot cover, or a point that is no table,
-- draws nothing and raises nothing (also for a count far beyond the table).
expect.fails(function() node:drawPolygon(triangle, 0, RED, 1, GREEN) end,
    "rk.DrawNode:drawPolygon has wrong number of arguments: 5, was expecting 5\n")
expect.fails(function() node:drawPolygon(triangle, 3, RED, 1) end,
    "rk.DrawNode:drawPolygon has wrong number of arguments: 4, was expecting 5\n")
local far = {{x = 500, y = 100}, {x = 700, y = 100}, {x = 500, y = 300}}
local quiet = {
    {"count beyond the points", function() return node:drawPolygon(far, 4, RED, 0, GREEN) end},
    {"count far beyond the points", function() return node:drawPolygon(far, 4294967295, RED, 0, GREEN) end},
    {"a point that is a number", function() return node:drawPolygon({far[1], 5, far[3]}, 3, RED, 0, GREEN) end},
    {"a fill colour that is no table", function() return node:drawPolygon(far, 3, 7, 0, GREEN) end},
    {"a border colour that is no table", function() return node:drawPolygon(far, 3, RED, 0, "x") end},
}
for _, case in ipairs(quiet) do
    expect.eq(select("#", case[2]()), 0, case[1])
end
test.frame()
expect.eq(rgb(550, 150), {0, 0, 0}, "nothing drawn by the refused polygons")

-- Point lists: a solid polygon, an outline, points of two sizes.
node:clear()
expect.eq(select("#", node:drawSolidPoly(far, 3, BLUE)), 0, "drawSolidPoly returns nothing")
node:drawPoly({{x = 100, y = 400}, {x = 300, y = 400}, {x = 300, y = 500}}, 3, false, GREEN)
node:drawPoints({{x = 600, y = 500}, {x = 700, y = 500}, {x = 800, y = 500}}, 3, 9, RED)
node:drawPoints({{x = 600, y = 560}, {x = 700, y = 560}}, 2, RED)
test.frame()
expect.eq(rgb(550, 150), {0, 0, 255}, "solid polygon")
expect.truthy(near(200, 400, 1, {0, 255, 0}), "open outline: first edge")
expect.truthy(near(300, 450, 1, {0, 255, 0}), "open outline: second edge")
expect.eq(rgb(200, 450), {0, 0, 0}, "open outline: not closed, not filled")
for _, x in ipairs({600, 700, 800}) do
    expect.truthy(near(x, 500, 1, {255, 0, 0}), "point of size 9 at " .. x)
    expect.truthy(near(x + 3, 500, 0, {255, 0, 0}), "size 9 reaches 3 pixels out at " .. x)
end
expect.truthy(near(600, 560, 1, {255, 0, 0}), "point of size 1")
expect.eq(rgb(603, 560), {0, 0, 0}, "size 1 does not reach 3 pixels out")

local pointCases = {
    {"drawSolidPoly", function() node:drawSolidPoly(far, 0, BLUE) end, "rk.DrawNode:drawSolidPoly", 3, 3},
    {"drawPoly", function() node:drawPoly(far, 0, true, BLUE) end, "rk.DrawNode:drawPoly", 4, 4},
    {"drawPoints", function() node:drawPoints(far, 0, BLUE) end, "rk.DrawNode:drawPoints", 3, 3},
    {"drawPoints, five", function() node:drawPoints(far, 3, 1, BLUE, 0) end, "rk.DrawNode:drawPoints", 5, 3},
    {"drawPoly, three", function() node:drawPoly(far, 3, BLUE) end, "rk.DrawNode:drawPoly", 3, 4},
}
for _, case in ipairs(pointCases) do
    expect.fails(case[2], string.format("%s has wrong number of arguments: %d, was expecting %d \n",
        case[3], case[4], case[5]), case[1])
end
node:clear()
expect.eq(select("#", node:drawPoly({far[1], 5}, 2, true, BLUE)), 0, "a point that is a number")
expect.eq(select("#", node:drawPoly(far, 3, true, "blue")), 0, "a colour that is no table")
expect.eq(select("#", node:drawSolidPoly(far, 1000000, BLUE)), 0, "a count beyond the points")
test.frame()
expect.eq(rgb(550, 150), {0, 0, 0}, "nothing drawn by the refused lists")

-- Splines through control points: a cardinal spline and a Catmull-Rom curve.
local path = {{x = 100, y = 200}, {x = 200, y = 200}, {x = 300, y = 200}}
expect.eq(select("#", node:drawCardinalSpline(path, 0.5, 20, GREEN)), 0, "cardinal spline returns nothing")
node:drawCatmullRom({{x = 500, y = 200}, {x = 600, y = 200}, {x = 700, y = 200}}, 20, RED)
test.frame()
expect.truthy(near(150, 200, 1, {0, 255, 0}), "cardinal spline")
expect.truthy(near(650, 200, 1, {255, 0, 0}), "Catmull-Rom curve")
expect.fails(function() node:drawCatmullRom(path, 20) end,
    "rk.DrawNode:drawCatmullRom has wrong number of arguments: 2, was expecting 3 \n")
expect.fails(function() node:drawCardinalSpline(path, 0.5, 20) end,
    "rk.DrawNode:drawCardinalSpline has wrong number of arguments: 3, was expecting 4 \n")
expect.eq(select("#", node:drawCatmullRom({}, 20, RED)), 0, "no points: nothing")
expect.eq(select("#", node:drawCardinalSpline(path, "x", 20, RED)), 0, "a tension that is no number")
scene:removeChild(node, true)

-- Blend functions as two numbers (GL_ZERO, GL_ONE keeps what is below: the node vanishes), as
-- one table through the class's own row, and refused when a factor is no number.
test.png("red.png", 8, 8, 255, 0, 0)
local layer = rk.LayerColor:create({r = 255, g = 0, b = 0, a = 255}, 100, 100)
layer:setPosition(100, 100)
local sprite = rk.Sprite:create("red.png")
sprite:setScale(8)
sprite:setPosition(400, 150)
local drawn = rk.DrawNode:create()
drawn:drawSolidPoly({{x = 600, y = 100}, {x = 700, y = 100}, {x = 700, y = 200}, {x = 600, y = 200}}, 4, RED)
scene:addChild(layer)
scene:addChild(sprite)
scene:addChild(drawn)
local blended = {{"rk.LayerColor", layer, 150}, {"rk.Sprite", sprite, 400}, {"rk.DrawNode", drawn, 650}}
for _, case in ipairs(blended) do
    local name, object, x = case[1], case[2], case[3]
    expect.eq(select("#", object:setBlendFunc(0, 1)), 0, name .. ": two numbers return nothing")
    test.frame()
    expect.eq(rgb(x, 150), {0, 0, 0}, name .. ": (0, 1) keeps the background")
    expect.eq(object:setBlendFunc({src = 1, dst = 771}), object, name .. ": the table form returns the object")
    test.frame()
    expect.eq(rgb(x, 150), {255, 0, 0}, name .. ": (1, 771) draws the node")
    expect.eq(select("#", object:setBlendFunc("a", 1)), 0, name .. ": a factor that is no number")
    test.frame()
    expect.eq(rgb(x, 150), {255, 0, 0}, name .. ": nothing changed")
end
expect.fails(function() layer:setBlendFunc() end, "rk.LayerColor:setBlendFunc has wrong number of arguments: 0")
for _, name in ipairs({"rk.DrawNode", "rk.Sprite", "rk.LayerColor", "rk.ParticleSystem", "rk.SpriteBatchNode",
    "rk.MotionStreak", "rk.AtlasNode", "rk.ParticleBatchNode"}) do
    expect.eq(type(rawget(rk[name:sub(4)], "setBlendFunc")), "function", name .. " has its own setBlendFunc")
end

-- Texture parameters reach GL (linear filtering, clamp to the edge).
local texture = director:getTextureCache():addImage("red.png")
expect.eq(select("#", texture:setTexParameters(9729, 9729, 33071, 33071)), 0, "returns nothing")
gl._bindTexture(3553, texture:getName())
expect.eq(gl.getTexParameter(3553, 10241), 9729, "min filter")
expect.eq(gl.getTexParameter(3553, 10240), 9729, "mag filter")
expect.eq(gl.getTexParameter(3553, 10242), 33071, "wrap s")
expect.eq(gl.getTexParameter(3553, 10243), 33071, "wrap t")
texture:setTexParameters(9728, 9728, 10497, 10497)
expect.eq(gl.getTexParameter(3553, 10241), 9728, "min filter back to nearest")
expect.fails(function() texture:setTexParameters(9729, 9729, 33071) end,
    "'setTexParameters' function of Texture2D wrong number of arguments: 3, was expecting 4\n")

-- The sprites of a batch node, each handed out with a reference of the caller's.
local batch = rk.SpriteBatchNode:create("red.png")
local children = {}
for i = 1, 3 do
    children[i] = rk.Sprite:create("red.png")
    batch:addChild(children[i])
end
scene:addChild(batch)
local counts = {}
for i = 1, 3 do counts[i] = children[i]:getReferenceCount() end
local descendants = batch:getDescendants()
expect.eq(#descendants, 3, "three sprites")
for i = 1, 3 do
    expect.eq(tolua.type(descendants[i]), "rk.Sprite", "typed as sprites")
    expect.eq(descendants[i], children[i], "the sprites themselves, in order")
    expect.eq(children[i]:getReferenceCount(), counts[i] + 1, "one reference more")
    descendants[i]:release()
end
expect.eq(#rk.SpriteBatchNode:create("red.png"):getDescendants(), 0, "an empty batch node")
expect.fails(function() batch:getDescendants(1) end,
    "rk.SpriteBatchNode:getDescendants has wrong number of arguments: 1, was expecting 0 \n")
