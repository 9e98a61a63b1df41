// The eleven ready-made particle effects. Each is a quad particle system whose init uses the
// effect's own particle count and whose initWithTotalParticles gives any count the effect's look
// (emitter settings, colours, sizes, a soft round built-in texture, and a starting position in
// the window). They only differ in their data.
#pragma once

#include <new>

#include "rook/foundation/MakeAutoreleased.h"
#include "rook/scene/particles/ParticleSystemQuad.h"

namespace rook {

struct ParticlePresetLook;

// The shared part of every effect: Count is the particle count of init and create.
template <class Self, int Count>
class ParticlePreset : public ParticleSystemQuad {
public:
    static constexpr int DEFAULT_PARTICLES = Count;

    static Self* create()
    {
        return makeAutoreleased(new (std::nothrow) Self(), [](Self* p) { return p->init(); });
    }
    static Self* createWithTotalParticles(int numberOfParticles)
    {
        return makeAutoreleased(new (std::nothrow) Self(),
                                [&](Self* p) { return p->initWithTotalParticles(numberOfParticles); });
    }

    bool init() override { return this->initWithTotalParticles(Count); }
};

// Initialises the system for count particles and gives it the look; false when the count is
// refused.
bool initParticlePreset(ParticleSystemQuad* system, int count, const ParticlePresetLook& look);

#define RK_PARTICLE_PRESET(Name, Count)                                              \
    class Name : public ParticlePreset<Name, Count> {                                \
    public:                                                                          \
        bool initWithTotalParticles(int numberOfParticles) override;                 \
    }

RK_PARTICLE_PRESET(ParticleFire, 250);
RK_PARTICLE_PRESET(ParticleFireworks, 1500);
RK_PARTICLE_PRESET(ParticleSun, 350);
RK_PARTICLE_PRESET(ParticleGalaxy, 200);
RK_PARTICLE_PRESET(ParticleFlower, 250);
RK_PARTICLE_PRESET(ParticleMeteor, 150);
RK_PARTICLE_PRESET(ParticleSpiral, 500);
RK_PARTICLE_PRESET(ParticleExplosion, 700);
RK_PARTICLE_PRESET(ParticleSmoke, 200);
RK_PARTICLE_PRESET(ParticleSnow, 700);
RK_PARTICLE_PRESET(ParticleRain, 1000);

#undef RK_PARTICLE_PRESET

} // namespace rook
