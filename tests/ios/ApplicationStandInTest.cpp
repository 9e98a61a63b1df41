#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ios/Application.h"
#include "ios/NotificationCenter.h"
#include "ios/View.h"

TEST(ApplicationStandIn, StateChangesPostTheSystemsNotificationsInOrder)
{
    auto& center = ios::NotificationCenter::defaultCenter();
    std::vector<std::string> seen;
    // Only the address is used, as the observer's identity for the four registrations; the value
    // is never read.
    int token = 0;
    for (const char* name : {ios::kApplicationWillResignActiveNotification, ios::kApplicationDidEnterBackgroundNotification,
                             ios::kApplicationWillEnterForegroundNotification, ios::kApplicationDidBecomeActiveNotification})
        center.addObserver(&token, name, [&](const ios::Notification& n) { seen.push_back(n.name); });
    auto& app = ios::Application::shared();
    ASSERT_EQ(app.state(), ios::ApplicationState::Active);
    // Two calls give four notifications: leaving Active posts "resign active" and then "enter
    // background", and coming back posts "enter foreground" and then "become active".
    app.setState(ios::ApplicationState::Background);
    app.setState(ios::ApplicationState::Active);
    center.removeObserver(&token);
    EXPECT_EQ(seen, (std::vector<std::string>{
                        ios::kApplicationWillResignActiveNotification, ios::kApplicationDidEnterBackgroundNotification,
                        ios::kApplicationWillEnterForegroundNotification, ios::kApplicationDidBecomeActiveNotification}));
}

TEST(ApplicationStandIn, ObserverRemovedDuringPostIsNotCalled)
{
    auto& center = ios::NotificationCenter::defaultCenter();
    int a = 0, b = 0;
    // Registered before b, so it runs first and removes b while the post is under way. A post that
    // walked a copy of the list without looking again would still call b, and b would be 1.
    center.addObserver(&a, "n", [&](const ios::Notification&) {
        ++a;
        center.removeObserver(&b);
    });
    center.addObserver(&b, "n", [&](const ios::Notification&) { ++b; });
    center.post("n");
    center.removeObserver(&a);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 0);
}

TEST(ApplicationStandIn, OpenURLRefusesNonWebSchemes)
{
    EXPECT_FALSE(ios::Application::shared().openURL("file:///etc/passwd"));
    EXPECT_FALSE(ios::Application::shared().openURL("-x http://a"));
}

namespace {
struct RecordingView : ios::View {
    RecordingView() : ios::View(ios::Rect{0, 0, 100, 100}) {}
    // becomeFirstResponder() depends on this answer in the text test.
    bool canBecomeFirstResponder() override { return true; }
    void touchesBegan(const std::vector<ios::TouchPoint>& t) override { log.push_back("began" + ids(t)); }
    void touchesMoved(const std::vector<ios::TouchPoint>& t) override { log.push_back("moved" + ids(t)); }
    void touchesEnded(const std::vector<ios::TouchPoint>& t) override { log.push_back("ended" + ids(t)); }
    void touchesCancelled(const std::vector<ios::TouchPoint>& t) override
    {
        // One entry names the fingers, then one entry per finger gives its place, cut to whole
        // numbers.
        log.push_back("cancelled" + ids(t));
        for (const auto& p : t)
            log.push_back(" at " + std::to_string(static_cast<int>(p.x)) + "," + std::to_string(static_cast<int>(p.y)));
    }
    void insertText(const std::string& s) override { log.push_back("text:" + s); }
    void deleteBackward() override { log.push_back("delete"); }
    // Puts a space before each id, so fingers 1 and 2 turn "began" into "began 1 2".
    static std::string ids(const std::vector<ios::TouchPoint>& t)
    {
        std::string s;
        for (const auto& p : t)
            s += " " + std::to_string(p.id);
        return s;
    }
    std::vector<std::string> log;
};
} // namespace

