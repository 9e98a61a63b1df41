// Joints: each kind holds its bodies as it says while the bodies are pushed about; parameters
// set before the joint is in its world; enabling, removal and the deaths of bodies.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "chipmunk/chipmunk.h"
#include "rook/physics/2d/PhysicsBody.h"
#include "rook/physics/2d/PhysicsJoint.h"
#include "rook/physics/2d/PhysicsWorld.h"
#include "rook/scene/Node.h"
#include "rook/scene/Scene.h"
#include "tests/physics/PhysicsTestKit.h"

using namespace rook;
using rooktest::libraryAngle;
using rooktest::libraryPosition;

namespace {

// Each makeBodies call overwrites the four pointers without removing the earlier bodies, so a
// caller that reuses the fixture empties the world and scene first, as the case loop does.
class JointTest : public rooktest::PhysicsSceneTest {
  public: // the tables' functions reach the fixture's bodies
    // Body A (kinematic unless asked otherwise) and body B (dynamic), circles of radius 5.
    void makeBodies(const Vec2& a, const Vec2& b, bool dynamicA = false)
    {
        // Both circles get the same radius and material, so when A is dynamic too the bodies have
        // equal mass. A kinematic A is not moved by gravity or by the joint, which leaves B alone
        // to react.
        bodyA = PhysicsBody::createCircle(5, SurfaceMaterial(1, 0, 0));
        bodyA->setDynamic(dynamicA);
        nodeA = addBodyNode(bodyA, a);
        bodyB = PhysicsBody::createCircle(5, SurfaceMaterial(1, 0, 0));
        nodeB = addBodyNode(bodyB, b);
    }

    // B minus A in radians, as the library keeps it. The library does not wrap angles, so a body
    // that has turned freely can show more than pi here.
    double relativeAngle() const { return libraryAngle(bodyB) - libraryAngle(bodyA); }
    float distance() const { return libraryPosition(bodyA).distance(libraryPosition(bodyB)); }

    PhysicsBody* bodyA = nullptr;
    PhysicsBody* bodyB = nullptr;
    Node* nodeA = nullptr;
    Node* nodeB = nullptr;
};

} // namespace

