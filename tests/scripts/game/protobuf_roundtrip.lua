-- Tables encoded and decoded back: every scalar type at its limits, repeated (packed and not),
-- nested and recursive messages, enums by name and number, and the defaults of absent fields.
local expect = require "expect"
local common = require "protobuf_common"
local pb = common.pb

local player = {
    uid = 2 ^ 53,
    name = "Ada",
    level = -2147483648,
    job = "ARCHER",
    online = true,
    gold = -0.125,
    speed = 0.5,
    scores = {0, -1, 2147483647, -2147483648},
    titles = {"", "ü", string.rep("x", 1000)},
    items = {{id = 1, name = "a", count = 0}, {id = 2, name = "b", count = 4294967295}},
    weapon = {id = 3, name = "w", count = 1},
    delta = -2147483648,
    big_delta = -(2 ^ 53),
    f32 = 4294967295,
    f64 = "18446744073709551615",
    sf32 = -2147483648,
    sf64 = "-9223372036854775808",
    blob = "\0\1\2\255",
    signed64 = "9223372036854775807",
    jobs = {"WARRIOR", "MAGE", "ARCHER"},
    mentor = {uid = 1, name = "Bea", level = 1, job = "MAGE", online = false, gold = 0, speed = 1.5,
              scores = {}, titles = {}, items = {}, jobs = {}, delta = 0, big_delta = 0, f32 = 0, f64 = 0,
              sf32 = 0, sf64 = 0, blob = "", signed64 = 0, unpacked = {}},
    unpacked = {1, 2, 3},
}
local bytes = assert(pb.encode("game.Player", player))
local back, err = pb.decode("game.Player", bytes)
expect.truthy(back, err)
expect.eq(back, player, "round trip")
expect.eq(pb.decode(".game.Player", bytes), player, "full name with a leading dot")

-- Enums given as numbers encode the same; unknown numbers decode as numbers.
local byNumber = assert(pb.encode("game.Player", {uid = 1, job = 2, jobs = {0, 7}}))
local decoded = pb.decode("game.Player", byNumber)
expect.eq(decoded.job, "ARCHER", "enum by number")
expect.eq(decoded.jobs, {"WARRIOR", 7}, "unknown enum number kept")

-- Absent fields: declared defaults, zero values, empty arrays; nested messages stay nil.
local minimal = pb.decode("game.Player", assert(pb.encode("game.Player", {uid = 5})))
expect.eq(minimal.name, "nobody", "declared string default")
expect.eq(minimal.level, 1, "declared number default")
expect.eq(minimal.job, "MAGE", "declared enum default")
expect.eq(minimal.online, false, "bool zero")
expect.eq(minimal.speed, 1.5, "float default")
expect.eq(minimal.blob, "", "bytes zero")
expect.eq(minimal.scores, {}, "repeated absent")
expect.eq(minimal.weapon, nil, "message absent")
expect.eq(pb.decode("game.items.Item", assert(pb.encode("game.items.Item", {id = 1}))).count, 1, "imported default")

-- proto3: zero defaults, packed repeated by default, oneof members stay nil when unset.
local move = {x = -1, y = 0, path = {3, 2, 1}, who = "me", place = "gate"}
local moveBytes = assert(pb.encode("game3.Move", move))
local moveBack = pb.decode("game3.Move", moveBytes)
expect.eq(moveBack, {x = -1, y = 0, path = {3, 2, 1}, who = "me", place = "gate"}, "proto3 round trip")
expect.eq(pb.decode("game3.Move", ""), {x = 0, y = 0, path = {}, who = ""}, "empty proto3 message")
-- Packed bytes: field 3, wire type 2, length 3, values 3 2 1.
expect.truthy(moveBytes:find("\26\3\3\2\1", 1, true), "packed by default")

-- Repeated scalars decode from both packed and unpacked forms.
local unpackedPath = "\24\5\24\6" -- field 3 twice, varint 5 and 6
expect.eq(pb.decode("game3.Move", unpackedPath).path, {5, 6}, "unpacked form of a packed field")
local packedUnpacked = "\8\1\178\1\2\9\10" -- uid 1; field 22 packed: 9, 10
expect.eq(pb.decode("game.Player", packedUnpacked).unpacked, {9, 10}, "packed form of an unpacked field")

-- Unknown fields are skipped: a Player read as an Item keeps what the Item knows.
local asItem = assert(pb.encode("game.Player", {uid = 4, name = "n", level = 9, scores = {1, 2}, weapon = {id = 1},
                                               job = "ARCHER", titles = {"t"}}))
expect.eq(pb.decode("game.items.Item", asItem), {id = 4, name = "n", count = 9}, "unknown fields skipped")
expect.eq(pb.has("game.Player"), true, "has")
expect.eq(pb.has("game.Nobody"), false, "has not")
