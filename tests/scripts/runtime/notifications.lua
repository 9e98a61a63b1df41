-- The notification centre for scripts: observers enter once per target and name, a posted name
-- calls the function of the first observer of that name with the name, observers leave by
-- target and name or all of a target's at once, and the centre keeps an observer's function
-- only while the observer is in its list.
local expect = require "expect"

local centre = rk.NotificationCenter:getInstance()
expect.truthy(rawequal(centre, rk.NotificationCenter:getInstance()), "one centre")
local a, b = rk.Node:create(), rk.Node:create()
a:retain()
b:retain()

local calls = {}
local kept = setmetatable({}, {__mode = "k"})   -- the functions the centre was given
local function observer(label)
    local f = function(...) calls[#calls + 1] = {label, ...} end
    kept[f] = label
    return f
end
local function keptLabels()
    collectgarbage()
    collectgarbage()
    local labels = {}
    for _, label in pairs(kept) do labels[#labels + 1] = label end
    table.sort(labels)
    return labels
end

expect.eq(centre:addScriptObserver(a, observer("a pause"), "pause"), true, "a observes pause")
expect.eq(centre:addScriptObserver(a, observer("a pause again"), "pause"), false, "not twice")
expect.eq(centre:addScriptObserver(b, observer("b pause"), "pause"), true, "b observes pause")
expect.eq(centre:addScriptObserver(a, observer("a resume"), "resume"), true, "a observes resume")
expect.eq(centre:getObserverCount(), 3)
expect.eq(keptLabels(), {"a pause", "a resume", "b pause"}, "the refused function is not kept")

-- Each step: what it does, then the calls that posting each name makes.
local steps = {
    {"all observing", function() end,
     {pause = {{"a pause", "pause"}}, resume = {{"a resume", "resume"}}, stop = {}, [""] = {}}},
    {"a leaves pause", function() centre:removeScriptObserver(a, "pause") end,
     {pause = {{"b pause", "pause"}}, resume = {{"a resume", "resume"}}}},
    {"leaving twice changes nothing", function() centre:removeScriptObserver(a, "pause") end,
     {pause = {{"b pause", "pause"}}}},
    {"b leaves altogether", function() expect.eq(centre:removeAllObservers(b), 1) end,
     {pause = {}, resume = {{"a resume", "resume"}}}},
    {"a leaves altogether", function() expect.eq(centre:removeAllObservers(a), 1) end,
     {pause = {}, resume = {}}},
}
for _, step in ipairs(steps) do
    step[2]()
    for name, expected in pairs(step[3]) do
        calls = {}
        centre:postNotification(name)
        expect.eq(calls, expected, step[1] .. ": posting '" .. name .. "'")
    end
end
expect.eq(centre:getObserverCount(), 0)
expect.eq(keptLabels(), {}, "functions given back as their observers leave")

-- An observer may leave from inside its own call.
centre:addScriptObserver(a, function(name)
    calls[#calls + 1] = name
    centre:removeScriptObserver(a, name)
end, "once")
calls = {}
centre:postNotification("once")
centre:postNotification("once")
expect.eq(calls, {"once"}, "called once, then gone")

expect.fails(function() centre:addScriptObserver(a, "not a function", "x") end, "addScriptObserver")
expect.fails(function() centre:addScriptObserver(a, function() end) end, "wrong number of arguments")
expect.eq(centre:getObserverCount(), 0, "nothing entered by refused calls")
a:release()
b:release()
