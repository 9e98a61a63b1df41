// A batch node of 10,000 sprites (100 parents with 99 children each) on the headless GL
// context: what the batch node's draw costs on the CPU before its one draw call, i.e. rebuilding
// the quads of the sprites marked dirty, when a tenth of the sprites moved, when none did (the
// dirty flags leave every quad alone) and when every parent moved (all quads rebuilt).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "ios/GLContext.h"
#include "rook/foundation/Configuration.h"
#include "rook/renderer/GLStateCache.h"
#include "rook/renderer/RenderState.h"
#include "rook/renderer/Texture2D.h"
#include "rook/scene/Sprite.h"
#include "rook/scene/SpriteBatchNode.h"

using namespace rook;

namespace {

constexpr int kParents = 100;
constexpr int kChildren = 99;

struct Batch {
    Batch()
    {
        context = ios::GLContext::createHeadless(64, 64);
        if (!context)
            return;
        Configuration::getInstance()->gatherGPUInfo();
        RenderState::initialize();
        GL::invalidateStateCache();
        const unsigned char texels[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
        auto* texture = new Texture2D();
        texture->initWithData(texels, sizeof(texels), Texture2D::PixelFormat::RGBA8888, 2, 2, Size(2, 2));
        batch = SpriteBatchNode::createWithTexture(texture, kParents * (kChildren + 1));
        batch->retain();
        texture->release();
        for (int p = 0; p < kParents; ++p) {
            Sprite* parent = Sprite::createWithTexture(texture, Rect(0, 0, 1, 1));
            parent->setPosition(static_cast<float>(p * 10), 0);
            for (int c = 0; c < kChildren; ++c) {
                Sprite* child = Sprite::createWithTexture(texture, Rect(1, 1, 1, 1));
                child->setPosition(static_cast<float>(c), static_cast<float>(c % 7));
                child->setRotation(static_cast<float>(c * 3));
                parent->addChild(child, c % 3 - 1);
                sprites.push_back(child);
            }
            batch->addChild(parent);
            parents.push_back(parent);
        }
        batch->sortAllChildren();
        refresh();
    }

    // What the batch node's draw does before queuing its command.
    void refresh()
    {
        for (Node* child : batch->getChildren())
            child->updateTransform();
    }

    std::unique_ptr<ios::GLContext> context;
    SpriteBatchNode* batch = nullptr;
    std::vector<Sprite*> parents;
    std::vector<Sprite*> sprites;
};

Batch& batch()
{
    static Batch* b = new Batch();
    return *b;
}

void BM_Batch10000_Move10Percent(benchmark::State& state)
{
    Batch& b = batch();
    if (!b.batch) {
        state.SkipWithError("no headless GL context");
        return;
    }
    size_t frame = 0;
    float step = 0.5f;
    for (auto _ : state) {
        for (size_t i = frame % 10; i < b.sprites.size(); i += 10)
            b.sprites[i]->setPositionX(b.sprites[i]->getPositionX() + step);
        b.refresh();
        ++frame;
        step = -step;
    }
}
BENCHMARK(BM_Batch10000_Move10Percent);

void BM_Batch10000_NothingMoved(benchmark::State& state)
{
    Batch& b = batch();
    if (!b.batch) {
        state.SkipWithError("no headless GL context");
        return;
    }
    for (auto _ : state)
        b.refresh();
}
BENCHMARK(BM_Batch10000_NothingMoved);

void BM_Batch10000_AllParentsMoved(benchmark::State& state)
{
    Batch& b = batch();
    if (!b.batch) {
        state.SkipWithError("no headless GL context");
        return;
    }
    float step = 0.5f;
    for (auto _ : state) {
        for (Sprite* parent : b.parents)
            parent->setPositionY(parent->getPositionY() + step);
        b.refresh();
        step = -step;
    }
}
BENCHMARK(BM_Batch10000_AllParentsMoved);

} // namespace

BENCHMARK_MAIN();
