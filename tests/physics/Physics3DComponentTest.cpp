// The 3D physics component and the physics 3D sprite in a scene made with physics, driven by the
// director: syncs in both directions with offsets, scale and parents, the order in which
// components sync, joining and leaving the world as nodes enter and leave, and a sprite falling
// onto a ground in frames read back from the GL.
#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "rook/3d/Sprite3DCache.h"
#include "rook/3d/Sprite3DMaterial.h"
#include "rook/foundation/AutoreleasePool.h"
#include "rook/foundation/Director.h"
#include "rook/physics/3d/Physics3DComponent.h"
#include "rook/physics/3d/Physics3DConversions.h"
#include "rook/physics/3d/Physics3DHingeConstraint.h"
#include "rook/physics/3d/Physics3DRigidBody.h"
#include "rook/physics/3d/Physics3DShape.h"
#include "rook/physics/3d/Physics3DWorld.h"
#include "rook/physics/3d/PhysicsSprite3D.h"
#include "rook/scene/Camera.h"
#include "rook/scene/Scene.h"
#include "tests/physics/PhysicsModels.h"
#include "tests/support/DirectorFixture.h"
#include "tests/support/TempDir.h"

using namespace rook;
using SyncFlag = Physics3DComponent::SyncFlag;

namespace {

void expectVec3(const Vec3& actual, const Vec3& expected, float tolerance = 1e-4f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

Physics3DRigidBody* makeBody(Physics3DShape* shape, float mass, const Vec3& position = Vec3())
{
    Physics3DRigidBodyInfo info;
    info.mass = mass;
    info.shape = shape;
    Mat4::createTranslation(position, &info.originalTransform);
    return Physics3DRigidBody::create(&info);
}

Vec3 origin(const Mat4& m) { return Vec3(m.m[12], m.m[13], m.m[14]); }

class Physics3DComponentTest : public rooktest::DirectorFixture {
protected:
    void SetUp() override
    {
        DirectorFixture::SetUp();
        scene = Scene::createWithPhysics();
        ASSERT_NE(scene, nullptr);
        world = scene->getPhysics3DWorld();
        ASSERT_NE(world, nullptr);
        director->runWithScene(scene);
        frame();
    }
    void TearDown() override
    {
        Sprite3DCache::destroyInstance();
        Sprite3DMaterial::releaseBuiltInMaterial();
        Sprite3DMaterial::releaseCachedMaterial();
        DirectorFixture::TearDown();
    }

    // A node holding a component around a dynamic unit box.
    Node* bodyNode(Physics3DComponent** component = nullptr, const Vec3& translation = Vec3(),
                   const Quaternion& rotation = Quaternion(0, 0, 0, 0))
    {
        Node* node = Node::create();
        auto* c = Physics3DComponent::create(makeBody(Physics3DShape::createBox(Vec3(1, 1, 1)), 1), translation, rotation);
        node->addComponent(c);
        if (component)
            *component = c;
        return node;
    }

    Scene* scene = nullptr;
    Physics3DWorld* world = nullptr;
};

} // namespace

TEST_F(Physics3DComponentTest, ComponentTakesTheFixedName)
{
    EXPECT_EQ(Physics3DComponent::getPhysics3DComponentName(), "___Physics3DComponent___");
    EXPECT_EQ(Physics3DComponent::create()->getName(), "___Physics3DComponent___");
    EXPECT_EQ(Physics3DComponent::create()->getPhysics3DObject(), nullptr);
    // A scene made without physics has no world; one made with it has gravity down Y.
    EXPECT_EQ(Scene::create()->getPhysics3DWorld(), nullptr);
    expectVec3(world->getGravity(), Vec3(0, -9.8f, 0));
    EXPECT_FALSE(world->isDebugDrawEnabled());
}

TEST_F(Physics3DComponentTest, NodeToPhysicsDropsTheNodesScale)
{
    Physics3DComponent* component = nullptr;
    Node* node = bodyNode(&component);
    node->setPosition3D(Vec3(1, 2, 3));
    node->setScale(2);
    const Quaternion turn(Vec3(0, 1, 0), 0.6f);
    node->setRotationQuat(turn);
    component->syncNodeToPhysics();

    const Mat4 pose = component->getPhysics3DObject()->getWorldTransform();
    expectVec3(origin(pose), Vec3(1, 2, 3));
    Mat4 rotation;
    Mat4::createRotation(turn, &rotation);
    for (int i : {0, 1, 2, 4, 5, 6, 8, 9, 10})
        EXPECT_NEAR(pose.m[i], rotation.m[i], 1e-5f) << i;
}

TEST_F(Physics3DComponentTest, PhysicsToNodeAppliesTheOffsetAndKeepsTheScale)
{
    Physics3DComponent* component = nullptr;
    Node* node = bodyNode(&component, Vec3(0, 1, 0));
    node->setScale(3);
    component->syncPhysicsToNode();
    // The body at the origin puts the node one above it.
    expectVec3(node->getPosition3D(), Vec3(0, 1, 0));
    EXPECT_FLOAT_EQ(node->getScaleX(), 3);

    // Under a moved, turned parent the node's local pose is the body's pose in the parent.
    Node* parent = Node::create();
    parent->setPosition3D(Vec3(10, 0, 0));
    parent->setRotationQuat(Quaternion(Vec3(0, 0, 1), static_cast<float>(M_PI / 2)));
    Physics3DComponent* child = nullptr;
    Node* inner = bodyNode(&child);
    parent->addChild(inner);
    auto* body = static_cast<Physics3DRigidBody*>(child->getPhysics3DObject());
    Mat4 pose;
    Mat4::createTranslation(10, 5, 0, &pose);
    body->setCenterOfMassTransform(pose);
    child->syncPhysicsToNode();
    // Five up in the world is five along the parent's -X... its X axis points up: (5, 0, 0).
    expectVec3(inner->getPosition3D(), Vec3(5, 0, 0));
    expectVec3(origin(inner->getNodeToWorldTransform()), Vec3(10, 5, 0));

    // Round trip: back into the body, through the offset's inverse.
    Physics3DComponent* offset = nullptr;
    Node* third = bodyNode(&offset, Vec3(0, 1, 0), Quaternion(Vec3(1, 0, 0), 0.3f));
    third->setPosition3D(Vec3(4, 4, 4));
    offset->syncNodeToPhysics();
    offset->syncPhysicsToNode();
    expectVec3(third->getPosition3D(), Vec3(4, 4, 4));
}

TEST_F(Physics3DComponentTest, SyncFlagsChooseTheDirections)
{
    struct Case {
        SyncFlag flag;
        bool bodyFollowsNode;
        bool nodeFollowsBody;
    };
    const Case cases[] = {
        {SyncFlag::None, false, false},
        {SyncFlag::NodeToPhysics, true, false},
        {SyncFlag::PhysicsToNode, false, true},
        {SyncFlag::Both, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.flag));
        Physics3DComponent* component = nullptr;
        Node* node = bodyNode(&component);
        component->setSyncFlag(c.flag);
        node->setPosition3D(Vec3(0, 50, 0));
        scene->addChild(node);
        auto* body = static_cast<Physics3DRigidBody*>(component->getPhysics3DObject());
        world->stepSimulate(1.0f / 60);
        // The body starts at the origin and falls; the node was put 50 up.
        const float bodyY = origin(body->getWorldTransform()).y;
        EXPECT_NEAR(bodyY, c.bodyFollowsNode ? 50.0f : 0.0f, 0.01f);
        EXPECT_LT(bodyY, c.bodyFollowsNode ? 50.0f : 0.0f); // it fell a step either way
        EXPECT_FLOAT_EQ(node->getPositionY(), c.nodeFollowsBody ? bodyY : 50.0f);
        node->removeFromParent();
    }
}

