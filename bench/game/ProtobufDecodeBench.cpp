// Decoding and encoding a ten-field message (game3.Chat: integers, 64-bit sender, texts, an
// enum, a double, a bool, a zigzag integer and bytes) from a script through "protobuf.c", beside
// the C++ protobuf library doing the same with its generated class on the same bytes, in the same
// run, in two configurations: with the trace compiler, and without it as on iOS, which allows no
// code made at run time (the script state runs in the interpreter alone from its start).
//
// Like for like: neither side checks that texts are UTF-8. The script runtime keeps string fields
// as the bytes that came, as it keeps bytes fields, so the library's peer declares the two text
// fields bytes (bench/game/chat_peer.proto, the same wire format), which it does not check.
//
// Decoding is set beside two peers: a new message parsed (and freed) each time, as a script gets
// a new table from decode(type, bytes), and one message parsed into again and again, as a script
// decodes into one table again and again with decode(type, bytes, table). Encoding goes round 256
// messages with different values on both sides, giving each message its own id, and checks that
// both made the same bytes; the decoded tables are checked against the library's fields. Floors:
// a script building the decoded table from values it already has (no decoding), the least a
// decode into a new table costs; the encoding loop with a call that only makes a new string of
// the message's size, the least an encode costs; and without the compiler, the least a codec in C
// pays at the script interface (values pushed and made a new table or set in one, values read
// and a string made, by the means the runtime's codec uses, without the wire format). Prints the
// time per
// message of each and the ratios; bench/instructions.sh prints the instructions. The script
// side's figures include their share of garbage collection, as the library's new-message figure
// includes freeing its message.
//
//   bench_game_protobuf [--jit | --no-jit]   one configuration only (ROOK_NO_JIT=1: --no-jit)
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/support/SideBySide.h"
#include "chat_peer.pb.h"
#include "game/protobuf/LuaProtobuf.h"
#include "rook/scripting/lua-bindings/manual/LuaCompilerSwitch.h"

extern "C" {
#include "lauxlib.h"
#include "lua.h"
#include "lualib.h"
}

