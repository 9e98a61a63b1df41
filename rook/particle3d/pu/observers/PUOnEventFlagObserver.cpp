/*
 * Tests a particle's event flags against a mask, which the translator reads from the script as an
 * unsigned number.
 */
#include "rook/particle3d/pu/observers/PUOnEventFlagObserver.h"

#include "rook/particle3d/pu/PUCreate.h"

namespace rook {

PUOnEventFlagObserver* PUOnEventFlagObserver::create()
{
    return puCreate<PUOnEventFlagObserver>();
}

bool PUOnEventFlagObserver::observe(PUParticle3D* particle, float timeElapsed)
{
    return particle && particle->hasEventFlags(_eventFlags);
}

void PUOnEventFlagObserver::copyAttributesTo(PUObserver* observer)
{
    PUObserver::copyAttributesTo(observer);
    // An observer of another kind receives just the base attributes.
    if (auto* same = dynamic_cast<PUOnEventFlagObserver*>(observer))
        same->_eventFlags = _eventFlags;
}

bool PUOnEventFlagObserverTranslator::translateChildProperty(PUScriptCompiler* compiler, PUAbstractNode* node)
{
    auto* prop = static_cast<PUPropertyAbstractNode*>(node);
    if (!isOneOf(prop->name, {PU_KW_EVENT_FLAG}))
        return false;
    unsigned flags = 0;
    // A value that cannot be read leaves the mask unchanged and reports the property as not
    // handled.
    if (!readUInt(compiler, prop, &flags))
        return false;
    static_cast<PUOnEventFlagObserver*>(prop->parent->context)->setEventFlags(flags);
    return true;
}

} // namespace rook