TEST_F(Physics3DComponentTest, DescendantsSyncBeforeTheirAncestors)
{
    Physics3DComponent *outer = nullptr, *inner = nullptr, *other = nullptr;
    Node* parent = bodyNode(&outer);
    Node* child = bodyNode(&inner);
    Node* unrelated = bodyNode(&other);
    parent->addChild(child);
    scene->addChild(parent); // the parent enters first, then its child
    scene->addChild(unrelated);
    const auto& list = world->getComponents();
    ASSERT_EQ(list.size(), 3u);
    // The child just before its parent; a component without listed ancestors at the front.
    EXPECT_EQ(list[0], other);
    EXPECT_EQ(list[1], inner);
    EXPECT_EQ(list[2], outer);
    EXPECT_EQ(world->getPhysicsObjects().size(), 3u);
}

TEST_F(Physics3DComponentTest, NodesLeavingAndEnteringTakeTheirBodiesAlong)
{
    Physics3DComponent* component = nullptr;
    Node* node = bodyNode(&component);
    Physics3DObject* body = component->getPhysics3DObject();
    node->retain();
    scene->addChild(node);
    EXPECT_EQ(body->getPhysicsWorld(), world);
    EXPECT_EQ(world->getPhysicsObjects().size(), 1u);

    // Leaving switches the component off: the body leaves the world and the component the list.
    node->removeFromParent();
    EXPECT_FALSE(component->isEnabled());
    EXPECT_TRUE(world->getPhysicsObjects().empty());
    EXPECT_TRUE(world->getComponents().empty());
    EXPECT_EQ(body->getPhysicsWorld(), world);

    // Coming back puts both back once.
    scene->addChild(node);
    EXPECT_TRUE(component->isEnabled());
    EXPECT_EQ(world->getPhysicsObjects().size(), 1u);
    EXPECT_EQ(world->getComponents().size(), 1u);

    // Switched off by hand before leaving, it stays off when it comes back.
    component->setEnabled(false);
    EXPECT_TRUE(world->getPhysicsObjects().empty());
    node->removeFromParent();
    scene->addChild(node);
    EXPECT_FALSE(component->isEnabled());
    EXPECT_TRUE(world->getPhysicsObjects().empty());
    component->setEnabled(true);
    EXPECT_EQ(world->getPhysicsObjects().size(), 1u);

    // Taken off its running node, the component is no longer listed.
    component->retain();
    node->removeComponent(component);
    EXPECT_TRUE(world->getComponents().empty());
    component->release();
    EXPECT_TRUE(world->getComponents().empty());
    node->removeFromParent();
    node->release();
}

