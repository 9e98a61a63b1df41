/*
 * Stops the parent system rather than the technique itself; with no technique or no parent it does
 * nothing, and the particle is not looked at.
 */
#include "rook/particle3d/pu/handlers/PUDoStopSystemEventHandler.h"

#include "rook/particle3d/pu/PUCreate.h"

namespace rook {

PUDoStopSystemEventHandler* PUDoStopSystemEventHandler::create()
{
    return puCreate<PUDoStopSystemEventHandler>();
}

void PUDoStopSystemEventHandler::handle(PUParticleSystem3D* particleSystem, PUParticle3D* particle, float timeElapsed)
{
    if (particleSystem && particleSystem->getParentParticleSystem())
        particleSystem->getParentParticleSystem()->stopParticleSystem();
}

} // namespace rook
