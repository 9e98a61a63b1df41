// Script functions handed to native code through the script bridge: each crosses as an
// integer function id, kept alive in the registry (with a retain count) until the native
// side has released it as often as it was retained. Ids start at 1 and are never reused.
// Engine thread only; native code on other threads posts its calls to the engine thread.
#pragma once

#include <string>

struct lua_State;

namespace rook {

class LuaStack;

class LuaBridge {
public:
    // The engine's script stack.
    static LuaStack* getStack();

    // Gives the function at `index` (counted from the top, negative) its id, or finds the one
    // it has, and adds one retain; writes the new retain count to *retainCount when given.
    static int retainLuaFunction(lua_State* L, int index, int* retainCount);
    // Finds the function of the id in the bridge's state: -1 with the id table and then the
    // function left on the stack (the caller removes both), or 0 with the stack unchanged.
    static int pushLuaFunctionById(int functionId);
    // Drops one retain: the remaining count (0 once the function is forgotten, or when the id
    // is unknown).
    static int releaseLuaFunctionById(int functionId);

    // Calls the function of the id with one text (engine thread); the call's integer result,
    // or 0 when the id is unknown. The retain count is left alone.
    static int callLuaFunctionById(int functionId, const std::string& text);

protected:
    // The state the bridge works in (set when the bridge is opened), or null when it has
    // closed since.
    static lua_State* bridgeState();

    static lua_State* s_luaState;
    static int s_newFunctionId;
};

} // namespace rook
