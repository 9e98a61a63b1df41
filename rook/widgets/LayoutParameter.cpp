/*
 * Creates and clones layout parameters. clone() is the fixed outline: the virtual
 * createCloneInstance supplies an empty object of the right class, and the virtual copyProperties
 * fills it, each override calling its base first.
 */
#include "rook/widgets/LayoutParameter.h"

#include <new>

#include "rook/foundation/MakeAutoreleased.h"

namespace rook {
namespace ui {

const Margin Margin::ZERO = Margin();

LayoutParameter* LayoutParameter::create()
{
    return makeAutoreleased(new (std::nothrow) LayoutParameter(), [](LayoutParameter*) { return true; });
}

LayoutParameter* LayoutParameter::clone()
{
    // A subclass that does not override createCloneInstance would be cloned as its parent class.
    // The copy comes from a create function, so a caller that keeps it must retain it.
    LayoutParameter* copy = createCloneInstance();
    if (copy)
        copy->copyProperties(this);
    return copy;
}

LayoutParameter* LayoutParameter::createCloneInstance() { return LayoutParameter::create(); }

void LayoutParameter::copyProperties(LayoutParameter* model) { _margin = model->_margin; }

LinearLayoutParameter* LinearLayoutParameter::create()
{
    return makeAutoreleased(new (std::nothrow) LinearLayoutParameter(), [](LinearLayoutParameter*) { return true; });
}

LayoutParameter* LinearLayoutParameter::createCloneInstance() { return LinearLayoutParameter::create(); }

void LinearLayoutParameter::copyProperties(LayoutParameter* model)
{
    LayoutParameter::copyProperties(model);
    // A model of another kind contributes only its margin; the gravity stays as it was.
    if (auto* linear = dynamic_cast<LinearLayoutParameter*>(model))
        _linearGravity = linear->_linearGravity;
}

RelativeLayoutParameter* RelativeLayoutParameter::create()
{
    return makeAutoreleased(new (std::nothrow) RelativeLayoutParameter(),
                            [](RelativeLayoutParameter*) { return true; });
}

LayoutParameter* RelativeLayoutParameter::createCloneInstance() { return RelativeLayoutParameter::create(); }

void RelativeLayoutParameter::copyProperties(LayoutParameter* model)
{
    LayoutParameter::copyProperties(model);
    // _put is left out on purpose of the pass: it belongs to a running layout, and a fresh clone
    // starts with it false.
    if (auto* relative = dynamic_cast<RelativeLayoutParameter*>(model)) {
        _relativeAlign = relative->_relativeAlign;
        _relativeLayoutName = relative->_relativeLayoutName;
        _relativeWidgetName = relative->_relativeWidgetName;
    }
}

} // namespace ui
} // namespace rook
