// The base of the particle-universe affectors: what every kind shares (local position, scale,
// the age-dependent specialisation factor, the emitters whose particles are left alone) and the
// hooks the owning technique calls. Each kind does its per-particle work in updatePUAffector.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "rook/foundation/math/Vec3.h"
#include "rook/particle3d/Particle3DAffector.h"
#include "rook/particle3d/pu/PUParticle3D.h"

namespace rook {

class PUParticleKernels;
class PUParticleSystem3D;

class PUAffector : public Particle3DAffector {
public:
    enum AffectSpecialisation : int32_t { AFSP_DEFAULT = 0, AFSP_TTL_INCREASE = 1, AFSP_TTL_DECREASE = 2 };

    ~PUAffector() override;

    void updateAffector(Particle3D* particle, float deltaTime) override {}
    virtual void notifyStart() {}
    virtual void notifyStop() {}
    virtual void notifyPause() {}
    virtual void notifyResume() {}
    virtual void notifyRescaled(const Vec3& scale) { _affectorScale = scale; }
    virtual void prepare() {}
    virtual void unPrepare() {}
    virtual void preUpdateAffector(float deltaTime) {}
    virtual void updatePUAffector(PUParticle3D* particle, float deltaTime) {}
    virtual void postUpdateAffector(float deltaTime) {}
    virtual void firstParticleUpdate(PUParticle3D* particle, float deltaTime) {}
    virtual void initParticleForEmission(PUParticle3D* particle) {}
    // Copies the common properties; each kind extends it with its own.
    virtual void copyAttributesTo(PUAffector* affector);
    // True when the per-particle update reads and writes nothing but the particle in hand and
    // the affector's own state, leaves the particle's age alone (its lifetimes and time
    // fraction), and draws no random numbers: then running it over all the particles of an
    // update at once (processParticles) gives what running it particle by particle, between the
    // other components, gives. False unless the kind says so.
    virtual bool isParticleLocal() const { return false; }
    // process for each of the particles in order, with firstParticle for the first of them. The
    // technique calls it on particles whose timeFraction it has just set from their lifetimes
    // (PUParticle3D::process), and between such calls runs only particle-local affectors: for
    // those particles timeFraction is (totalTimeToLive - timeToLive) / totalTimeToLive.
    virtual void processParticles(PUParticle3D* const* particles, size_t count, float delta, bool firstParticle);
    // Hands the affector's work on the particles of this update (after its preUpdateAffector) to
    // kernels, for the technique to run inside its own walk: true when that is what
    // processParticles does to each particle given its timeFraction, firstParticleUpdate does
    // nothing, and kernels took it (it takes each kind once). False, kernels unchanged, unless
    // the kind says otherwise.
    virtual bool offerKernel(PUParticleKernels& kernels, float delta) { return false; }

    // The technique's per-particle entry: the first particle of an update also reaches
    // firstParticleUpdate; particles of excluded emitters are left alone.
    void process(PUParticle3D* particle, float delta, bool firstParticle);
    // The world position (also kept in _derivedPosition).
    const Vec3& getDerivedPosition();
    // 1, or the particle's age fraction (rising or falling) by the specialisation.
    float calculateAffectSpecialisationFactor(const PUParticle3D* particle) const
    {
        if (!particle)
            return 1.0f;
        switch (_affectSpecialisation) {
        case AFSP_TTL_INCREASE:
            return particle->timeFraction;
        case AFSP_TTL_DECREASE:
            return 1.0f - particle->timeFraction;
        default:
            return 1.0f;
        }
    }
    // Appends the name unless it is listed already.
    void addEmitterToExclude(const std::string& emitterName);
    const std::vector<std::string>& getExcludedEmitters() const { return _excludedEmitters; }

    PUParticleSystem3D* getParticleSystem() const;
    const Vec3& getLocalPosition() const { return _position; }
    void setLocalPosition(const Vec3& position) { _position = position; }
    float getMass() const { return _mass; }
    void setMass(float mass) { _mass = mass; }
    AffectSpecialisation getAffectSpecialisation() const { return _affectSpecialisation; }
    void setAffectSpecialisation(AffectSpecialisation specialisation) { _affectSpecialisation = specialisation; }
    const std::string& getAffectorType() const { return _affectorType; }
    void setAffectorType(const std::string& type) { _affectorType = type; }
    const std::string& getName() const { return _name; }
    void setName(const std::string& name) { _name = name; }
    const Vec3& getAffectorScale() const { return _affectorScale; }

protected:
    PUAffector();

    // The specialisation factor is 1 for every particle.
    bool hasUnitFactor() const
    {
        return _affectSpecialisation != AFSP_TTL_INCREASE && _affectSpecialisation != AFSP_TTL_DECREASE;
    }
    // The particle comes from an emitter this affector leaves alone.
    bool isExcluded(const PUParticle3D* particle) const;
    // The frame of a kind's processParticles: firstParticleUpdate for the first particle when
    // firstParticle is set, then work(particle) for every particle not of an excluded emitter.
    template <class Work>
    void forEachAffected(PUParticle3D* const* particles, size_t count, float delta, bool firstParticle, Work work)
    {
        if (count > 0 && firstParticle)
            firstParticleUpdate(particles[0], delta);
        if (_excludedEmitters.empty()) {
            // Apart from the look-up of exclusions, so that the loop keeps what work holds in
            // registers.
            for (size_t i = 0; i < count; ++i)
                work(particles[i]);
            return;
        }
        for (size_t i = 0; i < count; ++i)
            if (!isExcluded(particles[i]))
                work(particles[i]);
    }

    Vec3 _position;
    Vec3 _affectorScale{1.0f, 1.0f, 1.0f};
    Vec3 _derivedPosition;
    AffectSpecialisation _affectSpecialisation = AFSP_DEFAULT;
    std::string _affectorType;
    std::vector<std::string> _excludedEmitters;
    std::string _name;
    float _mass = 1.0f;
};

} // namespace rook
