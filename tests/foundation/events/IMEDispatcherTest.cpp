/*
 * Checks how the IME dispatcher routes text, deletions, keyboard notifications and attach requests
 * to its delegates. Each Field records what reaches it, either in its own text or through g_log in
 * a log owned by the running fixture. The dispatcher is a singleton shared by the tests, so they
 * rely on a Field leaving it when destroyed at the end of a test body.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rook/foundation/IMEDispatcher.h"

using namespace rook;

namespace {

// Set only between SetUp and TearDown. The Field callbacks dereference it unchecked, so a Field
// must not be attached or notified outside a fixture.
std::vector<std::string>* g_log = nullptr;

class Field : public IMEDelegate {
public:
    Field(std::string name, bool canAttach, bool canDetach)
        : name(std::move(name)), canAttach(canAttach), canDetach(canDetach)
    {
    }

    std::string name;
    bool canAttach;
    bool canDetach;
    std::string text;

protected:
    bool canAttachWithIME() override { return canAttach; }
    bool canDetachWithIME() override { return canDetach; }
    void didAttachWithIME() override { g_log->push_back(name + ":attached"); }
    void didDetachWithIME() override { g_log->push_back(name + ":detached"); }
    void insertText(const char* t, size_t len) override { text.append(t, len); }
    void deleteBackward() override
    {
        // pop_back on an empty string is undefined, so deleting with no text does nothing. One
        // byte goes, not one character.
        if (!text.empty())
            text.pop_back();
    }
    void keyboardWillShow(KeyboardNotificationInfo&) override { g_log->push_back(name + ":willShow"); }
    void keyboardDidHide(KeyboardNotificationInfo& info) override
    {
        // Tenths as a whole number keep float formatting out of the log: 0.3 becomes 3.
        g_log->push_back(name + ":didHide:" + std::to_string(static_cast<int>(info.duration * 10)));
    }
};

class IMEDispatcherTest : public ::testing::Test {
protected:
    void SetUp() override { g_log = &log; }
    void TearDown() override { g_log = nullptr; }
    std::vector<std::string> log;
    IMEDispatcher* ime = IMEDispatcher::getInstance();
};

} // namespace

TEST_F(IMEDispatcherTest, TextReachesOnlyTheAttachedDelegate)
{
    Field a("a", true, true);
    Field b("b", true, true);
    ime->dispatchInsertText("x", 1); // nobody attached: dropped
    EXPECT_TRUE(a.text.empty() && b.text.empty());

    EXPECT_TRUE(a.attachWithIME());
    ime->dispatchInsertText("h\xC3\xA9", 3);
    ime->dispatchInsertText("", 0);
    // The null text must be dropped before it reaches insertText, which would append four bytes
    // from a null pointer.
    ime->dispatchInsertText(nullptr, 4);
    EXPECT_EQ(a.text, "h\xC3\xA9");
    EXPECT_TRUE(b.text.empty());
    ime->dispatchDeleteBackward();
    EXPECT_EQ(a.text, "h\xC3");
}

TEST_F(IMEDispatcherTest, AttachAndDetachFollowBothSidesConsent)
{
    Field keeper("keeper", true, false);
    Field other("other", true, true);
    Field shy("shy", false, true);

    EXPECT_FALSE(shy.attachWithIME());
    EXPECT_TRUE(keeper.attachWithIME());
    EXPECT_TRUE(keeper.attachWithIME()); // already attached: no second didAttach
    EXPECT_FALSE(other.attachWithIME()); // keeper refuses to let go
    EXPECT_FALSE(keeper.detachWithIME());
    EXPECT_FALSE(other.detachWithIME()); // not attached
    // Once keeper consents, attaching other detaches keeper first, hence the order in the log.
    keeper.canDetach = true;
    EXPECT_TRUE(other.attachWithIME());
    EXPECT_TRUE(other.detachWithIME());
    EXPECT_EQ(log, (std::vector<std::string>{"keeper:attached", "keeper:detached", "other:attached", "other:detached"}));
    EXPECT_FALSE(ime->attachDelegateWithIME(nullptr));
}

TEST_F(IMEDispatcherTest, NotificationsGoToEveryDelegateNewestFirst)
{
    // Neither field can attach, which shows that notifications do not depend on being attached.
    Field a("a", false, false);
    Field b("b", false, false);
    KeyboardNotificationInfo info;
    info.duration = 0.3f;
    ime->dispatchKeyboardWillShow(info);
    ime->dispatchKeyboardDidHide(info);
    EXPECT_EQ(log, (std::vector<std::string>{"b:willShow", "a:willShow", "b:didHide:3", "a:didHide:3"}));
}

TEST_F(IMEDispatcherTest, DestroyingTheAttachedDelegateForgetsIt)
{
    auto* field = new Field("gone", true, true);
    EXPECT_TRUE(field->attachWithIME());
    delete field;
    EXPECT_EQ(log, (std::vector<std::string>{"gone:attached"})); // no didDetach
    ime->dispatchInsertText("x", 1);                              // nobody attached any more
    // Attaching succeeds only if the dispatcher no longer asks the deleted field for consent.
    Field next("next", true, true);
    EXPECT_TRUE(next.attachWithIME());
}
