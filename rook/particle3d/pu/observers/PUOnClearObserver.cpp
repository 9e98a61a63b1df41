/*
 * Arms a flag on the first particle of an update and tests the live count after the update.
 */
#include "rook/particle3d/pu/observers/PUOnClearObserver.h"

#include "rook/particle3d/pu/PUCreate.h"
#include "rook/particle3d/pu/PUParticleSystem3D.h"

namespace rook {

PUOnClearObserver* PUOnClearObserver::create()
{
    return puCreate<PUOnClearObserver>();
}

void PUOnClearObserver::notifyStart()
{
    PUObserver::notifyStart();
    _continue = false;
}

void PUOnClearObserver::updateObserver(PUParticle3D* particle, float timeElapsed, bool firstParticle)
{
    if (firstParticle)
        _continue = true;
}

void PUOnClearObserver::postUpdateObserver(float deltaTime)
{
    if (_continue && _particleSystem && _particleSystem->getAliveParticleCount() <= 0) {
        handleEvent(nullptr, deltaTime);
        // Disarmed after firing, so the empty updates that follow stay quiet until a particle arms
        // it again.
        _continue = false;
    }
}

} // namespace rook
