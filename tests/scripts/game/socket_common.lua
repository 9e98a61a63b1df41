-- Shared by the socket scripts: the handler's events in a list, and frames until a condition.
local expect = require "expect"
local common = {events = {}}

ex_socket.registerHandler(function(event, id, a, b, c)
    common.events[#common.events + 1] = {event = event, id = id, a = a, b = b, c = c}
end)

-- Runs director frames until `done()` holds; fails after `limit` frames (with short sleeps, so
-- that the socket thread's work arrives).
function common.frames_until(done, limit, what)
    for _ = 1, limit or 500 do
        if done() then
            return
        end
        test.frame()
        if not done() then
            socket_sleep(0.002)
        end
    end
    error((what or "condition") .. " never came; events: " .. expect.show(common.events), 2)
end

function common.last()
    return common.events[#common.events]
end

return common
