/*
 * Tests the EMITTED event flag on the particle it is given, and answers false for a null particle.
 */
#include "rook/particle3d/pu/observers/PUOnEmissionObserver.h"

#include "rook/particle3d/pu/PUCreate.h"

namespace rook {

PUOnEmissionObserver* PUOnEmissionObserver::create()
{
    return puCreate<PUOnEmissionObserver>();
}

bool PUOnEmissionObserver::observe(PUParticle3D* particle, float timeElapsed)
{
    return particle && particle->hasEventFlags(PUParticle3D::EMITTED);
}

} // namespace rook
