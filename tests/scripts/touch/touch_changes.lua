-- Touch settings changed while touches are delivered, nodes leaving the scene mid-sequence,
-- and the dispatch going away with its last touchable node (also from inside its own
-- callbacks).
local expect = require "expect"
local touchlog = require "touchlog"

local log = touchlog.install()
local stage = touchlog.stage()

local a = stage.sprite("A", 200, 200)
local b = stage.sprite("B", 230, 230)
expect.eq(test.touchable_count(), nil, "no dispatch before a node is touchable")
a:setTouchEnabled(true)
b:setTouchEnabled(true)
b:setTouchSwallowEnabled(false)
expect.eq(test.touchable_count(), 2, "two touchable nodes")

-- B switches its own touch off on "began": it stays in the list while the touch is delivered,
-- keeps hearing its sequence until the end, and is gone afterwards.
log.hooks.B = function(event, node)
    if event.phase == "targeting" and event.name == "began" then node:setTouchEnabled(false) end
end
test.touch("began", {1, 220, 220})
expect.eq(test.touchable_count(), 1, "B left the list after the scan")
test.touch("moved", {1, 221, 221})
test.touch("ended", {1, 221, 221})
expect.eq(log.take(), {
    "B capturing began", "B targeting began", "A capturing began", "A targeting began",
    "B capturing moved", "B targeting moved", "A capturing moved", "A targeting moved",
    "B capturing ended", "B targeting ended", "A capturing ended", "A targeting ended",
}, "the sequence in progress still reaches B")
test.touch("began", {1, 220, 220})
test.touch("ended", {1, 220, 220})
expect.eq(log.take()[1], "A capturing began", "B is out of the next sequence")
log.hooks.B = nil

-- Switched off by another node's handler during the scan: a node not yet offered the touch
-- is not offered it.
b:setTouchEnabled(true)
log.hooks.B = function(event)
    if event.phase == "targeting" and event.name == "began" then a:setTouchEnabled(false) end
end
test.touch("began", {1, 220, 220})
test.touch("ended", {1, 220, 220})
expect.eq(log.take(), {"B capturing began", "B targeting began", "B capturing ended", "B targeting ended"},
    "A switched off before its turn")
expect.eq(test.touchable_count(), 1, "A removed after the scan")
log.hooks.B = nil
a:setTouchEnabled(true)

-- A node removed from the scene during the sequence gets nothing further.
test.touch("began", {1, 220, 220})
log.clear()
b:removeFromParent()
test.touch("moved", {1, 222, 222})
test.touch("ended", {1, 222, 222})
expect.eq(log.take(), {"A capturing moved", "A targeting moved", "A capturing ended", "A targeting ended"},
    "B dropped at the next move")
b:removeTouchEvent()
expect.eq(test.record_count(b), 0, "B's record is gone")

-- Changing the mode of a touchable node takes it out of the list and puts it back.
a:setTouchMode(0)
expect.eq({test.touchable_count(), a:getTouchMode(), a:isTouchEnabled()}, {1, 0, true}, "mode changed, still touchable")
a:setTouchMode(1)

-- The last touchable node switches itself off inside its "ended" handler: the dispatch goes
-- once the callback is over.
log.hooks.A = function(event, node)
    if event.phase == "targeting" and event.name == "ended" then node:setTouchEnabled(false) end
end
test.touch("began", {1, 200, 200})
test.touch("ended", {1, 200, 200})
expect.eq(log.take(), {"A capturing began", "A targeting began", "A capturing ended", "A targeting ended"},
    "the whole sequence")
expect.eq(test.touchable_count(), nil, "the dispatch went with its last node")
test.touch("began", {1, 200, 200})
test.touch("ended", {1, 200, 200})
expect.eq(log.take(), {}, "nothing is touchable any more")

-- The same from the scan: the node forgets its touch settings on "began".
log.hooks.A = function(event, node)
    if event.phase == "targeting" and event.name == "began" then node:removeTouchEvent() end
end
a:setTouchEnabled(true)
test.touch("began", {1, 200, 200})
test.touch("moved", {1, 201, 201})
test.touch("ended", {1, 201, 201})
expect.eq(log.take(), {"A capturing began", "A targeting began"}, "a node without a record hears nothing more")
expect.eq(test.touchable_count(), nil, "and the dispatch is gone")
log.hooks.A = nil

-- A node switched on by a handler during the scan is offered touches from the next sequence.
local late = stage.sprite("L", 700, 400)
log.hooks.A = function(event)
    if event.phase == "targeting" and event.name == "began" then late:setTouchEnabled(true) end
end
a:setTouchEnabled(true)
test.touch("began", {1, 200, 200})
test.touch("ended", {1, 200, 200})
log.clear()
log.hooks.A = nil
test.touch("began", {1, 700, 400})
test.touch("ended", {1, 700, 400})
expect.eq(log.take(), {"L capturing began", "L targeting began", "L capturing ended", "L targeting ended"},
    "the late node")

-- Forgetting a node's settings: switched on again, it starts from the defaults.
late:setTouchSwallowEnabled(false)
late:setTouchCaptureEnabled(false)
late:removeTouchEvent()
expect.eq({late:isTouchEnabled(), late:isTouchSwallowEnabled(), late:getTouchMode()}, {false, false, 1},
    "no record after removeTouchEvent")
late:setTouchEnabled(true)
expect.eq({late:isTouchEnabled(), late:isTouchSwallowEnabled(), late:isTouchCaptureEnabled()}, {true, true, true},
    "defaults again")
a:removeTouchEvent()
late:removeTouchEvent()
expect.eq({test.touchable_count(), test.record_count()}, {nil, nil}, "both managers are gone with their last record")
