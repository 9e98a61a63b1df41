// rookstudio::TriggerObj: one trigger of a scene: an id, the numbers of the custom events it
// listens to (an event's name is the decimal text of its number), and lists of conditions and
// actions. When one of its events is dispatched and its conditions allow it (any one of them
// holds, or there are none), it performs its actions in order.
#pragma once

#include <rapidjson/fwd.h>

#include "rook/editor-support/scene/TriggerBase.h"
#include "rook/foundation/EventListenerCustom.h"
#include "rook/foundation/Ref.h"
#include "rook/foundation/Vector.h"

namespace rookstudio {

class TriggerObj : public rook::Ref {
public:
    static TriggerObj* create();
    TriggerObj() = default;
    // Takes its listeners off the event dispatcher.
    ~TriggerObj() override;

    virtual bool init() { return true; }
    // True when the trigger is disabled, has no conditions, or one of them holds.
    virtual bool conditionsMet();
    // Performs every action in order while the trigger is enabled.
    virtual void runActions();
    // Lets every condition and action go, and stops listening.
    virtual void releaseAll();
    // Reads the trigger from a JSON scene's "Triggers" entry and starts listening.
    virtual void serialize(const rapidjson::Value& value);
    // The same from a compact binary entry.
    virtual void serialize(RookLoader* loader, stExpRookNode* node);

    unsigned int getTriggerId() const { return _id; }
    void setEnabled(bool enabled) { _enabled = enabled; }
    bool isEnabled() const { return _enabled; }

protected:
    // Listens to the custom event named by the number (none for a negative number).
    void listenTo(int event);
    // Makes the object of the class through the object factory and adds it to the conditions or
    // actions, as its kind is; `read` lets it read its settings first.
    template <class Read>
    void addPart(const char* className, bool condition, const Read& read);

    rook::Vector<BaseTriggerCondition*> _conditions;
    rook::Vector<BaseTriggerAction*> _actions;
    unsigned int _id = 0xFFFFFFFFu;
    bool _enabled = true;
    rook::Vector<rook::EventListenerCustom*> _listeners;
};

} // namespace rookstudio
