/*
 * Tests the COLLIDED event flag on the particle it is given, and answers false for a null
 * particle.
 */
#include "rook/particle3d/pu/observers/PUOnCollisionObserver.h"

#include "rook/particle3d/pu/PUCreate.h"

namespace rook {

PUOnCollisionObserver* PUOnCollisionObserver::create()
{
    return puCreate<PUOnCollisionObserver>();
}

bool PUOnCollisionObserver::observe(PUParticle3D* particle, float timeElapsed)
{
    return particle && particle->hasEventFlags(PUParticle3D::COLLIDED);
}

} // namespace rook
