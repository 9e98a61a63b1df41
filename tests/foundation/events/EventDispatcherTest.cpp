/*
 * Checks the order in which an event dispatcher calls its listeners, and what happens when
 * listeners, nodes or priorities change between and during dispatches. Listeners hang on a scene
 * node or on a fixed priority, and most of them write a name into the fixture's call list. The
 * fixture's send() dispatches one event and returns the names that this dispatch called. Later
 * tests count references to show who owns a listener at which moment. One test runs without the
 * fixture, to cover the time before a scene is running.
 */
#include "EventTestScene.h"

#include <functional>

#include "rook/foundation/Event.h"
#include "rook/foundation/EventKeyboard.h"
#include "rook/foundation/EventListenerKeyboard.h"
#include "rook/foundation/EventListenerTouch.h"

using namespace rook;
using namespace rook_test;

namespace {

// A listener with only a generic callback, under any id.
class ProbeListener : public EventListener {
public:
    // The listener is handed out autoreleased, so a caller who wants to keep it past the next pool
    // clearing must register or retain it.
    static ProbeListener* create(const std::string& id, const std::function<void(Event*)>& callback)
    {
        auto* l = new ProbeListener();
        l->init(Type::CUSTOM, id, callback);
        l->autorelease();
        return l;
    }
    bool checkAvailable() override { return hasCallback(); }
    // Copies the id and the callback and nothing else, so a clone starts with the default state of
    // a new listener.
    ProbeListener* clone() override { return create(_listenerID, _onEvent); }
};

// One row of the ordering table: a builder that sets up nodes and listeners, and the names
// expected from the dispatch that follows.
struct OrderCase {
    const char* name;
    std::function<void(EventSceneTest&)> build;
    Calls expected;
};

} // namespace

class DispatchOrderTest : public EventSceneTest {
public:
    // Exposes the fixture helpers to the table's builders.
    using EventSceneTest::addFixed;
    using EventSceneTest::addNode;
    using EventSceneTest::addSceneGraph;
    using EventSceneTest::scene;
};

