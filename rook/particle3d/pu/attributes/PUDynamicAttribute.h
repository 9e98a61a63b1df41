// Dynamic attributes: a float setting (emission rate, lifetime, speed, size ...) given as a
// function of an input x, usually a time or a particle's age. Four kinds: fixed, random, curved
// through control points, and oscillating. The component that holds an attribute owns it
// through a plain pointer and deletes it directly; copies get clones.
#pragma once

#include <cstdint>
#include <vector>

#include "rook/foundation/Ref.h"
#include "rook/foundation/math/Vec2.h"
#include "rook/particle3d/pu/attributes/PUSimpleSpline.h"

namespace rook {

class PUDynamicAttribute : public Ref {
public:
    enum PUDynamicAttributeType : int32_t { DAT_FIXED = 0, DAT_RANDOM = 1, DAT_CURVED = 2, DAT_OSCILLATE = 3 };

    ~PUDynamicAttribute() override;

    virtual float getValue(float x = 0) = 0;
    // Copies this attribute's settings into target when target is of the same kind.
    virtual void copyAttributesTo(PUDynamicAttribute* target) = 0;
    virtual PUDynamicAttribute* clone() = 0;

    PUDynamicAttributeType getType() const { return _type; }

protected:
    explicit PUDynamicAttribute(PUDynamicAttributeType type) : _type(type) {}

    PUDynamicAttributeType _type;
};

class PUDynamicAttributeFixed : public PUDynamicAttribute {
public:
    PUDynamicAttributeFixed() : PUDynamicAttribute(DAT_FIXED) {}
    explicit PUDynamicAttributeFixed(float value) : PUDynamicAttribute(DAT_FIXED), _value(value) {}

    float getValue(float x = 0) override { return _value; }
    void copyAttributesTo(PUDynamicAttribute* target) override;
    PUDynamicAttributeFixed* clone() override;
    virtual void setValue(float value) { _value = value; }

private:
    float _value = 0.0f;
};

// min + (max - min) * r, r drawn from the engine's shared generator.
class PUDynamicAttributeRandom : public PUDynamicAttribute {
public:
    PUDynamicAttributeRandom() : PUDynamicAttribute(DAT_RANDOM) {}

    float getValue(float x = 0) override;
    void copyAttributesTo(PUDynamicAttribute* target) override;
    PUDynamicAttributeRandom* clone() override;

    void setMin(float min) { _min = min; }
    float getMin() const { return _min; }
    void setMax(float max) { _max = max; }
    float getMax() const { return _max; }

private:
    float _min = 0.0f;
    float _max = 0.0f;
};

// A curve through control points (x, y): straight lines between them, or a spline through
// them. The points take effect when processControlPoints has sorted them.
class PUDynamicAttributeCurved : public PUDynamicAttribute {
public:
    enum PUInterpolationType : int32_t { IT_LINEAR = 0, IT_SPLINE = 1 };

    explicit PUDynamicAttributeCurved(PUInterpolationType interpolationType = IT_LINEAR)
        : PUDynamicAttribute(DAT_CURVED), _interpolationType(interpolationType)
    {
    }

    float getValue(float x = 0) override;
    void copyAttributesTo(PUDynamicAttribute* target) override;
    PUDynamicAttributeCurved* clone() override;

    virtual void addControlPoint(float x, float y) { _controlPoints.emplace_back(x, y); }
    // Sorts the points by x, measures their range and (for a spline) rebuilds the spline.
    void processControlPoints();

    PUInterpolationType getInterpolationType() const { return _interpolationType; }
    const std::vector<Vec2>& getControlPoints() const { return _controlPoints; }

private:
    float _range = 0.0f;
    PUSimpleSpline _spline;
    PUInterpolationType _interpolationType;
    std::vector<Vec2> _controlPoints;
};

// base + amplitude * wave(2 pi frequency x + phase), the wave a sine or a square.
class PUDynamicAttributeOscillate : public PUDynamicAttribute {
public:
    enum PUOscillationType : int32_t { OSCT_SINE = 0, OSCT_SQUARE = 1 };

    PUDynamicAttributeOscillate() : PUDynamicAttribute(DAT_OSCILLATE) {}

    float getValue(float x = 0) override;
    void copyAttributesTo(PUDynamicAttribute* target) override;
    PUDynamicAttributeOscillate* clone() override;

    void setOscillationType(PUOscillationType type) { _oscillationType = type; }
    PUOscillationType getOscillationType() const { return _oscillationType; }
    void setFrequency(float frequency) { _frequency = frequency; }
    void setPhase(float phase) { _phase = phase; }
    void setBase(float base) { _base = base; }
    void setAmplitude(float amplitude) { _amplitude = amplitude; }
    float getFrequency() const { return _frequency; }
    float getPhase() const { return _phase; }
    float getBase() const { return _base; }
    float getAmplitude() const { return _amplitude; }

private:
    PUOscillationType _oscillationType = OSCT_SINE;
    float _frequency = 1.0f;
    float _phase = 0.0f;
    float _base = 0.0f;
    float _amplitude = 1.0f;
};

class PUDynamicAttributeHelper {
public:
    // The attribute's value at x, or defaultValue when there is no attribute.
    static float calculate(PUDynamicAttribute* attribute, float x, float defaultValue)
    {
        return attribute ? attribute->getValue(x) : defaultValue;
    }
};

} // namespace rook
