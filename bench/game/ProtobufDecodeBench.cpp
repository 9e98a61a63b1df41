// Decoding and encoding a ten-field message (game3.Chat: integers, 64-bit sender, texts, an
// enum, a double, a bool, a zigzag integer and bytes) from a script through "protobuf.c", beside
// the C++ protobuf library doing the same with its generated class: a new message parsed from
// the same bytes (and freed), and the same message serialised. Prints the time per message of
// each and the ratio; bench/instructions.sh prints the instructions. The script side's figure
// includes its share of garbage collection, as the library's includes freeing its message.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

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
    local function encodeLoop(n)
        for _ = 1, n do encode("game3.Chat", message) end
    end
    -- Warm-up, for the trace compiler.
    decodeLoop(10000)
    encodeLoop(10000)
    return decodeLoop, encodeLoop, bytes
)";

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

    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    luaopen_protobuf_c(L);
    lua_setglobal(L, "pb");
    lua_pushlstring(L, descriptors.str().data(), descriptors.str().size());
    lua_setglobal(L, "DESCRIPTORS");
    if (luaL_loadstring(L, kScript) != 0 || lua_pcall(L, 0, 3, 0) != 0) {
        std::printf("bench: %s\n", lua_tostring(L, -1));
        return 1;
    }
    size_t size = 0;
    const char* data = lua_tolstring(L, -1, &size);
    const std::string bytes(data, size);
    lua_pop(L, 1);
    const int encodeLoop = luaL_ref(L, LUA_REGISTRYINDEX);
    const int decodeLoop = luaL_ref(L, LUA_REGISTRYINDEX);

    game3::Chat message;
    if (!message.ParseFromString(bytes) || message.text() != "meet at the gate") {
        std::printf("bench: the C++ library does not read the script's bytes\n");
        return 1;
    }

    const long n = bench::underValgrind() ? 20000 : 1000000;
    std::printf("protobuf: ten-field message of %zu bytes, from a script and through the C++ library\n",
                bytes.size());
    const bench::SideBySideResult decode = bench::sideBySide(
        "decode", "libprotobuf", n, 3, [&] { callLoop(L, decodeLoop, n); },
        [&] {
            for (long i = 0; i < n; ++i) {
                game3::Chat parsed;
                parsed.ParseFromString(bytes);
                bench::keep(parsed.id());
            }
        });
    bench::printSideBySide("decode (per message)", "libprotobuf", decode, 1.2);
    std::string out;
    const bench::SideBySideResult encode = bench::sideBySide(
        "encode", "libprotobuf", n, 3, [&] { callLoop(L, encodeLoop, n); },
        [&] {
            for (long i = 0; i < n; ++i) {
                message.SerializeToString(&out);
                bench::keep(out.size());
            }
        });
    bench::printSideBySide("encode (per message)", "libprotobuf", encode);
    lua_close(L);
    return 0;
}
