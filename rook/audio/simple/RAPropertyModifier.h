// Moves one float property of an audio object from a start value to an end value along a
// curve (fades, pans, pitch bends). The modifier keeps no time: its owner calls modify() with
// the progress from 0 to 1, and the modifier writes the value into its target; at the end it
// can stop the target.
#pragma once

#include "rook/foundation/Ref.h"

class RALongAudioSource;
class RASoundEngine;
class RASoundSource;

enum RAInterpolationType {
    kRACurveLinear = 0,
    kRACurveSmooth = 1,      // slow at both ends
    kRACurveExponential = 2, // rises start slowly, falls start fast
};

class RAFloatInterpolator : public rook::Ref {
public:
    RAFloatInterpolator(int type, float startVal, float endVal);
    // The value at progress t (t at or above 1 gives the end value).
    float interpolate(float t) const;

    float start = 0.0f;
    float end = 0.0f;
    int interpolationType = kRACurveLinear;
};

class RAPropertyModifier : public rook::Ref {
public:
    // Retains the target.
    RAPropertyModifier(rook::Ref* target, int interpolationType, float startVal, float endVal);
    ~RAPropertyModifier() override;

    // Below 1 writes the interpolated value; at or above 1 writes the end value and, when
    // asked, stops the target.
    void modify(float t);

    float startValue() const { return _startValue; }
    void setStartValue(float value);
    float endValue() const { return _endValue; }
    void setEndValue(float value);
    int interpolationType() const { return _interpolator->interpolationType; }
    void setInterpolationType(int type) { _interpolator->interpolationType = type; }
    bool stopTargetWhenComplete() const { return _stopTargetWhenComplete; }
    void setStopTargetWhenComplete(bool stop) { _stopTargetWhenComplete = stop; }

protected:
    // The property moved and how the target stops; the base writes nothing and reads 0.
    virtual void _setTargetProperty(float value) {}
    virtual float _getTargetProperty() { return 0.0f; }
    virtual void _stopTarget() {}

    rook::Ref* _target;

private:
    RAFloatInterpolator* _interpolator;
    float _startValue;
    float _endValue;
    bool _stopTargetWhenComplete = false;
};

// A modifier of one property of a target of a known class: the kinds below name the property's
// setter and getter and how the target stops.
template <class Target>
class RATargetPropertyModifier : public RAPropertyModifier {
protected:
    using Setter = void (Target::*)(float);
    using Getter = float (*)(Target*);
    using Stopper = void (*)(Target*);

    RATargetPropertyModifier(Target* target, int interpolationType, float startVal, float endVal, Setter setter,
                             Getter getter, Stopper stopper)
        : RAPropertyModifier(target, interpolationType, startVal, endVal),
          _setter(setter),
          _getter(getter),
          _stopper(stopper)
    {
    }
    void _setTargetProperty(float value) override { (typed()->*_setter)(value); }
    float _getTargetProperty() override { return _getter(typed()); }
    void _stopTarget() override { _stopper(typed()); }

private:
    Target* typed() const { return static_cast<Target*>(_target); }
    Setter _setter;
    Getter _getter;
    Stopper _stopper;
};

// Gain of a sound source; stops it at the end.
class RASoundSourceFader : public RATargetPropertyModifier<RASoundSource> {
public:
    RASoundSourceFader(RASoundSource* target, int interpolationType, float startVal, float endVal);
};

// Pan of a sound source; stops it at the end.
class RASoundSourcePanner : public RATargetPropertyModifier<RASoundSource> {
public:
    RASoundSourcePanner(RASoundSource* target, int interpolationType, float startVal, float endVal);
};

// Pitch of a sound source; stops it at the end.
class RASoundSourcePitchBender : public RATargetPropertyModifier<RASoundSource> {
public:
    RASoundSourcePitchBender(RASoundSource* target, int interpolationType, float startVal, float endVal);
};

// Master gain of a sound engine; stops all its sounds at the end.
class RASoundEngineFader : public RATargetPropertyModifier<RASoundEngine> {
public:
    RASoundEngineFader(RASoundEngine* target, int interpolationType, float startVal, float endVal);
};

// Volume of a long audio source; pauses it at the end.
class RALongAudioSourceFader : public RATargetPropertyModifier<RALongAudioSource> {
public:
    RALongAudioSourceFader(RALongAudioSource* target, int interpolationType, float startVal, float endVal);
};
