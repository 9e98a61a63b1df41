// 600 frames at 60 frames a second on the headless GL context, each an update and a draw of the
// scene: a particle-universe system from an effect script (one technique of 10,000 live
// particles, a linear force, a colour map and a scale affector, drawn as camera-facing quads),
// and beside it, in the same run, the 2D quad particle system with 10,000 live particles. The
// counter "per_particle_frame" is the time of one particle's share of one frame.
#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>

#include <memory>
#include <string>

#include "bench/support/HeadlessDirector.h"
#include "rook/foundation/Director.h"
#include "rook/particle3d/pu/PUParticleSystem3D.h"
#include "rook/renderer/Renderer.h"
#include "rook/renderer/Texture2D.h"
#include "rook/scene/Camera.h"
#include "rook/scene/Scene.h"
#include "rook/scene/particles/ParticleSystemQuad.h"
#include "tests/support/TempDir.h"

using namespace rook;

namespace {

constexpr int kParticles = 10000;
constexpr int kFrames = 600;
constexpr int kSize = 256;

const char* const kEffect = R"(system bench
{
    technique swarm
    {
        visual_particle_quota 10000
        default_particle_width 0.05
        default_particle_height 0.05
        emitter Point
        {
            emission_rate 1000000
            time_to_live 1000000
            angle 180
            velocity 0.5
        }
        affector LinearForce
        {
            force_vector 0 -0.1 0
        }
        affector Colour
        {
            time_colour 0 1 0.5 0.2 1
            time_colour 1 0.2 0.2 1 0
        }
        affector Scale
        {
            xyz_scale 0.001
        }
        renderer Billboard
        {
        }
    }
}
)";

struct Stage {
    Stage()
    {
        if (bench::startHeadlessDirector(kSize, context, renderer, scene))
            scene->retain();
    }

    void frame(Node* updated)
    {
        updated->update(1.0f / 60);
        renderer->clearDrawStats();
        scene->render(renderer, Mat4::IDENTITY, nullptr);
    }

    std::unique_ptr<ios::GLContext> context;
    Renderer* renderer = nullptr;
    Scene* scene = nullptr;
};

Stage* stage()
{
    static Stage* s = new Stage();
    return s;
}

void report(benchmark::State& state)
{
    glFinish();
    state.counters["per_particle_frame"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kFrames * kParticles,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_EffectScript10000Particles3Affectors_600Frames(benchmark::State& state)
{
    Stage* s = stage();
    if (!s->context) {
        state.SkipWithError("no headless GL context");
        return;
    }
    rooktest::TempDir dir;
    PUParticleSystem3D* system = PUParticleSystem3D::create(dir.write("scripts/bench.pu", kEffect));
    auto* technique = system ? dynamic_cast<PUParticleSystem3D*>(system->getChildren().at(0)) : nullptr;
    if (!technique) {
        state.SkipWithError("the effect script made no technique");
        return;
    }
    Camera* camera = s->scene->getDefaultCamera();
    camera->initPerspective(60, 1, 0.1f, 100);
    camera->setPosition3D(Vec3(0, 0, 5));
    s->scene->addChild(system);
    system->startParticleSystem();
    s->frame(technique);   // one update fills the quota
    if (technique->getAliveParticleCount() != kParticles) {
        state.SkipWithError("the technique did not fill its quota");
        return;
    }
    for (auto _ : state)
        for (int f = 0; f < kFrames; ++f)
            s->frame(technique);
    report(state);
    state.counters["live_particles"] = technique->getAliveParticleCount();
    system->removeFromParent();
}
BENCHMARK(BM_EffectScript10000Particles3Affectors_600Frames)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_Quad2D10000Particles_600Frames(benchmark::State& state)
{
    Stage* s = stage();
    if (!s->context) {
        state.SkipWithError("no headless GL context");
        return;
    }
    s->scene->getDefaultCamera()->initOrthographic(kSize, kSize, -1024, 1024);
    s->scene->getDefaultCamera()->setPosition3D(Vec3(0, 0, 0));
    ParticleSystemQuad* system = ParticleSystemQuad::createWithTotalParticles(kParticles);
    const unsigned char texels[16] = {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
    auto* texture = new Texture2D();
    texture->initWithData(texels, sizeof(texels), Texture2D::PixelFormat::RGBA8888, 2, 2, Size(2, 2));
    system->setTexture(texture);
    texture->release();
    system->setEmitterMode(ParticleSystem::Mode::GRAVITY);
    system->setDuration(-1);
    system->setLife(1.0e9f);
    system->setEmissionRate(0);
    system->setAngle(90);
    system->setAngleVar(180);
    system->setSpeed(20);
    system->setGravity(Vec2(0, -5));
    system->setStartSize(2);
    system->setEndSize(1);
    system->setStartColor(Color4F(1, 0.5f, 0.2f, 1));
    system->setEndColor(Color4F(0.2f, 0.2f, 1, 0));
    system->setPosition(kSize / 2.0f, kSize / 2.0f);
    s->scene->addChild(system);
    system->addParticles(kParticles);
    for (auto _ : state)
        for (int f = 0; f < kFrames; ++f)
            s->frame(system);
    report(state);
    state.counters["live_particles"] = system->getParticleCount();
    system->removeFromParent();
}
BENCHMARK(BM_Quad2D10000Particles_600Frames)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
