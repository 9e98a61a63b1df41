/*
 * Creates and copies the inter-particle collider and fills in its two settings from script
 * properties, the translator finding the collider as the context of the property's parent node.
 */
#include "rook/particle3d/pu/affectors/colliders/PUParticle3DInterParticleCollider.h"

#include "rook/particle3d/pu/PUCreate.h"

namespace rook {

PUParticle3DInterParticleCollider* PUParticle3DInterParticleCollider::create()
{
    return puCreate<PUParticle3DInterParticleCollider>();
}

void PUParticle3DInterParticleCollider::copyAttributesTo(PUAffector* affector)
{
    // The shared collider settings are copied before the type check, so a target of another
    // affector type still receives those and keeps the rest of its own state.
    PUBaseCollider::copyAttributesTo(affector);
    auto* collider = dynamic_cast<PUParticle3DInterParticleCollider*>(affector);
    if (!collider)
        return;
    collider->_adjustment = _adjustment;
    collider->_response = _response;
}

bool PUInterParticleColliderTranslator::translateChildProperty(PUScriptCompiler* compiler, PUAbstractNode* node)
{
    auto* prop = static_cast<PUPropertyAbstractNode*>(node);
    // The cast is unchecked: the parent node's context must already hold this collider type when
    // its properties are translated.
    auto* collider = static_cast<PUParticle3DInterParticleCollider*>(prop->parent->context);
    if (isOneOf(prop->name, {PU_KW_ADJUSTMENT, PU_KW_IP_ADJUSTMENT}))
        return apply(readReal, compiler, prop, collider, &PUParticle3DInterParticleCollider::setAdjustment);
    if (isOneOf(prop->name, {PU_KW_COLLISION_RESPONSE, PU_KW_IP_COLLISION_RESPONSE})) {
        std::string word;
        if (!readString(compiler, prop, &word))
            return false;
        // A word that is neither of the two keywords yields false and leaves the previous response
        // in place.
        if (isPUKeyword(word, PU_KW_AVERAGE_VELOCITY))
            collider->setInterParticleCollisionResponse(PUParticle3DInterParticleCollider::IPCR_AVERAGE_VELOCITY);
        else if (isPUKeyword(word, PU_KW_ANGLE_BASED_VELOCITY))
            collider->setInterParticleCollisionResponse(PUParticle3DInterParticleCollider::IPCR_ANGLE_BASED_VELOCITY);
        else
            return false;
        return true;
    }
    return false;
}

} // namespace rook
