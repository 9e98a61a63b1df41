// Fuzz entry point for the script loader's chunk forms: any bytes loaded through luaLoadBuffer
// (scrambled layers, the signed and enciphered layer, a byte-order mark, Lua source), with
// protection on or off. Chunks that open to precompiled bytecode are left out: bytecode is
// trusted code by design, and the runtime's bytecode reader is not built for hostile input.
#include <cstdlib>

#include "rook/scripting/lua-bindings/manual/LuaStack.h"
#include "tests/fuzz/FuzzTargets.h"

extern "C" {
#include "lauxlib.h"
#include "lua.h"
}

using rook::LuaStack;

namespace {

// The stacks' key and sign; the seeds are enciphered with them.
const char kScriptFuzzKey[] = "fuzz-script-key";
const char kScriptFuzzSign[] = "RKFUZZ";

LuaStack* makeScriptFuzzStack(bool protection)
{
    LuaStack* stack = LuaStack::create();
    stack->retain();
    if (protection)
        stack->setXXTEAKeyAndSign(kScriptFuzzKey, sizeof(kScriptFuzzKey) - 1, kScriptFuzzSign, sizeof(kScriptFuzzSign) - 1);
    return stack;
}

// Two stacks, with and without protection, kept for the run.
LuaStack* scriptFuzzStack(bool protection)
{
    static LuaStack* const plain = makeScriptFuzzStack(false);
    static LuaStack* const protectedStack = makeScriptFuzzStack(true);
    return protection ? protectedStack : plain;
}

} // namespace

int fuzzScriptChunk(const uint8_t* data, size_t size)
{
    if (size == 0 || size > 0x7FFFFFFF)
        return 0;
    // Byte 0 bit 0: protection on; the chunk follows.
    LuaStack* stack = scriptFuzzStack((data[0] & 1) != 0);
    const char* chunk = reinterpret_cast<const char*>(data) + 1;
    const int chunkSize = static_cast<int>(size - 1);
    {
        LuaStack::OpenedChunk opened;
        if (stack->openChunk(chunk, chunkSize, &opened)) {
            if (opened.length() > size)
                abort();  // a layer never gives more than the chunk held
            if (opened.length() > 0 && opened.text()[0] == '\x1b')
                return 0;
        }
    }
    lua_State* L = stack->getLuaState();
    const int top = lua_gettop(L);
    const int status = stack->luaLoadBuffer(L, chunk, chunkSize, "fuzz/chunk.lua");
    // A compiled chunk or the reason it did not compile, nothing else.
    if (lua_gettop(L) != top + 1 || (status == 0 ? !lua_isfunction(L, -1) : !lua_isstring(L, -1)))
        abort();
    lua_settop(L, top);
    return 0;
}
