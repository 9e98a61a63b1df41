// rook::NotificationCenter: the engine's notification centre as the script runtime sees it, a
// list of observers, each a notification name with the script handler to call for it. Posting a
// name hands it to the script engine, which asks for the handler of the name and calls it with
// the name.
#pragma once

#include <string>

#include "rook/foundation/Ref.h"
#include "rook/foundation/Scheduler.h"   // LuaHandlerId

namespace rook {

class __Array;

// One entry of the centre's list: whose it is (not retained), the name and the handler. The
// observer owns its handler: it gives it back to the script engine when it goes.
class NotificationObserver : public Ref {
public:
    NotificationObserver(Ref* target, const std::string& name, LuaHandlerId handler)
        : _target(target), _name(name), _handler(handler)
    {
    }
    ~NotificationObserver() override;
    Ref* getTarget() const { return _target; }
    const std::string& getName() const { return _name; }
    LuaHandlerId getHandler() const { return _handler; }

private:
    Ref* _target;
    std::string _name;
    LuaHandlerId _handler;
};

class NotificationCenter : public Ref {
public:
    static NotificationCenter* getInstance();
    static void destroyInstance();

    NotificationCenter();
    ~NotificationCenter() override;

    // Appends an observer of the name for target with the handler (0 for none), which the list
    // then owns; false, leaving the handler to the caller, when the target already observes the
    // name.
    bool addScriptObserver(Ref* target, const std::string& name, LuaHandlerId handler);
    // Takes target's observer of the name out of the list.
    void removeScriptObserver(Ref* target, const std::string& name);
    // Takes every observer of target out of the list; the number taken.
    int removeAllObservers(Ref* target);
    int getObserverCount() const;

    // The handler of the first observer whose name is exactly name; 0 for an empty name, an
    // empty list, no match, or a match without a handler.
    LuaHandlerId findHandlerByName(const std::string& name) const;
    // Hands the name to the installed script engine (a notification event), which calls the
    // handler found for it with the name; the engine's answer, 0 without an engine.
    int postNotification(const std::string& name);

private:
    __Array* _observers = nullptr;   // made with the first observer
};

} // namespace rook
