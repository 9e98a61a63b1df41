// The protobuf module driven by Lua scripts under tests/scripts/game/, in a script state of
// its own (the module needs no engine). The scripts find the descriptor sets and protoc's
// reference messages through the global FIXTURES (a directory path ending in '/').
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "game/protobuf/LuaProtobuf.h"
#include "rook/scripting/lua-bindings/manual/LuaStack.h"

extern "C" {
#include "lauxlib.h"
#include "lua.h"
#include "lualib.h"
}

#include "tests/support/SourceTree.h"

namespace {

std::string sourceDir() { return rooktest::sourceDirectory(); }

// A script state with the module opened (with the trace compiler on or off) and the test
// globals set.
lua_State* openProtobufState(bool compiler)
{
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    if (!compiler)
        luaL_dostring(L, "jit.off()");
    luaopen_protobuf_c(L);
    lua_settop(L, 0);
    lua_pushstring(L, ROOK_PROTO_FIXTURES);
    lua_setglobal(L, "FIXTURES");
    lua_getglobal(L, "package");
    lua_pushstring(L, (sourceDir() + "/tests/scripts/lib/?.lua;" + sourceDir() + "/tests/scripts/game/?.lua").c_str());
    lua_setfield(L, -2, "path");
    lua_pop(L, 1);
    return L;
}

// Runs the script in the state; its result as text (or its error with a trace back), and
// whether it succeeded.
bool runInState(lua_State* L, const std::string& name, std::string& out)
{
    lua_getglobal(L, "debug");
    lua_getfield(L, -1, "traceback");
    lua_remove(L, -2);
    const std::string path = sourceDir() + "/tests/scripts/game/" + name;
    const bool ok = luaL_loadfile(L, path.c_str()) == 0 && lua_pcall(L, 0, 1, 1) == 0;
    out = lua_tostring(L, -1) ? lua_tostring(L, -1) : ok ? "" : "error";
    lua_settop(L, 0);
    return ok;
}

// Runs the script, with the trace compiler unless the run has it off (ROOK_NO_JIT); its error
// with a trace back, or "".
std::string runProtobufScript(const std::string& name)
{
    lua_State* L = openProtobufState(rook::LuaStack::isTraceCompilerAllowed());
    std::string out;
    const bool ok = runInState(L, name, out);
    lua_close(L);
    return ok ? "" : out;
}

TEST(ProtobufScript, RoundTripsEveryKindOfField) { EXPECT_EQ(runProtobufScript("protobuf_roundtrip.lua"), ""); }

TEST(ProtobufScript, MatchesProtocsEncoding) { EXPECT_EQ(runProtobufScript("protobuf_reference.lua"), ""); }

TEST(ProtobufScript, UnusualShapesDecodeAlike) { EXPECT_EQ(runProtobufScript("protobuf_shapes.lua"), ""); }

TEST(ProtobufScript, BadInputGivesNilAndAMessage) { EXPECT_EQ(runProtobufScript("protobuf_errors.lua"), ""); }

// Runs the script in a state with the trace compiler off, then on; their errors, or "".
std::string runWithAndWithoutCompiler(const std::string& name)
{
    std::string errors;
    for (int compiler = 0; compiler < 2; ++compiler) {
        lua_State* L = openProtobufState(compiler == 1);
        std::string out;
        if (!runInState(L, name, out))
            errors += "compiler " + std::to_string(compiler) + ": " + out + "\n";
        lua_close(L);
    }
    return errors;
}

// Calls naming the type of the call before, another type, a name joined anew, an unknown type or
// no name: each decodes and encodes as its own name says.
TEST(ProtobufScript, EachCallGetsTheTypeItNames)
{
    EXPECT_EQ(runWithAndWithoutCompiler("protobuf_type_names.lua"), "");
}

// Fields in and out of declaration order, repeated, passed over, unknown, of another wire type
// or cut short decode to the fields and failures written out in the script.
TEST(ProtobufScript, FieldsDecodeInAnyOrder) { EXPECT_EQ(runWithAndWithoutCompiler("protobuf_field_order.lua"), ""); }

// A table given to decode is decoded into: it holds what a new decode gives, is left as it was by
// a message that fails, is filled without its metamethods; a third argument that is no table
// changes nothing.
TEST(ProtobufScript, DecodesIntoATableGiven) { EXPECT_EQ(runWithAndWithoutCompiler("protobuf_decode_into.lua"), ""); }

// The limit on the values one decode makes: 1 MiB of empty entries of a repeated message field
// (524,277 entries, 2.6 million values) gives nil and a message instead of tens of MB of tables;
// at the limit a message decodes, one value over it does not, nested messages and entries of
// repeated fields, packed or not, counting alike in both decoders; the script sets the limit and
// a wrong one is an error. Before, the flood decoded (84 MB of script heap, 0.14-0.25 s).
TEST(ProtobufScript, ADecodeMakesNoMoreValuesThanTheLimit)
{
    EXPECT_EQ(runWithAndWithoutCompiler("protobuf_limits.lua"), "");
}

TEST(ProtobufScript, GroupsAreSkippedAndWhatDecodesEncodes)
{
    EXPECT_EQ(runWithAndWithoutCompiler("protobuf_groups.lua"), "");
}

// The decoders made in scripts for the trace compiler decode what the decoder in C decodes,
// message for message: the same tables, and where one fails the same failure (it is the C
// decoder's own, the script decoders giving up). A state with the compiler switched off keeps
// the decoder in C alone.
TEST(ProtobufScript, ScriptDecodersDecodeAsTheDecoderInC)
{
    std::string outcomes[2];
    for (int compiler = 0; compiler < 2; ++compiler) {
        lua_State* L = openProtobufState(compiler == 1);
        ASSERT_EQ(luaL_dostring(L, "return debug.getinfo(require('protobuf.c').decode, 'S').what"), 0);
        EXPECT_STREQ(lua_tostring(L, -1), compiler ? "Lua" : "C");
        lua_settop(L, 0);
        ASSERT_TRUE(runInState(L, "protobuf_decode_cases.lua", outcomes[compiler])) << outcomes[compiler];
        lua_close(L);
    }
    ASSERT_GT(outcomes[0].size(), 10000u);
    size_t line = 1, at = 0;
    while (at < outcomes[0].size() && at < outcomes[1].size() && outcomes[0][at] == outcomes[1][at])
        line += outcomes[0][at++] == '\n';
    EXPECT_EQ(outcomes[0], outcomes[1]) << "first difference on line " << line;
}

// Well-formed messages of the common forms are taken by the script decoders; the decoder in C
// runs only for what they give up on, and for everything while the compiler is switched off.
TEST(ProtobufScript, ScriptDecodersTakeWellFormedMessagesThemselves)
{
    lua_State* L = openProtobufState(true);
    const char* script = R"(
        local pb = require "protobuf.c"
        local cdecode
        for i = 1, 16 do
            local name, value = debug.getupvalue(pb.decode, i)
            if name == "cdecode" then cdecode = value end
        end
        assert(cdecode, "the decoder in C behind decode")
        local calls = 0
        local function count(bytes, name)
            calls = 0
            debug.sethook(function() if debug.getinfo(2, "f").func == cdecode then calls = calls + 1 end end, "c")
            local t = pb.decode(name or "game.Player", bytes)
            debug.sethook()
            return calls, t
        end
        local read = require("protobuf_common").read
        local player = {uid = 5, name = "Bea", level = -3, job = "ARCHER", gold = 2.5, scores = {-1, 2},
                        titles = {"t"}, items = {{id = 1}}, weapon = {id = 2, count = 7}, delta = -4,
                        big_delta = -9000000000, f64 = 12, sf64 = -12, jobs = {"MAGE", 9}, mentor = {uid = 6}}
        local taken = {
            pb.encode("game.Player", player), pb.encode("game.Player", {uid = 1}),
            pb.encode("game3.Chat", {id = 42, sender = 1234567890123, sender_name = "Ada", kind = "KIND_CHAT",
                                     sent_at = 0.5, urgent = true, mood = -2, extra = ""}),
        }
        local names = {"game.Player", "game.Player", "game3.Chat"}
        for i, bytes in ipairs(taken) do
            local n, t = count(bytes, names[i])
            assert(t and n == 0, "message " .. i .. " went to the decoder in C")
        end
        -- protoc's bytes hold a 64-bit value beyond 2^53: given up, decoded in C.
        local n, t = count(read("player.bin"))
        assert(t and n == 1, "a value beyond 2^53 goes to the decoder in C")
        n, t = count("\8")
        assert(not t and n == 1, "a malformed message goes to the decoder in C")
        -- The compiler switched off sends every message to the decoder in C until it is back on;
        -- switching one function off leaves the decoders as they are.
        jit.off()
        n, t = count(taken[1])
        assert(t and t.name == "Bea" and n == 1, "the decoder in C while the compiler is off")
        jit.on()
        n, t = count(taken[1])
        assert(t and t.name == "Bea" and n == 0, "the script decoders with the compiler back on")
        jit.off(function() end)
        n, t = count(taken[1])
        assert(t and n == 0, "the script decoders with one function switched off")
        return true
    )";
    EXPECT_EQ(luaL_dostring(L, script), 0) << lua_tostring(L, -1);
    lua_close(L);
}

} // namespace