namespace {

// The script side: the message, its bytes, and loops of n decodes and n encodes.
const char* const kScript = R"(
    assert(pb.register(DESCRIPTORS))
    local compiling = jit.status()
    local message = {id = 42, sender = 1234567890123, sender_name = "Ada", text = "meet at the gate",
                     channel = 3, kind = "KIND_CHAT", sent_at = 1700000000.5, urgent = true, mood = -2,
                     extra = "\1\2\3"}
    local bytes = assert(pb.encode("game3.Chat", message))
    local decode, encode = pb.decode, pb.encode
    local decoded
    local function decodeLoop(n)
        for _ = 1, n do decoded = decode("game3.Chat", bytes) end
        assert(decoded.text == message.text)
    end
    -- One table decoded into again and again.
    local into = assert(decode("game3.Chat", bytes))
    local function decodeIntoLoop(n)
        for _ = 1, n do decoded = decode("game3.Chat", bytes, into) end
        assert(decoded.text == message.text)
    end
    -- Encoding goes round 256 messages of the same type with different values (as a game's
    -- messages differ), each encoded with its own id: the same message again and again would
    -- let the compiler do most of the work once. Every value is other than its type's zero,
    -- which the C++ library would leave out. The last bytes and the sum of the sizes are kept,
    -- to be checked against the library's.
    local kinds = {"KIND_CHAT", "KIND_TRADE"}
    local ring = {}
    for j = 1, 256 do
        ring[j] = {id = j, sender = 1234567890123 + j * 7919, sender_name = "Ada" .. j,
                   text = ("meet at the gate, by the well"):sub(1, 8 + j % 16), channel = j % 8 + 1,
                   kind = kinds[j % 2 + 1], sent_at = 1700000000.5 + j * 0.25, urgent = true,
                   mood = (j % 5 + 1) * (j % 2 == 0 and 1 or -1), extra = ("\1\2\3\4"):sub(1, 1 + j % 4)}
    end
    local encoded, encodedSize = nil, 0
    local function encodeLoop(n)
        local size = 0
        for k = 1, n do
            local m = ring[k % 256 + 1]
            m.id = k
            encoded = encode("game3.Chat", m)
            size = size + #encoded
        end
        encodedSize = size
    end
    -- The bytes of the ring's messages as they stand, for the library to parse.
    local function ringBytes()
        local all = {}
        for j = 1, 256 do all[j] = assert(encode("game3.Chat", ring[j])) end
        return all
    end
    local function encodeResult()
        return encoded, encodedSize, ringBytes()
    end
    local function decodeResult()
        return decoded
    end
    -- The decoded table built from values at hand. With the compiler its texts are made from the
    -- message's bytes as the compiled decoder makes them (a string made from memory, which the
    -- compiler does not hoist out of the loop); without it they are the texts at hand (the
    -- decoder in C finds them as they are: the runtime keeps one string of each text).
    local id, sender, channel, kind, sentAt, urgent, mood =
        message.id, message.sender, message.channel, message.kind, message.sent_at, message.urgent, message.mood
    local tableLoop
    local ffi = require("ffi")
    if compiling then
        local p = ffi.cast("const uint8_t*", bytes)
        local function piece(text)
            return assert(bytes:find(text, 1, true)) - 1, #text
        end
        local a1, n1 = piece(message.sender_name)
        local a2, n2 = piece(message.text)
        local a3, n3 = piece(message.extra)
        local fromBytes = ffi.string
        tableLoop = function(n)
            for _ = 1, n do
                decoded = {id = id, sender = sender, sender_name = fromBytes(p + a1, n1),
                           text = fromBytes(p + a2, n2), channel = channel, kind = kind, sent_at = sentAt,
                           urgent = urgent, mood = mood, extra = fromBytes(p + a3, n3)}
            end
            assert(decoded.text == message.text and decoded.extra == message.extra)
        end
    else
        local senderName, text, extra = message.sender_name, message.text, message.extra
        tableLoop = function(n)
            for _ = 1, n do
                decoded = {id = id, sender = sender, sender_name = senderName, text = text, channel = channel,
                           kind = kind, sent_at = sentAt, urgent = urgent, mood = mood, extra = extra}
            end
            assert(decoded.text == message.text and decoded.extra == message.extra)
        end
    end
    -- The encoding loop with a call that only makes a new string of the message's size holding
    -- its id: through the FFI with the compiler (as its encoders make their strings), through a
    -- function in C without it (as the encoder in C does).
    local size = #bytes
    -- The encoding loop with `make(m, k)` in place of encode: it gives a string of the size.
    local function ringLoop(make)
        return function(n)
            local total = 0
            for k = 1, n do
                local m = ring[k % 256 + 1]
                m.id = k
                encoded = make(m, k)
                total = total + #encoded
            end
            assert(total == n * size)
        end
    end
    local fresh
    if compiling then
        local buf = ffi.new("uint8_t[?]", size)
        local fromBytes = ffi.string
        fresh = function(_, x)
            buf[0], buf[1], buf[2] = x % 256, math.floor(x / 256) % 256, math.floor(x / 65536) % 256
            return fromBytes(buf, size)
        end
    else
        fresh = FRESH_STRING(size)
    end
    local stringLoop = ringLoop(fresh)
    -- Without the compiler, the least a codec in C does through the script interface: the
    -- decoding loops with a call in C that pushes the message's values (its texts from its bytes)
    -- and has them made into a new table, or set in the table, by a script function made for the
    -- type, and the encoding loop with a call in C that reads the table's values through one made
    -- for the type and makes a new string of the message's size; neither reads or writes the wire
    -- format. These are the means by which the runtime's codec in C meets the tables.
    local newLoop, intoLoop, readLoop
    if not compiling then
        local make = loadstring("return function(a1, a2, a3, a4, a5, a6, a7, a8, a9, a10) return {id = a1, " ..
                                "sender = a2, sender_name = a3, text = a4, channel = a5, kind = a6, " ..
                                "sent_at = a7, urgent = a8, mood = a9, extra = a10} end")()
        local fill = loadstring("return function(t, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10) t.id = a1 " ..
                                "t.sender = a2 t.sender_name = a3 t.text = a4 t.channel = a5 t.kind = a6 " ..
                                "t.sent_at = a7 t.urgent = a8 t.mood = a9 t.extra = a10 return t end")()
        local get = loadstring("return function(t) return t.id, t.sender, t.sender_name, t.text, t.channel, " ..
                               "t.kind, t.sent_at, t.urgent, t.mood, t.extra end")()
        local valuesNew = VALUES_NEW(make, message, bytes)
        newLoop = function(n)
            for _ = 1, n do decoded = valuesNew(nil, bytes) end
            assert(decoded.text == message.text)
        end
        local valuesInto = VALUES_INTO(fill, message, bytes)
        intoLoop = function(n)
            for _ = 1, n do decoded = valuesInto(into, bytes) end
            assert(decoded.text == message.text)
        end
        readLoop = ringLoop(READ_VALUES(get, size))
    end
    -- Warm-up, for the trace compiler: the encoding loop once as long as a measure (COUNT, the
    -- operations of one), so that the ids it gives the messages have taken every path they take
    -- in the measure (ids of one, two and three bytes) and those paths are compiled; then the
    -- loops are entered and left often enough for their exits to be compiled too.
    encodeLoop(COUNT)
    for _ = 1, 20 do
        decodeLoop(1000)
        decodeIntoLoop(1000)
        encodeLoop(1000)
        tableLoop(1000)
        stringLoop(1000)
        if intoLoop then
            newLoop(1000)
            intoLoop(1000)
            readLoop(1000)
        end
    end
    -- The measures start from a collected heap, not inside a cycle sweeping the warm-up's garbage.
    collectgarbage()
    return {decode = decodeLoop, decodeInto = decodeIntoLoop, encode = encodeLoop, table = tableLoop,
            string = stringLoop, new = newLoop, into = intoLoop, read = readLoop, encodeResult = encodeResult,
            decodeResult = decodeResult, bytes = bytes}
)";

