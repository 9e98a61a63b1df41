/*
 * Applies one constant force to particles, either added to their direction or averaged with it.
 * preUpdateAffector scales the force by the frame time once; after that the particles are handled
 * singly, in a batch by processParticles, or by a kernel that took the force in offerKernel. The
 * shortcuts are limited to added forces at a factor of 1.
 */
#include "rook/particle3d/pu/affectors/forces/PULinearForceAffector.h"

#include "rook/particle3d/pu/PUCreate.h"
#include "rook/particle3d/pu/PUParticle3D.h"
#include "rook/particle3d/pu/affectors/PUParticleKernels.h"

namespace rook {

PULinearForceAffector* PULinearForceAffector::create()
{
    return puCreate<PULinearForceAffector>();
}

void PULinearForceAffector::preUpdateAffector(float deltaTime)
{
    _scaledVector = _forceVector * deltaTime;
}

void PULinearForceAffector::updatePUAffector(PUParticle3D* particle, float deltaTime)
{
    // Averaging leaves out the frame time and the factor: each call halves the gap to
    // _forceVector. With a force of 8, a direction of 0 becomes 4, then 6, then 7.
    if (_forceApplication == FA_ADD)
        particle->direction += _scaledVector * calculateAffectSpecialisationFactor(particle);
    else
        particle->direction = (particle->direction + _forceVector) * 0.5f;
}

void PULinearForceAffector::processParticles(PUParticle3D* const* particles, size_t count, float delta,
                                             bool firstParticle)
{
    if (_forceApplication == FA_ADD && hasUnitFactor()) {
        // The factor is 1: the force of the frame is added as it stands.
        const Vec3 pull = _scaledVector;
        forEachAffected(particles, count, delta, firstParticle, [pull](PUParticle3D* p) { p->direction += pull; });
        return;
    }
    // The qualified name avoids a virtual call per particle; the class is final, so no override is
    // bypassed.
    forEachAffected(particles, count, delta, firstParticle,
                    [&](PUParticle3D* p) { PULinearForceAffector::updatePUAffector(p, delta); });
}

bool PULinearForceAffector::offerKernel(PUParticleKernels& kernels, float delta)
{
    // The kernel is given the bare vector and no emitter test, so excluded emitters rule it out.
    // takePull stands last so that nothing is handed over unless the other conditions hold.
    return _forceApplication == FA_ADD && hasUnitFactor() && _excludedEmitters.empty() &&
           kernels.takePull(_scaledVector);
}

} // namespace rook
