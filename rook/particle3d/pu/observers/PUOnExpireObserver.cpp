/*
 * Tests the EXPIRED event flag on the particle it is given, and answers false for a null particle.
 */
#include "rook/particle3d/pu/observers/PUOnExpireObserver.h"

#include "rook/particle3d/pu/PUCreate.h"

namespace rook {

PUOnExpireObserver* PUOnExpireObserver::create()
{
    return puCreate<PUOnExpireObserver>();
}

bool PUOnExpireObserver::observe(PUParticle3D* particle, float timeElapsed)
{
    return particle && particle->hasEventFlags(PUParticle3D::EXPIRED);
}

} // namespace rook
