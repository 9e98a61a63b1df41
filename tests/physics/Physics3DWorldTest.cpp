// The 3D physics world: bodies falling and coming to rest on grounds of every kind, fixed steps,
// ray casts, collision callbacks (also ones that change the world), constraints holding their
// bodies, and what becomes of bodies and constraints when the world goes.
#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <functional>
#include <vector>

#include "rook/foundation/AutoreleasePool.h"
#include "rook/physics/3d/Physics3D6DofConstraint.h"
#include "rook/physics/3d/Physics3DConeTwistConstraint.h"
#include "rook/physics/3d/Physics3DHingeConstraint.h"
#include "rook/physics/3d/Physics3DPointToPointConstraint.h"
#include "rook/physics/3d/Physics3DRigidBody.h"
#include "rook/physics/3d/Physics3DShape.h"
#include "rook/physics/3d/Physics3DSliderConstraint.h"
#include "rook/physics/3d/Physics3DWorld.h"

using namespace rook;

namespace {

Mat4 at(float x, float y, float z)
{
    Mat4 m;
    Mat4::createTranslation(x, y, z, &m);
    return m;
}

Physics3DRigidBody* makeBody(Physics3DShape* shape, float mass, const Mat4& pose)
{
    Physics3DRigidBodyInfo info;
    info.mass = mass;
    info.shape = shape;
    info.originalTransform = pose;
    return Physics3DRigidBody::create(&info);
}

Vec3 positionOf(Physics3DObject* object, const Vec3& local = Vec3())
{
    Vec3 world;
    object->getWorldTransform().transformPoint(local, &world);
    return world;
}

class Physics3DWorldTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Physics3DWorldInfo info;
        info.gravity = Vec3(0, -9.8f, 0);
        world = Physics3DWorld::create(&info);
        world->retain();
    }
    void TearDown() override
    {
        world->release();
        pool.clear();
    }

    // A static box whose top face is at height 0.
    Physics3DRigidBody* addGround()
    {
        Physics3DRigidBody* ground = makeBody(Physics3DShape::createBox(Vec3(40, 2, 40)), 0, at(0, -1, 0));
        world->addPhysics3DObject(ground);
        return ground;
    }

    void run(int steps, float dt = 1.0f / 60.0f)
    {
        for (int i = 0; i < steps; ++i)
            world->stepSimulate(dt);
    }

    AutoreleasePool pool;
    Physics3DWorld* world = nullptr;
};

} // namespace

TEST_F(Physics3DWorldTest, BodiesComeToRestAtTheHeightTheirShapesGive)
{
    struct Case {
        const char* name;
        Physics3DShape* shape;
        float restHeight; // of the centre, over a ground at 0
    };
    const Case cases[] = {
        {"box", Physics3DShape::createBox(Vec3(1, 1, 1)), 0.5f},
        {"tall box", Physics3DShape::createBox(Vec3(1, 3, 1)), 1.5f},
        {"sphere", Physics3DShape::createSphere(0.5f), 0.5f},
        {"upright capsule", Physics3DShape::createCapsule(0.5f, 1), 1.0f},
        {"upright cylinder", Physics3DShape::createCylinder(1, 2), 1.0f},
        {"compound", Physics3DShape::createCompoundShape({{Physics3DShape::createBox(Vec3(1, 1, 1)), at(0, 1, 0)}}),
         -0.5f},
    };
    addGround();
    std::vector<Physics3DRigidBody*> bodies;
    float x = -15;
    for (const Case& c : cases) {
        Physics3DRigidBody* body = makeBody(c.shape, 1, at(x, 4, 0));
        world->addPhysics3DObject(body);
        bodies.push_back(body);
        x += 6;
    }
    run(300);
    for (size_t i = 0; i < bodies.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        // Bullet lets resting bodies sink into their collision margins (0.04 each) by a little.
        EXPECT_NEAR(positionOf(bodies[i]).y, cases[i].restHeight, 0.05f);
        EXPECT_NEAR(bodies[i]->getLinearVelocity().length(), 0, 0.05f);
    }
}

