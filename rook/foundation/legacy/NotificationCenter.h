// rook::NotificationCenter: the engine's notification centre as the script runtime sees it, a
// list of observers, each a notification name with the script handler to call for it. The
// runtime asks for the handler of a name and calls it with the name.
#pragma once

#include <string>

#include "rook/foundation/Ref.h"
#include "rook/foundation/Scheduler.h"   // LuaHandlerId

namespace rook {

class __Array;

// One entry of the centre's list: whose it is (not retained), the name and the handler.
class NotificationObserver : public Ref {
public:
    NotificationObserver(Ref* target, const std::string& name, LuaHandlerId handler)
        : _target(target), _name(name), _handler(handler)
    {
    }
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

    // Appends an observer of the name for target with the handler (0 for none); a target that
    // already observes the name is not added again.
    void addScriptObserver(Ref* target, const std::string& name, LuaHandlerId handler);
    // Takes target's observer of the name out of the list.
    void removeScriptObserver(Ref* target, const std::string& name);
    // Takes every observer of target out of the list; the number taken.
    int removeAllObservers(Ref* target);
    int getObserverCount() const;

    // The handler of the first observer whose name is exactly name; 0 for an empty name, an
    // empty list, no match, or a match without a handler.
    LuaHandlerId findHandlerByName(const std::string& name) const;

private:
    __Array* _observers = nullptr;   // made with the first observer
};

} // namespace rook
