// 500 boxes settling on a ground for 600 steps of 1/60 s: through the engine (a scene's 3D
// world, each box a node carried by its body through a 3D physics component, synced both ways
// around every step) and, in the same run, the same world in plain Bullet calls (each step
// followed by reading every box's transform, as a game must to place what it draws). Prints the
// time per step of both and their ratio; bench/instructions.sh prints the instructions of each.
// Both must do the same work: the boxes awake after each step add up alike, and at the end every
// box the engine drew stands where plain Bullet's box stands, turned as it is turned.
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "bench/support/HeadlessDirector.h"
#include "bench/support/SideBySide.h"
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
// How far apart the two ends may be, in metres and in quaternion components.
constexpr float kTolerance = 1e-4f;

// Box i starts in a 10 x 10 grid, five layers high, a little apart, each layer shifted a little.
btVector3 startOf(int i)
{
    const int layer = i / 100;
    const int row = (i % 100) / 10;
    const int column = i % 10;
    return btVector3((column - 4.5f) * 1.2f + 0.05f * layer, 1.0f + layer * 1.5f, (row - 4.5f) * 1.2f);
}

// Where a box ended: its position and its rotation.
struct Pose {
    Vec3 position;
    Quaternion rotation;
};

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
    int awake() const
    {
        int count = 0;
        for (const auto& body : bodies)
            count += body->isActive() ? 1 : 0;
        return count;
    }
    // The boxes, in the order they were made, as read after the last step.
    std::vector<Pose> ends() const
    {
        std::vector<Pose> out;
        for (int i = 0; i < kBoxes; ++i) {
            const btTransform& t = bodies[static_cast<size_t>(i) + 1]->getWorldTransform();
            const btQuaternion q = t.getRotation();
            out.push_back({Vec3(t.getOrigin().x(), t.getOrigin().y(), t.getOrigin().z()),
                           Quaternion(q.x(), q.y(), q.z(), q.w())});
        }
        return out;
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
        AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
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
    // The boxes' nodes, in the order they were made: what the game draws.
    std::vector<Pose> ends() const
    {
        std::vector<Pose> out;
        for (Node* node : scene->getChildren()) {
            if (node->getComponent(Physics3DComponent::getPhysics3DComponentName()))
                out.push_back({node->getPosition3D(), node->getRotationQuat()});
        }
        return out;
    }

    Scene* scene = nullptr;
    Physics3DWorld* world = nullptr;
};

template <class World>
struct Run {
    std::unique_ptr<World> world;
    long awake = 0; // the boxes awake after each step, added up
    void prepare()
    {
        world.reset();
        world = std::make_unique<World>();
        awake = 0;
    }
    void settle()
    {
        for (int i = 0; i < kSteps; ++i) {
            world->step();
            awake += world->awake();
        }
    }
};

// The largest difference between the two ends, in position and in rotation (a quaternion and its
// negation turn alike); infinite when the box counts differ.
void compareEnds(const std::vector<Pose>& a, const std::vector<Pose>& b, float* position, float* rotation)
{
    *position = *rotation = INFINITY;
    if (a.size() != b.size() || a.empty())
        return;
    *position = *rotation = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        *position = std::max(*position, (a[i].position - b[i].position).length());
        const Quaternion& p = a[i].rotation;
        const Quaternion& q = b[i].rotation;
        const float same = std::max({std::fabs(p.x - q.x), std::fabs(p.y - q.y), std::fabs(p.z - q.z),
                                     std::fabs(p.w - q.w)});
        const float negated = std::max({std::fabs(p.x + q.x), std::fabs(p.y + q.y), std::fabs(p.z + q.z),
                                        std::fabs(p.w + q.w)});
        *rotation = std::max(*rotation, std::min(same, negated));
    }
}

} // namespace

int main()
{
    if (!bench::keepHeadlessContext()) {
        std::printf("3D physics: no headless GL context\n");
        return 1;
    }
    std::printf("3D physics: %d boxes settling for %d steps of 1/60 s\n", kBoxes, kSteps);
    Run<EngineWorld> engine;
    Run<PlainWorld> plain;
    const std::string figure = "settle-500-boxes";
    const bench::SideBySideResult result = bench::sideBySide(
        figure, "bullet", kSteps, 3, [&] { engine.settle(); }, [&] { plain.settle(); }, [&] { engine.prepare(); },
        [&] { plain.prepare(); });
    bench::printSideBySide(figure + " (per step)", "bullet", result);

    float position = 0, rotation = 0;
    compareEnds(engine.world->ends(), plain.world->ends(), &position, &rotation);
    std::printf("  boxes awake per step: engine %.3f, bullet %.3f\n", double(engine.awake) / kSteps,
                double(plain.awake) / kSteps);
    double engineX = 0, plainX = 0;
    for (const Pose& pose : engine.world->ends())
        engineX += pose.position.x;
    for (const Pose& pose : plain.world->ends())
        plainX += pose.position.x;
    std::printf("  end poses: sum of x engine %.4f, bullet %.4f; largest difference %.3g m in position, %.3g in "
                "rotation\n",
                engineX, plainX, double(position), double(rotation));
    const bool same = engine.awake == plain.awake && position <= kTolerance && rotation <= kTolerance;
    if (!same)
        std::printf("  the engine's boxes did not end where plain Bullet's did (tolerance %g)\n", double(kTolerance));
    engine.world.reset();
    plain.world.reset();
    return 0;
}
