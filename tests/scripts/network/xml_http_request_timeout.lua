-- rk.XMLHttpRequest's timeout, in milliseconds, bounds the whole request from when it was sent,
-- in place of the HTTP client's time-out (which the test sets to 1 s): 2000 ends a request to a
-- server that never answers, or that trickles its body faster than any rate bound, near 2 s,
-- and 3000 near 3 s; 0 or no timeout keeps the client's. A request that timed out reaches the
-- handler with status 0 and a status text naming the time-out; one that was refused with status
-- 0 and an empty status text.
local expect = require "expect"

local silent = test.http .. "/test/hang?seconds=30"
local cases = {
    {name = "2000, a server that never answers", url = silent, timeout = 2000, least = 1.8, most = 8},
    {name = "2000, two bytes a second", url = test.http .. "/test/trickle?every=0.5", timeout = 2000,
     least = 1.8, most = 8},
    {name = "3000, longer than the client's", url = silent, timeout = 3000, least = 2.8, most = 9},
    {name = "0, the client's", url = silent, timeout = 0, least = 0.8, most = 6},
    {name = "none set, the client's", url = silent, least = 0.8, most = 6},
}
for _, case in ipairs(cases) do
    local xhr = rk.XMLHttpRequest:new()
    local calls = 0
    xhr:registerScriptHandler(function() calls = calls + 1 end)
    if case.timeout then xhr.timeout = case.timeout end
    xhr:open("GET", case.url)
    local sent = rk.utils:getTimeInMilliseconds()
    xhr:send()
    expect.eq(test.wait_for(function() return calls > 0 end, 20), true, case.name)
    local seconds = (rk.utils:getTimeInMilliseconds() - sent) / 1000
    expect.truthy(seconds >= case.least and seconds <= case.most,
                  case.name .. ": ended after " .. seconds .. " s")
    test.wait_for(function() return false end, 0.05) -- a second call would show up here
    expect.eq(calls, 1, case.name)
    expect.eq(xhr.status, 0, case.name)
    expect.eq(xhr.readyState, 1, case.name)
    expect.eq(xhr.statusText, "The request timed out.", case.name)
end

-- Refused: no time-out named.
local refused = rk.XMLHttpRequest:new()
local calls = 0
refused:registerScriptHandler(function() calls = calls + 1 end)
refused.timeout = 2000
refused:open("GET", "http://127.0.0.1:1/")
refused:send()
expect.eq(test.wait_for(function() return calls > 0 end, 20), true)
expect.eq(refused.status, 0)
expect.eq(refused.statusText, "")

-- A time-out longer than the answer takes: the answer.
local answered = rk.XMLHttpRequest:new()
calls = 0
answered:registerScriptHandler(function() calls = calls + 1 end)
answered.timeout = 5000
answered:open("GET", test.http .. "/test/hang?seconds=1.5")
answered:send()
expect.eq(test.wait_for(function() return calls > 0 end, 20), true)
expect.eq(answered.status, 200)
expect.eq(answered.responseText, "late")
