-- rk.WebSocket against the test WebSocket server: the handlers of every event, text and
-- binary messages, protocols, a refused connection and the argument checks.
local expect = require "expect"

local OPEN, MESSAGE, CLOSE, ERROR = 0, 1, 2, 3

-- A socket whose handlers record what they get.
local function watched(ws)
    local seen = {events = {}, messages = {}}
    ws:registerScriptHandler(function(a) seen.events[#seen.events + 1] = "open " .. tostring(a) end, OPEN)
    ws:registerScriptHandler(function(m) seen.messages[#seen.messages + 1] = m end, MESSAGE)
    ws:registerScriptHandler(function(a) seen.events[#seen.events + 1] = "close " .. tostring(a) end, CLOSE)
    ws:registerScriptHandler(function(a) seen.events[#seen.events + 1] = "error " .. tostring(a) end, ERROR)
    return seen
end

local ws = rk.WebSocket:create(test.ws .. "/echo")
expect.eq(tolua.type(ws), "rk.WebSocket")
expect.eq(ws.url, test.ws .. "/echo")
expect.eq(ws:getReadyState(), 0, "connecting")
local seen = watched(ws)
expect.truthy(test.wait_for(function() return #seen.events > 0 end), "opened")
expect.eq(seen.events, {"open "}, "the open handler gets the empty string")
expect.eq(ws:getReadyState(), 1)
expect.eq(ws.protocol, "")

expect.eq(ws:sendString("hello"), true, "queued")
ws:sendString("a\0b")  -- a zero byte: sent as binary
ws:sendString(42)
expect.truthy(test.wait_for(function() return #seen.messages == 3 end), "three echoes")
expect.eq(seen.messages, {"hello", {97, 0, 98}, "42"})

ws:close()
expect.truthy(test.wait_for(function() return #seen.events == 2 end), "closed")
expect.eq(seen.events, {"open ", "close "})
expect.eq(ws:getReadyState(), 3)
local sent, why = ws:sendString("dropped")
expect.eq(sent, false)
expect.eq(why, "the connection is not open")

-- A server that reads nothing: the send queue fills up to its bound (16 MiB), then sends are
-- refused with the reason.
local stuck = rk.WebSocket:create(test.ws .. "/noread")
local stuckSeen = watched(stuck)
expect.truthy(test.wait_for(function() return #stuckSeen.events > 0 end), "stuck opened")
local block = string.rep("q", 100 * 1024)
local queued, refusal = 0, nil
for _ = 1, 2000 do
    local ok, reason = stuck:sendString(block)
    if not ok then
        refusal = reason
        break
    end
    queued = queued + 1
end
expect.truthy(refusal and refusal:match("^the send queue is full: %d+ bytes wait to be sent, at most 16777216 may$"),
              "refused: " .. tostring(refusal) .. " after " .. queued)
stuck:close()

-- An unregistered handler is not called.
local quiet = rk.WebSocket:create(test.ws .. "/echo")
local quietSeen = watched(quiet)
quiet:unregisterScriptHandler(OPEN)
quiet:close()
expect.truthy(test.wait_for(function() return #quietSeen.events > 0 end), "quiet closed")
expect.eq(quietSeen.events, {"close "})

-- A refused connection: error, then close, each with the empty string.
local refused = rk.WebSocket:create("ws://127.0.0.1:1/")
local refusedSeen = watched(refused)
expect.truthy(test.wait_for(function() return #refusedSeen.events == 2 end), "refused")
expect.eq(refusedSeen.events, {"error ", "close "})

-- Protocols from a table, from one name and from an array object.
for _, make in ipairs({
    function(url) return rk.WebSocket:create(url, {"chat", "superchat"}) end,
    function(url) return rk.WebSocket:createByAProtocol(url, "chat") end,
    function(url) return rk.WebSocket:createByProtocolArray(url, test.protocol_array({"chat"})) end,
}) do
    local socket = make(test.ws .. "/protocol")
    local socketSeen = watched(socket)
    expect.truthy(test.wait_for(function() return #socketSeen.messages > 0 end), "protocol answer")
    expect.eq(socketSeen.messages[1], "chat")
    expect.eq(socket.protocol, "chat")
    socket:close()
end

-- A URL or a protocol name with a NUL in it is refused whole: the socket fails without opening,
-- rather than asking for what comes before the NUL.
for _, make in ipairs({
    function() return rk.WebSocket:create(test.ws .. "/echo\0tail") end,
    function() return rk.WebSocket:create(test.ws .. "/protocol", {"chat\0x"}) end,
    function() return rk.WebSocket:createByAProtocol(test.ws .. "/protocol", "chat\0x") end,
    function() return rk.WebSocket:createByAProtocol(test.ws .. "/echo\0tail", "chat") end,
    function() return rk.WebSocket:createByProtocolArray(test.ws .. "/echo\0tail", test.protocol_array({"chat"})) end,
}) do
    local socket = make()
    local socketSeen = watched(socket)
    expect.truthy(test.wait_for(function() return #socketSeen.events == 2 end), "refused")
    expect.eq(socketSeen.events, {"error ", "close "})
    expect.eq(socketSeen.messages, {})
end

-- A certificate-authority path as the third argument, and the argument checks.
local withCa = rk.WebSocket:create(test.ws .. "/echo", "missing-ca.pem")
expect.eq(tolua.type(withCa), "rk.WebSocket")
withCa:close()
expect.fails(function() rk.WebSocket:create() end, "error in function 'create'.")
expect.fails(function() rk.WebSocket:create(test.ws, true) end,
             "The second parameter should be a table contains protocols of string type or a string indicates ca certificate path!")
expect.fails(function() rk.WebSocket:create(test.ws, {}, true) end, "error in function 'create'.")
expect.fails(function() rk.WebSocket:createByAProtocol(test.ws) end, "error in function 'createByAProtocol'.")
expect.fails(function() rk.WebSocket:createByProtocolArray(test.ws, {}) end, "error in function 'createByProtocolArray'.")
expect.fails(function() ws:sendString() end, "error in function 'sendString'.")
-- nil, which tolua takes for a string, is no string to any row.
expect.fails(function() ws:sendString(nil) end, "error in function 'sendString'.")
expect.fails(function() rk.WebSocket:create(nil) end, "error in function 'create'.")
expect.fails(function() rk.WebSocket:create(test.ws, {}, nil) end, "error in function 'create'.")
expect.fails(function() rk.WebSocket:createByAProtocol(nil, "chat") end, "error in function 'createByAProtocol'.")
expect.fails(function() rk.WebSocket:createByAProtocol(test.ws, nil) end, "error in function 'createByAProtocol'.")
expect.fails(function() rk.WebSocket:createByProtocolArray(nil, test.protocol_array({"chat"})) end,
             "error in function 'createByProtocolArray'.")
expect.fails(function() ws:registerScriptHandler(1, 2) end, "error in function 'registerScriptHandler'.")
expect.fails(function() ws:unregisterScriptHandler() end, "error in function 'unregisterScriptHandler'.")
expect.fails(function() ws:getReadyState(1) end, "error in function 'getReadyState'.")
expect.eq(rk.WebSocket.getReadyState(nil), -1, "no object")
