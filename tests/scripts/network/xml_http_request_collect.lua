-- rk.XMLHttpRequest objects that the script lets go of are collected, whether or not their
-- handler names them (xhr.responseText, the usual form); those still waiting for an answer keep
-- their handler until it ran, however the script let go of them.
local expect = require "expect"

local COUNT = 200

local function collect()
    for _ = 1, 3 do collectgarbage("collect") end
end

-- The keys of a table whose keys are weak: the objects not collected yet.
local function alive(objects)
    local count = 0
    for _ in pairs(objects) do count = count + 1 end
    return count
end

local function frames(seconds)
    test.wait_for(function() return false end, seconds)
end

-- Sent and let go of at once: no frame has run, so every answer is still to come.
local function sendAll(namesItself)
    local objects = setmetatable({}, {__mode = "k"})
    local answered = {count = 0}
    for i = 1, COUNT do
        local xhr = rk.XMLHttpRequest:new()
        objects[xhr] = true
        xhr:open("GET", test.http .. "/test/echo?" .. i)
        if namesItself then
            xhr:registerScriptHandler(function()
                if xhr.status == 200 and #xhr.responseText > 0 then answered.count = answered.count + 1 end
            end)
        else
            xhr:registerScriptHandler(function() answered.count = answered.count + 1 end)
        end
        xhr:send()
    end
    return objects, answered
end

-- A handler that names its object: kept while the answer is to come, collected after it.
local objects, answered = sendAll(true)
collect()
expect.eq(alive(objects), COUNT, "waiting for their answers, kept")
expect.eq(test.wait_for(function() return answered.count == COUNT end, 30), true, "every handler ran")
frames(0.05)
expect.eq(answered.count, COUNT, "each once")
collect()
expect.eq(alive(objects), 0, "answered and let go of, collected")

-- A handler that does not name its object: the object may go before its answer, the handler
-- still runs.
objects, answered = sendAll(false)
collect()
expect.eq(test.wait_for(function() return answered.count == COUNT end, 30), true, "every handler ran")
collect()
expect.eq(alive(objects), 0)

-- Registered and never sent, or sent and aborted: collected.
objects = setmetatable({}, {__mode = "k"})
for i = 1, COUNT do
    local xhr = rk.XMLHttpRequest:new()
    objects[xhr] = true
    xhr:registerScriptHandler(function() return xhr.status end)
    xhr:open("GET", test.http .. "/test/echo?unsent" .. i)
    if i % 2 == 0 then
        xhr:send()
        xhr:abort()
    end
end
frames(0.5) -- the aborted answers arrive
collect()
expect.eq(alive(objects), 0, "never sent or aborted, collected")

-- One object sent again from its handler, and later again, keeps its handler registered once
-- for every send, then goes.
objects = setmetatable({}, {__mode = "k"})
local calls = {count = 0}
do
    local xhr = rk.XMLHttpRequest:new()
    objects[xhr] = true
    xhr:open("GET", test.http .. "/test/echo?again")
    xhr:registerScriptHandler(function()
        calls.count = calls.count + 1
        if calls.count == 1 then xhr:send() end
    end)
    xhr:send()
    expect.eq(test.wait_for(function() return calls.count == 2 end, 20), true, "sent again from its handler")
    collect()
    expect.eq(alive(objects), 1, "still held by the script")
    xhr:send()
    expect.eq(test.wait_for(function() return calls.count == 3 end, 20), true, "and later, the same handler")
end
collect()
expect.eq(alive(objects), 0)
