// The physics world of a scene: bodies falling under gravity as the closed form says, read back
// from the frame; the automatic, fixed-rate, substep and user steps; queries; the debug view.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "chipmunk/chipmunk.h"
#include "rook/physics/2d/PhysicsBody.h"
#include "rook/physics/2d/PhysicsShape.h"
#include "rook/physics/2d/PhysicsWorld.h"
#include "rook/scene/DrawNode.h"
#include "rook/scene/Scene.h"
#include "rook/scene/Sprite.h"
#include "tests/physics/PhysicsTestKit.h"
#include "tests/support/InkCounter.h"

using namespace rook;
using rooktest::libraryPosition;
using rooktest::libraryVelocity;
using rooktest::PhysicsSceneTest;
using rooktest::RGBA;

namespace {

const RGBA kRed{255, 0, 0, 255};

bool isRed(const RGBA& c)
{
    return c.r > 200 && c.g < 60 && c.b < 60;
}

// A scene with a world that nothing steps but the test, and a body at rest in it.
struct QuietWorld {
    QuietWorld()
    {
        scene = Scene::createWithPhysics();
        world = scene->getPhysicsWorld();
        world->setGravity(Vec2(0, -100));
        Node* node = Node::create();
        node->setPosition(0, 1000);
        scene->addChild(node);
        body = PhysicsBody::createCircle(5);
        node->setPhysicsBody(body);
    }
    Scene* scene;
    PhysicsWorld* world;
    PhysicsBody* body;
};

// Library steps of equal length taken from rest under gravity g, told by the body. The library
// moves each body by its velocity before it adds the step's gravity: after k steps of d,
// v = g k d and the position changed by g d^2 k (k - 1) / 2.
struct StepsTaken {
    int count;
    double length;
};

StepsTaken stepsFromRest(const PhysicsBody* body, double startY, double gravity)
{
    const double length = cpSpaceGetCurrentTimeStep(body->getWorld()->getCPSpace());
    const double v = libraryVelocity(body).y;
    if (v == 0)
        return {0, 0};
    const int count = static_cast<int>(std::lround(v / (gravity * length)));
    const double drop = libraryPosition(body).y - startY;
    EXPECT_NEAR(drop, gravity * length * length * count * (count - 1) / 2, 1e-3) << "steps of one length";
    return {count, length};
}

} // namespace

TEST_F(PhysicsSceneTest, FallingBodyFollowsTheClosedFormAndItsSpriteFollowsIt)
{
    // A red 20 x 20 sprite from rest at (480, 500) under the default gravity of 98 points/s^2.
    PhysicsBody* body = PhysicsBody::createBox(Size(20, 20));
    Sprite* sprite = addBodySprite(body, Vec2(480, 500), Size(20, 20), kRed);
    int steps = 0;
    world->setPostUpdateCallback([&steps] { ++steps; });
    frames(60);
    ASSERT_EQ(steps, 60);

    // The library moves the body by its velocity, then adds the step's gravity: after n steps of
    // dt the body has fallen g dt^2 n (n - 1) / 2, within g dt t / 2 of the closed form g t^2 / 2.
    const double g = -98, dt = 1.0 / 60, t = steps * dt;
    const double discrete = 500 + g * dt * dt * steps * (steps - 1) / 2;
    EXPECT_NEAR(libraryPosition(body).y, discrete, 0.01);
    EXPECT_NEAR(libraryPosition(body).y, 500 + g * t * t / 2, std::fabs(g) * dt * t / 2 + 0.01);
    EXPECT_NEAR(libraryVelocity(body).y, g * t, 1e-3);
    EXPECT_FLOAT_EQ(libraryPosition(body).x, 480);
    // The sprite is where its body is, and the frame shows it there.
    EXPECT_NEAR(sprite->getPositionY(), libraryPosition(body).y, 1e-3);
    frame(0);
    const rooktest::Ink ink = rooktest::inkIn(430, 300, 100, 250, isRed);
    const float y = sprite->getPositionY();
    EXPECT_NEAR(ink.count, 400, 20);
    EXPECT_NEAR((ink.minY + ink.maxY + 1) / 2.0, y, 1.0);
    EXPECT_NEAR((ink.minX + ink.maxX + 1) / 2.0, 480, 1.0);
}