TEST_F(Physics3DWorldTest, GroundsOfMeshesAndHeightFieldsCarryBoxes)
{
    // A flat triangle mesh at height 0 and a flat float height field at height 2 (Bullet
    // centres a field between its lowest and highest heights: 0..4 puts height 2 at 0, so the
    // body is placed over that).
    const std::vector<Vec3> triangles = {{-5, 0, -5}, {-5, 0, 5}, {5, 0, 5}, {-5, 0, -5}, {5, 0, 5}, {5, 0, -5}};
    world->addPhysics3DObject(makeBody(Physics3DShape::createMesh(triangles.data(), 2), 0, at(-10, 0, 0)));
    std::vector<float> heights(16, 2.0f);
    world->addPhysics3DObject(
        makeBody(Physics3DShape::createHeightfield(4, 4, heights.data(), 1, 0, 4, true, false), 0, at(10, 0, 0)));
    // A mesh without triangles is passed through without crashing Bullet.
    world->addPhysics3DObject(makeBody(Physics3DShape::createMesh(nullptr, 0), 0, at(0, 0, 0)));

    Physics3DRigidBody* onMesh = makeBody(Physics3DShape::createBox(Vec3(1, 1, 1)), 1, at(-10, 3, 0));
    Physics3DRigidBody* onField = makeBody(Physics3DShape::createBox(Vec3(1, 1, 1)), 1, at(10, 3, 0));
    Physics3DRigidBody* throughEmpty = makeBody(Physics3DShape::createSphere(0.5f), 1, at(0, 3, 0));
    for (auto* body : {onMesh, onField, throughEmpty})
        world->addPhysics3DObject(body);
    run(240);
    EXPECT_NEAR(positionOf(onMesh).y, 0.5f, 0.06f);
    EXPECT_NEAR(positionOf(onField).y, 0.5f, 0.06f);
    EXPECT_LT(positionOf(throughEmpty).y, -5);
    Physics3DHitInfo hit;
    EXPECT_FALSE(world->rayCast(Vec3(0, 10, 0), Vec3(0, -1, 0.01f), &hit) && hit.hitObj != throughEmpty);
}

TEST_F(Physics3DWorldTest, StepsAreFixedAtASixtiethOfASecondAndAtMostThree)
{
    Physics3DRigidBody* body = makeBody(Physics3DShape::createSphere(0.5f), 1, at(0, 100, 0));
    world->addPhysics3DObject(body);
    // 0.1 s of time: three steps of 1/60 s; the rest is dropped.
    world->stepSimulate(0.1f);
    EXPECT_NEAR(body->getLinearVelocity().y, -9.8f * 3 / 60, 1e-4f);
    // 0.01 s: no step yet, then the time built up makes one.
    world->stepSimulate(0.01f);
    EXPECT_NEAR(body->getLinearVelocity().y, -9.8f * 3 / 60, 1e-4f);
    world->stepSimulate(0.01f);
    EXPECT_NEAR(body->getLinearVelocity().y, -9.8f * 4 / 60, 1e-4f);
}

