#include "rook/particle3d/pu/affectors/forces/PULinearForceAffector.h"

#include "rook/particle3d/pu/PUCreate.h"
#include "rook/particle3d/pu/PUParticle3D.h"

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
    if (_forceApplication == FA_ADD)
        particle->direction += _scaledVector * calculateAffectSpecialisationFactor(particle);
    else
        particle->direction = (particle->direction + _forceVector) * 0.5f;
}

} // namespace rook
