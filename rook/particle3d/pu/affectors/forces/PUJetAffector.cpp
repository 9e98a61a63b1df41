#include "rook/particle3d/pu/affectors/forces/PUJetAffector.h"

#include <new>

#include "rook/particle3d/pu/PUCreate.h"
#include "rook/particle3d/pu/PUParticle3D.h"
#include "rook/particle3d/pu/attributes/PUDynamicAttribute.h"
#include "rook/particle3d/pu/attributes/PUDynamicAttributeTranslator.h"

namespace rook {

PUJetAffector* PUJetAffector::create()
{
    return puCreate<PUJetAffector>();
}

PUJetAffector::PUJetAffector() : _dynAcceleration(new (std::nothrow) PUDynamicAttributeFixed(1.0f)) {}

PUJetAffector::~PUJetAffector()
{
    delete _dynAcceleration;
}

void PUJetAffector::setDynAcceleration(PUDynamicAttribute* acceleration)
{
    if (acceleration == _dynAcceleration)
        return;
    delete _dynAcceleration;
    _dynAcceleration = acceleration;
}

void PUJetAffector::updatePUAffector(PUParticle3D* particle, float deltaTime)
{
    _scaled = deltaTime * PUDynamicAttributeHelper::calculate(_dynAcceleration, particle->timeFraction, 0.0f);
    if (particle->direction.isZero())
        particle->direction += particle->emissionDirection * _scaled;
    else
        particle->direction += particle->direction * _scaled;
}

void PUJetAffector::copyAttributesTo(PUAffector* affector)
{
    PUAffector::copyAttributesTo(affector);
    if (auto* jet = dynamic_cast<PUJetAffector*>(affector))
        jet->setDynAcceleration(_dynAcceleration ? _dynAcceleration->clone() : nullptr);
}

bool PUJetAffectorTranslator::translateChildProperty(PUScriptCompiler* compiler, PUAbstractNode* node)
{
    auto* prop = static_cast<PUPropertyAbstractNode*>(node);
    auto* affector = static_cast<PUJetAffector*>(prop->parent->context);
    if (!isOneOf(prop->name, {PU_KW_ACCELERATION, PU_KW_JET_AFF_ACCEL}))
        return false;
    float value = 0.0f;
    if (!readReal(compiler, prop, &value))
        return false;
    affector->setDynAcceleration(new (std::nothrow) PUDynamicAttributeFixed(value));
    return true;
}

bool PUJetAffectorTranslator::translateChildObject(PUScriptCompiler* compiler, PUAbstractNode* node)
{
    auto* child = static_cast<PUObjectAbstractNode*>(node);
    if (!isOneOf(child->className, {PU_KW_ACCELERATION, PU_KW_JET_AFF_ACCEL}))
        return false;
    auto* affector = static_cast<PUJetAffector*>(child->parent->context);
    if (PUDynamicAttribute* attribute = PUDynamicAttributeTranslator::attributeOf(compiler, child))
        affector->setDynAcceleration(attribute);
    return true;
}

} // namespace rook
