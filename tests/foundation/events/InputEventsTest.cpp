/*
 * Checks that keyboard, acceleration, focus and controller events reach the right listeners, and
 * what some listeners need before they count as available. These tests build an event on the
 * stack, dispatch it through the fixture's dispatcher and compare what the callbacks stored in
 * locals captured by reference. The mouse test works on event and listener objects alone, without
 * a dispatcher.
 */
#include "EventTestScene.h"

#include "rook/foundation/EventAcceleration.h"
#include "rook/foundation/EventController.h"
#include "rook/foundation/EventFocus.h"
#include "rook/foundation/EventKeyboard.h"
#include "rook/foundation/EventListenerAcceleration.h"
#include "rook/foundation/EventListenerFocus.h"
#include "rook/foundation/EventListenerKeyboard.h"
#include "rook/foundation/EventListenerMouse.h"
#include "rook/foundation/EventMouse.h"

using namespace rook;
using namespace rook_test;

TEST_F(EventSceneTest, KeyboardListenerCallsTheCallbackOfThePressedFlag)
{
    auto* keys = EventListenerKeyboard::create();
    EXPECT_FALSE(keys->checkAvailable());
    std::vector<int> released;
    // Only the release callback is set: one of the two is enough to make the listener available,
    // and the press below must skip the unset one.
    keys->onKeyReleased = [&](EventKeyboard::KeyCode code, Event*) { released.push_back(static_cast<int>(code)); };
    EXPECT_TRUE(keys->checkAvailable());
    dispatcher->addEventListenerWithSceneGraphPriority(keys, addNode("n"));

    EventKeyboard press(EventKeyboard::KeyCode::KEY_BACK, true);
    dispatcher->dispatchEvent(&press);
    EXPECT_TRUE(released.empty());
    EventKeyboard release(EventKeyboard::KeyCode::KEY_MENU, false);
    dispatcher->dispatchEvent(&release);
    // The numbers pin the enum values, so inserting a key code ahead of either one fails here.
    EXPECT_EQ(released, (std::vector<int>{18}));
    EXPECT_EQ(static_cast<int>(EventKeyboard::KeyCode::KEY_BACK), 6);

    auto* copy = keys->clone();
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->checkAvailable());
    // A clone leaves unset callbacks unset.
    EXPECT_FALSE(copy->onKeyPressed);
}

TEST_F(EventSceneTest, AccelerationReachesItsListenersAsTheEventsOwnCopy)
{
    Acceleration sample;
    sample.x = 0.25;
    sample.z = -1;
    sample.timestamp = 12.5;
    Acceleration* got = nullptr;
    double gotZ = 0;
    auto* l = EventListenerAcceleration::create([&](Acceleration* a, Event*) {
        // The pointer is kept for the address comparison; the value is read here, during the call.
        got = a;
        gotZ = a->z;
    });
    EXPECT_TRUE(l->checkAvailable());
    dispatcher->addEventListenerWithFixedPriority(l, 1);
    EventAcceleration event(sample);
    dispatcher->dispatchEvent(&event);
    ASSERT_NE(got, nullptr);
    EXPECT_NE(got, &sample);
    EXPECT_EQ(gotZ, -1);
    EXPECT_EQ(event.getAcceleration().timestamp, 12.5);
}

TEST_F(EventSceneTest, FocusListenerNeedsItsCallback)
{
    auto* l = EventListenerFocus::create();
    EXPECT_FALSE(l->checkAvailable());
    // Made-up addresses stand for two widgets. They are only passed on and compared, so nothing on
    // the way may dereference them.
    auto* lost = reinterpret_cast<ui::Widget*>(0x10);
    auto* gained = reinterpret_cast<ui::Widget*>(0x20);
    ui::Widget* seenLost = nullptr;
    ui::Widget* seenGained = nullptr;
    l->onFocusChanged = [&](ui::Widget* a, ui::Widget* b) {
        seenLost = a;
        seenGained = b;
    };
    dispatcher->addEventListenerWithFixedPriority(l, -1);
    EventFocus event(lost, gained);
    dispatcher->dispatchEvent(&event);
    EXPECT_EQ(seenLost, lost);
    EXPECT_EQ(seenGained, gained);
}

TEST_F(EventSceneTest, ControllerEventsGoToTheControllerId)
{
    // The type of the third argument picks the constructor: a bool reports a connection and leaves
    // the key code 0, an int is a key code on a connected controller.
    EventController connected(0, nullptr, true);
    EXPECT_EQ(connected.getKeyCode(), 0);
    EXPECT_TRUE(connected.isConnected());
    EventController key(1, nullptr, 42);
    EXPECT_EQ(key.getKeyCode(), 42);
    EXPECT_TRUE(key.isConnected());

    addFixed("controller-as-custom", 1); // a custom listener under the controller id drops it
    int count = 0;
    auto* l = EventListenerCustom::create(EventController::LISTENER_ID, [&](EventCustom*) { ++count; });
    dispatcher->addEventListenerWithFixedPriority(l, 1);
    dispatcher->dispatchEvent(&key);
    EXPECT_EQ(count, 0);
    // The same listener does run for a custom event sent under this id, so the 0 above comes from
    // the kind of event and not from a failed registration.
    dispatcher->dispatchCustomEvent(EventController::LISTENER_ID);
    EXPECT_EQ(count, 1);
}

TEST(EventMouseObject, CursorPositionsAndClones)
{
    EventMouse e(EventMouse::MouseEventType::MOUSE_MOVE);
    EXPECT_EQ(e.getMouseButton(), EventMouse::MouseButton::BUTTON_UNSET);
    e.setCursorPosition(1, 2);
    // The first position, (1, 2), becomes both start and previous; the second changes only the
    // current one to (5, 7).
    e.setCursorPosition(5, 7);
    EXPECT_EQ(e.getStartLocationInView(), Vec2(1, 2));
    EXPECT_EQ(e.getPreviousLocationInView(), Vec2(1, 2));
    EXPECT_EQ(e.getLocationInView(), Vec2(5, 7));
    EXPECT_EQ(e.getCursorX(), 5);
    EXPECT_EQ(e.getDelta(), e.getLocation() - e.getPreviousLocation());
    e.setScrollData(0, -3);
    EXPECT_EQ(e.getScrollY(), -3);

    auto* source = EventListenerMouse::create();
    int which = 0;
    source->onMouseDown = [&](EventMouse*) { which = 1; };
    auto* clone = source->clone();
    // The clone holds its own copy of the callback, so replacing the source's leaves the clone
    // setting 1.
    source->onMouseDown = [&](EventMouse*) { which = 2; };
    EventMouse down(EventMouse::MouseEventType::MOUSE_DOWN);
    clone->onMouseDown(&down);
    EXPECT_EQ(which, 1);
}
