-- Type names from call to call: each call gets the type it names, whether the name is the one of
-- the call before, another one, one made anew from pieces, one never found or no name at all.
local expect = require "expect"
local common = require "protobuf_common"
local pb = common.pb

local chat = {id = 7, sender = 99, sender_name = "Ada", text = "hi", channel = 2, kind = "KIND_TRADE",
              sent_at = 0.25, urgent = true, mood = -3, extra = "\0\1"}
local move = {x = -1, y = 5, path = {1, 2, 3}, who = "Bea", npc = 4}
local chatBytes = assert(pb.encode("game3.Chat", chat))
local moveBytes = assert(pb.encode("game3.Move", move))

-- Each step: the name to use (a function, so that pieces are joined at the call) and what the
-- call must give: the table it decodes to, or the start of the failure message.
local function joined(...)
    local parts = {...}
    return function() return table.concat(parts) end
end
local function named(name) return function() return name end end
local steps = {
    {named("game3.Chat"), chatBytes, chat},
    {named("game3.Chat"), chatBytes, chat},
    {named("game3.Move"), moveBytes, move},
    {joined("game3.", "Ch", "at"), chatBytes, chat},
    {named("game.Nobody"), chatBytes, "unknown message type game.Nobody"},
    {named("game3.Chat"), chatBytes, chat},
    {named(".game3.Move"), moveBytes, move},
    {named("game.Nobody"), chatBytes, "unknown message type game.Nobody"},
    {named(5), chatBytes, "message type name expected"},
    {named("game3.Chat"), chatBytes, chat},
    {joined("game3.", "Mo", "ve"), moveBytes, move},
    {named(nil), moveBytes, "message type name expected"},
    {joined("game3.", "Mo", "ve"), moveBytes, move},
}
for round = 1, 3 do
    for i, step in ipairs(steps) do
        local what = "round " .. round .. ", step " .. i
        local name = step[1]()
        local t, message = pb.decode(name, step[2])
        local text, error = pb.encode(name, type(step[3]) == "table" and step[3] or {})
        if type(step[3]) == "table" then
            expect.eq(t, step[3], what .. " decoded")
            expect.eq(text, step[2], what .. " encoded")
        else
            expect.eq(t, nil, what .. " decode result")
            expect.eq(message, step[3], what .. " decode message")
            expect.eq(text, nil, what .. " encode result")
            expect.eq(error, step[3], what .. " encode message")
        end
        -- Names made for a call and dropped are collected between the rounds' steps.
        name = nil
        collectgarbage()
    end
end
return true
