/*
 * Checks how touch and mouse events travel through cameras, scene-graph nodes and fixed
 * priorities, and how claiming and swallowing a touch decides who hears of it next. The fixture's
 * helpers build listeners that write short strings to the shared calls log, and touch() sends one
 * event and returns what it logged. A claim made on BEGAN lasts across later touch() calls, so the
 * order of the calls within a test matters. The last tests use no fixture and cover dispatch
 * without a running scene, and touch and listener objects alone.
 */
#include "EventTestScene.h"

#include <initializer_list>

#include "rook/foundation/EventListenerMouse.h"
#include "rook/foundation/EventListenerTouch.h"
#include "rook/foundation/EventMouse.h"
#include "rook/foundation/EventTouch.h"
#include "rook/foundation/Touch.h"

using namespace rook;
using namespace rook_test;

namespace {

const char* codeName(EventTouch::EventCode code)
{
    switch (code) {
    case EventTouch::EventCode::BEGAN:
        return "began";
    case EventTouch::EventCode::MOVED:
        return "moved";
    case EventTouch::EventCode::ENDED:
        return "ended";
    case EventTouch::EventCode::CANCELLED:
        return "cancelled";
    }
    // Reached only by a value outside the four codes; it then shows up in the log as a mismatch.
    return "?";
}

} // namespace

// Adds three reusable touches and logging touch listeners to the scene fixture. Touch i has id i,
// so an id also serves as the index into touches.
class TouchDispatchTest : public EventSceneTest {
protected:
    void SetUp() override
    {
        // The base must run first, since it sets the dispatcher and scene that the tests use.
        EventSceneTest::SetUp();
        for (int i = 0; i < 3; ++i) {
            // The fixture owns the reference from new and gives it up in TearDown, so the same
            // Touch object serves all events of a test, as a finger would from BEGAN to ENDED.
            touches[i] = new Touch();
            touches[i]->setTouchInfo(i, 10.0f * i, 20.0f * i);
        }
    }
    void TearDown() override
    {
        for (auto* t : touches)
            t->release();
        EventSceneTest::TearDown();
    }

    // A one-by-one listener logging "name:code:touchId"; it claims when claim says so.
    EventListenerTouchOneByOne* oneByOne(const std::string& name, Node* node, bool claim, bool swallow)
    {
        auto* l = EventListenerTouchOneByOne::create();
        l->setSwallowTouches(swallow);
        // The returned claim decides whether the moved, ended and cancelled callbacks are called
        // for this touch later.
        l->onTouchBegan = [this, name, claim](Touch* t, Event*) {
            calls.push_back(name + ":began:" + std::to_string(t->getID()));
            return claim;
        };
        // Builds a callback with its word fixed in it: log("moved") on listener "front" records
        // "front:moved:0" for touch 0. The callbacks hold this, which is valid because the base
        // TearDown removes the listeners before the fixture goes away.
        auto log = [this, name](const char* what) {
            return [this, name, what](Touch* t, Event*) { calls.push_back(name + ":" + what + ":" + std::to_string(t->getID())); };
        };
        l->onTouchMoved = log("moved");
        l->onTouchEnded = log("ended");
        l->onTouchCancelled = log("cancelled");
        // With a null node the listener is returned unregistered, and the caller must add it, for
        // example with a fixed priority.
        if (node)
            dispatcher->addEventListenerWithSceneGraphPriority(l, node);
        return l;
    }

    // An all-at-once listener logging "name:code:ids".
    EventListenerTouchAllAtOnce* allAtOnce(const std::string& name, Node* node)
    {
        auto* l = EventListenerTouchAllAtOnce::create();
        auto log = [this, name](EventTouch::EventCode code) {
            return [this, name, code](const std::vector<Touch*>& ts, Event*) {
                // Ids are joined without a separator, so touches 0 and 2 give "02". This stays
                // unambiguous while ids have one digit.
                std::string ids;
                for (auto* t : ts)
                    ids += std::to_string(t->getID());
                calls.push_back(name + ":" + codeName(code) + ":" + ids);
            };
        };
        l->onTouchesBegan = log(EventTouch::EventCode::BEGAN);
        l->onTouchesMoved = log(EventTouch::EventCode::MOVED);
        l->onTouchesEnded = log(EventTouch::EventCode::ENDED);
        l->onTouchesCancelled = log(EventTouch::EventCode::CANCELLED);
        dispatcher->addEventListenerWithSceneGraphPriority(l, node);
        return l;
    }

