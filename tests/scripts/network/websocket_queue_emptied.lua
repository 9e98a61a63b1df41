-- rk.WebSocket whatever the script does meanwhile: with the scheduler's queue of functions
-- emptied before every frame (from a script timer), a connection to a server that sends 2,000
-- messages at once gets its open, every message in order and, after close, its close, each once.
local expect = require "expect"

local emptier = require("emptier").start()

local OPEN, MESSAGE, CLOSE, ERROR = 0, 1, 2, 3
local kMessages = 2000
local ws = rk.WebSocket:create(test.ws .. "/count/" .. kMessages)
local events, messages = {}, {}
ws:registerScriptHandler(function() events[#events + 1] = "open" end, OPEN)
ws:registerScriptHandler(function(m) messages[#messages + 1] = m end, MESSAGE)
ws:registerScriptHandler(function() events[#events + 1] = "close" end, CLOSE)
ws:registerScriptHandler(function() events[#events + 1] = "error" end, ERROR)
expect.truthy(test.wait_for(function() return #messages == kMessages end, 30), #messages .. " messages")
expect.eq(events, {"open"})
for i = 1, kMessages do
    if messages[i] ~= tostring(i - 1) then
        error(string.format("message %d is %s", i, tostring(messages[i])))
    end
end
ws:close()
expect.truthy(test.wait_for(function() return #events == 2 end, 30), "closed")
test.wait_for(function() return false end, 0.2) -- a second close would show up here
expect.eq(events, {"open", "close"})
expect.eq(#messages, kMessages)

expect.truthy(emptier.stop() > 10, "the queue was emptied every frame")
