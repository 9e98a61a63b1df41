/*
 * Keeps one shared centre, made on first use, with an array of script observers. The array owns
 * the observers, and an observer that is destroyed returns its handler to the script engine.
 * Posting does not walk the array here: it passes the name to the engine, and findHandlerByName
 * answers which handler belongs to a name.
 */
#include "rook/foundation/legacy/NotificationCenter.h"

#include "rook/foundation/ScriptSupport.h"
#include "rook/foundation/legacy/Array.h"

namespace rook {

namespace {
NotificationCenter* s_center = nullptr;
}

NotificationObserver::~NotificationObserver()
{
    // Handler 0 stands for none, so there is nothing to give back.
    if (_handler == 0)
        return;
    if (ScriptEngineProtocol* engine = ScriptEngineManager::getInstance()->getScriptEngine())
        engine->releaseHandler(_handler);
}

NotificationCenter* NotificationCenter::getInstance()
{
    if (!s_center)
        s_center = new NotificationCenter();
    return s_center;
}

void NotificationCenter::destroyInstance()
{
    if (s_center) {
        s_center->release();
        // Clearing the pointer lets the next getInstance build a new centre with no observers.
        s_center = nullptr;
    }
}

NotificationCenter::NotificationCenter() = default;

NotificationCenter::~NotificationCenter()
{
    if (_observers)
        _observers->release();
}

bool NotificationCenter::addScriptObserver(Ref* target, const std::string& name, LuaHandlerId handler)
{
    if (!_observers) {
        _observers = __Array::createWithCapacity(3);
        // This reference is given back in the destructor.
        _observers->retain();
    }
    for (ssize_t i = 0; i < _observers->count(); ++i) {
        auto* observer = static_cast<NotificationObserver*>(_observers->getObjectAtIndex(i));
        // Target and name must both match: two targets may observe the same name, but one target
        // may not do so twice.
        if (observer->getTarget() == target && observer->getName() == name)
            return false;
    }
    auto* observer = new NotificationObserver(target, name, handler);
    _observers->addObject(observer);
    // Drops the reference from new, leaving the array as owner.
    observer->release();
    return true;
}

void NotificationCenter::removeScriptObserver(Ref* target, const std::string& name)
{
    if (!_observers)
        return;
    for (ssize_t i = 0; i < _observers->count(); ++i) {
        auto* observer = static_cast<NotificationObserver*>(_observers->getObjectAtIndex(i));
        if (observer->getTarget() == target && observer->getName() == name) {
            _observers->removeObjectAtIndex(i);
            return;
        }
    }
}

int NotificationCenter::removeAllObservers(Ref* target)
{
    if (!_observers)
        return 0;
    int removed = 0;
    // Walking backwards keeps the unvisited indices valid. Going forwards with matches at 1 and 2,
    // removing 1 would shift the second match to 1 and the loop would step over it.
    for (ssize_t i = _observers->count() - 1; i >= 0; --i) {
        auto* observer = static_cast<NotificationObserver*>(_observers->getObjectAtIndex(i));
        if (observer->getTarget() == target) {
            _observers->removeObjectAtIndex(i);
            ++removed;
        }
    }
    return removed;
}

int NotificationCenter::getObserverCount() const
{
    return _observers ? static_cast<int>(_observers->count()) : 0;
}

LuaHandlerId NotificationCenter::findHandlerByName(const std::string& name) const
{
    if (name.empty() || !_observers || _observers->count() == 0)
        return 0;
    for (ssize_t i = 0; i < _observers->count(); ++i) {
        auto* observer = static_cast<NotificationObserver*>(_observers->getObjectAtIndex(i));
        if (!observer)
            return 0;   // an empty slot ends the walk
        // The first match decides even if its handler is 0; later observers of the name are not
        // tried.
        if (observer->getName() == name)
            return observer->getHandler();
    }
    return 0;
}

int NotificationCenter::postNotification(const std::string& name)
{
    ScriptEngineProtocol* engine = ScriptEngineManager::getInstance()->getScriptEngine();
    if (!engine)
        return 0;
    // The event borrows the characters of name, so the pointer is good only while this call lasts.
    ScriptEvent event(kNotificationEvent, const_cast<char*>(name.c_str()));
    return engine->sendScriptEvent(&event);
}

} // namespace rook
