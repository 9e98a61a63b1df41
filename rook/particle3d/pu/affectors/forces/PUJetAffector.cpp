/*
 * Speeds particles up along their own direction. The acceleration sits in an owning attribute
 * holder, which a script fills either with a plain value (translateChildProperty) or with a nested
 * object (translateChildObject); updatePUAffector evaluates it for each particle.
 */
#include "rook/particle3d/pu/affectors/forces/PUJetAffector.h"

#include "rook/particle3d/pu/PUCreate.h"
#include "rook/particle3d/pu/PUParticle3D.h"
#include "rook/particle3d/pu/attributes/PUDynamicAttribute.h"
#include "rook/particle3d/pu/attributes/PUDynamicAttributeTranslator.h"

namespace rook {

PUJetAffector* PUJetAffector::create()
{
    return puCreate<PUJetAffector>();
}

void PUJetAffector::updatePUAffector(PUParticle3D* particle, float deltaTime)
{
    // Evaluated anew for each particle, as timeFraction differs between them; _scaled is just a
    // scratch value that the next particle overwrites.
    _scaled = deltaTime * _dynAcceleration.value(particle->timeFraction);
    // The step is proportional to the present direction, so the speed compounds: an acceleration
    // of 2 over a frame of 0.1 s lengthens the direction by a factor of 1.2. A zero direction
    // would stay zero that way, hence the start from emissionDirection.
    if (particle->direction.isZero())
        particle->direction += particle->emissionDirection * _scaled;
    else
        particle->direction += particle->direction * _scaled;
}

void PUJetAffector::copyAttributesTo(PUAffector* affector)
{
    PUAffector::copyAttributesTo(affector);
    // Cloned rather than shared, since each holder deletes the attribute it owns.
    if (auto* jet = dynamic_cast<PUJetAffector*>(affector))
        jet->_dynAcceleration.cloneFrom(_dynAcceleration);
}

bool PUJetAffectorTranslator::translateChildProperty(PUScriptCompiler* compiler, PUAbstractNode* node)
{
    auto* prop = static_cast<PUPropertyAbstractNode*>(node);
    auto* affector = static_cast<PUJetAffector*>(prop->parent->context);
    if (!isOneOf(prop->name, {PU_KW_ACCELERATION, PU_KW_JET_AFF_ACCEL}))
        return false;
    return PUDynamicAttributeTranslator::applyFixed(compiler, prop, affector, &PUJetAffector::setDynAcceleration);
}

bool PUJetAffectorTranslator::translateChildObject(PUScriptCompiler* compiler, PUAbstractNode* node)
{
    auto* child = static_cast<PUObjectAbstractNode*>(node);
    if (!isOneOf(child->className, {PU_KW_ACCELERATION, PU_KW_JET_AFF_ACCEL}))
        return false;
    auto* affector = static_cast<PUJetAffector*>(child->parent->context);
    return PUDynamicAttributeTranslator::applyObject(compiler, child, affector, &PUJetAffector::setDynAcceleration);
}

} // namespace rook
