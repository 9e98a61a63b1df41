-- Several fingers: one-touch targets follow their own finger, all-touches targets hear every
-- finger, added while the sequence runs and removed while others stay down.
local expect = require "expect"
local touchlog = require "touchlog"

local log = touchlog.install()
local stage = touchlog.stage()

local one = stage.sprite("O", 200, 200)
local all = stage.sprite("T", 500, 200)
for _, node in ipairs({one, all}) do
    node:setTouchEnabled(true)
    node:setTouchSwallowEnabled(false)
end
all:setTouchMode(0)
expect.eq({one:getTouchMode(), all:getTouchMode()}, {1, 0}, "modes")

-- Fingers are numbered by the engine from 0: finger 1 is touch 0, finger 2 touch 1.
local function ids(points)
    local list = {}
    for key, point in pairs(points) do
        expect.eq(point.id, key, "a point's id is its key")
        list[#list + 1] = key
    end
    table.sort(list)
    return table.concat(list, ",")
end

-- Two fingers in one began: the first on the one-touch node, the second on the other.
test.touch("began", {1, 200, 200, 2, 500, 200})
expect.eq(log.take(), {"T capturing began", "T targeting began", "O capturing began", "O targeting began"},
    "both nodes take the sequence, the later-drawn first")

-- A third finger while the sequence runs reaches only the all-touches target, as "added".
test.touch("began", {3, 200, 210})
local events = log.events
expect.eq(log.take(), {"T capturing added", "T targeting added"}, "added touch")
expect.eq(ids(events[2].event.points), "2", "the added touch")
test.touch("ended", {3, 200, 210})
expect.eq(log.take(), {"T capturing removed", "T targeting removed"}, "the third finger lifted")

-- Lifting the first finger ends the one-touch target and tells the other it was removed,
-- although that finger was never on it.
test.touch("moved", {1, 205, 205})
expect.eq(log.take(), {"T capturing moved", "T targeting moved", "O capturing moved", "O targeting moved"},
    "moves reach both")
test.touch("ended", {1, 205, 205})
events = log.events
expect.eq(log.take(), {"T capturing removed", "T targeting removed", "O capturing ended", "O targeting ended"},
    "first finger lifted")
expect.eq(ids(events[2].event.points), "0", "removed carries the lifted touch")
test.touch("moved", {2, 505, 205})
expect.eq(log.take(), {"T capturing moved", "T targeting moved"}, "the one-touch target is gone")

-- The last finger ends the sequence.
test.touch("ended", {2, 505, 205})
events = log.events
expect.eq(log.take(), {"T capturing ended", "T targeting ended"}, "last finger")
expect.eq(ids(events[2].event.points), "1", "ended with the last touch")
test.touch("moved", {2, 505, 205})
expect.eq(log.take(), {}, "no sequence after the last finger")

-- A second finger on another node while a one-touch sequence runs: nobody new is offered it.
test.touch("began", {1, 200, 200})
log.clear()
test.touch("began", {2, 500, 200})
test.touch("ended", {2, 500, 200})
expect.eq(log.take(), {}, "the one-touch target ignores it and T is not offered it")
test.touch("ended", {1, 200, 200})
expect.eq(log.take(), {"O capturing ended", "O targeting ended"}, "the first finger still ends its sequence")
