/*
 * Moves particles in occasional random jumps. preUpdateAffector runs the timer and raises _update
 * when a step has passed; updatePUAffector then lets each particle but the first draw for a jump,
 * and postUpdateAffector lowers the flag again. The calls must come in that order, with
 * firstParticleUpdate marking the start of a pass. The script translator fills in the settings
 * through the setters.
 */
#include "rook/particle3d/pu/affectors/motion/PULineAffector.h"

#include <cmath>

#include "rook/particle3d/pu/PUCreate.h"
#include "rook/particle3d/pu/PUParticle3D.h"
#include "rook/particle3d/pu/PUParticleSystem3D.h"
#include "rook/particle3d/pu/PURandom.h"

namespace rook {

PULineAffector* PULineAffector::create()
{
    return puCreate<PULineAffector>();
}

void PULineAffector::setMaxDeviation(float deviation)
{
    _maxDeviation = deviation;
    // The factor is the length of the scale vector, not an axis average: deviation 2 at scale (2,
    // 2, 1) gives 2 * 3 = 6.
    _scaledMaxDeviation = deviation * _affectorScale.length();
}

void PULineAffector::setDrift(float drift)
{
    _drift = drift;
    // Kept in step with the drift because updatePUAffector blends with both weights and they must
    // add up to 1.
    _oneMinusDrift = 1.0f - drift;
}

void PULineAffector::notifyRescaled(const Vec3& scale)
{
    _scaledMaxDeviation = _maxDeviation * scale.length();
}

void PULineAffector::preUpdateAffector(float deltaTime)
{
    PUParticleSystem3D* system = getParticleSystem();
    if (!system)
        return;
    // The timer stands still while no particle is alive, so an idle system builds up no backlog.
    if (system->getAliveParticleCount() >= 1) {
        _timeSinceLastUpdate += deltaTime;
        if (_timeSinceLastUpdate > _timeStep) {
            // Whole steps are taken off, leaving up to one step; a step of 0 or less jumps in
            // every frame (it would never count the timer down).
            if (_timeStep > 0.0f) {
                // With step 0.5, a timer of 1.25 leaves 0.25. An exact multiple such as 1.0 leaves
                // 0.5, so the next frame with a positive delta fires again.
                const float left = std::fmod(_timeSinceLastUpdate, _timeStep);
                _timeSinceLastUpdate = left > 0.0f ? left : _timeStep;
            } else {
                _timeSinceLastUpdate = 0.0f;
            }
            _update = true;
        }
    }
    system->rotationOffset(_end);
}

void PULineAffector::updatePUAffector(PUParticle3D* particle, float deltaTime)
{
    PUParticleSystem3D* system = getParticleSystem();
    if (system)
        system->rotationOffset(particle->emissionPosition);
    // The draw is made only when a step is due, and before _first is tested, so the first particle
    // uses up a random number even though it never jumps.
    if (_update && puRandomUnit() > 0.5f && !_first) {
        // Separate statements fix the order of the three draws; as constructor arguments their
        // order would be unspecified.
        const float x = puRandomSigned();
        const float y = puRandomSigned();
        const float z = puRandomSigned();
        Vec3 sideways;
        // The cross product with a random vector gives a random direction at right angles to the
        // line.
        Vec3::cross(_end, Vec3(x, y, z), &sideways);
        sideways.normalize();
        const Vec3 target = particle->emissionPosition + sideways * (_scaledMaxDeviation * puRandomUnit());
        // Drift 0 keeps the position and drift 1 lands on the target; with drift 0.25, position 0
        // and target 8 give 2.
        particle->position = target * _drift + particle->position * _oneMinusDrift;
        if (system)
            system->rotationOffset(particle->position);
    }
    _first = false;
}

void PULineAffector::copyAttributesTo(PUAffector* affector)
{
    PUAffector::copyAttributesTo(affector);
    auto* line = dynamic_cast<PULineAffector*>(affector);
    if (!line)
        return;
    // The setter also works out the scaled deviation, from the target's own scale.
    line->setMaxDeviation(_maxDeviation);
    line->_end = _end;
    line->_timeStep = _timeStep;
    line->_drift = _drift;
    line->_oneMinusDrift = _oneMinusDrift;
}

bool PULineAffectorTranslator::translateChildProperty(PUScriptCompiler* compiler, PUAbstractNode* node)
{
    auto* prop = static_cast<PUPropertyAbstractNode*>(node);
    auto* affector = static_cast<PULineAffector*>(prop->parent->context);
    if (isOneOf(prop->name, {PU_KW_MAX_DEVIATION, PU_KW_LINE_AFF_MAX_DEVIATION}))
        return apply(readReal, compiler, prop, affector, &PULineAffector::setMaxDeviation);
    if (isOneOf(prop->name, {PU_KW_TIME_STEP, PU_KW_LINE_AFF_TIME_STEP}))
        return apply(readReal, compiler, prop, affector, &PULineAffector::setTimeStep);
    if (isOneOf(prop->name, {PU_KW_END, PU_KW_LINE_AFF_END}))
        return apply(readVector3, compiler, prop, affector, &PULineAffector::setEnd);
    if (isOneOf(prop->name, {PU_KW_DRIFT, PU_KW_LINE_AFF_DRIFT}))
        return apply(readReal, compiler, prop, affector, &PULineAffector::setDrift);
    return false;
}

} // namespace rook