TEST_F(Physics3DComponentTest, WorldGoingFirstLeavesComponentsWithoutObjects)
{
    Physics3DComponent* component = nullptr;
    Node* node = bodyNode(&component);
    node->retain();
    component->retain();
    Physics3DObject* body = component->getPhysics3DObject();
    body->retain();
    scene->addChild(node);
    director->replaceScene(Scene::create());
    frame();
    frame();
    // The scene and its world are gone (the node, taken out of the running tree, was kept).
    EXPECT_EQ(body->getPhysicsWorld(), nullptr);
    EXPECT_EQ(component->getPhysics3DObject(), body); // it left the list when its node left
    body->release();
    component->release();
    node->release();
}

TEST_F(Physics3DComponentTest, SpriteWithoutAModelOrShape)
{
    Physics3DRigidBodyInfo info;
    info.mass = 1;
    info.shape = Physics3DShape::createBox(Vec3(1, 1, 1));
    EXPECT_EQ(PhysicsSprite3D::create("no/such/model.obj", &info), nullptr);

    rooktest::TempDir dir;
    const std::string path = rooktest::writeCubeModel(dir, "cube", {255, 0, 0});
    Physics3DRigidBodyInfo shapeless;
    PhysicsSprite3D* sprite = PhysicsSprite3D::create(path, &shapeless);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getPhysicsObj(), nullptr);
    scene->addChild(sprite);
    EXPECT_TRUE(world->getPhysicsObjects().empty());
    EXPECT_TRUE(world->getComponents().empty());
    frame();

    auto* bare = new PhysicsSprite3D();
    EXPECT_EQ(bare->getPhysicsObj(), nullptr);
    bare->setSyncFlag(SyncFlag::None);
    bare->syncPhysicsToNode();
    bare->release();
}

