#include "rook/foundation/legacy/CloneGuard.h"

#include <algorithm>
#include <vector>

namespace rook {

namespace {
thread_local std::vector<const Ref*> t_cloning;
}

CloneGuard::CloneGuard(const Ref* container) : _container(container)
{
    t_cloning.push_back(container);
}

CloneGuard::~CloneGuard()
{
    auto it = std::find(t_cloning.rbegin(), t_cloning.rend(), _container);
    if (it != t_cloning.rend())
        t_cloning.erase(std::next(it).base());
}

bool CloneGuard::isCloning(const Ref* object)
{
    return std::find(t_cloning.begin(), t_cloning.end(), object) != t_cloning.end();
}

} // namespace rook
