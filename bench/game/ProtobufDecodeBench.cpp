// Decoding cost of a ten-field message (game3.Chat: integers, 64-bit sender, texts, an enum,
// a double, a bool, a zigzag integer and bytes) from a script: one million decodes from a Lua
// loop. Prints microseconds per message (target: at most 1), and the same for encoding.
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "game/protobuf/LuaProtobuf.h"

extern "C" {
#include "lauxlib.h"
#include "lua.h"
#include "lualib.h"
}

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
    const char* script = R"(
        assert(pb.register(DESCRIPTORS))
        local message = {id = 42, sender = 1234567890123, sender_name = "Ada", text = "meet at the gate",
                         channel = 3, kind = "KIND_CHAT", sent_at = 1700000000.5, urgent = true, mood = -2,
                         extra = "\1\2\3"}
        local bytes = assert(pb.encode("game3.Chat", message))
        local decode, encode, clock = pb.decode, pb.encode, os.clock
        local n = 1000000
        for _ = 1, 10000 do decode("game3.Chat", bytes) end
        local t0 = clock()
        for _ = 1, n do decode("game3.Chat", bytes) end
        local decodeSeconds = clock() - t0
        t0 = clock()
        for _ = 1, n do encode("game3.Chat", message) end
        local encodeSeconds = clock() - t0
        return decodeSeconds * 1e6 / n, encodeSeconds * 1e6 / n, #bytes
    )";
    if (luaL_loadstring(L, script) != 0 || lua_pcall(L, 0, 3, 0) != 0) {
        std::printf("bench: %s\n", lua_tostring(L, -1));
        return 1;
    }
    std::printf("protobuf: ten-field message of %d bytes from Lua\n", static_cast<int>(lua_tonumber(L, -1)));
    std::printf("  decode: %.3f us/message (target <= 1)\n", lua_tonumber(L, -3));
    std::printf("  encode: %.3f us/message\n", lua_tonumber(L, -2));
    lua_close(L);
    return 0;
}
