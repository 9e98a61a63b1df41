// The create() pattern of the action classes: allocate without throwing, initialise,
// autorelease; null (with the half-made object destroyed) when either step fails.
#pragma once

#include <new>

namespace rook {

template <class T, class Init>
T* createAutoreleased(Init&& init)
{
    T* ret = new (std::nothrow) T();
    if (ret && init(ret)) {
        ret->autorelease();
        return ret;
    }
    delete ret;
    return nullptr;
}

template <class T>
T* createAutoreleased()
{
    return createAutoreleased<T>([](T*) { return true; });
}

} // namespace rook
