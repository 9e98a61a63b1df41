// 100 sprites of the skinned test cube (two bones) in a 10 x 10 grid seen by a perspective
// camera on the headless GL context. Every frame each sprite's arm bone gets a new pose (as an
// animation would write it) and the scene is drawn: culling, skeleton update, matrix palette,
// uniforms and mesh commands, and the renderer's execution of them. Reports the time per
// sprite per frame and the draw calls per frame.
#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>

#include <cmath>
#include <memory>
#include <vector>

#include "bench/support/HeadlessDirector.h"
#include "rook/3d/Bone3D.h"
#include "rook/3d/Skeleton3D.h"
#include "rook/3d/Sprite3D.h"
#include "rook/foundation/Director.h"
#include "rook/renderer/Renderer.h"
#include "rook/scene/Camera.h"
#include "rook/scene/Scene.h"
#include "tests/support/Bundle3DFiles.h"
#include "tests/support/TempDir.h"

using namespace rook;

namespace {

constexpr int kSide = 10;
constexpr int kSprites = kSide * kSide;
constexpr int kSize = 256;

struct Crowd {
    Crowd()
    {
        if (!bench::startHeadlessDirector(kSize, context, renderer, scene))
            return;
        Camera* camera = scene->getDefaultCamera();
        camera->initPerspective(60, 1, 0.1f, 100);
        camera->setPosition3D(Vec3(0, 0, 14));

        const std::string path = dir.write("cube.r3t", rooktest::writeTextBundle(rooktest::skinnedCubeModel(), "0.7"));
        for (int i = 0; i < kSprites; ++i) {
            Sprite3D* sprite = Sprite3D::create(path);
            sprite->setPosition3D(Vec3((i % kSide - 4.5f) * 1.6f, (i / kSide - 4.5f) * 1.6f, 0));
            scene->addChild(sprite);
            arms.push_back(sprite->getSkeleton()->getBoneByName("arm"));
        }
    }

    // One frame: a new arm pose for every sprite, then the scene drawn.
    void frame(int n)
    {
        const float angle = 0.05f * static_cast<float>(n);
        const float translation[3] = {0, 1.0f + 0.25f * std::sin(angle), 0};
        const float rotation[4] = {0, 0, std::sin(angle / 2), std::cos(angle / 2)};
        const float scale[3] = {1, 1, 1};
        for (Bone3D* arm : arms)
            arm->setAnimationPose(translation, rotation, scale, this, 1.0f);
        renderer->clearDrawStats();
        scene->render(renderer, Mat4::IDENTITY, nullptr);
    }

    std::unique_ptr<ios::GLContext> context;
    Renderer* renderer = nullptr;
    rooktest::TempDir dir;
    Scene* scene = nullptr;
    std::vector<Bone3D*> arms;
};

void BM_SkinnedSprites100_AnimateAndDraw(benchmark::State& state)
{
    static Crowd* crowd = new Crowd();
    if (!crowd->context) {
        state.SkipWithError("no headless GL context");
        return;
    }
    int n = 0;
    uint64_t drawCalls = 0;
    for (auto _ : state) {
        crowd->frame(n++);
        drawCalls = crowd->renderer->getDrawnBatches();
    }
    glFinish();
    state.counters["per_sprite_frame"] = benchmark::Counter(static_cast<double>(state.iterations()) * kSprites,
                                                            benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["draw_calls_per_frame"] = static_cast<double>(drawCalls);
}
BENCHMARK(BM_SkinnedSprites100_AnimateAndDraw)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
