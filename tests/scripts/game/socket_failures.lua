-- A refused connection, a frame over the maximum, the script's own close, and wrong arguments.
socket_sleep = require("socket.core").sleep
local expect = require "expect"
local common = require "socket_common"

local refused = ex_socket.connect("127.0.0.1", CLOSED_PORT)
common.frames_until(function() return #common.events >= 1 end, 500, "connect_fail")
expect.eq(common.events[1].event, "connect_fail")
expect.eq(common.events[1].id, refused)
expect.eq(type(common.events[1].a), "string", "a reason")

-- The echo answers with a frame longer than the maximum: the connection breaks.
ex_socket.setMaxFrameLength(64)
expect.eq(ex_socket.getMaxFrameLength(), 64)
local id = ex_socket.connect("127.0.0.1", PORT)
common.frames_until(function() return #common.events >= 2 end, 500, "connect_success")
expect.eq(common.events[2].event, "connect_success")
ex_socket.send(id, 1, "short")
ex_socket.send(id, 2, string.rep("x", 100))
common.frames_until(function() return #common.events >= 4 end, 500, "connect_broken")
expect.eq(common.events[3].event, "netmsg")
expect.eq(common.events[3].a, "short")
expect.eq(common.events[4].event, "connect_broken")
expect.eq(common.events[4].id, id)

-- Wrong arguments are script errors; unknown ids give false.
expect.fails(function() ex_socket.send(1, -1, "x") end, "message id")
expect.fails(function() ex_socket.send(1, 1.5, "x") end, "message id")
expect.fails(function() ex_socket.setHeader(1, -1, 0) end, "header value 1")
expect.fails(function() ex_socket.registerHandler(5) end)
expect.eq(ex_socket.send(12345, 1, "x"), false)
expect.eq(ex_socket.close(12345), false)
local bad, message = ex_socket.connect("", 80)
expect.eq(bad, nil)
expect.eq(message, "invalid host or port")
