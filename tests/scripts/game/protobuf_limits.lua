-- The limit on the values one decode makes (protobuf.setDecodeLimit): a message counts one and
-- one for each of its fields, an entry of a repeated field one; a message that would make more
-- gives nil and a message, as one nested too deeply does.
local expect = require "expect"
local common = require "protobuf_common"
local pb = common.pb

local function refused(what, limit, t, message)
    expect.eq(t, nil, what .. " result")
    local text = "more than " .. limit .. " values"
    expect.truthy(type(message) == "string" and message:find(text, 1, true),
                  what .. ": message " .. tostring(message) .. " should mention " .. text)
end

expect.eq(pb.getDecodeLimit(), 1000000, "the default limit")

-- 1 MiB of empty entries of the repeated message field items (game.items.Item, three fields):
-- 524,277 entries of five values each.
local flood = "\8\1" .. string.rep("\82\0", 524277)
refused("a flood of empty entries", 1000000, pb.decode("game.Player", flood))
local into = {kept = true}
refused("a flood into a table", 1000000, pb.decode("game.Player", flood, into))
expect.eq(into, {kept = true}, "the table of a refused decode")
-- A game that expects such messages raises the limit.
expect.eq(pb.setDecodeLimit(3000000), 1000000, "the limit replaced")
local all = pb.decode("game.Player", flood)
expect.eq(all and #all.items, 524277, "the flood under a higher limit")
all = nil
collectgarbage("collect")

-- At the limit and one over it: game3.Move has six fields.
local move = assert(pb.encode("game3.Move", {x = 1, path = {1, 2, 3}}))
pb.setDecodeLimit(10)
expect.eq(pb.decode("game3.Move", move).path, {1, 2, 3}, "ten values at a limit of ten")
pb.setDecodeLimit(9)
refused("ten values at a limit of nine", 9, pb.decode("game3.Move", move))
-- Nested messages and repeated fields, packed (scores) and not (unpacked, items): 1 + 22 for the
-- player, 2 + 2 + 1 entries, 2 x (1 + 3) for the items.
local player = assert(pb.encode("game.Player", {uid = 1, scores = {5, 6}, unpacked = {7, 8}, items = {{id = 1}}}))
local items2 = assert(pb.encode("game.Player", {uid = 1, items = {{id = 1}, {id = 2}}}))
for _, c in ipairs({{player, 1 + 22 + 5 + 4}, {items2, 1 + 22 + 2 + 2 * 4}}) do
    pb.setDecodeLimit(c[2])
    expect.truthy(pb.decode("game.Player", c[1]), c[2] .. " values at their limit")
    pb.setDecodeLimit(c[2] - 1)
    refused(c[2] .. " values one over the limit", c[2] - 1, pb.decode("game.Player", c[1]))
end

-- Wrong limits are errors, and leave the limit as it was.
for _, wrong in ipairs({0, -1, 1.5, 2 ^ 53 + 2, 0 / 0, "many", false}) do
    expect.eq(pcall(pb.setDecodeLimit, wrong), false, "the limit " .. tostring(wrong))
end
expect.eq(pcall(pb.setDecodeLimit), false, "no limit given")
expect.eq(pb.getDecodeLimit(), 1 + 22 + 2 + 2 * 4 - 1, "the limit after wrong ones")
pb.setDecodeLimit(1000000)
