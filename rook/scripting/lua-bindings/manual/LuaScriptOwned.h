// The life of the bound classes that are not reference counted, whose objects a script value may
// outlive: the engine's singleton of the moment (getInstance makes it, destroyInstance or the
// director's reset destroys it, and the next getInstance makes another; the file utilities and
// the settings are made once and put back in place instead, so that their script values stay
// usable) and the objects a script made with "new", which its script value owns until it is
// collected. A row's alive check (luaSingletonOrOwnedIsAlive, named by the class line's alive=)
// refuses every other value, as it refuses a destroyed reference-counted object. Engine thread
// only.
#pragma once

#include <unordered_set>

#include "tolua++.h"

// The objects of T that script values own now.
template <class T>
std::unordered_set<const T*>& luaScriptOwned()
{
    static std::unordered_set<const T*> owned;
    return owned;
}

// A new object of T for a script's "new", owned by the script value it is pushed as.
template <class T>
T* luaNewScriptOwned()
{
    T* object = new T();
    luaScriptOwned<T>().insert(object);
    return object;
}

// The collector of T's script values: deletes only an object its script value owns (the
// singleton belongs to the engine).
template <class T>
int luaCollectScriptOwned(lua_State* L)
{
    T* object = static_cast<T*>(tolua_tousertype(L, 1, nullptr));
    if (luaScriptOwned<T>().erase(object) != 0)
        delete object;
    return 0;
}

// Whether the object of a script value is still usable: T's singleton of the moment
// (T::peekInstance, which makes none) or an object a script owns.
template <class T>
bool luaSingletonOrOwnedIsAlive(const T* object)
{
    return object && (object == T::peekInstance() || luaScriptOwned<T>().count(object) != 0);
}
