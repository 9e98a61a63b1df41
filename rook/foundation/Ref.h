// Intrusive reference counting: the root of every engine object.
#pragma once

#include <cstdint>

namespace rook {

class Ref {
public:
    // Adds one reference.
    void retain();
    // Drops one reference; the object deletes itself when the last one goes.
    void release();
    // Hands one reference to the current autorelease pool; returns this.
    Ref* autorelease();

    unsigned int getReferenceCount() const { return _referenceCount; }

    unsigned int _ID = 0;    // process-wide object id, never reused
    int _luaID = 0;          // id of the object's twin in the script runtime; 0 when none
    // Script-side binding slot used by the script runtime.
    void* _scriptObject = nullptr;

    virtual ~Ref();

protected:
    Ref();

    unsigned int _referenceCount = 1;
};

// Points slot at value, holding one reference to the new value and dropping the one held on
// the old value (nothing happens when they are the same object).
template <class T>
inline void setRetained(T*& slot, T* value)
{
    if (slot == value)
        return;
    if (value)
        value->retain();
    if (slot)
        slot->release();
    slot = value;
}

// Member-function pointer types used by timers, actions and menus.
class Node;
class Event;
typedef void (Ref::*SEL_CallFunc)();
typedef void (Ref::*SEL_CallFuncN)(Node*);
typedef void (Ref::*SEL_CallFuncND)(Node*, void*);
typedef void (Ref::*SEL_CallFuncO)(Ref*);
typedef void (Ref::*SEL_MenuHandler)(Ref*);
typedef void (Ref::*SEL_SCHEDULE)(float);

#define RK_CALLFUNC_SELECTOR(_SELECTOR)   static_cast<rook::SEL_CallFunc>(&_SELECTOR)
#define RK_CALLFUNCN_SELECTOR(_SELECTOR)  static_cast<rook::SEL_CallFuncN>(&_SELECTOR)
#define RK_CALLFUNCND_SELECTOR(_SELECTOR) static_cast<rook::SEL_CallFuncND>(&_SELECTOR)
#define RK_CALLFUNCO_SELECTOR(_SELECTOR)  static_cast<rook::SEL_CallFuncO>(&_SELECTOR)
#define RK_MENU_SELECTOR(_SELECTOR)       static_cast<rook::SEL_MenuHandler>(&_SELECTOR)
#define RK_SCHEDULE_SELECTOR(_SELECTOR)   static_cast<rook::SEL_SCHEDULE>(&_SELECTOR)

// Hook through which Ref's destructor tells the script runtime that an object with a
// script twin is going away. Installed by the script engine manager.
using RefForgetHook = void (*)(Ref*);
void setRefForgetHook(RefForgetHook hook);

} // namespace rook