// Each row is built on an emptied scene and dispatched twice. Listeners with a negative fixed
// priority come first, then those on nodes from front to back, then those with a positive
// priority.
TEST_F(DispatchOrderTest, FollowsPrioritiesAndTheSceneGraph)
{
    const std::vector<OrderCase> cases = {
        {"negative fixed, front to back, positive fixed",
         [](EventSceneTest& t) {
             // The cast is valid because the loop below passes the running test itself, whose
             // class derives from DispatchOrderTest. The builder's parameter is the base fixture
             // because the row type is declared before the derived class.
             auto& f = static_cast<DispatchOrderTest&>(t);
             f.addFixed("+3", 3);
             f.addSceneGraph("back", f.addNode("back"));
             f.addFixed("-5", -5);
             f.addSceneGraph("front", f.addNode("front"));
         },
         {"-5", "front", "back", "+3"}},
        {"fixed priorities ascending, ties in registration order",
         [](EventSceneTest& t) {
             auto& f = static_cast<DispatchOrderTest&>(t);
             f.addFixed("10a", 10);
             f.addFixed("-1", -1);
             // Registered after "-1" but with the same priority as "10a", so it must stay behind
             // "10a" after sorting.
             f.addFixed("10b", 10);
             f.addFixed("-20", -20);
             f.addFixed("2", 2);
         },
         {"-20", "-1", "2", "10a", "10b"}},
        {"higher global z order is ahead whatever the tree",
         [](EventSceneTest& t) {
             auto& f = static_cast<DispatchOrderTest&>(t);
             Node* early = f.addNode("early");
             early->setGlobalZOrder(1);
             f.addSceneGraph("early-gz1", early);
             f.addSceneGraph("late", f.addNode("late"));
             // The parent is added after "late", so its whole branch lies in front of "late", and
             // the child takes its place from that branch.
             Node* deep = f.addNode("deep", f.addNode("deepParent"));
             f.addSceneGraph("deep", deep);
         },
         {"early-gz1", "deep", "late"}},
        {"negative local z child behind its parent, others ahead",
         [](EventSceneTest& t) {
             auto& f = static_cast<DispatchOrderTest&>(t);
             Node* parent = f.addNode("parent");
             f.addSceneGraph("parent", parent);
             f.addSceneGraph("childZ0", f.addNode("childZ0", parent, 0));
             // Drawing goes from the child with negative z to the parent and then to the other
             // child. Listeners are called in the reverse of that order, frontmost first.
             f.addSceneGraph("childZm1", f.addNode("childZm1", parent, -1));
         },
         {"childZ0", "parent", "childZm1"}},
        {"sibling order by local z, then arrival",
         [](EventSceneTest& t) {
             auto& f = static_cast<DispatchOrderTest&>(t);
             f.addSceneGraph("a0", f.addNode("a0", nullptr, 0));
             // Drawing order is bm1, a0, c0, d5: by local z first, then by arrival for the two at
             // 0. Reversed, this gives the expected list.
             f.addSceneGraph("bm1", f.addNode("bm1", nullptr, -1));
             f.addSceneGraph("c0", f.addNode("c0", nullptr, 0));
             f.addSceneGraph("d5", f.addNode("d5", nullptr, 5));
         },
         {"d5", "c0", "a0", "bm1"}},
        {"negative global z behind the scene's own order",
         [](EventSceneTest& t) {
             auto& f = static_cast<DispatchOrderTest&>(t);
             Node* sunk = f.addNode("sunk");
             sunk->setGlobalZOrder(-2);
             f.addSceneGraph("sunk", sunk);
             // Even a local z of -100 stays in front of "sunk", because global z is compared
             // before the order in the tree.
             f.addSceneGraph("plain", f.addNode("plain", nullptr, -100));
             f.addFixed("+1", 1);
         },
         {"plain", "sunk", "+1"}},
        {"a node with two listeners keeps their registration order",
         [](EventSceneTest& t) {
             auto& f = static_cast<DispatchOrderTest&>(t);
             Node* n = f.addNode("n");
             f.addSceneGraph("first", n);
             f.addSceneGraph("second", n);
         },
         {"first", "second"}},
    };

    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows share one scene and one dispatcher. Removing the nodes alone would leave the
        // fixed-priority listeners of the row before, so both are cleared.
        dispatcher->removeCustomEventListeners("test");
        scene->removeAllChildren();
        c.build(*this);
        EXPECT_EQ(send(), c.expected);
        // A second dispatch, with nothing moved, keeps the same order.
        EXPECT_EQ(send(), c.expected);
    }
}

TEST_F(EventSceneTest, ReordersAfterZOrderChangesAndPriorityChanges)
{
    Node* a = addNode("a");
    Node* b = addNode("b");
    addSceneGraph("a", a);
    addSceneGraph("b", b);
    auto* f1 = addFixed("f1", 5);
    addFixed("f2", 5);
    EXPECT_EQ(send(), (Calls{"b", "a", "f1", "f2"}));

    a->setLocalZOrder(3); // a moves in front of b
    EXPECT_EQ(send(), (Calls{"a", "b", "f1", "f2"}));

    a->setGlobalZOrder(-1); // a behind everything of global z 0
    EXPECT_EQ(send(), (Calls{"b", "a", "f1", "f2"}));

    // Moving f1 from 5 to 7 puts it behind f2, although it was registered first.
    dispatcher->setPriority(f1, 7);
    EXPECT_EQ(send(), (Calls{"b", "a", "f2", "f1"}));
    dispatcher->setPriority(f1, 5); // back again: stable, f2 stays first among equals
    EXPECT_EQ(send(), (Calls{"b", "a", "f2", "f1"}));
    // A negative priority moves the listener across the scene listeners into the group called
    // before them.
    dispatcher->setPriority(f1, -9);
    EXPECT_EQ(send(), (Calls{"f1", "b", "a", "f2"}));
}