TEST_F(Physics3DWorldTest, RayCastsReportTheClosestHit)
{
    Physics3DRigidBody* ground = addGround();
    Physics3DRigidBody* box = makeBody(Physics3DShape::createBox(Vec3(2, 2, 2)), 0, at(0, 1, 0));
    world->addPhysics3DObject(box);
    run(1);

    struct Case {
        const char* name;
        Vec3 from, to;
        Physics3DObject* object;
        Vec3 position, normal;
    };
    const Case cases[] = {
        {"down onto the box", Vec3(0, 10, 0), Vec3(0, -10, 0), box, Vec3(0, 2, 0), Vec3(0, 1, 0)},
        {"into the box's side", Vec3(-10, 1, 0.5f), Vec3(10, 1, 0.5f), box, Vec3(-1, 1, 0.5f), Vec3(-1, 0, 0)},
        {"down beside the box", Vec3(5, 10, 5), Vec3(5, -10, 5), ground, Vec3(5, 0, 5), Vec3(0, 1, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Physics3DHitInfo hit;
        ASSERT_TRUE(world->rayCast(c.from, c.to, &hit));
        EXPECT_EQ(hit.hitObj, c.object);
        EXPECT_NEAR(hit.hitPosition.distance(c.position), 0, 0.05f);
        EXPECT_NEAR(hit.hitNormal.distance(c.normal), 0, 1e-3f);
    }

    // A miss clears the object and leaves what the caller put in the rest.
    Physics3DHitInfo miss;
    miss.hitObj = box;
    miss.hitPosition = Vec3(7, 7, 7);
    miss.hitNormal = Vec3(8, 8, 8);
    EXPECT_FALSE(world->rayCast(Vec3(0, 10, 0), Vec3(0, 5, 0), &miss));
    EXPECT_EQ(miss.hitObj, nullptr);
    EXPECT_EQ(miss.hitPosition, Vec3(7, 7, 7));
    EXPECT_EQ(miss.hitNormal, Vec3(8, 8, 8));
}

TEST_F(Physics3DWorldTest, CollisionCallbacksReceiveTheContactsInManifoldOrder)
{
    run(10); // no objects: nothing to call
    Physics3DRigidBody* ground = addGround();
    Physics3DRigidBody* box = makeBody(Physics3DShape::createBox(Vec3(1, 1, 1)), 1, at(0, 0.5f, 0));
    world->addPhysics3DObject(box);

    run(1);

    // Set on an object that is in the world already: it counts from the next step.
    std::vector<std::pair<const char*, Physics3DCollisionInfo>> calls;
    box->setCollisionCallback([&](const Physics3DCollisionInfo& info) { calls.emplace_back("box", info); });
    run(1);
    ASSERT_EQ(calls.size(), 1u);
    const Physics3DCollisionInfo& info = calls[0].second;
    const bool boxFirst = info.objA == box;
    EXPECT_EQ(boxFirst ? info.objB : info.objA, ground);
    ASSERT_FALSE(info.collisionPointList.empty());
    for (const auto& point : info.collisionPointList) {
        // The box's bottom face on the ground's top: points at height 0, normal along Y.
        EXPECT_NEAR(point.worldPositionOnA.y, 0, 0.05f);
        EXPECT_NEAR(point.worldPositionOnB.y, 0, 0.05f);
        EXPECT_NEAR(std::fabs(point.worldNormalOnB.y), 1, 1e-3f);
        const Vec3 localOnBox = boxFirst ? point.localPositionOnA : point.localPositionOnB;
        EXPECT_NEAR(localOnBox.y, -0.5f, 0.05f);
    }

    // Both with callbacks: A's runs before B's with the same record.
    calls.clear();
    ground->setCollisionCallback([&](const Physics3DCollisionInfo& i) { calls.emplace_back("ground", i); });
    run(1);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_STREQ(calls[0].first, boxFirst ? "box" : "ground");
    EXPECT_EQ(calls[0].second.objA, calls[1].second.objA);
    EXPECT_EQ(calls[0].second.collisionPointList.size(), calls[1].second.collisionPointList.size());

    // Without callbacks the contacts are not read at all.
    calls.clear();
    box->setCollisionCallback(nullptr);
    ground->setCollisionCallback(nullptr);
    run(1);
    EXPECT_FALSE(world->needCollisionChecking());
    EXPECT_TRUE(calls.empty());
}

// A callback may take objects out of the world (the last reference with them) and replace its
// own callback: the remaining contacts are still delivered and nothing is used after it ends.
TEST_F(Physics3DWorldTest, CallbacksMayChangeTheWorldWhileContactsAreDelivered)
{
    addGround();
    std::vector<Physics3DRigidBody*> boxes;
    int calls = 0;
    for (int i = 0; i < 4; ++i) {
        Physics3DRigidBody* box = makeBody(Physics3DShape::createBox(Vec3(1, 1, 1)), 1, at(i * 3.0f, 0.5f, 0));
        box->setCollisionCallback([this, box, &calls](const Physics3DCollisionInfo&) {
            ++calls;
            box->setCollisionCallback([](const Physics3DCollisionInfo&) {});
            world->removePhysics3DObject(box);
        });
        world->addPhysics3DObject(box);
        boxes.push_back(box);
    }
    pool.clear(); // the world holds the only references now
    run(1);
    EXPECT_EQ(calls, 4);
    EXPECT_EQ(world->getPhysicsObjects().size(), 1u);
    run(5);
}

TEST_F(Physics3DWorldTest, ObjectsJoinOneWorldOnce)
{
    Physics3DRigidBody* body = makeBody(Physics3DShape::createSphere(1), 1, Mat4());
    world->addPhysics3DObject(body);
    world->addPhysics3DObject(body);
    EXPECT_EQ(world->getPhysicsObjects().size(), 1u);
    EXPECT_EQ(body->getReferenceCount(), 2u);
    EXPECT_EQ(world->findPhysics3DObject(body->getRigidBody()), body);

    // Bullet cannot hold a body in two worlds; nor a body that was never built.
    Physics3DWorld* other = Physics3DWorld::create(nullptr);
    other->addPhysics3DObject(body);
    auto* unbuilt = new Physics3DRigidBody();
    other->addPhysics3DObject(unbuilt);
    EXPECT_TRUE(other->getPhysicsObjects().empty());
    EXPECT_EQ(other->getDynamicsWorld()->getNumCollisionObjects(), 0);
    unbuilt->release();

    // Removing leaves the object naming the world; an absent object changes nothing.
    body->setPhysicsWorld(world);
    world->removePhysics3DObject(body);
    world->removePhysics3DObject(body);
    EXPECT_EQ(body->getReferenceCount(), 1u);
    EXPECT_EQ(body->getPhysicsWorld(), world);
    EXPECT_EQ(world->findPhysics3DObject(body->getRigidBody()), nullptr);
    EXPECT_EQ(world->getDynamicsWorld()->getNumCollisionObjects(), 0);
}

TEST_F(Physics3DWorldTest, ConstraintsAreListedInBothBodiesAndReleasedByEach)
{
    Physics3DRigidBody* a = makeBody(Physics3DShape::createSphere(1), 1, Mat4());
    Physics3DRigidBody* b = makeBody(Physics3DShape::createSphere(1), 1, at(3, 0, 0));
    world->addPhysics3DObject(a);
    world->addPhysics3DObject(b);
    Physics3DConstraint* c = Physics3DPointToPointConstraint::create(a, b, Vec3(1.5f, 0, 0), Vec3(-1.5f, 0, 0));
    c->retain();
    world->addPhysics3DConstraint(c);
    world->addPhysics3DConstraint(c);
    EXPECT_EQ(world->getDynamicsWorld()->getNumConstraints(), 1);
    EXPECT_EQ(a->getConstraint(0), c);
    EXPECT_EQ(b->getConstraint(0), c);
    EXPECT_EQ(c->getReferenceCount(), 4u); // ours, the pool's, and one per body

    world->removePhysics3DConstraint(c);
    EXPECT_EQ(world->getDynamicsWorld()->getNumConstraints(), 0);
    EXPECT_EQ(a->getConstraintCount(), 0u);
    EXPECT_EQ(b->getConstraintCount(), 0u);
    EXPECT_EQ(c->getReferenceCount(), 2u);

    world->addPhysics3DConstraint(c, false);
    world->removeAllPhysics3DConstraints();
    EXPECT_EQ(world->getDynamicsWorld()->getNumConstraints(), 0);
    EXPECT_EQ(c->getReferenceCount(), 2u);
    c->release();
}

// Each kind of constraint, hanging a box under gravity from a static anchor or a second body:
// after two seconds what the constraint keeps still holds.
TEST_F(Physics3DWorldTest, ConstraintsHoldTheirBodies)
{
    Mat4 turnedToY; // a frame whose X axis is the world's Y (the slider's and cone's axis)
    Mat4::createRotationZ(static_cast<float>(M_PI / 2), &turnedToY);

    struct Case {
        const char* name;
        std::function<Physics3DConstraint*(Physics3DRigidBody* anchor, Physics3DRigidBody* box)> make;
        std::function<void(Physics3DRigidBody* box)> check;
    };
    const Case cases[] = {
        {"point to point",
         [](Physics3DRigidBody* anchor, Physics3DRigidBody* box) {
             return Physics3DPointToPointConstraint::create(anchor, box, Vec3(0, -1, 0), Vec3(0, 1, 0));
         },
         // The box swings, its top held at the anchor's pivot.
         [](Physics3DRigidBody* box) { EXPECT_NEAR(positionOf(box, Vec3(0, 1, 0)).distance(Vec3(0, 9, 0)), 0, 0.02f); }},
        {"hinge about Z",
         [](Physics3DRigidBody* anchor, Physics3DRigidBody* box) {
             return Physics3DHingeConstraint::create(anchor, box, Vec3(0, -1, 0), Vec3(0, 1, 0), Vec3(0, 0, 1),
                                                     Vec3(0, 0, 1));
         },
         // The box swings in the XY plane only.
         [](Physics3DRigidBody* box) {
             EXPECT_NEAR(positionOf(box, Vec3(0, 1, 0)).distance(Vec3(0, 9, 0)), 0, 0.02f);
             EXPECT_NEAR(positionOf(box).z, 0, 1e-3f);
             EXPECT_NEAR(positionOf(box, Vec3(0, 0, 1)).z, 1, 1e-3f);
         }},
        {"slider along Y",
         [turnedToY](Physics3DRigidBody* anchor, Physics3DRigidBody* box) {
             auto* slider = Physics3DSliderConstraint::create(anchor, box, turnedToY, turnedToY, true);
             slider->setLowerLinLimit(-3);
             slider->setUpperLinLimit(3);
             return slider;
         },
         // Free to slide down to its limit, held on the axis.
         [](Physics3DRigidBody* box) {
             EXPECT_NEAR(positionOf(box).x, 0, 0.01f);
             EXPECT_NEAR(positionOf(box).z, 0, 0.01f);
             EXPECT_NEAR(positionOf(box).y, 10 - 3, 0.1f);
         }},
        {"cone twist",
         [](Physics3DRigidBody* anchor, Physics3DRigidBody* box) {
             Mat4 frameB = at(0, 1, 0);
             return Physics3DConeTwistConstraint::create(anchor, box, at(0, -1, 0), frameB);
         },
         [](Physics3DRigidBody* box) { EXPECT_NEAR(positionOf(box, Vec3(0, 1, 0)).distance(Vec3(0, 9, 0)), 0, 0.02f); }},
        {"six degrees locked",
         [](Physics3DRigidBody* anchor, Physics3DRigidBody* box) {
             auto* joint = Physics3D6DofConstraint::create(anchor, box, at(0, -2, 0), Mat4(), true);
             joint->setLinearLowerLimit(Vec3(0, 0, 0));
             joint->setLinearUpperLimit(Vec3(0, 0, 0));
             return joint;
         },
         [](Physics3DRigidBody* box) { EXPECT_NEAR(positionOf(box).distance(Vec3(0, 8, 0)), 0, 0.05f); }},
        {"six degrees, one body",
         [](Physics3DRigidBody*, Physics3DRigidBody* box) {
             auto* joint = Physics3D6DofConstraint::create(box, Mat4(), true);
             joint->setLinearLowerLimit(Vec3(0, 0, 0));
             joint->setLinearUpperLimit(Vec3(0, 0, 0));
             return joint;
         },
         // Tied to its place in the world.
         [](Physics3DRigidBody* box) { EXPECT_NEAR(positionOf(box).distance(Vec3(0, 8, 0)), 0, 0.05f); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AutoreleasePool casePool;
        Physics3DWorld* own = Physics3DWorld::create(nullptr);
        Physics3DRigidBody* anchor = makeBody(Physics3DShape::createBox(Vec3(1, 1, 1)), 0, at(0, 10, 0));
        Physics3DRigidBody* box = makeBody(Physics3DShape::createBox(Vec3(1, 1, 1)), 1, at(0, 8, 0));
        box->setActive(true);
        own->addPhysics3DObject(anchor);
        own->addPhysics3DObject(box);
        Physics3DConstraint* constraint = c.make(anchor, box);
        ASSERT_NE(constraint, nullptr);
        own->addPhysics3DConstraint(constraint);
        // A push sideways: the joint must pull the box back.
        box->applyCentralImpulse(Vec3(0.5f, 0, 0));
        for (int i = 0; i < 120; ++i)
            own->stepSimulate(1.0f / 60.0f);
        c.check(box);
    }
}

// A body may outlive its world, also with constraints still listed: it forgets the world
// rather than reach into it.
TEST_F(Physics3DWorldTest, BodiesOutlivingTheirWorldForgetIt)
{
    Physics3DRigidBody* a = makeBody(Physics3DShape::createSphere(1), 1, Mat4());
    Physics3DRigidBody* b = makeBody(Physics3DShape::createSphere(1), 1, at(3, 0, 0));
    a->retain();
    b->retain();
    auto* other = Physics3DWorld::create(nullptr);
    other->retain();
    for (auto* body : {a, b}) {
        body->setPhysicsWorld(other);
        other->addPhysics3DObject(body);
    }
    auto* hinge = Physics3DHingeConstraint::create(a, b, Mat4(), Mat4());
    other->addPhysics3DConstraint(hinge);
    // Taken out of the world before it goes (as a node leaving its scene does), and listed in a
    // body that it does not join, so that nothing holds that body but us.
    other->removePhysics3DObject(a);
    auto* unrelated = Physics3DPointToPointConstraint::create(b, Vec3());
    a->addConstraint(unrelated);
    pool.clear();

    other->release();
    EXPECT_EQ(a->getPhysicsWorld(), nullptr);
    EXPECT_EQ(b->getPhysicsWorld(), nullptr);
    EXPECT_EQ(b->getConstraintCount(), 0u);
    // The hinge is still listed in a (a was out of the world when it went), holding a.
    EXPECT_EQ(a->getConstraintCount(), 2u);
    b->release();
    a->removeConstraint(hinge);
    a->release(); // with the unrelated constraint still listed
}
