// The director's console against a director on a headless GL view: the engine commands run
// their work in the director's frames, which the test drives.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "rook/foundation/Configuration.h"
#include "rook/foundation/Console.h"
#include "rook/foundation/Director.h"
#include "rook/foundation/EventDispatcher.h"
#include "rook/foundation/EventListenerTouch.h"
#include "rook/foundation/Log.h"
#include "rook/foundation/Touch.h"
#include "rook/platform-ios/GLViewImpl.h"
#include "tests/support/DirectorFixture.h"
#include "tests/support/LoopbackClient.h"

using rook::Console;
using rook::Director;
using rooktest::LoopbackClient;

namespace {

constexpr int kTimeoutMs = 5000;
const std::string kPrompt = "> ";

class ConsoleDirectorTest : public rooktest::DirectorFixture {
protected:
    void SetUp() override
    {
        DirectorFixture::SetUp();
        console = director->getConsole();
        ASSERT_NE(console, nullptr);
        port = LoopbackClient::freePort();
        ASSERT_TRUE(console->listenOnTCP(port));
        ASSERT_TRUE(client.connect(port));
        ASSERT_EQ(client.readUntil(kPrompt, kTimeoutMs), kPrompt);
    }
    void TearDown() override
    {
        console->stop();
        DirectorFixture::TearDown();
    }

    // Sends a line and returns the server's reply up to its prompt.
    std::string command(const std::string& line)
    {
        EXPECT_TRUE(client.send(line + "\n"));
        return client.readUntil(kPrompt, kTimeoutMs);
    }
    // Sends a line whose work runs on the engine thread and returns the reply up to the marker
    // (the line's prompt by default), running frames meanwhile.
    std::string engine(const std::string& line, const std::string& marker = kPrompt)
    {
        EXPECT_TRUE(client.send(line + "\n"));
        return pumpUntil(marker);
    }
    // Runs frames until the marker has arrived (bounded in time).
    std::string pumpUntil(const std::string& marker)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kTimeoutMs);
        while (std::chrono::steady_clock::now() < deadline) {
            frame();
            std::string got = client.readUntil(marker, 10);
            if (!got.empty())
                return got;
        }
        return std::string();
    }
    // A line whose work is posted without output: its prompt arrives once the work has run.
    void runAndSettle(const std::string& line) { EXPECT_EQ(engine(line), kPrompt); }

    // Runs frames until the condition holds (bounded in time).
    bool framesUntil(const std::function<bool()>& done)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kTimeoutMs);
        while (!done() && std::chrono::steady_clock::now() < deadline)
            frame();
        return done();
    }

    Console* console = nullptr;
    int port = 0;
    LoopbackClient client;
};

TEST_F(ConsoleDirectorTest, FpsReportsAndSwitchesTheStatistics)
{
    EXPECT_EQ(engine("fps"), "FPS is: off\n> ");
    runAndSettle("fps on");
    EXPECT_TRUE(director->isDisplayStats());
    // Two spaces: the argument text is " on", so this only reports.
    EXPECT_EQ(engine("fps  on"), "FPS is: on\n> ");
    runAndSettle("fps off");
    EXPECT_FALSE(director->isDisplayStats());
}

TEST_F(ConsoleDirectorTest, DirectorPauseResumeStopStart)
{
    runAndSettle("director pause");
    EXPECT_TRUE(director->isPaused());
    // The paused director does not update its scheduler; "resume" reaches it all the same, and
    // its prompt arrives once it has.
    runAndSettle("director resume");
    EXPECT_FALSE(director->isPaused());

    runAndSettle("director stop");
    EXPECT_FALSE(director->isValid());
    runAndSettle("director start");
    EXPECT_TRUE(director->isValid());
    EXPECT_EQ(engine("fps"), "FPS is: off\n> ");
}

// Every directive reaches the director whatever its state: a paused director does not update its
// scheduler and a stopped one does not draw, and neither keeps a directive waiting.
TEST_F(ConsoleDirectorTest, DirectorDirectivesWorkPausedAndStopped)
{
    struct Case {
        const char* first;
        const char* then;
        bool paused;
        bool valid;
    };
    const Case cases[] = {
        {"director pause", "director stop", true, false},
        {"director stop", "director pause", true, false},
        {"director pause", "director start", true, true},
        {"director stop", "director resume", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.first) + ", then " + c.then);
        runAndSettle(c.first);
        runAndSettle(c.then);
        EXPECT_EQ(director->isPaused(), c.paused);
        EXPECT_EQ(director->isValid(), c.valid);
        runAndSettle("director resume");
        runAndSettle("director start");
        EXPECT_FALSE(director->isPaused());
        EXPECT_TRUE(director->isValid());
    }
}

// "director end" ends the director, and with it the process, running, paused or stopped. Each
// case runs in a process of its own (the test executable started again).
TEST_F(ConsoleDirectorTest, DirectorEndEndsTheProcessRunningPausedOrStopped)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const char* before : {"", "director pause", "director stop"}) {
        SCOPED_TRACE(*before ? before : "running");
        EXPECT_EXIT(
            {
                if (*before)
                    runAndSettle(before);
                client.send("director end\n");
                // Bounded: a director still alive after these frames reports itself.
                const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
                while (std::chrono::steady_clock::now() < deadline)
                    frame();
                fprintf(stderr, "the director is still alive\n");
                fflush(stderr);
                std::_Exit(3);
            },
            ::testing::ExitedWithCode(0), "");
    }
}

