/*
 * Links the particles into a chain in the order they are updated. The only link between calls is
 * the stored position of the previous particle, so firstParticleUpdate has to set _first before a
 * new pass, or the first particle would be pulled towards the last one of the pass before.
 */
#include "rook/particle3d/pu/affectors/motion/PUParticleFollower.h"

#include "rook/particle3d/pu/PUCreate.h"
#include "rook/particle3d/pu/PUParticle3D.h"

namespace rook {

PUParticleFollower* PUParticleFollower::create()
{
    return puCreate<PUParticleFollower>();
}

void PUParticleFollower::updatePUAffector(PUParticle3D* particle, float deltaTime)
{
    if (!_first) {
        const float distance = particle->position.distance(_positionPreviousParticle);
        // One averaged factor scales both limits, so uneven scales do not distort the distance
        // test.
        const float scale = (_affectorScale.x + _affectorScale.y + _affectorScale.z) * 0.3333f;
        if (distance > _minDistance * scale && distance < _maxDistance * scale) {
            // Shrinks the gap to the scaled minimum and keeps its direction: minimum 10 at
            // distance 40 gives f = 0.25, leaving the particle 10 away.
            const float f = (_minDistance * scale) / distance;
            particle->position = _positionPreviousParticle + (particle->position - _positionPreviousParticle) * f;
        }
    }
    // Stored after the pull, so the next particle follows the corrected position.
    _positionPreviousParticle = particle->position;
    _first = false;
}

void PUParticleFollower::copyAttributesTo(PUAffector* affector)
{
    PUAffector::copyAttributesTo(affector);
    auto* follower = dynamic_cast<PUParticleFollower*>(affector);
    if (!follower)
        return;
    // Only the limits are copied; the chain state belongs to the running pass.
    follower->_minDistance = _minDistance;
    follower->_maxDistance = _maxDistance;
}

bool PUParticleFollowerTranslator::translateChildProperty(PUScriptCompiler* compiler, PUAbstractNode* node)
{
    auto* prop = static_cast<PUPropertyAbstractNode*>(node);
    auto* affector = static_cast<PUParticleFollower*>(prop->parent->context);
    if (isOneOf(prop->name, {PU_KW_MIN_DISTANCE, PU_KW_FOLLOWER_MIN_DISTANCE}))
        return apply(readReal, compiler, prop, affector, &PUParticleFollower::setMinDistance);
    if (isOneOf(prop->name, {PU_KW_MAX_DISTANCE, PU_KW_FOLLOWER_MAX_DISTANCE}))
        return apply(readReal, compiler, prop, affector, &PUParticleFollower::setMaxDistance);
    return false;
}

} // namespace rook
