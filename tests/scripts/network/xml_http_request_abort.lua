-- rk.XMLHttpRequest aborted while its transfer waits for the HTTP client's one transfer under way
-- (the test allows one) and while it is under way: no handler runs for a send made before the
-- abort, a transfer that had not started is never sent, and a send after a new open goes on
-- as usual.
local expect = require "expect"
local cjson = require "cjson"

-- Whether the server answered a request whose line holds the text.
local function served(text)
    local file = io.open(test.requests_log, "r")
    if not file then return false end
    local all = file:read("*a")
    file:close()
    return all:find(text, 1, true) ~= nil
end

local function counted(method, url)
    local xhr = rk.XMLHttpRequest:new()
    local counter = {calls = 0}
    xhr:registerScriptHandler(function() counter.calls = counter.calls + 1 end)
    xhr:open(method, url)
    return xhr, counter
end

-- The one transfer is under way for a second; the others wait behind it.
local busy, busyCalls = counted("GET", test.http .. "/test/hang?seconds=1")
busy:send()
local waiting, waitingCalls = counted("POST", test.http .. "/test/echo?waiting")
waiting:setRequestHeader("X-Waiting", "yes")
waiting:send("body")
waiting:abort()
expect.eq(waiting.readyState, 0)
local again, againCalls = counted("GET", test.http .. "/test/echo?first")
again:send()
again:abort()
again:open("GET", test.http .. "/test/echo?second")
again:send()

expect.eq(test.wait_for(function() return againCalls.calls > 0 end, 20), true)
test.wait_for(function() return false end, 0.3) -- a later call would show up here
expect.eq(busyCalls.calls, 1)
expect.eq(waitingCalls.calls, 0, "no handler for an aborted send")
expect.eq(waiting.readyState, 0)
expect.eq(againCalls.calls, 1, "the handler of the send after open alone")
expect.eq(again.status, 200)
expect.eq(cjson.decode(again.responseText).path, "/test/echo?second")
expect.eq(served("/test/echo?waiting"), false, "an aborted transfer that had not started is never sent")
expect.eq(served("/test/echo?first"), false, "nor is the first of one opened again")
expect.eq(served("/test/echo?second"), true)

-- The same object sent again after the abort, without open: still aborted, no handler; then
-- opened and sent, with the body and header it was given before.
waiting:send()
test.wait_for(function() return served("/test/echo?waiting") end, 20)
test.wait_for(function() return false end, 0.3)
expect.eq(waitingCalls.calls, 0, "aborted until opened again")
waiting:open("POST", test.http .. "/test/echo?reopened")
waiting:send()
expect.eq(test.wait_for(function() return waitingCalls.calls > 0 end, 20), true)
local echo = cjson.decode(waiting.responseText)
expect.eq(echo.body, "body")
local header
for _, pair in ipairs(echo.headers) do
    if pair[1] == "X-Waiting" then header = pair[2] end
end
expect.eq(header, "yes")

-- Under way when aborted, then opened and sent again: the late response of the aborted send
-- calls no handler, even though the object is no longer aborted when it arrives.
local flying, flyingCalls = counted("GET", test.http .. "/test/hang?seconds=0.5")
flying:send()
test.wait_for(function() return false end, 0.2)
flying:abort()
flying:open("GET", test.http .. "/test/echo?after")
flying:send()
expect.eq(test.wait_for(function() return flyingCalls.calls > 0 end, 20), true)
test.wait_for(function() return served("/test/hang?seconds=0.5") end, 20)
test.wait_for(function() return false end, 0.3)
expect.eq(flyingCalls.calls, 1, "no handler for the send under way when aborted")
expect.eq(cjson.decode(flying.responseText).path, "/test/echo?after")