// The road a game takes: a sprite carried by a box falls onto a ground under the scene's
// gravity, frame by frame, and is drawn where it came to rest.
TEST_F(Physics3DComponentTest, SpriteFallsAndIsDrawnWhereItRests)
{
    rooktest::TempDir dir;
    const std::string path = rooktest::writeCubeModel(dir, "cube", {255, 0, 0});
    Camera* camera = scene->getDefaultCamera();
    camera->initPerspective(60, static_cast<float>(kViewWidth) / kViewHeight, 0.1f, 100);
    camera->setPosition3D(Vec3(0, 0.5f, 6));
    camera->lookAt(Vec3(0, 0.5f, 0));

    world->addPhysics3DObject(makeBody(Physics3DShape::createBox(Vec3(20, 2, 20)), 0, Vec3(0, -1, 0)));
    Physics3DRigidBodyInfo info;
    info.mass = 1;
    info.shape = Physics3DShape::createBox(Vec3(1, 1, 1));
    PhysicsSprite3D* cube = PhysicsSprite3D::create(path, &info);
    ASSERT_NE(cube, nullptr);
    cube->setPosition3D(Vec3(0, 3, 0));
    cube->setRotationQuat(Quaternion(Vec3(0, 1, 0), 0.0f));
    scene->addChild(cube);
    EXPECT_EQ(cube->getPhysicsObj()->getPhysicsWorld(), world);

    for (int i = 0; i < 150; ++i)
        frame();
    EXPECT_NEAR(cube->getPositionY(), 0.5f, 0.05f);
    EXPECT_NEAR(cube->getPositionX(), 0, 0.01f);

    // The cube fills the middle of the view; where it started, only the clear colour.
    const rooktest::RGBA middle = pixel(kViewWidth / 2, kViewHeight / 2);
    EXPECT_GT(middle.r, 200);
    EXPECT_LT(middle.g, 40);
    const rooktest::RGBA above = pixel(kViewWidth / 2, kViewHeight / 2 + 230);
    EXPECT_LT(above.r, 40);
}

// Nodes leave their scene before it goes, taking their bodies out of the world: the joints
// between them, still listed in the bodies, go with the world all the same.
TEST_F(Physics3DComponentTest, JointsOfBodiesThatLeftGoWithTheWorld)
{
    Physics3DComponent *first = nullptr, *second = nullptr;
    scene->addChild(bodyNode(&first));
    scene->addChild(bodyNode(&second));
    auto* a = static_cast<Physics3DRigidBody*>(first->getPhysics3DObject());
    auto* b = static_cast<Physics3DRigidBody*>(second->getPhysics3DObject());
    a->retain();
    b->retain();
    world->addPhysics3DConstraint(Physics3DHingeConstraint::create(a, b, Mat4(), Mat4()));
    EXPECT_EQ(a->getConstraintCount(), 1u);
    director->replaceScene(Scene::create());
    frame();
    frame();
    EXPECT_EQ(a->getPhysicsWorld(), nullptr);
    EXPECT_EQ(a->getConstraintCount(), 0u);
    EXPECT_EQ(b->getConstraintCount(), 0u);
    EXPECT_EQ(a->getReferenceCount(), 1u);
    a->release();
    b->release();
}

// A body asleep under its node is synced only when one of the two moves; moving either still
// carries the other along.
TEST_F(Physics3DComponentTest, SleepingBodiesFollowAndLeadTheirNodes)
{
    world->addPhysics3DObject(makeBody(Physics3DShape::createBox(Vec3(20, 2, 20)), 0, Vec3(0, -1, 0)));
    Physics3DComponent* component = nullptr;
    Node* node = bodyNode(&component);
    node->setPosition3D(Vec3(0, 0.5f, 0));
    scene->addChild(node);
    auto* body = static_cast<Physics3DRigidBody*>(component->getPhysics3DObject());
    for (int i = 0; i < 400 && body->getRigidBody()->isActive(); ++i)
        world->stepSimulate(1.0f / 60);
    ASSERT_FALSE(body->getRigidBody()->isActive()) << "the box never fell asleep";
    world->stepSimulate(1.0f / 60);

    // The node moved by hand: the sleeping body goes with it.
    node->setPosition3D(Vec3(3, 0.5f, 0));
    world->stepSimulate(1.0f / 60);
    expectVec3(origin(body->getWorldTransform()), Vec3(3, 0.5f, 0), 1e-3f);
    EXPECT_NEAR(node->getPositionX(), 3, 1e-4f);

    // The body moved by hand, the node following it only: the node goes with it.
    component->setSyncFlag(SyncFlag::PhysicsToNode);
    Mat4 pose;
    Mat4::createTranslation(-2, 0.5f, 0, &pose);
    body->setCenterOfMassTransform(pose);
    world->stepSimulate(1.0f / 60);
    EXPECT_NEAR(node->getPositionX(), -2, 1e-4f);

    // And back to both ways: the node, untouched since, keeps the body where it is.
    component->setSyncFlag(SyncFlag::Both);
    for (int i = 0; i < 3; ++i)
        world->stepSimulate(1.0f / 60);
    EXPECT_NEAR(origin(body->getWorldTransform()).x, -2, 1e-4f);
}

