// rook::ui::CheckBox: a check button that flips its selection on every completed tap and
// reports the change (0 selected, 1 unselected) to its listener.
#pragma once

#include "rook/widgets/controls/AbstractCheckButton.h"

namespace rook {
namespace ui {

class CheckBox : public AbstractCheckButton {
public:
    enum class EventType { SELECTED = 0, UNSELECTED = 1 };
    using ccCheckBoxCallback = std::function<void(Ref*, EventType)>;
    // The older callback form: a member of a target taking the sender and the event as an int.
    using SEL_SelectedStateEvent = void (Ref::*)(Ref*, int);

    static CheckBox* create();
    static CheckBox* create(const std::string& backGround, const std::string& backGroundSelected,
                            const std::string& cross, const std::string& backGroundDisabled,
                            const std::string& frontCrossDisabled, TextureResType texType = TextureResType::LOCAL);
    static CheckBox* create(const std::string& backGround, const std::string& cross,
                            TextureResType texType = TextureResType::LOCAL);
    // What the editor readers make by class name: create(), as the root class.
    static Ref* createInstance();

    void addEventListener(const ccCheckBoxCallback& callback) { _checkBoxEventCallback = callback; }
    void addEventListenerCheckBox(Ref* target, SEL_SelectedStateEvent selector)
    {
        _checkBoxEventListener = target;
        _checkBoxEventSelector = selector;
    }

    std::string getDescription() const override;
    void handleTouchEnded(Touch* touch, Event* event) override;

    CheckBox();

protected:
    void dispatchSelectionEvent(bool selected) override;
    Widget* createCloneInstance() override;
    void copyOwnProperties(Widget* model) override;

    Ref* _checkBoxEventListener = nullptr;
    SEL_SelectedStateEvent _checkBoxEventSelector = nullptr;
    ccCheckBoxCallback _checkBoxEventCallback;
};

} // namespace ui
} // namespace rook
