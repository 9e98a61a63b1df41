// Visiting a tree of 10,000 nodes (100 groups of 100, each node rotated and scaled): with 10%
// of the nodes moved before every frame, with nothing moved (the dirty flags leave every
// matrix alone), and with every node moved (the cost of recomputing all of them). Prints first
// the bytes of a node and of a sprite, the memory each costs before any heap block of its own.
// Under bench/instructions.sh, each case instead runs a few frames as one counted section, and
// the script prints the instructions per node per frame.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "rook/foundation/Director.h"
#include "rook/scene/Node.h"
#include "rook/scene/Sprite.h"
#include "bench/support/SideBySide.h"

using namespace rook;

namespace {

const int kGroups = 100;
const int kPerGroup = 100;

struct Tree {
    Tree()
    {
        root = Node::create();
        root->retain();
        for (int g = 0; g < kGroups; ++g) {
            Node* group = Node::create();
            group->setPosition(static_cast<float>(g), 0);
            root->addChild(group);
            for (int i = 0; i < kPerGroup; ++i) {
                Node* leaf = Node::create();
                leaf->setContentSize(Size(10, 10));
                leaf->setAnchorPoint(Vec2(0.5f, 0.5f));
                leaf->setPosition(static_cast<float>(i), static_cast<float>(g));
                leaf->setRotation(static_cast<float>(i % 360));
                leaf->setScale(1.5f);
                group->addChild(leaf, i % 3);
                leaves.push_back(leaf);
            }
        }
        root->visit(nullptr, Mat4::IDENTITY, 0);
    }

    // Moves every `stride`-th leaf, starting at `offset`.
    void move(int stride, int offset, float step)
    {
        for (size_t i = static_cast<size_t>(offset); i < leaves.size(); i += static_cast<size_t>(stride))
            leaves[i]->setPosition(leaves[i]->getPositionX() + step, leaves[i]->getPositionY());
    }

    Node* root = nullptr;
    std::vector<Node*> leaves;
};

Tree& tree()
{
    static Tree* t = new Tree();
    return *t;
}

void BM_Visit10000_Move10Percent(benchmark::State& state)
{
    Tree& t = tree();
    int frame = 0;
    float step = 0.5f;
    for (auto _ : state) {
        t.move(10, frame % 10, step); // a different tenth each frame
        t.root->visit(nullptr, Mat4::IDENTITY, 0);
        ++frame;
        step = -step;
    }
    state.counters["nodes_moved"] = static_cast<double>(t.leaves.size() / 10);
}
BENCHMARK(BM_Visit10000_Move10Percent);

void BM_Visit10000_NothingMoved(benchmark::State& state)
{
    Tree& t = tree();
    t.root->visit(nullptr, Mat4::IDENTITY, 0);
    for (auto _ : state)
        t.root->visit(nullptr, Mat4::IDENTITY, 0);
}
BENCHMARK(BM_Visit10000_NothingMoved);

void BM_Visit10000_EverythingMoved(benchmark::State& state)
{
    Tree& t = tree();
    float step = 0.5f;
    for (auto _ : state) {
        t.move(1, 0, step);
        t.root->visit(nullptr, Mat4::IDENTITY, 0);
        step = -step;
    }
}
BENCHMARK(BM_Visit10000_EverythingMoved);

// The cases of the benchmarks above, as counted sections of `frames` frames each.
void countedFrames()
{
    const int frames = 20;
    const long operations = static_cast<long>(frames) * kGroups * kPerGroup;
    Tree& t = tree();
    float step = 0.5f;
    for (int stride : {10, 0, 1}) {
        const char* name = stride == 10 ? "visit-move-10%" : stride == 0 ? "visit-nothing-moved" : "visit-all-moved";
        t.root->visit(nullptr, Mat4::IDENTITY, 0);
        bench::countedSeconds(std::string(name) + " rook", operations, [&] {
            for (int frame = 0; frame < frames; ++frame) {
                if (stride)
                    t.move(stride, frame % stride, step);
                t.root->visit(nullptr, Mat4::IDENTITY, 0);
                step = -step;
            }
        });
    }
}

} // namespace

int main(int argc, char** argv)
{
    std::printf("sizeof(Node) %zu bytes, sizeof(Sprite) %zu bytes\n", sizeof(Node), sizeof(Sprite));
    if (bench::underValgrind()) {
        countedFrames();
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