TEST_F(JointTest, EachKindHoldsItsBodies)
{
    // make gets an emptied scene without gravity and returns a joint that is not yet in the world.
    // push runs once the joint is in the space, and check may push again and run more frames. The
    // lambdas capture nothing, hence the fixture argument.
    struct Case {
        const char* name;
        std::function<PhysicsJoint*(JointTest*)> make;
        std::function<void(JointTest*)> push;  // disturbs the bodies
        std::function<void(JointTest*)> check; // after a second of frames
    };
    const Case cases[] = {
        {"fixed: both at the anchor, moving as one",
         [](JointTest* t) {
             // A is dynamic here because a kinematic A would hold B in place and the pair could
             // not drift.
             t->makeBodies(Vec2(200, 300), Vec2(260, 320), true);
             return PhysicsJointFixed::construct(t->bodyA, t->bodyB, Vec2(300, 300));
         },
         [](JointTest* t) {
             // Neither body was placed at (300, 300): the joint has brought both to its anchor by
             // now.
             EXPECT_EQ(t->nodeA->getPosition(), Vec2(300, 300));
             EXPECT_EQ(t->nodeB->getPosition(), Vec2(300, 300));
             t->bodyB->setVelocity(Vec2(30, 0));
             t->bodyB->setAngularVelocity(2);
         },
         [](JointTest* t) {
             EXPECT_LT(t->distance(), 0.5f);
             // Two equal masses share B's push of 30, so the pair drifts right at about 15 a
             // second; the check only asks that it moved.
             EXPECT_GT(libraryPosition(t->bodyB).x, 300.5f);
             EXPECT_NEAR(t->relativeAngle(), 0, 0.01);
         }},
        {"pin at one point: B swings about it",
         [](JointTest* t) {
             t->world->setGravity(Vec2(0, -200));
             t->makeBodies(Vec2(250, 300), Vec2(350, 300));
             return PhysicsJointPin::construct(t->bodyA, t->bodyB, Vec2(300, 300));
         },
         [](JointTest*) {},
         [](JointTest* t) {
             // B starts level with the pivot on an arm of 50. The length must survive the swing,
             // which after a second has B near its lowest point, about y = 250.
             EXPECT_NEAR(libraryPosition(t->bodyB).distance(Vec2(300, 300)), 50, 0.5);
             EXPECT_LT(libraryPosition(t->bodyB).y, 290) << "it swung down";
         }},
        {"pin at a point of each body",
         [](JointTest* t) {
             t->world->setGravity(Vec2(0, -200));
             t->makeBodies(Vec2(250, 300), Vec2(350, 300));
             // The points are local to each body: 250 + 50 and 350 - 50 both give x = 300, so the
             // joint starts out satisfied.
             return PhysicsJointPin::construct(t->bodyA, t->bodyB, Vec2(50, 0), Vec2(-50, 0));
         },
         [](JointTest*) {},
         [](JointTest* t) {
             EXPECT_LT(t->bodyA->local2World(Vec2(50, 0)).distance(t->bodyB->local2World(Vec2(-50, 0))),
                       0.5f);
         }},
        {"limit: between min and max",
         [](JointTest* t) {
             t->makeBodies(Vec2(300, 300), Vec2(350, 300));
             return PhysicsJointLimit::construct(t->bodyA, t->bodyB, Vec2::ZERO, Vec2::ZERO, 40, 60);
         },
         [](JointTest* t) { t->bodyB->setVelocity(Vec2(200, 0)); },
         [](JointTest* t) {
             // B starts 50 away and would be 250 away after a second at 200. The half point allows
             // for the solver's small error.
             EXPECT_LE(t->distance(), 60.5f);
             // The same joint is now tried at its lower end: 30 frames at 300 would carry B 150
             // points, right past A.
             t->bodyB->setVelocity(Vec2(-300, 0));
             t->frames(30);
             EXPECT_GE(t->distance(), 39.5f);
         }},
        {"distance: kept",
         [](JointTest* t) {
             t->makeBodies(Vec2(300, 300), Vec2(400, 300));
             // No length is passed, so the joint has to keep the 100 between the bodies at
             // construction.
             return PhysicsJointDistance::construct(t->bodyA, t->bodyB, Vec2::ZERO, Vec2::ZERO);
         },
         [](JointTest* t) { t->bodyB->setVelocity(Vec2(50, 80)); },
         [](JointTest* t) {
             EXPECT_NEAR(t->distance(), 100, 0.5);
             EXPECT_GT(libraryPosition(t->bodyB).y, 310) << "it moved round";
         }},
        {"spring: pulled back towards its rest length",
         [](JointTest* t) {
             t->makeBodies(Vec2(300, 300), Vec2(400, 300));
             return PhysicsJointSpring::construct(t->bodyA, t->bodyB, Vec2::ZERO, Vec2::ZERO, 2000, 800);
         },
         [](JointTest* t) {
             // push is not handed the joint, so it is fetched from A, whose only joint it is. The
             // rest length was not passed either: it is the starting distance, 400 - 300.
             EXPECT_FLOAT_EQ(static_cast<PhysicsJointSpring*>(t->bodyA->getJoints()[0])->getRestLength(),
                             100);
             t->bodyB->setVelocity(Vec2(300, 0));
         },
         [](JointTest* t) { EXPECT_NEAR(t->distance(), 100, 5); }},
        {"groove: B's point stays on A's groove",
         [](JointTest* t) {
             t->makeBodies(Vec2(300, 300), Vec2(350, 300));
             // The groove is in A's coordinates, so in the world it runs from x = 200 to 400 at y
             // = 300. Of B's push the 60 across it is lost, and the 40 along it takes B to about x
             // = 390, short of the end.
             return PhysicsJointGroove::construct(t->bodyA, t->bodyB, Vec2(-100, 0), Vec2(100, 0),
                                                  Vec2::ZERO);
         },
         [](JointTest* t) { t->bodyB->setVelocity(Vec2(40, 60)); },
         [](JointTest* t) {
             EXPECT_NEAR(libraryPosition(t->bodyB).y, 300, 0.5);
             EXPECT_GT(libraryPosition(t->bodyB).x, 370);
             EXPECT_LE(libraryPosition(t->bodyB).x, 400.5f) << "to the groove's end";
         }},
        {"rotary spring: turned back to its rest angle",
         [](JointTest* t) {
             t->makeBodies(Vec2(300, 300), Vec2(400, 300));
             return PhysicsJointRotarySpring::construct(t->bodyA, t->bodyB, 80000, 18000);
         },
         [](JointTest* t) { t->bodyB->setAngularVelocity(5); },
         [](JointTest* t) { EXPECT_NEAR(t->relativeAngle(), 0, 0.05); }},
        {"rotary limit: the relative angle stays within",
         [](JointTest* t) {
             t->makeBodies(Vec2(300, 300), Vec2(400, 300));
             return PhysicsJointRotaryLimit::construct(t->bodyA, t->bodyB, -0.5f, 0.5f);
         },
         [](JointTest* t) { t->bodyB->setAngularVelocity(10); },
         [](JointTest* t) {
             // Unhindered, B would have turned 10 rad by now. The extra 0.02 is for the solver,
             // and the reversed push then tests the other limit.
             EXPECT_LE(t->relativeAngle(), 0.52);
             t->bodyB->setAngularVelocity(-10);
             t->frames(30);
             EXPECT_GE(t->relativeAngle(), -0.52);
         }},
        {"ratchet: turns one way only",
         [](JointTest* t) {
             t->makeBodies(Vec2(300, 300), Vec2(400, 300));
             return PhysicsJointRatchet::construct(t->bodyA, t->bodyB, 0, 0.5f);
         },
         [](JointTest* t) { t->bodyB->setAngularVelocity(3); },
         [](JointTest* t) {
             // One way is free, the other held within a notch: which one is the library's.
             const double first = t->relativeAngle();
             t->bodyB->setAngularVelocity(-3);
             t->frames(60);
             const double second = t->relativeAngle();
             // If the first second was free, first is near 3, and the reversal may give back one
             // notch of 0.5 plus 0.05 of slack. Otherwise the first push was held within a notch
             // and the second must run past -2.5.
             if (first > 2.5)
                 EXPECT_GT(second, first - 0.55) << "back by one notch at most";
             else
                 EXPECT_TRUE(first < 0.55 && second < -2.5) << first << " then " << second;
         }},
        {"gear: angular velocities in a ratio",
         [](JointTest* t) {
             t->makeBodies(Vec2(300, 300), Vec2(400, 300), true);
             return PhysicsJointGear::construct(t->bodyA, t->bodyB, 0, 2);
         },
         [](JointTest* t) { t->bodyA->setAngularVelocity(4); },
         [](JointTest* t) {
             const float wa = t->bodyA->getAngularVelocity(), wb = t->bodyB->getAngularVelocity();
             // Without this, two bodies at rest would pass the ratio check, since 0 = 2 x 0.
             EXPECT_NE(wb, 0);
             EXPECT_NEAR(wa, 2 * wb, 0.01);
         }},
        {"motor: B turns against A at the rate",
         [](JointTest* t) {
             t->makeBodies(Vec2(300, 300), Vec2(400, 300));
             return PhysicsJointMotor::construct(t->bodyA, t->bodyB, 3);
         },
         [](JointTest*) {},
         [](JointTest* t) {
             // Nothing pushes the bodies, so the motor alone makes this difference. fabs leaves
             // open which way it turns.
             EXPECT_NEAR(std::fabs(t->bodyB->getAngularVelocity() - t->bodyA->getAngularVelocity()), 3, 0.01);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from nothing: leftover joints would hold the new bodies, and leftover
        // bodies could collide with them.
        world->removeAllJoints();
        world->removeAllBodies();
        scene->removeAllChildren();
        // Must come before make, because the pin cases set a gravity of their own there, which
        // would otherwise last into the following cases.
        world->setGravity(Vec2::ZERO);
        PhysicsJoint* joint = c.make(this);
        // A failed ASSERT leaves the whole test, so the cases after it do not run.
        ASSERT_NE(joint, nullptr);
        world->addJoint(joint);
        // The joint is taken into the space in the course of a frame, so its constraints are
        // looked at only after one.
        frames(1);
        ASSERT_EQ(joint->getWorld(), world);
        ASSERT_TRUE(cpSpaceContainsConstraint(world->getCPSpace(), joint->getConstraints()[0]));
        c.push(this);
        frames(60);
        c.check(this);
    }
}

TEST_F(JointTest, ParametersSetBeforeTheJointIsInItsWorld)
{
    // B lies (80, 60) from A, which makes the distance exactly 100. The frames in this test have
    // zero length, so gravity does not change it.
    makeBodies(Vec2(300, 300), Vec2(380, 360));
    frame(0); // the bodies take their nodes' places
    PhysicsJointLimit* limit = PhysicsJointLimit::construct(bodyA, bodyB, Vec2::ZERO, Vec2::ZERO);
    // Before the world takes it: the pending values, not the construction's.
    EXPECT_EQ(limit->getMin(), 0);
    EXPECT_EQ(limit->getMax(), 0);
    // The two setters show differently while they wait: the force getter keeps its old value,
    // whereas the anchor getter already returns the new one.
    limit->setMaxForce(100);
    EXPECT_EQ(limit->getMaxForce(), PHYSICS_INFINITY) << "until the world runs the setter";
    limit->setAnchr2(Vec2(1, 0));
    EXPECT_EQ(limit->getAnchr2(), Vec2(1, 0));
    world->addJoint(limit);
    frame(0);
    EXPECT_EQ(limit->getMin(), 0);
    // The distance was measured before the anchor moved: from (381, 360) it would be about 100.8.
    EXPECT_NEAR(limit->getMax(), 100, 1e-3) << "the distance at construction";
    EXPECT_EQ(limit->getMaxForce(), 100);
    EXPECT_EQ(cpConstraintGetMaxForce(limit->getConstraints()[0]), 100);
    EXPECT_EQ(limit->getAnchr2(), Vec2(1, 0));
    // Once in: straight to the library.
    limit->setMin(5);
    // No frame runs between the setter and this check.
    EXPECT_EQ(cpSlideJointGetMin(limit->getConstraints()[0]), 5);

    PhysicsJointGear* gear = PhysicsJointGear::construct(bodyA, bodyB, 0.5f, 3);
    gear->setRatio(4);
    EXPECT_EQ(gear->getRatio(), 4);
    EXPECT_EQ(gear->getPhase(), 0) << "no setter, no pending value";
    world->addJoint(gear);
    frame(0);
    // The waiting setter wins over the ratio of 3 given at construction, while the phase, which no
    // setter touched, keeps its constructed 0.5.
    EXPECT_EQ(gear->getRatio(), 4);
    EXPECT_FLOAT_EQ(gear->getPhase(), 0.5f);
    EXPECT_FLOAT_EQ(static_cast<float>(cpConstraintGetErrorBias(gear->getConstraints()[0])), 5.822859e-05f);

    // A rotary spring rests at the bodies' relative angle when it is made: B at 90, A at 30
    // degrees (clockwise) give -pi/3.
    nodeA->setRotation(30);
    nodeB->setRotation(90);
    // The bodies must take their nodes' rotations before the spring is made, as it measures them
    // then. Clockwise degrees become negative radians: -pi/2 for B minus -pi/6 for A.
    frame(0);
    PhysicsJointRotarySpring* spring = PhysicsJointRotarySpring::construct(bodyA, bodyB, 1, 1);
    world->addJoint(spring);
    frame(0);
    EXPECT_NEAR(spring->getRestAngle(), -M_PI / 3, 1e-5);
}

TEST_F(JointTest, EnablingRemovalAndTheDeathsOfBodies)
{
    makeBodies(Vec2(300, 300), Vec2(400, 300));
    EXPECT_EQ(PhysicsJointPin::construct(bodyA, bodyA, Vec2::ZERO), nullptr) << "one body twice is refused";
    EXPECT_EQ(PhysicsJointPin::construct(nullptr, bodyB, Vec2::ZERO), nullptr);
    // A refused joint must not stay behind in the list of the body that was valid.
    EXPECT_TRUE(bodyA->getJoints().empty());

    PhysicsJointDistance* joint = PhysicsJointDistance::construct(bodyA, bodyB, Vec2::ZERO, Vec2::ZERO);
    EXPECT_FALSE(joint->isEnabled());
    world->addJoint(joint);
    frame(0);
    // Kept to show by identity, further down, that the joint goes on using the same constraint.
    cpConstraint* constraint = joint->getConstraints()[0];
    cpSpace* space = world->getCPSpace();
    joint->setEnable(true);
    joint->setEnable(false);
    // Disabling acts at once, without a frame, whereas enabling again is checked only after one.
    EXPECT_FALSE(cpSpaceContainsConstraint(space, constraint)) << "out, not deleted";
    EXPECT_TRUE(PhysicsJoint::isLive(joint));
    EXPECT_EQ(joint->getWorld(), nullptr);
    joint->setEnable(true);
    frame(0);
    EXPECT_EQ(joint->getWorld(), world) << "back to the world it was disabled in";
    EXPECT_TRUE(cpSpaceContainsConstraint(space, constraint));
    EXPECT_EQ(joint->getConstraints()[0], constraint) << "not built again";

    // Unlike disabling, this is followed by an explicit addJoint to bring the joint back.
    joint->removeFormWorld();
    EXPECT_TRUE(PhysicsJoint::isLive(joint));
    EXPECT_EQ(joint->getWorld(), nullptr);
    EXPECT_EQ(bodyA->getJoints().size(), 1u) << "it still connects its bodies";
    world->addJoint(joint);
    frame(0);
    EXPECT_TRUE(cpSpaceContainsConstraint(space, constraint));
    // With false the joints are taken out but stay alive, so the test has to delete this one
    // itself.
    world->removeAllJoints(false);
    EXPECT_TRUE(PhysicsJoint::isLive(joint));
    delete joint; // its owner's again: deleting it takes it out of its bodies
    EXPECT_TRUE(bodyA->getJoints().empty());

    // A body that leaves its world takes its joints (deleted) with it.
    PhysicsJoint* pin = PhysicsJointPin::construct(bodyA, bodyB, Vec2(350, 300));
    world->addJoint(pin);
    frame(0);
    world->removeBody(bodyB);
    // pin points to a deleted object from here on, so it is passed to isLive and used for nothing
    // else.
    EXPECT_FALSE(PhysicsJoint::isLive(pin));
    EXPECT_TRUE(bodyA->getJoints().empty());

    // A body freed outside any world frees its joints, also one its world still waits with.
    PhysicsBody* loose = PhysicsBody::createCircle(1);
    // No node holds this body, so the test's own reference keeps it alive through the frame below,
    // and the release further down frees it.
    loose->retain();
    PhysicsJoint* waiting = PhysicsJointMotor::construct(bodyA, loose, 1);
    world->addJoint(waiting);
    frame(0);
    EXPECT_TRUE(PhysicsJoint::isLive(waiting)) << "waiting for its body to join";
    loose->release();
    EXPECT_FALSE(PhysicsJoint::isLive(waiting));
    EXPECT_TRUE(bodyA->getJoints().empty());
    frame(0); // the world no longer knows it
}