TEST(ApplicationStandIn, ViewWithoutMultipleTouchFollowsOnlyTheFirstFinger)
{
    RecordingView v;
    v.injectTouches(ios::TouchPhase::Began, {{1, 0, 0}, {2, 5, 5}});
    // Finger 2 was never taken up, so its move alone makes no callback, not even an empty one; in
    // the next call it is filtered out beside finger 1.
    v.injectTouches(ios::TouchPhase::Moved, {{2, 6, 6}});
    v.injectTouches(ios::TouchPhase::Moved, {{1, 1, 1}, {2, 6, 6}});
    v.injectTouches(ios::TouchPhase::Ended, {{1, 1, 1}});
    // The end of finger 1 frees the view to follow a new one.
    v.injectTouches(ios::TouchPhase::Began, {{3, 0, 0}});
    EXPECT_EQ(v.log, (std::vector<std::string>{"began 1", "moved 1", "ended 1", "began 3"}));

    RecordingView m;
    m.setMultipleTouchEnabled(true);
    m.injectTouches(ios::TouchPhase::Began, {{1, 0, 0}, {2, 5, 5}});
    EXPECT_EQ(m.log, (std::vector<std::string>{"began 1 2"}));
}

// The fingers still down are cancelled where they were last; those that ended are not, nor those
// a view without multiple touch never received.
TEST(ApplicationStandIn, CancellingTheInjectedTouchesEndsTheFingersStillDown)
{
    RecordingView m;
    m.setMultipleTouchEnabled(true);
    m.injectTouches(ios::TouchPhase::Began, {{1, 0, 0}, {2, 5, 5}, {3, 9, 9}});
    // Moves finger 2 away from 5,5, so the cancel has to report the last place, 7,8, and not the
    // first.
    m.injectTouches(ios::TouchPhase::Moved, {{2, 7, 8}});
    m.injectTouches(ios::TouchPhase::Ended, {{3, 9, 9}});
    m.log.clear();
    m.cancelInjectedTouches();
    // The second cancel finds no finger down and must add nothing to the log.
    m.cancelInjectedTouches();
    EXPECT_EQ(m.log, (std::vector<std::string>{"cancelled 1 2", " at 0,0", " at 7,8"}));

    RecordingView v;
    v.injectTouches(ios::TouchPhase::Began, {{1, 0, 0}, {2, 5, 5}});
    v.log.clear();
    v.cancelInjectedTouches();
    // Finger 3 is taken up only if the cancel also made the view forget finger 1.
    v.injectTouches(ios::TouchPhase::Began, {{3, 1, 1}});
    EXPECT_EQ(v.log, (std::vector<std::string>{"cancelled 1", " at 0,0", "began 3"}));

    // Twelve fingers: ten in one callback, two in the next.
    RecordingView many;
    many.setMultipleTouchEnabled(true);
    std::vector<ios::TouchPoint> twelve;
    for (int i = 0; i < 12; ++i)
        twelve.push_back({100 + i, 0, 0});
    many.injectTouches(ios::TouchPhase::Began, twelve);
    many.log.clear();
    many.cancelInjectedTouches();
    std::vector<std::string> callbacks;
    // Keeps the callback entries and leaves out the twelve " at" entries between them.
    for (const std::string& line : many.log)
        if (line.rfind("cancelled", 0) == 0)
            callbacks.push_back(line);
    EXPECT_EQ(callbacks, (std::vector<std::string>{"cancelled 100 101 102 103 104 105 106 107 108 109",
                                                   "cancelled 110 111"}));
}

TEST(ApplicationStandIn, TextReachesTheViewOnlyWhileItIsFirstResponder)
{
    RecordingView v;
    EXPECT_FALSE(v.injectText("a"));
    ASSERT_TRUE(v.becomeFirstResponder());
    EXPECT_TRUE(v.injectText("b"));
    EXPECT_TRUE(v.injectDeleteBackward());
    v.resignFirstResponder();
    // Giving up first responder closes the way again: "c" is refused and never reaches the log.
    EXPECT_FALSE(v.injectText("c"));
    EXPECT_EQ(v.log, (std::vector<std::string>{"text:b", "delete"}));
}
