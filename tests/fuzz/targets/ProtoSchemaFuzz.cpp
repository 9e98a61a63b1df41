// Fuzz entry point for descriptor sets that scripts register with the protobuf module: any
// bytes registered; for the first message types they hold, the bytes themselves are decoded as
// each, and what decodes is encoded (as it is unless the message lacks a required field, which
// decoding lets pass and encoding refuses) and decoded again; an empty table is encoded as each.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "game/protobuf/LuaProtobuf.h"
#include "game/protobuf/ProtoSchema.h"
#include "tests/fuzz/FuzzTargets.h"

extern "C" {
#include "lauxlib.h"
#include "lua.h"
#include "lualib.h"
}

namespace {

// Bounds each input's work.
constexpr size_t kProtoSchemaFuzzTypes = 8;

// module[function](name, value) with its two results left on the stack.
void protoSchemaFuzzCall(lua_State* L, int module, const char* function, const std::string& name, int value)
{
    lua_getfield(L, module, function);
    lua_pushlstring(L, name.data(), name.size());
    lua_pushvalue(L, value);
    lua_call(L, 2, 2);
    // A failure always says why.
    if (lua_isnil(L, -2) && !lua_isstring(L, -1))
        abort();
}

} // namespace

int fuzzProtoSchema(const uint8_t* data, size_t size)
{
    // The registry alone, for the names of what the set holds.
    std::vector<std::string> names;
    {
        pb::SchemaRegistry registry;
        std::string error;
        const bool registered = registry.registerDescriptorSet(data, size, error);
        if (!registered && error.empty())
            abort();
        for (const pb::MessageSchema* message : registry.takeNewMessages()) {
            if (names.size() < kProtoSchemaFuzzTypes)
                names.push_back(message->fullName);
            if (registry.findMessage(message->fullName) != message || registry.findMessage("." + message->fullName) != message)
                abort();
        }
        for (const pb::EnumSchema* enumType : registry.takeNewEnums())
            if (registry.findEnum(enumType->fullName) != enumType)
                abort();
    }

    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    luaopen_protobuf_c(L);
    const int module = lua_gettop(L);
    lua_getfield(L, module, "register");
    lua_pushlstring(L, reinterpret_cast<const char*>(data), size);
    lua_call(L, 1, 2);
    lua_settop(L, module);
    lua_pushlstring(L, reinterpret_cast<const char*>(data), size);
    const int bytes = lua_gettop(L);
    lua_newtable(L);
    const int empty = lua_gettop(L);
    for (const std::string& name : names) {
        lua_getfield(L, module, "has");
        lua_pushlstring(L, name.data(), name.size());
        lua_call(L, 1, 1);
        if (!lua_toboolean(L, -1))
            abort();  // every type the registry built is known to the module
        lua_settop(L, empty);
        protoSchemaFuzzCall(L, module, "encode", name, empty);
        lua_settop(L, empty);
        protoSchemaFuzzCall(L, module, "decode", name, bytes);
        if (lua_istable(L, -2)) {
            const int table = lua_gettop(L) - 1;
            protoSchemaFuzzCall(L, module, "encode", name, table);
            if (lua_isstring(L, -2)) {
                const int encoded = lua_gettop(L) - 1;
                protoSchemaFuzzCall(L, module, "decode", name, encoded);
                if (!lua_istable(L, -2))
                    abort();  // what encodes decodes again
            } else if (!std::strstr(lua_tostring(L, -1), "required field")) {
                abort();  // what decoded encodes, unless the message lacked a required field
            }
        }
        lua_settop(L, empty);
    }
    lua_close(L);
    return 0;
}
