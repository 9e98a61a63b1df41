/*
 * Sets the frozen flag on the observed particle and leaves its direction untouched; nothing here
 * clears the flag again, and without a particle nothing happens.
 */
#include "rook/particle3d/pu/handlers/PUDoFreezeEventHandler.h"

#include "rook/particle3d/pu/PUCreate.h"
#include "rook/particle3d/pu/PUParticle3D.h"

namespace rook {

PUDoFreezeEventHandler* PUDoFreezeEventHandler::create()
{
    return puCreate<PUDoFreezeEventHandler>();
}

void PUDoFreezeEventHandler::handle(PUParticleSystem3D* particleSystem, PUParticle3D* particle, float timeElapsed)
{
    if (particle)
        particle->frozen = true;
}

} // namespace rook
