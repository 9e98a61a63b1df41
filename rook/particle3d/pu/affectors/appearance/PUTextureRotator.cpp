/*
 * Turns particles on screen by adding speed times frame time to a stored angle. Emission sets the
 * start angle and samples a speed into the particle; updates then use either that stored speed or
 * a fresh value of the speed attribute at the particle's present age. The translator accepts angle
 * and speed both as properties and as child objects, ending in the same setters.
 */
#include "rook/particle3d/pu/affectors/appearance/PUTextureRotator.h"

#include "rook/particle3d/pu/PUCreate.h"
#include "rook/particle3d/pu/PUParticle3D.h"
#include "rook/particle3d/pu/PUParticleSystem3D.h"
#include "rook/particle3d/pu/attributes/PUDynamicAttributeTranslator.h"

namespace rook {

PUTextureRotator* PUTextureRotator::create()
{
    return puCreate<PUTextureRotator>();
}

void PUTextureRotator::initParticleForEmission(PUParticle3D* particle)
{
    PUParticleSystem3D* system = getParticleSystem();
    // The start angle follows the system's clock, so particles emitted at different times can
    // start at different angles. Without a system the attribute is read at 0.
    particle->zRotation = _dynRotation.value(system ? system->getTimeElapsedSinceStart() : 0.0f);
    particle->zRotationSpeed = _dynRotationSpeed.value(particle->timeFraction);
}

void PUTextureRotator::updatePUAffector(PUParticle3D* particle, float deltaTime)
{
    // The stored speed is the one that colliders rescale in calculateRotationSpeedAfterCollision,
    // so a collision changes this rotation only when the particle's own speed is in use.
    const float speed = _useOwnRotationSpeed ? particle->zRotationSpeed : _dynRotationSpeed.value(particle->timeFraction);
    // Overwritten for each particle; nothing is carried from one to the next.
    _scaledRotationSpeed = speed * deltaTime;
    const float angle = particle->zRotation + _scaledRotationSpeed;
    // One full turn is taken off once the sum passes it: 6.2 plus 10 * 0.016 is 6.36, which
    // becomes about 0.077. A single subtraction is enough as long as a step is no more than one
    // turn.
    particle->zRotation = angle > _twoPiRad ? angle - _twoPiRad : angle;
}

void PUTextureRotator::copyAttributesTo(PUAffector* affector)
{
    PUAffector::copyAttributesTo(affector);
    auto* rotator = dynamic_cast<PUTextureRotator*>(affector);
    if (!rotator)
        return;
    rotator->_dynRotation.cloneFrom(_dynRotation);
    rotator->_dynRotationSpeed.cloneFrom(_dynRotationSpeed);
    rotator->_useOwnRotationSpeed = _useOwnRotationSpeed;
}

bool PUTextureRotatorTranslator::translateChildProperty(PUScriptCompiler* compiler, PUAbstractNode* node)
{
    auto* prop = static_cast<PUPropertyAbstractNode*>(node);
    auto* affector = static_cast<PUTextureRotator*>(prop->parent->context);
    if (isOneOf(prop->name, {PU_KW_USE_OWN_ROTATION, PU_KW_TEX_ROT_USE_OWN_ROTATION}))
        return apply(readBool, compiler, prop, affector, &PUTextureRotator::setUseOwnRotationSpeed);
    if (isOneOf(prop->name, {PU_KW_ROTATION_SPEED, PU_KW_TEX_ROT_SPEED}))
        return PUDynamicAttributeTranslator::applyFixed(compiler, prop, affector, &PUTextureRotator::setRotationSpeed);
    if (isOneOf(prop->name, {PU_KW_ROTATION, PU_KW_TEX_ROT_ROTATION}))
        return PUDynamicAttributeTranslator::applyFixed(compiler, prop, affector, &PUTextureRotator::setRotation);
    return false;
}

bool PUTextureRotatorTranslator::translateChildObject(PUScriptCompiler* compiler, PUAbstractNode* node)
{
    auto* child = static_cast<PUObjectAbstractNode*>(node);
    auto* affector = static_cast<PUTextureRotator*>(child->parent->context);
    if (isOneOf(child->className, {PU_KW_ROTATION_SPEED, PU_KW_TEX_ROT_SPEED}))
        return PUDynamicAttributeTranslator::applyObject(compiler, child, affector, &PUTextureRotator::setRotationSpeed);
    if (isOneOf(child->className, {PU_KW_ROTATION, PU_KW_TEX_ROT_ROTATION}))
        return PUDynamicAttributeTranslator::applyObject(compiler, child, affector, &PUTextureRotator::setRotation);
    return false;
}

} // namespace rook
