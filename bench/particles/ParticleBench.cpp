// A quad particle system of 10,000 living particles on the headless GL context, stepped at
// 60 steps per second: the cost of one step per particle in gravity mode (with radial and
// tangential acceleration) and in radius mode, and of a step followed by writing the quads that
// a frame draws. The counter "per_particle_step" is the time of one particle's step.
#include <benchmark/benchmark.h>

#include <memory>

#include "ios/GLContext.h"
#include "rook/foundation/Configuration.h"
#include "rook/renderer/GLStateCache.h"
#include "rook/renderer/RenderState.h"
#include "rook/renderer/Texture2D.h"
#include "rook/scene/particles/ParticleSystemQuad.h"

using namespace rook;

namespace {

constexpr int kParticles = 10000;

struct Particles {
    explicit Particles(ParticleSystem::Mode mode)
    {
        context = ios::GLContext::createHeadless(64, 64);
        if (!context)
            return;
        Configuration::getInstance()->gatherGPUInfo();
        RenderState::initialize();
        GL::invalidateStateCache();
        system = ParticleSystemQuad::createWithTotalParticles(kParticles);
        system->retain();
        const unsigned char texels[16] = {255, 255, 255, 255, 255, 255, 255, 255,
                                          255, 255, 255, 255, 255, 255, 255, 255};
        auto* texture = new Texture2D();
        texture->initWithData(texels, sizeof(texels), Texture2D::PixelFormat::RGBA8888, 2, 2, Size(2, 2));
        system->setTexture(texture);
        texture->release();
        system->setEmitterMode(mode);
        system->setLife(1.0e9f);
        system->setEmissionRate(0);
        system->setAngle(90);
        system->setAngleVar(180);
        system->setSpeed(50);
        system->setSpeedVar(20);
        system->setGravity(Vec2(0, -30));
        system->setRadialAccel(-10);
        system->setTangentialAccel(15);
        system->setStartRadius(100);
        system->setEndRadius(10);
        system->setRotatePerSecond(45);
        system->setStartSize(8);
        system->setEndSize(2);
        system->setStartSpin(0);
        system->setEndSpin(180);
        system->setStartColor(Color4F(1, 0.5f, 0.2f, 1));
        system->setEndColor(Color4F(0.2f, 0.2f, 1, 0));
        system->addParticles(kParticles);
    }
    ~Particles()
    {
        if (system)
            system->release();
    }

    std::unique_ptr<ios::GLContext> context;
    ParticleSystemQuad* system = nullptr;
};

// Runs step once per iteration over a system of the mode; reports the time per particle step.
template <typename Step>
void stepParticles(benchmark::State& state, ParticleSystem::Mode mode, Step step)
{
    Particles p(mode);
    if (!p.system) {
        state.SkipWithError("no headless GL context");
        return;
    }
    for (auto _ : state)
        step(p.system);
    state.counters["per_particle_step"] = benchmark::Counter(static_cast<double>(state.iterations()) * kParticles,
                                                             benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_StepGravity(benchmark::State& state)
{
    stepParticles(state, ParticleSystem::Mode::GRAVITY, [](ParticleSystemQuad* s) { s->update(1.0f / 60); });
}
BENCHMARK(BM_StepGravity)->Unit(benchmark::kMicrosecond);

void BM_StepRadius(benchmark::State& state)
{
    stepParticles(state, ParticleSystem::Mode::RADIUS, [](ParticleSystemQuad* s) { s->update(1.0f / 60); });
}
BENCHMARK(BM_StepRadius)->Unit(benchmark::kMicrosecond);

void BM_StepAndWriteQuads(benchmark::State& state)
{
    stepParticles(state, ParticleSystem::Mode::GRAVITY, [](ParticleSystemQuad* s) {
        s->update(1.0f / 60);
        s->updateParticleQuads();
        benchmark::DoNotOptimize(s->getQuads());
    });
}
BENCHMARK(BM_StepAndWriteQuads)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
