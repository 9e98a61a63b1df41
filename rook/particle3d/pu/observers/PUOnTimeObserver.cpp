/*
 * Picks one of two clocks, the system's time since its start or the particle's age, and compares
 * it with the threshold. The system clock needs no particle, which lets the observer also fire
 * while none are alive.
 */
#include "rook/particle3d/pu/observers/PUOnTimeObserver.h"

#include "rook/particle3d/pu/PUCreate.h"
#include "rook/particle3d/pu/PUParticleSystem3D.h"

namespace rook {

PUOnTimeObserver* PUOnTimeObserver::create()
{
    return puCreate<PUOnTimeObserver>();
}

void PUOnTimeObserver::preUpdateObserver(float deltaTime)
{
    PUObserver::preUpdateObserver(deltaTime);
    // With live particles this extra test is skipped. When measuring age, observe answers false
    // for the null particle, so only the system clock can fire here.
    if (_particleSystem && _particleSystem->getAliveParticleCount() <= 0)
        handleObserve(nullptr, deltaTime);
}

bool PUOnTimeObserver::observe(PUParticle3D* particle, float timeElapsed)
{
    float time;
    if (_sinceStartSystem) {
        if (!_particleSystem)
            return false;
        time = _particleSystem->getTimeElapsedSinceStart();
    } else {
        if (!particle)
            return false;
        // Age is the full lifetime less what remains: 5 in total with 3.5 left gives 1.5.
        time = particle->totalTimeToLive - particle->timeToLive;
    }
    return puCompareApproximately(_compare, time, _threshold);
}

void PUOnTimeObserver::copyAttributesTo(PUObserver* observer)
{
    PUObserver::copyAttributesTo(observer);
    auto* time = dynamic_cast<PUOnTimeObserver*>(observer);
    if (!time)
        return;
    time->_threshold = _threshold;
    time->_compare = _compare;
    time->_sinceStartSystem = _sinceStartSystem;
}

bool PUOnTimeObserverTranslator::translateChildProperty(PUScriptCompiler* compiler, PUAbstractNode* node)
{
    auto* prop = static_cast<PUPropertyAbstractNode*>(node);
    auto* observer = static_cast<PUOnTimeObserver*>(prop->parent->context);
    if (isOneOf(prop->name, {PU_KW_ON_TIME}))
        return puApplyComparison<float>(prop, observer);
    if (isOneOf(prop->name, {PU_KW_SINCE_START_SYSTEM}))
        return apply(readBool, compiler, prop, observer, &PUOnTimeObserver::setSinceStartSystem);
    return false;
}

} // namespace rook