namespace {

// Box i of a small pile: three layers of three by three, each layer shifted so that the boxes
// above land on edges and tumble.
btVector3 pileBoxStart(int i)
{
    const int layer = i / 9;
    return btVector3((i % 3 - 1) * 1.2f + 0.3f * layer, 0.6f + layer * 1.4f, (i % 9 / 3 - 1) * 1.2f - 0.2f * layer);
}
constexpr int kPileBoxes = 27;

// The same pile in plain Bullet calls: a ground, then the boxes, in a world made as the scene's is.
struct PlainPile {
    PlainPile()
        : dispatcher(&configuration),
          world(&dispatcher, &broadphase, &solver, &configuration),
          ground(btVector3(20, 1, 20)),
          box(btVector3(0.5f, 0.5f, 0.5f))
    {
        world.setGravity(btVector3(0, -9.8f, 0));
        add(&ground, 0, btVector3(0, -1, 0));
        for (int i = 0; i < kPileBoxes; ++i)
            add(&box, 1, pileBoxStart(i));
    }
    ~PlainPile()
    {
        for (auto& body : bodies) {
            world.removeRigidBody(body.get());
            delete body->getMotionState();
        }
    }
    void add(btCollisionShape* shape, float mass, const btVector3& at)
    {
        btVector3 inertia(0, 0, 0);
        if (mass != 0)
            shape->calculateLocalInertia(mass, inertia);
        btTransform start = btTransform::getIdentity();
        start.setOrigin(at);
        btRigidBody::btRigidBodyConstructionInfo info(mass, new btDefaultMotionState(start), shape, inertia);
        bodies.push_back(std::make_unique<btRigidBody>(info));
        world.addRigidBody(bodies.back().get());
    }

    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world;
    btBoxShape ground, box;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
};

// The largest difference between two poses, entry by entry.
float poseDifference(const btTransform& a, const btTransform& b)
{
    float largest = (a.getOrigin() - b.getOrigin()).length();
    for (int r = 0; r < 3; ++r)
        largest = std::max(largest, (a.getBasis()[r] - b.getBasis()[r]).length());
    return largest;
}

} // namespace

// Syncing both ways around every step, the engine's boxes fall and tumble just as plain Bullet's
// do in the same world: the syncs write nothing into a body whose node only followed it.
TEST_F(Physics3DComponentTest, BodiesFollowPlainBulletStepForStep)
{
    // A scene of its own, whose world has not yet been stepped by a frame of the director (Bullet
    // keeps the time left over from each step).
    Scene* pile = Scene::createWithPhysics();
    pile->retain();
    pile->onEnter();
    Physics3DWorld* world = pile->getPhysics3DWorld();
    world->addPhysics3DObject(makeBody(Physics3DShape::createBox(Vec3(40, 2, 40)), 0, Vec3(0, -1, 0)));
    std::vector<Node*> nodes;
    std::vector<btRigidBody*> bodies;
    for (int i = 0; i < kPileBoxes; ++i) {
        const Vec3 at = btVector3ToVec3(pileBoxStart(i));
        auto* component = Physics3DComponent::create(makeBody(Physics3DShape::createBox(Vec3(1, 1, 1)), 1, at));
        Node* node = Node::create();
        node->addComponent(component);
        node->setPosition3D(at);
        pile->addChild(node);
        nodes.push_back(node);
        bodies.push_back(static_cast<Physics3DRigidBody*>(component->getPhysics3DObject())->getRigidBody());
    }
    PlainPile plain;
    for (int step = 1; step <= 240; ++step) {
        world->stepSimulate(1.0f / 60);
        plain.world.stepSimulation(1.0f / 60, 3, 1.0f / 60);
        if (step % 60 != 0)
            continue;
        SCOPED_TRACE(step);
        int awake = 0;
        for (int i = 0; i < kPileBoxes; ++i) {
            const btTransform& expected = plain.bodies[static_cast<size_t>(i) + 1]->getWorldTransform();
            ASSERT_LT(poseDifference(bodies[i]->getWorldTransform(), expected), 1e-5f) << "box " << i;
            expectVec3(nodes[i]->getPosition3D(), btVector3ToVec3(expected.getOrigin()), 1e-5f);
            const btQuaternion turn = expected.getRotation();
            const Quaternion& q = nodes[i]->getRotationQuat();
            EXPECT_NEAR(std::fabs(q.x * turn.x() + q.y * turn.y() + q.z * turn.z() + q.w * turn.w()), 1, 1e-5f);
            awake += bodies[i]->isActive() ? 1 : 0;
        }
        if (step == 60) {
            EXPECT_GT(awake, 0) << "the pile should still be moving";
        }
    }
    pile->onExit();
    pile->release();
}

