#include "rook/widgets/controls/CheckBox.h"

#include <new>

#include "rook/foundation/MakeAutoreleased.h"
#include "rook/foundation/ObjectFactory.h"
#include "rook/widgets/RetainGuard.h"

namespace rook {
namespace ui {

namespace {
ObjectFactory::TypeInfo checkBoxFactoryEntry("CheckBox", &CheckBox::createInstance);
} // namespace

CheckBox::CheckBox() = default;

CheckBox* CheckBox::create()
{
    return makeAutoreleased(new (std::nothrow) CheckBox(), [](CheckBox* c) { return c->init(); });
}

Ref* CheckBox::createInstance() { return create(); }

CheckBox* CheckBox::create(const std::string& backGround, const std::string& backGroundSelected,
                           const std::string& cross, const std::string& backGroundDisabled,
                           const std::string& frontCrossDisabled, TextureResType texType)
{
    return makeAutoreleased(new (std::nothrow) CheckBox(), [&](CheckBox* c) {
        return c->init(backGround, backGroundSelected, cross, backGroundDisabled, frontCrossDisabled, texType);
    });
}

CheckBox* CheckBox::create(const std::string& backGround, const std::string& cross, TextureResType texType)
{
    return create(backGround, "", cross, "", "", texType);
}

std::string CheckBox::getDescription() const { return "CheckBox"; }

void CheckBox::handleTouchEnded(Touch* touch, Event* event)
{
    RetainGuard keep(this);
    const bool highlight = _highlight;
    AbstractCheckButton::handleTouchEnded(touch, event);
    if (highlight) {
        const bool selected = !_isSelected;
        setSelected(selected);
        dispatchSelectionEvent(selected);
    }
}

void CheckBox::dispatchSelectionEvent(bool selected)
{
    RetainGuard keep(this);
    const EventType type = selected ? EventType::SELECTED : EventType::UNSELECTED;
    if (_checkBoxEventCallback)
        _checkBoxEventCallback(this, type);
    if (_ccEventCallback)
        _ccEventCallback(this, static_cast<int>(type));
    if (_checkBoxEventListener && _checkBoxEventSelector)
        (_checkBoxEventListener->*_checkBoxEventSelector)(this, static_cast<int>(type));
}

Widget* CheckBox::createCloneInstance() { return CheckBox::create(); }

void CheckBox::copyOwnProperties(Widget* widget)
{
    auto* box = dynamic_cast<CheckBox*>(widget);
    if (!box)
        return;
    AbstractCheckButton::copyOwnProperties(widget);
    _checkBoxEventListener = box->_checkBoxEventListener;
    _checkBoxEventSelector = box->_checkBoxEventSelector;
    _checkBoxEventCallback = box->_checkBoxEventCallback;
    _ccEventCallback = box->_ccEventCallback;
}

} // namespace ui
} // namespace rook
