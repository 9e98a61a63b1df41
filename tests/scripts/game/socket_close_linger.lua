-- A closed connection whose peer reads nothing still sends its last frames for a while, but they
-- no longer count against what the open connections may queue together: sends elsewhere go on.
socket_sleep = require("socket.core").sleep
local expect = require "expect"
local common = require "socket_common"

ex_socket.setMaxQueuedBytesTotal(2 * 1024 * 1024)
local stuck = ex_socket.connect("127.0.0.1", SILENT_PORT)
local open = ex_socket.connect("127.0.0.1", PORT)
common.frames_until(function() return #common.events >= 2 end, 500, "connect_success")
expect.eq(common.events[1].event, "connect_success")
expect.eq(common.events[2].event, "connect_success")

-- The kernel's socket buffers take some frames before the queue grows.
local payload = string.rep("p", 65536)
local ok, why
for i = 1, 1000 do
    ok, why = ex_socket.send(stuck, 1, payload)
    if not ok then
        break
    end
    if i % 64 == 0 then
        socket_sleep(0.005)
    end
end
expect.eq(ok, false, "the silent peer fills the total")
expect.truthy(why:find(" bytes wait to be sent on all connections", 1, true), why)

-- Closed, its frames still wait for the silent peer; counted, they would refuse these.
expect.eq(ex_socket.close(stuck), true)
for i = 1, 8 do
    ok, why = ex_socket.send(open, 10 + i, payload)
    expect.eq(ok, true, why)
end
common.frames_until(function()
    local last = common.last()
    return last.event == "netmsg" and last.id == open and last.c == 19
end, 500, "the echoes")
expect.eq(common.last().a, payload)