    // Sends a single event with the given code and touches, and returns only the calls it caused,
    // because the log is cleared first. Ids must be 0 to 2, as they index touches unchecked.
    Calls touch(EventTouch::EventCode code, std::initializer_list<int> ids)
    {
        calls.clear();
        EventTouch event;
        event.setEventCode(code);
        std::vector<Touch*> ts;
        for (int id : ids)
            ts.push_back(touches[id]);
        event.setTouches(ts);
        dispatcher->dispatchEvent(&event);
        return calls;
    }

    Touch* touches[3] = {};
};

TEST_F(TouchDispatchTest, SwallowingFrontListenerHidesClaimedTouchesFromTheBack)
{
    // Both nodes have local z 0, so the one added later is in front and is asked first. The back
    // listener would claim as well, so only swallowing can keep it silent.
    Node* back = addNode("back");
    Node* front = addNode("front");
    oneByOne("back", back, true, false);
    oneByOne("front", front, true, true);

    EXPECT_EQ(touch(EventTouch::EventCode::BEGAN, {0}), (Calls{"front:began:0"}));
    EXPECT_EQ(touch(EventTouch::EventCode::MOVED, {0}), (Calls{"front:moved:0"}));
    EXPECT_EQ(touch(EventTouch::EventCode::ENDED, {0}), (Calls{"front:ended:0"}));
    // Ended: no longer claimed.
    EXPECT_TRUE(touch(EventTouch::EventCode::MOVED, {0}).empty());
}

TEST_F(TouchDispatchTest, NonSwallowingFrontListenerLetsTheBackSeeTheTouch)
{
    oneByOne("back", addNode("back"), true, false);
    oneByOne("front", addNode("front"), true, false);
    EXPECT_EQ(touch(EventTouch::EventCode::BEGAN, {0}), (Calls{"front:began:0", "back:began:0"}));
    // Both listeners claimed touch 0 on BEGAN, so both hear of its cancellation, again front
    // first.
    EXPECT_EQ(touch(EventTouch::EventCode::CANCELLED, {0}), (Calls{"front:cancelled:0", "back:cancelled:0"}));
}

TEST_F(TouchDispatchTest, UnclaimedTouchGetsNoFurtherCalls)
{
    // Swallowing is on, but without a claim it has no effect on later events: touch 0 moves and
    // ends unheard.
    oneByOne("l", addNode("n"), false, true);
    EXPECT_EQ(touch(EventTouch::EventCode::BEGAN, {0}), (Calls{"l:began:0"}));
    EXPECT_TRUE(touch(EventTouch::EventCode::MOVED, {0}).empty());
    EXPECT_TRUE(touch(EventTouch::EventCode::ENDED, {0}).empty());
}

TEST_F(TouchDispatchTest, AllAtOnceGetsWhatWasNotSwallowed)
{
    Node* n = addNode("n");
    Node* behind = addNode("behind", nullptr, -1);
    allAtOnce("all", behind);
    auto* picky = EventListenerTouchOneByOne::create();
    picky->setSwallowTouches(true);
    // No moved or ended callback is set, yet a claimed touch is still swallowed on those events.
    // That is why touch 1 vanishes from the later logs without an entry from picky.
    picky->onTouchBegan = [this](Touch* t, Event*) {
        calls.push_back("picky:began:" + std::to_string(t->getID()));
        return t->getID() == 1; // claims only touch 1
    };
    dispatcher->addEventListenerWithSceneGraphPriority(picky, n);

    // Each touch is offered to the one-by-one listeners in turn; the rest reach all-at-once.
    EXPECT_EQ(touch(EventTouch::EventCode::BEGAN, {0, 1, 2}),
              (Calls{"picky:began:0", "picky:began:1", "picky:began:2", "all:began:02"}));
    // Only touch 1 is claimed by picky; it is swallowed again when it moves.
    EXPECT_EQ(touch(EventTouch::EventCode::MOVED, {0, 1, 2}), (Calls{"all:moved:02"}));
    // Everything swallowed: the all-at-once listener is not called at all.
    EXPECT_TRUE(touch(EventTouch::EventCode::ENDED, {1}).empty());
}

TEST_F(TouchDispatchTest, StoppingOnTheFirstTouchEndsTheWholeDispatch)
{
    allAtOnce("all", addNode("behind", nullptr, -1));
    auto* stopper = EventListenerTouchOneByOne::create();
    // Returning false neither claims nor swallows the touch, so only stopPropagation can explain
    // why touch 1 and the all-at-once listener are missing from the log.
    stopper->onTouchBegan = [this](Touch* t, Event* e) {
        calls.push_back("stopper:" + std::to_string(t->getID()));
        e->stopPropagation();
        return false;
    };
    dispatcher->addEventListenerWithSceneGraphPriority(stopper, addNode("n"));
    EXPECT_EQ(touch(EventTouch::EventCode::BEGAN, {0, 1}), (Calls{"stopper:0"}));
}

