/*
 * Looks up an affector by name at each event and applies it to the one observed particle. The
 * affector is not kept between events, so a renamed or removed one is simply not found the next
 * time.
 */
#include "rook/particle3d/pu/handlers/PUDoAffectorEventHandler.h"

#include "rook/particle3d/pu/PUCreate.h"
#include "rook/particle3d/pu/affectors/PUAffector.h"

namespace rook {

PUDoAffectorEventHandler* PUDoAffectorEventHandler::create()
{
    return puCreate<PUDoAffectorEventHandler>();
}

void PUDoAffectorEventHandler::handle(PUParticleSystem3D* particleSystem, PUParticle3D* particle, float timeElapsed)
{
    if (!particle)
        return;
    // The technique's own affector wins over a sibling's of the same name.
    PUAffector* affector = findComponent(particleSystem, _affectorName, &PUParticleSystem3D::getAffector);
    if (!affector)
        return;
    // The hooks run once per call, so several observed particles in one frame run them several
    // times.
    if (_prePost)
        affector->preUpdateAffector(timeElapsed);
    affector->updatePUAffector(particle, timeElapsed);
    if (_prePost)
        affector->postUpdateAffector(timeElapsed);
}

void PUDoAffectorEventHandler::copyAttributesTo(PUEventHandler* eventHandler)
{
    PUEventHandler::copyAttributesTo(eventHandler);
    // The common fields are already copied by now; a handler of another kind gets just those.
    auto* handler = dynamic_cast<PUDoAffectorEventHandler*>(eventHandler);
    if (!handler)
        return;
    handler->_affectorName = _affectorName;
    handler->_prePost = _prePost;
}

bool PUDoAffectorEventHandlerTranslator::translateChildProperty(PUScriptCompiler* compiler, PUAbstractNode* node)
{
    auto* prop = static_cast<PUPropertyAbstractNode*>(node);
    auto* handler = static_cast<PUDoAffectorEventHandler*>(prop->parent->context);
    if (isOneOf(prop->name, {PU_KW_FORCE_AFFECTOR}))
        return apply(readString, compiler, prop, handler, &PUDoAffectorEventHandler::setAffectorName);
    if (isOneOf(prop->name, {PU_KW_PRE_POST}))
        return apply(readBool, compiler, prop, handler, &PUDoAffectorEventHandler::setPrePost);
    return false;
}

} // namespace rook
