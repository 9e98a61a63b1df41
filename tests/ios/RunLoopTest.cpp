/*
 * Drives the main run loop and its display links on a fake clock, so that refresh times can be
 * compared exactly and without real waiting. The fixture installs the clock before a test and
 * takes it out afterwards; callbacks collect timestamps or count calls while runUntil makes passes
 * until enough have come. The loop is shared by the tests, so they invalidate the links and remove
 * the source they gave it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ios/DisplayLink.h"
#include "ios/RunLoop.h"

namespace {

// A fixed-step clock: sleeping jumps straight to the wake-up time.
struct FakeClock {
    double now = 100.0;
    void install(ios::RunLoop& loop)
    {
        // Both lambdas keep a pointer to this clock, so it must outlive its use by the loop. A
        // wake-up time already past leaves `now` alone: time never runs backwards.
        loop.setClock([this] { return now; }, [this](double until) {
            if (until > now)
                now = until;
        });
    }
};

// Runs passes (each waits at most one refresh) until `done` holds; false after 100 passes.
template <class Pred>
bool runUntil(Pred done)
{
    for (int i = 0; i < 100 && !done(); ++i)
        ios::RunLoop::main().runOnce();
    return done();
}

class RunLoopTest : public ::testing::Test {
protected:
    void SetUp() override { clock.install(ios::RunLoop::main()); }
    // The main loop outlives the fixture, whose `clock` the installed lambdas point to.
    void TearDown() override { ios::RunLoop::main().setClock(nullptr, nullptr); }
    FakeClock clock;
};

} // namespace

TEST_F(RunLoopTest, DisplayLinkFiresOncePerFrameIntervalOnTheClock)
{
    auto& loop = ios::RunLoop::main();
    std::vector<double> stamps;
    auto link = ios::DisplayLink::create([&](ios::DisplayLink& l) { stamps.push_back(l.timestamp()); });
    link->setFrameInterval(2);   // every second refresh: 30 per second
    link->addToRunLoop(loop);
    ASSERT_TRUE(runUntil([&] { return stamps.size() == 4; }));
    for (size_t i = 1; i < stamps.size(); ++i)
        EXPECT_NEAR(stamps[i] - stamps[i - 1], 2.0 / 60.0, 1e-9);
    // The first interval counts from the moment the link was added: 100 + 2/60, not 100.
    EXPECT_NEAR(stamps[0], 100.0 + 2.0 / 60.0, 1e-9);
    link->invalidate();
    EXPECT_EQ(loop.displayLinkCount(), 0u);
}

TEST_F(RunLoopTest, MissedRefreshesAreSkippedNotReplayed)
{
    auto& loop = ios::RunLoop::main();
    std::vector<double> stamps;
    auto link = ios::DisplayLink::create([&](ios::DisplayLink& l) {
        stamps.push_back(l.timestamp());
        if (stamps.size() == 1)
            clock.now += 0.5;   // one very slow frame: 30 refreshes missed
    });
    link->addToRunLoop(loop);
    ASSERT_TRUE(runUntil([&] { return stamps.size() == 3; }));
    // One refresh right after the slow frame, then back on a one-period grid: no burst of
    // catch-up refreshes.
    EXPECT_NEAR(stamps[1] - stamps[0], 0.5, 1e-9);
    // The stamps are about 100.0167, 100.5167 and 100.5333.
    EXPECT_NEAR(stamps[2] - stamps[1], 1.0 / 60.0, 1e-9);
    link->invalidate();
}

TEST_F(RunLoopTest, CallbackMayReplaceAndReleaseItsOwnLink)
{
    auto& loop = ios::RunLoop::main();
    std::shared_ptr<ios::DisplayLink> current;
    int firstCalls = 0, secondCalls = 0;
    current = ios::DisplayLink::create([&](ios::DisplayLink&) {
        ++firstCalls;
        // Like a change of animation interval inside a frame: drop this link, start another.
        current->invalidate();
        // This assignment drops the test's reference to the link whose callback is still running,
        // and the next lines still use that callback's captures. The link therefore has to stay
        // alive until the callback returns.
        current = ios::DisplayLink::create([&](ios::DisplayLink&) { ++secondCalls; });
        current->setFrameInterval(15);
        current->addToRunLoop(loop);
    });
    current->addToRunLoop(loop);
    ASSERT_TRUE(runUntil([&] { return firstCalls == 1; }));
    EXPECT_EQ(loop.displayLinkCount(), 1u);
    const double before = clock.now;
    ASSERT_TRUE(runUntil([&] { return secondCalls == 1; }));
    // Nothing moves the clock between the two waits, so the new link's first call comes 15/60 =
    // 0.25 s after it was added.
    EXPECT_NEAR(clock.now - before, 15.0 / 60.0, 1e-9);
    current->invalidate();
}

TEST_F(RunLoopTest, ManualTickDeliversTheGivenTimestampAndStopsAfterInvalidate)
{
    std::vector<double> stamps;
    auto link = ios::DisplayLink::create([&](ios::DisplayLink& l) { stamps.push_back(l.timestamp()); });
    link->tick(1.0);
    link->tick(1.5);
    link->invalidate();
    // A tick after invalidate must not reach the callback, so 2.0 is missing from the stamps.
    link->tick(2.0);
    EXPECT_EQ(stamps, (std::vector<double>{1.0, 1.5}));
}

TEST_F(RunLoopTest, SourcesArePumpedEveryPassAndRunStopsOnRequest)
{
    auto& loop = ios::RunLoop::main();
    int pumps = 0;
    const int id = loop.addSource([&] {
        // The stop comes from inside a pass; without it run() would have no reason to return.
        if (++pumps == 3)
            loop.stop();
    });
    loop.run();
    EXPECT_EQ(pumps, 3);
    loop.removeSource(id);
    loop.runOnce();
    EXPECT_EQ(pumps, 3);
}