// The size of the strings that the floors make.
size_t floorSize = 0;

// FRESH_STRING(size): a function in C of (table, id) that makes a new string of `size` bytes
// holding the id.
int freshStringCall(lua_State* L)
{
    static char bytes[256];
    const auto id = static_cast<unsigned>(lua_tonumber(L, 2));
    std::memcpy(bytes, &id, sizeof id);
    lua_pushlstring(L, bytes, floorSize);
    return 1;
}

int freshString(lua_State* L)
{
    floorSize = std::min<size_t>(static_cast<size_t>(lua_tonumber(L, 1)), 256);
    lua_pushcfunction(L, freshStringCall);
    return 1;
}

// VALUES_INTO(fill, message, bytes): a function in C of (table, bytes) that pushes the message's
// values, its texts from the bytes, and calls `fill` with the table and them; VALUES_NEW(make,
// message, bytes): one of (nil, bytes) that calls `make` with them. The values are kept in C, as
// a decoder has them after reading the bytes.
struct FloorValue {
    int kind = 0; // 0 a number, 1 a boolean, 2 a kept string (ref), 3 a text of the bytes
    double number = 0;
    int ref = LUA_NOREF;
    size_t at = 0;
    size_t length = 0;
};
FloorValue floorValues[10];
int floorFill = LUA_NOREF;
int floorMake = LUA_NOREF;

// Pushes the values, the texts from the bytes at stack slot 2.
void pushFloorValues(lua_State* L)
{
    size_t size = 0;
    const char* bytes = lua_tolstring(L, 2, &size);
    for (const FloorValue& v : floorValues) {
        if (v.kind == 0)
            lua_pushnumber(L, v.number);
        else if (v.kind == 1)
            lua_pushboolean(L, v.number != 0);
        else if (v.kind == 2)
            lua_rawgeti(L, LUA_REGISTRYINDEX, v.ref);
        else
            lua_pushlstring(L, v.at + v.length <= size ? bytes + v.at : "", v.at + v.length <= size ? v.length : 0);
    }
}

int valuesIntoCall(lua_State* L)
{
    lua_rawgeti(L, LUA_REGISTRYINDEX, floorFill);
    lua_pushvalue(L, 1);
    pushFloorValues(L);
    lua_call(L, 11, 1);
    return 1;
}

int valuesNewCall(lua_State* L)
{
    lua_rawgeti(L, LUA_REGISTRYINDEX, floorMake);
    pushFloorValues(L);
    lua_call(L, 10, 1);
    return 1;
}

