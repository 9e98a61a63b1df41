// The protobuf module driven by Lua scripts under tests/scripts/game/, in a script state of
// its own (the module needs no engine). The scripts find the descriptor sets and protoc's
// reference messages through the global FIXTURES (a directory path ending in '/').
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "game/protobuf/LuaProtobuf.h"

extern "C" {
#include "lauxlib.h"
#include "lua.h"
#include "lualib.h"
}

namespace {

std::string sourceDir()
{
    const char* dir = std::getenv("ROOK_SOURCE_DIR");
    return dir ? dir : ".";
}

// Runs the script; its error with a trace back, or "".
std::string runProtobufScript(const std::string& name)
{
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    luaopen_protobuf_c(L);
    lua_settop(L, 0);
    lua_pushstring(L, ROOK_PROTO_FIXTURES);
    lua_setglobal(L, "FIXTURES");
    lua_getglobal(L, "package");
    lua_pushstring(L, (sourceDir() + "/tests/scripts/lib/?.lua;" + sourceDir() + "/tests/scripts/game/?.lua").c_str());
    lua_setfield(L, -2, "path");
    lua_pop(L, 1);

    lua_getglobal(L, "debug");
    lua_getfield(L, -1, "traceback");
    lua_remove(L, -2);
    std::string error;
    const std::string path = sourceDir() + "/tests/scripts/game/" + name;
    if (luaL_loadfile(L, path.c_str()) != 0 || lua_pcall(L, 0, 0, 1) != 0)
        error = lua_tostring(L, -1) ? lua_tostring(L, -1) : "error";
    lua_close(L);
    return error;
}

TEST(ProtobufScript, RoundTripsEveryKindOfField) { EXPECT_EQ(runProtobufScript("protobuf_roundtrip.lua"), ""); }

TEST(ProtobufScript, MatchesProtocsEncoding) { EXPECT_EQ(runProtobufScript("protobuf_reference.lua"), ""); }

TEST(ProtobufScript, UnusualShapesDecodeAlike) { EXPECT_EQ(runProtobufScript("protobuf_shapes.lua"), ""); }

TEST(ProtobufScript, BadInputGivesNilAndAMessage) { EXPECT_EQ(runProtobufScript("protobuf_errors.lua"), ""); }

} // namespace