TEST_F(EventSceneTest, StoppedEventEndsTheWalkInEveryPhase)
{
    addFixed("-1", -1);
    Node* n = addNode("n");
    // Sits on a node in front of "behind", so the stop must cut off both the remaining scene
    // listeners and the positive fixed ones.
    auto* stopper = EventListenerCustom::create("test", [this](EventCustom* e) {
        calls.push_back("stopper");
        e->stopPropagation();
    });
    dispatcher->addEventListenerWithSceneGraphPriority(stopper, n);
    addSceneGraph("behind", addNode("behind", nullptr, -1));
    addFixed("+1", 1);
    EXPECT_EQ(send(), (Calls{"-1", "stopper"}));

    // A stopped event stays stopped: dispatched again it reaches only the first listener.
    EventCustom event("test");
    event.stopPropagation();
    // This event is dispatched directly and not through send(), so the names from before have to
    // be cleared by hand.
    calls.clear();
    dispatcher->dispatchEvent(&event);
    EXPECT_EQ(calls, (Calls{"-1"}));
}

TEST_F(EventSceneTest, CurrentTargetIsTheNodeOfTheLastListenerCalled)
{
    Node* n = addNode("n");
    Node* seen = nullptr;
    auto* l = EventListenerCustom::create("test", [&](EventCustom* e) { seen = e->getCurrentTarget(); });
    dispatcher->addEventListenerWithSceneGraphPriority(l, n);
    EventCustom event("test");
    dispatcher->dispatchEvent(&event);
    EXPECT_EQ(seen, n);
    EXPECT_EQ(event.getCurrentTarget(), n);

    // A fixed-priority listener has no node. It is called after the one on n, so the event ends
    // with a null target.
    addFixed("fixed", 2);
    dispatcher->dispatchEvent(&event);
    EXPECT_EQ(event.getCurrentTarget(), nullptr);
}

TEST_F(EventSceneTest, DisabledListenersAndDisabledDispatcherReceiveNothing)
{
    auto* a = addFixed("a", 1);
    addFixed("b", 2);
    // Disabling leaves the listener registered, so enabling it again is enough to get it called in
    // its old place.
    a->setEnabled(false);
    EXPECT_EQ(send(), (Calls{"b"}));
    a->setEnabled(true);

    dispatcher->setEnabled(false);
    EXPECT_TRUE(send().empty());
    dispatcher->setEnabled(true);
    EXPECT_EQ(send(), (Calls{"a", "b"}));
}

TEST_F(EventSceneTest, CustomEventCarriesUserDataAndOutOfRangeTypesUseTheEmptyId)
{
    int payload = 7;
    void* got = nullptr;
    dispatcher->addCustomEventListener("data", [&](EventCustom* e) { got = e->getUserData(); });
    dispatcher->dispatchCustomEvent("data", &payload);
    EXPECT_EQ(got, &payload);

    std::vector<int> types;
    dispatcher->addEventListenerWithFixedPriority(
        ProbeListener::create("", [&](Event* e) { types.push_back(static_cast<int>(e->getType())); }), 1);
    // The value 42 lies outside the named event types. The event still reaches listeners
    // registered under the empty id, with its type unchanged.
    Event odd(static_cast<Event::Type>(42));
    dispatcher->dispatchEvent(&odd);
    EXPECT_EQ(types, (std::vector<int>{42}));
}

