// The action manager stepping 10,000 nodes, each running a sequence of an eased move and a
// fade, through 600 frames of 1/60 s (the whole of both actions). Reports the manager's cost
// per node per frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "rook/foundation/AutoreleasePool.h"
#include "rook/scene/ActionManager.h"
#include "rook/scene/Node.h"
#include "rook/scene/actions/ActionEase.h"
#include "rook/scene/actions/PropertyActions.h"

using namespace rook;

namespace {

const int kActionNodes = 10000;
const int kActionFrames = 600;

void BM_EasedMoveThenFade(benchmark::State& state)
{
    double steppingSeconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto* manager = new ActionManager();
        std::vector<Node*> nodes;
        nodes.reserve(kActionNodes);
        for (int i = 0; i < kActionNodes; ++i) {
            Node* node = Node::create();
            node->retain();
            nodes.push_back(node);
            auto* move = EaseSineInOut::create(MoveBy::create(5.f, Vec2(static_cast<float>(i % 100), 50.f)));
            manager->addAction(Sequence::create(move, FadeOut::create(5.f), nullptr), node, false);
        }
        AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
        state.ResumeTiming();

        const auto start = std::chrono::steady_clock::now();
        for (int frame = 0; frame < kActionFrames; ++frame)
            manager->update(1.f / 60.f);
        steppingSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

        state.PauseTiming();
        benchmark::DoNotOptimize(nodes.back()->getOpacity());
        manager->release();
        for (Node* node : nodes)
            node->release();
        AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
        state.ResumeTiming();
    }
    const double nodeFrames = static_cast<double>(state.iterations()) * kActionNodes * kActionFrames;
    state.counters["ns_per_node_frame"] = steppingSeconds * 1e9 / nodeFrames;
}
BENCHMARK(BM_EasedMoveThenFade)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

BENCHMARK_MAIN();
