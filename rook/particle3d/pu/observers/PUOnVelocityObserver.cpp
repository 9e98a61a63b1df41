/*
 * Compares a particle's speed with a threshold that follows the velocity scale of its system. The
 * translator handles one keyword, which sets up the comparison.
 */
#include "rook/particle3d/pu/observers/PUOnVelocityObserver.h"

#include "rook/particle3d/pu/PUCreate.h"
#include "rook/particle3d/pu/PUParticleSystem3D.h"

namespace rook {

PUOnVelocityObserver* PUOnVelocityObserver::create()
{
    return puCreate<PUOnVelocityObserver>();
}

bool PUOnVelocityObserver::observe(PUParticle3D* particle, float timeElapsed)
{
    if (!particle)
        return false;
    // Without a system the threshold is used as written. With a scale of 2, a threshold of 50 is
    // compared as 100.
    const float scale = _particleSystem ? _particleSystem->getParticleSystemScaleVelocity() : 1.0f;
    return puCompareApproximately(_compare, particle->calculateVelocity(), _threshold * scale);
}

void PUOnVelocityObserver::copyAttributesTo(PUObserver* observer)
{
    PUObserver::copyAttributesTo(observer);
    // For an observer of another kind the copy ends with the base attributes.
    auto* velocity = dynamic_cast<PUOnVelocityObserver*>(observer);
    if (!velocity)
        return;
    velocity->_threshold = _threshold;
    velocity->_compare = _compare;
}

bool PUOnVelocityObserverTranslator::translateChildProperty(PUScriptCompiler* compiler, PUAbstractNode* node)
{
    auto* prop = static_cast<PUPropertyAbstractNode*>(node);
    if (!isOneOf(prop->name, {PU_KW_VELOCITY_THRESHOLD}))
        return false;
    auto* observer = static_cast<PUOnVelocityObserver*>(prop->parent->context);
    return puApplyComparison<float>(prop, observer);
}

} // namespace rook
