-- Fields as they come: in declaration order, again, out of order, passed over, unknown between
-- known ones, with a wire type of their own, cut short; messages with fields of two-byte keys,
-- nested messages and repeated fields in both forms. Each case gives the fields it must decode
-- to (all of them for game3.Chat, the ones named for game.Player) or the failure message.
local expect = require "expect"
local common = require "protobuf_common"
local pb = common.pb

local CHAT_DEFAULTS = {id = 0, sender = 0, sender_name = "", text = "", channel = 0, kind = "KIND_NONE",
                       sent_at = 0, urgent = false, mood = 0, extra = ""}
local function chat(fields) return expect.with(CHAT_DEFAULTS, fields) end
local ID, SENDER, NAME, TEXT = "\8\5", "\16\7", "\26\1A", "\34\2hi"
local CHANNEL, KIND, SENT_AT = "\40\3", "\48\2", "\57" .. "\0\0\0\0\0\0\248\63" -- 1.5
local URGENT, MOOD, EXTRA = "\64\1", "\72\1", "\82\2\0\1"
local ALL = {id = 5, sender = 7, sender_name = "A", text = "hi", channel = 3, kind = "KIND_TRADE", sent_at = 1.5,
             urgent = true, mood = -1, extra = "\0\1"}

local cases = {
    {"nothing", "game3.Chat", "", chat({})},
    {"in order", "game3.Chat", ID .. SENDER .. NAME .. TEXT .. CHANNEL .. KIND .. SENT_AT .. URGENT .. MOOD .. EXTRA,
     chat(ALL)},
    {"backwards", "game3.Chat", EXTRA .. MOOD .. URGENT .. SENT_AT .. KIND .. CHANNEL .. TEXT .. NAME .. SENDER .. ID,
     chat(ALL)},
    {"a field twice in a row", "game3.Chat", ID .. "\8\6", chat({id = 6})},
    {"a field again after later ones", "game3.Chat", ID .. SENDER .. "\8\9", chat({id = 9, sender = 7})},
    {"fields passed over", "game3.Chat", SENDER .. MOOD, chat({sender = 7, mood = -1})},
    {"the last field alone", "game3.Chat", EXTRA, chat({extra = "\0\1"})},
    {"unknown fields between", "game3.Chat", ID .. "\120\1" .. "\250\1\1x" .. SENDER, chat({id = 5, sender = 7})},
    {"an enum number without a name", "game3.Chat", "\48\9", chat({kind = 9})},
    {"another wire type", "game3.Chat", "\10\1A", "field id has wire type 2, expected 0"},
    {"the next field with another wire type", "game3.Chat", ID .. "\17\0\0\0\0\0\0\0\0",
     "field sender has wire type 1, expected 0"},
    {"an unknown wire type", "game3.Chat", ID .. "\23", "invalid wire type 7"},
    {"cut after a key", "game3.Chat", ID .. "\16", "truncated varint"},
    {"cut inside a double", "game3.Chat", ID .. "\57\0\0\0", "truncated fixed"},
    {"a text past the end", "game3.Chat", ID .. "\26\5A", "past the end"},
    {"keys of two bytes after one", "game.Player", "\8\1\133\1\255\255\255\255\152\1\3",
     {uid = 1, sf32 = -1, signed64 = 3, sf64 = 0, name = "nobody"}},
    {"a nested message in order", "game.Player", "\8\1\90\2\8\3", {uid = 1, weapon = {id = 3, count = 1, name = ""}}},
    {"a nested message cut short", "game.Player", "\8\1\90\1\8", "weapon.truncated varint"},
    {"a packed field in its place", "game.Player", "\8\1\66\2\5\6", {uid = 1, scores = {5, 6}}},
    {"a packed field unpacked", "game.Player", "\8\1\64\5\64\6", {uid = 1, scores = {5, 6}}},
    {"an unpacked field packed and not", "game.Player", "\8\1\176\1\3\178\1\2\4\5", {uid = 1, unpacked = {3, 4, 5}}},
    {"a repeated field between single ones", "game.Player", "\8\1\74\1a\74\1b\96\4",
     {uid = 1, titles = {"a", "b"}, delta = 2}},
}
for _, c in ipairs(cases) do
    local what, name, bytes, want = c[1], c[2], c[3], c[4]
    local t, message = pb.decode(name, bytes)
    if type(want) == "string" then
        expect.eq(t, nil, what .. ": result")
        expect.truthy(type(message) == "string" and message:find(want, 1, true),
                      what .. ": message " .. tostring(message) .. " should mention " .. want)
    elseif name == "game3.Chat" then
        expect.eq(t, want, what)
    else
        expect.truthy(t, what .. ": " .. tostring(message))
        for k, v in pairs(want) do expect.eq(t[k], v, what .. ": field " .. k) end
    end
end
return true
