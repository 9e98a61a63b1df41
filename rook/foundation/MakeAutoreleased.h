// The tail of every create function: run the initialiser on a new object and hand it out
// autoreleased, or release it and answer null when allocation or initialisation failed.
#pragma once

namespace rook {

template <typename T, typename Init>
T* makeAutoreleased(T* object, Init init)
{
    if (object && init(object)) {
        object->autorelease();
        return object;
    }
    if (object)
        object->release();
    return nullptr;
}

} // namespace rook
