// 500 boxes settling on a ground for 600 steps of 1/60 s: through the engine (a scene's 3D
// world, each box a node carried by its body through a 3D physics component, synced both ways
// around every step) and, in the same run, the same world in plain Bullet calls (each step
// followed by reading every box's transform, as a game must to place what it draws). Reports
// the thread's CPU microseconds per step for both and their ratio.
#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>

#include <array>
#include <memory>
#include <vector>

#include "bench/support/HeadlessDirector.h"
#include "bench/support/ThreadClock.h"
#include "rook/foundation/AutoreleasePool.h"
#include "rook/foundation/Director.h"
#include "rook/physics/3d/Physics3DComponent.h"
#include "rook/physics/3d/Physics3DRigidBody.h"
#include "rook/physics/3d/Physics3DShape.h"
#include "rook/physics/3d/Physics3DWorld.h"
#include "rook/scene/Scene.h"

using namespace rook;

namespace {

constexpr int kBoxes = 500;
constexpr int kSteps = 600;
constexpr float kStep = 1.0f / 60.0f;

// Box i starts in a 10 x 10 grid, five layers high, a little apart, each layer turned a little.
btVector3 startOf(int i)
{
    const int layer = i / 100;
    const int row = (i % 100) / 10;
    const int column = i % 10;
    return btVector3((column - 4.5f) * 1.2f + 0.05f * layer, 1.0f + layer * 1.5f, (row - 4.5f) * 1.2f);
}

struct PlainWorld {
    PlainWorld()
    {
        configuration = std::make_unique<btDefaultCollisionConfiguration>();
        dispatcher = std::make_unique<btCollisionDispatcher>(configuration.get());
        broadphase = std::make_unique<btDbvtBroadphase>();
        solver = std::make_unique<btSequentialImpulseConstraintSolver>();
        world = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(),
                                                          configuration.get());
        world->setGravity(btVector3(0, -9.8f, 0));
        groundShape = std::make_unique<btBoxShape>(btVector3(20, 1, 20));
        boxShape = std::make_unique<btBoxShape>(btVector3(0.5f, 0.5f, 0.5f));
        add(groundShape.get(), 0, btVector3(0, -1, 0));
        for (int i = 0; i < kBoxes; ++i)
            add(boxShape.get(), 1, startOf(i));
        poses.resize(bodies.size());
    }
    ~PlainWorld()
    {
        for (auto& body : bodies) {
            world->removeRigidBody(body.get());
            delete body->getMotionState();
        }
    }
    int awake() const
    {
        int count = 0;
        for (const auto& body : bodies)
            count += body->isActive() ? 1 : 0;
        return count;
    }
    void add(btCollisionShape* shape, float mass, const btVector3& at)
    {
        btVector3 inertia(0, 0, 0);
        if (mass != 0)
            shape->calculateLocalInertia(mass, inertia);
        btTransform start;
        start.setIdentity();
        start.setOrigin(at);
        auto* motion = new btDefaultMotionState(start);
        bodies.emplace_back(std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(mass, motion, shape, inertia)));
        world->addRigidBody(bodies.back().get());
    }
    void step()
    {
        world->stepSimulation(kStep, 3, kStep);
        for (size_t i = 0; i < bodies.size(); ++i)
            bodies[i]->getWorldTransform().getOpenGLMatrix(poses[i].data());
    }

    std::unique_ptr<btDefaultCollisionConfiguration> configuration;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btBroadphaseInterface> broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;
    std::unique_ptr<btCollisionShape> groundShape, boxShape;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<std::array<float, 16>> poses;
};

struct EngineWorld {
    EngineWorld()
    {
        scene = Scene::createWithPhysics();
        scene->retain();
        world = scene->getPhysics3DWorld();
        Physics3DRigidBodyInfo ground;
        ground.shape = Physics3DShape::createBox(Vec3(40, 2, 40));
        Mat4::createTranslation(0, -1, 0, &ground.originalTransform);
        world->addPhysics3DObject(Physics3DRigidBody::create(&ground));
        Physics3DShape* box = Physics3DShape::createBox(Vec3(1, 1, 1));
        for (int i = 0; i < kBoxes; ++i) {
            Physics3DRigidBodyInfo info;
            info.mass = 1;
            info.shape = box;
            const btVector3 at = startOf(i);
            Mat4::createTranslation(at.x(), at.y(), at.z(), &info.originalTransform);
            Node* node = Node::create();
            node->setPosition3D(Vec3(at.x(), at.y(), at.z()));
            node->addComponent(Physics3DComponent::create(Physics3DRigidBody::create(&info)));
            scene->addChild(node);
        }
        scene->onEnter();
        pool.clear();
    }
    ~EngineWorld()
    {
        scene->onExit();
        scene->release();
    }
    void step() { scene->stepPhysicsAndNavigation(kStep); }
    int awake() const
    {
        btDiscreteDynamicsWorld* dynamics = world->getDynamicsWorld();
        int count = 0;
        for (int i = 0; i < dynamics->getNumCollisionObjects(); ++i)
            count += dynamics->getCollisionObjectArray()[i]->isActive() ? 1 : 0;
        return count;
    }

    AutoreleasePool pool;
    Scene* scene = nullptr;
    Physics3DWorld* world = nullptr;
};

// The seconds the steps took; `awake` adds up the boxes awake after each step (the work Bullet
// did, which both worlds should share).
template <class World>
double settleSeconds(double* awake)
{
    auto world = std::make_unique<World>();
    double seconds = 0;
    for (int i = 0; i < kSteps; ++i) {
        const double start = bench::threadSeconds();
        world->step();
        seconds += bench::threadSeconds() - start;
        *awake += world->awake();
    }
    return seconds;
}

// Each iteration settles the plain world, then the engine's, so that both meet the same machine.
void BM_Settle500Boxes_EngineBesidePlainBullet(benchmark::State& state)
{
    if (!bench::keepHeadlessContext()) {
        state.SkipWithError("no headless GL context");
        return;
    }
    double plain = 0, engine = 0, plainAwake = 0, engineAwake = 0;
    for (auto _ : state) {
        plain += settleSeconds<PlainWorld>(&plainAwake);
        engine += settleSeconds<EngineWorld>(&engineAwake);
    }
    const double steps = static_cast<double>(state.iterations()) * kSteps;
    state.counters["plain_us_per_step"] = 1e6 * plain / steps;
    state.counters["engine_us_per_step"] = 1e6 * engine / steps;
    state.counters["engine_over_plain"] = engine / plain;
    state.counters["plain_awake_per_step"] = plainAwake / steps;
    state.counters["engine_awake_per_step"] = engineAwake / steps;
}
BENCHMARK(BM_Settle500Boxes_EngineBesidePlainBullet)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

BENCHMARK_MAIN();
