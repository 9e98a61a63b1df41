/*
 * Speeds particles up or slows them down by lengthening or shortening their direction vector,
 * whose length serves as the speed. A rate is evaluated for the particle, multiplied by the frame
 * time and added to that length, so the heading stays the same unless a negative rate outweighs
 * the speed. The translator fills the affector from script, taking the rate either as a property
 * or as a child object.
 */
#include "rook/particle3d/pu/affectors/appearance/PUScaleVelocityAffector.h"

#include "rook/particle3d/pu/PUCreate.h"
#include "rook/particle3d/pu/PUParticle3D.h"
#include "rook/particle3d/pu/PUParticleSystem3D.h"
#include "rook/particle3d/pu/attributes/PUDynamicAttributeTranslator.h"

namespace rook {

PUScaleVelocityAffector* PUScaleVelocityAffector::create()
{
    return puCreate<PUScaleVelocityAffector>();
}

void PUScaleVelocityAffector::updatePUAffector(PUParticle3D* particle, float deltaTime)
{
    PUParticleSystem3D* system = getParticleSystem();
    // Without a system the particle's own time fraction is used, even when the system's time was
    // asked for.
    const float x = _sinceStartSystem && system ? system->getTimeElapsedSinceStart() : particle->timeFraction;
    const float ds = _dynScaleVelocity.value(x) * deltaTime;
    const Vec3& d = particle->direction;
    const float length = d.length();
    // A particle at rest has no way to speed up along.
    if (length <= 0.0f)
        return;
    // The new length is length + ds: (3, 0, 4) has length 5, so a ds of 1 gives (3.6, 0, 4.8), of
    // length 6. A ds of -6 would turn it round to (-0.6, 0, -0.8).
    const Vec3 scaled = d + d * (ds / length);
    if (_stopAtFlip) {
        auto flips = [](float before, float after) { return (before < 0.0f && after > 0.0f) || (before > 0.0f && after < 0.0f); };
        // One flipped component drops the whole change for this update, not just that component.
        // Landing exactly on 0 is no flip, and a particle brought to rest stays there, as the
        // length test above then returns early.
        if (flips(d.x, scaled.x) || flips(d.y, scaled.y) || flips(d.z, scaled.z))
            return;
    }
    particle->direction = scaled;
}

void PUScaleVelocityAffector::copyAttributesTo(PUAffector* affector)
{
    PUAffector::copyAttributesTo(affector);
    auto* scale = dynamic_cast<PUScaleVelocityAffector*>(affector);
    if (!scale)
        return;
    scale->_dynScaleVelocity.cloneFrom(_dynScaleVelocity);
    scale->_sinceStartSystem = _sinceStartSystem;
    scale->_stopAtFlip = _stopAtFlip;
}

bool PUScaleVelocityAffectorTranslator::translateChildProperty(PUScriptCompiler* compiler, PUAbstractNode* node)
{
    auto* prop = static_cast<PUPropertyAbstractNode*>(node);
    auto* affector = static_cast<PUScaleVelocityAffector*>(prop->parent->context);
    if (isOneOf(prop->name, {PU_KW_VELOCITY_SCALE}))
        return PUDynamicAttributeTranslator::applyFixed(compiler, prop, affector, &PUScaleVelocityAffector::setDynScaleVelocity);
    if (isOneOf(prop->name, {PU_KW_SINCE_START_SYSTEM}))
        return apply(readBool, compiler, prop, affector, &PUScaleVelocityAffector::setSinceStartSystem);
    if (isOneOf(prop->name, {PU_KW_STOP_AT_FLIP}))
        return apply(readBool, compiler, prop, affector, &PUScaleVelocityAffector::setStopAtFlip);
    return false;
}

bool PUScaleVelocityAffectorTranslator::translateChildObject(PUScriptCompiler* compiler, PUAbstractNode* node)
{
    auto* child = static_cast<PUObjectAbstractNode*>(node);
    if (!isOneOf(child->className, {PU_KW_VELOCITY_SCALE}))
        return false;
    return PUDynamicAttributeTranslator::applyObject(compiler, child, static_cast<PUScaleVelocityAffector*>(child->parent->context),
                                                     &PUScaleVelocityAffector::setDynScaleVelocity);
}

} // namespace rook
