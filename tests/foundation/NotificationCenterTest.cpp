// The notification centre's list of script observers and the lookup of a handler by name.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "rook/foundation/legacy/NotificationCenter.h"

using namespace rook;

namespace {

struct Target : Ref {};

} // namespace

TEST(NotificationCenter, TheFirstObserverOfTheExactNameGivesItsHandler)
{
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, LuaHandlerId>> observers;   // in list order
        std::string sought;
        LuaHandlerId expected;
    };
    // The result 0 means both "no observer" and "observer without a handler". The search stops at
    // the first equal name, so {"pause", 0} before {"pause", 9} gives 0, not 9.
    const Case cases[] = {
        {"no list at all", {}, "pause", 0},
        {"an empty name", {{"", 4}}, "", 0},
        {"the one observer", {{"pause", 4}}, "pause", 4},
        {"two of the name: the earlier", {{"resume", 1}, {"pause", 4}, {"pause", 9}}, "pause", 4},
        {"a match without a handler", {{"pause", 0}, {"pause", 9}}, "pause", 0},
        {"a prefix does not match", {{"pau", 3}}, "pause", 0},
        {"a longer name does not match", {{"pauses", 3}}, "pause", 0},
        {"case counts", {{"Pause", 3}}, "pause", 0},
        {"names with bytes past ASCII", {{"\xc3\xa9t\xc3\xa9", 7}}, "\xc3\xa9t\xc3\xa9", 7},
    };
    for (const Case& c : cases) {
        NotificationCenter center;
        // One target for each observer, because a second entry with the same target and name is
        // refused and the case with two "pause" observers would lose one. The vector gets its full
        // size at once, so the addresses handed out stay valid.
        std::vector<Target> targets(c.observers.size());
        for (size_t i = 0; i < c.observers.size(); ++i)
            center.addScriptObserver(&targets[i], c.observers[i].first, c.observers[i].second);
        EXPECT_EQ(center.findHandlerByName(c.sought), c.expected) << c.what;
        // Shows that the observers were all added, so an expected 0 above comes from the lookup
        // and not from a refused entry.
        EXPECT_EQ(center.getObserverCount(), static_cast<int>(c.observers.size())) << c.what;
    }
}

TEST(NotificationCenter, ObserversEnterOnceAndLeaveByTarget)
{
    NotificationCenter center;
    Target a, b;
    EXPECT_TRUE(center.addScriptObserver(&a, "pause", 1));
    EXPECT_FALSE(center.addScriptObserver(&a, "pause", 2));   // already observing: not added
    center.addScriptObserver(&a, "resume", 3);
    center.addScriptObserver(&b, "pause", 4);
    EXPECT_EQ(center.getObserverCount(), 3);
    // The refused second call did not replace handler 1 with 2, and b's handler 4 stands later in
    // the list.
    EXPECT_EQ(center.findHandlerByName("pause"), 1);

    center.removeScriptObserver(&a, "pause");
    // Removal needs both target and name to match: b's "pause" is now the first, and a's "resume"
    // stays.
    EXPECT_EQ(center.findHandlerByName("pause"), 4);
    center.removeScriptObserver(&a, "pause");   // no longer there: nothing
    EXPECT_EQ(center.getObserverCount(), 2);

    // The return value is the number of observers removed; b had only "pause" left.
    EXPECT_EQ(center.removeAllObservers(&b), 1);
    EXPECT_EQ(center.findHandlerByName("pause"), 0);
    EXPECT_EQ(center.findHandlerByName("resume"), 3);
    EXPECT_EQ(center.removeAllObservers(&a), 1);
    EXPECT_EQ(center.getObserverCount(), 0);
    EXPECT_EQ(center.findHandlerByName("resume"), 0);

    // The shared centre.
    NotificationCenter* shared = NotificationCenter::getInstance();
    EXPECT_EQ(shared, NotificationCenter::getInstance());
    shared->addScriptObserver(&a, "shared", 5);
    EXPECT_EQ(shared->findHandlerByName("shared"), 5);
    // Destroying the shared centre drops its observers, and the next getInstance() makes an empty
    // one. The old pointer is not used past this point.
    NotificationCenter::destroyInstance();
    EXPECT_EQ(NotificationCenter::getInstance()->findHandlerByName("shared"), 0);
    // The lookup above created a new instance, which is removed here so that later tests find
    // none.
    NotificationCenter::destroyInstance();
}
