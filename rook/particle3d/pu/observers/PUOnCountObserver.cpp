/*
 * Compares a running count of emitted particles with a threshold, testing each particle before the
 * count moves past it.
 */
#include "rook/particle3d/pu/observers/PUOnCountObserver.h"

#include "rook/particle3d/pu/PUCreate.h"

namespace rook {

PUOnCountObserver* PUOnCountObserver::create()
{
    return puCreate<PUOnCountObserver>();
}

void PUOnCountObserver::notifyStart()
{
    PUObserver::notifyStart();
    _count = 1;
}

bool PUOnCountObserver::observe(PUParticle3D* particle, float timeElapsed)
{
    if (!particle || !particle->hasEventFlags(PUParticle3D::EMITTED))
        return false;
    // With a threshold of 3, less_than fires for counts 1 and 2, equals for 3, and greater_than
    // from the fourth particle on. Once less_than has run out or greater_than has begun to fire,
    // the count stands still, so the answer holds until the next start.
    switch (_compare) {
    case CO_GREATER_THAN:
        if (_count > _countThreshold)
            return true;
        ++_count;
        return false;
    case CO_LESS_THAN:
        if (_count < _countThreshold) {
            ++_count;
            return true;
        }
        return false;
    default: {
        const bool equal = _count == _countThreshold;
        ++_count;
        return equal;
    }
    }
}

void PUOnCountObserver::copyAttributesTo(PUObserver* observer)
{
    PUObserver::copyAttributesTo(observer);
    auto* count = dynamic_cast<PUOnCountObserver*>(observer);
    if (!count)
        return;
    // The running count goes along with the settings, so the copy carries on from it until its own
    // notifyStart.
    count->_count = _count;
    count->_countThreshold = _countThreshold;
    count->_compare = _compare;
}

bool PUOnCountObserverTranslator::translateChildProperty(PUScriptCompiler* compiler, PUAbstractNode* node)
{
    auto* prop = static_cast<PUPropertyAbstractNode*>(node);
    if (!isOneOf(prop->name, {PU_KW_COUNT_THRESHOLD}))
        return false;
    auto* observer = static_cast<PUOnCountObserver*>(prop->parent->context);
    return puApplyComparison<unsigned>(prop, observer);
}

} // namespace rook
