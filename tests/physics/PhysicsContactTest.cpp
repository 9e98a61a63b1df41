// Contacts of a ball landing on a floor: the phases in order, the listeners' kinds and vetoes,
// the filtering by groups, bitmasks and joints, and changes made from inside a contact, which
// wait for the end of the step.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "chipmunk/chipmunk.h"
#include "rook/foundation/AutoreleasePool.h"
#include "rook/foundation/Director.h"
#include "rook/foundation/EventDispatcher.h"
#include "rook/physics/2d/EventListenerPhysicsContact.h"
#include "rook/physics/2d/PhysicsBody.h"
#include "rook/physics/2d/PhysicsContact.h"
#include "rook/physics/2d/PhysicsJoint.h"
#include "rook/physics/2d/PhysicsShape.h"
#include "rook/physics/2d/PhysicsWorld.h"
#include "rook/scene/Scene.h"
#include "tests/physics/PhysicsTestKit.h"

using namespace rook;
using rooktest::libraryPosition;

namespace {

using Code = PhysicsContact::EventCode;

// Gives each test a ball falling onto a floor, with contacts notified on both sides. Listeners
// added through listen() are remembered and taken off at the end; the nodes belong to the scene
// and the pointers to them are plain ones.
class ContactTest : public rooktest::PhysicsSceneTest {
  public: // the tables' functions reach the fixture's bodies
    void SetUp() override
    {
        PhysicsSceneTest::SetUp();
        // The ball drops about 19 units before it touches, which takes about 0.2 seconds, or 12
        // frames, at this gravity.
        world->setGravity(Vec2(0, -1000));
        makePair();
    }

    // A floor along y = 100 and a ball of radius 10 just above it.
    void makePair()
    {
        floor = PhysicsBody::createEdgeSegment(Vec2(0, 100), Vec2(960, 100));
        // At the origin and without a size, so that the segment's coordinates are also world
        // coordinates.
        floorNode = addBodyNode(floor, Vec2::ZERO, Size::ZERO);
        ball = PhysicsBody::createCircle(10, SurfaceMaterial(1, 0, 0.5f));
        ballNode = addBodyNode(ball, Vec2(480, 130));
        // Notified pairs: the contact-test bits must meet the other's category.
        floor->setContactTestBitmask(-1);
        // The default mask is 0, with which no listener would hear the pair; -1 sets all bits.
        ball->setContactTestBitmask(-1);
    }

    void TearDown() override
    {
        // Many listener functions refer to locals of the test body, which has ended by now, so
        // they come off before the rest is taken down.
        removeListeners();
        PhysicsSceneTest::TearDown();
    }

    void removeListeners()
    {
        for (EventListener* listener : listeners)
            director->getEventDispatcher()->removeEventListener(listener);
        // The pointers are not owned here. Emptying the list keeps a second call, such as TearDown
        // after resetPair, from using them again.
        listeners.clear();
    }

    // A new floor and ball, and no listeners, for the next case of a table.
    void resetPair()
    {
        // The listeners go first: taking a touching ball out ends its touch, and a separate
        // function still registered would count into a local of the previous case that no longer
        // exists.
        removeListeners();
        floorNode->removeFromParent();
        ballNode->removeFromParent();
        makePair();
    }

    // Registers the listener and returns it with its own type, so that the caller can go on
    // setting its functions. Lower priorities are heard first, which the table of vetoes relies
    // on.
    template <class Listener> Listener* listen(Listener* listener, int priority = 1)
    {
        director->getEventDispatcher()->addEventListenerWithFixedPriority(listener, priority);
        listeners.push_back(listener);
        return listener;
    }

    // Whether the ball came to rest on the floor within half a second.
    bool ballLanded()
    {
        // This moves the simulation on by 30 frames, so a second call does not ask about the same
        // moment. A ball at rest is near y = 111; one that fell through is near y = 5 by then.
        frames(30);
        return ball->getPosition().y > 100;
    }

    // The phases that a recording listener heard, as codes.
    EventListenerPhysicsContact* recorder(std::vector<int>* codes)
    {
        auto* listener = EventListenerPhysicsContact::create();
        listener->onContactBegin = [codes](PhysicsContact& c) {
            // The comma operator records the code and then returns true, so that recording vetoes
            // nothing. The vector is captured by pointer and has to outlive the listener.
            return codes->push_back(int(c.getEventCode())), true;
        };
        listener->onContactPreSolve = [codes](PhysicsContact& c, PhysicsContactPreSolve&) {
            return codes->push_back(int(c.getEventCode())), true;
        };
        listener->onContactPostSolve = [codes](PhysicsContact& c, const PhysicsContactPostSolve&) {
            codes->push_back(int(c.getEventCode()));
        };
        listener->onContactSeparate = [codes](PhysicsContact& c) { codes->push_back(int(c.getEventCode())); };
        return listen(listener);
    }

