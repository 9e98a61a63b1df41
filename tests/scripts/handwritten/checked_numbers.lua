-- Numbers that hand-written rows turned into ints, counts and waits without a look at them: NaN
-- and numbers beyond int as a touch priority or mode, a scheduler entry, a listener's kind, a
-- label's alignment; counts beyond the table given as a uniform array's length; a count of
-- projection stacks beyond any; a console wait of years. Each raises an error naming the value
-- (before, the casts were undefined, the counts sized allocations the table did not back, and the
-- wait blocked the frame), and the numbers the rows take still go through.
local expect = require "expect"
local scenes = require "scenes"

local nan, huge = 0 / 0, 1e30
local RANGE = "is not a number from"
local director = rk.Director:getInstance()
local scene = scenes.run()
local layer = rk.Layer:create()
scene:addChild(layer)
local touchNode = rk.Node:create()
scene:addChild(touchNode)
local scheduler = director:getScheduler()
local console = director:getConsole()
local keyboard = rk.EventListenerKeyboard:create()
local font = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
local function nothing() end

-- {function(v), values}: each value makes the call fail with an error naming it.
local ints = {
    {function(v) layer:registerScriptTouchHandler(nothing, false, v) end, {nan, huge, -huge}},
    {function(v) layer:setTouchMode(v) end, {nan, huge, -huge}},
    {function(v) touchNode:setTouchMode(v) end, {nan, huge, -huge}},
    {function(v) scheduler:unscheduleScriptEntry(v) end, {nan, huge, -huge}},
    {function(v) keyboard:registerScriptHandler(nothing, v) end, {nan, huge, -huge}},
    {function(v) rk.Label:createWithTTF("Hi", font, 24, {width = 10, height = 10}, v, 0) end, {nan, huge}},
    {function(v) rk.Label:createWithTTF({fontFilePath = font, fontSize = 20}, "Hi", 1, v) end, {nan, huge}},
    {function(v) console:wait(v) end, {nan, huge, 61}},
    {function(v) director:initProjectionMatrixStack(v) end, {nan, -1}},
}
local function shown(v) return v ~= v and "nan" or string.format("%.9g", v) end
for i, case in ipairs(ints) do
    for _, v in ipairs(case[2]) do
        local message = expect.fails(function() case[1](v) end, shown(v) .. " " .. RANGE, "case " .. i)
        expect.truthy(#message < 300, "a short message")
    end
end

for _, v in ipairs({huge, 17}) do
    expect.fails(function() director:initProjectionMatrixStack(v) end, "a count of " .. shown(v) .. " is more than the 16 given",
        "projection stacks " .. shown(v))
end

-- What they take, as before (touch/touch_rows.lua reads the modes back): numbers within int, waits
-- of nothing, up to 16 projection stacks (0 makes one: every projection reads the first).
touchNode:setTouchMode(-1.7)
layer:setTouchMode(1)
layer:registerScriptTouchHandler(nothing, false, -5)
scheduler:unscheduleScriptEntry(-3)
console:wait(0)
console:wait(-1)
director:initProjectionMatrixStack(16)
director:initProjectionMatrixStack(0)
expect.eq(#director:getMatrix(1), 16, "the projection matrix of the one stack")
director:initProjectionMatrixStack(1)
test.frame()

-- Uniform arrays: the count may not ask for more than the table holds, and the values convert as
-- the engine converts numbers to ints (NaN 0, the ends beyond them).
local program = rk.GLProgramCache:getInstance():getGLProgram("ShaderPositionTextureColor_noMVP")
program:use()
local rows = {
    {"setUniformLocationWith2iv", 2}, {"setUniformLocationWith3iv", 3}, {"setUniformLocationWith4iv", 4},
    {"setUniformLocationWithMatrix2fv", 4}, {"setUniformLocationWithMatrix3fv", 9},
    {"setUniformLocationWithMatrix4fv", 16},
}
for _, row in ipairs(rows) do
    local name, width = row[1], row[2]
    local values = {}
    for i = 1, width * 2 do values[i] = i end
    for _, count in ipairs({3, 4294967295, huge}) do
        expect.fails(function() program[name](program, -1, values, count) end,
            "a count of " .. shown(count) .. " is more than the 2 given", name .. " count " .. count)
    end
    for _, count in ipairs({nan, -1}) do
        expect.fails(function() program[name](program, -1, values, count) end, shown(count) .. " " .. RANGE,
            name .. " count " .. tostring(count))
    end
    expect.fails(function() program[name](program, -1, {}, 1) end, "a count of 1 is more than the 0 given",
        name .. " no values")
    expect.truthy(rawequal(program[name](program, -1, values, 2), program), name .. " two elements")
    expect.truthy(rawequal(program[name](program, -1, {nan, huge, -huge, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}, 1),
        program), name .. " odd values")
    expect.truthy(rawequal(program[name](program, -1, "none", 0), program), name .. " nothing")
end
while gl.getError() ~= 0 do end