// Keeps the message's values in floorValues and the function at stack slot 1 in `ref`, and
// pushes `call`.
int keepFloorValues(lua_State* L, int& ref, lua_CFunction call)
{
    static const char* const names[10] = {"id",      "sender", "sender_name", "text", "channel",
                                          "kind",    "sent_at", "urgent",     "mood", "extra"};
    size_t size = 0;
    const char* bytes = lua_tolstring(L, 3, &size);
    const std::string message(bytes, size);
    for (int i = 0; i < 10; ++i) {
        FloorValue& v = floorValues[i];
        lua_getfield(L, 2, names[i]);
        const int type = lua_type(L, -1);
        if (type == LUA_TSTRING && std::strcmp(names[i], "kind") != 0) {
            size_t length = 0;
            const char* text = lua_tolstring(L, -1, &length);
            v.kind = 3;
            v.at = message.find(std::string(text, length));
            v.length = length;
            lua_pop(L, 1);
        } else if (type == LUA_TSTRING) {
            v.kind = 2;
            v.ref = luaL_ref(L, LUA_REGISTRYINDEX);
        } else {
            v.kind = type == LUA_TBOOLEAN ? 1 : 0;
            v.number = type == LUA_TBOOLEAN ? lua_toboolean(L, -1) : lua_tonumber(L, -1);
            lua_pop(L, 1);
        }
    }
    lua_pushvalue(L, 1);
    ref = luaL_ref(L, LUA_REGISTRYINDEX);
    lua_pushcfunction(L, call);
    return 1;
}

int valuesInto(lua_State* L) { return keepFloorValues(L, floorFill, valuesIntoCall); }

int valuesNew(lua_State* L) { return keepFloorValues(L, floorMake, valuesNewCall); }

// READ_VALUES(get, size): a function in C of (table, id) that reads the table's ten values
// through `get`, each by its type as the encoder in C reads it, and makes a new string of `size`
// bytes holding what it read.
int floorGet = LUA_NOREF;

int readValuesCall(lua_State* L)
{
    static char bytes[256];
    lua_rawgeti(L, LUA_REGISTRYINDEX, floorGet);
    lua_pushvalue(L, 1);
    lua_call(L, 1, 10);
    double sum = 0;
    for (int i = 3; i <= 12; ++i) {
        const int type = lua_type(L, i);
        if (type == LUA_TNUMBER) {
            sum += lua_tonumber(L, i);
        } else if (type == LUA_TSTRING) {
            size_t length = 0;
            sum += static_cast<double>(static_cast<unsigned char>(*lua_tolstring(L, i, &length))) + length;
        } else {
            sum += lua_toboolean(L, i);
        }
    }
    std::memcpy(bytes, &sum, sizeof sum);
    lua_pushlstring(L, bytes, floorSize);
    return 1;
}

int readValues(lua_State* L)
{
    floorSize = std::min<size_t>(static_cast<size_t>(lua_tonumber(L, 2)), 256);
    lua_pushvalue(L, 1);
    floorGet = luaL_ref(L, LUA_REGISTRYINDEX);
    lua_pushcfunction(L, readValuesCall);
    return 1;
}

// A script state running the script above (with the trace compiler, or in the interpreter alone
// from its start), whose measures are of `count` operations: its table of loops as a registry
// reference, and the message's bytes.
struct ScriptSide {
    lua_State* L = nullptr;
    int loops = LUA_NOREF;
    std::string bytes;
};

ScriptSide openScriptSide(const std::string& descriptors, bool compiler, long count)
{
    ScriptSide side;
    lua_State* L = side.L = luaL_newstate();
    luaL_openlibs(L);
    if (!compiler)
        luaSwitchCompilerOffForGood(L);
    luaopen_protobuf_c(L);
    lua_setglobal(L, "pb");
    lua_pushlstring(L, descriptors.data(), descriptors.size());
    lua_setglobal(L, "DESCRIPTORS");
    lua_pushcfunction(L, freshString);
    lua_setglobal(L, "FRESH_STRING");
    lua_pushcfunction(L, valuesInto);
    lua_setglobal(L, "VALUES_INTO");
    lua_pushcfunction(L, valuesNew);
    lua_setglobal(L, "VALUES_NEW");
    lua_pushcfunction(L, readValues);
    lua_setglobal(L, "READ_VALUES");
    lua_pushnumber(L, static_cast<double>(count));
    lua_setglobal(L, "COUNT");
    if (luaL_loadstring(L, kScript) != 0 || lua_pcall(L, 0, 1, 0) != 0) {
        std::fprintf(stderr, "bench: %s\n", lua_tostring(L, -1));
        std::exit(1);
    }
    lua_getfield(L, -1, "bytes");
    size_t size = 0;
    const char* data = lua_tolstring(L, -1, &size);
    side.bytes.assign(data, size);
    lua_pop(L, 1);
    side.loops = luaL_ref(L, LUA_REGISTRYINDEX);
    return side;
}

