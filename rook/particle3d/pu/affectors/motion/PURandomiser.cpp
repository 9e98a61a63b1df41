/*
 * Kicks all particles of a frame together whenever the timer passes the time step.
 * preUpdateAffector decides whether the frame is due, updatePUAffector applies the kick, and
 * postUpdateAffector ends it. The delta time only feeds the timer, so the size of a kick does not
 * depend on the frame length.
 */
#include "rook/particle3d/pu/affectors/motion/PURandomiser.h"

#include "rook/particle3d/pu/PUCreate.h"
#include "rook/particle3d/pu/PUParticle3D.h"
#include "rook/particle3d/pu/PUParticleSystem3D.h"
#include "rook/particle3d/pu/PURandom.h"

namespace rook {

PURandomiser* PURandomiser::create()
{
    return puCreate<PURandomiser>();
}

void PURandomiser::setTimeStep(float step)
{
    _timeStep = step;
    // A full timer makes the next frame with live particles and a positive delta kick at once
    // instead of waiting out a step.
    _timeSinceLastUpdate = step;
}

void PURandomiser::preUpdateAffector(float deltaTime)
{
    PUParticleSystem3D* system = getParticleSystem();
    if (!system || system->getAliveParticleCount() < 1)
        return;
    _timeSinceLastUpdate += deltaTime;
    if (_timeSinceLastUpdate > _timeStep) {
        // Takes off one step per frame, so a long frame is caught up over the following ones: with
        // step 0.25, a timer of 0.75 drops to 0.5 and fires again next frame.
        _timeSinceLastUpdate -= _timeStep;
        _update = true;
    }
}

void PURandomiser::updatePUAffector(PUParticle3D* particle, float deltaTime)
{
    if (!_update)
        return;
    if (_randomDirection) {
        // Named locals fix the order of the draws, which constructor arguments would leave open.
        const float x = puRandomSigned() * _maxDeviationX;
        const float y = puRandomSigned() * _maxDeviationY;
        const float z = puRandomSigned() * _maxDeviationZ;
        particle->direction += Vec3(x, y, z);
    } else if (!particle->frozen) {
        // Position offsets grow with the affector scale, while direction kicks above are unscaled.
        const float x = puRandomSigned() * _maxDeviationX * _affectorScale.x;
        const float y = puRandomSigned() * _maxDeviationY * _affectorScale.y;
        const float z = puRandomSigned() * _maxDeviationZ * _affectorScale.z;
        particle->position += Vec3(x, y, z);
    }
}

void PURandomiser::copyAttributesTo(PUAffector* affector)
{
    PUAffector::copyAttributesTo(affector);
    auto* randomiser = dynamic_cast<PURandomiser*>(affector);
    if (!randomiser)
        return;
    randomiser->_maxDeviationX = _maxDeviationX;
    randomiser->_maxDeviationY = _maxDeviationY;
    randomiser->_maxDeviationZ = _maxDeviationZ;
    // Going through the setter fills the copy's timer, so it starts with a kick of its own rather
    // than at this affector's point in the step.
    randomiser->setTimeStep(_timeStep);
    randomiser->_randomDirection = _randomDirection;
}

bool PURandomiserTranslator::translateChildProperty(PUScriptCompiler* compiler, PUAbstractNode* node)
{
    auto* prop = static_cast<PUPropertyAbstractNode*>(node);
    // The cast is unchecked: the parent node's context must already hold a PURandomiser.
    auto* affector = static_cast<PURandomiser*>(prop->parent->context);
    const std::string& name = prop->name;
    if (isOneOf(name, {PU_KW_MAX_DEVIATION_X, PU_KW_RAND_AFF_MAX_DEVIATION_X}))
        return apply(readReal, compiler, prop, affector, &PURandomiser::setMaxDeviationX);
    if (isOneOf(name, {PU_KW_MAX_DEVIATION_Y, PU_KW_RAND_AFF_MAX_DEVIATION_Y}))
        return apply(readReal, compiler, prop, affector, &PURandomiser::setMaxDeviationY);
    if (isOneOf(name, {PU_KW_MAX_DEVIATION_Z, PU_KW_RAND_AFF_MAX_DEVIATION_Z}))
        return apply(readReal, compiler, prop, affector, &PURandomiser::setMaxDeviationZ);
    if (isOneOf(name, {PU_KW_TIME_STEP, PU_KW_RAND_AFF_TIME_STEP}))
        return apply(readReal, compiler, prop, affector, &PURandomiser::setTimeStep);
    if (isOneOf(name, {PU_KW_USE_DIRECTION, PU_KW_RAND_AFF_DIRECTION}))
        return apply(readBool, compiler, prop, affector, &PURandomiser::setRandomDirection);
    // Reports the property as not handled here.
    return false;
}

} // namespace rook
