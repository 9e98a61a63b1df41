/*
 * Makes its single test before the particles are updated, and draws a random number to decide it.
 */
#include "rook/particle3d/pu/observers/PUOnRandomObserver.h"

#include <cstdlib>

#include "rook/particle3d/pu/PUCreate.h"

namespace rook {

PUOnRandomObserver* PUOnRandomObserver::create()
{
    return puCreate<PUOnRandomObserver>();
}

void PUOnRandomObserver::preUpdateObserver(float deltaTime)
{
    PUObserver::preUpdateObserver(deltaTime);
    // The null particle stands for the technique as a whole; observe does not look at it. This
    // follows the base call, which has to settle the interval first.
    handleObserve(nullptr, deltaTime);
}

bool PUOnRandomObserver::observe(PUParticle3D* particle, float timeElapsed)
{
    // rand() as a float times 2^-31: the largest draws round to exactly 1.
    const float draw = static_cast<float>(std::rand()) * (1.0f / 2147483648.0f);
    // The comparison is strict, so a threshold of 1 never fires, even on a draw of exactly 1.
    // Raising the threshold makes firing rarer.
    return draw > _threshold;
}

void PUOnRandomObserver::copyAttributesTo(PUObserver* observer)
{
    PUObserver::copyAttributesTo(observer);
    if (auto* random = dynamic_cast<PUOnRandomObserver*>(observer))
        random->_threshold = _threshold;
}

bool PUOnRandomObserverTranslator::translateChildProperty(PUScriptCompiler* compiler, PUAbstractNode* node)
{
    auto* prop = static_cast<PUPropertyAbstractNode*>(node);
    if (isOneOf(prop->name, {PU_KW_RANDOM_THRESHOLD}))
        return apply(readReal, compiler, prop, static_cast<PUOnRandomObserver*>(prop->parent->context),
                     &PUOnRandomObserver::setThreshold);
    return false;
}

} // namespace rook
