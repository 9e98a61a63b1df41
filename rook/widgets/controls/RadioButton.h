// rook::ui::RadioButton: a check button that a tap can select but never clear, optionally a
// member of a RadioButtonGroup. The group (an invisible widget) keeps at most one member
// selected, optionally forces a selection, and reports changes with the chosen index.
#pragma once

#include "rook/foundation/Vector.h"
#include "rook/widgets/controls/AbstractCheckButton.h"

namespace rook {
namespace ui {

// Declared ahead because a button points at its group, while the group's list and callback name
// the button.
class RadioButtonGroup;

class RadioButton : public AbstractCheckButton {
public:
    // The numbers matter: dispatchSelectionEvent casts the value to int for _ccEventCallback, so
    // SELECTED arrives there as 0.
    enum class EventType { SELECTED = 0, UNSELECTED = 1 };
    using ccRadioButtonCallback = std::function<void(RadioButton*, EventType)>;

    static RadioButton* create();
    static RadioButton* create(const std::string& backGround, const std::string& backGroundSelected,
                               const std::string& cross, const std::string& backGroundDisabled,
                               const std::string& frontCrossDisabled, TextureResType texType = TextureResType::LOCAL);
    static RadioButton* create(const std::string& backGround, const std::string& cross,
                               TextureResType texType = TextureResType::LOCAL);
    // What the editor readers make by class name: create(), as the root class.
    static Ref* createInstance();

    // Holds one listener; a second call replaces the first, and an empty function removes it.
    void addEventListener(const ccRadioButtonCallback& callback) { _radioButtonEventCallback = callback; }
    RadioButtonGroup* getGroup() const { return _group; }

    std::string getDescription() const override;

    RadioButton();

protected:
    // Selects on release and never clears, which is what sets this button apart from a plain
    // toggle.
    void dispatchReleaseUp() override;
    void dispatchSelectionEvent(bool selected) override;
    Widget* createCloneInstance() override;
    void copyOwnProperties(Widget* model) override;

    ccRadioButtonCallback _radioButtonEventCallback;
    RadioButtonGroup* _group = nullptr; // not retained

    // The group sets _group and calls the protected dispatchSelectionEvent when it deselects a
    // member.
    friend class RadioButtonGroup;
};

class RadioButtonGroup : public Widget {
public:
    enum class EventType { SELECT_CHANGED = 0 };
    using ccRadioButtonGroupCallback = std::function<void(RadioButton*, int, EventType)>;

    static RadioButtonGroup* create();

    // The callback gets the selected button, its index in the list and the event type. The button
    // can be null when a selection is not required.
    void addEventListener(const ccRadioButtonGroupCallback& callback) { _radioButtonGroupEventCallback = callback; }
    virtual int getSelectedButtonIndex() const;
    // Sends SELECT_CHANGED even if the button was already selected.
    virtual void setSelectedButton(int index);
    virtual void setSelectedButton(RadioButton* radioButton);
    virtual void setSelectedButtonWithoutEvent(int index);
    virtual void setSelectedButtonWithoutEvent(RadioButton* radioButton);
    virtual void addRadioButton(RadioButton* radioButton);
    virtual void removeRadioButton(RadioButton* radioButton);
    virtual void removeAllRadioButtons();
    ssize_t getNumberOfRadioButtons() const { return _radioButtons.size(); }
    // Null for an index below 0 or past the end.
    RadioButton* getRadioButtonByIndex(int index) const;
    void setAllowedNoSelection(bool allowedNoSelection);
    bool isAllowedNoSelection() const { return _allowedNoSelection; }

    std::string getDescription() const override;

    RadioButtonGroup();
    ~RadioButtonGroup() override;

protected:
    Widget* createCloneInstance() override;
    void copyOwnProperties(Widget* model) override;
    // Called by a member that has just been selected and by setSelectedButton; the friend
    // declaration below opens it to the button.
    void onChangedRadioButtonSelect(RadioButton* radioButton);
    void deselect();

    // The order of adding gives each button its index, and the first one is the fallback wherever
    // a selection is required.
    Vector<RadioButton*> _radioButtons;
    ccRadioButtonGroupCallback _radioButtonGroupEventCallback;
    RadioButton* _selectedRadioButton = nullptr; // not retained
    // False means that a group with buttons picks one itself.
    bool _allowedNoSelection = false;

    friend class RadioButton;
};

} // namespace ui
} // namespace rook
