/*
 * Drives controls with scripted touches and turns the events they send into text or records that a
 * test can compare. Recorders given the same sink interleave their entries there, which shows the
 * order of events across controls. The script engine keeps sender and mask instead of a name.
 */
#include "tests/widgets/ExtensionScene.h"

namespace rooktest {

using rook::extension::Control;

void ExtensionScene::play(const std::vector<TouchStep>& steps)
{
    for (const auto& [phase, at] : steps) {
        switch (phase) {
        case 'b': began(at.x, at.y); break;
        case 'm': moved(at.x, at.y); break;
        case 'e': ended(at.x, at.y); break;
        // 'c' lands here, as does any unknown letter.
        default: cancelled(at.x, at.y); break;
        }
    }
}

std::string controlEventName(Control::EventType event)
{
    switch (event) {
    case Control::EventType::TOUCH_DOWN: return "down";
    case Control::EventType::DRAG_INSIDE: return "drag-inside";
    case Control::EventType::DRAG_OUTSIDE: return "drag-outside";
    case Control::EventType::DRAG_ENTER: return "enter";
    case Control::EventType::DRAG_EXIT: return "exit";
    case Control::EventType::TOUCH_UP_INSIDE: return "up-inside";
    case Control::EventType::TOUCH_UP_OUTSIDE: return "up-outside";
    case Control::EventType::TOUCH_CANCEL: return "cancel";
    case Control::EventType::VALUE_CHANGED: return "value";
    }
    // Reached when the value equals no single event, as a combination does: 0x1FF gives "mask
    // 511".
    return "mask " + std::to_string(static_cast<int>(event));
}

void ControlRecorder::onEvent(rook::Ref* sender, Control::EventType event)
{
    sink->push_back(prefix + controlEventName(event));
    // Stays per recorder even with a shared sink, so indexes match the trace only when nothing
    // else writes there. The pointers are not retained.
    senders.push_back(sender);
}

void ControlRecorder::listenTo(Control* control)
{
    control->addTargetForControlEvents(this, RK_CONTROL_SELECTOR(ControlRecorder::onEvent),
                                       static_cast<Control::EventType>(0x1FF));
}

int ControlScriptEngine::sendScriptEvent(rook::ScriptEvent* event)
{
    if (event && event->type == rook::kControlEvent) {
        auto* data = static_cast<rook::ObjectScriptData*>(event->data);
        controlEvents.push_back({data->object, *static_cast<int*>(data->value)});
        // The callback gets a reference into the vector, which recording another event from inside
        // it may invalidate.
        if (onControlEvent)
            onControlEvent(controlEvents.back());
    }
    return RecordingScriptEngine::sendScriptEvent(event);
}

FixedLabel* FixedLabel::create(const rook::Size& size, const std::string& text)
{
    auto* label = new FixedLabel();
    label->init();
    label->setContentSize(size);
    label->_text = text;
    // The caller must retain the label or add it to a parent to keep it.
    label->autorelease();
    return label;
}

} // namespace rooktest
