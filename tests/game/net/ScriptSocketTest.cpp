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

// A server that accepts and reads nothing: the script is told when its sends are refused.
TEST_F(ScriptSocketTest, ASlowPeerFillsTheSendQueueAndTheScriptIsTold)
{
    gametest::FrameServer server;
    setPort("SILENT_PORT", server.port());
    EXPECT_SCRIPT_OK(runScript("game/socket_send_queue.lua"));
}

} // namespace
