-- Malformed messages, wrong values and bad descriptor sets: nil and a message, never an error.
local expect = require "expect"
local common = require "protobuf_common"
local pb = common.pb

local function fails(what, text, ok, message)
    expect.eq(ok, nil, what .. " result")
    expect.truthy(type(message) == "string" and message:find(text, 1, true),
                  what .. ": message " .. tostring(message) .. " should mention " .. text)
end

local decodeCases = {
    {"truncated varint", "game3.Move", "\8\128", "truncated varint"},
    {"overlong varint", "game3.Move", "\8" .. string.rep("\255", 11), "longer than 10 bytes"},
    {"length past the end", "game3.Move", "\34\10abc", "past the end"},
    {"wrong wire type", "game3.Move", "\13\0\0\0\0", "wire type"},
    {"invalid wire type", "game3.Move", "\15", "invalid wire type"},
    {"field number zero", "game3.Move", "\0\0", "field number 0"},
    {"truncated fixed", "game.Player", "\117\1\2", "truncated fixed"},
    {"broken nested message", "game.Player", "\90\1\8", "weapon.truncated"},
    {"broken packed run", "game3.Move", "\26\2\128\128", "path"},
    {"unterminated group", "game3.Move", "\99\8\1", "truncated"},
    {"unknown type", "game.Nobody", "", "unknown message type"},
}
for _, c in ipairs(decodeCases) do
    fails(c[1], c[4], pb.decode(c[2], c[3]))
end
fails("bytes not a string", "message bytes expected", pb.decode("game3.Move", {}))
fails("type not a string", "type name expected", pb.decode(nil, ""))

-- A message nested deeper than the limit (each level: uid, then field 21 holding the rest).
local nested = ""
for _ = 1, 100 do
    local length = #nested
    local prefix = length < 128 and string.char(length) or string.char(length % 128 + 128, math.floor(length / 128))
    nested = "\8\1\170\1" .. prefix .. nested
end
fails("nested too deeply", "too deeply", pb.decode("game.Player", nested))

local selfish = {uid = 1}
selfish.mentor = selfish
local encodeCases = {
    {"missing required field", "game.Player", {name = "x"}, "required field uid"},
    {"string for an int", "game3.Move", {x = "1"}, "expects a number"},
    {"fraction for an int", "game3.Move", {x = 1.5}, "whole number"},
    {"int32 overflow", "game3.Move", {x = 2 ^ 31}, "range"},
    {"negative uint", "game3.Chat", {id = -1}, "range"},
    {"uint64 text not a number", "game.Player", {uid = "12abc"}, "whole number"},
    {"negative uint64 text", "game.Player", {uid = "-1"}, "range"},
    {"number for a string", "game3.Move", {who = 5}, "expects a string"},
    {"number for a bool", "game.Player", {uid = 1, online = 1}, "expects a boolean"},
    {"unknown enum name", "game.Player", {uid = 1, job = "KING"}, "KING"},
    {"array not a table", "game3.Move", {path = 5}, "expects a table"},
    {"array of the wrong kind", "game3.Move", {path = {1, "two"}}, "expects a number"},
    {"message not a table", "game.Player", {uid = 1, weapon = 3}, "expects a table"},
    {"message that holds itself", "game.Player", selfish, "too deeply"},
    {"unknown type", "game.Nobody", {}, "unknown message type"},
    {"no table", "game3.Move", "x", "message table expected"},
}
for _, c in ipairs(encodeCases) do
    fails(c[1], c[4], pb.encode(c[2], c[3]))
end

fails("not a descriptor set", "descriptor set", pb.register("\255\255\255"))
fails("no bytes", "descriptor set", pb.register(nil))
-- A set whose file imports one it does not hold: game.pb minus items.proto cannot be made
-- without the registry already knowing items.proto, so register move.pb's file under a name
-- clash instead: registering the same sets again is harmless.
expect.eq(pb.register(common.read("game.pb")), true, "registering again")

-- The collector of the module's state, reached through the registry and called by hand with a
-- value that is not that state, is refused; the module goes on working.
local collect = debug.getregistry()["rook.protobuf.registry"].__gc
for _, value in ipairs({5, "x", {}, io.stdout, newproxy(true)}) do
    expect.fails(function() collect(value) end, "rook.protobuf.registry expected", "collector given " .. tostring(value))
end
expect.fails(function() collect() end, "rook.protobuf.registry expected", "collector given nothing")
expect.eq(pb.decode("game3.Move", pb.encode("game3.Move", {who = "a"})).who, "a", "the module after them")