TEST(PhysicsWorldUpdate, AutomaticStepsBySpeedRatesAndSubsteps)
{
    struct Case {
        const char* name;
        std::function<void(PhysicsWorld*)> settings;
        std::vector<float> frames;
        int steps;         // library steps taken in all
        double stepLength; // length of each
    };
    const Case cases[] = {
        {"one step per frame", [](PhysicsWorld*) {}, {1 / 60.0f}, 1, 1 / 60.0},
        {"speed scales the step", [](PhysicsWorld* w) { w->setSpeed(2); }, {0.01f}, 1, 0.02},
        {"a negative speed is ignored", [](PhysicsWorld* w) { w->setSpeed(-1); }, {0.01f}, 1, 0.01},
        {"update rate 3 steps every third frame by their sum",
         [](PhysicsWorld* w) { w->setUpdateRate(3); },
         {0.01f, 0.02f, 0.03f},
         1,
         0.06},
        {"update rate 3 has not stepped after two frames",
         [](PhysicsWorld* w) { w->setUpdateRate(3); },
         {0.01f, 0.02f},
         0,
         0},
        {"four substeps (and update rate 1)",
         [](PhysicsWorld* w) {
             w->setUpdateRate(3);
             w->setSubsteps(4);
         },
         {0.04f},
         4,
         0.01},
        {"substeps below 1 are ignored", [](PhysicsWorld* w) { w->setSubsteps(0); }, {0.02f}, 1, 0.02},
        {"fixed 60: two steps of 0.04 s",
         [](PhysicsWorld* w) { w->setFixedUpdateRate(60); },
         {0.04f},
         2,
         1 / 60.0},
        {"fixed 60: the rest waits for the next frame",
         [](PhysicsWorld* w) { w->setFixedUpdateRate(60); },
         {0.04f, 0.03f},
         4,
         1 / 60.0},
        {"fixed 60: exactly one step of time waits",
         [](PhysicsWorld* w) { w->setFixedUpdateRate(60); },
         {1 / 60.0f},
         0,
         0},
        {"fixed 60 at half speed",
         [](PhysicsWorld* w) {
             w->setFixedUpdateRate(60);
             w->setSpeed(0.5f);
         },
         {0.04f},
         2,
         1 / 120.0},
        {"a zero frame steps nothing", [](PhysicsWorld*) {}, {0.0f}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QuietWorld q;
        c.settings(q.world);
        for (float delta : c.frames)
            q.world->simulateStep(delta, false);
        const StepsTaken taken = stepsFromRest(q.body, 1000, -100);
        EXPECT_EQ(taken.count, c.steps);
        if (c.steps > 0) {
            EXPECT_NEAR(taken.length, c.stepLength, 1e-6);
        }
    }
}

TEST(PhysicsWorldUpdate, CallbacksAroundAnUpdateAndTheZeroFrame)
{
    QuietWorld q;
    std::vector<std::string> calls;
    q.world->setPreUpdateCallback([&] { calls.push_back("pre"); });
    q.world->setPostUpdateCallback([&] { calls.push_back("post"); });
    q.world->simulateStep(0.0f, false);
    q.world->simulateStep(-1.0f, false);
    EXPECT_EQ(calls, (std::vector<std::string>{"pre", "pre"})) << "no step, no post-update";
    // The body that joined before the first update is in the space all the same.
    EXPECT_TRUE(cpSpaceContainsBody(q.world->getCPSpace(), q.body->getCPBody()));
    q.world->simulateStep(0.02f, false);
    EXPECT_EQ(calls.back(), "post");
    q.world->setPreUpdateCallback(nullptr);
    q.world->setPostUpdateCallback(nullptr);
    q.world->simulateStep(0.02f, false);
    EXPECT_EQ(calls.size(), 4u);
}

TEST(PhysicsWorldUpdate, DampingAfterEachSubstepButNotInFixedSteps)
{
    for (int fixed : {0, 1}) {
        SCOPED_TRACE(fixed ? "fixed rate" : "substeps");
        QuietWorld q;
        q.world->setGravity(Vec2::ZERO);
        if (fixed)
            q.world->setFixedUpdateRate(100);
        else
            q.world->setSubsteps(4);
        q.body->setLinearDamping(2);
        q.world->simulateStep(0.0f, false); // joins the space
        q.body->setVelocity(Vec2(100, 0));
        q.world->simulateStep(fixed ? 0.0401f : 0.04f, false);
        // Four substeps of 0.01 s each take 2 x 0.01 of the velocity: 100 x 0.98^4.
        EXPECT_NEAR(q.body->getVelocity().x, fixed ? 100 : 100 * std::pow(0.98, 4), 1e-3);
    }
}

TEST_F(PhysicsSceneTest, UserStepsOnlyWithoutAutomaticSteps)
{
    PhysicsBody* body = PhysicsBody::createCircle(5);
    addBodyNode(body, Vec2(100, 400));
    frame(0);
    world->step(0.1f);
    EXPECT_EQ(libraryVelocity(body).y, 0) << "step() does nothing while the world steps itself";

    world->setAutoStep(false);
    world->setSpeed(3);
    world->setSubsteps(2);
    frames(5);
    EXPECT_EQ(libraryVelocity(body).y, 0) << "frames no longer step it";
    world->step(0.1f);
    world->step(0.1f);
    EXPECT_NEAR(libraryVelocity(body).y, -19.6, 1e-4) << "plain steps: no speed, no substeps";
    EXPECT_NEAR(libraryPosition(body).y, 400 - 0.98, 1e-3);
    EXPECT_NEAR(body->getNode()->getPositionY(), 400 - 0.98, 1e-3) << "the node follows";
}

TEST_F(PhysicsSceneTest, QueriesDeliverHitsUntilTheirCallbackSaysStop)
{
    world->setGravity(Vec2::ZERO);
    std::vector<PhysicsBody*> bodies;
    for (int i = 0; i < 3; ++i) {
        bodies.push_back(PhysicsBody::createCircle(10));
        addBodyNode(bodies.back(), Vec2(100 + 50 * i, 300));
    }
    frames(1);
    // A body waiting to join is taken into the space before a query, where its node is.
    PhysicsBody* waiting = PhysicsBody::createCircle(10);
    addBodyNode(waiting, Vec2(500, 500));
    EXPECT_FALSE(cpSpaceContainsBody(world->getCPSpace(), waiting->getCPBody()));
    int hits = 0;
    world->rayCast(
        [&](PhysicsWorld& w, const PhysicsRayCastInfo& info, void* data) {
            EXPECT_EQ(&w, world);
            EXPECT_EQ(data, &hits);
            EXPECT_EQ(info.start, Vec2(0, 300));
            EXPECT_EQ(info.end, Vec2(400, 300));
            EXPECT_NE(info.shape, nullptr);
            EXPECT_EQ(info.data, nullptr);
            EXPECT_NEAR(info.contact.y, 300, 1e-3);
            EXPECT_NEAR(std::fabs(info.normal.x), 1, 1e-3);
            EXPECT_NEAR(info.fraction, (info.contact.x - 0) / 400, 1e-4);
            ++hits;
            return true;
        },
        Vec2(0, 300), Vec2(400, 300), &hits);
    EXPECT_EQ(hits, 3);
    EXPECT_TRUE(cpSpaceContainsBody(world->getCPSpace(), waiting->getCPBody()));
    EXPECT_EQ(world->getShape(Vec2(500, 500)), waiting->getFirstShape());

    struct Query {
        const char* name;
        std::function<void(const std::function<bool()>&)> run;
        int all;
    };
    const Query queries[] = {
        {"ray",
         [&](auto go) {
             world->rayCast([&](PhysicsWorld&, const PhysicsRayCastInfo&, void*) { return go(); },
                            Vec2(0, 300), Vec2(400, 300), nullptr);
         },
         3},
        {"rectangle",
         [&](auto go) {
             world->queryRect([&](PhysicsWorld&, PhysicsShape&, void*) { return go(); },
                              Rect(80, 280, 90, 40), nullptr);
         },
         2},
        {"point",
         [&](auto go) {
             world->queryPoint([&](PhysicsWorld&, PhysicsShape&, void*) { return go(); }, Vec2(150, 305),
                               nullptr);
         },
         1},
        {"empty area",
         [&](auto go) {
             world->queryRect([&](PhysicsWorld&, PhysicsShape&, void*) { return go(); },
                              Rect(700, 100, 10, 10), nullptr);
         },
         0},
    };
    for (const Query& q : queries) {
        SCOPED_TRACE(q.name);
        int calls = 0;
        q.run([&] { return ++calls, true; });
        EXPECT_EQ(calls, q.all);
        calls = 0;
        q.run([&] { return ++calls, false; });
        EXPECT_EQ(calls, std::min(q.all, 1)) << "false stops the query";
    }
    EXPECT_EQ(world->getShapes(Vec2(150, 300)).size(), 1);
    EXPECT_EQ(world->getShape(Vec2(150, 300)), bodies[1]->getFirstShape());
    EXPECT_EQ(world->getShape(Vec2(125, 300)), nullptr);
    world->rayCast(nullptr, Vec2(0, 300), Vec2(400, 300), nullptr); // no callback: nothing
}

TEST_F(PhysicsSceneTest, ChangesFromAQueryCallbackTakeEffectAfterTheQuery)
{
    world->setGravity(Vec2::ZERO);
    PhysicsBody* hit = PhysicsBody::createCircle(10);
    hit->retain();
    Node* hitNode = addBodyNode(hit, Vec2(100, 300));
    PhysicsBody* other = PhysicsBody::createCircle(10);
    addBodyNode(other, Vec2(300, 300));
    frame();
    PhysicsShape* added = PhysicsShapeBox::create(Size(4, 4));
    world->queryPoint(
        [&](PhysicsWorld&, PhysicsShape&, void*) {
            // The library refuses changes of its space during a query: none of them aborts.
            hitNode->removeFromParent();
            other->addShape(added);
            EXPECT_EQ(other->getShapes().size(), 1) << "the shape waits for the end of the query";
            return true;
        },
        Vec2(100, 300), nullptr);
    EXPECT_FALSE(cpSpaceContainsBody(world->getCPSpace(), hit->getCPBody()));
    EXPECT_EQ(hit->getWorld(), nullptr);
    ASSERT_EQ(other->getShapes().size(), 2);
    EXPECT_TRUE(cpSpaceContainsShape(world->getCPSpace(), added->getLibraryShapes().front()));
    EXPECT_EQ(world->getShape(Vec2(100, 300)), nullptr);
    hit->release();
}

TEST_F(PhysicsSceneTest, DebugViewDrawsTheShapesUntilItsMaskIsCleared)
{
    world->setGravity(Vec2::ZERO);
    addBodyNode(PhysicsBody::createBox(Size(60, 40)), Vec2(300, 300), Size(60, 40));
    world->setDebugDrawMask(PhysicsWorld::DEBUGDRAW_ALL);
    frames(2);
    ASSERT_NE(world->getDebugDrawNode(), nullptr);
    EXPECT_EQ(world->getDebugDrawNode()->getParent(), scene);
    // The box's outline is red, its fill a faint red over black.
    const rooktest::Ink outline =
        rooktest::inkIn(200, 200, 200, 200, [](const RGBA& c) { return c.r > 100; });
    EXPECT_NEAR(outline.minX, 270, 2);
    EXPECT_NEAR(outline.maxX, 329, 2);
    EXPECT_NEAR(outline.minY, 280, 2);
    EXPECT_NEAR(outline.maxY, 319, 2);
    // (0.75 red at 0.3 alpha over black.)
    EXPECT_NEAR(pixel(300, 300).r, 0.75 * 0.3 * 255, 8);

    world->setDebugDrawMask(PhysicsWorld::DEBUGDRAW_NONE);
    EXPECT_EQ(world->getDebugDrawNode(), nullptr);
    frames(1);
    EXPECT_EQ(rooktest::inkIn(200, 200, 200, 200).count, 0);
}
