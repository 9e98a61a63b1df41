/*
 * Computes the values of the four attribute kinds and copies their settings. Each copyAttributesTo
 * compares the type tag before its static_cast, so a null target or one of another kind is left
 * untouched. Every clone goes through cloneOf, which builds on copyAttributesTo, so a new setting
 * has to be added there to reach the clones.
 */
#include "rook/particle3d/pu/attributes/PUDynamicAttribute.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "rook/particle3d/pu/PURandom.h"

namespace rook {

namespace {

// Needs a default constructor for T. Returns null when the allocation fails; otherwise the caller
// owns the copy.
template <class T>
T* cloneOf(T* source)
{
    T* copy = new (std::nothrow) T();
    if (copy)
        source->copyAttributesTo(copy);
    return copy;
}

} // namespace

PUDynamicAttribute::~PUDynamicAttribute() = default;

// ---- fixed ----

void PUDynamicAttributeFixed::copyAttributesTo(PUDynamicAttribute* target)
{
    if (!target || target->getType() != DAT_FIXED)
        return;
    static_cast<PUDynamicAttributeFixed*>(target)->_value = _value;
}

PUDynamicAttributeFixed* PUDynamicAttributeFixed::clone()
{
    return cloneOf(this);
}

// ---- random ----

float PUDynamicAttributeRandom::getValue(float x)
{
    // Ignores x and draws anew on each call, so two reads may differ: min 2, max 6 and a draw of
    // 0.25 give 3.
    return _min + (_max - _min) * puSharedUnit();
}

void PUDynamicAttributeRandom::copyAttributesTo(PUDynamicAttribute* target)
{
    if (!target || target->getType() != DAT_RANDOM)
        return;
    auto* random = static_cast<PUDynamicAttributeRandom*>(target);
    random->_min = _min;
    random->_max = _max;
}

PUDynamicAttributeRandom* PUDynamicAttributeRandom::clone()
{
    return cloneOf(this);
}

// ---- curved ----

float PUDynamicAttributeCurved::getValue(float x)
{
    if (_interpolationType == IT_SPLINE) {
        if (_spline.getNumPoints() == 0)
            return 0.0f;
        const float fraction = x / _range;
        // Capped at the end of the spline. The test is written so that the NaN from 0 / 0, with a
        // range of 0, also becomes 1.
        return _spline.interpolate(fraction < 1.0f ? fraction : 1.0f).y;
    }

    if (_controlPoints.empty())
        return 0.0f;
    // Relies on the points being sorted by x; the search stops at the first one strictly to the
    // right.
    auto after = std::find_if(_controlPoints.begin(), _controlPoints.end(),
                              [x](const Vec2& point) { return point.x > x; });
    // Left of all points the first segment is extended backwards; from the last point onwards its
    // y is held.
    auto first = after == _controlPoints.begin() ? after
                 : after == _controlPoints.end() ? _controlPoints.end() - 1
                                                 : after - 1;
    auto second = first + 1;
    if (second == _controlPoints.end())
        return first->y;
    // Between two points first->x <= x < second->x holds, so the divisor is positive even when
    // points share an x. Points (0, 0) and (10, 5) give 2 at x = 4.
    return first->y + (second->y - first->y) * (x - first->x) / (second->x - first->x);
}

void PUDynamicAttributeCurved::processControlPoints()
{
    if (_controlPoints.empty())
        return;
    std::sort(_controlPoints.begin(), _controlPoints.end(),
              [](const Vec2& a, const Vec2& b) { return a.x < b.x; });
    _range = _controlPoints.back().x - _controlPoints.front().x;
    if (_interpolationType == IT_SPLINE) {
        // Cleared first, since a repeated call would otherwise append the same points again.
        _spline.clear();
        for (const Vec2& point : _controlPoints)
            _spline.addPoint(Vec3(point.x, point.y, 0.0f));
    }
}

void PUDynamicAttributeCurved::copyAttributesTo(PUDynamicAttribute* target)
{
    if (!target || target->getType() != DAT_CURVED)
        return;
    auto* curved = static_cast<PUDynamicAttributeCurved*>(target);
    curved->_interpolationType = _interpolationType;
    curved->_spline = _spline;
    curved->_range = _range;
    // Appends to the points the target already has; a fresh clone has none and so receives exactly
    // this curve.
    curved->_controlPoints.insert(curved->_controlPoints.end(), _controlPoints.begin(), _controlPoints.end());
    // Sorts the joined points and measures them again. With no points it returns early, and the
    // spline and range copied above stand.
    curved->processControlPoints();
}

PUDynamicAttributeCurved* PUDynamicAttributeCurved::clone()
{
    return cloneOf(this);
}

// ---- oscillating ----

float PUDynamicAttributeOscillate::getValue(float x)
{
    // The product frequency * x in single precision, the rest in double.
    const float fx = _frequency * x;
    // The phase is in radians and is added after the turn to 2 pi. Frequency 0.5 at x = 0.5 with
    // phase 0 gives sin(pi / 2) = 1, so a sine with base 2 and amplitude 3 returns 5.
    const double wave = std::sin(static_cast<double>(fx) * M_PI * 2.0 + static_cast<double>(_phase));
    switch (_oscillationType) {
    case OSCT_SINE:
        return static_cast<float>(static_cast<double>(_base) + static_cast<double>(_amplitude) * wave);
    case OSCT_SQUARE: {
        float s = static_cast<float>(wave);
        if (std::fabs(s) < 0.00001f)
            s = s > 0.0f ? 1.0f : -1.0f;
        return _base + _amplitude * s;
    }
    }
    // Reached only when the type is neither of the enum's values.
    return 0.0f;
}

void PUDynamicAttributeOscillate::copyAttributesTo(PUDynamicAttribute* target)
{
    if (!target || target->getType() != DAT_OSCILLATE)
        return;
    auto* oscillate = static_cast<PUDynamicAttributeOscillate*>(target);
    oscillate->_oscillationType = _oscillationType;
    oscillate->_frequency = _frequency;
    oscillate->_phase = _phase;
    oscillate->_base = _base;
    oscillate->_amplitude = _amplitude;
}

PUDynamicAttributeOscillate* PUDynamicAttributeOscillate::clone()
{
    return cloneOf(this);
}

} // namespace rook
