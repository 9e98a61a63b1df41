-- rk.WebSocket across the director's restart: the restart closes an open socket. What it had
-- received still reaches its handlers, in order, then its close, once; nothing follows (a send
-- is dropped, the socket stays closed), and a socket made after the restart talks to the server.
local expect = require "expect"

local OPEN, MESSAGE, CLOSE, ERROR = 0, 1, 2, 3
local CLOSING = 2
local function recorded(url)
    local ws = rk.WebSocket:create(url)
    local events = {}
    ws:registerScriptHandler(function() events[#events + 1] = "open" end, OPEN)
    ws:registerScriptHandler(function(m) events[#events + 1] = m end, MESSAGE)
    ws:registerScriptHandler(function() events[#events + 1] = "close" end, CLOSE)
    ws:registerScriptHandler(function() events[#events + 1] = "error" end, ERROR)
    return ws, events
end

-- The server sends its messages at once: the restart comes while they arrive (or after).
local kMessages = 2000
local ws, events = recorded(test.ws .. "/count/" .. kMessages)
expect.truthy(test.wait_for(function() return #events > 0 end), "opened")
rk.Director:getInstance():restart()
expect.truthy(test.wait_for(function() return events[#events] == "close" end), "closed by the restart")
ws:sendString("after the restart")
test.wait_for(function() return false end, 0.3) -- anything more would show up here
expect.eq(events[1], "open")
expect.eq(events[#events], "close")
for i = 2, #events - 1 do
    if events[i] ~= tostring(i - 2) then
        error(string.format("event %d is %s", i, tostring(events[i])))
    end
end
expect.eq(ws:getReadyState(), CLOSING)

local again, later = recorded(test.ws .. "/echo")
expect.truthy(test.wait_for(function() return #later == 1 end), "a new socket opens")
again:sendString("after the restart")
expect.truthy(test.wait_for(function() return #later == 2 end), "and is answered")
expect.eq(later, {"open", "after the restart"})
again:close()
expect.truthy(test.wait_for(function() return #later == 3 end), "closed")
