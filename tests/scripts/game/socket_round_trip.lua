-- A script timer that sends the next request once the answer to the last one came, as a game
-- waits for its server: with answers that come well within a frame (the echo server answers at
-- once, and the frames are 10 ms apart), each answer reaches the handler at the start of the
-- next frame, before the timer runs again, so that every frame makes one round trip.
socket_sleep = require("socket.core").sleep
local expect = require "expect"
local common = require "socket_common"

local ROUNDS = 24
local id = assert(ex_socket.connect("127.0.0.1", PORT))
common.frames_until(function() return #common.events >= 1 end, 500, "connect_success")
expect.eq(common.events[1].event, "connect_success")

local frame = 0
local sentIn = {} -- the frame each request was sent in
local answers = {}
ex_socket.registerHandler(function(event, from, payload, length, messageId)
    if event == "netmsg" and from == id then
        answers[#answers + 1] = {payload = payload, id = messageId}
    end
end)
local scheduler = rk.Director:getInstance():getScheduler()
local entry = scheduler:scheduleScriptFunc(function()
    if #sentIn == #answers and #sentIn < ROUNDS then
        local n = #sentIn + 1
        expect.eq(ex_socket.send(id, 2 * n, "request " .. n), true, "send " .. n)
        sentIn[n] = frame
    end
end, 0, false)

while #answers < ROUNDS and frame < 10 * ROUNDS do
    frame = frame + 1
    test.frame()
    socket_sleep(0.01)
end
scheduler:unscheduleScriptEntry(entry)
expect.eq(#answers, ROUNDS, "answers")
for n = 1, ROUNDS do
    expect.eq(answers[n].id, 2 * n + 1, "answer " .. n)
    expect.eq(answers[n].payload, "request " .. n, "answer " .. n)
end
-- Frames from one request to the next: 1 when the answer came in the frame after its request.
local gaps, inOne = {}, 0
for n = 2, ROUNDS do
    gaps[#gaps + 1] = sentIn[n] - sentIn[n - 1]
    if gaps[#gaps] == 1 then
        inOne = inOne + 1
    end
end
-- A busy machine may hold an answer past a frame now and then; most take one.
expect.truthy(inOne >= (ROUNDS - 1) * 3 / 4, "round trips in one frame: " .. inOne .. " of " .. #gaps ..
              "; frames between requests: " .. expect.show(gaps))

ex_socket.close(id)
ex_socket.unregisterHandler()
