/*
 * Puts functions written in script in place of functions of a script module, here the "decode" of
 * the protobuf module. The embedded script turns a type's description into the source of one
 * decoder, loads it and keeps it by name. A decode tries that decoder first; when it gives nil,
 * the function that was there before decodes the same bytes from the start. The decode limit is
 * shared by address. Registering types drops the kept decoders, so "register" and the replaced
 * function are exchanged as a pair. When loading or running a chunk fails, the module keeps the
 * functions it had.
 */
#include "game/protobuf/ProtoCompiledDecode.h"

#include "rook/scripting/lua-bindings/manual/LuaCompilerSwitch.h"

extern "C" {
#include "lauxlib.h"
#include "lua.h"
}

namespace pb {

namespace {

// The decoders' maker (installScriptFunctions in ProtoCompiledDecode.h gives its arguments and
// results, the address of the decode limit last): the new decode, and the function that forgets
// the decoders made. "describe" gives a
// type's fields in declaration order ({n = count, [k] = {name, number, type (as in
// descriptor.proto), repeated, packed, required, default, enum (number -> name), values (name ->
// number), message (full name)}}) or nil.
constexpr char kCompiledDecodeSource[] = R"lua(
-- Decoding by script functions made for each message type, which the trace compiler follows: a
-- loop decoding messages compiles as a whole, and the values go straight from the bytes into
-- the table. Such a decoder takes the common forms only (fields in any order, repeated fields
-- packed or not, nested messages, unknown fields of the plain wire types) and gives up on all
-- else (a malformed message, a group, a 64-bit value beyond 2^53, an infinite or NaN
-- floating-point value, nesting past 62 levels, a type of more than 60 fields or with field
-- numbers past 2047, more values than the decode limit allows): the decoder in C then decodes
-- the message from the start, and says what is wrong. Both give the same tables, and count
-- values alike: a message one and one for each of its fields, an entry of a repeated field one.
-- Without the trace compiler (as on devices that forbid it, or after jit.off()) the decoder in C
-- is the faster one: it decodes every message until the compiler is back on.
local ffi = require("ffi")
local cdecode, describe, compiler, limitAddress = ...
local cast, ffistring, type, getmetatable = ffi.cast, ffi.string, type, getmetatable
-- The module's decode limit, read in place, and the values the decode under way may still
-- make, shared by the decoders of its nested messages.
local limit = cast("const double*", limitAddress)
local left = ffi.new("double[1]")
local band = require("bit").band
local concat, format = table.concat, string.format
local u8p = ffi.typeof("const uint8_t*")
-- The bytes of a floating-point value (one union for all decoders: each reads its value back at
-- once).
local bits = ffi.new("union { uint8_t b[8]; float f; double d; }")
local MAX_FIELDS = 60

-- The rest of a varint whose first byte x (128 or more) was read, as its low and high 32 bits
-- (numbers) and the offset after it; nil when the bytes end first or it is longer than ten
-- bytes. Bits past the 64th are dropped, as the decoder in C drops them. Written out byte by
-- byte: a loop here would stop the compiler's trace of the decoder calling it.
local function varint(p, i, n, x)
    if i >= n then return nil end
    local b = p[i]
    local lo = x - 128 + (b % 128) * 128
    if b < 128 then return lo, 0, i + 1 end
    if i + 1 >= n then return nil end
    b = p[i + 1]
    lo = lo + (b % 128) * 16384
    if b < 128 then return lo, 0, i + 2 end
    if i + 2 >= n then return nil end
    b = p[i + 2]
    lo = lo + (b % 128) * 2097152
    if b < 128 then return lo, 0, i + 3 end
    if i + 3 >= n then return nil end
    b = p[i + 3] % 128
    lo = lo + (b % 16) * 268435456
    local hi = (b - b % 16) / 16
    if p[i + 3] < 128 then return lo, hi, i + 4 end
    if i + 4 >= n then return nil end
    b = p[i + 4]
    hi = hi + (b % 128) * 8
    if b < 128 then return lo, hi, i + 5 end
    if i + 5 >= n then return nil end
    b = p[i + 5]
    hi = hi + (b % 128) * 1024
    if b < 128 then return lo, hi, i + 6 end
    if i + 6 >= n then return nil end
    b = p[i + 6]
    hi = hi + (b % 128) * 131072
    if b < 128 then return lo, hi, i + 7 end
    if i + 7 >= n then return nil end
    b = p[i + 7]
    hi = hi + (b % 128) * 16777216
    if b < 128 then return lo, hi, i + 8 end
    if i + 8 >= n then return nil end
    b = p[i + 8]
    hi = hi + (b % 2) * 2147483648
    if b < 128 then return lo, hi, i + 9 end
    return nil
end

-- Code reading a value of one field into the local x, within the bytes up to LIMIT: a varint
-- leaves its high 32 bits in h; a 64-bit value beyond 2^53 gives up (the decoder in C makes
-- it a decimal text).
local VARINT = "if i >= LIMIT then return nil end local x, h = p[i], 0 i = i + 1 " ..
               "if x >= 128 then x, h, i = varint(p, i, LIMIT, x) if not x then return nil end end "
local LENGTH = "if i >= LIMIT then return nil end local l, lh = p[i], 0 i = i + 1 " ..
               "if l >= 128 then l, lh, i = varint(p, i, LIMIT, l) if not l or lh ~= 0 then return nil end end " ..
               "if l > LIMIT - i then return nil end "
-- Fixed-width values are put together from their bytes (loads of wider values through a cast
-- of the message's pointer are not always compiled right); floating-point ones are put in the
-- bytes of a union and read back from it (the hosts are little-endian, as the wire format),
-- except those whose exponent bits are all set: a NaN read that way would keep its bits, which
-- the script runtime takes for values of other types (the one NaN it knows is the one the
-- decoder in C gives), so these are given up on, infinities with them.
local FIXED32 = "if i + 4 > LIMIT then return nil end " ..
                "local x = p[i] + p[i + 1] * 256 + p[i + 2] * 65536 + p[i + 3] * 16777216 i = i + 4 "
local FIXED64 = "if i + 8 > LIMIT then return nil end " ..
                "local lo = p[i] + p[i + 1] * 256 + p[i + 2] * 65536 + p[i + 3] * 16777216 " ..
                "local hi = p[i + 4] + p[i + 5] * 256 + p[i + 6] * 65536 + p[i + 7] * 16777216 i = i + 8 "
local FLOAT = "if i + 4 > LIMIT or band(p[i + 3] * 256 + p[i + 2], 32767) >= 32640 then return nil end " ..
              "local b = bits.b b[0], b[1], b[2], b[3] = p[i], p[i + 1], p[i + 2], p[i + 3] " ..
              "local x = bits.f i = i + 4 "
local DOUBLE = "if i + 8 > LIMIT or band(p[i + 7] * 256 + p[i + 6], 32767) >= 32752 then return nil end " ..
               "local b = bits.b b[0], b[1], b[2], b[3] = p[i], p[i + 1], p[i + 2], p[i + 3] " ..
               "b[4], b[5], b[6], b[7] = p[i + 4], p[i + 5], p[i + 6], p[i + 7] local x = bits.d i = i + 8 "
local SIGNED32 = "if x >= 2147483648 then x = x - 4294967296 end "
local ZIGZAG = "if x % 2 == 0 then x = x / 2 else x = -(x + 1) / 2 end "
local READ = {
    [1] = DOUBLE,
    [2] = FLOAT,
    [3] = VARINT .. "if h ~= 0 then if h < 2097152 then x = h * 4294967296 + x " ..
          "elseif h >= 4292870144 then x = (h - 4294967296) * 4294967296 + x else return nil end end ",
    [4] = VARINT .. "if h ~= 0 then if h < 2097152 then x = h * 4294967296 + x else return nil end end ",
    [5] = VARINT .. SIGNED32,
    [6] = FIXED64 .. "if hi >= 2097152 then return nil end local x = hi * 4294967296 + lo ",
    [7] = FIXED32,
    [8] = VARINT .. "x = x ~= 0 or h ~= 0 ",
    [9] = LENGTH .. "local x = ffistring(p + i, l) i = i + l ",
    [11] = LENGTH .. "if depth >= 62 then return nil end local x = sub[SUB](p, i, i + l, depth + 1) " ..
           "if x == nil then return nil end i = i + l ",
    [12] = LENGTH .. "local x = ffistring(p + i, l) i = i + l ",
    [13] = VARINT,
    [14] = VARINT .. SIGNED32 .. "x = E[ENUM][x] or x ",
    [15] = FIXED32 .. SIGNED32,
    [16] = FIXED64 .. "local x if hi < 2097152 then x = hi * 4294967296 + lo " ..
           "elseif hi >= 4292870144 then x = (hi - 4294967296) * 4294967296 + lo else return nil end ",
    [17] = VARINT .. ZIGZAG,
    [18] = VARINT .. "if h >= 2097152 then return nil end x = h * 4294967296 + x " .. ZIGZAG,
}
local WIRE = {[1] = 1, [2] = 5, [3] = 0, [4] = 0, [5] = 0, [6] = 1, [7] = 5, [8] = 0, [9] = 2, [10] = 3,
              [11] = 2, [12] = 2, [13] = 0, [14] = 0, [15] = 5, [16] = 1, [17] = 0, [18] = 0}
-- The next key in `key` (-1 at the end): one byte for field numbers to 15, two to 2047.
local KEY = "if i < n then key = p[i] i = i + 1 if key >= 128 then " ..
            "if i >= n then return nil end local b = p[i] i = i + 1 if b >= 128 then return nil end " ..
            "key = key - 128 + b * 128 end else key = -1 end "
-- An unknown field (or one of a known number with another wire type: the decoder in C says so).
local SKIP = "local number = (key - key % 8) / 8 local wire = key % 8 " ..
             "if number == 0 or KNOWN[number] then return nil end " ..
             "if wire == 0 then " .. (VARINT:gsub("LIMIT", "n")) ..
             "elseif wire == 1 then if i + 8 > n then return nil end i = i + 8 " ..
             "elseif wire == 2 then " .. (LENGTH:gsub("LIMIT", "n")) .. "i = i + l " ..
             "elseif wire == 5 then if i + 4 > n then return nil end i = i + 4 " ..
             "else return nil end "

-- The decoder of a type (a function of the bytes' pointer, the first and end offsets, the depth
-- and the table to decode into or nil, giving the table or nil), or nil when it cannot be made.
local function build(name, sub)
    local d = describe(name)
    if d == nil or d.n > MAX_FIELDS then return nil end
    local D, E, SUBS, KNOWN = {}, {}, {}, {}
    local code = {format("local p, i, n, depth, into = ... local key " ..
                         "left[0] = left[0] - %d if left[0] < 0 then return nil end ", d.n + 1)}
    local fields = {}
    for k = 1, d.n do
        local f = d[k]
        KNOWN[f.number] = true
        D[k], E[k], SUBS[k] = f.default, f.enum, f.message
        local read = READ[f.type]
        if read == nil or f.number > 2047 then return nil end
        read = read:gsub("SUB", "SUBS[" .. k .. "]"):gsub("ENUM", tostring(k))
        local wire = WIRE[f.type]
        fields[k] = {f = f, read = read, key = f.number * 8 + wire,
                     packed = f.repeated and wire ~= 2 and f.number * 8 + 2 or nil}
        if f.repeated then
            code[#code + 1] = format("local a%d, c%d = {}, 0 ", k, k)
        else
            code[#code + 1] = format("local v%d = D[%d] ", k, k)
        end
    end
    -- Reading one field whose key is in `key`, its value stored (for the packed form of a
    -- repeated field, a run of values).
    local function take(k, packedForm)
        local field = fields[k]
        if packedForm then
            return LENGTH:gsub("LIMIT", "n") .. "local e = i + l while i < e do " .. field.read:gsub("LIMIT", "e") ..
                   format("c%d = c%d + 1 a%d[c%d] = x left[0] = left[0] - 1 end ", k, k, k, k)
        end
        local read = field.read:gsub("LIMIT", "n")
        if field.f.repeated then
            return read .. format("c%d = c%d + 1 a%d[c%d] = x left[0] = left[0] - 1 ", k, k, k, k)
        end
        return read .. format("v%d = x ", k)
    end
    -- Fields in declaration order are read by straight code, each once (a packed run of a
    -- repeated one whole); what comes after in another order, and further values of repeated
    -- fields, are read by the loop. Straight code lets the compiler follow a message without a
    -- loop inside the decoder.
    code[#code + 1] = KEY
    for k = 1, d.n do
        local field = fields[k]
        code[#code + 1] = format("if key == %d then %s%s end ", field.key, take(k), KEY)
        if field.packed then
            code[#code + 1] = format("if key == %d then %s%s end ", field.packed, take(k, true), KEY)
        end
    end
    code[#code + 1] = "while key ~= -1 do "
    for k = 1, d.n do
        local field = fields[k]
        code[#code + 1] = format("%sif key == %d then %s", k == 1 and "" or "else", field.key, take(k))
        if field.packed then
            code[#code + 1] = format("elseif key == %d then %s", field.packed, take(k, true))
        end
    end
    code[#code + 1] = (d.n > 0 and "else " or "do ") .. SKIP .. "end " .. KEY .. "end "
    -- The table: a new one, or the one given (without a metatable), its fields set once the
    -- whole message has been read.
    local entries, sets = {}, {}
    for k = 1, d.n do
        local value = format("%s%d", fields[k].f.repeated and "a" or "v", k)
        entries[k] = format("[%q] = %s", fields[k].f.name, value)
        sets[k] = format("into[%q] = %s ", fields[k].f.name, value)
    end
    code[#code + 1] = "if left[0] < 0 then return nil end "
    code[#code + 1] = "if into then " .. concat(sets) .. "return into end "
    code[#code + 1] = "return {" .. concat(entries, ", ") .. "} "
    local source = "local ffistring, varint, bits, band, D, E, SUBS, KNOWN, sub, left = ... " ..
                   "return function(...) " .. concat(code) .. "end"
    local chunk = loadstring(source, "=protobuf " .. name)
    if chunk == nil then return nil end
    return chunk(ffistring, varint, bits, band, D, E, SUBS, KNOWN, sub, left)
end

-- The decoders made so far, by the name asked for; forgotten when types are registered.
local decoders, sub
local function forget()
    decoders = {}
    -- Nested types by full name, made on first use; one that cannot be made gives up.
    sub = setmetatable({}, {__index = function(made, name)
        local decoder = build(name, made) or function() return nil end
        made[name] = decoder
        return decoder
    end})
end
forget()

-- A table as the third argument is decoded into (by the decoder in C when it has a metatable,
-- which the script decoders do not look at); anything else there is no concern of ours.
local function decode(name, bytes, into)
    if type(into) ~= "table" then
        into = nil
    elseif getmetatable(into) ~= nil then
        return cdecode(name, bytes, into)
    end
    if compiler.on and type(name) == "string" and type(bytes) == "string" then
        local decoder = decoders[name]
        if decoder == nil then
            decoder = build(name, sub) or false
            decoders[name] = decoder
        end
        if decoder then
            left[0] = limit[0]
            local t = decoder(cast(u8p, bytes), 0, #bytes, 0, into)
            if t ~= nil then return t end
        end
    end
    return cdecode(name, bytes, into)
end

return decode, forget
)lua";

// Wraps "register" (argument 1) so that a registration is followed by `forget` (argument 2).
constexpr char kForgetOnRegisterSource[] = R"lua(
local cregister, forget = ...
local function registered(...)
    forget()
    return ...
end
return function(...)
    return registered(cregister(...))
end
)lua";

} // namespace

// Runs `source` as a chunk that must return two functions: the replacement for the field
// `replaced`, and one that drops whatever the first has cached. A failure caught here is not
// reported: the stack returns to its level and the module goes on with its old functions.
// Installing for a second field works too, since "register" is then wrapped once more and both
// forget functions run after a registration. `size` counts the script's characters without the
// terminating zero. Up to five stack slots are used, besides what luaPushCompilerSwitch needs.
void installScriptFunctions(lua_State* L, int module, int describe, const char* source, size_t size,
                            const char* chunkName, const char* replaced, const void* extra)
{
    // The level that each way out restores, so that the caller's stack looks the same whether the
    // installation worked or not.
    const int top = lua_gettop(L);
    // Indexes counted from the top would point elsewhere after the first push, so they are made
    // absolute now: with five values on the stack, -1 becomes 5 and -2 becomes 4. Only ordinary
    // stack positions may be passed, as a pseudo-index is negative too and would be turned into a
    // wrong position.
    if (module < 0)
        module = top + module + 1;
    if (describe < 0)
        describe = top + describe + 1;
    // Loading only compiles the script. It leaves one value either way, the chunk or an error
    // message, and the message is dropped by going back to `top`.
    if (luaL_loadbuffer(L, source, size, chunkName) != 0) {
        lua_settop(L, top);
        return;
    }
    // The arguments are pushed in the order in which the script unpacks its `...`. First comes the
    // function now in the module, which the new one keeps as its fallback; it is read before
    // anything is replaced, or the new function would end up calling itself.
    lua_getfield(L, module, replaced);
    lua_pushvalue(L, describe);
    // The third argument. The decode script reads the field `on` of this value at each call rather
    // than once, so switching the trace compiler on or off later takes effect without installing
    // again. When there is no switch to push, nothing is installed.
    if (!luaPushCompilerSwitch(L)) {
        lua_settop(L, top);
        return;
    }
    // The fourth argument, pushed even when there is nothing to pass: lua_pcall below counts four
    // arguments down from the top, and with one fewer it would take the chunk for an argument and
    // call the value beneath it. A light userdata holds the bare address and owns nothing, so what
    // `extra` points to must outlive the functions made here. The const_cast only suits the API;
    // the decode script casts the address back to a pointer to const.
    if (extra)
        lua_pushlightuserdata(L, const_cast<void*>(extra));
    else
        lua_pushnil(L);
    // The chunk's top level runs here, including its require of "ffi" and "bit", so a script state
    // lacking them ends up in this branch with the module unchanged. The result of the call is
    // tested first because a failed call leaves a single error message instead of two results. A
    // chunk returning fewer values gets nils in their place, which the function tests turn away.
    if (lua_pcall(L, 4, 2, 0) != 0 || !lua_isfunction(L, -2) || !lua_isfunction(L, -1)) {
        lua_settop(L, top);
        return;
    }
    // The replacement, then "register" wrapped to forget what the maker made.
    const int forget = lua_gettop(L);
    // Decoders hold the field numbers, defaults and enum names their type had when they were made,
    // so they must not outlive a registration. The wrapper calls the old "register" first, then
    // forgets, then passes on all its results. It forgets as well when the registration gives nil
    // and a message, which costs no more than making the decoders again.
    if (luaL_loadbuffer(L, kForgetOnRegisterSource, sizeof(kForgetOnRegisterSource) - 1, "=protobuf register") != 0) {
        lua_settop(L, top);
        return;
    }
    // The module must already have its "register" at this point: the wrapper keeps whatever is
    // found here and does not look at it until a script calls it.
    lua_getfield(L, module, "register");
    lua_pushvalue(L, forget);
    // Both fields are set only once the wrapper exists. With the replacement alone in place, a
    // later registration would leave it decoding by outdated descriptions.
    if (lua_pcall(L, 2, 1, 0) == 0 && lua_isfunction(L, -1)) {
        lua_setfield(L, module, "register");
        // The maker's results lie next to each other, the replacement right below `forget`.
        // lua_setfield has popped the wrapper, but these two slots are still where they were.
        lua_pushvalue(L, forget - 1);
        lua_setfield(L, module, replaced);
    }
    // Drops the maker's two results, and the error message if wrapping failed; functions stored in
    // the module stay alive through it.
    lua_settop(L, top);
}

// `decodeLimit` must not be null and must stay valid as long as scripts can call decode, since the
// script reads it through the pointer at the start of each decode by a made decoder. A changed
// limit therefore counts from the next decode. The script copies it to a counter shared with
// nested messages: with a limit of 10, a message of three fields takes 4 at once and leaves 6, so
// a seventh entry in its repeated field brings the counter to -1. The decoder then gives nil
// before touching `into`, and the old decode takes over.
void installCompiledDecode(lua_State* L, int module, int describe, const double* decodeLimit)
{
    // The size leaves out the literal's terminating zero, which would otherwise be read as part of
    // the script. The "=" makes Lua show the rest of the chunk name as it stands in error
    // messages. As an example of the script's arithmetic, the varint bytes 172 and 2 give 172 -
    // 128 + 2 * 128 = 300. An int64 of -1 arrives with both halves 4294967295, and (4294967295 -
    // 4294967296) * 4294967296 + 4294967295 is -1 again, without passing through a number too
    // large to be exact.
    installScriptFunctions(L, module, describe, kCompiledDecodeSource, sizeof(kCompiledDecodeSource) - 1,
                           "=protobuf decoders", "decode", decodeLimit);
}

} // namespace pb