TEST_F(EventSceneTest, EmptyCustomCallbackIsNotRegistered)
{
    // The listener object is returned even though it was not registered, so a non-null result does
    // not mean that events will arrive.
    auto* l = dispatcher->addCustomEventListener("x", nullptr);
    ASSERT_NE(l, nullptr);
    EXPECT_FALSE(l->checkAvailable());
    EXPECT_FALSE(dispatcher->hasEventListener("x"));

    auto* disabled = logger("d");
    disabled->setEnabled(false);
    auto* copy = disabled->clone();
    ASSERT_NE(copy, nullptr);
    // The enabled flag is not copied: the source is disabled, its clone is not.
    EXPECT_TRUE(copy->isEnabled());
    EXPECT_TRUE(copy->checkAvailable());
}

// ---------------------------------------------------------------------------
// Changes made from inside callbacks

TEST_F(EventSceneTest, ListenerAddedInsideACallbackWaitsForTheOutermostDispatch)
{
    EventListenerCustom* late = logger("late");
    bool nested = false;
    auto* adder = EventListenerCustom::create("test", [&](EventCustom*) {
        calls.push_back("adder");
        // The nested dispatch calls this same callback again. Without the flag it would go on
        // nesting without end.
        if (!nested) {
            dispatcher->addEventListenerWithFixedPriority(late, -100);
            nested = true;
            dispatcher->dispatchCustomEvent("test"); // nested: late is not filed yet
        }
    });
    dispatcher->addEventListenerWithFixedPriority(adder, 1);
    // One "adder" comes from the outer dispatch and one from the nested. With priority -100,
    // "late" would head the nested list if it had been filed at once.
    EXPECT_EQ(send(), (Calls{"adder", "adder"}));
    EXPECT_TRUE(dispatcher->hasEventListener("test"));
    EXPECT_EQ(send(), (Calls{"late", "adder"}));
}

TEST_F(EventSceneTest, ListenerRemovedInsideACallbackIsNotCalledAgainButStaysRetained)
{
    EventListenerCustom* victim = addFixed("victim", 5);
    // The test's own reference keeps the listener alive after its removal, so that its count can
    // still be read.
    victim->retain();
    const unsigned int before = victim->getReferenceCount();
    unsigned int during = 0;
    auto* remover = EventListenerCustom::create("test", [&](EventCustom*) {
        calls.push_back("remover");
        dispatcher->removeEventListener(victim);
        dispatcher->removeEventListener(victim); // a second removal is the same as one
        during = victim->getReferenceCount();
    });
    // Priority 1 is called before the victim's 5, so the removal takes effect on a listener still
    // waiting in the same walk.
    dispatcher->addEventListenerWithFixedPriority(remover, 1);
    EXPECT_EQ(send(), (Calls{"remover"}));
    EXPECT_EQ(during, before); // the registration's reference became the pending removal's
    // The pending reference is dropped once the outermost dispatch has finished.
    EXPECT_EQ(victim->getReferenceCount(), before - 1);
    EXPECT_EQ(send(), (Calls{"remover"}));
    victim->release();
}

TEST_F(EventSceneTest, RemovedDuringAnotherIdsDispatchKeepsTheBucketUntilLater)
{
    EventListenerCustom* other = addFixed("other", 1);
    auto* remover = EventListenerCustom::create("trigger", [&](EventCustom*) { dispatcher->removeEventListener(other); });
    dispatcher->addEventListenerWithFixedPriority(remover, 1);
    dispatcher->dispatchCustomEvent("trigger");
    // The removed listener stays listed under "test", since the dispatch that removed it ran for
    // another id. It is not called by the next send(), and that dispatch also clears the empty
    // list away.
    EXPECT_TRUE(dispatcher->hasEventListener("test"));
    EXPECT_TRUE(send().empty());
    EXPECT_FALSE(dispatcher->hasEventListener("test"));
}

