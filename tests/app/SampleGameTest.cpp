// The bundled sample game run in-process by the real start-up: its scene, its touches and its
// button, with and without the sample server (started here on a free port); its further
// screens, each opened at start-up and run for a few seconds of frames, and reached by a tap on
// the first screen's buttons; and its generated assets, which are what our writers make.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <thread>
#include <vector>

#include "app/AppDelegate.h"
#include "game/net/SocketManager.h"
#include "ios/Bundle.h"
#include "ios/FileManager.h"
#include "rook/foundation/Director.h"
#include "rook/platform-ios/FileUtils.h"
#include "rook/platform-ios/GLViewImpl.h"
#include "rook/scripting/lua-bindings/manual/LuaEngine.h"
#include "tests/app/AppFixture.h"
#include "tests/support/InkCounter.h"
#include "tests/support/LogCapture.h"
#include "tests/support/LoopbackClient.h"
#include "tests/support/ServerProcess.h"
#include "tests/support/HeadlessGL.h"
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
        unsetenv("ROOK_DEMO_SCENE");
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

    // The whole frame as drawn last.
    std::vector<rooktest::RGBA> screen()
    {
        pixel(0, 0); // binds the view's frame buffer
        return rooktest::readPixels(0, 0, kViewWidth, kViewHeight);
    }

    // Pixels unlike the frame's most common colour (by more than a rounding in some channel).
    static int unlikeTheMostCommon(const std::vector<rooktest::RGBA>& frame)
    {
        std::map<uint32_t, int> counts;
        for (const rooktest::RGBA& p : frame)
            ++counts[uint32_t(p.r) << 16 | uint32_t(p.g) << 8 | p.b];
        uint32_t common = 0;
        int most = 0;
        for (const auto& [colour, count] : counts)
            if (count > most)
                common = colour, most = count;
        const rooktest::RGBA c{uint8_t(common >> 16), uint8_t(common >> 8), uint8_t(common), 255};
        int unlike = 0;
        for (const rooktest::RGBA& p : frame)
            unlike += differ(p, c) ? 1 : 0;
        return unlike;
    }
    static bool differ(const rooktest::RGBA& a, const rooktest::RGBA& b)
    {
        return std::abs(a.r - b.r) > 8 || std::abs(a.g - b.g) > 8 || std::abs(a.b - b.b) > 8;
    }
    static int changed(const std::vector<rooktest::RGBA>& a, const std::vector<rooktest::RGBA>& b)
    {
        int n = 0;
        for (size_t i = 0; i < a.size(); ++i)
            n += differ(a[i], b[i]) ? 1 : 0;
        return n;
    }

    // Starts the game without a server.
    void launchOffline()
    {
        setenv("ROOK_DEMO_SERVER", ("127.0.0.1:" + std::to_string(rooktest::LoopbackClient::freePort())).c_str(), 1);
        ASSERT_TRUE(app.applicationDidFinishLaunching());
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

// A connect that cannot start (port 0: ex_socket.connect returns nil and no event follows) and
// one the system refuses (a free port: connect_fail) each show "offline" at once and try again
// only after the retry delay of three seconds, not every frame.
class SampleOfflineTest : public SampleGameTest, public ::testing::WithParamInterface<bool> {};

TEST_P(SampleOfflineTest, WaitsTheRetryDelayAndShowsOffline)
{
    const bool impossible = GetParam();
    const std::string address =
        "127.0.0.1:" + std::to_string(impossible ? 0 : rooktest::LoopbackClient::freePort());
    setenv("ROOK_DEMO_SERVER", address.c_str(), 1);
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    const auto tries = [this, &address] {
        int n = 0;
        for (const std::string& line : log->lines())
            n += line.find("demo: connecting to " + address) != std::string::npos ? 1 : 0;
        return n;
    };
    // Half a second of frames: the first try is over and nothing was tried again.
    for (int i = 0; i < 30; ++i) {
        frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(tries(), 1);
    EXPECT_TRUE(log->contains("demo: offline"));
    EXPECT_GT(pixel(24, kViewHeight - 24).r, 200); // the red lamp
    EXPECT_GT(statusPixels(false), 30);
    // Seven seconds of frames in all: the tries at 3 and 6 s, each ending offline again.
    for (int i = 30; i < 420; ++i) {
        frame();
        if (i % 10 == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(tries(), 3);
    EXPECT_FALSE(log->contains("demo: online"));
    EXPECT_GT(statusPixels(false), 30);
    EXPECT_EQ(statusPixels(true), 0);
}

INSTANTIATE_TEST_SUITE_P(Sample, SampleOfflineTest, ::testing::Values(true, false),
    [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "PortZero" : "Refused"; });

// ---- The further screens -----------------------------------------------------------------------

struct ScreenCase {
    const char* name;
    const char* logLine; // what the screen logs when it is up
    int frames;          // before the first read-back (the terrain of the 3D screen draws slowly
                         // on the software renderer)
};

class SampleScreenTest : public SampleGameTest, public ::testing::WithParamInterface<ScreenCase> {
protected:
    void TearDown() override
    {
        // The next test's first frame must not draw this screen on the next GL context.
        director->popToRootScene();
        frame();
        SampleGameTest::TearDown();
    }
};

// Opened at start-up by name, the screen says what it shows in the log, draws more than a
// backdrop, and its moving parts (falling and thrown bodies, the timeline, the walking hero and
// the sparks, the skeleton, the agent) change the frame from one read-back to the next.
TEST_P(SampleScreenTest, OpensByNameAndMoves)
{
    const ScreenCase& c = GetParam();
    setenv("ROOK_DEMO_SCENE", c.name, 1);
    launchOffline();
    frame();
    ASSERT_TRUE(log->contains(c.logLine)) << c.name;
    EXPECT_FALSE(log->contains("failed")) << c.name;
    for (int i = 0; i < c.frames; ++i)
        frame();
    const std::vector<rooktest::RGBA> first = screen();
    for (int i = 0; i < c.frames / 3; ++i)
        frame();
    const std::vector<rooktest::RGBA> second = screen();
    // Text alone (the title and the back button) covers about 5000 pixels: each screen draws
    // well beyond it.
    EXPECT_GT(unlikeTheMostCommon(first), 20000) << c.name;
    // A thrown body or the star's lap alone moves a few hundred pixels.
    EXPECT_GT(changed(first, second), 300) << c.name;
    EXPECT_FALSE(log->contains("[LUA ERROR] [string \"demo/")) << c.name;
}

// The skeleton's two tracks both report their events, each with its own data.
TEST_F(SampleGameTest, SkeletonLogsTheEventsOfBothTracks)
{
    setenv("ROOK_DEMO_SCENE", "skeleton", 1);
    launchOffline();
    ASSERT_TRUE(framesUntilLog("demo: skeleton event: wave hello (track 1, wave)"));
    EXPECT_TRUE(log->contains("demo: skeleton event: step 1 (track 0, bob)"));
    director->popToRootScene();
    frame();
}

INSTANTIATE_TEST_SUITE_P(Screens, SampleScreenTest,
                         ::testing::Values(ScreenCase{"layout", "demo: scene layout: 14 widgets, timeline of 120 frames", 150},
                                           ScreenCase{"physics", "demo: scene physics: 24 bodies", 150},
                                           ScreenCase{"3d", "demo: scene 3d: hero of 2 bones on a 64x64 terrain, sparks", 60},
                                           ScreenCase{"navigation", "demo: scene navigation: an agent patrolling", 150},
                                           ScreenCase{"skeleton", "demo: scene skeleton: a creature mixing bob and wave on two tracks", 150}),
                         [](const ::testing::TestParamInfo<ScreenCase>& info) {
                             return std::string(info.param.name) == "3d" ? std::string("world3d") : std::string(info.param.name);
                         });

// The first screen's buttons open the screens through the touch path, and "back" returns to the
// first screen as it was.
TEST_F(SampleGameTest, ButtonsOpenTheScreensAndBackReturns)
{
    launchOffline();
    for (int i = 0; i < 5; ++i)
        frame();
    const rooktest::RGBA floor = pixel(480, 200);
    EXPECT_GT(titlePixels(), 100);
    // The column of buttons on the left, 48 points apart from 110 points below the top: the
    // second one is "physics".
    tap(70, 110 + 48);
    ASSERT_TRUE(framesUntilLog("demo: scene physics: 24 bodies"));
    frame();
    EXPECT_FALSE(pixel(480, 200) == floor) << "the first screen's floor is covered";
    // "back" in the top-right corner.
    tap(kViewWidth - 70, 30);
    frame();
    EXPECT_GT(titlePixels(), 100);
    EXPECT_EQ(pixel(480, 200), floor);
    // The layout screen's own widgets take touches: its button counts the taps in its status
    // text.
    tap(70, 110);
    ASSERT_TRUE(framesUntilLog("demo: scene layout:"));
    frame();
    const std::vector<rooktest::RGBA> before = screen();
    tap(200, kViewHeight - 500);
    frame();
    // The status line (420, 60) now reads "spun 1 time".
    int statusChanged = 0;
    const std::vector<rooktest::RGBA> after = screen();
    for (int y = 45; y < 75; ++y)
        for (int x = 220; x < 620; ++x)
            statusChanged += differ(before[y * kViewWidth + x], after[y * kViewWidth + x]) ? 1 : 0;
    EXPECT_GT(statusChanged, 100);
}

// The committed generated assets are what the asset tool writes now.
TEST(SampleAssets, AreWhatTheWritersWrite)
{
    rooktest::TempDir out;
    const std::string sample = std::string(ROOK_SOURCE_DIR) + "/samples/demo";
    const std::string command = std::string(ROOK_DEMO_ASSETS_PATH) + " '" + sample + "' '" + out.path() + "'";
    ASSERT_EQ(0, std::system(command.c_str()));
    auto read = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    };
    for (const char* file : {"layout/demo.rsb", "models/hero.r3t", "nav/level.bin"}) {
        const std::string made = read(out.path() + file);
        EXPECT_FALSE(made.empty()) << file;
        EXPECT_TRUE(made == read(sample + "/res/" + file))
            << file << " differs from what the tool writes: run demo-assets " << sample;
    }
}

} // namespace
