// Scripts talking to a frame server through "ex_socket", with payloads encoded and decoded by
// "protobuf.c", on a headless director whose frames deliver the events.
#include <gtest/gtest.h>

#include "game/net/LuaSocketModule.h"
#include "game/net/SocketManager.h"
#include "game/protobuf/LuaProtobuf.h"
#include "rook/scripting/lua-bindings/manual/LuaStack.h"
#include "tests/game/net/FrameServer.h"
#include "tests/scripting/ScriptFixture.h"
#include "tests/support/LoopbackClient.h"

extern "C" {
#include "lua.h"
}

namespace {

class ScriptSocketTest : public rooktest::ScriptFixture {
protected:
    void SetUp() override
    {
        ScriptFixture::SetUp();
        lua_rook_openSocketModule(L());
        luaopen_protobuf_c(L());
        lua_settop(L(), 0);
        lua_pushstring(L(), ROOK_PROTO_FIXTURES);
        lua_setglobal(L(), "FIXTURES");
        stack->addSearchPath(rooktest::scriptTestPath("game").c_str());
    }
    void TearDown() override
    {
        net::SocketManager::destroyInstance();
        ScriptFixture::TearDown();
    }
    void setPort(const char* name, int port)
    {
        lua_pushinteger(L(), port);
        lua_setglobal(L(), name);
    }
};

TEST_F(ScriptSocketTest, ProtobufMessagesTravelToTheServerAndBack)
{
    gametest::FrameServer server;
    server.startEcho(99);
    setPort("PORT", server.port());
    EXPECT_SCRIPT_OK(runScript("game/socket_echo.lua"));
}

TEST_F(ScriptSocketTest, FailuresReachTheHandler)
{
    gametest::FrameServer server;
    server.startEcho();
    setPort("PORT", server.port());
    setPort("CLOSED_PORT", rooktest::LoopbackClient::freePort());
    EXPECT_SCRIPT_OK(runScript("game/socket_failures.lua"));
}

// A script timer that sends each request once the answer to the one before came gets one round
// trip per frame from a server that answers at once: the answers are handed over at the start of
// the frame, before the script timers.
TEST_F(ScriptSocketTest, AScriptTimersRequestAndItsAnswerTakeOneFrame)
{
    gametest::FrameServer server;
    server.startEcho();
    setPort("PORT", server.port());
    EXPECT_SCRIPT_OK(runScript("game/socket_round_trip.lua"));
}

// The module registration alone opens "ex_socket", among the game's modules: after rk.Crypto,
// before ex_helper.
TEST_F(ScriptSocketTest, TheModuleRegistrationOpensTheSocketModuleAmongTheGameModules)
{
    static bool cryptoBefore = false;
    static bool helperAfter = false;
    lua_rook_setSocketModuleOpener([](lua_State* state) {
        lua_getglobal(state, "rk");
        lua_getfield(state, -1, "Crypto");
        cryptoBefore = lua_istable(state, -1);
        lua_getglobal(state, "ex_helper");
        helperAfter = lua_isnil(state, -1);
        lua_pop(state, 3);
        return lua_rook_openSocketModule(state);
    });
    EXPECT_SCRIPT_OK(runString("ex_socket, ex_helper, package.loaded.ex_socket, package.loaded.ex_helper = nil, nil, nil, nil"));
    lua_module_register(L());
    lua_rook_setSocketModuleOpener(nullptr);
    EXPECT_TRUE(cryptoBefore);
    EXPECT_TRUE(helperAfter);
    EXPECT_SCRIPT_OK(runString("assert(type(ex_socket.connect) == 'function' and ex_helper ~= nil)"));
}

// A server that accepts and reads nothing: the script is told when its sends are refused.
TEST_F(ScriptSocketTest, ASlowPeerFillsTheSendQueueAndTheScriptIsTold)
{
    gametest::FrameServer server;
    setPort("SILENT_PORT", server.port());
    EXPECT_SCRIPT_OK(runScript("game/socket_send_queue.lua"));
}

// A closed connection to a peer that reads nothing does not hold up the script's sends on
// another connection while its last frames linger.
TEST_F(ScriptSocketTest, TheLastFramesOfAClosedConnectionDoNotHoldUpTheOthers)
{
    gametest::FrameServer silent(4096);
    gametest::FrameServer echo;
    echo.startEcho();
    setPort("SILENT_PORT", silent.port());
    setPort("PORT", echo.port());
    EXPECT_SCRIPT_OK(runScript("game/socket_close_linger.lua"));
}

} // namespace
