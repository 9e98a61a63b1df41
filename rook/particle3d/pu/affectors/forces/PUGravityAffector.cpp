/*
 * Pulls particles toward the affector, more weakly the farther away they are. Once per frame
 * preUpdateAffector refreshes _derivedPosition, which updatePUAffector then reads for each
 * particle, so the refresh has to come first. The translator passes the gravity value of a script
 * on to the affector.
 */
#include "rook/particle3d/pu/affectors/forces/PUGravityAffector.h"

#include "rook/particle3d/pu/PUCreate.h"
#include "rook/particle3d/pu/PUParticle3D.h"
#include "rook/particle3d/pu/PUParticleSystem3D.h"

namespace rook {

PUGravityAffector* PUGravityAffector::create()
{
    return puCreate<PUGravityAffector>();
}

void PUGravityAffector::preUpdateAffector(float deltaTime)
{
    getDerivedPosition();
}

void PUGravityAffector::updatePUAffector(PUParticle3D* particle, float deltaTime)
{
    const Vec3 towards = _derivedPosition - particle->position;
    const float distanceSquared = towards.lengthSquared();
    // A particle exactly at the centre has no direction to be pulled in, and the division below
    // would be by zero.
    if (distanceSquared <= 0.0f)
        return;
    PUParticleSystem3D* system = getParticleSystem();
    const float scaleVelocity = system ? system->getParticleSystemScaleVelocity() : 1.0f;
    // towards keeps its length, so the change of direction goes with one over the distance: at
    // distance 10, with the other factors at 1, pull is 0.01 and the change 0.1 per second.
    const float pull = (scaleVelocity * _gravity * particle->mass * _mass) / distanceSquared;
    particle->direction += towards * (pull * deltaTime * calculateAffectSpecialisationFactor(particle));
}

void PUGravityAffector::copyAttributesTo(PUAffector* affector)
{
    PUAffector::copyAttributesTo(affector);
    if (auto* gravity = dynamic_cast<PUGravityAffector*>(affector))
        gravity->_gravity = _gravity;
}

bool PUGravityAffectorTranslator::translateChildProperty(PUScriptCompiler* compiler, PUAbstractNode* node)
{
    auto* prop = static_cast<PUPropertyAbstractNode*>(node);
    // The cast is unchecked: the parent node's context has to hold a PUGravityAffector by the time
    // its properties are translated.
    auto* affector = static_cast<PUGravityAffector*>(prop->parent->context);
    if (isOneOf(prop->name, {PU_KW_GRAVITY}))
        return apply(readReal, compiler, prop, affector, &PUGravityAffector::setGravity);
    return false;
}

} // namespace rook