    PhysicsBody* floor = nullptr;
    PhysicsBody* ball = nullptr;
    Node* floorNode = nullptr;
    Node* ballNode = nullptr;
    std::vector<EventListener*> listeners;
};

} // namespace

TEST_F(ContactTest, PhasesArriveInOrderWithTheirContactData)
{
    std::vector<int> codes;
    const ContactData* first = nullptr;
    const ContactData* lastCaptured = nullptr;
    bool separateSawLast = false;
    PhysicsContact* seen = nullptr;
    // The listener is already registered; the functions set below replace those of the recorder.
    // Only its post-solve function stays, and it writes into the same list, so the order of the
    // phases is kept.
    auto* listener = recorder(&codes);
    listener->onContactBegin = [&](PhysicsContact& c) {
        codes.push_back(int(c.getEventCode()));
        seen = &c;
        EXPECT_EQ(c.getPreContactData(), nullptr) << "nothing captured before the first begin";
        first = c.getContactData();
        EXPECT_NE(first, nullptr);
        EXPECT_GE(first->count, 1);
        // The sign depends on which of the two shapes comes first, so only the size is checked.
        EXPECT_NEAR(std::fabs(first->normal.y), 1, 1e-3);
        EXPECT_NEAR(first->points[0].y, 100, 3) << "on the floor (radius 1), give or take the overlap";
        EXPECT_EQ(c.getWorld(), world);
        EXPECT_EQ(std::string(c.getEventName()), "PhysicsContactEvent");
        return true;
    };
    listener->onContactPreSolve = [&](PhysicsContact& c, PhysicsContactPreSolve&) {
        codes.push_back(int(c.getEventCode()));
        EXPECT_EQ(&c, seen) << "one contact object from begin to separate";
        // Overwritten in each step, so at the end of the touch it holds the data of the last step
        // that had contact.
        lastCaptured = c.getContactData();
        return true;
    };
    listener->onContactSeparate = [&](PhysicsContact& c) {
        codes.push_back(int(c.getEventCode()));
        separateSawLast = c.getContactData() == lastCaptured;
    };
    EXPECT_TRUE(ballLanded());
    // An assertion that stops the test, since the lines below index the list.
    ASSERT_GE(codes.size(), 3u);
    EXPECT_EQ(codes[0], int(Code::BEGIN));
    // After the begin at 0, each step adds a pre-solve at an odd index and a post-solve at an even
    // one: begin, pre, post, pre, post.
    for (size_t i = 1; i < codes.size(); ++i)
        EXPECT_EQ(codes[i], int(i % 2 ? Code::PRESOLVE : Code::POSTSOLVE)) << "at " << i;
    // Lifted off: the touch ends.
    ballNode->setPosition(480, 400);
    // Frames are needed for the node's new position to reach the body and for the library to
    // notice that the shapes no longer overlap.
    frames(2);
    EXPECT_EQ(codes.back(), int(Code::SEPARATE));
    EXPECT_TRUE(separateSawLast) << "separate sees the data captured last";
}