// Pushes the script's function of that name.
void pushScriptFunction(const ScriptSide& side, const char* name)
{
    lua_rawgeti(side.L, LUA_REGISTRYINDEX, side.loops);
    lua_getfield(side.L, -1, name);
    lua_remove(side.L, -2);
}

void callLoop(const ScriptSide& side, const char* name, long n)
{
    pushScriptFunction(side, name);
    lua_pushnumber(side.L, static_cast<double>(n));
    if (lua_pcall(side.L, 1, 0, 0) != 0) {
        std::fprintf(stderr, "bench: %s\n", lua_tostring(side.L, -1));
        std::exit(1);
    }
}

// A floor of the script side: the lowest time per operation of its loop over the rounds.
void printFloor(const ScriptSide& side, const char* loop, const std::string& section, long n, const char* figure,
                const char* what)
{
    double lowest = 0;
    for (int round = 0; round < (bench::underValgrind() ? 1 : 3); ++round) {
        const double seconds = bench::countedSeconds(section + " rook", n, [&] { callLoop(side, loop, n); });
        if (round == 0 || seconds < lowest)
            lowest = seconds;
    }
    std::printf("%-28s rook %10.1f ns  (%s)\n", figure, lowest * 1e9 / double(n), what);
}

// The script's last decoded table holds what the library read from the same bytes.
bool sameFields(const ScriptSide& side, const peer::Chat& m)
{
    lua_State* L = side.L;
    pushScriptFunction(side, "decodeResult");
    lua_call(L, 0, 1);
    auto number = [&](const char* name) {
        lua_getfield(L, -1, name);
        const double value = lua_tonumber(L, -1);
        lua_pop(L, 1);
        return value;
    };
    auto text = [&](const char* name) {
        lua_getfield(L, -1, name);
        size_t size = 0;
        const char* value = lua_tolstring(L, -1, &size);
        std::string out = value ? std::string(value, size) : std::string();
        lua_pop(L, 1);
        return out;
    };
    lua_getfield(L, -1, "urgent");
    const bool urgent = lua_toboolean(L, -1) != 0;
    lua_pop(L, 1);
    const bool same = number("id") == m.id() && number("sender") == static_cast<double>(m.sender()) &&
                      text("sender_name") == m.sender_name() && text("text") == m.text() &&
                      number("channel") == m.channel() && text("kind") == peer::Kind_Name(m.kind()) &&
                      number("sent_at") == m.sent_at() && urgent == m.urgent() && number("mood") == m.mood() &&
                      text("extra") == m.extra();
    lua_pop(L, 1);
    if (!same)
        std::printf("bench: the script's decoded table differs from the library's message\n");
    return same;
}

