/*
 * Implements a button that a tap can only switch on, and a group that keeps its members exclusive.
 * A tapped button selects itself, tells its own listeners and then its group, which deselects the
 * previous member and reports the change. Selecting through the group runs the other way: the
 * group swaps the selection itself and then sends only its own event. Buttons and groups point at
 * each other without retaining, so removal and destruction clear those pointers.
 */
#include "rook/widgets/controls/RadioButton.h"

#include <new>

#include "rook/foundation/Log.h"
#include "rook/foundation/MakeAutoreleased.h"
#include "rook/foundation/ObjectFactory.h"
#include "rook/widgets/RetainGuard.h"

namespace rook {
namespace ui {

namespace {
ObjectFactory::TypeInfo radioButtonFactoryEntry("RadioButton", &RadioButton::createInstance);
} // namespace

// ---- radio button ----

RadioButton::RadioButton() = default;

RadioButton* RadioButton::create()
{
    return makeAutoreleased(new (std::nothrow) RadioButton(), [](RadioButton* r) { return r->init(); });
}

Ref* RadioButton::createInstance() { return create(); }

RadioButton* RadioButton::create(const std::string& backGround, const std::string& backGroundSelected,
                                 const std::string& cross, const std::string& backGroundDisabled,
                                 const std::string& frontCrossDisabled, TextureResType texType)
{
    return makeAutoreleased(new (std::nothrow) RadioButton(), [&](RadioButton* r) {
        return r->init(backGround, backGroundSelected, cross, backGroundDisabled, frontCrossDisabled, texType);
    });
}

RadioButton* RadioButton::create(const std::string& backGround, const std::string& cross, TextureResType texType)
{
    // The empty names leave the selected background and both disabled images without a file.
    return create(backGround, "", cross, "", "", texType);
}

std::string RadioButton::getDescription() const { return "RadioButton"; }

void RadioButton::dispatchReleaseUp()
{
    // A listener may release the button; the guard keeps it alive until the function ends.
    RetainGuard keep(this);
    AbstractCheckButton::dispatchReleaseUp();
    // A tap on a selected button changes nothing and sends no selection event. The state is set
    // first, so listeners already see the button as selected.
    if (!_isSelected) {
        setSelected(true);
        dispatchSelectionEvent(true);
    }
}

void RadioButton::dispatchSelectionEvent(bool selected)
{
    RetainGuard keep(this);
    const EventType type = selected ? EventType::SELECTED : EventType::UNSELECTED;
    if (_radioButtonEventCallback)
        _radioButtonEventCallback(this, type);
    if (_ccEventCallback)
        _ccEventCallback(this, static_cast<int>(type));
    // The group hears only of selections. Its deselect() comes back here with false, and passing
    // that on would re-enter the group. Tapping B while A is selected gives B SELECTED, A
    // UNSELECTED, then the group's SELECT_CHANGED.
    if (selected && _group)
        _group->onChangedRadioButtonSelect(this);
}

Widget* RadioButton::createCloneInstance() { return RadioButton::create(); }

void RadioButton::copyOwnProperties(Widget* widget)
{
    auto* button = dynamic_cast<RadioButton*>(widget);
    if (!button)
        return;
    AbstractCheckButton::copyOwnProperties(widget);
    _radioButtonEventCallback = button->_radioButtonEventCallback;
    _ccEventCallback = button->_ccEventCallback;
    _group = button->_group;
}

// ---- group ----

RadioButtonGroup::RadioButtonGroup() = default;

// Members outlive a dead group without pointing at it.
RadioButtonGroup::~RadioButtonGroup()
{
    for (RadioButton* button : _radioButtons) {
        // A button added to another group since then points there, and that link must stay.
        if (button->_group == this)
            button->_group = nullptr;
    }
    _radioButtons.clear();
}

RadioButtonGroup* RadioButtonGroup::create()
{
    return makeAutoreleased(new (std::nothrow) RadioButtonGroup(), [](RadioButtonGroup* g) { return g->init(); });
}

std::string RadioButtonGroup::getDescription() const { return "RadioButtonGroup"; }

RadioButton* RadioButtonGroup::getRadioButtonByIndex(int index) const
{
    if (index < 0 || index >= _radioButtons.size())
        return nullptr;
    return _radioButtons.at(index);
}

int RadioButtonGroup::getSelectedButtonIndex() const
{
    return static_cast<int>(_radioButtons.getIndex(_selectedRadioButton));
}

void RadioButtonGroup::onChangedRadioButtonSelect(RadioButton* radioButton)
{
    // Differs when a member was tapped. After setSelectedButton the swap is already done, so only
    // the events below remain. deselect() ends by clearing the pointer, so the new button is
    // stored after it.
    if (_selectedRadioButton != radioButton) {
        deselect();
        _selectedRadioButton = radioButton;
    }
    RetainGuard keep(this);
    if (_radioButtonGroupEventCallback) {
        const int index = static_cast<int>(_radioButtons.getIndex(_selectedRadioButton));
        _radioButtonGroupEventCallback(_selectedRadioButton, index, EventType::SELECT_CHANGED);
    }
    if (_ccEventCallback)
        _ccEventCallback(this, static_cast<int>(EventType::SELECT_CHANGED));
}

void RadioButtonGroup::deselect()
{
    if (_selectedRadioButton) {
        // A listener may change the selection during the event, so the local pointer keeps naming
        // the button being cleared. While the event runs, the group still holds the old button.
        RadioButton* previous = _selectedRadioButton;
        previous->setSelected(false);
        previous->dispatchSelectionEvent(false);
    }
    _selectedRadioButton = nullptr;
}

// An index outside the list is refused with a log line rather than reaching past it.
void RadioButtonGroup::setSelectedButton(int index)
{
    if (index < 0 || index >= _radioButtons.size()) {
        log("RadioButtonGroup: no radio button at index %d", index);
        return;
    }
    setSelectedButton(_radioButtons.at(index));
}

void RadioButtonGroup::setSelectedButton(RadioButton* radioButton)
{
    setSelectedButtonWithoutEvent(radioButton);
    // Passes the stored selection, not the argument, because the call above may have refused the
    // argument.
    onChangedRadioButtonSelect(_selectedRadioButton);
}

void RadioButtonGroup::setSelectedButtonWithoutEvent(int index)
{
    if (index < 0 || index >= _radioButtons.size()) {
        log("RadioButtonGroup: no radio button at index %d", index);
        return;
    }
    setSelectedButtonWithoutEvent(_radioButtons.at(index));
}

void RadioButtonGroup::setSelectedButtonWithoutEvent(RadioButton* radioButton)
{
    // Null means "select nothing" and is accepted only where no selection is allowed.
    if (!_allowedNoSelection && !radioButton)
        return;
    if (_selectedRadioButton == radioButton)
        return;
    if (!radioButton) {
        deselect();
        return;
    }
    if (!_radioButtons.contains(radioButton))
        return;
    // No SELECTED or SELECT_CHANGED is sent on this path, but the button that loses its selection
    // still reports UNSELECTED through deselect().
    deselect();
    _selectedRadioButton = radioButton;
    _selectedRadioButton->setSelected(true);
}

void RadioButtonGroup::addRadioButton(RadioButton* radioButton)
{
    if (!radioButton)
        return;
    radioButton->_group = this;
    _radioButtons.pushBack(radioButton);
    // The first button added becomes the selection, without a group event, where one is required.
    if (!_allowedNoSelection && !_selectedRadioButton)
        setSelectedButtonWithoutEvent(radioButton);
}

void RadioButtonGroup::removeRadioButton(RadioButton* radioButton)
{
    if (!radioButton || !_radioButtons.contains(radioButton))
        return;
    // Erasing the button from the list may drop its last reference, and deselect() still runs its
    // listeners.
    RetainGuard keep(radioButton);
    radioButton->_group = nullptr;
    if (radioButton == _selectedRadioButton)
        deselect();
    _radioButtons.eraseObject(radioButton);
    // With A, B and C and B selected, removing B leaves A and C and then selects A. This has to
    // follow the erase, or index 0 could be the button being removed.
    if (!_allowedNoSelection && !_selectedRadioButton && !_radioButtons.empty())
        setSelectedButtonWithoutEvent(0);
}

void RadioButtonGroup::removeAllRadioButtons()
{
    // Where a selection is required it moves along: removing A selects B, removing B selects C,
    // and each sends UNSELECTED as it leaves.
    while (!_radioButtons.empty())
        removeRadioButton(_radioButtons.at(0));
}

void RadioButtonGroup::setAllowedNoSelection(bool allowedNoSelection)
{
    _allowedNoSelection = allowedNoSelection;
    // Unlike adding a button, this forced choice does send the group's SELECT_CHANGED.
    if (!_allowedNoSelection && !_selectedRadioButton && !_radioButtons.empty())
        setSelectedButton(_radioButtons.at(0));
}

Widget* RadioButtonGroup::createCloneInstance() { return RadioButtonGroup::create(); }

void RadioButtonGroup::copyOwnProperties(Widget* widget)
{
    auto* group = dynamic_cast<RadioButtonGroup*>(widget);
    if (!group)
        return;
    _radioButtonGroupEventCallback = group->_radioButtonGroupEventCallback;
    _ccEventCallback = group->_ccEventCallback;
    _selectedRadioButton = group->_selectedRadioButton;
    _allowedNoSelection = group->_allowedNoSelection;
    // The list is filled with the source's own button objects, not with clones of them.
    _radioButtons.clear();
    for (RadioButton* button : group->_radioButtons)
        _radioButtons.pushBack(button);
}

} // namespace ui
} // namespace rook
