// Focus navigation with the keyboard: released arrow keys of the directional pad, sent through
// the event dispatcher, move the focus between widgets of nested layouts.
#include <gtest/gtest.h>

#include "rook/foundation/Director.h"
#include "rook/foundation/EventDispatcher.h"
#include "rook/foundation/EventFocus.h"
#include "rook/foundation/EventKeyboard.h"
#include "rook/foundation/EventListenerFocus.h"
#include "rook/foundation/EventListenerKeyboard.h"
#include "rook/widgets/Boxes.h"
#include "tests/support/LaterListeners.h"
#include "tests/widgets/WidgetScene.h"

using namespace rook;
using namespace rook::ui;

namespace {

class FocusTest : public rooktest::WidgetScene {
protected:
    void TearDown() override
    {
        Widget::enableDpadNavigation(false);
        rooktest::WidgetScene::TearDown();
    }

    void key(EventKeyboard::KeyCode code)
    {
        EventKeyboard event(code, false);
        director->getEventDispatcher()->dispatchEvent(&event);
    }

    Widget* item(const std::string& name)
    {
        Widget* w = Widget::create();
        w->ignoreContentAdaptWithSize(false);
        w->setContentSize(Size(40, 40));
        w->setName(name);
        return w;
    }
};

std::string focusedName()
{
    Widget* w = Widget::getCurrentFocusedWidget();
    return w ? w->getName() : "none";
}

} // namespace

TEST_F(FocusTest, ArrowKeysMoveTheFocusInLayoutOrder)
{
    // A horizontal row a, b, c (b not focusable) beside a vertical column d, e.
    HBox* outer = HBox::create(Size(600, 200));
    HBox* row = HBox::create(Size(300, 100));
    VBox* column = VBox::create(Size(100, 200));
    Widget* a = item("a");
    Widget* b = item("b");
    b->setFocusEnabled(false);
    Widget* c = item("c");
    for (Widget* w : {a, b, c})
        row->addChild(w);
    Widget* d = item("d");
    Widget* e = item("e");
    column->addChild(d);
    column->addChild(e);
    outer->addChild(row);
    outer->addChild(column);
    add(outer);

    rooktest::Trace events;
    auto* listener = EventListenerFocus::create();
    listener->onFocusChanged = [&events](Widget* lost, Widget* gained) {
        events.push_back((lost ? lost->getName() : "none") + ">" + (gained ? gained->getName() : "none"));
    };
    director->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);

    Widget::enableDpadNavigation(true);
    key(EventKeyboard::KeyCode::KEY_DPAD_RIGHT); // nothing focused yet: ignored
    EXPECT_EQ(focusedName(), "none");
    a->requestFocus();
    EXPECT_EQ(events, (rooktest::Trace{"none>a"}));
    a->requestFocus();
    EXPECT_EQ(events.size(), 1u) << "the focused widget asking again sends nothing";

    struct Step {
        EventKeyboard::KeyCode key;
        const char* focused;
    };
    const Step steps[] = {
        {EventKeyboard::KeyCode::KEY_DPAD_RIGHT, "c"}, // b is skipped
        {EventKeyboard::KeyCode::KEY_ESCAPE, "c"},     // not a navigation key
        {EventKeyboard::KeyCode::KEY_DPAD_LEFT, "a"},
        {EventKeyboard::KeyCode::KEY_DPAD_LEFT, "a"},  // first of the row, outer has nothing left
    };
    for (const Step& s : steps) {
        key(s.key);
        EXPECT_EQ(focusedName(), s.focused) << static_cast<int>(s.key);
    }
    EXPECT_TRUE(a->isFocused());
    EXPECT_FALSE(c->isFocused());
    director->getEventDispatcher()->removeEventListener(listener);
}

TEST_F(FocusTest, LoopFocusWrapsAroundTheRow)
{
    HBox* row = HBox::create(Size(300, 100));
    row->setLoopFocus(true);
    Widget* a = item("a");
    Widget* b = item("b");
    row->addChild(a);
    row->addChild(b);
    add(row);
    Widget::enableDpadNavigation(true);
    b->requestFocus();
    key(EventKeyboard::KeyCode::KEY_DPAD_RIGHT);
    EXPECT_EQ(focusedName(), "a");
    key(EventKeyboard::KeyCode::KEY_DPAD_LEFT);
    EXPECT_EQ(focusedName(), "b");
}

TEST_F(FocusTest, ANextFocusCallbackDecidesTheMove)
{
    HBox* row = HBox::create(Size(300, 100));
    Widget* a = item("a");
    Widget* b = item("b");
    row->addChild(a);
    row->addChild(b);
    add(row);
    int asked = 0;
    a->onNextFocusedWidget = [&asked, b](Widget::FocusDirection) {
        ++asked;
        return b;
    };
    Widget::enableDpadNavigation(true);
    a->requestFocus();
    key(EventKeyboard::KeyCode::KEY_DPAD_UP);
    EXPECT_EQ(focusedName(), "b");
    EXPECT_EQ(asked, 2);
}

// The director's restart (a script may ask for it) drops the navigation's keyboard listener with
// every other: turning the navigation off after it leaves alone the listeners made since, which
// the allocator may well have put where the dropped one was.
TEST_F(FocusTest, NavigationTurnedOffAfterTheDirectorsRestartLeavesLaterListenersAlone)
{
    Widget::enableDpadNavigation(true);
    director->restart();
    frame();
    rooktest::LaterListeners later(64, [](int& heard) {
        auto* listener = EventListenerKeyboard::create();
        listener->onKeyReleased = [&heard](EventKeyboard::KeyCode, Event*) { ++heard; };
        return listener;
    });
    Widget::enableDpadNavigation(false);
    key(EventKeyboard::KeyCode::KEY_A);
    EXPECT_EQ(later.heard, 64);
}
