// Test helpers for the extension controls and views: a scene that plays a sequence of touch
// phases, a target that writes every control event it gets into a trace, a script engine that
// records the control events handed to scripts, and a label stand-in of a fixed size (so
// layouts do not depend on font metrics).
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "rook/foundation/ScriptSupport.h"
#include "rook/scene/Node.h"
#include "rook/scene/label/LabelProtocol.h"
#include "rook/widgets/extension/Control.h"
#include "tests/support/RecordingScriptEngine.h"
#include "tests/widgets/WidgetScene.h"

namespace rooktest {

// One touch phase: 'b' began, 'm' moved, 'e' ended, 'c' cancelled; at GL points.
using TouchStep = std::pair<char, rook::Vec2>;

class ExtensionScene : public WidgetScene {
protected:
    void play(const std::vector<TouchStep>& steps);
};

// The event's name: "down", "drag-inside", "drag-outside", "enter", "exit", "up-inside",
// "up-outside", "cancel", "value".
std::string controlEventName(rook::extension::Control::EventType event);

class ControlRecorder : public rook::Ref {
public:
    explicit ControlRecorder(std::string prefix = {}, Trace* sink = nullptr)
        : prefix(std::move(prefix)), sink(sink ? sink : &trace)
    {
    }

    void onEvent(rook::Ref* sender, rook::extension::Control::EventType event);
    // Listens to every event of the control.
    void listenTo(rook::extension::Control* control);

    std::string prefix;
    Trace trace;
    Trace* sink; // where events are written: `trace` unless another is given
    std::vector<rook::Ref*> senders;
};

// Records each control event (type 8) as the sender and the mask it carries.
class ControlScriptEngine : public rook::test::RecordingScriptEngine {
public:
    struct Sent {
        void* sender;
        int mask;
    };
    int sendScriptEvent(rook::ScriptEvent* event) override;
    std::vector<Sent> controlEvents;
    // Called after each control event is recorded (tests put it into a shared trace).
    std::function<void(const Sent&)> onControlEvent;
};

// A node of a fixed content size that carries a text.
class FixedLabel : public rook::Node, public rook::LabelProtocol {
public:
    static FixedLabel* create(const rook::Size& size, const std::string& text = "label");
    void setString(const std::string& text) override { _text = text; }
    const std::string& getString() const override { return _text; }

private:
    std::string _text;
};

} // namespace rooktest
