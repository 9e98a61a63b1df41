-- Decodes a fixed, seeded set of messages and prints one line per outcome ("ok" and the decoded
-- table in a canonical text, or "error" and the message), so that two script states can be
-- compared: one where decoders are made in scripts for the trace compiler, one where only the
-- decoder in C runs. The cases: tables of every field kind encoded whole, the same fields in
-- shuffled order with repeats and both forms of repeated fields, unknown fields, floating-point
-- values of every class, protoc's own bytes, and those bytes cut, flipped and grown. Returns the
-- lines.
local common = require "protobuf_common"
local pb = common.pb
assert(pb.register(common.read("shapes.pb")))

local state = 2463534242
local function random(n) -- 1..n
    state = bit.bxor(state, bit.lshift(state, 13))
    state = bit.bxor(state, bit.rshift(state, 17))
    state = bit.bxor(state, bit.lshift(state, 5))
    return bit.band(state, 0x7fffffff) % n + 1
end
local function pick(list) return list[random(#list)] end

local function canonical(v)
    local t = type(v)
    if t == "number" then return string.format("%.17g", v) end
    if t == "string" then return string.format("%q", v) end
    if t ~= "table" then return tostring(v) end
    local keys = {}
    for k in pairs(v) do keys[#keys + 1] = k end
    table.sort(keys, function(a, b) return tostring(a) < tostring(b) end)
    local parts = {}
    for _, k in ipairs(keys) do parts[#parts + 1] = tostring(k) .. "=" .. canonical(v[k]) end
    return "{" .. table.concat(parts, ",") .. "}"
end

local lines = {}
local function decode(name, bytes)
    local t, err = pb.decode(name, bytes)
    lines[#lines + 1] = t and ("ok " .. canonical(t)) or ("error " .. tostring(err))
    return t
end

-- Values of each kind at and near their limits.
local INT32 = {0, 1, -1, 127, 128, -128, 2147483647, -2147483648, 300000}
local UINT32 = {0, 1, 127, 128, 16383, 16384, 4294967295}
local INT64 = {0, 1, -1, 2 ^ 53, -(2 ^ 53), 2 ^ 53 - 1, "9223372036854775807", "-9223372036854775808",
               "9007199254740993", 1234567890123}
local UINT64 = {0, 1, 2 ^ 53, 2 ^ 53 - 1, "18446744073709551615", "9007199254740993", 4294967296}
local DOUBLES = {0, -0.0, 1.5, -2.25, 1e308, -1e-308, 1 / 0, 3.141592653589793}
local FLOATS = {0, 0.5, -1.25, 3.5e38, 65504}
local TEXTS = {"", "a", "Ada", string.rep("x", 200), "\0\1\255", "ü"}

local function item(depth)
    local t = {id = pick(INT32)}
    if random(2) == 1 then t.name = pick(TEXTS) end
    if random(2) == 1 then t.count = pick(UINT32) end
    return t
end
local function player(depth)
    local t = {uid = pick(UINT64)}
    local function maybe(key, value) if random(3) > 1 then t[key] = value end end
    maybe("name", pick(TEXTS))
    maybe("level", pick(INT32))
    maybe("job", pick({"WARRIOR", "MAGE", "ARCHER", 0, 2, 7, -1}))
    maybe("online", random(2) == 1)
    maybe("gold", pick(DOUBLES))
    maybe("speed", pick(FLOATS))
    maybe("delta", pick(INT32))
    maybe("big_delta", pick(INT64))
    maybe("f32", pick(UINT32))
    maybe("f64", pick(UINT64))
    maybe("sf32", pick(INT32))
    maybe("sf64", pick(INT64))
    maybe("blob", pick(TEXTS))
    maybe("signed64", pick(INT64))
    local function list(values, count)
        local out = {}
        for i = 1, count do out[i] = pick(values) end
        return out
    end
    maybe("scores", list(INT32, random(5) - 1))
    maybe("titles", list(TEXTS, random(4) - 1))
    maybe("jobs", list({"WARRIOR", "MAGE", "ARCHER", 5}, random(4) - 1))
    maybe("unpacked", list(UINT32, random(4) - 1))
    if random(2) == 1 then
        local items = {}
        for i = 1, random(3) - 1 do items[i] = item() end
        t.items = items
    end
    maybe("weapon", item())
    if depth < 3 and random(3) == 1 then t.mentor = player(depth + 1) end
    return t
end

local encoded = {}
for _ = 1, 300 do
    local bytes = assert(pb.encode("game.Player", player(0)))
    encoded[#encoded + 1] = bytes
    decode("game.Player", bytes)
    decode("game.items.Item", bytes) -- most fields unknown there
end

-- The fields of a message one by one (each encoded alone), put together again in shuffled
-- order, some twice, repeated ones split into runs of both forms.
local SINGLE = {"name", "level", "job", "online", "gold", "speed", "delta", "big_delta", "f32", "f64", "sf32",
                "sf64", "blob", "signed64", "weapon"}
for _ = 1, 300 do
    local t = player(1)
    local pieces = {assert(pb.encode("game.Player", {uid = t.uid}))}
    for _, key in ipairs(SINGLE) do
        if t[key] ~= nil then
            local piece = assert(pb.encode("game.Player", {uid = 0, [key] = t[key]}))
            pieces[#pieces + 1] = piece:sub(3) -- without the uid field (key 8, one-byte zero)
        end
    end
    for _, key in ipairs({"scores", "titles", "jobs", "unpacked", "items"}) do
        for _, value in ipairs(t[key] or {}) do
            pieces[#pieces + 1] = assert(pb.encode("game.Player", {uid = 0, [key] = {value}})):sub(3)
        end
    end
    for i = #pieces, 2, -1 do
        local j = random(i)
        pieces[i], pieces[j] = pieces[j], pieces[i]
    end
    if random(3) == 1 then pieces[#pieces + 1] = pick(pieces) end
    decode("game.Player", table.concat(pieces))
end

-- Unpacked runs of a packed field and packed runs of an unpacked one (field 8 and field 22).
decode("game.Player", "\8\1\64\5\64\6\178\1\2\9\10")
decode("game.Player", "\8\1\66\2\1\2\66\0\176\1\3")

-- Floating-point values of every class, as a double (field 6) and as a float (field 7): zeros,
-- infinities, and NaNs of either sign with payloads of every size (what a script number holds of
-- such bits is one NaN).
local function le(hex) return (hex:gsub("..", function(h) return string.char(tonumber(h, 16)) end)):reverse() end
for _, bits in ipairs({"0000000000000000", "8000000000000000", "7ff0000000000000", "fff0000000000000",
                       "7ff8000000000000", "fff8000000000000", "7ff0000000000001", "fff0000000000001",
                       "7fffffffffffffff", "ffffffffffffffff", "fffe800000000000", "fffd000000000000",
                       "fff9123456789abc"}) do
    decode("game.Player", "\8\1\49" .. le(bits))
end
for _, bits in ipairs({"00000000", "80000000", "7f800000", "ff800000", "7fc00000", "ffc00000", "7f800001",
                       "ff800001", "7fffffff", "ffffffff", "fff00000", "ffe80000", "ffa12345"}) do
    decode("game.Player", "\8\1\57" .. le(bits))
end

-- protoc's bytes, then cut, flipped and grown.
local reference = common.read("player.bin")
decode("game.Player", reference)
for _ = 1, 600 do
    local bytes = pick(encoded)
    if random(2) == 1 then bytes = reference end
    local at = random(#bytes + 1) - 1
    local how = random(4)
    if how == 1 then
        bytes = bytes:sub(1, at)
    elseif how == 2 then
        bytes = bytes:sub(1, at) .. string.char(random(256) - 1) .. bytes:sub(at + 2)
    elseif how == 3 then
        bytes = bytes:sub(1, at) .. string.char(random(256) - 1) .. bytes:sub(at + 1)
    else
        bytes = bytes:sub(1, at) .. string.rep("\255", random(11)) .. bytes:sub(at + 1)
    end
    decode(pick({"game.Player", "game.items.Item", "game3.Move", "game3.Chat"}), bytes)
end

-- Types of other shapes: proto3 defaults and a oneof, more fields than a decoder is made for,
-- names that are reserved words, and names that are no type at all.
decode("game3.Move", assert(pb.encode("game3.Move", {x = -1, path = {3, 2, 1}, who = "me", place = "gate"})))
decode("game3.Move", "")
decode("shapes.Wide", assert(pb.encode("shapes.Wide", {f1 = 1, f137 = -7, name = "w", list = {1, 2}})))
decode("shapes.Words", assert(pb.encode("shapes.Words", {["end"] = 3, ["nil"] = {true}, ["and"] = {["end"] = 1}})))
decode(".game.Player", reference)
decode("game.Nobody", reference)
decode(nil, reference)
decode("game.Player", nil)
return table.concat(lines, "\n")
