-- Decoded tables of unusual shapes: a message with more fields than a table constructor takes
-- (built field by field), nested in itself; field names that are reserved words; and a repeated
-- field present on the wire only as an empty packed run. Each decodes the same whichever way its
-- table is built.
local expect = require "expect"
local common = require "protobuf_common"
local pb = common.pb
assert(pb.register(common.read("shapes.pb")))

local wide = {name = "w", list = {1, 2, 3}, inner = {f1 = 5, f137 = -7, name = "in", list = {}}}
for i = 1, 137 do wide["f" .. i] = i * 3 - 200 end
local back = pb.decode("shapes.Wide", assert(pb.encode("shapes.Wide", wide)))
local expected = {}
for k, v in pairs(wide) do expected[k] = v end
expected.inner = {name = "in", list = {}}
for i = 1, 137 do expected.inner["f" .. i] = 0 end
expected.inner.f1, expected.inner.f137 = 5, -7
expect.eq(back, expected, "wide message with a wide message inside")
local empty = pb.decode("shapes.Wide", "")
expect.eq(empty.f100, 0, "wide default")
expect.eq(empty.list, {}, "wide repeated default")
expect.eq(empty.inner, nil, "wide message absent")

local words = {["end"] = 3, ["function"] = "f", ["nil"] = {true, false}, ["and"] = {["end"] = 4}}
expect.eq(pb.decode("shapes.Words", assert(pb.encode("shapes.Words", words))),
          {["end"] = 3, ["function"] = "f", ["nil"] = {true, false},
           ["and"] = {["end"] = 4, ["function"] = "", ["nil"] = {}}}, "reserved words as field names")

-- Field 3 (nil), wire type 2, length 0: an empty packed run still gives an array.
expect.eq(pb.decode("shapes.Words", "\26\0")["nil"], {}, "empty packed run")
-- The same field twice: the last value of a single field wins, repeated values collect.
expect.eq(pb.decode("shapes.Words", "\8\1\8\2\24\1\26\1\0"), {["end"] = 2, ["function"] = "", ["nil"] = {true, false}},
          "repeated occurrences")
