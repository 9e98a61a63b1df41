// Scripts using rk.XMLHttpRequest, rk.WebSocket and rk.Downloader against servers on loopback
// (tests/fixtures/network/: Python's http.server and a python3-websockets server). Scripts add
// to the global table "test":
//   test.http, test.ws                the servers' base URLs ("http://127.0.0.1:port")
//   test.served                       the directory the HTTP server serves files from
//   test.writable                     the writable directory (ends in "/")
//   test.requests_log                 the HTTP server's log: a line per request answered
//   test.wait_for(f [, seconds])      director frames until f() is true; false on time-out
//   test.protocol_array({...})        an RKArray of RKString objects
//   test.zip(path, {name = bytes})    writes a zip archive
//   test.sign(path)                   signs a hot-update manifest (tools/sign-manifest.py),
//                                     with the digests of the assets under files/ beside it,
//                                     writing path .. ".sig"; returns the public key (PEM)
#include <chrono>
#include <string>
#include <thread>

#include "rook/foundation/legacy/Array.h"
#include "rook/foundation/legacy/String.h"
#include "rook/network/HttpClient.h"
#include "tests/scripting/ScriptFixture.h"
#include "tests/support/ManifestSigner.h"
#include "tests/support/ServerProcess.h"

extern "C" {
#include "lauxlib.h"
}
#include "tolua++.h"
#include <zip.h>

namespace rooktest {
namespace {

class NetworkScriptTest;
NetworkScriptTest* s_networkFixture = nullptr;

constexpr const char* kNetworkPython = "/usr/bin/python3";

class NetworkScriptTest : public ScriptFixture {
public:
    void SetUp() override
    {
        ScriptFixture::SetUp();
        s_networkFixture = this;
        const std::string fixtures = ServerProcess::fixturesDirectory() + "network/";
        const int httpPort = httpServer.startAndReadPort(
            {kNetworkPython, fixtures + "http_server.py", "--root", served.path(), "--log", requestsLog()});
        const int wsPort = wsServer.startAndReadPort({kNetworkPython, fixtures + "websocket_server.py"});
        ASSERT_GT(httpPort, 0);
        ASSERT_GT(wsPort, 0);

        lua_State* state = L();
        static const luaL_Reg helpers[] = {
            {"wait_for", scriptWaitFor}, {"protocol_array", scriptProtocolArray}, {"zip", scriptZip},
            {"sign", scriptSign},         {nullptr, nullptr}};
        luaL_register(state, "test", helpers);
        lua_pushstring(state, ("http://127.0.0.1:" + std::to_string(httpPort)).c_str());
        lua_setfield(state, -2, "http");
        lua_pushstring(state, ("ws://127.0.0.1:" + std::to_string(wsPort)).c_str());
        lua_setfield(state, -2, "ws");
        lua_pushstring(state, served.path().c_str());
        lua_setfield(state, -2, "served");
        lua_pushstring(state, writable.path().c_str());
        lua_setfield(state, -2, "writable");
        lua_pushstring(state, requestsLog().c_str());
        lua_setfield(state, -2, "requests_log");
        lua_pop(state, 1);
    }

