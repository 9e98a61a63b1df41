// A key-frame curve of N components (3: a translation or scale, 4: a rotation quaternion x, y,
// z, w): key times in ascending order with one value each, evaluated at a time by linear
// interpolation, by the nearest key or by quaternion spherical interpolation, and clamped to
// the first and last keys outside the keyed range.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "rook/foundation/Ref.h"
#include "rook/foundation/math/Quaternion.h"

namespace rook {

// How a value between two keys is formed.
enum class CurveEvaluation {
    Linear = 0,          // component by component
    Nearest = 1,         // the nearer key (half way: the earlier)
    QuaternionSlerp = 2, // spherical interpolation of two quaternions (four components)
};

template <int componentSize>
class AnimationCurve : public Ref {
    static_assert(componentSize == 3 || componentSize == 4, "translations, scales and rotations");
public:
    // Copies count times and count x componentSize values; null for a count below 1.
    static AnimationCurve* create(const float* keytime, const float* value, int count)
    {
        if (count < 1 || !keytime || !value)
            return nullptr;
        auto* curve = new (std::nothrow) AnimationCurve();
        if (!curve)
            return nullptr;
        curve->_keytime.assign(keytime, keytime + count);
        curve->_value.assign(value, value + static_cast<size_t>(count) * componentSize);
        curve->_count = count;
        curve->_ascending = std::is_sorted(keytime, keytime + count);
        curve->autorelease();
        return curve;
    }

    // Writes the value at time into dst (componentSize floats).
    void evaluate(float time, float* dst, CurveEvaluation type) const
    {
        int key = 0;
        evaluate(time, dst, type, key);
    }

    // The same, with `key` the caller's running index of the key interval last used: a player
    // whose time only grows (or stays) finds the interval from there in a step or two instead
    // of searching. Any value is accepted; the interval found is the same either way.
    // Inline where it is called (an animate action's loop over its bones, every frame).
    __attribute__((always_inline)) void evaluate(float time, float* dst, CurveEvaluation type, int& key) const
    {
        const float* times = _keytime.data();
        const float* values = _value.data();
        const int last = _count - 1;
        if (last == 0 || time <= times[0]) {
            copyValue(values, dst);
            return;
        }
        if (time >= times[last]) {
            copyValue(values + static_cast<size_t>(last) * componentSize, dst);
            return;
        }
        // The last key at or before the time: time lies in [key i, key i + 1). Keys of equal time
        // never make an interval that holds the time, so the fraction never divides by zero; a
        // list out of order still finds an index inside the keys.
        int i = key;
        if (_ascending && i >= 0 && i < last && time >= times[i]) {
            while (time >= times[i + 1])
                ++i;
        } else {
            const auto after = std::upper_bound(_keytime.begin(), _keytime.end(), time);
            i = std::min(std::max(static_cast<int>(after - _keytime.begin()), 1), last) - 1;
        }
        key = i;
        const float span = times[i + 1] - times[i];
        const float t = span > 0.0f ? (time - times[i]) / span : 1.0f;
        const float* from = values + static_cast<size_t>(i) * componentSize;
        const float* to = from + componentSize;
        switch (type) {
        case CurveEvaluation::Nearest:
            copyValue(std::abs(t) > 0.5f ? to : from, dst);
            break;
        case CurveEvaluation::QuaternionSlerp:
            if (componentSize == 4) {
                Quaternion q;
                Quaternion::slerp(Quaternion(from[0], from[1], from[2], from[3]), Quaternion(to[0], to[1], to[2], to[3]),
                                  t, &q);
                dst[0] = q.x;
                dst[1] = q.y;
                dst[2] = q.z;
                dst[3] = q.w;
                break;
            }
            [[fallthrough]];
        case CurveEvaluation::Linear:
        default:
            // Written out: the components of a key, three or four.
            dst[0] = from[0] + t * (to[0] - from[0]);
            dst[1] = from[1] + t * (to[1] - from[1]);
            dst[2] = from[2] + t * (to[2] - from[2]);
            if (componentSize == 4)
                dst[3] = from[3] + t * (to[3] - from[3]);
            break;
        }
    }

protected:
    AnimationCurve() = default;

    static void copyValue(const float* from, float* dst)
    {
        dst[0] = from[0];
        dst[1] = from[1];
        dst[2] = from[2];
        if (componentSize == 4)
            dst[3] = from[3];
    }
    ~AnimationCurve() override = default;

    std::vector<float> _value;
    std::vector<float> _keytime;
    int _count = 0;
    bool _ascending = true; // key times in ascending order: a running key index may be used
};

} // namespace rook
