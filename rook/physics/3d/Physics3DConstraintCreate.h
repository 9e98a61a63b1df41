// The create pattern every constraint kind shares: construct, build (null when that fails),
// autorelease. Included by the kinds' sources only.
#pragma once

#include <new>

namespace rook {

template <class Kind, class Build>
Kind* createConstraint(Build build)
{
    auto* constraint = new (std::nothrow) Kind();
    if (!constraint)
        return nullptr;
    if (!build(constraint)) {
        delete constraint;
        return nullptr;
    }
    constraint->autorelease();
    return constraint;
}

} // namespace rook
