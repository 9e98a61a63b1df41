-- A server that reads nothing: once the frames waiting to go out reach the limit, sends are
-- refused with the reason.
socket_sleep = require("socket.core").sleep
local expect = require "expect"
local common = require "socket_common"

expect.eq(ex_socket.getMaxQueuedBytes(), 16 * 1024 * 1024, "default limit")
ex_socket.setMaxQueuedBytes(1024 * 1024)
expect.eq(ex_socket.getMaxQueuedBytes(), 1024 * 1024)
expect.fails(function() ex_socket.setMaxQueuedBytes(-1) end, "maximum of queued bytes")
expect.eq(ex_socket.getMaxQueuedBytesTotal(), 32 * 1024 * 1024, "default limit of all connections")
expect.fails(function() ex_socket.setMaxQueuedBytesTotal(0.5) end, "maximum of queued bytes")
ex_socket.setMaxQueuedBytesTotal(64 * 1024 * 1024)
expect.eq(ex_socket.getMaxQueuedBytesTotal(), 64 * 1024 * 1024)

local id = ex_socket.connect("127.0.0.1", SILENT_PORT)
common.frames_until(function() return #common.events >= 1 end, 500, "connect_success")
expect.eq(common.events[1].event, "connect_success")

-- The kernel's socket buffers take some megabytes before the queue grows.
local payload = string.rep("p", 65536)
local accepted, ok, why = 0, true, nil
for i = 1, 1000 do
    ok, why = ex_socket.send(id, 1, payload)
    if not ok then
        break
    end
    accepted = accepted + 1
    if i % 64 == 0 then
        socket_sleep(0.005)
    end
end
expect.eq(ok, false, "refused after " .. accepted .. " frames")
expect.truthy(why:find("the send queue is full: ", 1, true), why)

local closed, reason = ex_socket.send(12345, 1, "x")
expect.eq(closed, false)
expect.eq(reason, "the connection is not open")
expect.eq(ex_socket.close(id), true)
