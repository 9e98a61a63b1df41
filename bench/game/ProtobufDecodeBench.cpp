// Decoding and encoding a ten-field message (game3.Chat: integers, 64-bit sender, texts, an
// enum, a double, a bool, a zigzag integer and bytes) from a script through "protobuf.c", beside
// the C++ protobuf library doing the same with its generated class on the same bytes, in the same
// run. Decoding is set beside two peers: a new message parsed (and freed) each time, as a script
// gets a new table each time, and one message parsed into again and again, which allocates
// nothing once warm. Encoding goes round 256 messages with different values on both sides,
// giving each message its own id, and checks that both made the same bytes. Further figures: the same decoding and encoding by a script state
// without the trace compiler (as on devices that forbid it: the decoder and encoder in C
// alone), and a script building the same result table from values it already has (no
// decoding), the least a decode into a new table costs. Prints the time per message of each and
// the ratios; bench/instructions.sh prints the instructions. The script side's figures include
// their share of garbage collection, as the library's new-message figure includes freeing its
// message.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/support/SideBySide.h"
#include "game/protobuf/LuaProtobuf.h"
#include "move.pb.h"

extern "C" {
#include "lauxlib.h"
#include "lua.h"
#include "lualib.h"
}

namespace {

// The script side: the message, its bytes, and loops of n decodes and n encodes.
const char* const kScript = R"(
    assert(pb.register(DESCRIPTORS))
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
    -- The decoded table built from values at hand, its texts made from the message's bytes as
    -- the decoder makes them (a string made from memory, which the compiler does not hoist out
    -- of the loop).
    local ffi = require("ffi")
    local p = ffi.cast("const uint8_t*", bytes)
    local function piece(text)
        return assert(bytes:find(text, 1, true)) - 1, #text
    end
    local a1, n1 = piece(message.sender_name)
    local a2, n2 = piece(message.text)
    local a3, n3 = piece(message.extra)
    local id, sender, channel, kind, sentAt, urgent, mood =
        message.id, message.sender, message.channel, message.kind, message.sent_at, message.urgent, message.mood
    local fromBytes = ffi.string
    local function tableLoop(n)
        for _ = 1, n do
            decoded = {id = id, sender = sender, sender_name = fromBytes(p + a1, n1), text = fromBytes(p + a2, n2),
                       channel = channel, kind = kind, sent_at = sentAt, urgent = urgent, mood = mood,
                       extra = fromBytes(p + a3, n3)}
        end
        assert(decoded.text == message.text and decoded.extra == message.extra)
    end
    -- Warm-up, for the trace compiler: the loops are entered and left often enough for their exits
    -- to be compiled too.
    for _ = 1, 20 do
        decodeLoop(1000)
        encodeLoop(1000)
        tableLoop(1000)
    end
    -- The measures start from a collected heap, not inside a cycle sweeping the warm-up's garbage.
    collectgarbage()
    return decodeLoop, encodeLoop, tableLoop, encodeResult, bytes
)";

// A script state running the script above: its loops as registry references, and the message's
// bytes.
struct ScriptSide {
    lua_State* L = nullptr;
    int decodeLoop = LUA_NOREF;
    int encodeLoop = LUA_NOREF;
    int tableLoop = LUA_NOREF;
    int encodeResult = LUA_NOREF;
    std::string bytes;
};

// `compiler` false: the trace compiler is off from the start, before the module is opened.
ScriptSide openScriptSide(const std::string& descriptors, bool compiler)
{
    ScriptSide side;
    lua_State* L = side.L = luaL_newstate();
    luaL_openlibs(L);
    if (!compiler && luaL_dostring(L, "jit.off()") != 0) {
        std::fprintf(stderr, "bench: %s\n", lua_tostring(L, -1));
        std::exit(1);
    }
    luaopen_protobuf_c(L);
    lua_setglobal(L, "pb");
    lua_pushlstring(L, descriptors.data(), descriptors.size());
    lua_setglobal(L, "DESCRIPTORS");
    if (luaL_loadstring(L, kScript) != 0 || lua_pcall(L, 0, 5, 0) != 0) {
        std::fprintf(stderr, "bench: %s\n", lua_tostring(L, -1));
        std::exit(1);
    }
    size_t size = 0;
    const char* data = lua_tolstring(L, -1, &size);
    side.bytes.assign(data, size);
    lua_pop(L, 1);
    side.encodeResult = luaL_ref(L, LUA_REGISTRYINDEX);
    side.tableLoop = luaL_ref(L, LUA_REGISTRYINDEX);
    side.encodeLoop = luaL_ref(L, LUA_REGISTRYINDEX);
    side.decodeLoop = luaL_ref(L, LUA_REGISTRYINDEX);
    return side;
}

void callLoop(lua_State* L, int ref, long n)
{
    lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
    lua_pushnumber(L, static_cast<double>(n));
    if (lua_pcall(L, 1, 0, 0) != 0) {
        std::fprintf(stderr, "bench: %s\n", lua_tostring(L, -1));
        std::exit(1);
    }
}

} // namespace

