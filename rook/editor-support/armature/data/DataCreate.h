// The create functions of the armature data classes: construct (without throwing), run init
// where the class has one (null when it fails), autorelease.
#pragma once

#include <new>

namespace rookstudio {

template <class T>
T* newAutoreleased()
{
    T* data = new (std::nothrow) T();
    if (data != nullptr)
        data->autorelease();
    return data;
}

template <class T>
T* newInitAutoreleased()
{
    T* data = new (std::nothrow) T();
    if (data == nullptr)
        return nullptr;
    if (!data->init()) {
        delete data;
        return nullptr;
    }
    data->autorelease();
    return data;
}

} // namespace rookstudio
