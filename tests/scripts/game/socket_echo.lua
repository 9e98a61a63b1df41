-- A chat message encoded with protobuf goes to the echo server and comes back equal; events
-- arrive one per frame; the server's close ends the connection with "connect_close".
socket_sleep = require("socket.core").sleep
local expect = require "expect"
local common = require "socket_common"
local pb = _G["protobuf.c"]
local f = assert(io.open(FIXTURES .. "move.pb", "rb"))
assert(pb.register(f:read("*a")))
f:close()

local id = assert(ex_socket.connect("127.0.0.1", PORT))
expect.eq(ex_socket.isConnected(id), false, "not connected before the event")
common.frames_until(function() return #common.events >= 1 end, 500, "connect_success")
expect.eq(common.events[1].event, "connect_success")
expect.eq(common.events[1].id, id)
expect.eq(ex_socket.isConnected(id), true, "connected")

local chat = {id = 7, sender = 2 ^ 40, sender_name = "Ada", text = "héllo\0world", channel = -3, kind = "KIND_TRADE",
              sent_at = 1700000000.25, urgent = true, mood = -9, extra = "\255\0\1"}
local payload = assert(pb.encode("game3.Chat", chat))
expect.eq(ex_socket.setHeader(id, 123456789012, 4000000000), true, "header set")
for i = 1, 3 do
    expect.eq(ex_socket.send(id, 100 + i, payload), true, "send " .. i)
end

-- The echo server answers each frame with message id + 1; one event per frame.
common.frames_until(function() return #common.events >= 2 end, 500, "first netmsg")
local before = #common.events
test.frame()
expect.truthy(#common.events <= before + 1, "at most one event per frame")
common.frames_until(function() return #common.events >= 4 end, 500, "three netmsg")
for i = 1, 3 do
    local e = common.events[1 + i]
    expect.eq(e.event, "netmsg")
    expect.eq(e.id, id)
    expect.eq(e.b, #payload, "length")
    expect.eq(e.c, 101 + i, "message id")
    expect.eq(pb.decode("game3.Chat", e.a), chat, "decoded back equal")
end

-- Message id 99 makes the server close.
ex_socket.send(id, 99, "")
common.frames_until(function() return #common.events >= 5 end, 500, "connect_close")
expect.eq(common.last().event, "connect_close")
expect.eq(ex_socket.isConnected(id), false)
expect.eq(ex_socket.send(id, 1, "late"), false, "no sending after the end")
ex_socket.unregisterHandler()
