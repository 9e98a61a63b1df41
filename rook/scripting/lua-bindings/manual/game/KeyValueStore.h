// The game's embedded key/value store: a file of byte-string keys and values, opened by
// path, with the status codes and transaction rules of the UnQLite API that the "unqlite"
// script module exposes. Writes open a transaction that lasts until commit, rollback or close
// (closing commits); a store that is not closed keeps only what was committed. The file is an
// SQLite database holding one table; triggers and views that a changed file holds are not run. Handles are checked: a closed or unknown handle gives
// kCorrupt instead of being used.
#pragma once

#include <string>

struct sqlite3;

namespace rook {

class KeyValueStore {
public:
    // Status codes (UnQLite's).
    enum Status {
        kOk = 0,
        kNoMemory = -1,
        kIoError = -2,
        kLocked = -4,
        kNotFound = -6,
        kInvalid = -9,
        kAbort = -10,
        kBusy = -14,
        kCorrupt = -24,
        kCannotOpen = -74,
        kReadOnly = -75,
    };
    // Open mode flags (UnQLite's); without an access flag a store opens for reading and writing
    // and is created when missing. The path ":mem:" (or an empty path) is a store in memory.
    enum OpenMode : unsigned int {
        kOpenReadOnly = 0x1,
        kOpenReadWrite = 0x2,
        kOpenCreate = 0x4,
        kOpenExclusive = 0x8,
        kOpenTempDb = 0x10,
        kOpenNoMutex = 0x20,
        kOpenOmitJournaling = 0x40,
        kOpenInMemory = 0x80,
        kOpenMmap = 0x100,
    };

    // Opens or creates the store at `path`: kOk with *store set, or a failure status.
    static int open(const std::string& path, unsigned int mode, KeyValueStore** store);
    // The store of a handle when it is open, else null.
    static KeyValueStore* fromHandle(void* handle);

    // Commits what is pending, closes the file and deletes the store.
    int close();
    int store(const std::string& key, const std::string& value);
    // kNotFound when the key has no value.
    int fetch(const std::string& key, std::string* value);
    int remove(const std::string& key);
    int begin();
    int commit();
    int rollback();

private:
    KeyValueStore() = default;
    ~KeyValueStore() = default;

    int ensureWriteTransaction();
    int execute(const char* sql);

    sqlite3* _db = nullptr;
    bool _readOnly = false;
    bool _inTransaction = false;
};

} // namespace rook
