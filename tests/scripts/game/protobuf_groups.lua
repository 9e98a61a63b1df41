-- Groups (proto2) are skipped when decoding and are not written: a message of a type with
-- groups decodes, and what it decodes to encodes again, its empty repeated group included; a
-- group given values is refused.
local expect = require "expect"
local common = require "protobuf_common"
local pb = common.pb
assert(pb.register(common.read("legacy.pb")))

-- id = 7, then an Entry group (value = 1) and a Single group (name = "x"), which are skipped.
local bytes = "\8\7" .. "\19\24\1\20" .. "\35\42\1x\36"
local decoded, err = pb.decode("legacy.Old", bytes)
expect.truthy(decoded, "decodes: " .. tostring(err))
expect.eq(decoded.id, 7, "id")
expect.eq(type(decoded.entry), "table", "the repeated group is an empty array")
expect.eq(#decoded.entry, 0, "nothing of the group is read")
expect.eq(decoded.single, nil, "the single group is not read")

local encoded, why = pb.encode("legacy.Old", decoded)
expect.eq(encoded, "\8\7", "the decoded table encodes again: " .. tostring(why))
expect.eq(pb.encode("legacy.Old", {id = 1, entry = {}}), "\8\1", "an empty repeated group writes nothing")

for what, message in pairs({
    ["an entry"] = {entry = {{value = 1}}},
    ["the single group"] = {single = {name = "x"}},
    ["a repeated group that is no table"] = {entry = 5},
}) do
    local ok, text = pb.encode("legacy.Old", message)
    expect.eq(ok, nil, what .. " is refused")
    expect.truthy(type(text) == "string" and text:find("is a group, which is not supported", 1, true),
                  what .. ": " .. tostring(text))
end