TEST_F(TouchDispatchTest, ListenerRemovedInItsOwnBeganDoesNotClaim)
{
    Node* n = addNode("n");
    oneByOne("back", addNode("back", nullptr, -1), true, false);
    auto* quitter = EventListenerTouchOneByOne::create();
    quitter->setSwallowTouches(true);
    quitter->onTouchBegan = [this, &quitter](Touch*, Event*) {
        calls.push_back("quitter");
        // Removal during the callback outweighs the true returned after it: touch 0 is neither
        // claimed nor swallowed, so back gets both its began and its ended, and "quitter:ended"
        // never appears.
        dispatcher->removeEventListener(quitter);
        return true;
    };
    quitter->onTouchEnded = [this](Touch*, Event*) { calls.push_back("quitter:ended"); };
    dispatcher->addEventListenerWithSceneGraphPriority(quitter, n);

    EXPECT_EQ(touch(EventTouch::EventCode::BEGAN, {0}), (Calls{"quitter", "back:began:0"}));
    EXPECT_EQ(touch(EventTouch::EventCode::ENDED, {0}), (Calls{"back:ended:0"}));
}

TEST_F(TouchDispatchTest, EachMatchingCameraOffersTheTouchFrontCameraFirst)
{
    Camera* second = Camera::create();
    // Flag 2 matches the mask 1 | 2 of the node "both", but not the mask that onlyDefault keeps
    // from creation. So "both" is offered a touch by two cameras and "default" by one.
    second->setCameraFlag(2);
    second->setDepth(1); // drawn after the default camera: the front one
    scene->addChild(second);
    ASSERT_EQ(scene->getCameras().size(), 2u);

    Node* both = addNode("both");
    both->setCameraMask(1 | 2);
    Node* onlyDefault = addNode("default", nullptr, -1);

    std::vector<const Camera*> seen;
    auto* l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [&](Touch*, Event*) {
        // Read inside the callback, because the visiting camera is set only while the dispatch
        // walks the cameras; it is null again afterwards.
        seen.push_back(Camera::getVisitingCamera());
        calls.push_back("both");
        return false;
    };
    dispatcher->addEventListenerWithSceneGraphPriority(l, both);
    oneByOne("default", onlyDefault, false, false);

    // The second camera comes first and reaches "both"; the default camera then reaches "both"
    // again and "default" behind it.
    EXPECT_EQ(touch(EventTouch::EventCode::BEGAN, {0}), (Calls{"both", "both", "default:began:0"}));
    EXPECT_EQ(seen, (std::vector<const Camera*>{second, scene->getDefaultCamera()}));
    EXPECT_EQ(Camera::getVisitingCamera(), nullptr);

    // A claimed and swallowed touch ends the walk at the first camera.
    l->setSwallowTouches(true);
    // Replacing the callback on a registered listener works from the next event on. Touch 1 is
    // used because it has no earlier events in this test.
    l->onTouchBegan = [&](Touch*, Event*) {
        calls.push_back("both");
        return true;
    };
    EXPECT_EQ(touch(EventTouch::EventCode::BEGAN, {1}), (Calls{"both"}));

    // An invisible camera offers nothing.
    second->setVisible(false);
    // The callback still claims, so swallowing must be off for "default" to hear touch 2. With one
    // visible camera left, "both" is logged once.
    l->setSwallowTouches(false);
    EXPECT_EQ(touch(EventTouch::EventCode::BEGAN, {2}), (Calls{"both", "default:began:2"}));
}

TEST_F(TouchDispatchTest, FixedTouchListenersAroundTheSceneGraph)
{
    // The null node leaves both fixed listeners unregistered by the helper. Priority -1 then runs
    // before the scene graph and priority 1 after it, whatever the order of registration.
    auto* early = oneByOne("early", nullptr, false, false);
    dispatcher->addEventListenerWithFixedPriority(early, -1);
    auto* late = oneByOne("late", nullptr, false, false);
    dispatcher->addEventListenerWithFixedPriority(late, 1);
    oneByOne("node", addNode("n"), false, false);
    EXPECT_EQ(touch(EventTouch::EventCode::BEGAN, {0}), (Calls{"early:began:0", "node:began:0", "late:began:0"}));
}

