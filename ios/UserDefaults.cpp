/*
 * Keeps settings as a property-list dictionary in memory, loaded when a store is made and written
 * back on synchronize, on destruction and, for the shared store, at process exit. Getters copy a
 * value out under the store's mutex and convert it afterwards; changes set a dirty flag, without
 * which nothing is written. The shared store has a second mutex for its pointer and reset flag,
 * always taken before the store's own, and that order must be kept to avoid a deadlock.
 */
#include "ios/UserDefaults.h"

#include "ios/FileManager.h"

#include <cstdio>
#include <cstdlib>

namespace ios {

namespace {

std::mutex g_standardMutex;
// Never deleted: another thread may be reading or writing settings through it at any moment,
// while the process ends too. A reset has it read again, in place, at the next access.
UserDefaults* g_standard = nullptr;
// Set by a reset and cleared by the next standardUserDefaults(), which also works out the path
// anew.
bool g_standardReadAgain = false;

std::string standardPath()
{
    std::string dir = documentsDirectory() + "/Preferences";
    // The folder is created before the path is handed out, so a later write finds it there.
    FileManager::createDirectoryAtPath(dir);
    return dir + "/UserDefaults.plist";
}

// Writes the shared store when the process exits, and leaves it in place. Made as the program
// starts, it goes after every exit handler registered later (the stops that ios::ProcessExit
// runs among them).
struct StandardWrittenAtExit {
    ~StandardWrittenAtExit() { UserDefaults::writeStandardAtEnd(false); }
} g_standardWrittenAtExit;

} // namespace

UserDefaults* UserDefaults::standardUserDefaults()
{
    std::lock_guard<std::mutex> lock(g_standardMutex);
    // Creation happens under the lock, so threads arriving together get the same store.
    if (!g_standard)
        g_standard = new UserDefaults(standardPath());
    else if (g_standardReadAgain)
        g_standard->readAgain(standardPath());
    g_standardReadAgain = false;
    return g_standard;
}

void UserDefaults::resetStandardUserDefaults()
{
    std::lock_guard<std::mutex> lock(g_standardMutex);
    if (!g_standard)
        return;
    // Unsaved changes reach the file before it is read again. Pointers already handed out stay
    // valid, as the object is kept.
    g_standard->synchronize();
    g_standardReadAgain = true;
}

void UserDefaults::writeStandardAtEnd(bool unlessHeld)
{
    std::unique_lock<std::mutex> lock(g_standardMutex, std::defer_lock);
    // With unlessHeld the call gives up if either mutex is taken, instead of waiting for a holder
    // that may never let go; otherwise it waits for both.
    if (!unlessHeld)
        lock.lock();
    else if (!lock.try_lock())
        return;
    if (!g_standard)
        return;
    std::unique_lock<std::mutex> storeLock(g_standard->_mutex, std::defer_lock);
    if (!unlessHeld)
        storeLock.lock();
    else if (!storeLock.try_lock())
        return;
    // Not synchronize(), which would lock the store's mutex a second time and deadlock.
    g_standard->writeIfChanged();
}

UserDefaults::UserDefaults(std::string path) : _path(std::move(path))
{
    read();
}

void UserDefaults::read()
{
    // Starts from an empty dictionary, so a missing, unreadable or non-dictionary file gives an
    // empty store. It is not dirty, so the file is left alone until a setting changes. Outside the
    // constructor the caller must hold _mutex.
    _values = PlistObject::dictionary();
    _dirty = false;
    if (!FileManager::fileExistsAtPath(_path))
        return;
    PlistObject stored;
    if (PropertyList::readFile(_path, stored) && stored.kind() == PlistObject::Kind::Dictionary)
        _values = std::move(stored);
    else
        fprintf(stderr, "UserDefaults: cannot read %s, starting empty\n", _path.c_str());
}

void UserDefaults::readAgain(const std::string& path)
{
    std::lock_guard<std::mutex> lock(_mutex);
    // What a thread changed through it since the reset goes where the store was.
    writeIfChanged();
    _path = path;
    read();
}

UserDefaults::~UserDefaults()
{
    synchronize();
}

bool UserDefaults::lookup(const std::string& key, PlistObject& out) const
{
    std::lock_guard<std::mutex> lock(_mutex);
    const PlistObject* found = _values.find(key);
    if (!found)
        return false;
    // Copied while locked, so the caller's value is unaffected by later changes from other
    // threads.
    out = *found;
    return true;
}

bool UserDefaults::objectForKey(const std::string& key, PlistObject& out) const
{
    return lookup(key, out);
}

bool UserDefaults::boolForKey(const std::string& key, bool* found) const
{
    PlistObject o;
    bool present = lookup(key, o);
    // Lets the caller tell a missing key from a stored false.
    if (found)
        *found = present;
    if (o.kind() == PlistObject::Kind::String) {
        const std::string& t = o.text();
        // Other strings count by their leading number: "2" is true, while "0" and "no" are false.
        return t == "YES" || t == "yes" || t == "true" || t == "TRUE" || atoi(t.c_str()) != 0;
    }
    return o.boolValue();
}

int64_t UserDefaults::integerForKey(const std::string& key, bool* found) const
{
    PlistObject o;
    bool present = lookup(key, o);
    if (found)
        *found = present;
    if (o.kind() == PlistObject::Kind::String)
        return strtoll(o.text().c_str(), nullptr, 10);
    return o.int64Value();
}

double UserDefaults::doubleForKey(const std::string& key, bool* found) const
{
    PlistObject o;
    bool present = lookup(key, o);
    if (found)
        *found = present;
    if (o.kind() == PlistObject::Kind::String)
        return strtod(o.text().c_str(), nullptr);
    return o.kind() == PlistObject::Kind::Date ? 0.0 : o.doubleValue();
}

float UserDefaults::floatForKey(const std::string& key, bool* found) const
{
    return static_cast<float>(doubleForKey(key, found));
}

bool UserDefaults::stringForKey(const std::string& key, std::string& out) const
{
    PlistObject o;
    if (!lookup(key, o))
        return false;
    if (o.kind() == PlistObject::Kind::String) {
        out = o.text();
        return true;
    }
    if (o.kind() == PlistObject::Kind::Number || o.kind() == PlistObject::Kind::Boolean) {
        if (o.numberType() == PlistObject::kFloat || o.numberType() == PlistObject::kDouble) {
            char buf[64];
            // Seventeen significant digits are enough to read the same double back, at the price
            // of 0.1 appearing as "0.10000000000000001".
            snprintf(buf, sizeof buf, "%.17g", o.doubleValue());
            out = buf;
        } else if (o.numberType() == PlistObject::kUnsigned) {
            out = std::to_string(o.uint64Value());
        } else {
            out = std::to_string(o.int64Value());
        }
        return true;
    }
    return false;
}

bool UserDefaults::dataForKey(const std::string& key, std::string& bytes) const
{
    PlistObject o;
    if (!lookup(key, o) || o.kind() != PlistObject::Kind::Data)
        return false;
    bytes = o.text();
    return true;
}

void UserDefaults::setObject(const std::string& key, PlistObject value)
{
    // Such a value is dropped silently, and whatever the key held before stays.
    if (value.kind() == PlistObject::Kind::Other)
        return;
    std::lock_guard<std::mutex> lock(_mutex);
    _values.set(key, std::move(value));
    _dirty = true;
}

void UserDefaults::removeObjectForKey(const std::string& key)
{
    std::lock_guard<std::mutex> lock(_mutex);
    // Repeats until the key is gone, so duplicate entries from a file go too. Removing an absent
    // key leaves the store unchanged and causes no write.
    while (_values.erase(key))
        _dirty = true;
}

bool UserDefaults::synchronize()
{
    std::lock_guard<std::mutex> lock(_mutex);
    return writeIfChanged();
}

bool UserDefaults::writeIfChanged()
{
    // The caller must hold _mutex. Having nothing to write counts as success; after a failed write
    // _dirty stays set, so the next call tries again.
    if (!_dirty)
        return true;
    if (!PropertyList::writeFile(_values, _path)) {
        fprintf(stderr, "UserDefaults: cannot write %s\n", _path.c_str());
        return false;
    }
    _dirty = false;
    return true;
}

} // namespace ios