TEST_F(ConsoleDirectorTest, ProjectionReportAndChange)
{
    EXPECT_EQ(engine("projection"), "Current projection: 3d\n> ");
    runAndSettle("projection 2d");
    EXPECT_EQ(director->getProjection(), Director::Projection::_2D);
    EXPECT_EQ(engine("projection"), "Current projection: 2d\n> ");
    runAndSettle("projection 3d");
    EXPECT_EQ(director->getProjection(), Director::Projection::_3D);
}

TEST_F(ConsoleDirectorTest, ResolutionReportAndChange)
{
    runAndSettle("resolution 480 320 2");
    EXPECT_EQ(glview->getDesignResolutionSize().width, 480.f);
    EXPECT_EQ(glview->getDesignResolutionSize().height, 320.f);
    EXPECT_EQ(glview->getResolutionPolicy(), rook::ResolutionPolicy::CONTAIN);

    EXPECT_TRUE(client.send("resolution\n"));
    const rook::Size win = director->getWinSize();
    const rook::Size pixels = director->getWinSizeInPixels();
    const rook::Rect visible = glview->getVisibleRect();
    char expected[512];
    snprintf(expected, sizeof(expected),
             "Window Size:\n\t%d x %d (points)\n\t%d x %d (pixels)\n\t480 x 320 (design resolution)\n"
             "Resolution Policy: 2\nVisible Rect:\n\torigin: %d x %d\n\tsize: %d x %d\n> ",
             int(win.width), int(win.height), int(pixels.width), int(pixels.height), int(visible.origin.x),
             int(visible.origin.y), int(visible.size.width), int(visible.size.height));
    EXPECT_EQ(pumpUntil(kPrompt), expected);
    EXPECT_EQ(command("resolution 1 2"), "resolution: invalid arguments.\n> ");
}

TEST_F(ConsoleDirectorTest, ConfigPrintsTheConfiguration)
{
    const std::string info = rook::Configuration::getInstance()->getInfo();
    ASSERT_FALSE(info.empty());
    EXPECT_EQ(engine("config", "\n> "), info + kPrompt);
}

TEST_F(ConsoleDirectorTest, TouchTapAndSwipeReachTheGLView)
{
    struct Seen {
        char phase;
        int id;
        float x, y;
    };
    std::vector<Seen> seen;
    auto* listener = rook::EventListenerTouchAllAtOnce::create();
    auto record = [&seen](char phase) {
        return [&seen, phase](const std::vector<rook::Touch*>& touches, rook::Event*) {
            for (rook::Touch* t : touches)
                seen.push_back({phase, t->getID(), t->getLocationInView().x, t->getLocationInView().y});
        };
    };
    listener->onTouchesBegan = record('b');
    listener->onTouchesMoved = record('m');
    listener->onTouchesEnded = record('e');
    director->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);

    runAndSettle("touch tap 100 200");
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].phase, 'b');
    EXPECT_EQ(seen[1].phase, 'e');
    EXPECT_EQ(seen[0].id, seen[1].id);
    for (const Seen& s : seen) {
        EXPECT_FLOAT_EQ(s.x, 100.f);
        EXPECT_FLOAT_EQ(s.y, 200.f);
    }

    seen.clear();
    runAndSettle("touch swipe 0 0 10 5");
    ASSERT_EQ(seen.size(), 11u);
    EXPECT_EQ(seen.front().phase, 'b');
    EXPECT_EQ(seen.back().phase, 'e');
    EXPECT_FLOAT_EQ(seen.back().x, 10.f);
    EXPECT_FLOAT_EQ(seen.back().y, 5.f);
    for (size_t i = 1; i < 10; ++i) {
        EXPECT_EQ(seen[i].phase, 'm');
        EXPECT_FLOAT_EQ(seen[i].x, static_cast<float>(i));
        EXPECT_FLOAT_EQ(seen[i].y, 0.5f * static_cast<float>(i));
    }
}

// Engine-thread replies keep their place among the line's commands; the line ends with one
// prompt, after all of them, and a second line's output follows the first line's prompt.
TEST_F(ConsoleDirectorTest, RepliesComeInCommandOrderWithOnePromptALine)
{
    const std::string version = command("version");
    ASSERT_GT(version.size(), kPrompt.size());
    const std::string versionText = version.substr(0, version.size() - kPrompt.size());

    EXPECT_EQ(engine("fps|version", "\n> "), "FPS is: off\n" + versionText + kPrompt);
    EXPECT_EQ(engine("version|projection|fps", "off\n> "),
              versionText + "Current projection: 3d\nFPS is: off\n" + kPrompt);

    EXPECT_TRUE(client.send("fps\nprojection\n"));
    std::string both = pumpUntil("3d\n> ");
    EXPECT_EQ(both, "FPS is: off\n> Current projection: 3d\n> ");
}

TEST_F(ConsoleDirectorTest, TextureCacheReport)
{
    const std::string report = engine("texture", "\n> ");
    EXPECT_NE(report.find("TextureCache dumpDebugInfo: "), std::string::npos) << report;
    runAndSettle("texture flush");
}

TEST_F(ConsoleDirectorTest, EngineLogReachesClientsWhenAskedFor)
{
    EXPECT_EQ(command("debugmsg on"), kPrompt);
    rook::log("from the engine %d", 7);
    EXPECT_EQ(client.readUntil("\n", kTimeoutMs), "from the engine 7\n");
    EXPECT_EQ(command("debugmsg off"), kPrompt);
}

} // namespace