TEST_F(EventSceneTest, StaleNegativeCountNeitherCallsEarlyNorReadsPastTheList)
{
    // This leaves two negative listeners counted at the head of the fixed list. If that count
    // stayed at 2 after the clean-up, the walk would call "+5" before the scene and then read a
    // second entry from a list of one.
    addFixed("-5", -5);
    addFixed("-3", -3);
    EXPECT_EQ(send(), (Calls{"-5", "-3"}));

    // Removing every listener of "test" during a dispatch of another id leaves them listed,
    // unregistered, until "test" is dispatched again.
    auto* remover = EventListenerCustom::create("other", [&](EventCustom*) { dispatcher->removeCustomEventListeners("test"); });
    dispatcher->addEventListenerWithFixedPriority(remover, 1);
    dispatcher->dispatchCustomEvent("other");

    addFixed("+5", 5);
    addSceneGraph("node", addNode("n"));
    EXPECT_EQ(send(), (Calls{"node", "+5"}));
    // The clean-up shortened the fixed list; the next walk must still start with the scene.
    EXPECT_EQ(send(), (Calls{"node", "+5"}));
    EXPECT_EQ(send(), (Calls{"node", "+5"}));
}

TEST_F(EventSceneTest, RegisteringTheSameListenerTwiceIsRefused)
{
    Node* a = addNode("a");
    Node* b = addNode("b");
    EventListenerCustom* l = logger("l");
    l->retain();
    // The count before registration serves as the base, so the checks do not depend on how many
    // other references exist at this point.
    const unsigned int owned = l->getReferenceCount();
    dispatcher->addEventListenerWithSceneGraphPriority(l, a);
    // The listener is already registered for a, so neither this call nor the next may add a
    // reference or move it to another node or priority.
    dispatcher->addEventListenerWithSceneGraphPriority(l, b);
    dispatcher->addEventListenerWithFixedPriority(l, 3);
    EXPECT_EQ(l->getReferenceCount(), owned + 1);
    EXPECT_EQ(send(), (Calls{"l"}));

    // The refused registration must leave no trace under b. Otherwise this call would remove a
    // listener that belongs to a.
    dispatcher->removeEventListenersForTarget(b);
    EXPECT_EQ(send(), (Calls{"l"})); // still a's
    dispatcher->removeEventListenersForTarget(a);
    EXPECT_EQ(l->getReferenceCount(), owned);
    EXPECT_TRUE(send().empty());

    // Registered twice while a dispatch runs: one pending addition only.
    auto* adder = EventListenerCustom::create("other", [&](EventCustom*) {
        dispatcher->addEventListenerWithFixedPriority(l, 1);
        dispatcher->addEventListenerWithFixedPriority(l, 2);
    });
    dispatcher->addEventListenerWithFixedPriority(adder, 1);
    dispatcher->dispatchCustomEvent("other");
    EXPECT_EQ(l->getReferenceCount(), owned + 1);
    EXPECT_EQ(send(), (Calls{"l"}));
    dispatcher->removeEventListener(l);
    EXPECT_EQ(l->getReferenceCount(), owned);
    l->release();
}

TEST_F(EventSceneTest, ReservedPriorityAndMissingNodeAreRefused)
{
    EventListenerCustom* l = logger("l");
    // Priority 0 is kept for listeners attached to nodes, so a fixed listener may not use it. A
    // refused listener is not spoiled and can be registered properly afterwards.
    dispatcher->addEventListenerWithFixedPriority(l, 0);
    dispatcher->addEventListenerWithSceneGraphPriority(l, nullptr);
    EXPECT_FALSE(dispatcher->hasEventListener("test"));
    dispatcher->addEventListenerWithFixedPriority(l, -1);
    EXPECT_EQ(send(), (Calls{"l"}));
}

// ---------------------------------------------------------------------------
// Pausing with nodes, bulk removal

