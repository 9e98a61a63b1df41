-- The HTTP client's number of transfers under way set from scripts: rk.XMLHttpRequest:setMaxThreads
-- takes a whole number from 1 to 256 and refuses anything else, leaving the number as it was;
-- the requests then run within the number set: with 4, a host's share is 2, so that of six
-- requests the server holds a while, no more than 2 are held at once.
local expect = require "expect"

expect.eq(rk.XMLHttpRequest:getMaxThreads(), 8, "a new client's number")
rk.XMLHttpRequest:setMaxThreads(4)
expect.eq(rk.XMLHttpRequest:getMaxThreads(), 4)
for _, bad in ipairs({0, -3, 257, 2.5, 1 / 0, -1 / 0, 0 / 0, "many", true, {}}) do
    expect.fails(function() rk.XMLHttpRequest:setMaxThreads(bad) end,
                 "'setMaxThreads' function of XMLHttpRequest takes a whole number from 1 to 256",
                 expect.show(bad))
    expect.eq(rk.XMLHttpRequest:getMaxThreads(), 4, "unchanged after " .. expect.show(bad))
end
expect.failsEnding(function() rk.XMLHttpRequest:setMaxThreads() end, "was expecting 1\n")
expect.failsEnding(function() rk.XMLHttpRequest:setMaxThreads(2, 3) end, "was expecting 1\n")
expect.failsEnding(function() rk.XMLHttpRequest:getMaxThreads(2) end, "was expecting 0\n")
for _, good in ipairs({{1, 1}, {256, 256}, {"6", 6}, {3.0, 3}}) do
    rk.XMLHttpRequest:setMaxThreads(good[1])
    expect.eq(rk.XMLHttpRequest:getMaxThreads(), good[2], expect.show(good[1]))
end

rk.XMLHttpRequest:setMaxThreads(4)
local answered = 0
for i = 1, 6 do
    local xhr = rk.XMLHttpRequest:new()
    xhr:registerScriptHandler(function()
        expect.eq(xhr.responseText, "held")
        answered = answered + 1
    end)
    xhr:open("GET", test.http .. "/test/concurrent?hold=0.3")
    xhr:send()
end
expect.eq(test.wait_for(function() return answered == 6 end, 20), true)
local most = rk.XMLHttpRequest:new()
local done = false
most:registerScriptHandler(function() done = true end)
most:open("GET", test.http .. "/test/mostconcurrent")
most:send()
expect.eq(test.wait_for(function() return done end, 20), true)
expect.eq(most.responseText, "2", "held at once")
rk.XMLHttpRequest:setMaxThreads(8)
