/*
 * Ends the observed particle's life by setting its remaining time to zero; without a particle it
 * does nothing, and removal is left to the technique.
 */
#include "rook/particle3d/pu/handlers/PUDoExpireEventHandler.h"

#include "rook/particle3d/pu/PUCreate.h"
#include "rook/particle3d/pu/PUParticle3D.h"

namespace rook {

PUDoExpireEventHandler* PUDoExpireEventHandler::create()
{
    return puCreate<PUDoExpireEventHandler>();
}

void PUDoExpireEventHandler::handle(PUParticleSystem3D* particleSystem, PUParticle3D* particle, float timeElapsed)
{
    if (particle)
        particle->timeToLive = 0.0f;
}

} // namespace rook