TEST_F(TouchDispatchTest, TouchTypedEventThatIsNotATouchEventIsRefused)
{
    oneByOne("l", addNode("n"), true, true);
    calls.clear();
    // The type tag says touch, but the object is a plain Event. Dispatch must check the real class
    // before using it as an EventTouch, which has touches that this object lacks.
    Event fake(Event::Type::TOUCH);
    dispatcher->dispatchEvent(&fake);
    EXPECT_TRUE(calls.empty());
}

TEST_F(TouchDispatchTest, MouseEventsWalkTheCameras)
{
    Node* n = addNode("n");
    auto* mouse = EventListenerMouse::create();
    const Camera* during = nullptr;
    mouse->onMouseDown = [&](EventMouse*) {
        during = Camera::getVisitingCamera();
        calls.push_back("down");
    };
    dispatcher->addEventListenerWithSceneGraphPriority(mouse, n);
    EventMouse down(EventMouse::MouseEventType::MOUSE_DOWN);
    dispatcher->dispatchEvent(&down);
    EXPECT_EQ(calls, (Calls{"down"}));
    EXPECT_EQ(during, scene->getDefaultCamera());

    calls.clear();
    // The listener handles only the down event, so an event of type none must pass without a call.
    EventMouse none(EventMouse::MouseEventType::MOUSE_NONE);
    dispatcher->dispatchEvent(&none);
    EXPECT_TRUE(calls.empty());
}

// Without the fixture no scene is running, so there are no cameras to walk: the scene-graph
// listener stays silent although its node has entered, and only the fixed one is called.
TEST(TouchWithoutScene, OnlyFixedListenersAreCalled)
{
    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    // No fixture has run SetUp here, so the test switches the dispatcher on itself.
    dispatcher->setEnabled(true);
    Calls calls;
    Node* n = Node::create();
    n->onEnter();
    auto make = [&](const char* name) {
        auto* l = EventListenerTouchOneByOne::create();
        l->onTouchBegan = [&calls, name](Touch*, Event*) {
            calls.push_back(name);
            return false;
        };
        return l;
    };
    dispatcher->addEventListenerWithSceneGraphPriority(make("node"), n);
    dispatcher->addEventListenerWithFixedPriority(make("fixed"), 1);
    Touch t;
    t.setTouchInfo(0, 1, 1);
    EventTouch event;
    event.setEventCode(EventTouch::EventCode::BEGAN);
    event.setTouches({&t});
    dispatcher->dispatchEvent(&event);
    EXPECT_EQ(calls, (Calls{"fixed"}));
    n->onExit();
}

TEST(TouchObject, PointsAndDelta)
{
    Touch t;
    // The first call for a touch sets start, previous and current to the same point, so the delta
    // is zero.
    t.setTouchInfo(4, 10, 20);
    EXPECT_EQ(t.getID(), 4);
    EXPECT_EQ(t.getStartLocationInView(), Vec2(10, 20));
    EXPECT_EQ(t.getPreviousLocationInView(), Vec2(10, 20));
    EXPECT_EQ(t.getDelta(), Vec2(0, 0));
    EXPECT_EQ(t.getCurrentForce(), 0.0f);

    // Moving from (10, 20) to (13, 16) shifts the old point to previous and leaves the start
    // alone.
    t.setTouchInfo(4, 13, 16, 0.5f, 1.0f);
    EXPECT_EQ(t.getLocationInView(), Vec2(13, 16));
    EXPECT_EQ(t.getPreviousLocationInView(), Vec2(10, 20));
    EXPECT_EQ(t.getStartLocationInView(), Vec2(10, 20));
    // Compared through the converted locations, so the test does not depend on how view
    // coordinates map to the world.
    EXPECT_EQ(t.getDelta(), t.getLocation() - t.getPreviousLocation());
    EXPECT_EQ(t.getCurrentForce(), 0.5f);
    EXPECT_EQ(t.getMaxForce(), 1.0f);
}

TEST(TouchListeners, AvailabilityAndClones)
{
    auto* one = EventListenerTouchOneByOne::create();
    EXPECT_FALSE(one->checkAvailable());
    one->onTouchBegan = [](Touch*, Event*) { return true; };
    one->setSwallowTouches(true);
    auto* copy = one->clone();
    EXPECT_TRUE(copy->checkAvailable());
    // The clone carries the swallow flag as well as the callback.
    EXPECT_TRUE(copy->isSwallowTouches());

    auto* all = EventListenerTouchAllAtOnce::create();
    EXPECT_FALSE(all->checkAvailable());
    // Cancelled alone makes an all-at-once listener available; it needs no began callback.
    all->onTouchesCancelled = [](const std::vector<Touch*>&, Event*) {};
    EXPECT_TRUE(all->checkAvailable());
    EXPECT_TRUE(all->clone()->checkAvailable());
}
