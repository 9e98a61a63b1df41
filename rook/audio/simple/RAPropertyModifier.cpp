/*
 * Computes a value along a curve and writes it into a sound source, the engine or a long audio
 * source. modify() asks the interpolator for the value and passes it to _setTargetProperty(),
 * which each kind binds to a setter of its target in its constructor. The modifier holds a
 * reference to its target for its whole life, so a fade under way keeps the target alive.
 */
#include "rook/audio/simple/RAPropertyModifier.h"

#include <cmath>

#include "rook/audio/simple/RALongAudioSource.h"
#include "rook/audio/simple/RASoundEngine.h"
#include "rook/audio/simple/RASoundSource.h"

// ---- RAFloatInterpolator ----

RAFloatInterpolator::RAFloatInterpolator(int type, float startVal, float endVal)
    : start(startVal), end(endVal), interpolationType(type)
{
}

float RAFloatInterpolator::interpolate(float t) const
{
    // Returns the end exactly, since the exponential curves below only come within about 0.001 of
    // the range of it.
    if (t >= 1.0f)
        return end;
    switch (interpolationType) {
    case kRACurveLinear:
        return start + (end - start) * t;
    case kRACurveSmooth: {
        // This is 3t² - 2t³, flat at both ends: t = 0.25 gives 0.15625 of the way, t = 0.5 gives
        // half.
        const double s = (3.0 - 2.0 * t) * static_cast<double>(t) * t;
        return static_cast<float>(start + (end - start) * s);
    }
    case kRACurveExponential:
        if (end > start) {
            // At t = 0 the formula below gives 2^-10 - 0.001, slightly under zero, so the start is
            // returned directly.
            if (t == 0.0f)
                return start;
            // Rising from 0 to 1, t = 0.5 gives 2^-5 - 0.001 = 0.03025: most of the rise comes
            // late.
            return start + (end - start) * (std::pow(2.0f, 10.0f * (t - 1.0f)) - 0.001f);
        }
        // Falling from 1 to 0, t = 0.5 already gives 0.03125. Equal start and end also come here
        // and give the start.
        return start + (end - start) * (1.0f - std::pow(2.0f, -10.0f * t));
    default:
        return 0.0f;
    }
}

// ---- RAPropertyModifier ----

RAPropertyModifier::RAPropertyModifier(rook::Ref* target, int interpolationType, float startVal, float endVal)
    : _target(target),
      _interpolator(new RAFloatInterpolator(interpolationType, startVal, endVal)),
      _startValue(startVal),
      _endValue(endVal)
{
    if (_target)
        _target->retain();
}

RAPropertyModifier::~RAPropertyModifier()
{
    _interpolator->release();
    if (_target)
        _target->release();
}

void RAPropertyModifier::setStartValue(float value)
{
    // The value is held twice, here for the getter and in the interpolator for the curve, so both
    // must change together.
    _startValue = value;
    _interpolator->start = value;
}

void RAPropertyModifier::setEndValue(float value)
{
    _endValue = value;
    _interpolator->end = value;
}

void RAPropertyModifier::modify(float t)
{
    if (t < 1.0f) {
        _setTargetProperty(_interpolator->interpolate(t));
        return;
    }
    // The end value is written before the target is stopped, so the property ends on it exactly.
    // Each further call with t at or above 1 writes and stops again.
    _setTargetProperty(_endValue);
    if (_stopTargetWhenComplete)
        _stopTarget();
}

// ---- the kinds ----

namespace {

void raStopSoundSource(RASoundSource* source)
{
    source->stop();
}

void raStopSoundEngine(RASoundEngine* engine)
{
    engine->stopAllSounds();
}

// Pausing rather than stopping leaves the source open to resume(), which ignores a stopped one.
void raPauseLongAudioSource(RALongAudioSource* source)
{
    source->pause();
}

} // namespace

RASoundSourceFader::RASoundSourceFader(RASoundSource* target, int interpolationType, float startVal, float endVal)
    : RATargetPropertyModifier(target, interpolationType, startVal, endVal, &RASoundSource::setGain,
                               [](RASoundSource* source) { return source->gain(); }, raStopSoundSource)
{
}

RASoundSourcePanner::RASoundSourcePanner(RASoundSource* target, int interpolationType, float startVal, float endVal)
    : RATargetPropertyModifier(target, interpolationType, startVal, endVal, &RASoundSource::setPan,
                               [](RASoundSource* source) { return source->pan(); }, raStopSoundSource)
{
}

RASoundSourcePitchBender::RASoundSourcePitchBender(RASoundSource* target, int interpolationType, float startVal,
                                                   float endVal)
    : RATargetPropertyModifier(target, interpolationType, startVal, endVal, &RASoundSource::setPitch,
                               [](RASoundSource* source) { return source->pitch(); }, raStopSoundSource)
{
}

// While the engine is muted, setMasterGain() only stores the gain, so a fade runs on unheard and
// its latest value applies on unmuting.
RASoundEngineFader::RASoundEngineFader(RASoundEngine* target, int interpolationType, float startVal, float endVal)
    : RATargetPropertyModifier(target, interpolationType, startVal, endVal, &RASoundEngine::setMasterGain,
                               [](RASoundEngine* engine) { return engine->masterGain(); }, raStopSoundEngine)
{
}

RALongAudioSourceFader::RALongAudioSourceFader(RALongAudioSource* target, int interpolationType, float startVal,
                                               float endVal)
    : RATargetPropertyModifier(target, interpolationType, startVal, endVal, &RALongAudioSource::setVolume,
                               [](RALongAudioSource* source) { return source->volume(); }, raPauseLongAudioSource)
{
}
