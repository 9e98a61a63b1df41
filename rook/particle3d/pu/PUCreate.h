// The shared shape of the particle-universe components' create and clone: a new object,
// autoreleased (null when allocation fails), and a new object of the same kind filled by
// copyAttributesTo.
#pragma once

#include <new>

namespace rook {

template <class Kind>
Kind* puCreate()
{
    Kind* made = new (std::nothrow) Kind();
    if (made)
        made->autorelease();
    return made;
}

template <class Kind>
Kind* puCloneOf(Kind* source)
{
    Kind* copy = puCreate<Kind>();
    if (copy)
        source->copyAttributesTo(copy);
    return copy;
}

} // namespace rook