TEST_F(EventSceneTest, ListenersOfNodesThatAreNotRunningArePaused)
{
    // This node is not part of the running scene yet, so a listener attached to it is registered
    // in the paused state.
    Node* detached = Node::create();
    addSceneGraph("detached", detached);
    Node* running = addNode("running");
    addSceneGraph("running", running);
    EXPECT_EQ(send(), (Calls{"running"}));

    scene->addChild(detached); // enters the running scene and resumes its listeners
    // "detached" was added to the scene last and is therefore in front of "running", even though
    // its listener was registered first.
    EXPECT_EQ(send(), (Calls{"detached", "running"}));

    running->pause();
    EXPECT_EQ(send(), (Calls{"detached"}));
    running->resume();
    EXPECT_EQ(send(), (Calls{"detached", "running"}));

    running->removeFromParentAndCleanup(false); // exits: paused again, still registered
    EXPECT_EQ(send(), (Calls{"detached"}));
    EXPECT_TRUE(dispatcher->hasEventListener("test"));
}

TEST_F(EventSceneTest, DestroyedNodeTakesItsListenersAlong)
{
    Node* n = addNode("n");
    EventListenerCustom* l = addSceneGraph("n", n);
    l->retain();
    // Clearing the pool drops the references it still holds on the node and the listener.
    // Otherwise the node would survive its removal from the parent, and the counts below would be
    // too high.
    AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
    EXPECT_EQ(l->getReferenceCount(), 2u); // ours and the registration's
    n->removeFromParent(); // the parent held the last reference: the node dies here
    EXPECT_EQ(l->getReferenceCount(), 1u);
    EXPECT_TRUE(send().empty());
    l->release();
}

TEST_F(EventSceneTest, RemoveAllKeepsTheInternalIdsAndRemoveForTypeIgnoresOtherTypes)
{
    // These three ids outlive removeAllEventListeners(). Each listener logs its own id, so the
    // last loop can show that it is still called and not merely listed.
    for (const char* id : {"event_come_to_foreground", "event_come_to_background", "event_renderer_recreated"})
        dispatcher->addEventListenerWithFixedPriority(logger(id, id), 1);
    addFixed("plain", 1);
    auto* keys = EventListenerKeyboard::create();
    keys->onKeyPressed = [](EventKeyboard::KeyCode, Event*) {};
    dispatcher->addEventListenerWithFixedPriority(keys, 1);

    // None of these three calls may touch the listeners present, the custom one included:
    // listeners with custom ids are not removed by type.
    dispatcher->removeEventListenersForType(EventListener::Type::FOCUS);
    dispatcher->removeEventListenersForType(EventListener::Type::GAME_CONTROLLER);
    dispatcher->removeEventListenersForType(EventListener::Type::CUSTOM);
    EXPECT_TRUE(dispatcher->hasEventListener("test"));
    EXPECT_TRUE(dispatcher->hasEventListener(EventListenerKeyboard::LISTENER_ID));

    dispatcher->removeEventListenersForType(EventListener::Type::KEYBOARD);
    EXPECT_FALSE(dispatcher->hasEventListener(EventListenerKeyboard::LISTENER_ID));

    dispatcher->removeAllEventListeners();
    EXPECT_FALSE(dispatcher->hasEventListener("test"));
    for (const char* id : {"event_come_to_foreground", "event_come_to_background", "event_renderer_recreated"}) {
        EXPECT_TRUE(dispatcher->hasEventListener(id)) << id;
        EXPECT_EQ(send(id), (Calls{id}));
    }
}

