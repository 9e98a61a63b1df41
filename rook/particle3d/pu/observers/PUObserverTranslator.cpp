/*
 * Turns an observer object of the script into a PUObserver, hands it to the particle system of the
 * parent node and fills it from the child nodes. The kind's translator comes out of the same call
 * that makes the observer, and it receives whatever the shared keywords here do not cover. The two
 * translators meet through the node's context, which carries the observer.
 */
#include "rook/particle3d/pu/observers/PUObserverTranslator.h"

#include "rook/particle3d/pu/PUParticleSystem3D.h"
#include "rook/particle3d/pu/observers/PUObserver.h"
#include "rook/particle3d/pu/observers/PUObserverManager.h"

namespace rook {

void PUObserverTranslator::translate(PUScriptCompiler* compiler, PUAbstractNode* node)
{
    auto* obj = static_cast<PUObjectAbstractNode*>(node);
    PUScriptTranslator* kindTranslator = nullptr;
    PUObserver* observer = makeComponent(obj, PUObserverManager::Instance(), &PUObserverManager::createObserver,
                                         &PUObserver::setObserverType, &kindTranslator);
    // Without an observer nothing is attached and the children are not read.
    if (!observer)
        return;
    _observer = observer;
    if (obj->parent && obj->parent->context)
        static_cast<PUParticleSystem3D*>(obj->parent->context)->addObserver(observer);
    observer->setName(headerName(obj));
    // Has to come before the loop: the kind translators fetch their observer from
    // prop->parent->context.
    obj->context = observer;

    for (PUAbstractNode* child : obj->children) {
        if (child->type == ANT_OBJECT) {
            // The kind's translator gets the first chance at a nested object; processNode takes it
            // only when that one declines.
            if (!kindTranslator->translateChildObject(compiler, child))
                processNode(compiler, child);
            continue;
        }
        if (child->type != ANT_PROPERTY)
            continue;
        auto* prop = static_cast<PUPropertyAbstractNode*>(child);
        const std::string& name = prop->name;
        if (isPUKeyword(name, PU_KW_ENABLED)) {
            bool enabled = false;
            if (readBool(compiler, prop, &enabled))
                observer->setEnabled(enabled);
        } else if (isPUKeyword(name, PU_KW_OBSERVE_PARTICLE_TYPE)) {
            std::string word;
            PUParticle3D::ParticleType particleType;
            // The setter runs only for a recognised word, so otherwise the observer's type filter
            // stays as it was.
            if (readString(compiler, prop, &word) && particleTypeOf(word, &particleType))
                observer->setParticleTypeToObserve(particleType);
        } else if (isPUKeyword(name, PU_KW_OBSERVE_INTERVAL)) {
            apply(readReal, compiler, prop, observer, &PUObserver::setObserverInterval);
        } else if (isPUKeyword(name, PU_KW_OBSERVE_UNTIL_EVENT)) {
            apply(readBool, compiler, prop, observer, &PUObserver::setObserveUntilEvent);
        } else {
            kindTranslator->translateChildProperty(compiler, child);
        }
    }
}

} // namespace rook
