// Rigid bodies of 3D physics: building from a creation record, what the accessors hand to the
// Bullet body and read back, kinematic and sleeping states, and the body's constraint list.
#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>

#include <functional>

#include "rook/foundation/AutoreleasePool.h"
#include "rook/physics/3d/Physics3DHingeConstraint.h"
#include "rook/physics/3d/Physics3DRigidBody.h"
#include "rook/physics/3d/Physics3DShape.h"

using namespace rook;

namespace {

// Compares one component at a time so that a failure names the coordinate. Failures are reported
// at these lines, so a caller that loops needs a SCOPED_TRACE to tell which case failed.
void expectVec3(const Vec3& actual, const Vec3& expected, float tolerance = 1e-5f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// The extent is the full size of the box, so the default reaches 1 to each side of its centre. The
// body and its shape are autoreleased, so the calling test needs its AutoreleasePool alive before
// the first call.
Physics3DRigidBody* makeBody(float mass, const Vec3& extent = Vec3(2, 2, 2), const Vec3& inertia = Vec3())
{
    Physics3DRigidBodyInfo info;
    info.mass = mass;
    info.localInertia = inertia;
    info.shape = Physics3DShape::createBox(extent);
    return Physics3DRigidBody::create(&info);
}

} // namespace

TEST(Physics3DRigidBody, RecordWithoutABuiltShapeGivesNoBody)
{
    AutoreleasePool pool;
    Physics3DRigidBodyInfo info;
    info.mass = 1;
    EXPECT_EQ(Physics3DRigidBody::create(&info), nullptr);
    auto* unbuilt = new Physics3DShape();
    info.shape = unbuilt;
    EXPECT_EQ(Physics3DRigidBody::create(&info), nullptr);
    // The refused creation left no reference behind, so the release below is the last one and
    // info.shape must not be used after it.
    EXPECT_EQ(unbuilt->getReferenceCount(), 1u);
    unbuilt->release();
    EXPECT_EQ(Physics3DRigidBody::create(nullptr), nullptr);
}

TEST(Physics3DRigidBody, NewObjectDefaults)
{
    auto* body = new Physics3DRigidBody();
    EXPECT_EQ(body->getObjType(), Physics3DObject::PhysicsObjType::Unset);
    EXPECT_EQ(body->getMask(), 4294967295u);
    EXPECT_FALSE(body->needCollisionCallback());
    EXPECT_EQ(body->getRigidBody(), nullptr);
    EXPECT_EQ(body->getPhysicsWorld(), nullptr);
    // The two operations that tolerate a missing Bullet body.
    body->setActive(true);
    EXPECT_FALSE(body->isKinematic());
    body->setCollisionCallback([](const Physics3DCollisionInfo&) {});
    EXPECT_TRUE(body->needCollisionCallback());
    body->release();
}

TEST(Physics3DRigidBody, MassDecidesBetweenGivenAndComputedInertia)
{
    AutoreleasePool pool;
    // Static: the given inertia stands (Bullet keeps its inverse), and Bullet sees a static body.
    Physics3DRigidBody* ground = makeBody(0, Vec3(2, 2, 2), Vec3(1, 2, 4));
    EXPECT_EQ(ground->getObjType(), Physics3DObject::PhysicsObjType::RigidBody);
    EXPECT_TRUE(ground->getRigidBody()->isStaticObject());
    EXPECT_EQ(ground->getInvMass(), 0.0f);
    expectVec3(ground->getInvInertiaDiagLocal(), Vec3(1, 0.5f, 0.25f));

    // Mass 2 on a 2 x 2 x 2 box: the box's inertia m (h^2 + d^2) / 12 = 4/3 on each axis (Bullet
    // adds its collision margin to the half extents).
    Physics3DRigidBody* box = makeBody(2, Vec3(2, 2, 2), Vec3(1, 2, 4));
    EXPECT_FALSE(box->getRigidBody()->isStaticObject());
    EXPECT_FLOAT_EQ(box->getInvMass(), 0.5f);
    btVector3 expected;
    // The same (1, 2, 4) was given here, but with a mass above 0 it is replaced by what the shape
    // computes. Asking that same shape for the expected value takes the margin into account, which
    // the plain 4/3 would not.
    box->getShape()->getbtShape()->calculateLocalInertia(2, expected);
    expectVec3(box->getInvInertiaDiagLocal(), Vec3(1 / expected.x(), 1 / expected.y(), 1 / expected.z()));
    EXPECT_NEAR(expected.x(), 4.0f / 3.0f, 0.1f);

    // The first transform, and Bullet's construction defaults.
    Physics3DRigidBodyInfo info;
    info.mass = 1;
    info.shape = Physics3DShape::createSphere(1);
    Mat4::createTranslation(1, 2, 3, &info.originalTransform);
    Physics3DRigidBody* placed = Physics3DRigidBody::create(&info);
    EXPECT_EQ(placed->getWorldTransform().m[13], 2);
    EXPECT_FLOAT_EQ(placed->getFriction(), 0.5f);
    EXPECT_EQ(placed->getRestitution(), 0);
    EXPECT_EQ(placed->getLinearDamping(), 0);
    EXPECT_EQ(placed->getRigidBody()->getActivationState(), ACTIVE_TAG);
    EXPECT_EQ(info.shape->getReferenceCount(), 2u); // the pool's and the body's
    // The record is used again with only this flag changed. The second body takes its own
    // reference to the shape, so the count of 2 has to be checked before this.
    info.disableSleep = true;
    EXPECT_EQ(Physics3DRigidBody::create(&info)->getRigidBody()->getActivationState(), DISABLE_DEACTIVATION);
}

TEST(Physics3DRigidBody, AccessorsReadBackWhatTheyGave)
{
    AutoreleasePool pool;
    Physics3DRigidBody* body = makeBody(2);
    Mat4 pose;
    Mat4::createRotationY(0.5f, &pose);
    // Written after createRotationY has filled the matrix. Index 12 is the x of the translation,
    // as the matrix is stored column by column.
    pose.m[12] = 3;

    // A row is set and read back at once, so a later row may overwrite an earlier one's value:
    // setMassProps, for example, replaces the inverse inertia checked before it. The lambdas hold
    // body and pose by reference and run only in the loop.
    struct Case {
        const char* name;
        std::function<void()> set;
        std::function<Vec3()> get;
        Vec3 expected;
    };
    auto f = [](float v) { return Vec3(v, 0, 0); };
    const Case cases[] = {
        {"linear velocity", [&] { body->setLinearVelocity(Vec3(1, 2, 3)); }, [&] { return body->getLinearVelocity(); },
         Vec3(1, 2, 3)},
        {"angular velocity", [&] { body->setAngularVelocity(Vec3(0, 4, 0)); },
         [&] { return body->getAngularVelocity(); }, Vec3(0, 4, 0)},
        {"linear factor", [&] { body->setLinearFactor(Vec3(1, 0, 1)); }, [&] { return body->getLinearFactor(); },
         Vec3(1, 0, 1)},
        {"angular factor from one number", [&] { body->setAngularFactor(0.5f); },
         [&] { return body->getAngularFactor(); }, Vec3(0.5f, 0.5f, 0.5f)},
        {"angular factor", [&] { body->setAngularFactor(Vec3(0, 1, 0)); }, [&] { return body->getAngularFactor(); },
         Vec3(0, 1, 0)},
        {"gravity", [&] { body->setGravity(Vec3(0, -3, 0)); }, [&] { return body->getGravity(); }, Vec3(0, -3, 0)},
        {"inverse inertia", [&] { body->setInvInertiaDiagLocal(Vec3(1, 2, 3)); },
         [&] { return body->getInvInertiaDiagLocal(); }, Vec3(1, 2, 3)},
        {"damping", [&] { body->setDamping(0.25f, 0.75f); },
         [&] { return Vec3(body->getLinearDamping(), body->getAngularDamping(), 0); }, Vec3(0.25f, 0.75f, 0)},
        {"mass", [&] { body->setMassProps(4, Vec3(1, 1, 1)); }, [&] { return f(body->getInvMass()); }, f(0.25f)},
        {"restitution", [&] { body->setRestitution(0.3f); }, [&] { return f(body->getRestitution()); }, f(0.3f)},
        {"friction", [&] { body->setFriction(0.7f); }, [&] { return f(body->getFriction()); }, f(0.7f)},
        {"rolling friction", [&] { body->setRollingFriction(0.1f); }, [&] { return f(body->getRollingFriction()); },
         f(0.1f)},
        {"hit fraction", [&] { body->setHitFraction(0.6f); }, [&] { return f(body->getHitFraction()); }, f(0.6f)},
        {"ccd threshold", [&] { body->setCcdMotionThreshold(0.2f); },
         [&] { return f(body->getCcdMotionThreshold()); }, f(0.2f)},
        {"ccd radius", [&] { body->setCcdSweptSphereRadius(0.4f); },
         [&] { return f(body->getCcdSweptSphereRadius()); }, f(0.4f)},
        {"centre of mass", [&] { body->setCenterOfMassTransform(pose); },
         [&] {
             // The x of the translation plus two terms of the rotation, of size about 0.878 (cos
             // 0.5) and 0.479 (sin 0.5). A transposed rotation would keep the first but flip the
             // sign of the second.
             const Mat4 m = body->getCenterOfMassTransform();
             return Vec3(m.m[12], m.m[0], m.m[8]);
         },
         Vec3(3, pose.m[0], pose.m[8])},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.set();
        expectVec3(c.get(), c.expected);
    }
    // The centre of mass is the body's world transform.
    EXPECT_EQ(body->getWorldTransform().m[12], 3);
}

TEST(Physics3DRigidBody, ForcesAccumulateAndImpulsesChangeVelocity)
{
    AutoreleasePool pool;
    Physics3DRigidBody* body = makeBody(2);
    body->applyCentralForce(Vec3(1, 0, 0));
    body->applyForce(Vec3(0, 2, 0), Vec3(1, 0, 0));
    expectVec3(body->getTotalForce(), Vec3(1, 2, 0));
    // A force off the centre turns: (1, 0, 0) x (0, 2, 0) = (0, 0, 2).
    body->applyTorque(Vec3(1, 0, 0));
    expectVec3(body->getTotalTorque(), Vec3(1, 0, 2));

    body->applyCentralImpulse(Vec3(2, 0, 0));
    // An impulse changes the velocity at once, divided by the mass: 2 / 2 = 1. The forces above do
    // not show here, because they act only when a world steps the body.
    expectVec3(body->getLinearVelocity(), Vec3(1, 0, 0));
    body->applyImpulse(Vec3(0, 0, 2), Vec3(0, 0, 0));
    expectVec3(body->getLinearVelocity(), Vec3(1, 0, 1));
    body->applyTorqueImpulse(Vec3(0, 1, 0));
    EXPECT_GT(body->getAngularVelocity().y, 0);

    body->setDamping(0.5f, 0);
    // Over a time of 1, a linear damping of 0.5 halves the velocity: (1, 0, 1) becomes (0.5, 0,
    // 0.5).
    body->applyDamping(1);
    expectVec3(body->getLinearVelocity(), Vec3(0.5f, 0, 0.5f));
}

TEST(Physics3DRigidBody, KinematicBodiesNeverSleepAndWakeWhenReleased)
{
    AutoreleasePool pool;
    Physics3DRigidBody* body = makeBody(1);
    body->setKinematic(true);
    EXPECT_TRUE(body->isKinematic());
    EXPECT_EQ(body->getRigidBody()->getActivationState(), DISABLE_DEACTIVATION);
    // Asking a kinematic body to sleep changes nothing.
    body->setActive(false);
    EXPECT_EQ(body->getRigidBody()->getActivationState(), DISABLE_DEACTIVATION);
    body->setKinematic(false);
    EXPECT_FALSE(body->isKinematic());
    // Bullet's setActivationState does not leave DISABLE_DEACTIVATION, so coming out of kinematic
    // mode has to force the state. Otherwise the request to sleep below would have no effect.
    EXPECT_EQ(body->getRigidBody()->getActivationState(), ACTIVE_TAG);
    body->setActive(false);
    EXPECT_EQ(body->getRigidBody()->getActivationState(), WANTS_DEACTIVATION);
    body->setActive(true);
    EXPECT_EQ(body->getRigidBody()->getActivationState(), ACTIVE_TAG);
}

TEST(Physics3DRigidBody, ConstraintListHoldsEachConstraintOnce)
{
    AutoreleasePool pool;
    Physics3DRigidBody* a = makeBody(1);
    Physics3DRigidBody* b = makeBody(1);
    // Creating a constraint makes it refer to its bodies but does not enter it in their lists:
    // third also joins a, yet a's count below is 1 after first alone is added.
    auto* first = Physics3DHingeConstraint::create(a, Vec3(0, 0, 0), Vec3(0, 1, 0));
    auto* second = Physics3DHingeConstraint::create(b, Vec3(0, 0, 0), Vec3(0, 1, 0));
    auto* third = Physics3DHingeConstraint::create(a, b, Mat4(), Mat4());

    a->addConstraint(first);
    a->addConstraint(first);
    EXPECT_EQ(a->getConstraintCount(), 1u);
    EXPECT_EQ(first->getReferenceCount(), 2u);
    // second joins only b, yet a accepts it: the list does not check that a constraint belongs to
    // the body.
    a->addConstraint(second);
    a->addConstraint(third);
    // The list keeps the order of adding and counts from 0, so third is at 2, and 3 is one past
    // the end, which gives null.
    EXPECT_EQ(a->getConstraint(2), third);
    EXPECT_EQ(a->getConstraint(3), nullptr);

    // Removing what is not listed, or an index past the end, changes nothing.
    b->removeConstraint(first);
    a->removeConstraint(7u);
    EXPECT_EQ(a->getConstraintCount(), 3u);
    a->removeConstraint(second);
    EXPECT_EQ(second->getReferenceCount(), 1u);
    ASSERT_EQ(a->getConstraintCount(), 2u);
    EXPECT_EQ(a->getConstraint(0), first);
    // Removing closes the gap: third moves from index 2 to 1, and to 0 after the next removal.
    // Indices kept from before a removal are stale.
    EXPECT_EQ(a->getConstraint(1), third);
    // The u suffix matters here: a plain 0 would also convert to a null constraint pointer,
    // leaving the call ambiguous between the two overloads.
    a->removeConstraint(0u);
    EXPECT_EQ(a->getConstraint(0), third);
    EXPECT_EQ(first->getReferenceCount(), 1u);
    // A body and a constraint joining it hold each other: the list lets go first.
    a->removeConstraint(third);
}
