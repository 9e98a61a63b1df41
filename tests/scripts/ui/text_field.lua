-- A text field typed through the keyboard: a tap attaches it, typed text and deletions reach it
-- through the view's text input, a tap outside detaches it, and the script listener hears each
-- step with the field and the event code (on the frame after it: the field reports from its
-- per-frame update).
local expect = require "expect"
local scenes = require "scenes"

local scene = scenes.run()
local field = rkui.TextField:create("name", "", 24)
field:setTouchAreaEnabled(true):setTouchSize({width = 200, height = 40})
field:setPosition(480, 320)
scene:addChild(field)
local events = {}
field:addEventListener(function(sender, code)
    expect.truthy(rawequal(sender, field), "the field sends")
    expect.eq(tolua.type(sender), "rkui.TextField", "as its own class")
    events[#events + 1] = {code, sender:getString()}
end)
test.frame()

expect.eq(test.type("x"), false, "no keyboard before the tap")
test.touch("began", {1, 480, 320})
test.touch("ended", {1, 480, 320})
expect.eq(events, {}, "not before the next frame")
test.frame()
expect.eq(events, {{0, ""}}, "attached by the tap")
expect.eq(test.type("ab"), true, "the keyboard is up")
test.frame()
expect.eq(test.type("c"), true)
test.frame()
expect.eq(test.backspace(), true)
test.frame()
expect.eq(events, {{0, ""}, {2, "ab"}, {2, "abc"}, {3, "ab"}}, "insertions and a deletion")

-- Password mode and a length limit apply to what is typed.
field:setMaxLengthEnabled(true):setMaxLength(4)
test.type("cdef")
test.frame()
expect.eq(field:getString(), "abcd", "cut at the maximum length")
field:setPasswordEnabled(true):setPasswordStyleText("*")
expect.eq({field:isPasswordEnabled(), field:getString()}, {true, "abcd"}, "the text is kept behind the mask")
test.frame() -- (the mask's new style puts the text in again, which the field reports)

-- Typing at the maximum length changes and reports nothing.
events = {}
test.type("z")
test.frame()
expect.eq({field:getString(), events}, {"abcd", {}}, "nothing at the maximum length")

-- A tap elsewhere detaches the field and closes the keyboard.
events = {}
test.touch("began", {1, 100, 100})
test.touch("ended", {1, 100, 100})
test.frame()
expect.eq(events, {{1, "abcd"}}, "detached by a tap outside")
expect.eq(test.type("x"), false, "the keyboard is down")
