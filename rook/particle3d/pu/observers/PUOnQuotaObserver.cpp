/*
 * Works out once, after each update, whether the live count has reached the quota, and keeps the
 * answer for observe to return.
 */
#include "rook/particle3d/pu/observers/PUOnQuotaObserver.h"

#include <algorithm>
#include <cstdint>

#include "rook/particle3d/pu/PUCreate.h"
#include "rook/particle3d/pu/PUParticleSystem3D.h"

namespace rook {

PUOnQuotaObserver* PUOnQuotaObserver::create()
{
    return puCreate<PUOnQuotaObserver>();
}

void PUOnQuotaObserver::postUpdateObserver(float deltaTime)
{
    // Cleared first, so an observer without a system does not keep an old answer.
    _result = false;
    if (!_particleSystem)
        return;
    uint64_t quota = 0;
    if (_particleTypeToObserveSet) {
        switch (_particleTypeToObserve) {
        case PUParticle3D::VISUAL:
            quota = _particleSystem->getParticleQuota();
            break;
        case PUParticle3D::EMITTER:
            quota = _particleSystem->getEmittedEmitterQuota();
            break;
        case PUParticle3D::TECHNIQUE:
            quota = _particleSystem->getEmittedSystemQuota();
            break;
        default:
            break;
        }
    } else {
        // Widening the first term makes the whole sum 64-bit.
        quota = uint64_t(_particleSystem->getParticleQuota()) + _particleSystem->getEmittedEmitterQuota()
                + _particleSystem->getEmittedSystemQuota();
    }
    // A negative count is raised to 0 before the cast, which would otherwise turn it into a huge
    // number. With a quota of 100, 99 live particles give false and 100 give true.
    _result = static_cast<uint64_t>(std::max(_particleSystem->getAliveParticleCount(), 0)) >= quota;
}

} // namespace rook