// After steps that moved the body, an unmoved node leaves it exactly as the step left it; a node
// the game moved, turned, or put exactly where the body is (with an offset, where the body must
// then sit below it), still carries the body along.
TEST_F(Physics3DComponentTest, OnlyNodesThatMovedMoveTheirBodies)
{
    enum class Move { None, Shift, Turn, OntoTheBody, HeldByTheNode };
    struct Case {
        const char* name;
        Move move;
        SyncFlag flag;
        Vec3 offset;
    };
    const Case cases[] = {
        {"unmoved", Move::None, SyncFlag::Both, Vec3()},
        {"unmoved, with an offset", Move::None, SyncFlag::Both, Vec3(0, 1, 0)},
        {"shifted", Move::Shift, SyncFlag::Both, Vec3()},
        {"turned only", Move::Turn, SyncFlag::Both, Vec3()},
        {"put where the body is, with an offset", Move::OntoTheBody, SyncFlag::Both, Vec3(0, 1, 0)},
        {"put where the body fell, then held", Move::HeldByTheNode, SyncFlag::NodeToPhysics, Vec3()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Physics3DComponent* component = nullptr;
        Node* node = bodyNode(&component, c.offset);
        component->setSyncFlag(c.flag);
        node->setPosition3D(Vec3(0, 20, 0));
        scene->addChild(node);
        auto* physics = static_cast<Physics3DRigidBody*>(component->getPhysics3DObject());
        btRigidBody* body = physics->getRigidBody();
        body->setAngularVelocity(btVector3(0.7f, 1.3f, -0.4f));
        for (int i = 0; i < 5; ++i)
            world->stepSimulate(1.0f / 60);

        const Mat4 bodyPose = btTransformToMat4(body->getWorldTransform());
        switch (c.move) {
        case Move::None:
            break;
        case Move::Shift:
            node->setPosition3D(node->getPosition3D() + Vec3(2, 0, 0));
            break;
        case Move::Turn:
            node->setRotationQuat(node->getRotationQuat() * Quaternion(Vec3(0, 0, 1), 0.5f));
            break;
        case Move::OntoTheBody: {
            Vec3 scale, translation;
            Quaternion rotation;
            bodyPose.decompose(&scale, &rotation, &translation);
            node->setPosition3D(translation);
            node->setRotationQuat(rotation);
            break;
        }
        case Move::HeldByTheNode: {
            // The body fell away from the node; the node goes to it, and then holds it there.
            EXPECT_LT(origin(bodyPose).y, node->getPositionY() - 0.005f);
            node->setPosition3D(origin(bodyPose));
            world->stepSimulate(1.0f / 60);
            break;
        }
        }
        const btTransform before = body->getWorldTransform();
        component->beforeStep();
        const btTransform after = body->getWorldTransform();
        if (c.move == Move::None) {
            EXPECT_EQ(poseDifference(before, after), 0.0f) << "an unmoved node wrote into its body";
        } else {
            // The body sits where the node says, through the offset's inverse.
            Mat4 expected = node->getNodeToWorldTransform();
            expected = expected * component->getOffsetTransform().getInversed();
            EXPECT_LT(poseDifference(after, mat4ToBtTransform(expected)), 1e-5f);
            EXPECT_GT(poseDifference(before, after), 1e-3f) << "the case moves nothing";
        }
        node->removeFromParent();
    }
}