// Each case sets up one listener per answer and looks at whether the ball lands. One veto is
// enough, whatever the listeners before or after it say.
TEST_F(ContactTest, VetoesAcrossListeners)
{
    struct Case {
        const char* name;
        std::vector<int> answers; // per listener in dispatch order: 1 true, 0 false, -1 no begin function
        bool lands;
    };
    const Case cases[] = {
        {"no veto", {1, 1}, true},
        {"a lone veto", {0}, false},
        // A later listener's true, or one without a function, does not undo an earlier veto.
        {"veto, then no function", {0, -1}, false},
        {"veto, then true", {0, 1}, false},
        {"true, then veto", {1, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetPair();
        int separations = 0;
        int priority = 1;
        for (int answer : c.answers) {
            auto* listener = EventListenerPhysicsContact::create();
            // Set on every listener, so that one without a begin function still has something to
            // listen with and can be counted.
            listener->onContactSeparate = [&separations](PhysicsContact&) { ++separations; };
            if (answer >= 0)
                listener->onContactBegin = [answer](PhysicsContact&) { return answer == 1; };
            // Rising priorities make the dispatch order the order of the answers.
            listen(listener, priority++);
        }
        EXPECT_EQ(ballLanded(), c.lands);
        if (!c.lands) {
            // The vetoed pair passes through, and still separates.
            frames(30);
            // After a second of free fall the ball is far below the floor, so this cannot be
            // mistaken for a slow landing.
            EXPECT_LT(ball->getPosition().y, 50);
            // Each listener must hear the end of the touch at least once: two listeners make at
            // least 2.
            EXPECT_GE(separations, static_cast<int>(c.answers.size()));
        }
    }
}

TEST_F(ContactTest, PreSolveChangesTheTouchForOneStep)
{
    PhysicsContactPreSolve* kept = nullptr;
    // Counts the pre-solve calls: the first step of the touch is solved, and from the second on it
    // is ignored.
    int ignored = 0;
    auto* listener = EventListenerPhysicsContact::create();
    listener->onContactPreSolve = [&](PhysicsContact&, PhysicsContactPreSolve& solve) {
        // The address is kept only to ask isLive() about it after the step; the record itself must
        // not be used by then.
        kept = &solve;
        EXPECT_TRUE(PhysicsContactPreSolve::isLive(&solve));
        solve.setFriction(0.25f);
        EXPECT_FLOAT_EQ(solve.getFriction(), 0.25f);
        solve.setRestitution(0.5f);
        EXPECT_FLOAT_EQ(solve.getRestitution(), 0.5f);
        solve.setSurfaceVelocity(Vec2(3, 0));
        EXPECT_NEAR(solve.getSurfaceVelocity().x, 3, 1e-6);
        // Ignored from the second step of the touch on: the ball falls through.
        if (++ignored > 1)
            solve.ignore();
        // True in every step, so that the fall comes from ignore() and not from a veto by the
        // return value.
        return true;
    };
    listen(listener);
    frames(60);
    EXPECT_LT(ball->getPosition().y, 50);
    EXPECT_FALSE(PhysicsContactPreSolve::isLive(kept)) << "a record lives for its call only";
}

TEST_F(ContactTest, ListenerKindsHearTheirPairs)
{
    PhysicsBody* other = PhysicsBody::createCircle(5);
    other->setDynamic(false); // hovers: no touch of its own
    addBodyNode(other, Vec2(100, 300));
    // Only the ball's shape is in group 3 and the floor is in none, so a group listener hears a
    // pair when one of its shapes belongs to the group.
    ball->getFirstShape()->setGroup(3);
    struct Hear {
        const char* name;
        EventListenerPhysicsContact* listener;
        bool hears;
        int begins = 0;
    };
    // Every listener watches the same landing; the last value in a row says whether it should hear
    // it.
    std::vector<Hear> kinds = {
        {"any pair", EventListenerPhysicsContact::create(), true},
        {"the two bodies", EventListenerPhysicsContactWithBodies::create(floor, ball), true},
        {"the bodies the other way round", EventListenerPhysicsContactWithBodies::create(ball, floor), true},
        {"other bodies", EventListenerPhysicsContactWithBodies::create(other, floor), false},
        {"the two shapes",
         EventListenerPhysicsContactWithShapes::create(ball->getFirstShape(), floor->getFirstShape()), true},
        {"other shapes",
         EventListenerPhysicsContactWithShapes::create(other->getFirstShape(), floor->getFirstShape()),
         false},
        {"the ball's group", EventListenerPhysicsContactWithGroup::create(3), true},
        {"another group", EventListenerPhysicsContactWithGroup::create(4), false},
    };
    for (Hear& h : kinds) {
        // Points into the vector, which is complete by now; adding a row after this could move the
        // counters away from under the listeners.
        int* begins = &h.begins;
        h.listener->onContactBegin = [begins](PhysicsContact&) { return ++*begins, true; };
        listen(h.listener);
    }
    // A clone hears what its original hears.
    auto* clone = kinds[1].listener->clone();
    int cloneBegins = 0;
    // The clone gets a function with its own counter, so its calls are not mixed up with those of
    // the original.
    clone->onContactBegin = [&cloneBegins](PhysicsContact&) { return ++cloneBegins, true; };
    listen(clone);
    EXPECT_TRUE(ballLanded());
    for (const Hear& h : kinds)
        EXPECT_EQ(h.begins, h.hears ? 1 : 0) << h.name;
    EXPECT_EQ(cloneBegins, 1);
    EXPECT_FALSE(EventListenerPhysicsContact::create()->checkAvailable()) << "no function, not available";
}

TEST_F(ContactTest, FilteringByGroupsBitmasksAndJoints)
{
    struct Case {
        const char* name;
        std::function<void(ContactTest*)> set;
        bool lands;
        bool notified;
    };
    // Landing and being notified are separate answers. A pair kept apart by its masks can still be
    // heard, since the contact-test bits decide that, while negative groups and joints without
    // collision drop the pair before any listener.
    const Case cases[] = {
        {"defaults", [](ContactTest*) {}, true, true},
        {"no contact test bits: collides unheard", [](ContactTest* t) { t->ball->setContactTestBitmask(0); },
         true, false},
        {"the ball's mask misses the floor's category",
         [](ContactTest* t) {
             // 1 & 2 is 0, so the pair does not collide. The ball's contact-test bits still meet
             // category 1, so it is notified.
             t->floor->setCategoryBitmask(1);
             t->ball->setCollisionBitmask(2);
         },
         false, true},
        {"category outside the other's mask",
         [](ContactTest* t) {
             // The same rule from the other side: 4 & 1 is 0, and one failing direction is enough.
             t->ball->setCategoryBitmask(4);
             t->floor->setCollisionBitmask(1);
         },
         false, true},
        {"equal positive groups collide whatever the masks",
         [](ContactTest* t) {
             t->ball->setGroup(2);
             t->floor->setGroup(2);
             // A mask of 0 would keep the ball from colliding with anything, so a landing shows
             // that the group is looked at first.
             t->ball->setCollisionBitmask(0);
         },
         true, true},
        {"equal negative groups never meet",
         [](ContactTest* t) {
             t->ball->setGroup(-2);
             t->floor->setGroup(-2);
         },
         false, false},
        {"a joint without collision",
         [](ContactTest* t) {
             // The limits are wide, so that the joint itself does not hold the ball; it is here
             // only for its collision switch.
             PhysicsJoint* joint = PhysicsJointRotaryLimit::construct(t->floor, t->ball, -100, 100);
             joint->setCollisionEnable(false);
             t->world->addJoint(joint);
         },
         false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetPair();
        int begins = 0;
        auto* listener = EventListenerPhysicsContact::create();
        listener->onContactBegin = [&begins](PhysicsContact&) { return ++begins, true; };
        listen(listener);
        // After resetPair, which made a new floor and ball, and before the first frame, so the
        // settings apply to the whole fall.
        c.set(this);
        EXPECT_EQ(ballLanded(), c.lands);
        EXPECT_EQ(begins > 0, c.notified);
    }
}

TEST_F(ContactTest, ChangesFromAContactWaitForTheEndOfTheStep)
{
    // Everything that the library refuses during a step, done from a begin function: no abort,
    // the changes take effect after the step.
    PhysicsBody* spare = PhysicsBody::createCircle(5);
    Node* spareNode = addBodyNode(spare, Vec2(100, 500));
    // The node is taken out of the scene inside the contact; without this reference it would be
    // freed before it is added again.
    spareNode->retain();
    PhysicsBody* late = PhysicsBody::createCircle(5);
    Node* lateNode = Node::create();
    lateNode->retain();
    lateNode->setPhysicsBody(late);
    PhysicsShape* extra = PhysicsShapeBox::create(Size(4, 4));
    // Held by the test, because the shape gets its body only inside the contact and is examined at
    // the end.
    extra->retain();
    PhysicsJoint* joint = nullptr;
    bool ran = false;
    auto* listener = EventListenerPhysicsContact::create();
    listener->onContactBegin = [&](PhysicsContact&) {
        EXPECT_TRUE(world->isSpaceLocked());
        ran = true;
        floor->setDynamic(true);
        // Two opposite switches in one step: the last one wins, so the floor has to end up
        // kinematic.
        floor->setDynamic(false);
        spare->addShape(extra);
        spare->setDynamic(false);
        spare->setResting(true);
        ball->removeShape(ball->getFirstShape());
        scene->addChild(lateNode);
        spareNode->removeFromParent();
        scene->addChild(spareNode); // back again before the end of the step: it stays
        // Joins a body whose node entered the scene a few lines above, so the joint depends on
        // another change that is still waiting.
        joint = PhysicsJointDistance::construct(late, floor, Vec2::ZERO, Vec2::ZERO);
        world->addJoint(joint);
        world->simulateStep(1, true); // a step inside a step does nothing
        return true;
    };
    listen(listener);
    frames(30);
    // Without a contact none of the changes were made, and the checks below would mean nothing.
    ASSERT_TRUE(ran);
    cpSpace* space = world->getCPSpace();
    EXPECT_EQ(spare->getShapes().size(), 2);
    // Asks the library's space and not just the wrapper, to show that the waiting change was
    // carried out there as well.
    EXPECT_TRUE(cpSpaceContainsShape(space, extra->getLibraryShapes()[0]));
    EXPECT_TRUE(rooktest::libraryKinematic(spare));
    EXPECT_TRUE(rooktest::libraryKinematic(floor));
    EXPECT_TRUE(ball->getShapes().empty());
    EXPECT_TRUE(cpSpaceContainsBody(space, late->getCPBody()));
    EXPECT_TRUE(cpSpaceContainsBody(space, spare->getCPBody()));
    EXPECT_EQ(spare->getWorld(), world);
    ASSERT_NE(joint, nullptr);
    EXPECT_EQ(joint->getWorld(), world);
    EXPECT_TRUE(cpSpaceContainsConstraint(space, joint->getConstraints()[0]));
    spareNode->release();
    lateNode->release();
    extra->release();
}

TEST_F(ContactTest, NodeRemovedFromItsContactLeavesAfterTheStepAndTheTouchEnds)
{
    // The node goes away inside the contact; this reference lets the ball be examined after it.
    ball->retain();
    int separations = 0;
    auto* listener = EventListenerPhysicsContact::create();
    listener->onContactBegin = [&](PhysicsContact& c) {
        ballNode->removeFromParent(); // frees the node: its body stays with the world until the step ends
        EXPECT_NE(c.getShapeA()->getBody(), nullptr);
        return true;
    };
    listener->onContactSeparate = [&](PhysicsContact&) { ++separations; };
    listen(listener);
    // The ball touches after about 12 frames, which leaves some for the removal to take effect.
    frames(20);
    // Taking the body out ends its touch once, with no second report in a later step.
    EXPECT_EQ(separations, 1);
    EXPECT_EQ(ball->getWorld(), nullptr);
    EXPECT_FALSE(cpSpaceContainsBody(world->getCPSpace(), ball->getCPBody()));
    ball->release();
}

TEST_F(ContactTest, SceneFreedWithTouchingBodiesJointsAndWaitingChanges)
{
    // A second scene of its own: touching bodies, a joint waiting for its bodies, a live joint
    // and a change waiting for the end of a step, all gone with the scene.
    Scene* other = Scene::createWithPhysics();
    other->retain();
    PhysicsWorld* otherWorld = other->getPhysicsWorld();
    Node* a = Node::create();
    Node* b = Node::create();
    other->addChild(a);
    other->addChild(b);
    PhysicsBody* bodyA = PhysicsBody::createCircle(10);
    PhysicsBody* bodyB = PhysicsBody::createCircle(10);
    a->setPhysicsBody(bodyA);
    b->setPhysicsBody(bodyB);
    // Two circles of radius 10 only 5 apart overlap from the start, so the first step already has
    // a touch.
    b->setPosition(5, 0);
    otherWorld->addJoint(PhysicsJointPin::construct(bodyA, bodyB, Vec2::ZERO));
    // Without a node this body is no member of the world, so the motor joint below cannot become
    // live. It is retained to look at its joints after the scene is gone.
    PhysicsBody* outside = PhysicsBody::createCircle(1);
    outside->retain();
    otherWorld->addJoint(PhysicsJointMotor::construct(bodyA, outside, 1)); // waits: no member
    // Stepped by hand, since this scene is not the one that the fixture runs.
    otherWorld->simulateStep(1 / 60.0f, false);
    EXPECT_EQ(otherWorld->getAllBodies().size(), 2);
    // The body knows of the waiting joint already, so the world has to take it off again when it
    // goes; otherwise the body would keep a pointer to a freed joint.
    EXPECT_EQ(outside->getJoints().size(), 1u);
    // Gives up the test's reference; the one left in the pool goes with the clear below, and only
    // then is the scene freed.
    other->release();
    AutoreleasePoolManager::getInstance()->getCurrentPool()->clear(); // frees the scene
    EXPECT_TRUE(outside->getJoints().empty()) << "the waiting joint went with the world";
    outside->release();
}
