// The create() pattern of the action classes: allocate without throwing, initialise,
// autorelease; null (with the half-made object destroyed) when either step fails. The object
// learns here what its exact class does each frame (see Action::getStepFacts).
#pragma once

#include <new>
#include <type_traits>
#include <utility>

#include "rook/foundation/MakeAutoreleased.h"
#include "rook/scene/actions/Action.h"

namespace rook {

template <class T>
uint8_t Action::stepFactsOf()
{
    uint8_t facts = 0;
    // &T::f names the class that declares f: the interval actions' own unless T has its own.
    if (std::is_same<decltype(&T::isDone), bool (ActionInterval::*)() const>::value)
        facts |= STEP_FACT_INTERVAL_DONE;
    if (std::is_same<decltype(&T::isDone), bool (Sequence::*)() const>::value)
        facts |= STEP_FACT_SEQUENCE_DONE;
    if (std::is_same<decltype(&T::step), void (ActionInterval::*)(float)>::value)
        facts |= STEP_FACT_INTERVAL_STEP;
    return facts;
}

template <class T, class Init>
T* createAutoreleased(Init&& init)
{
    T* object = new (std::nothrow) T();
    if constexpr (std::is_base_of<Action, T>::value) {
        if (object)
            static_cast<Action*>(object)->_stepFacts = Action::stepFactsOf<T>();
    }
    return makeAutoreleased(object, std::forward<Init>(init));
}

template <class T>
T* createAutoreleased()
{
    return createAutoreleased<T>([](T*) { return true; });
}

} // namespace rook
