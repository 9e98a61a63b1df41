// One dynamic attribute owned by a component: replacing it deletes the one held, the holder's
// end deletes what is held, and copies are clones.
#pragma once

#include "rook/particle3d/pu/attributes/PUDynamicAttribute.h"

namespace rook {

class PUAttributeHolder {
public:
    // Holds a fixed attribute of the value.
    explicit PUAttributeHolder(float fixedValue);
    ~PUAttributeHolder();
    PUAttributeHolder(const PUAttributeHolder&) = delete;
    PUAttributeHolder& operator=(const PUAttributeHolder&) = delete;

    // Takes ownership of attribute (which may be null), deleting the one held.
    void reset(PUDynamicAttribute* attribute);
    // Holds a clone of what other holds.
    void cloneFrom(const PUAttributeHolder& other);
    PUDynamicAttribute* get() const { return _attribute; }
    // The value at x; 0 without an attribute.
    float value(float x) const { return PUDynamicAttributeHelper::calculate(_attribute, x, 0.0f); }

private:
    PUDynamicAttribute* _attribute = nullptr;
};

} // namespace rook
