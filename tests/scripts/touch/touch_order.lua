-- The order in which touchable nodes are offered a new touch, the two phases of each
-- delivery, and swallowing.
local expect = require "expect"
local touchlog = require "touchlog"

local log = touchlog.install()
local stage = touchlog.stage()

-- Two overlapping sprites: A covers 150..250, B (drawn later) 180..280 on both axes.
local a = stage.sprite("A", 200, 200)
local b = stage.sprite("B", 230, 230)
a:setTouchEnabled(true)
b:setTouchEnabled(true)
a:setTouchSwallowEnabled(false)
b:setTouchSwallowEnabled(false)

test.touch("began", {1, 220, 220})
test.touch("moved", {1, 225, 225})
test.touch("ended", {1, 225, 225})
expect.eq(log.take(), {
    "B capturing began", "B targeting began", "A capturing began", "A targeting began",
    "B capturing moved", "B targeting moved", "A capturing moved", "A targeting moved",
    "B capturing ended", "B targeting ended", "A capturing ended", "A targeting ended",
}, "neither swallows: both, the later-drawn first")

-- The top one swallows (the default of a record): the touch stops there.
b:setTouchSwallowEnabled(true)
test.touch("began", {1, 220, 220})
test.touch("cancelled", {1, 220, 220})
expect.eq(log.take(), {
    "B capturing began", "B targeting began", "B capturing cancelled", "B targeting cancelled",
}, "the swallowing top sprite only")

-- A point that only A covers, and one that nothing covers.
test.touch("began", {1, 160, 160})
test.touch("ended", {1, 160, 160})
expect.eq(log.take(), {"A capturing began", "A targeting began", "A capturing ended", "A targeting ended"},
    "only A under the point")
test.touch("began", {1, 700, 500})
test.touch("moved", {1, 710, 510})
test.touch("ended", {1, 710, 510})
expect.eq(log.take(), {}, "a touch on no touchable node reaches no script")

-- Edges of the box belong to it.
test.touch("began", {1, 150, 150})
test.touch("ended", {1, 150, 150})
expect.eq(#log.take(), 4, "the corner of A's box")
a:removeTouchEvent()
b:removeTouchEvent()

-- Within a parent: a child of non-negative local Z is drawn after its parent and offered the
-- touch first; a child of negative local Z is drawn before it and offered the touch last.
local p = stage.node("P", 400, 300, 100, 100)
local under = stage.node("N", 10, 10, 50, 50, p, -1)
local over = stage.node("M", 20, 20, 50, 50, p, 1)
test.frame()
for _, node in ipairs({under, p, over}) do
    node:setTouchEnabled(true)
    node:setTouchSwallowEnabled(false)
end
test.touch("began", {1, 440, 340})
test.touch("ended", {1, 440, 340})
local calls = log.take()
expect.eq({unpack(calls, 1, 8)}, {
    "P capturing began", "M capturing began", "M targeting began",
    "P capturing began", "P targeting began",
    "P capturing began", "N capturing began", "N targeting began",
}, "child above the parent first, the child below last, each captured from the parent down")
p:removeFromParent()

-- A higher global Z order comes first wherever the node stands in the tree.
local g1 = stage.sprite("G1", 600, 300)
local g2 = stage.sprite("G2", 620, 320)
test.global_z(g1, 5)
test.frame()
for _, node in ipairs({g1, g2}) do
    node:setTouchEnabled(true)
    node:setTouchSwallowEnabled(false)
end
test.touch("began", {1, 610, 310})
test.touch("ended", {1, 610, 310})
expect.eq({unpack(log.take(), 1, 4)}, {"G1 capturing began", "G1 targeting began", "G2 capturing began",
    "G2 targeting began"}, "global Z before drawing order")
