// A constant force on every particle.
#pragma once

#include "rook/particle3d/pu/affectors/forces/PUBaseForceAffector.h"

namespace rook {

class PULinearForceAffector final : public PUBaseForceAffector {
public:
    static PULinearForceAffector* create();
    void preUpdateAffector(float deltaTime) override;
    void updatePUAffector(PUParticle3D* particle, float deltaTime) override;
    bool isParticleLocal() const override { return true; }
    void processParticles(PUParticle3D* const* particles, size_t count, float delta, bool firstParticle) override;
    // A force added at a factor of 1, with no excluded emitter: the force of the frame as a pull.
    bool offerKernel(PUParticleKernels& kernels, float delta) override;
};

// All its keywords are those of the force affectors.
class PULinearForceAffectorTranslator : public PUBaseForceAffectorTranslator {};

} // namespace rook
