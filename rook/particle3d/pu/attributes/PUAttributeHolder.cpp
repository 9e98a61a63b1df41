/*
 * Keeps a single owner for each attribute, cloning instead of sharing.
 */
#include "rook/particle3d/pu/attributes/PUAttributeHolder.h"

#include <new>

namespace rook {

PUAttributeHolder::PUAttributeHolder(float fixedValue) : _attribute(new (std::nothrow) PUDynamicAttributeFixed(fixedValue)) {}

PUAttributeHolder::~PUAttributeHolder()
{
    delete _attribute;
}

void PUAttributeHolder::reset(PUDynamicAttribute* attribute)
{
    // Resetting to the held attribute must do nothing, or it would be deleted and then kept as a
    // dangling pointer.
    if (attribute == _attribute)
        return;
    delete _attribute;
    _attribute = attribute;
}

void PUAttributeHolder::cloneFrom(const PUAttributeHolder& other)
{
    reset(other._attribute ? other._attribute->clone() : nullptr);
}

} // namespace rook
