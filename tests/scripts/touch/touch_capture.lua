-- The capturing phase: ancestor records first, refusals, capture switched off, and what the
-- script's answers mean.
local expect = require "expect"
local touchlog = require "touchlog"

local log = touchlog.install()
local stage = touchlog.stage()

-- D lies under the group; the group GP holds PA (no record) holding C.
local d = stage.sprite("D", 450, 250)
local gp = stage.node("GP", 300, 100, 300, 300)
local pa = stage.node("PA", 50, 50, 200, 200, gp)
local c = stage.node("C", 50, 50, 100, 100, pa)
test.frame()
c:setTouchEnabled(true)
d:setTouchEnabled(true)

-- No ancestor record: one capture call on the node itself, then its targeting call.
test.touch("began", {1, 450, 250})
test.touch("ended", {1, 450, 250})
expect.eq(log.take(), {"C capturing began", "C targeting began", "C capturing ended", "C targeting ended"},
    "a node without ancestor records")

-- A record on the grandparent (touch itself off) captures first; the parent without a record
-- is passed over.
gp:setTouchCaptureEnabled(true)
test.touch("began", {1, 450, 250})
test.touch("moved", {1, 451, 251})
test.touch("ended", {1, 451, 251})
expect.eq(log.take(), {
    "GP capturing began", "C capturing began", "C targeting began",
    "GP capturing moved", "C capturing moved", "C targeting moved",
    "GP capturing ended", "C capturing ended", "C targeting ended",
}, "outermost record first")
expect.eq(gp:isTouchEnabled(), false, "the grandparent's touch stays off")

-- The ancestor refuses "began" while capturing: C is skipped and D, next in order, gets it.
log.hooks.GP = function(event)
    if event.phase == "capturing" and event.name == "began" then return false end
end
test.touch("began", {1, 450, 250})
test.touch("ended", {1, 450, 250})
expect.eq(log.take(), {"GP capturing began", "D capturing began", "D targeting began",
    "D capturing ended", "D targeting ended"}, "refused by the ancestor")
log.hooks.GP = nil

-- Capture switched off on the ancestor record: C is never offered anything.
gp:setTouchCaptureEnabled(false)
test.touch("began", {1, 450, 250})
test.touch("ended", {1, 450, 250})
expect.eq(log.take(), {"D capturing began", "D targeting began", "D capturing ended", "D targeting ended"},
    "capture off above C")
gp:setTouchCaptureEnabled(true)

-- An invisible ancestor node (even without a record) hides C from the dispatch.
pa:setVisible(false)
test.touch("began", {1, 450, 250})
test.touch("ended", {1, 450, 250})
expect.eq(log.take()[1], "D capturing began", "invisible parent")
pa:setVisible(true)

-- What the script answers while capturing "began": nothing refuses, true or 1 accepts.
-- The answer of the targeting "began" is ignored.
local cases = {
    {answer = nil, taken = false},
    {answer = false, taken = false},
    {answer = 0, taken = false},
    {answer = true, taken = true},
    {answer = 1, taken = true},
    {answer = 1.5, taken = true},
}
d:setTouchEnabled(false)
for _, case in ipairs(cases) do
    local calls = {}
    rk.Node.EventDispatcher = function(node, index, event)
        calls[#calls + 1] = node:getName() .. " " .. event.phase .. " " .. event.name
        if event.phase == "targeting" then return false end
        if node:getName() == "C" and event.name == "began" then return case.answer end
        return true
    end
    test.touch("began", {1, 450, 250})
    test.touch("moved", {1, 455, 255})
    test.touch("ended", {1, 455, 255})
    local taken = calls[3] == "C targeting began" and calls[6] == "C targeting moved"
    expect.eq(taken, case.taken, "capture answer " .. tostring(case.answer))
end