int main()
{
    std::ifstream file(ROOK_BENCH_DESCRIPTORS, std::ios::binary);
    std::stringstream descriptors;
    descriptors << file.rdbuf();
    const ScriptSide script = openScriptSide(descriptors.str(), true);
    const ScriptSide interpreted = openScriptSide(descriptors.str(), false);
    lua_State* L = script.L;
    const std::string& bytes = script.bytes;

    game3::Chat message;
    if (!message.ParseFromString(bytes) || message.text() != "meet at the gate") {
        std::printf("bench: the C++ library does not read the script's bytes\n");
        return 1;
    }

    const long n = bench::underValgrind() ? 20000 : 1000000;
    const auto parseNew = [&] {
        for (long i = 0; i < n; ++i) {
            game3::Chat parsed;
            parsed.ParseFromString(bytes);
            bench::keep(parsed.id());
        }
    };
    game3::Chat reused;
    const auto parseReused = [&] {
        for (long i = 0; i < n; ++i) {
            reused.ParseFromString(bytes);
            bench::keep(reused.id());
        }
    };
    std::printf("protobuf: ten-field message of %zu bytes, from a script and through the C++ library\n",
                bytes.size());
    const bench::SideBySideResult decode = bench::sideBySide(
        "decode", "libprotobuf", n, 3, [&] { callLoop(L, script.decodeLoop, n); }, parseNew);
    bench::printSideBySide("decode, new message", "libprotobuf", decode, 1.2);
    const bench::SideBySideResult decodeReused = bench::sideBySide(
        "decode-reused", "libprotobuf", n, 3, [&] { callLoop(L, script.decodeLoop, n); }, parseReused);
    bench::printSideBySide("decode, reused message", "libprotobuf", decodeReused, 1.2);
    const bench::SideBySideResult decodeInterpreted = bench::sideBySide(
        "decode-interpreted", "libprotobuf", n, 3,
        [&] { callLoop(interpreted.L, interpreted.decodeLoop, n); }, parseNew);
    bench::printSideBySide("decode, no trace compiler", "libprotobuf", decodeInterpreted);
    double tableSeconds = 0;
    for (int round = 0; round < (bench::underValgrind() ? 1 : 3); ++round) {
        const double seconds =
            bench::countedSeconds("result-table rook", n, [&] { callLoop(L, script.tableLoop, n); });
        if (round == 0 || seconds < tableSeconds)
            tableSeconds = seconds;
    }
    std::printf("%-28s rook %10.1f ns  (the decoded table built without decoding)\n", "result table alone",
                tableSeconds * 1e9 / double(n));
    std::string out;
    size_t outSize = 0;
    // The library's ring: the script's messages, parsed.
    std::vector<game3::Chat> ring(256);
    lua_rawgeti(L, LUA_REGISTRYINDEX, script.encodeResult);
    lua_call(L, 0, 3);
    for (int j = 0; j < 256; ++j) {
        lua_rawgeti(L, -1, j + 1);
        size_t size = 0;
        const char* data = lua_tolstring(L, -1, &size);
        if (!data || !ring[static_cast<size_t>(j)].ParseFromArray(data, static_cast<int>(size))) {
            std::printf("bench: the C++ library does not read the script's message %d\n", j + 1);
            return 1;
        }
        lua_pop(L, 1);
    }
    lua_pop(L, 3);
    const auto serialize = [&] {
        outSize = 0;
        for (long k = 1; k <= n; ++k) {
            game3::Chat& m = ring[static_cast<size_t>(k % 256)];
            m.set_id(static_cast<uint32_t>(k));
            m.SerializeToString(&out);
            outSize += out.size();
        }
        bench::keep(outSize);
    };
    // Both sides made the same bytes: the last message's, and as many in all.
    const auto sameBytes = [&](const ScriptSide& side) {
        lua_rawgeti(side.L, LUA_REGISTRYINDEX, side.encodeResult);
        lua_call(side.L, 0, 3);
        size_t lastSize = 0;
        const char* last = lua_tolstring(side.L, -3, &lastSize);
        const auto scriptSize = static_cast<size_t>(lua_tonumber(side.L, -2));
        const bool same = last && std::string(last, lastSize) == out && scriptSize == outSize;
        if (!same)
            std::printf("bench: the script's encoding differs from the C++ library's (%zu bytes in all against %zu)\n",
                        scriptSize, outSize);
        lua_pop(side.L, 3);
        return same;
    };
    const bench::SideBySideResult encode = bench::sideBySide(
        "encode", "libprotobuf", n, 3, [&] { callLoop(L, script.encodeLoop, n); }, serialize);
    if (!sameBytes(script))
        return 1;
    bench::printSideBySide("encode (per message)", "libprotobuf", encode);
    const bench::SideBySideResult encodeInterpreted = bench::sideBySide(
        "encode-interpreted", "libprotobuf", n, 3, [&] { callLoop(interpreted.L, interpreted.encodeLoop, n); },
        serialize);
    if (!sameBytes(interpreted))
        return 1;
    bench::printSideBySide("encode, no trace compiler", "libprotobuf", encodeInterpreted);
    lua_close(interpreted.L);
    lua_close(L);
    return 0;
}
