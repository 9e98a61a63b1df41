/*
 * Keeps byte-string keys and values in one SQLite table and hands out stores that can be looked up
 * again by handle. Opening lists a store in a process-wide registry, and closing takes it off the
 * list and deletes it. The first write begins a transaction that later writes join until commit,
 * rollback or close, while reads use the same connection and so see writes still pending. SQLite's
 * results are translated into the store's own codes before they reach the caller. The registry's
 * mutex guards the list only, not work done on a store.
 */
#include "rook/scripting/lua-bindings/manual/game/KeyValueStore.h"

#include <mutex>
#include <set>

#include <sqlite3.h>

namespace {

// The stores that are open, so that a closed or made-up handle is never used.
struct KeyValueStoreRegistry {
    std::mutex mutex;
    std::set<void*> open;
};

KeyValueStoreRegistry& keyValueStoreRegistry()
{
    static KeyValueStoreRegistry* registry = new KeyValueStoreRegistry(); // outlives every store
    return *registry;
}

int keyValueStatus(int sqliteStatus)
{
    // The low byte is the primary code, so extended codes fall into the same cases: 517, a form of
    // SQLITE_BUSY, is 0x205 and becomes 5. Codes not listed, such as a full disk, end as kIoError.
    switch (sqliteStatus & 0xFF) {
    case SQLITE_OK:
    case SQLITE_ROW:
    case SQLITE_DONE:
        return rook::KeyValueStore::kOk;
    case SQLITE_NOMEM:
        return rook::KeyValueStore::kNoMemory;
    case SQLITE_BUSY:
        return rook::KeyValueStore::kBusy;
    case SQLITE_LOCKED:
        return rook::KeyValueStore::kLocked;
    case SQLITE_READONLY:
        return rook::KeyValueStore::kReadOnly;
    case SQLITE_ABORT:
    case SQLITE_INTERRUPT:
        return rook::KeyValueStore::kAbort;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_FORMAT:
    case SQLITE_SCHEMA:
        return rook::KeyValueStore::kCorrupt;
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return rook::KeyValueStore::kCannotOpen;
    default:
        return rook::KeyValueStore::kIoError;
    }
}

// One prepared statement with its byte-string parameters bound.
class KeyValueStatement {
public:
    // A failed prepare is remembered in the status, which turns bind into a no-op and makes step
    // return the failure; callers need to check only the result of step.
    KeyValueStatement(sqlite3* db, const char* sql) { _status = sqlite3_prepare_v2(db, sql, -1, &_statement, nullptr); }
    // Finalizing null is harmless. Statements must be gone before their connection is closed, as
    // sqlite3_close refuses while one is left.
    ~KeyValueStatement() { sqlite3_finalize(_statement); }
    KeyValueStatement(const KeyValueStatement&) = delete;
    KeyValueStatement& operator=(const KeyValueStatement&) = delete;

    // Indexes start at 1. SQLite takes its own copy, so the string need not outlive the call. An
    // empty string binds as a zero-length blob rather than NULL, which the NOT NULL column
    // accepts.
    void bind(int index, const std::string& bytes)
    {
        if (_status == SQLITE_OK)
            _status = sqlite3_bind_blob(_statement, index, bytes.data(), static_cast<int>(bytes.size()),
                                        SQLITE_TRANSIENT);
    }
    // SQLITE_ROW, SQLITE_DONE or a failure.
    int step() { return _status == SQLITE_OK ? sqlite3_step(_statement) : _status; }
    sqlite3_stmt* get() const { return _statement; }

private:
    sqlite3_stmt* _statement = nullptr;
    int _status = SQLITE_OK;
};

// The largest length that fits the int taken by the bind call.
bool keyValueFits(const std::string& bytes) { return bytes.size() <= 0x7FFFFFFF; }

} // namespace

