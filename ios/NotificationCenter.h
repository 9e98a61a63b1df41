// Stand-in for the notification centre.
//
// On iOS, objects observe named notifications (application life cycle, keyboard, the script
// bridge's requests) and the poster calls every observer synchronously. Here the same: a
// process-wide centre of (observer, name, callback) entries, called in registration order on
// the posting thread (the main thread in this program). Left out: posting queues, coalescing
// and sender filtering.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace ios {

struct Notification {
    std::string name;
    std::map<std::string, std::string> userInfo;
    // The object the notification is about (a game controller, for example), or null.
    void* object = nullptr;
};

class NotificationCenter {
public:
    using Callback = std::function<void(const Notification&)>;

    static NotificationCenter& defaultCenter();

    // `observer` only identifies the entry for removal.
    void addObserver(const void* observer, const std::string& name, Callback callback);
    void removeObserver(const void* observer);
    void removeObserver(const void* observer, const std::string& name);
    // Calls every observer of the name; observers added or removed meanwhile take effect for
    // the next post (a removed observer is no longer called).
    void post(const Notification& notification);
    void post(const std::string& name) { post(Notification{name, {}}); }

private:
    struct Entry {
        const void* observer;
        std::string name;
        Callback callback;
        unsigned serial;
    };
    std::vector<Entry> _entries;
    unsigned _nextSerial = 1;
};

} // namespace ios
