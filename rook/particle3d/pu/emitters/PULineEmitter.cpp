/*
 * Places particles on a line and, with auto direction, sends them off sideways. The setters and
 * notifyRescaled keep a scaled twin of each script value, and the emission code measures with the
 * twins. Stepping is on when the scaled maximum increment is above 0; its progress lives in
 * _increment, _incrementsLeft and _first, which notifyStart resets. initParticlePosition must run
 * before initParticleDirection, which reuses the perpendicular it drew.
 */
#include "rook/particle3d/pu/emitters/PULineEmitter.h"

#include <cmath>

#include "rook/particle3d/pu/PUCreate.h"
#include "rook/particle3d/pu/PURandom.h"

namespace rook {

PULineEmitter* PULineEmitter::create()
{
    return puCreate<PULineEmitter>();
}

PULineEmitter* PULineEmitter::clone()
{
    return puCloneOf(this);
}

void PULineEmitter::notifyStart()
{
    PUEmitter::notifyStart();
    _increment = 0.0f;
    _incrementsLeft = true;
    _first = true;
}

namespace {

// One factor for the distances along and off the line: the scale's length measured so that the
// unit scale (1, 1, 1) gives 1.
float sizeOf(const Vec3& scale)
{
    // The scale (2, 2, 2) has the length sqrt(12), and sqrt(12) / sqrt(3) gives 2.
    return scale.length() / std::sqrt(3.0f);
}

} // namespace

void PULineEmitter::notifyRescaled(const Vec3& scale)
{
    // scaledByEmitter takes no scale argument, so the base is told the new scale before _end is
    // scaled.
    PUEmitter::notifyRescaled(scale);
    const float size = sizeOf(scale);
    _scaledEnd = scaledByEmitter(_end);
    _scaledMaxDeviation = _maxDeviation * size;
    // With a minimum of 1, a maximum of 3 and a size of 2, the scaled minimum is 2 and the width
    // 4, so a step is 2 plus a random part of 4.
    _scaledMinIncrement = _minIncrement * size;
    // The scaled maximum holds the width of the increment range.
    _scaledMaxIncrement = (_maxIncrement - _minIncrement) * size;
    _scaledLength = _scaledEnd.length();
}

void PULineEmitter::setEnd(const Vec3& end)
{
    _end = end;
    _scaledEnd = scaledByEmitter(end);
    _length = end.length();
}

void PULineEmitter::setMinIncrement(float minIncrement)
{
    _minIncrement = minIncrement;
    _scaledMinIncrement = minIncrement * sizeOf(_emitterScale);
}

void PULineEmitter::setMaxIncrement(float maxIncrement)
{
    _maxIncrement = maxIncrement;
    _scaledMaxIncrement = maxIncrement * sizeOf(_emitterScale);
}

void PULineEmitter::setMaxDeviation(float maxDeviation)
{
    _maxDeviation = maxDeviation;
    _scaledMaxDeviation = maxDeviation * sizeOf(_emitterScale);
}

unsigned short PULineEmitter::calculateRequestedParticles(float timeElapsed)
{
    // The base runs on each call, even when its answer is then dropped for 0.
    const unsigned short requested = PUEmitter::calculateRequestedParticles(timeElapsed);
    if (_scaledMaxIncrement > 0.0f && !_incrementsLeft)
        return 0;
    return requested;
}

void PULineEmitter::initParticlePosition(PUParticle3D* particle)
{
    // The first particle needs no perpendicular for scattering, as it sits at the emitter itself,
    // but auto direction needs one for each particle.
    if (_autoDirection || (_scaledMaxDeviation > 0.0f && !_first)) {
        const float s1 = puRandomSigned();
        const float s2 = puRandomSigned();
        const float s3 = puRandomSigned();
        // The cross product with a random vector is at right angles to the line, at a random turn
        // around it.
        Vec3::cross(_end, Vec3(s1, s2, s3), &_perpendicular);
        _perpendicular.normalize();
    }

    float fraction;
    if (_scaledMaxIncrement > 0.0f) {
        if (_first) {
            fraction = 0.0f;
        } else {
            // _increment is a distance from the emitter, not a fraction: with a scaled length of
            // 10, minimum 1 and width 2, a draw of 0.5 steps 2 further, and from 0 that gives the
            // fraction 0.2.
            _increment += _scaledMinIncrement + puRandomUnit() * _scaledMaxIncrement;
            if (_increment >= _scaledLength)
                _incrementsLeft = false;
            // A line of no length has nowhere to step to: its particles start at the emitter.
            fraction = _scaledLength > 0.0f ? _increment / _scaledLength : 0.0f;
        }
    } else {
        fraction = puRandomUnit();
    }

    const Vec3 d = getDerivedPosition();
    if (_scaledMaxDeviation > 0.0f && _incrementsLeft) {
        if (_first) {
            particle->position = d;
            particle->emissionPosition = d;
        } else {
            const Vec3 onLine = d + _scaledEnd * fraction;
            particle->position = onLine + _perpendicular * (_scaledMaxDeviation * puRandomUnit());
            // The emission position stays on the line, while the particle itself is moved off it.
            particle->emissionPosition = onLine;
        }
    } else {
        particle->position = d + _scaledEnd * fraction;
        particle->emissionPosition = particle->position;
    }
    _first = false;
}

void PULineEmitter::initParticleDirection(PUParticle3D* particle)
{
    if (!_autoDirection) {
        PUEmitter::initParticleDirection(particle);
        return;
    }
    directAlong(particle, _perpendicular);
}

void PULineEmitter::copyAttributesTo(PUEmitter* emitter)
{
    PUEmitter::copyAttributesTo(emitter);
    auto* line = dynamic_cast<PULineEmitter*>(emitter);
    if (!line)
        return;
    // The setters also work out the scaled twins with the target's own emitter scale, so those are
    // not copied. The stepping state is not copied either.
    line->setEnd(_end);
    line->_length = _length;
    line->setMinIncrement(_minIncrement);
    line->setMaxIncrement(_maxIncrement);
    line->setMaxDeviation(_maxDeviation);
}

bool PULineEmitterTranslator::translateChildProperty(PUScriptCompiler* compiler, PUAbstractNode* node)
{
    auto* prop = static_cast<PUPropertyAbstractNode*>(node);
    // The cast is unchecked: the context of the parent node must already hold a line emitter.
    auto* emitter = static_cast<PULineEmitter*>(prop->parent->context);
    const std::string& name = prop->name;
    if (isOneOf(name, {PU_KW_END, PU_KW_LINE_EM_END}))
        return apply(readVector3, compiler, prop, emitter, &PULineEmitter::setEnd);
    if (isOneOf(name, {PU_KW_MAX_INCREMENT, PU_KW_LINE_EM_MAX_INCREMENT}))
        return apply(readReal, compiler, prop, emitter, &PULineEmitter::setMaxIncrement);
    if (isOneOf(name, {PU_KW_MIN_INCREMENT, PU_KW_LINE_EM_MIN_INCREMENT}))
        return apply(readReal, compiler, prop, emitter, &PULineEmitter::setMinIncrement);
    if (isOneOf(name, {PU_KW_MAX_DEVIATION, PU_KW_LINE_EM_MAX_DEVIATION}))
        return apply(readReal, compiler, prop, emitter, &PULineEmitter::setMaxDeviation);
    return false;
}

} // namespace rook