    void TearDown() override
    {
        ScriptFixture::TearDown();
        s_networkFixture = nullptr;
    }

private:
    static int scriptWaitFor(lua_State* L)
    {
        luaL_checktype(L, 1, LUA_TFUNCTION);
        const double seconds = luaL_optnumber(L, 2, 30.0);
        // Kept in the registry: handlers that run during a frame empty this stack.
        lua_pushvalue(L, 1);
        const int condition = luaL_ref(L, LUA_REGISTRYINDEX);
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        bool done = false;
        for (;;) {
            lua_rawgeti(L, LUA_REGISTRYINDEX, condition);
            lua_call(L, 0, 1);
            done = lua_toboolean(L, -1) != 0;
            lua_pop(L, 1);
            if (done || std::chrono::steady_clock::now() > end)
                break;
            s_networkFixture->scriptFrame(1.0 / 60);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        luaL_unref(L, LUA_REGISTRYINDEX, condition);
        lua_settop(L, 0);
        lua_pushboolean(L, done);
        return 1;
    }

    static int scriptProtocolArray(lua_State* L)
    {
        luaL_checktype(L, 1, LUA_TTABLE);
        rook::__Array* array = rook::__Array::create();
        for (int i = 1; i <= static_cast<int>(lua_objlen(L, 1)); ++i) {
            lua_rawgeti(L, 1, i);
            array->addObject(rook::__String::create(lua_tostring(L, -1)));
            lua_pop(L, 1);
        }
        tolua_usertype(L, "RKArray");
        tolua_pushusertype(L, array, "RKArray");
        return 1;
    }

    static int scriptZip(lua_State* L)
    {
        const char* path = luaL_checkstring(L, 1);
        luaL_checktype(L, 2, LUA_TTABLE);
        zipFile zip = zipOpen(path, APPEND_STATUS_CREATE);
        if (!zip)
            return luaL_error(L, "cannot write %s", path);
        lua_pushnil(L);
        while (lua_next(L, 2) != 0) {
            size_t length = 0;
            const char* bytes = lua_tolstring(L, -1, &length);
            zip_fileinfo info{};
            zipOpenNewFileInZip(zip, lua_tostring(L, -2), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                Z_DEFAULT_COMPRESSION);
            zipWriteInFileInZip(zip, bytes, static_cast<unsigned>(length));
            zipCloseFileInZip(zip);
            lua_pop(L, 1);
        }
        zipClose(zip, nullptr);
        return 0;
    }

    static int scriptSign(lua_State* L)
    {
        const std::string manifest = luaL_checkstring(L, 1);
        NetworkScriptTest* fixture = s_networkFixture;
        const std::string key = fixture->keys.path() + "key.pem";
        std::string ignored;
        if (fixture->publicKey.empty() && !ManifestSigner::run("new-key " + key, &fixture->publicKey))
            return luaL_error(L, "cannot make a signing key");
        // With the SHA-256 digests of the assets served beside it, under files/.
        const std::string served = manifest.substr(0, manifest.find_last_of('/') + 1) + "files";
        if (!ManifestSigner::run("sign " + key + " " + manifest + " --assets " + served, &ignored))
            return luaL_error(L, "cannot sign %s", manifest.c_str());
        lua_pushstring(L, fixture->publicKey.c_str());
        return 1;
    }

    std::string requestsLog() const { return logs.path() + "requests.log"; }

    TempDir keys;
    TempDir logs;
    std::string publicKey;
    TempDir served;
    ServerProcess httpServer;
    ServerProcess wsServer;
};

TEST_F(NetworkScriptTest, XMLHttpRequestStatesResponsesAndHeaders)
{
    EXPECT_SCRIPT_OK(runScript("network/xml_http_request.lua"));
}

TEST_F(ScriptFixture, XMLHttpRequestEntryPointsCheckTheirObject)
{
    EXPECT_SCRIPT_OK(runScript("network/xml_http_request_self.lua"));
}

// One transfer under way: a request sent after another to its host waits for it.
TEST_F(NetworkScriptTest, XMLHttpRequestAbortedWaitingOrUnderWay)
{
    rook::network::HttpClient* client = rook::network::HttpClient::getInstance();
    ASSERT_NE(client, nullptr);
    const int threads = client->getMaxThreads();
    client->setMaxThreads(1);
    EXPECT_SCRIPT_OK(runScript("network/xml_http_request_abort.lua"));
    client->setMaxThreads(threads);
}

TEST_F(NetworkScriptTest, XMLHttpRequestSetsTheNumberOfTransfers)
{
    rook::network::HttpClient* client = rook::network::HttpClient::getInstance();
    ASSERT_NE(client, nullptr);
    EXPECT_SCRIPT_OK(runScript("network/xml_http_request_threads.lua"));
    client->setMaxThreads(8);
}

// The client's time-out is 1 s here, so that a script's own shows apart from it.
TEST_F(NetworkScriptTest, XMLHttpRequestTimeOut)
{
    rook::network::HttpClient* client = rook::network::HttpClient::getInstance();
    ASSERT_NE(client, nullptr);
    client->setTimeoutForConnect(1);
    EXPECT_SCRIPT_OK(runScript("network/xml_http_request_timeout.lua"));
    client->setTimeoutForConnect(30);
}

// Another origin is the same server by another name (localhost).
TEST_F(NetworkScriptTest, XMLHttpRequestSendsOnlyTheFieldsAndBodyTheScriptMeant)
{
    EXPECT_SCRIPT_OK(runScript("network/xml_http_request_fields.lua"));
}

TEST_F(NetworkScriptTest, XMLHttpRequestsLetGoOfAreCollected)
{
    EXPECT_SCRIPT_OK(runScript("network/xml_http_request_collect.lua"));
}

TEST_F(NetworkScriptTest, WebSocketHandlersForEveryEvent)
{
    EXPECT_SCRIPT_OK(runScript("network/websocket.lua"));
}

TEST_F(NetworkScriptTest, WebSocketClosedByTheDirectorsRestartHandsOverWhatCameThenItsClose)
{
    EXPECT_SCRIPT_OK(runScript("network/websocket_restart.lua"));
}

TEST_F(NetworkScriptTest, HotUpdateClassesUpdateFromTheServer)
{
    EXPECT_SCRIPT_OK(runScript("network/assets_manager.lua"));
}

TEST_F(NetworkScriptTest, WebSocketEventsArriveWhileTheScriptEmptiesTheQueue)
{
    EXPECT_SCRIPT_OK(runScript("network/websocket_queue_emptied.lua"));
}

TEST_F(NetworkScriptTest, HotUpdatesEndWhileTheScriptEmptiesTheQueue)
{
    EXPECT_SCRIPT_OK(runScript("network/updates_queue_emptied.lua"));
}

TEST_F(NetworkScriptTest, DownloaderTasksAndCallbacks)
{
    EXPECT_SCRIPT_OK(runScript("network/downloader.lua"));
}

} // namespace
} // namespace rooktest
