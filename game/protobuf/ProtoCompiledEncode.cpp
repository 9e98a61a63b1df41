/*
 * Makes protobuf encoders at run time: a Lua chunk turns the field list that describe gives for a
 * message type into the source of one function, loads it and keeps it under the type's name.
 * encode calls that function at offset 0 and depth 0, and nested tables go through the encoders of
 * their own types, all writing into the one buffer held in S. A nil from any depth travels up to
 * encode, which then passes the same table to the encoder in C. Growing replaces the buffer, so
 * generated code has to take buf and cap afresh after a nested encoder or patch has run.
 */
#include "game/protobuf/ProtoCompiledEncode.h"

#include "game/protobuf/ProtoCompiledDecode.h"

namespace pb {

namespace {

// The encoders' maker (installScriptFunctions in ProtoCompiledDecode.h gives its arguments and
// results): the new encode, and the function that forgets the encoders made.
constexpr char kCompiledEncodeSource[] = R"lua(
-- Encoding by script functions made for each message type, which the trace compiler follows:
-- a loop encoding messages compiles as a whole, and the values go straight from the table into
-- one buffer. Fields are written in number order, as the encoder in C writes them. Such an
-- encoder takes the common forms only (numbers within their type's range, booleans, enum names
-- and numbers, strings, nested tables, arrays without metatables) and gives up on all else (a
-- value of the wrong kind or out of range, a decimal text for a 64-bit field, a missing
-- required field, a group, a zigzag 64-bit value beyond 2^52, nesting past 62 levels, a type of
-- more than 120 fields): the encoder in C then encodes the table from the start, and says what
-- is wrong. Both give the same bytes.
-- Without the trace compiler the encoder in C is the faster one: it encodes every message
-- until the compiler is back on.
-- The compiled code is kept on one path for messages that differ: offsets into the buffer move
-- by tobit(i + n), which it adds as 32-bit whole numbers without the overflow check of a plain
-- sum (they stay below LIMIT), and whole numbers of up to three bytes are written without a
-- branch on their length (uv21), so that a value of another length than those the code was
-- made for does not leave it for another trace.
local ffi = require("ffi")
local bit = require("bit")
local cencode, describe, compiler = ...
local band, bor, bxor, rshift, arshift, lshift, tobit =
    bit.band, bit.bor, bit.bxor, bit.rshift, bit.arshift, bit.lshift, bit.tobit
local floor, type, rawget, getmetatable, setmetatable = math.floor, type, rawget, getmetatable, setmetatable
local copy, ffistring, concat, format = ffi.copy, ffi.string, table.concat, string.format
local MAX_FIELDS = 120
pcall(ffi.cdef, "void *memmove(void *, const void *, size_t);")
local memmove = ffi.C.memmove
local bytesType = ffi.typeof("uint8_t[?]")
-- Floating-point values are stored whole (the hosts are little-endian, as the wire format).
local cast, doublep, floatp = ffi.cast, ffi.typeof("double*"), ffi.typeof("float*")

-- The buffer that every encoder writes into (buf, of cap bytes), grown as a message needs, up to
-- LIMIT bytes (offsets into it are added as 32-bit whole numbers; a larger message is given up
-- on, and the encoder in C encodes it); a large one is let go after its message.
local SMALL, LIMIT = 4096, 1073741824
local S = {cap = SMALL, buf = ffi.new(bytesType, SMALL)}

-- Room for at least `need` bytes, what was written kept; the new buffer and its size, or nil
-- past LIMIT.
local function grow(need)
    if need > LIMIT then return nil end
    local cap = S.cap * 2
    while cap < need do cap = cap * 2 end
    local buf = ffi.new(bytesType, cap)
    copy(buf, S.buf, S.cap)
    S.buf, S.cap = buf, cap
    return buf, cap
end

-- Writes x (a whole number, 0 <= x < 2^32) as a varint at i; the offset after it. Written out
-- byte by byte: a loop here would stop the compiler's trace of the encoder calling it.
local function uv32(buf, i, x)
    if x < 128 then buf[i] = x return tobit(i + 1) end
    buf[i] = bor(band(x, 127), 128)
    x = rshift(x, 7)
    if x < 128 then buf[i + 1] = x return tobit(i + 2) end
    buf[i + 1] = bor(band(x, 127), 128)
    x = rshift(x, 7)
    if x < 128 then buf[i + 2] = x return tobit(i + 3) end
    buf[i + 2] = bor(band(x, 127), 128)
    x = rshift(x, 7)
    if x < 128 then buf[i + 3] = x return tobit(i + 4) end
    buf[i + 3] = bor(band(x, 127), 128)
    buf[i + 4] = rshift(x, 7)
    return tobit(i + 5)
end

-- Writes x (a whole number, 0 <= x < 2^21) as a varint at i, in up to three bytes, without a
-- branch: all three are written (those past its length are written over by what comes next, or
-- lie past the end), and the offset after the varint comes from whether x has bits from 7 on
-- and from 14 on (t + 2^31 - 1 reaches bit 31 when t > 0; sums within bit operations stay
-- whole numbers in the compiled code). A value whose length differs from that of the values the
-- compiled code was made for takes the same path.
local function uv21(buf, i, x)
    local c1, c2 = rshift(rshift(x, 7) + 2147483647, 31), rshift(rshift(x, 14) + 2147483647, 31)
    buf[i] = bor(band(x, 127), lshift(c1, 7))
    buf[i + 1] = bor(band(rshift(x, 7), 127), lshift(c2, 7))
    buf[i + 2] = rshift(x, 14)
    return tobit(i + 1 + c1 + c2)
end

-- Writes the 64-bit value hi * 2^32 + lo (hi > 0; both 32-bit, unsigned) as a varint at i.
local function uv64(buf, i, lo, hi)
    buf[i] = bor(band(lo, 127), 128)
    buf[i + 1] = bor(band(rshift(lo, 7), 127), 128)
    buf[i + 2] = bor(band(rshift(lo, 14), 127), 128)
    buf[i + 3] = bor(band(rshift(lo, 21), 127), 128)
    local x = bor(rshift(lo, 28), lshift(band(hi, 7), 4))
    hi = rshift(hi, 3)
    if hi == 0 then buf[i + 4] = x return tobit(i + 5) end
    buf[i + 4] = bor(x, 128)
    return uv32(buf, tobit(i + 5), hi)
end

-- Writes the low 32 bits of x little-endian at i.
local function put32(buf, i, x)
    buf[i] = band(x, 255)
    buf[i + 1] = band(rshift(x, 8), 255)
    buf[i + 2] = band(rshift(x, 16), 255)
    buf[i + 3] = rshift(x, 24)
    return tobit(i + 4)
end

-- A length-delimited value whose l bytes (l >= 128) were written from at + 1, one byte being
-- kept for its length: moves them behind the length's varint; the offset after them, or nil
-- when that passes LIMIT.
local function patch(at, l)
    local k = l < 16384 and 2 or l < 2097152 and 3 or l < 268435456 and 4 or 5
    local buf = S.buf
    if at + k + l > S.cap then
        buf = grow(at + k + l)
        if buf == nil then return nil end
    end
    memmove(buf + at + k, buf + at + 1, l)
    uv32(buf, at, l)
    return at + k + l
end

-- Code writing the field's key and the value in the local x at i, or giving up (return nil).
-- @KEY@ writes the key and moves past it, @KEYW@ only writes it, @KL@ is its length (code for
-- the values of a packed field has no key: both are empty there, and the length 0), and
-- "@KL@ + n" is put in as one number (one addition the fewer). 64-bit
-- values are split into their high and low 32 bits, two's complement for negative ones (exact
-- for every whole number a double holds); negative 32-bit values take ten bytes, as 64-bit ones.
local INT32 = "if type(x) ~= 'number' or tobit(x) ~= x then return nil end " -- whole and within 32 bits
local UINT32 = "if type(x) ~= 'number' or x ~= floor(x) or x < 0 or x > 4294967295 then return nil end "
local INT64 = "if type(x) ~= 'number' or x ~= floor(x) or x < -9223372036854775808 or " ..
              "x >= 9223372036854775808 then return nil end "
local UINT64 = "if type(x) ~= 'number' or x ~= floor(x) or x < 0 or x >= 18446744073709551616 then return nil end "
local SPLIT = "local hi = floor(x / 4294967296) local lo = x - hi * 4294967296 " ..
              "if hi < 0 then hi = hi + 4294967296 end "
local VARINT64 = SPLIT .. "if hi == 0 then i = uv32(buf, i, lo) else i = uv64(buf, i, lo, hi) end "
local VARINT32 = "if x >= 0 then i = uv32(buf, i, x) else i = uv64(buf, i, x + 4294967296, 4294967295) end "
-- A value of 0 to 127 (x within 32 bits) written with its key at once, else by `other` (for
-- enums, whose values are mostly small).
local function small(other)
    return "if band(x, -128) == 0 then @KEYW@buf[i + @KL@] = x i = tobit(i + @KL@ + 1) else @KEY@" .. other .. "end "
end
-- A value of 0 to 2^21 - 1 (x within 32 bits) written by uv21, else by `other`: numbers of one,
-- two and three bytes take one path.
local function upTo21(other)
    return "if band(x, -2097152) == 0 then @KEY@i = uv21(buf, i, x) else @KEY@" .. other .. "end "
end
-- A string: the length of a short one (below 128) written with the key at once.
local STRING = "if type(x) ~= 'string' then return nil end local l = #x if l > LIMIT then return nil end ROOM " ..
               "if l < 128 then @KEYW@buf[i + @KL@] = l copy(buf + i + @KL@ + 1, x, l) i = tobit(i + @KL@ + 1 + l) " ..
               "else @KEY@i = uv32(buf, i, l) copy(buf + i, x, l) i = tobit(i + l) end "
local WRITE = {
    [1] = "if type(x) ~= 'number' then return nil end @KEYW@cast(doublep, buf + i + @KL@)[0] = x i = tobit(i + @KL@ + 8) ",
    [2] = "if type(x) ~= 'number' then return nil end @KEYW@cast(floatp, buf + i + @KL@)[0] = x i = tobit(i + @KL@ + 4) ",
    [3] = INT64 .. "@KEY@" .. VARINT64,
    [4] = UINT64 .. "@KEY@" .. VARINT64,
    [5] = INT32 .. upTo21(VARINT32),
    [6] = UINT64 .. SPLIT .. "@KEY@i = put32(buf, put32(buf, i, lo), hi) ",
    [7] = UINT32 .. "@KEY@i = put32(buf, i, x) ",
    [8] = "if x == true then @KEYW@buf[i + @KL@] = 1 elseif x == false then @KEYW@buf[i + @KL@] = 0 " ..
          "else return nil end i = tobit(i + @KL@ + 1) ",
    [9] = STRING,
    [11] = "if type(x) ~= 'table' or depth >= 62 then return nil end @KEY@" ..
           "local e = subs[K](x, tobit(i + 1), depth + 1) if e == nil then return nil end " ..
           "buf, cap = S.buf, S.cap local l = e - i - 1 " ..
           "if l < 128 then buf[i] = l i = e else i = patch(i, l) if i == nil then return nil end " ..
           "buf, cap = S.buf, S.cap end ",
    [12] = STRING,
    [13] = UINT32 .. upTo21("i = uv32(buf, i, x) "),
    [14] = "if type(x) == 'string' then x = VALUES[K][x] if x == nil then return nil end else " .. INT32 .. "end " ..
           small(VARINT32),
    [15] = INT32 .. "@KEY@i = put32(buf, i, x) ",
    [16] = INT64 .. SPLIT .. "@KEY@i = put32(buf, put32(buf, i, lo), hi) ",
    -- Zigzag: 0, -1, 1, -2, ... as 0, 1, 2, 3, ...
    [17] = INT32 .. "x = bxor(lshift(x, 1), arshift(x, 31)) if x < 0 then x = x + 4294967296 end " ..
           upTo21("i = uv32(buf, i, x) "),
    [18] = "if type(x) ~= 'number' or x ~= floor(x) or x < -4503599627370496 or x > 4503599627370496 then " ..
           "return nil end if x >= 0 then x = x * 2 else x = -2 * x - 1 end @KEY@" .. VARINT64,
}
-- The wire type of each field type, and the size of the fixed-width ones.
local WIRE = {[1] = 1, [2] = 5, [3] = 0, [4] = 0, [5] = 0, [6] = 1, [7] = 5, [8] = 0, [9] = 2, [10] = 3,
              [11] = 2, [12] = 2, [13] = 0, [14] = 0, [15] = 5, [16] = 1, [17] = 0, [18] = 0}
local WIDTH = {[1] = 8, [5] = 4}
-- The most bytes a value of each type of known size takes (strings and messages check their
-- own room).
local MOST = {[1] = 8, [2] = 4, [3] = 10, [4] = 10, [5] = 10, [6] = 8, [7] = 4, [8] = 1, [13] = 5, [14] = 10,
              [15] = 4, [16] = 8, [17] = 5, [18] = 10}

-- The bytes of the key of the field number and wire type, and code writing them as constants
-- (without moving past them).
local function keyCode(number, wire)
    local key, out, n = number * 8 + wire, {}, 0
    while key >= 128 do
        out[#out + 1] = format("buf[i + %d] = %d ", n, key % 128 + 128)
        key, n = (key - key % 128) / 128, n + 1
    end
    out[#out + 1] = format("buf[i + %d] = %d ", n, key)
    return n + 1, concat(out)
end

-- The code of a value with its key (of the length, written by `keyWrite`) put in.
local function withKey(write, keyLength, keyWrite)
    write = write:gsub("@KEYW@", keyWrite)
    write = write:gsub("@KEY@", keyLength > 0 and keyWrite .. "i = tobit(i + " .. keyLength .. ") " or "")
    write = write:gsub("@KL@ %+ (%d+)", function(n) return tostring(keyLength + tonumber(n)) end)
    return (write:gsub("@KL@", tostring(keyLength)))
end

-- Code making room for `bytes` (an expression) after i.
local function room(bytes)
    return format("if tobit(i + %s) > cap then buf, cap = grow(i + %s) if buf == nil then return nil end end ",
                  bytes, bytes)
end

local function giveUp() return nil end

-- The encoder of a type (a function of the table, the offset to write at and the depth, giving
-- the offset after the message or nil), or nil when it cannot be made. `made` gives the
-- encoders of nested types by full name.
--
-- Room in the buffer is made once for all the single fields of known size (their keys and
-- longest values), and again only where a string, a nested message or a repeated field has
-- taken some of it: then for what it writes, and for the single fields of known size after it.
local function build(name, made)
    local d = describe(name)
    if d == nil or d.n > MAX_FIELDS then return nil end
    local order = {}
    for k = 1, d.n do order[k] = k end
    -- Number order; numbers are unique within a type.
    table.sort(order, function(a, b) return d[a].number < d[b].number end)
    -- rest[p]: the room the single fields of known size from position p of the order on take.
    local rest = {[#order + 1] = 0}
    for p = #order, 1, -1 do
        local f = d[order[p]]
        local most = not f.repeated and MOST[f.type]
        rest[p] = rest[p + 1] + (most and most + keyCode(f.number, WIRE[f.type]) or 0)
    end
    local VALUES, SUBS = {}, {}
    local code = {"local buf, cap = S.buf, S.cap ", room(rest[1])}
    for p, k in ipairs(order) do
        local f = d[k]
        VALUES[k], SUBS[k] = f.values, f.message
        local get = format("rawget(t, %q)", f.name)
        local wire = WIRE[f.type]
        local write = WRITE[f.type]
        local after = rest[p + 1]
        if write == nil then
            -- A group: given up on when set.
            code[#code + 1] = format("if %s ~= nil then return nil end ", get)
        else
            write = write:gsub("%[K%]", "[" .. k .. "]")
            if f.type == 9 or f.type == 12 then
                -- The key and the length, the bytes and what comes after.
                write = write:gsub("ROOM", format("if tobit(i + l) > cap - %d then buf, cap = grow(i + l + %d) " ..
                                                  "if buf == nil then return nil end end ",
                                                  10 + after, 10 + after))
            end
            local keyLength, keyWrite = keyCode(f.number, wire)
            local value = write
            write = withKey(value, keyLength, keyWrite)
            if not f.repeated then
                local before = ""
                if f.type == 11 then
                    before = room(keyLength + 1)
                    write = write .. room(after)
                end
                code[#code + 1] = format("do local x = %s if x ~= nil then %s%s", get, before, write)
                code[#code + 1] = f.required and "else return nil end end " or "end end "
            else
                code[#code + 1] = format("do local a = %s if a ~= nil then " ..
                                         "if type(a) ~= 'table' or getmetatable(a) ~= nil then return nil end " ..
                                         "local n = #a ", get)
                local width = WIDTH[wire]
                local packedLength, packedWrite = keyCode(f.number, 2)
                local packedKey = packedWrite .. "i = tobit(i + " .. packedLength .. ") "
                local bare = withKey(value, 0, "")
                if not f.packed or wire == 2 then
                    code[#code + 1] = format("for j = 1, n do local x = a[j] %s%s end ", room(32), write)
                elseif width then
                    code[#code + 1] = format("if n > 0 then local l = n * %d if l > LIMIT then return nil end " ..
                                             "%s%si = uv32(buf, i, l) " ..
                                             "for j = 1, n do local x = a[j] %s end end ",
                                             width, room("l + 10"), packedKey, bare)
                else
                    code[#code + 1] = format("if n > 0 then %s%slocal at = i i = tobit(i + 1) " ..
                                             "for j = 1, n do local x = a[j] %s%s end local l = i - at - 1 " ..
                                             "if l < 128 then buf[at] = l else i = patch(at, l) if i == nil then return nil end " ..
                                             "buf, cap = S.buf, S.cap end end ",
                                             room(10), packedKey, room(10), bare)
                end
                code[#code + 1] = room(after) .. "end end "
            end
        end
    end
    code[#code + 1] = "return i "
    local subs = setmetatable({}, {__index = function(s, k)
        local encoder = made[SUBS[k]]
        s[k] = encoder
        return encoder
    end})
    local source = "local S, LIMIT, grow, patch, uv21, uv32, uv64, put32, cast, doublep, floatp, copy, floor, " ..
                   "tobit, band, bxor, lshift, arshift, type, rawget, getmetatable, VALUES, subs = ... " ..
                   "return function(t, i, depth) " .. concat(code) .. "end"
    local chunk = loadstring(source, "=protobuf encoder " .. name)
    if chunk == nil then return nil end
    return chunk(S, LIMIT, grow, patch, uv21, uv32, uv64, put32, cast, doublep, floatp, copy, floor,
                 tobit, band, bxor, lshift, arshift, type, rawget, getmetatable, VALUES, subs)
end

-- The encoders made so far, by the name asked for (a type that has none gives up at once);
-- forgotten when types are registered.
local made
local function forget()
    made = setmetatable({}, {__index = function(m, name)
        local encoder = build(name, m) or giveUp
        m[name] = encoder
        return encoder
    end})
end
forget()

-- Set while an encoder writes into the buffer: an encode that starts meanwhile (from a
-- finalizer run by a collection that the buffer's growth set off) goes to the encoder in C.
local busy = false
local function encode(name, t)
    if compiler.on and not busy and type(name) == "string" and type(t) == "table" then
        busy = true
        local n = made[name](t, 0, 0)
        busy = false
        if n ~= nil then
            local bytes = ffistring(S.buf, n)
            if S.cap > 1048576 then
                S.buf, S.cap = ffi.new(bytesType, SMALL), SMALL
            end
            return bytes
        end
    end
    return cencode(name, t)
end

return encode, forget
)lua";

} // namespace

// An example of what an installed encoder writes: an int32 field with number 1 and value 300 has
// the key 1 * 8 + 0 = 8, and uv21 finds c1 = 1 and c2 = 0, so it stores 172, 2 and 0 but moves the
// offset by two; the result is 8, 172, 2, and the next write covers the spare 0. A nested message
// of 200 bytes is first written one byte past its length's place; patch sees that 200 needs two
// length bytes, moves the content up by one and returns at + 2 + 200.
void installCompiledEncode(lua_State* L, int module, int describe)
{
    // The size leaves out the zero byte that ends the array, which is no part of the script.
    // "encode" selects both the C function that the chunk receives first, as cencode, and the
    // module entry that is replaced. The chunk takes its arguments by position (cencode, describe,
    // compiler) and returns encode before forget, so both orders have to agree with
    // installScriptFunctions. No `extra` is given, and the chunk names no fourth argument. The
    // leading = in the chunk name tells Lua to show the rest as it stands in error messages.
    installScriptFunctions(L, module, describe, kCompiledEncodeSource, sizeof(kCompiledEncodeSource) - 1,
                           "=protobuf encoders", "encode");
}

} // namespace pb
