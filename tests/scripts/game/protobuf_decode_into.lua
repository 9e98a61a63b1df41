-- Decoding into a table the script gives: each message of a run decoded into one table leaves it
-- holding what a new decode gives (fields a new table would not hold are nil again, keys of no
-- field stay), and returns that table; a message that fails leaves it as it was; a table with a
-- metatable is filled without its metamethods; nested messages and repeated fields get tables of
-- their own; a third argument that is no table is no concern of decode; a type too wide for the
-- table makers is filled all the same.
local expect = require "expect"
local common = require "protobuf_common"
local pb = common.pb
assert(pb.register(common.read("shapes.pb")))

local function copy(t)
    local out = {}
    for k, v in pairs(t) do out[k] = v end
    return out
end

local player = {uid = 5, name = "Bea", level = -3, job = "ARCHER", online = true, gold = 2.5, scores = {-1, 2},
                titles = {"t"}, items = {{id = 1}, {id = 2, name = "b"}}, weapon = {id = 2, count = 7},
                delta = -4, big_delta = -9000000000, f64 = 12, sf64 = -12, jobs = {"MAGE", 9},
                mentor = {uid = 6, name = "Mo"}, blob = "\0\255"}
local wide = {f1 = 1, f137 = 137, name = "w", list = {1, 2, 3}, inner = {f2 = 2}}
-- A run of messages decoded into one table, each after others that set other fields.
local run = {
    {"game.Player", player},
    {"game.Player", {uid = 1}},
    {"game.Player", {uid = 2, weapon = {id = 9}, titles = {"x", "y"}}},
    {"game3.Move", {x = 1, y = 2, path = {3, 4}, who = "me", npc = 7}},
    {"game3.Move", {x = 1, place = "gate"}},
    {"game3.Move", {}},
    {"shapes.Wide", wide},
    {"shapes.Wide", {f2 = 2}},
    {"game3.Chat", {id = 1, text = "hi", kind = "KIND_TRADE"}},
}
-- The fields of each type of the run.
local FIELDS = {
    ["game.Player"] = {"uid", "name", "level", "job", "online", "gold", "speed", "scores", "titles", "items",
                       "weapon", "delta", "big_delta", "f32", "f64", "sf32", "sf64", "blob", "signed64", "jobs",
                       "mentor", "unpacked"},
    ["game3.Move"] = {"x", "y", "path", "who", "npc", "place"},
    ["shapes.Wide"] = {"name", "list", "inner"},
    ["game3.Chat"] = {"id", "sender", "sender_name", "text", "channel", "kind", "sent_at", "urgent", "mood", "extra"},
}
for i = 1, 137 do table.insert(FIELDS["shapes.Wide"], "f" .. i) end

local function decodeRun(into, what)
    for i, m in ipairs(run) do
        local name = m[1]
        local bytes = assert(pb.encode(name, m[2]))
        local fresh = assert(pb.decode(name, bytes))
        local before = copy(into)
        local got, message = pb.decode(name, bytes, into)
        local case = what .. ", message " .. i .. " (" .. name .. ")"
        expect.truthy(rawequal(got, into), case .. ": the table given comes back (" .. tostring(message) .. ")")
        -- Every field of the type is as a new decode has it; other keys are as they were.
        local want = copy(before)
        for _, field in ipairs(FIELDS[name]) do want[field] = fresh[field] end
        local now = copy(into)
        expect.eq(now, want, case)
        -- Nested messages and repeated fields are tables of their own, not the last decode's.
        for k, v in pairs(now) do
            if type(v) == "table" and fresh[k] ~= nil then
                expect.truthy(not rawequal(v, before[k]), case .. ": a new table for " .. k)
            end
        end
    end
end

-- A plain table, with a key of no field that stays.
local into = {unrelated = "kept"}
decodeRun(into, "a plain table")
expect.eq(into.unrelated, "kept", "a key of no field")

-- Fields that the message before set and this one does not are as a new table has them: nil for
-- nested messages and oneof members, defaults for the rest.
local t = {}
assert(pb.decode("game3.Move", assert(pb.encode("game3.Move", {x = 1, npc = 7, path = {1}})), t))
assert(pb.decode("game3.Move", assert(pb.encode("game3.Move", {place = "gate"})), t))
expect.eq(t, {x = 0, y = 0, path = {}, who = "", place = "gate"}, "the oneof member of the message before")
assert(pb.decode("game.Player", assert(pb.encode("game.Player", player)), t))
assert(pb.decode("game.Player", assert(pb.encode("game.Player", {uid = 3})), t))
expect.eq(t.weapon, nil, "a nested message absent from the second message")
expect.eq(t.mentor, nil, "a recursive message absent from the second message")
expect.eq(t.name, "nobody", "a declared default")
expect.eq(t.scores, {}, "a repeated field absent from the second message")
expect.eq(t.place, "gate", "a key of another type's field")

-- A message that fails leaves the table as it was, with the failure a new decode gives.
local before = copy(t)
for _, bad in ipairs({"\8", "\8\1\90\1\8", "\10\1A", "\8\1\18\5ab"}) do
    local fresh, freshMessage = pb.decode("game.Player", bad)
    local got, message = pb.decode("game.Player", bad, t)
    expect.eq(got, fresh, "the result for " .. expect.show(bad))
    expect.eq(message, freshMessage, "the message for " .. expect.show(bad))
    expect.eq(t, before, "the table after " .. expect.show(bad))
end

-- A table with a metatable is filled as a plain one: neither __newindex nor __index is called.
local calls = 0
local watched = setmetatable({}, {__newindex = function() calls = calls + 1 end,
                                  __index = function() calls = calls + 1 end})
decodeRun(watched, "a table with a metatable")
expect.eq(calls, 0, "metamethods called")
expect.truthy(getmetatable(watched), "the metatable stays")

-- A third argument that is no table (as the length that comes with a payload) gives a new table.
local bytes = assert(pb.encode("game3.Chat", {id = 4, text = "x"}))
for _, other in ipairs({#bytes, "x", false, true}) do
    local got = assert(pb.decode("game3.Chat", bytes, other))
    expect.eq(got, assert(pb.decode("game3.Chat", bytes)), "with " .. tostring(other))
end
expect.eq(select("#", pb.decode("game3.Chat", bytes, nil)), 1, "results with nil")