TEST(EventDispatcherWithoutScene, SceneGraphSortWaitsForARunningScene)
{
    Director* director = Director::getInstance();
    EventDispatcher* dispatcher = director->getEventDispatcher();
    dispatcher->setEnabled(true);

    Scene* scene = Scene::create();
    Node* back = Node::create();
    Node* front = Node::create();
    scene->addChild(back);
    scene->addChild(front);
    // Entering by hand resumes the node's listeners. They can then be called while the director
    // has no running scene to take an order from.
    back->onEnter(); // running, though no scene runs yet
    front->onEnter();

    Calls calls;
    auto log = [&](const char* name) {
        // The name is captured by value because the parameter is gone when the callback runs,
        // while the list is captured by reference so that all callbacks write to the same one.
        return EventListenerCustom::create("x", [&calls, name](EventCustom*) { calls.push_back(name); });
    };
    dispatcher->addEventListenerWithSceneGraphPriority(log("back"), back);
    dispatcher->addEventListenerWithSceneGraphPriority(log("front"), front);
    dispatcher->dispatchCustomEvent("x");
    EXPECT_EQ(calls, (Calls{"back", "front"})); // not sorted: registration order

    // Undoes the manual entering, because the scene enters its children itself when it starts to
    // run.
    back->onExit();
    front->onExit();
    director->runWithScene(scene);
    // Makes the scene the running one right here, without waiting for a turn of the main loop.
    director->setNextScene();
    calls.clear();
    dispatcher->dispatchCustomEvent("x");
    EXPECT_EQ(calls, (Calls{"front", "back"})); // the postponed sort ran
}

TEST_F(EventSceneTest, ListenerUnderABorrowedIdIsNeverCalledEmpty)
{
    // A custom event named like the touch id reaches touch listeners, which take no generic
    // events; a keyboard listener reached by a custom event of its id ignores it.
    auto* touch = EventListenerTouchOneByOne::create();
    bool began = false;
    // Assigns and returns true in one expression, so a wrongly delivered event would be noticed
    // and the touch claimed.
    touch->onTouchBegan = [&](Touch*, Event*) { return began = true; };
    dispatcher->addEventListenerWithFixedPriority(touch, 1);
    dispatcher->dispatchCustomEvent(EventListenerTouchOneByOne::LISTENER_ID);
    EXPECT_FALSE(began);

    bool pressed = false;
    auto* keys = EventListenerKeyboard::create();
    keys->onKeyPressed = [&](EventKeyboard::KeyCode, Event*) { pressed = true; };
    // Press and release set the same flag, so either callback being reached fails the test.
    keys->onKeyReleased = [&](EventKeyboard::KeyCode, Event*) { pressed = true; };
    dispatcher->addEventListenerWithFixedPriority(keys, 1);
    dispatcher->dispatchCustomEvent(EventListenerKeyboard::LISTENER_ID);
    EXPECT_FALSE(pressed);
}

namespace {

// Counts how often the dispatcher's numbering walk asks it to sort its children.
class CountingNode : public Node {
public:
    static CountingNode* create()
    {
        auto* n = new CountingNode();
        n->autorelease();
        return n;
    }
    // Counts the call and then lets the base class sort, so the node behaves like a plain one
    // while showing how often it was walked.
    void sortAllChildren() override
    {
        ++sorts;
        Node::sortAllChildren();
    }
    int sorts = 0;
};

} // namespace

TEST_F(EventSceneTest, NothingIsResortedWhenNothingMoved)
{
    CountingNode* counted = CountingNode::create();
    scene->addChild(counted);
    addSceneGraph("a", addNode("a", counted));
    addSceneGraph("b", addNode("b", counted));
    // The first numbering walk sorts the new children, which marks them moved once more.
    EXPECT_EQ(send(), (Calls{"b", "a"}));
    // This dispatch uses up the mark left by the first sort. Only after it is the count a steady
    // base for the comparison.
    EXPECT_EQ(send(), (Calls{"b", "a"}));
    const int settled = counted->sorts;
    EXPECT_EQ(send(), (Calls{"b", "a"}));
    EXPECT_EQ(send(), (Calls{"b", "a"}));
    EXPECT_EQ(counted->sorts, settled); // nothing moved: no numbering walk

    // Both children have local z 0, so the first in the list is "a", the one added first. Raising
    // it to 1 brings it in front of "b".
    counted->getChildren().front()->setLocalZOrder(1);
    EXPECT_EQ(send(), (Calls{"a", "b"}));
    // One change costs exactly one numbering walk at the next dispatch.
    EXPECT_EQ(counted->sorts, settled + 1);
}
