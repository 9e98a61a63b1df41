// Stand-in for the standard user-defaults store (NSUserDefaults standardUserDefaults).
//
// On iOS the settings live in a property list in the app's Library/Preferences, which the
// system loads at the first access, keeps in memory and writes back at its own times or on
// synchronize. Here the store is the XML property list "Preferences/UserDefaults.plist" in
// the Documents directory (FileManager.h), read at the first access and written atomically
// (temporary file + rename) on synchronize, when the shared store is reset and when the
// process exits. Left out: domains other than the application's, volatile and argument
// domains, change notifications, and sharing the store between processes.
#pragma once

#include "ios/PropertyList.h"

#include <mutex>
#include <string>

namespace ios {

class UserDefaults {
public:
    // The shared store of the process, loaded from disk on first use, once, whichever threads
    // ask first at the same time. It is never deleted while the process runs (other threads may
    // be reading or writing settings at any moment, as the process ends too): it is written
    // when the process exits, after every exit handler registered once the program started.
    static UserDefaults* standardUserDefaults();
    // Writes pending changes; the next standardUserDefaults() reads the file again into the
    // same store, in place and under its lock, as a new run of the program would (from the
    // Documents directory of that moment). A thread that holds the store meanwhile finishes
    // with one state or the other; what it changes before the next read goes to the file it
    // was read from.
    static void resetStandardUserDefaults();
    // For the end of the process: writes what changed in the shared store (when there is one).
    // With `unlessHeld`, for an end that leaves threads running (one may be inside the store,
    // blocked in a write), writes only when no thread holds the store or its making now.
    static void writeStandardAtEnd(bool unlessHeld);

    explicit UserDefaults(std::string path);
    ~UserDefaults(); // writes pending changes

    const std::string& path() const { return _path; }

    // Copy of the stored object; false when the key is absent.
    bool objectForKey(const std::string& key, PlistObject& out) const;
    // Conversions as the platform store makes them. `found` (optional) tells whether the key
    // was present; absent keys give false, 0 or the empty string.
    bool boolForKey(const std::string& key, bool* found = nullptr) const;
    int64_t integerForKey(const std::string& key, bool* found = nullptr) const;
    float floatForKey(const std::string& key, bool* found = nullptr) const;
    double doubleForKey(const std::string& key, bool* found = nullptr) const;
    // Strings as they are, numbers in decimal; nothing for other kinds.
    bool stringForKey(const std::string& key, std::string& out) const;
    // Data objects only.
    bool dataForKey(const std::string& key, std::string& bytes) const;

    void setObject(const std::string& key, PlistObject value);
    void removeObjectForKey(const std::string& key);
    // Writes pending changes now; true when the store on disk is up to date.
    bool synchronize();

private:
    bool lookup(const std::string& key, PlistObject& out) const;
    // The values of the file at the path (none when it does not exist or cannot be read).
    void read();
    // Takes the lock: what was changed goes to the file at the path, then the store reads the
    // file at `path`.
    void readAgain(const std::string& path);
    // Under the lock: writes the values when they changed; true when the file is up to date.
    bool writeIfChanged();

    mutable std::mutex _mutex;
    std::string _path;
    PlistObject _values;
    bool _dirty = false;
};

} // namespace ios
