-- Script functions cross as ids: retained once per conversion, called by the native side with
-- one text, forgotten after as many releases as retains.
local expect = require "expect"
local call = LuaObjcBridge.callStaticMethod
local class = "BridgeTestProxy"

local heard = {}
local function listener(text) heard[#heard + 1] = text; return 5 end

local _, id1 = call(class, "keep", {f = listener})
local _, id2 = call(class, "keep", {f = listener})
expect.eq(id1, id2, "the same function keeps its id")
local _, other = call(class, "keep", {f = function() end})
expect.truthy(other > id1, "a new function gets the next id")

expect.eq({call(class, "call", {id = id1, text = "one"})}, {true, 5}, "call by id")
expect.eq(heard, {"one"}, "the function ran with the text")
expect.eq({call(class, "release", {id = id1})}, {true, 1}, "one retain left")
call(class, "call", {id = id1, text = "two"})
expect.eq(heard, {"one", "two"}, "still callable after one release")
expect.eq({call(class, "release", {id = id1})}, {true, 0}, "last release")
expect.eq({call(class, "call", {id = id1, text = "three"})}, {true, 0}, "forgotten id")
expect.eq(heard, {"one", "two"}, "a forgotten function is not called")
expect.eq({call(class, "release", {id = id1})}, {true, 0}, "releasing an unknown id")
local _, id3 = call(class, "keep", {f = listener})
expect.truthy(id3 > other, "ids are not reused")
expect.eq({call(class, "release", {id = id3})}, {true, 0}, "one retain, one release")

-- From another thread: the call waits for the next frame on the engine thread.
local answers = {}
call(class, "later", {callback = function(text) answers[#answers + 1] = text end, text = "posted"})
expect.eq(answers, {}, "nothing before the frame")
test.frame()
expect.eq(answers, {"posted"}, "the posted call ran at the next frame")
test.frame()
expect.eq(answers, {"posted"}, "and only once")