// One configuration's figures: decoding (new and reused), encoding and the floors. False when
// the two sides did not do the same work.
bool runConfiguration(const std::string& descriptors, bool compiler)
{
    const long n = bench::underValgrind() ? 20000 : 1000000;
    const ScriptSide side = openScriptSide(descriptors, compiler, n);
    const std::string& bytes = side.bytes;
    const std::string suffix = compiler ? "" : "-nojit";
    std::printf("-- %s: game3.Chat of %zu bytes\n",
                compiler ? "with the trace compiler" : "without the trace compiler (as on iOS)", bytes.size());

    peer::Chat message;
    if (!message.ParseFromString(bytes) || message.text() != "meet at the gate") {
        std::printf("bench: the C++ library does not read the script's bytes\n");
        return false;
    }

    const auto parseNew = [&] {
        for (long i = 0; i < n; ++i) {
            peer::Chat parsed;
            parsed.ParseFromString(bytes);
            bench::keep(parsed.id());
        }
    };
    peer::Chat reused;
    const auto parseReused = [&] {
        for (long i = 0; i < n; ++i) {
            reused.ParseFromString(bytes);
            bench::keep(reused.id());
        }
    };
    const bench::SideBySideResult decode = bench::sideBySide(
        "decode" + suffix, "libprotobuf", n, 3, [&] { callLoop(side, "decode", n); }, parseNew);
    if (!sameFields(side, message))
        return false;
    bench::printSideBySide("decode, new message", "libprotobuf", decode, 1.2);
    if (!compiler)
        printFloor(side, "new", "values-new" + suffix, n, "values into new table alone",
                   "a call in C pushing the values, made a table by a script function");
    const bench::SideBySideResult decodeReused = bench::sideBySide(
        "decode-reused" + suffix, "libprotobuf", n, 3, [&] { callLoop(side, "decodeInto", n); }, parseReused);
    if (!sameFields(side, reused))
        return false;
    bench::printSideBySide("decode, reused message", "libprotobuf", decodeReused, 1.5);
    if (!compiler)
        printFloor(side, "into", "values-into" + suffix, n, "values into table alone",
                   "a call in C pushing the values, set in the table by a script function");
    printFloor(side, "table", "result-table" + suffix, n, "result table alone", "the decoded table built without decoding");

    std::string out;
    size_t outSize = 0;
    // The library's ring: the script's messages, parsed.
    std::vector<peer::Chat> ring(256);
    lua_State* L = side.L;
    pushScriptFunction(side, "encodeResult");
    lua_call(L, 0, 3);
    for (int j = 0; j < 256; ++j) {
        lua_rawgeti(L, -1, j + 1);
        size_t size = 0;
        const char* data = lua_tolstring(L, -1, &size);
        if (!data || !ring[static_cast<size_t>(j)].ParseFromArray(data, static_cast<int>(size))) {
            std::printf("bench: the C++ library does not read the script's message %d\n", j + 1);
            return false;
        }
        lua_pop(L, 1);
    }
    lua_pop(L, 3);
    const auto serialize = [&] {
        outSize = 0;
        for (long k = 1; k <= n; ++k) {
            peer::Chat& m = ring[static_cast<size_t>(k % 256)];
            m.set_id(static_cast<uint32_t>(k));
            m.SerializeToString(&out);
            outSize += out.size();
        }
        bench::keep(outSize);
    };
    const bench::SideBySideResult encode = bench::sideBySide(
        "encode" + suffix, "libprotobuf", n, 3, [&] { callLoop(side, "encode", n); }, serialize);
    // Both sides made the same bytes: the last message's, and as many in all.
    pushScriptFunction(side, "encodeResult");
    lua_call(L, 0, 3);
    size_t lastSize = 0;
    const char* last = lua_tolstring(L, -3, &lastSize);
    const auto scriptSize = static_cast<size_t>(lua_tonumber(L, -2));
    lua_pop(L, 3);
    if (!last || std::string(last, lastSize) != out || scriptSize != outSize) {
        std::printf("bench: the script's encoding differs from the C++ library's (%zu bytes in all against %zu)\n",
                    scriptSize, outSize);
        return false;
    }
    bench::printSideBySide("encode (per message)", "libprotobuf", encode, 2.0);
    printFloor(side, "string", "result-string" + suffix, n, "result string alone",
               "the encoding loop making a new string of the size, no encoding");
    if (!compiler)
        printFloor(side, "read", "values-read" + suffix, n, "values read alone",
                   "a call in C reading the values through a script function, making the string");
    lua_close(L);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    bool withCompiler = true, withoutCompiler = true;
    const char* noJit = std::getenv("ROOK_NO_JIT");
    if (noJit && *noJit && std::strcmp(noJit, "0") != 0)
        withCompiler = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--jit") == 0) {
            withCompiler = true;
            withoutCompiler = false;
        } else if (std::strcmp(argv[i], "--no-jit") == 0) {
            withCompiler = false;
            withoutCompiler = true;
        } else {
            std::fprintf(stderr, "usage: bench_game_protobuf [--jit | --no-jit]\n");
            return 2;
        }
    }
    std::ifstream file(ROOK_BENCH_DESCRIPTORS, std::ios::binary);
    std::stringstream descriptors;
    descriptors << file.rdbuf();
    std::printf("protobuf: a ten-field message from a script and through the C++ library; neither checks UTF-8\n");
    if (withCompiler && !runConfiguration(descriptors.str(), true))
        return 1;
    if (withoutCompiler && !runConfiguration(descriptors.str(), false))
        return 1;
    return 0;
}
