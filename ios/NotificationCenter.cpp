/*
 * Keeps the registrations in one list and runs the matching callbacks inside `post`. The observer
 * pointer identifies entries for removal, the serial identifies a single entry during a post. No
 * lock guards the list, so its users must share one thread.
 */
#include "ios/NotificationCenter.h"

#include <algorithm>

namespace ios {

NotificationCenter& NotificationCenter::defaultCenter()
{
    // Never destroyed: observers may remove themselves during exit.
    static NotificationCenter* center = new NotificationCenter();
    return *center;
}

void NotificationCenter::addObserver(const void* observer, const std::string& name, Callback callback)
{
    // Duplicates are kept: registering twice means two calls per post, and one removal takes both
    // away.
    _entries.push_back(Entry{observer, name, std::move(callback), _nextSerial++});
}

void NotificationCenter::removeObserver(const void* observer)
{
    _entries.erase(std::remove_if(_entries.begin(), _entries.end(),
                                  [&](const Entry& e) { return e.observer == observer; }),
                   _entries.end());
}

void NotificationCenter::removeObserver(const void* observer, const std::string& name)
{
    _entries.erase(std::remove_if(_entries.begin(), _entries.end(),
                                  [&](const Entry& e) { return e.observer == observer && e.name == name; }),
                   _entries.end());
}

void NotificationCenter::post(const Notification& notification)
{
    // Observers may add or remove entries while they run: walk a snapshot of serials and call
    // only those still registered.
    std::vector<unsigned> serials;
    for (const Entry& e : _entries)
        if (e.name == notification.name)
            serials.push_back(e.serial);
    // Serials survive changes to the vector that would invalidate iterators or shift indexes.
    for (unsigned serial : serials) {
        auto it = std::find_if(_entries.begin(), _entries.end(),
                               [&](const Entry& e) { return e.serial == serial; });
        if (it == _entries.end())
            continue;
        // The copy keeps the function alive if the callback removes its own entry or makes the
        // vector reallocate.
        Callback callback = it->callback;
        callback(notification);
    }
}

} // namespace ios
