/*
 * Turns the component that a script names on or off when an event fires. The translator fills in
 * type, name and flag from one property with three values, and handle() uses the type to choose
 * where to look. The component is searched by name at each event and no pointer to it is kept, so
 * it may come and go between events. The particle and the elapsed time play no part.
 */
#include "rook/particle3d/pu/handlers/PUDoEnableComponentEventHandler.h"

#include <iterator>

#include "rook/particle3d/pu/PUCreate.h"
#include "rook/particle3d/pu/affectors/PUAffector.h"
#include "rook/particle3d/pu/emitters/PUEmitter.h"
#include "rook/particle3d/pu/observers/PUObserver.h"

namespace rook {

PUDoEnableComponentEventHandler* PUDoEnableComponentEventHandler::create()
{
    return puCreate<PUDoEnableComponentEventHandler>();
}

void PUDoEnableComponentEventHandler::handle(PUParticleSystem3D* particleSystem, PUParticle3D* particle,
                                             float timeElapsed)
{
    switch (_componentType) {
    case CT_TECHNIQUE: {
        // Techniques are children of the parent system, so without a parent there is nothing to
        // search.
        PUParticleSystem3D* parent = particleSystem ? particleSystem->getParentParticleSystem() : nullptr;
        if (!parent)
            return;
        for (Node* child : parent->getChildren()) {
            auto* sibling = dynamic_cast<PUParticleSystem3D*>(child);
            // The first child with the name is switched and the search ends; later ones with the
            // same name stay as they are. The loop does not leave out particleSystem itself.
            if (sibling && sibling->getName() == _componentName) {
                sibling->setEnabled(_componentEnabled);
                return;
            }
        }
        return;
    }
    case CT_EMITTER:
        // Searches the technique first and then its siblings; when no emitter has the name,
        // nothing changes. Affectors and observers below work the same way.
        if (PUEmitter* emitter = findComponent(particleSystem, _componentName, &PUParticleSystem3D::getEmitter))
            emitter->setEnabled(_componentEnabled);
        return;
    case CT_AFFECTOR:
        if (PUAffector* affector = findComponent(particleSystem, _componentName, &PUParticleSystem3D::getAffector))
            affector->setEnabled(_componentEnabled);
        return;
    case CT_OBSERVER:
        if (PUObserver* observer = findComponent(particleSystem, _componentName, &PUParticleSystem3D::getObserver))
            observer->setEnabled(_componentEnabled);
        return;
    }
}

void PUDoEnableComponentEventHandler::copyAttributesTo(PUEventHandler* eventHandler)
{
    PUEventHandler::copyAttributesTo(eventHandler);
    auto* handler = dynamic_cast<PUDoEnableComponentEventHandler*>(eventHandler);
    if (!handler)
        return;
    handler->_componentType = _componentType;
    handler->_componentName = _componentName;
    handler->_componentEnabled = _componentEnabled;
}

bool PUDoEnableComponentEventHandlerTranslator::translateChildProperty(PUScriptCompiler* compiler, PUAbstractNode* node)
{
    auto* prop = static_cast<PUPropertyAbstractNode*>(node);
    if (!isOneOf(prop->name, {PU_KW_ENABLE_COMPONENT}))
        return false;
    // The component word, its name and the flag; more values are not read, and a value that is
    // missing fails its read (what was read before it stays).
    if (prop->values.empty() || prop->values.size() > 3)
        return false;
    // The parent node's context is the handler being built; the cast is unchecked, so this
    // translator must only run on properties of such a handler.
    auto* handler = static_cast<PUDoEnableComponentEventHandler*>(prop->parent->context);
    auto value = prop->values.begin();
    std::string word;
    if (!getString(**value, &word))
        return false;
    if (isPUKeyword(word, PU_KW_EMITTER_COMPONENT))
        handler->setComponentType(PUDoEnableComponentEventHandler::CT_EMITTER);
    else if (isPUKeyword(word, PU_KW_AFFECTOR_COMPONENT))
        handler->setComponentType(PUDoEnableComponentEventHandler::CT_AFFECTOR);
    else if (isPUKeyword(word, PU_KW_OBSERVER_COMPONENT))
        handler->setComponentType(PUDoEnableComponentEventHandler::CT_OBSERVER);
    else if (isPUKeyword(word, PU_KW_TECHNIQUE_COMPONENT))
        handler->setComponentType(PUDoEnableComponentEventHandler::CT_TECHNIQUE);
    std::string name;
    // Steps to the next value and tests for the end before reading it; the order matters, as the
    // end iterator must not be dereferenced.
    if (++value == prop->values.end() || !getString(**value, &name))
        return false;
    handler->setComponentName(name);
    bool enabled = false;
    // With two values the read stops here: type and name are set, and the flag keeps its earlier
    // value.
    if (++value == prop->values.end() || !getBoolean(**value, &enabled))
        return false;
    handler->setComponentEnabled(enabled);
    return true;
}

} // namespace rook
