// Cost of dispatching one touch to 1,000 scene-graph listeners: once with the order kept from
// the previous dispatch (nothing moved, so nothing is re-sorted), once with the whole tree
// marked for re-ordering before every dispatch.
#include <benchmark/benchmark.h>

#include "rook/foundation/AutoreleasePool.h"
#include "rook/foundation/Director.h"
#include "rook/foundation/EventCustom.h"
#include "rook/foundation/EventDispatcher.h"
#include "rook/foundation/EventListenerCustom.h"
#include "rook/foundation/EventListenerTouch.h"
#include "rook/foundation/EventTouch.h"
#include "rook/foundation/Touch.h"
#include "rook/scene/Node.h"
#include "rook/scene/Scene.h"

using namespace rook;

namespace {

const int kListeners = 1000;

struct World {
    World()
    {
        director = Director::getInstance();
        dispatcher = director->getEventDispatcher();
        dispatcher->setEnabled(true);
        scene = Scene::create();
        director->runWithScene(scene);
        director->setNextScene();

        // 10 layers of 100 nodes, some with negative z and global z orders, one listener each.
        for (int layer = 0; layer < 10; ++layer) {
            Node* parent = Node::create();
            scene->addChild(parent, layer % 3 - 1);
            for (int i = 0; i < kListeners / 10; ++i) {
                Node* node = Node::create();
                parent->addChild(node, (i * 7) % 5 - 2);
                if (i % 50 == 0)
                    node->setGlobalZOrder(1);
                auto* listener = EventListenerTouchOneByOne::create();
                listener->onTouchBegan = [this](Touch*, Event*) {
                    ++calls;
                    return false;
                };
                dispatcher->addEventListenerWithSceneGraphPriority(listener, node);
            }
        }
        touch.setTouchInfo(0, 100, 100);
        event.setEventCode(EventTouch::EventCode::BEGAN);
        event.setTouches({&touch});
        dispatcher->dispatchEvent(&event); // first sort
    }

    Director* director = nullptr;
    EventDispatcher* dispatcher = nullptr;
    Scene* scene = nullptr;
    Touch touch;
    EventTouch event;
    long long calls = 0;
};

World& world()
{
    static World* w = new World();
    return *w;
}

void BM_TouchTo1000Listeners_NoResort(benchmark::State& state)
{
    World& w = world();
    w.calls = 0;
    for (auto _ : state)
        w.dispatcher->dispatchEvent(&w.event);
    state.counters["listeners_called"] =
        benchmark::Counter(static_cast<double>(w.calls) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_TouchTo1000Listeners_NoResort);

void BM_TouchTo1000Listeners_WithResort(benchmark::State& state)
{
    World& w = world();
    w.calls = 0;
    for (auto _ : state) {
        w.dispatcher->setDirtyForNode(w.scene); // every node may have moved
        w.dispatcher->dispatchEvent(&w.event);
    }
    state.counters["listeners_called"] =
        benchmark::Counter(static_cast<double>(w.calls) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_TouchTo1000Listeners_WithResort);

void BM_TouchTo1000Listeners_OneNodeMoved(benchmark::State& state)
{
    World& w = world();
    Node* mover = w.scene->getChildren().back()->getChildren().front();
    int z = 0;
    for (auto _ : state) {
        mover->setLocalZOrder(++z % 4); // one node reordered: the whole id is re-sorted
        w.dispatcher->dispatchEvent(&w.event);
    }
}
BENCHMARK(BM_TouchTo1000Listeners_OneNodeMoved);

} // namespace

BENCHMARK_MAIN();