namespace rook {

int KeyValueStore::open(const std::string& path, unsigned int mode, KeyValueStore** store)
{
    *store = nullptr;
    // In-memory wins over a temporary database, and that wins over the path.
    const bool inMemory = path.empty() || path == ":mem:" || (mode & kOpenInMemory) != 0;
    const std::string file = inMemory ? ":memory:" : (mode & kOpenTempDb) != 0 ? "" : path;
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    // Read-only wins over the other mode bits. Read-write without create fails when the file does
    // not exist; with neither bit the default creates it.
    if (mode & kOpenReadOnly)
        flags = SQLITE_OPEN_READONLY;
    else if ((mode & kOpenReadWrite) && !(mode & kOpenCreate))
        flags = SQLITE_OPEN_READWRITE;

    auto* opened = new KeyValueStore();
    opened->_readOnly = (mode & kOpenReadOnly) != 0;
    int status = sqlite3_open_v2(file.c_str(), &opened->_db, flags, nullptr);
    // The file is data: what a changed file's schema could run (triggers, views, functions of
    // the schema) does not run, so that no store or fetch runs a query the store did not make.
    if (status == SQLITE_OK) {
        const int off[][2] = {{SQLITE_DBCONFIG_ENABLE_TRIGGER, 0}, {SQLITE_DBCONFIG_ENABLE_VIEW, 0},
                              {SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0}, {SQLITE_DBCONFIG_DEFENSIVE, 1}};
        // The first option that fails stops the rest and makes the whole open fail.
        for (const auto& option : off)
            if (status == SQLITE_OK)
                status = sqlite3_db_config(opened->_db, option[0], option[1], nullptr);
    }
    // Opening is lazy: reading the schema tells a store from any other file.
    if (status == SQLITE_OK)
        status = opened->_readOnly ? opened->execute("SELECT count(*) FROM sqlite_master")
                                   : opened->execute("CREATE TABLE IF NOT EXISTS kv (k BLOB PRIMARY KEY, v BLOB NOT NULL)");
    // SQLite can hand back a connection even when opening fails, so it is closed here too. The
    // store is not registered yet, so it can simply be deleted.
    if (status != SQLITE_OK) {
        sqlite3_close(opened->_db);
        delete opened;
        return keyValueStatus(status);
    }
    // Registered last, so that fromHandle finds only stores that opened completely.
    KeyValueStoreRegistry& registry = keyValueStoreRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    registry.open.insert(opened);
    *store = opened;
    return kOk;
}

KeyValueStore* KeyValueStore::fromHandle(void* handle)
{
    KeyValueStoreRegistry& registry = keyValueStoreRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    // The handle is compared as an address and not dereferenced. The lock ends with the lookup, so
    // the caller must keep the store from being closed while using the result.
    return registry.open.count(handle) ? static_cast<KeyValueStore*>(handle) : nullptr;
}

// Runs one statement to its end and discards the rows. The result is a raw SQLite code, with
// SQLITE_DONE turned into SQLITE_OK, which callers still have to translate.
int KeyValueStore::execute(const char* sql)
{
    KeyValueStatement statement(_db, sql);
    int status = SQLITE_ROW;
    while (status == SQLITE_ROW)
        status = statement.step();
    return status == SQLITE_DONE ? SQLITE_OK : status;
}

int KeyValueStore::ensureWriteTransaction()
{
    if (_readOnly)
        return kReadOnly;
    if (!_inTransaction) {
        // IMMEDIATE takes the write lock now, so a database busy with another writer is reported
        // before any row is changed.
        const int status = execute("BEGIN IMMEDIATE");
        if (status != SQLITE_OK)
            return keyValueStatus(status);
        _inTransaction = true;
    }
    return kOk;
}

int KeyValueStore::close()
{
    // Pending writes are committed; if that fails they are rolled back, and the commit's failure
    // is what the caller gets.
    int status = commit();
    if (status != kOk)
        rollback();
    {
        KeyValueStoreRegistry& registry = keyValueStoreRegistry();
        std::lock_guard<std::mutex> lock(registry.mutex);
        // Off the list before the connection and the object go, so that fromHandle cannot return a
        // store being destroyed.
        registry.open.erase(this);
    }
    if (sqlite3_close(_db) != SQLITE_OK && status == kOk)
        status = kIoError;
    // The pointer is dead after this call, whatever status is returned.
    delete this;
    return status;
}

int KeyValueStore::store(const std::string& key, const std::string& value)
{
    if (!keyValueFits(key) || !keyValueFits(value))
        return kInvalid;
    // Leaves on any nonzero status, which relies on kOk being zero.
    if (const int status = ensureWriteTransaction())
        return status;
    // The key is the primary key, so storing an existing one replaces its value. The change is
    // lasting only after a commit.
    KeyValueStatement statement(_db, "INSERT OR REPLACE INTO kv (k, v) VALUES (?, ?)");
    statement.bind(1, key);
    statement.bind(2, value);
    return keyValueStatus(statement.step());
}

int KeyValueStore::fetch(const std::string& key, std::string* value)
{
    if (!keyValueFits(key))
        return kInvalid;
    KeyValueStatement statement(_db, "SELECT v FROM kv WHERE k = ?");
    statement.bind(1, key);
    const int status = statement.step();
    if (status == SQLITE_DONE)
        return kNotFound;
    // A read-only open does not create the table, so preparing the query can fail with
    // SQLITE_ERROR; that counts as a missing key.
    if (status != SQLITE_ROW)
        return sqlite3_errcode(_db) == SQLITE_ERROR ? kNotFound : keyValueStatus(status); // no table yet
    // The pointer is valid only while the statement lives, hence the copy. SQLite returns null for
    // a zero-length blob, which becomes an empty value.
    const void* bytes = sqlite3_column_blob(statement.get(), 0);
    const int size = sqlite3_column_bytes(statement.get(), 0);
    value->assign(static_cast<const char*>(bytes), bytes ? static_cast<size_t>(size) : 0);
    return kOk;
}

int KeyValueStore::remove(const std::string& key)
{
    if (!keyValueFits(key))
        return kInvalid;
    if (const int status = ensureWriteTransaction())
        return status;
    KeyValueStatement statement(_db, "DELETE FROM kv WHERE k = ?");
    statement.bind(1, key);
    const int status = keyValueStatus(statement.step());
    // The change count belongs to the last completed write, so it is read only after the delete
    // succeeded. Removing an absent key still leaves the transaction open.
    if (status == kOk && sqlite3_changes(_db) == 0)
        return kNotFound;
    return status;
}

// Transactions do not nest: with one already open this does nothing and returns kOk.
int KeyValueStore::begin() { return ensureWriteTransaction(); }

int KeyValueStore::commit()
{
    if (!_inTransaction)
        return kOk;
    const int status = execute("COMMIT");
    // Asked of SQLite rather than assumed: a COMMIT that fails as busy leaves the transaction
    // open, and it can be tried again.
    _inTransaction = sqlite3_get_autocommit(_db) == 0;
    return keyValueStatus(status);
}

int KeyValueStore::rollback()
{
    if (!_inTransaction)
        return kOk;
    const int status = execute("ROLLBACK");
    // SQLite ends a transaction by itself after some errors. ROLLBACK then fails, but the flag is
    // still cleared, so the next write begins a new one.
    _inTransaction = sqlite3_get_autocommit(_db) == 0;
    return keyValueStatus(status);
}

} // namespace rook
