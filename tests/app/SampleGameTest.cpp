// The bundled sample game run in-process by the real start-up: its scene, its touches and its
// button, with and without the sample server (started here on a free port).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>

#include "app/AppDelegate.h"
#include "game/net/SocketManager.h"
#include "ios/Bundle.h"
#include "ios/FileManager.h"
#include "rook/platform-ios/FileUtils.h"
#include "rook/platform-ios/GLViewImpl.h"
#include "rook/scripting/lua-bindings/manual/LuaEngine.h"
#include "tests/app/AppFixture.h"
#include "tests/support/InkCounter.h"
#include "tests/support/LogCapture.h"
#include "tests/support/LoopbackClient.h"
#include "tests/support/ServerProcess.h"
#include "tests/support/TempDir.h"

namespace {

class SampleGameTest : public rooktest::AppFixture {
protected:
    void SetUp() override
    {
        setUpApp(std::string(ROOK_SOURCE_DIR) + "/samples/demo", writable.path() + "Documents");
        rook::FileUtils::getInstance()->setWritablePath(writable.path());
    }

    void TearDown() override
    {
        net::SocketManager::destroyInstance();
        AppFixture::TearDown();
        unsetenv("ROOK_DEMO_SERVER");
    }

    // Frames until a log line contains the text (at most about ten seconds).
    bool framesUntilLog(const std::string& text)
    {
        for (int i = 0; i < 2000; ++i) {
            if (log->contains(text))
                return true;
            frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

    // Pixels of the title line (white text) and of the status line below it in the colour of the
    // link: green online, red offline (the floor under them is dark blue).
    int titlePixels()
    {
        pixel(0, 0); // binds the view's frame buffer
        return rooktest::inkIn(330, kViewHeight - 50, 300, 40, [](const rooktest::RGBA& p) {
                   return p.r > 200 && p.g > 200 && p.b > 200;
               }).count;
    }
    int statusPixels(bool online)
    {
        pixel(0, 0);
        return rooktest::inkIn(180, kViewHeight - 85, 600, 30, [online](const rooktest::RGBA& p) {
                   return online ? p.g > 200 && p.r < 160 && p.b < 160 : p.r > 200 && p.g < 120 && p.b < 120;
               }).count;
    }

    // A tap at view coordinates (pixels, y down).
    void tap(float x, float y)
    {
        intptr_t id = 1;
        glview->platformTouchesBegan(1, &id, &x, &y);
        frame();
        glview->platformTouchesEnded(1, &id, &x, &y);
        frame();
    }

    rooktest::TempDir writable;
    AppDelegate app;
};

TEST_F(SampleGameTest, TalksToTheSampleServer)
{
    rooktest::ServerProcess server;
    const int port = server.startAndReadPort(
        {"python3", std::string(ROOK_SOURCE_DIR) + "/samples/demo/server/game_server.py", "--port", "0", "--seconds", "60"});
    ASSERT_GT(port, 0);
    setenv("ROOK_DEMO_SERVER", ("127.0.0.1:" + std::to_string(port)).c_str(), 1);

    ASSERT_TRUE(app.applicationDidFinishLaunching());
    EXPECT_EQ(app.entryScript(), "main_64bit.lua");
    ASSERT_TRUE(framesUntilLog("demo: online: welcome, rook demo (1 playing)"));
    // The lamp in the top-left corner turns green.
    const rooktest::RGBA lamp = pixel(24, kViewHeight - 24);
    EXPECT_GT(lamp.g, 200);
    EXPECT_LT(lamp.r, 120);
    // The title, and the welcome in green below it.
    EXPECT_GT(titlePixels(), 100);
    const int welcome = statusPixels(true);
    EXPECT_GT(welcome, 200);
    EXPECT_EQ(statusPixels(false), 0);

    // A touch on the floor goes to the server, which counts it.
    tap(200, 300);
    EXPECT_TRUE(framesUntilLog("demo: online: tap 1 at 200, 340"));
    // The button below pings the server.
    tap(480, kViewHeight - 50);
    EXPECT_TRUE(framesUntilLog("demo: online: ping 1 took"));
    // The reply replaces the welcome: a shorter green line.
    frame();
    EXPECT_GT(statusPixels(true), 50);
    EXPECT_LT(statusPixels(true), welcome);
}

TEST_F(SampleGameTest, ShowsOfflineWithoutTheServer)
{
    setenv("ROOK_DEMO_SERVER", ("127.0.0.1:" + std::to_string(rooktest::LoopbackClient::freePort())).c_str(), 1);
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    ASSERT_TRUE(framesUntilLog("demo: connecting to 127.0.0.1:"));
    for (int i = 0; i < 30; ++i)
        frame();
    EXPECT_TRUE(log->contains("demo: offline"));
    EXPECT_FALSE(log->contains("demo: online"));
    const rooktest::RGBA lamp = pixel(24, kViewHeight - 24);
    EXPECT_GT(lamp.r, 200);
    EXPECT_LT(lamp.g, 120);
    EXPECT_GT(titlePixels(), 100);
    EXPECT_GT(statusPixels(false), 30);
    EXPECT_EQ(statusPixels(true), 0);
}

} // namespace
