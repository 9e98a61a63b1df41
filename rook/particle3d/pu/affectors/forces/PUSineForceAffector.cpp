/*
 * Applies a force that follows the sine of a running angle. preUpdateAffector advances the angle,
 * computes the force of the frame and, after a full turn, may draw a new frequency;
 * updatePUAffector then adds the same _scaledVector to each particle. In the averaging mode the
 * sine plays no part, as the plain _forceVector is used.
 */
#include "rook/particle3d/pu/affectors/forces/PUSineForceAffector.h"

#include <algorithm>
#include <cmath>

#include "rook/foundation/Random.h"
#include "rook/particle3d/pu/PUCreate.h"
#include "rook/particle3d/pu/PUParticle3D.h"

namespace rook {

PUSineForceAffector* PUSineForceAffector::create()
{
    return puCreate<PUSineForceAffector>();
}

void PUSineForceAffector::setFrequencyMin(float frequency)
{
    _frequencyMin = frequency;
    // The test uses the maximum as it stands, so the order of the setters matters when the two
    // cross: minimum 5 then maximum 3 leaves 3 in use, the reverse order leaves 5.
    if (frequency > _frequencyMax)
        _frequency = frequency;
}

void PUSineForceAffector::setFrequencyMax(float frequency)
{
    _frequencyMax = frequency;
    _frequency = frequency;
}

void PUSineForceAffector::preUpdateAffector(float deltaTime)
{
    // The angle is in radians, so a frequency of 1 takes about 6.28 seconds per period.
    _angle += _frequency * deltaTime;
    _scaledVector = _forceVector * deltaTime * std::sin(_angle);
    // The force is computed before this reset, so the frame that passes the limit still uses its
    // own angle; the overshoot is dropped. The starting angle of 361 is already above the limit,
    // so at the default frequency the first update ends in a reset.
    if (_angle > static_cast<float>(2.0 * M_PI)) {
        _angle = 0.0f;
        // Sorting the bounds lets them be given in either order; equal bounds keep the frequency
        // in use.
        if (_frequencyMin != _frequencyMax)
            _frequency = random(std::min(_frequencyMin, _frequencyMax), std::max(_frequencyMin, _frequencyMax));
    }
}

void PUSineForceAffector::updatePUAffector(PUParticle3D* particle, float deltaTime)
{
    if (_forceApplication == FA_ADD)
        particle->direction += _scaledVector;
    else
        particle->direction = (particle->direction + _forceVector) * 0.5f;
}

void PUSineForceAffector::copyAttributesTo(PUAffector* affector)
{
    PUBaseForceAffector::copyAttributesTo(affector);
    auto* sine = dynamic_cast<PUSineForceAffector*>(affector);
    if (!sine)
        return;
    // The running angle and frequency go along, so the copy continues at the same phase.
    sine->_angle = _angle;
    sine->_frequencyMin = _frequencyMin;
    sine->_frequencyMax = _frequencyMax;
    sine->_frequency = _frequency;
}

bool PUSineForceAffectorTranslator::translateChildProperty(PUScriptCompiler* compiler, PUAbstractNode* node)
{
    auto* prop = static_cast<PUPropertyAbstractNode*>(node);
    auto* affector = static_cast<PUSineForceAffector*>(prop->parent->context);
    if (isOneOf(prop->name, {PU_KW_MIN_FREQUENCY, PU_KW_SINEF_AFF_FREQUENCY_MIN}))
        return apply(readReal, compiler, prop, affector, &PUSineForceAffector::setFrequencyMin);
    if (isOneOf(prop->name, {PU_KW_MAX_FREQUENCY, PU_KW_SINEF_AFF_FREQUENCY_MAX}))
        return apply(readReal, compiler, prop, affector, &PUSineForceAffector::setFrequencyMax);
    // Keywords shared by the force affectors are handled by the base translator.
    return PUBaseForceAffectorTranslator::translateChildProperty(compiler, node);
}

} // namespace rook
