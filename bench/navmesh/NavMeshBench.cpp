// 100 agents crossing a level built with Recast for 600 steps of 1/60 s: through the engine (a
// scene's navigation mesh, each agent a component of a node, synced both ways around every
// step) and, in the same run, the same crowd driven by plain Detour calls (targets requested
// once, each step the crowd and tile cache updated and every agent's position read, as a game
// must to place what it draws). Reports the thread's CPU microseconds per step for both and
// their ratio.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include <DetourCrowd.h>
#include <DetourNavMeshQuery.h>
#include <DetourTileCache.h>

#include "bench/support/HeadlessDirector.h"
#include "bench/support/ThreadClock.h"
#include "rook/foundation/AutoreleasePool.h"
#include "rook/physics/navmesh/NavMesh.h"
#include "rook/physics/navmesh/NavMeshAgent.h"
#include "rook/scene/Node.h"
#include "rook/scene/Scene.h"
#include "tests/navmesh/NavMeshFiles.h"
#include "tests/support/TempDir.h"

using namespace rook;

namespace {

constexpr int kAgents = 100;
constexpr int kSteps = 600;
constexpr float kStep = 1.0f / 60.0f;

// Agent i starts on a 10 x 10 grid and crosses to the mirrored point.
Vec3 startOf(int i) { return Vec3(2.0f + 2.6f * static_cast<float>(i % 10), 0, 2.0f + 2.6f * static_cast<float>(i / 10)); }
Vec3 targetOf(int i)
{
    const Vec3 s = startOf(i);
    return Vec3(28.8f - s.x, 0, 28.8f - s.z);
}

struct Level {
    Level()
    {
        nav = dir.write("level.bin", rooktest::buildNavMeshFile());
        geom = dir.write("level.gset", "c 2 0 2  2 0 8 0.6 1 0 1\n");
    }
    rooktest::TempDir dir;
    std::string nav;
    std::string geom;
};

struct PlainCrowd {
    explicit PlainCrowd(const Level& level)
    {
        mesh = NavMesh::create(level.nav, level.geom);
        mesh->retain();
        crowd = mesh->getCrowd();
        dtCrowdAgentParams params{};
        params.radius = 0.6f;
        params.height = 2.0f;
        params.maxAcceleration = 8.0f;
        params.maxSpeed = 3.5f;
        params.collisionQueryRange = 7.2f;
        params.pathOptimizationRange = 18.0f;
        params.separationWeight = 2.0f;
        params.updateFlags = 27;
        params.obstacleAvoidanceType = 3;
        for (int i = 0; i < kAgents; ++i) {
            const Vec3 s = startOf(i);
            const float at[3] = {s.x, s.y, s.z};
            const int id = crowd->addAgent(at, &params);
            const Vec3 t = targetOf(i);
            const float target[3] = {t.x, t.y, t.z};
            dtPolyRef ref = 0;
            float nearest[3];
            mesh->getNavMeshQuery()->findNearestPoly(target, crowd->getQueryExtents(), crowd->getFilter(0), &ref,
                                                     nearest);
            crowd->requestMoveTarget(id, ref, nearest);
        }
        positions.resize(kAgents);
    }
    ~PlainCrowd() { mesh->release(); }
    void step()
    {
        crowd->update(kStep, nullptr);
        mesh->getTileCache()->update(kStep, mesh->getDetourNavMesh());
        for (int i = 0; i < kAgents; ++i) {
            const float* p = crowd->getAgent(i)->npos;
            positions[i] = Vec3(p[0], p[1], p[2]);
        }
    }

    NavMesh* mesh = nullptr;
    dtCrowd* crowd = nullptr;
    std::vector<Vec3> positions;
};

struct EngineCrowd {
    explicit EngineCrowd(const Level& level)
    {
        scene = Scene::create();
        scene->retain();
        scene->setNavMesh(NavMesh::create(level.nav, level.geom));
        for (int i = 0; i < kAgents; ++i) {
            Node* node = Node::create();
            node->setPosition3D(startOf(i));
            NavMeshAgent* agent = NavMeshAgent::create(NavMeshAgentParam());
            node->addComponent(agent);
            scene->addChild(node);
            agent->move(targetOf(i));
        }
        scene->onEnter();
        pool.clear();
    }
    ~EngineCrowd()
    {
        scene->onExit();
        scene->release();
    }
    void step() { scene->stepPhysicsAndNavigation(kStep); }

    AutoreleasePool pool;
    Scene* scene = nullptr;
};

template <class Crowd>
double crossSeconds(const Level& level)
{
    auto crowd = std::make_unique<Crowd>(level);
    double seconds = 0;
    for (int i = 0; i < kSteps; ++i) {
        const double start = bench::threadSeconds();
        crowd->step();
        seconds += bench::threadSeconds() - start;
    }
    return seconds;
}

// Each iteration runs the plain crowd, then the engine's, so that both meet the same machine.
void BM_Cross100Agents_EngineBesidePlainDetour(benchmark::State& state)
{
    if (!bench::keepHeadlessContext()) {
        state.SkipWithError("no headless GL context");
        return;
    }
    const Level level;
    double plain = 0, engine = 0;
    for (auto _ : state) {
        plain += crossSeconds<PlainCrowd>(level);
        engine += crossSeconds<EngineCrowd>(level);
    }
    const double steps = static_cast<double>(state.iterations()) * kSteps;
    state.counters["plain_us_per_step"] = 1e6 * plain / steps;
    state.counters["engine_us_per_step"] = 1e6 * engine / steps;
    state.counters["engine_over_plain"] = engine / plain;
}
BENCHMARK(BM_Cross100Agents_EngineBesidePlainDetour)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
