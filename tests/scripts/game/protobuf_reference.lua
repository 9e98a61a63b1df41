-- protoc's own encoding of player.txt decodes to the expected table, and the table encodes
-- back to the same bytes.
local expect = require "expect"
local common = require "protobuf_common"
local pb = common.pb

local reference = common.read("player.bin")
local player, err = pb.decode("game.Player", reference)
expect.truthy(player, err)
expect.eq(player.uid, "9007199254740993", "64-bit beyond 2^53 as text")
expect.eq(player.name, "Ada")
expect.eq(player.level, -5)
expect.eq(player.job, "ARCHER")
expect.eq(player.online, true)
expect.eq(player.gold, 1234.5)
expect.eq(player.speed, 0.25)
expect.eq(player.scores, {1, -2, 300000})
expect.eq(player.titles, {"first", "second"})
expect.eq(player.items, {{id = 7, name = "sword", count = 2}, {id = 8, name = "", count = 1}})
expect.eq(player.weapon, {id = 9, name = "bow", count = 1})
expect.eq(player.delta, -3)
expect.eq(player.big_delta, -9000000000)
expect.eq(player.f32, 4000000000)
expect.eq(player.f64, "18446744073709551615")
expect.eq(player.sf32, -7)
expect.eq(player.sf64, -8)
expect.eq(player.blob, "\0\1\255")
expect.eq(player.signed64, -1)
expect.eq(player.jobs, {"WARRIOR", "ARCHER"})
expect.eq(player.mentor.uid, 1)
expect.eq(player.mentor.name, "Bea")
expect.eq(player.unpacked, {5, 6})

-- Encoding writes fields in number order, as protoc does; absent ones (here: the defaults
-- that decoding filled in) must be left out to get the same bytes.
player.mentor = {uid = 1, name = "Bea"}
player.items[2] = {id = 8}
player.weapon = {id = 9, name = "bow"}
local again = assert(pb.encode("game.Player", player))
expect.eq(again, reference, "same bytes as protoc")
