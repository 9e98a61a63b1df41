/*
 * Drives the iOS application layer from start-up to frame pacing. run() and the animation interval
 * are checked through the display link of the shared director caller, while language, version and
 * platform are checked through values set on the shared system application. The director caller
 * outlives the application object, so the tests that look at its display link destroy it at their
 * end. The last test moves time by hand and checks that refreshes during an inactive spell add no
 * frames.
 */
#include <gtest/gtest.h>

#include "ios/Application.h"
#include "ios/DisplayLink.h"
#include "ios/RunLoop.h"
#include "rook/foundation/Director.h"
#include "rook/platform-ios/Application.h"
#include "rook/platform-ios/RKDirectorCaller.h"
#include "rook/scene/Scene.h"
#include "tests/support/DirectorFixture.h"

namespace {

// startLoop is what applicationDidFinishLaunching returns, so a test chooses whether start-up
// succeeds; launches counts the attempts, refused ones included.
class TestApp : public rook::Application {
public:
    bool applicationDidFinishLaunching() override
    {
        ++launches;
        return startLoop;
    }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
    int launches = 0;
    bool startLoop = true;
};

} // namespace

TEST(Application, RunStartsTheDriverOnlyWhenStartUpSucceeds)
{
    TestApp app;
    EXPECT_EQ(rook::Application::getInstance(), &app);
    app.startLoop = false;
    EXPECT_EQ(app.run(), 0);
    // run() returns 0 either way, so the display link is what tells a refused start from a
    // successful one.
    EXPECT_EQ(rook::RKDirectorCaller::sharedDirectorCaller()->displayLink(), nullptr);
    app.startLoop = true;
    EXPECT_EQ(app.run(), 0);
    EXPECT_NE(rook::RKDirectorCaller::sharedDirectorCaller()->displayLink(), nullptr);
    EXPECT_EQ(app.launches, 2);
    rook::RKDirectorCaller::destroy();
}

TEST(Application, AnimationIntervalBecomesRefreshesPerFrame)
{
    TestApp app;
    auto* caller = rook::RKDirectorCaller::sharedDirectorCaller();
    // The expected interval is the seconds times 60 refreshes: 1/30 gives 2 and 0.25 gives 15.
    const struct {
        float seconds;
        int interval;
    } cases[] = {{1.0f / 60, 1}, {1.0f / 30, 2}, {0.25f, 15}};
    for (const auto& c : cases) {
        app.setAnimationInterval(c.seconds);
        EXPECT_EQ(caller->interval(), c.interval) << c.seconds;
        ASSERT_NE(caller->displayLink(), nullptr);
        EXPECT_EQ(caller->displayLink()->frameInterval(), c.interval);
    }
    rook::RKDirectorCaller::destroy();
}

TEST(Application, PlatformQuestions)
{
    TestApp app;
    auto& system = ios::Application::shared();
    system.setPreferredLanguages({"zh-Hans-CN"});
    EXPECT_STREQ(app.getCurrentLanguageCode(), "zh");
    EXPECT_EQ(app.getCurrentLanguage(), rook::LanguageType::CHINESE);
    system.setPreferredLanguages({"pt_BR"});
    EXPECT_EQ(app.getCurrentLanguage(), rook::LanguageType::PORTUGUESE);
    // The code "no" ends up as English; Norwegian is recognised by "nb".
    system.setPreferredLanguages({"no"});
    EXPECT_EQ(app.getCurrentLanguage(), rook::LanguageType::ENGLISH);
    system.setPreferredLanguages({"nb"});
    EXPECT_EQ(app.getCurrentLanguage(), rook::LanguageType::NORWEGIAN);
    EXPECT_EQ(app.getVersion(), "");
    system.setBundleShortVersion("1.2.3");
    EXPECT_EQ(app.getVersion(), "1.2.3");
    EXPECT_EQ(app.getTargetPlatform(), rook::ApplicationProtocol::Platform::OS_IPHONE);
    system.setTablet(true);
    EXPECT_EQ(app.getTargetPlatform(), rook::ApplicationProtocol::Platform::OS_IPAD);
}

class DirectorCallerTest : public rooktest::DirectorFixture {};

TEST_F(DirectorCallerTest, InactiveRefreshesAreIgnoredAndTheFirstAfterwardsIsOneFrame)
{
    TestApp app;
    // The driver's clock is the run loop's: fix it so that the test controls time.
    double now = clock;
    ios::RunLoop::main().setClock([&] { return now; }, [&](double t) { now = t; });

    director->runWithScene(rook::Scene::create());
    frame();
    frame();
    const unsigned frames = director->getTotalFrames();

    ios::Application::shared().setState(ios::ApplicationState::Inactive);
    frame(5.0);
    EXPECT_EQ(director->getTotalFrames(), frames);

    // Ten seconds away: the next refresh still measures about one frame period.
    now = clock + 10.0;
    ios::Application::shared().setState(ios::ApplicationState::Active);
    // The fixture's clock is a separate variable from now, so it has to take the same ten-second
    // jump.
    clock = now;
    frame(0.0);
    EXPECT_EQ(director->getTotalFrames(), frames + 1);
    EXPECT_NEAR(director->getDeltaTime(), 1.0 / 60.0, 1e-4);
    // Both functions capture the local now by reference, so they must be gone before the body
    // returns.
    ios::RunLoop::main().setClock(nullptr, nullptr);
}
