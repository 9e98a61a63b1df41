// "lsqlite3": SQLite databases for scripts (require "lsqlite3").
//
//   db = sqlite3.open(path [, flags]) | nil, code, message     db = sqlite3.open_memory()
//   sqlite3.version(), sqlite3.complete(sql), result codes (sqlite3.OK, ROW, DONE, ...)
//   db:exec(sql [, function(udata, count, values, names) ... end [, udata]]) -> code
//   db:prepare(sql) -> statement | nil, code
//   db:nrows(sql), db:rows(sql), db:urows(sql): row iterators (tables by name, arrays, values)
//   db:errcode(), db:errmsg(), db:changes(), db:total_changes(), db:last_insert_rowid(),
//   db:busy_timeout(ms), db:isopen(), db:close() -> code
//   stmt:bind(n, value), stmt:bind_values(...), stmt:bind_names(table), stmt:bind_blob(n, bytes),
//   stmt:bind_parameter_count(), stmt:bind_parameter_name(n), stmt:step() -> code,
//   stmt:reset(), stmt:finalize(), stmt:columns(), stmt:get_name(n), stmt:get_names(),
//   stmt:get_value(n), stmt:get_values(), stmt:get_named_values(), stmt:get_uvalues(),
//   stmt:nrows(), stmt:rows(), stmt:urows(), stmt:isopen()
//
// Column numbers of get_value and get_name start at 0, parameter numbers at 1. SQL NULL is
// nil; text and blobs are strings; integers and reals are numbers (whole numbers are bound
// as integers). Values reach SQL only as bound parameters; SQL text is run as given.
// Closing a database finalizes its statements; both close when the script drops them.
#include <cmath>
#include <set>
#include <string>

#include <sqlite3.h>

#include "rook/scripting/lua-bindings/manual/game/LuaGameModules.h"

extern "C" {
#include "lauxlib.h"
#include "lua.h"
}

namespace {

// These strings name the metatables in the Lua registry: luaopen_lsqlite3 creates one under each
// name, and luaL_checkudata compares against them, so a statement passed where a database is
// expected raises a script error instead of being cast.
constexpr const char* kSqliteDbType = "sqlite3 database";
constexpr const char* kSqliteStmtType = "sqlite3 statement";

struct SqliteStatement;

// Lives on the heap behind a userdata that holds just a pointer to it. After a close, db is null
// but the object stays until sqliteDbGc deletes it, so a closed database can still answer isopen.
struct SqliteDatabase {
    sqlite3* db = nullptr;
    // The statements still linked to this database, not owned by it: sqliteStmtGc deletes them.
    // Each entry's owner points back here, so both sides must be unlinked together or one would
    // keep a dangling pointer.
    std::set<SqliteStatement*> statements;
};

// Open while stmt is set. Once finalized, directly or by closing the database, stmt and owner are
// both null and the object waits for sqliteStmtGc.
struct SqliteStatement {
    sqlite3_stmt* stmt = nullptr;
    SqliteDatabase* owner = nullptr;
};

// ---- Boxes ------------------------------------------------------------------------------

SqliteDatabase** sqliteDbBox(lua_State* L, int index) { return static_cast<SqliteDatabase**>(luaL_checkudata(L, index, kSqliteDbType)); }

// luaL_argerror does not return, so callers can use database->db without a check. The boxed
// pointer itself is null after sqliteDbGc, which a script can also reach by name because the
// metatable is its own __index.
SqliteDatabase* sqliteOpenDb(lua_State* L, int index)
{
    SqliteDatabase* database = *sqliteDbBox(L, index);
    if (!database || !database->db)
        luaL_argerror(L, index, "attempt to use closed sqlite3 database");
    return database;
}

// Checks the userdata type but not the state, so the result may be null or finalized. It serves
// the callers that must accept a closed statement, such as isopen, finalize and the row iterator.
SqliteStatement* sqliteStmtOf(lua_State* L, int index)
{
    return *static_cast<SqliteStatement**>(luaL_checkudata(L, index, kSqliteStmtType));
}

SqliteStatement* sqliteOpenStmt(lua_State* L, int index)
{
    SqliteStatement* statement = sqliteStmtOf(L, index);
    if (!statement || !statement->stmt)
        luaL_argerror(L, index, "attempt to use closed sqlite3 statement");
    return statement;
}

// Finalizes and unlinks but does not delete, since the userdata still points to the object. Both
// halves test for null, so a repeated call does nothing, and sqliteStmtFinalize can use it for the
// unlinking alone.
void sqliteFinalize(SqliteStatement* statement)
{
    if (statement->stmt) {
        sqlite3_finalize(statement->stmt);
        statement->stmt = nullptr;
    }
    if (statement->owner) {
        statement->owner->statements.erase(statement);
        statement->owner = nullptr;
    }
}

// Closes the database after finalizing its statements; the result code.
int sqliteCloseDb(SqliteDatabase* database)
{
    // The statement objects outlive this loop, because scripts may still hold their userdata.
    // Clearing stmt makes later method calls report a closed statement, and clearing owner keeps
    // sqliteFinalize from reaching into a deleted database.
    for (SqliteStatement* statement : std::set<SqliteStatement*>(database->statements)) {
        sqlite3_finalize(statement->stmt);
        statement->stmt = nullptr;
        statement->owner = nullptr;
    }
    database->statements.clear();
    // sqlite3_close refuses with SQLITE_BUSY while prepared statements remain, which is why the
    // linked ones are finalized first.
    const int code = sqlite3_close(database->db);
    database->db = nullptr;
    return code;
}

// Pushes a new statement object for stmt; its environment keeps the database (index) alive.
void sqlitePushStatement(lua_State* L, int dbIndex, SqliteDatabase* database, sqlite3_stmt* stmt)
{
    // The userdata holds a pointer rather than the object, so sqliteStmtGc has to delete it.
    // dbIndex must be an absolute stack index, because the pushes below would shift a negative
    // one.
    auto** box = static_cast<SqliteStatement**>(lua_newuserdata(L, sizeof(SqliteStatement*)));
    *box = new SqliteStatement{stmt, database};
    database->statements.insert(*box);
    luaL_getmetatable(L, kSqliteStmtType);
    lua_setmetatable(L, -2);
    // A userdata environment must be a table in Lua 5.1, so the database goes into slot 1 of a
    // small one. Without this reference the collector could close the database while a script
    // still steps the statement.
    lua_createtable(L, 1, 0);
    lua_pushvalue(L, dbIndex);
    lua_rawseti(L, -2, 1);
    lua_setfenv(L, -2);
}

// ---- Values -----------------------------------------------------------------------------

void sqlitePushColumn(lua_State* L, sqlite3_stmt* stmt, int column)
{
    // The switch uses the type of the stored value in the current row, not the declared column
    // type, so one column can give a number in one row and a string in the next.
    switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_INTEGER:
        lua_pushnumber(L, static_cast<lua_Number>(sqlite3_column_int64(stmt, column)));
        break;
    case SQLITE_FLOAT:
        lua_pushnumber(L, sqlite3_column_double(stmt, column));
        break;
    case SQLITE_TEXT:
    case SQLITE_BLOB: {
        // The bytes are fetched before their count, so the size describes the form just returned.
        // SQLite gives a null pointer for a zero-length blob, which becomes an empty string rather
        // than nil.
        const void* bytes = sqlite3_column_blob(stmt, column);
        const int size = sqlite3_column_bytes(stmt, column);
        lua_pushlstring(L, static_cast<const char*>(bytes), bytes ? static_cast<size_t>(size) : 0);
        break;
    }
    default:
        lua_pushnil(L);
        break;
    }
}

// Binds the script value at `index` to parameter `n`: the SQLite result code.
int sqliteBindValue(lua_State* L, sqlite3_stmt* stmt, int n, int index)
{
    // A missing argument counts as nil, so stmt:bind(1) binds NULL. Tables, functions and other
    // types without an SQL form raise a script error instead of returning a code.
    switch (lua_type(L, index)) {
    case LUA_TNONE:
    case LUA_TNIL:
        return sqlite3_bind_null(stmt, n);
    case LUA_TBOOLEAN:
        // SQL has no separate boolean storage, so true is bound as 1 and false as 0, and they read
        // back as numbers.
        return sqlite3_bind_int(stmt, n, lua_toboolean(L, index));
    case LUA_TNUMBER: {
        const lua_Number x = lua_tonumber(L, index);
        // 3.0 is bound as integer 3 and 3.5 as a real. The upper bound is exclusive because 2^63
        // itself does not fit in 64 bits, and casting it would be undefined. Infinity equals its
        // own floor but fails the range test, and NaN fails the first comparison, so both go to
        // sqlite3_bind_double.
        if (x == std::floor(x) && x >= -9223372036854775808.0 && x < 9223372036854775808.0)
            return sqlite3_bind_int64(stmt, n, static_cast<sqlite3_int64>(x));
        return sqlite3_bind_double(stmt, n, x);
    }
    case LUA_TSTRING: {
        size_t size = 0;
        const char* text = lua_tolstring(L, index, &size);
        // SQLITE_TRANSIENT makes SQLite copy the bytes during the call. The Lua string may be
        // collected before the statement is stepped, so a borrowed pointer would not do. The
        // explicit size keeps embedded zero bytes.
        return sqlite3_bind_text64(stmt, n, text, size, SQLITE_TRANSIENT, SQLITE_UTF8);
    }
    default:
        return luaL_argerror(L, index, "incompatible type for binding");
    }
}

// The row as an array (by column from 1), or as a table by column name.
void sqlitePushRow(lua_State* L, sqlite3_stmt* stmt, bool byName)
{
    // A NULL column stores nil, which leaves its key absent: a row (1, NULL, 3) has entries at 1
    // and 3 only, so its length operator is not a column count. By name, a later column replaces
    // an earlier one of the same name.
    const int columns = sqlite3_column_count(stmt);
    lua_createtable(L, byName ? 0 : columns, byName ? columns : 0);
    for (int c = 0; c < columns; ++c) {
        if (byName)
            lua_pushstring(L, sqlite3_column_name(stmt, c));
        sqlitePushColumn(L, stmt, c);
        if (byName)
            lua_rawset(L, -3);
        else
            lua_rawseti(L, -2, c + 1);
    }
}

// The column names as an array.
void sqlitePushNames(lua_State* L, sqlite3_stmt* stmt)
{
    // The names come from the compiled statement, so they are available before the first step and
    // when the query yields no rows.
    const int columns = sqlite3_column_count(stmt);
    lua_createtable(L, columns, 0);
    for (int c = 0; c < columns; ++c) {
        lua_pushstring(L, sqlite3_column_name(stmt, c));
        lua_rawseti(L, -2, c + 1);
    }
}

// ---- Module functions ---------------------------------------------------------------------

int sqlitePushDatabase(lua_State* L, sqlite3* db, int code)
{
    // A failed open usually still returns a connection, which carries the message and has to be
    // closed. The message is pushed first because its text belongs to that connection. With no
    // connection at all, sqlite3_errstr supplies a generic text and sqlite3_close(nullptr) does
    // nothing.
    if (code != SQLITE_OK) {
        lua_pushnil(L);
        lua_pushinteger(L, code);
        lua_pushstring(L, db ? sqlite3_errmsg(db) : sqlite3_errstr(code));
        sqlite3_close(db);
        return 3;
    }
    // From here the userdata owns the connection, and its metatable brings sqliteDbGc, so a
    // database that a script drops without closing is closed by the collector.
    auto** box = static_cast<SqliteDatabase**>(lua_newuserdata(L, sizeof(SqliteDatabase*)));
    *box = new SqliteDatabase{db, {}};
    luaL_getmetatable(L, kSqliteDbType);
    lua_setmetatable(L, -2);
    return 1;
}

int sqliteOpen(lua_State* L)
{
    const char* path = luaL_checkstring(L, 1);
    // Flags given by the script replace the default instead of adding to it: with OPEN_READONLY
    // alone a missing file is not created and the open fails.
    const int flags = static_cast<int>(luaL_optinteger(L, 2, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE));
    sqlite3* db = nullptr;
    const int code = sqlite3_open_v2(path, &db, flags, nullptr);
    return sqlitePushDatabase(L, db, code);
}

// Each call makes a separate private database, whose contents are gone once it is closed.
int sqliteOpenMemory(lua_State* L)
{
    sqlite3* db = nullptr;
    const int code = sqlite3_open(":memory:", &db);
    return sqlitePushDatabase(L, db, code);
}

int sqliteVersion(lua_State* L)
{
    lua_pushstring(L, sqlite3_libversion());
    return 1;
}

// Tests only whether the text ends in a complete statement, not whether its syntax is valid:
// "SELECT 1;" gives true and "SELECT 1" gives false.
int sqliteComplete(lua_State* L)
{
    lua_pushboolean(L, sqlite3_complete(luaL_checkstring(L, 1)));
    return 1;
}

// ---- Database methods ---------------------------------------------------------------------

int sqliteDbClose(lua_State* L)
{
    // Uses the unchecked box, so closing a second time returns MISUSE to the script instead of
    // raising an error.
    SqliteDatabase* database = *sqliteDbBox(L, 1);
    lua_pushinteger(L, database && database->db ? sqliteCloseDb(database) : SQLITE_MISUSE);
    return 1;
}

// The database may already have been closed by hand, in which case only the object is left to
// delete. Nulling the box makes a further run harmless, for example when a script calls __gc
// itself and the collector follows later.
int sqliteDbGc(lua_State* L)
{
    SqliteDatabase** box = sqliteDbBox(L, 1);
    if (*box) {
        if ((*box)->db)
            sqliteCloseDb(*box);
        delete *box;
        *box = nullptr;
    }
    return 0;
}

int sqliteDbIsOpen(lua_State* L)
{
    SqliteDatabase* database = *sqliteDbBox(L, 1);
    lua_pushboolean(L, database && database->db);
    return 1;
}

// Methods that answer one integer of the open database or statement.
template <int (*F)(sqlite3*)>
int sqliteDbInteger(lua_State* L)
{
    // The SQLite function is a template argument, so each instantiation is a plain C function that
    // fits into the method table without upvalues.
    lua_pushinteger(L, F(sqliteOpenDb(L, 1)->db));
    return 1;
}

// For step and reset the integer is the SQLite result code, so a failing step is returned to the
// script rather than raised. A loop over step should therefore compare with ROW and DONE.
template <int (*F)(sqlite3_stmt*)>
int sqliteStmtInteger(lua_State* L)
{
    lua_pushinteger(L, F(sqliteOpenStmt(L, 1)->stmt));
    return 1;
}

int sqliteDbErrmsg(lua_State* L)
{
    lua_pushstring(L, sqlite3_errmsg(sqliteOpenDb(L, 1)->db));
    return 1;
}

int sqliteDbLastInsertRowid(lua_State* L)
{
    // Row ids are 64-bit, while lua_Integer in Lua 5.1 is only pointer-sized, so the value is
    // pushed as a number to avoid cutting it on 32-bit builds.
    lua_pushnumber(L, static_cast<lua_Number>(sqlite3_last_insert_rowid(sqliteOpenDb(L, 1)->db)));
    return 1;
}

// SQLite keeps one busy handler per connection, so a new timeout replaces the previous one, and
// zero or less turns waiting off.
int sqliteDbBusyTimeout(lua_State* L)
{
    SqliteDatabase* database = sqliteOpenDb(L, 1);
    lua_pushinteger(L, sqlite3_busy_timeout(database->db, static_cast<int>(luaL_checkinteger(L, 2))));
    return 1;
}

// Compiles the SQL text of argument 2 for the database of argument 1: SQLITE_OK with the
// statement object pushed, or the failure code (MISUSE for a text without a statement).
int sqlitePrepareArgument(lua_State* L)
{
    SqliteDatabase* database = sqliteOpenDb(L, 1);
    size_t size = 0;
    const char* sql = luaL_checklstring(L, 2, &size);
    sqlite3_stmt* stmt = nullptr;
    // No tail pointer is requested, so only the first statement is compiled: for "SELECT 1; SELECT
    // 2" the second is ignored. Text holding only blanks or comments yields SQLITE_OK with a null
    // stmt, which is turned into MISUSE below.
    const int code = sqlite3_prepare_v2(database->db, sql, static_cast<int>(size), &stmt, nullptr);
    if (code != SQLITE_OK || !stmt) {
        sqlite3_finalize(stmt);
        return code == SQLITE_OK ? SQLITE_MISUSE : code;
    }
    // Leaves the new userdata on top of the stack, where sqliteDbPrepare returns it and
    // sqliteDbRows finds it with lua_gettop. On failure nothing is pushed.
    sqlitePushStatement(L, 1, database, stmt);
    return SQLITE_OK;
}

int sqliteDbPrepare(lua_State* L)
{
    const int code = sqlitePrepareArgument(L);
    if (code == SQLITE_OK)
        return 1;
    lua_pushnil(L);
    lua_pushinteger(L, code);
    return 2;
}

// exec: runs every statement of the text; the callback, when given, gets (udata, column count,
// values, names) for each row and aborts the run with a non-zero result. The result code.
int sqliteDbExec(lua_State* L)
{
    SqliteDatabase* database = sqliteOpenDb(L, 1);
    const char* sql = luaL_checkstring(L, 2);
    const bool withCallback = !lua_isnoneornil(L, 3);
    if (withCallback)
        luaL_checktype(L, 3, LUA_TFUNCTION);
    // Fixes the stack at four slots, so the udata at index 4 exists as nil when omitted and extra
    // arguments are dropped. The SQL string stays at index 2, which keeps sql and tail pointing
    // into live memory.
    lua_settop(L, 4);
    int result = SQLITE_OK;
    while (result == SQLITE_OK && sql && *sql) {
        sqlite3_stmt* stmt = nullptr;
        const char* tail = nullptr;
        // Each pass compiles one statement and moves sql to the text after it. Compiling one at a
        // time lets a later statement use what an earlier one created, such as CREATE TABLE
        // followed by INSERT. This stmt is not in the database's set, so the function has to
        // finalize it itself.
        result = sqlite3_prepare_v2(database->db, sql, -1, &stmt, &tail);
        sql = tail;
        if (result != SQLITE_OK || !stmt)
            break; // a failure, or only blanks and comments left
        int step = SQLITE_ROW;
        // Step comes first in the condition so that a statement runs even without a callback. In
        // that case the loop ends after one step, and a query stops at its first row.
        while ((step = sqlite3_step(stmt)) == SQLITE_ROW && withCallback) {
            const int columns = sqlite3_column_count(stmt);
            lua_pushvalue(L, 3);
            lua_pushvalue(L, 4);
            lua_pushinteger(L, columns);
            sqlitePushRow(L, stmt, false);
            sqlitePushNames(L, stmt);
            // The protected call returns control here when the callback fails, so the statement
            // can be finalized before lua_error raises the same error object again.
            if (lua_pcall(L, 4, 1, 0) != 0) {
                sqlite3_finalize(stmt);
                return lua_error(L);
            }
            // One result is requested, so a callback that returns nothing yields nil, which
            // lua_tonumber reads as 0, and the run continues. The same holds for true; stopping
            // takes a non-zero number, such as 1.
            const bool abort = lua_tonumber(L, -1) != 0;
            lua_pop(L, 1);
            if (abort) {
                step = SQLITE_ABORT;
                break;
            }
        }
        sqlite3_finalize(stmt);
        // ROW appears here when a query ran without a callback and counts as success. An abort
        // leaves ABORT in result, which ends the outer loop before the remaining statements run.
        result = step == SQLITE_DONE || step == SQLITE_ROW ? SQLITE_OK : step;
    }
    lua_pushinteger(L, result);
    return 1;
}

// ---- Row iterators --------------------------------------------------------------------------

enum SqliteRowForm { kSqliteRowsByName, kSqliteRowsArray, kSqliteRowsValues };

// The iterator: upvalue 1 is the statement object, 2 the row form, 3 whether the statement is
// finalized when the rows end.
int sqliteRowIterator(lua_State* L)
{
    // The closure holds the statement, whose environment holds the database, so a loop works even
    // if the script keeps no other reference to either. A statement closed in mid-loop ends the
    // iteration quietly.
    SqliteStatement* statement = sqliteStmtOf(L, lua_upvalueindex(1));
    if (!statement || !statement->stmt)
        return 0;
    const int form = static_cast<int>(lua_tointeger(L, lua_upvalueindex(2)));
    const int step = sqlite3_step(statement->stmt);
    if (step != SQLITE_ROW) {
        // Statements from db:nrows and its siblings are closed here, as the script never sees
        // them. A script's own statement is reset instead, so it can be iterated again with the
        // same bindings. Both happen before the error is raised, which is why the message uses the
        // saved step code.
        const bool finalize = lua_toboolean(L, lua_upvalueindex(3)) != 0;
        if (finalize)
            sqliteFinalize(statement);
        else
            sqlite3_reset(statement->stmt);
        if (step != SQLITE_DONE)
            return luaL_error(L, "sqlite3 step failed (%d)", step);
        return 0;
    }
    if (form == kSqliteRowsValues) {
        const int columns = sqlite3_column_count(statement->stmt);
        // Lua guarantees a C function only 20 free stack slots, so a wide row needs the room
        // reserved before its values are pushed.
        luaL_checkstack(L, columns, "too many columns");
        for (int c = 0; c < columns; ++c)
            sqlitePushColumn(L, statement->stmt, c);
        return columns;
    }
    sqlitePushRow(L, statement->stmt, form == kSqliteRowsByName);
    return 1;
}

// Pushes the iterator over the statement at `index`.
int sqlitePushRows(lua_State* L, int index, int form, bool finalize)
{
    // Copies the statement to the top first, because lua_pushcclosure takes the top three values
    // as upvalues 1, 2 and 3 in push order. The iterator relies on exactly this order.
    lua_pushvalue(L, index);
    lua_pushinteger(L, form);
    lua_pushboolean(L, finalize);
    lua_pushcclosure(L, sqliteRowIterator, 3);
    return 1;
}

int sqliteDbRows(lua_State* L, int form)
{
    // Unlike db:prepare, which returns nil and a code, a failed compile raises an error here,
    // since a for loop needs an iterator.
    if (sqlitePrepareArgument(L) != SQLITE_OK)
        return luaL_error(L, "%s", sqlite3_errmsg(sqliteOpenDb(L, 1)->db));
    return sqlitePushRows(L, lua_gettop(L), form, true);
}

int sqliteDbNrows(lua_State* L) { return sqliteDbRows(L, kSqliteRowsByName); }
int sqliteDbArrayRows(lua_State* L) { return sqliteDbRows(L, kSqliteRowsArray); }
int sqliteDbUrows(lua_State* L) { return sqliteDbRows(L, kSqliteRowsValues); }

int sqliteDbToString(lua_State* L)
{
    SqliteDatabase* database = *sqliteDbBox(L, 1);
    lua_pushfstring(L, "sqlite database (%s)", database && database->db ? "open" : "closed");
    return 1;
}

// ---- Statement methods ----------------------------------------------------------------------

int sqliteStmtGc(lua_State* L)
{
    // Takes the box rather than the statement, so it can be nulled after the delete. If the
    // database was collected first, owner is already null and only the object remains to be freed.
    auto** box = static_cast<SqliteStatement**>(luaL_checkudata(L, 1, kSqliteStmtType));
    if (*box) {
        sqliteFinalize(*box);
        delete *box;
        *box = nullptr;
    }
    return 0;
}

int sqliteStmtFinalize(lua_State* L)
{
    SqliteStatement* statement = sqliteStmtOf(L, 1);
    int code = SQLITE_OK;
    if (statement && statement->stmt) {
        // Finalized directly to keep the code, which sqliteFinalize would discard; SQLite reports
        // the failure of the most recent step here. With stmt nulled, the call below only unlinks.
        // Finalizing again returns OK.
        code = sqlite3_finalize(statement->stmt);
        statement->stmt = nullptr;
        sqliteFinalize(statement);
    }
    lua_pushinteger(L, code);
    return 1;
}

int sqliteStmtIsOpen(lua_State* L)
{
    SqliteStatement* statement = sqliteStmtOf(L, 1);
    lua_pushboolean(L, statement && statement->stmt);
    return 1;
}

int sqliteStmtBind(lua_State* L)
{
    sqlite3_stmt* stmt = sqliteOpenStmt(L, 1)->stmt;
    const int n = static_cast<int>(luaL_checkinteger(L, 2));
    // A parameter number outside the statement's range comes back as the code RANGE, not as a
    // script error.
    lua_pushinteger(L, sqliteBindValue(L, stmt, n, 3));
    return 1;
}

int sqliteStmtBindBlob(lua_State* L)
{
    sqlite3_stmt* stmt = sqliteOpenStmt(L, 1)->stmt;
    const int n = static_cast<int>(luaL_checkinteger(L, 2));
    size_t size = 0;
    const char* bytes = luaL_checklstring(L, 3, &size);
    // Binding as a blob matters for comparison and storage: SQLite never treats a blob as equal to
    // text with the same bytes. stmt:bind would store the same Lua string as text.
    lua_pushinteger(L, sqlite3_bind_blob64(stmt, n, bytes, size, SQLITE_TRANSIENT));
    return 1;
}

// Binds parameters 1..count to the values that push(n) leaves on the stack; pushes the first
// failure's code, or OK.
template <class Push>
int sqliteBindEach(lua_State* L, sqlite3_stmt* stmt, int count, Push push)
{
    // push must leave exactly one value, which is bound from the top and popped. A failure stops
    // the loop, and the parameters bound before it keep their new values.
    for (int n = 1; n <= count; ++n) {
        push(n);
        const int code = sqliteBindValue(L, stmt, n, lua_gettop(L));
        lua_pop(L, 1);
        if (code != SQLITE_OK) {
            lua_pushinteger(L, code);
            return 1;
        }
    }
    lua_pushinteger(L, SQLITE_OK);
    return 1;
}

int sqliteStmtBindValues(lua_State* L)
{
    sqlite3_stmt* stmt = sqliteOpenStmt(L, 1)->stmt;
    // The count excludes the statement itself. An explicit trailing nil is counted, so
    // bind_values(1, nil) fits two parameters, while bind_values(1) raises an error before
    // anything is bound. Value n sits at stack index n + 1.
    const int count = lua_gettop(L) - 1;
    if (count != sqlite3_bind_parameter_count(stmt))
        return luaL_error(L, "incorrect number of parameters to bind (%d given, %d to bind)", count,
                          sqlite3_bind_parameter_count(stmt));
    return sqliteBindEach(L, stmt, count, [L](int n) { lua_pushvalue(L, n + 1); });
}

// bind_names(table): each named parameter (":name", "$name", "@name") from the table's field
// of that name, each numbered one ("?") from its number.
int sqliteStmtBindNames(lua_State* L)
{
    sqlite3_stmt* stmt = sqliteOpenStmt(L, 1)->stmt;
    luaL_checktype(L, 2, LUA_TTABLE);
    // The count is the highest parameter number, so a lone "?3" gives 3 and the table's entries 1
    // to 3 are read. ":id" skips its prefix and reads field "id". A missing entry is nil and so
    // binds NULL, replacing an earlier binding.
    return sqliteBindEach(L, stmt, sqlite3_bind_parameter_count(stmt), [L, stmt](int n) {
        const char* name = sqlite3_bind_parameter_name(stmt, n);
        if (name && (name[0] == ':' || name[0] == '$' || name[0] == '@'))
            lua_getfield(L, 2, name + 1);
        else
            lua_rawgeti(L, 2, n);
    });
}

int sqliteStmtBindParameterName(lua_State* L)
{
    // A plain "?" has no name and gives nil. Other names include their prefix, so the result is
    // ":id" and not the "id" that bind_names looks up.
    const char* name = sqlite3_bind_parameter_name(sqliteOpenStmt(L, 1)->stmt, static_cast<int>(luaL_checkinteger(L, 2)));
    if (name)
        lua_pushstring(L, name);
    else
        lua_pushnil(L);
    return 1;
}

// A column number of the statement (from 0), checked.
int sqliteColumn(lua_State* L, sqlite3_stmt* stmt)
{
    const int column = static_cast<int>(luaL_checkinteger(L, 2));
    // Zero-based, so a statement with three columns accepts 0 to 2. A bad number raises an error
    // on argument 2 before SQLite is asked.
    luaL_argcheck(L, column >= 0 && column < sqlite3_column_count(stmt), 2, "column out of range");
    return column;
}

int sqliteStmtGetName(lua_State* L)
{
    sqlite3_stmt* stmt = sqliteOpenStmt(L, 1)->stmt;
    lua_pushstring(L, sqlite3_column_name(stmt, sqliteColumn(L, stmt)));
    return 1;
}

int sqliteStmtGetValue(lua_State* L)
{
    sqlite3_stmt* stmt = sqliteOpenStmt(L, 1)->stmt;
    sqlitePushColumn(L, stmt, sqliteColumn(L, stmt));
    return 1;
}

int sqliteStmtGetNames(lua_State* L)
{
    sqlitePushNames(L, sqliteOpenStmt(L, 1)->stmt);
    return 1;
}

int sqliteStmtGetValues(lua_State* L)
{
    sqlitePushRow(L, sqliteOpenStmt(L, 1)->stmt, false);
    return 1;
}

int sqliteStmtGetNamedValues(lua_State* L)
{
    sqlitePushRow(L, sqliteOpenStmt(L, 1)->stmt, true);
    return 1;
}

int sqliteStmtGetUvalues(lua_State* L)
{
    // Returns the columns as separate results, so NULLs keep their position as nil.
    sqlite3_stmt* stmt = sqliteOpenStmt(L, 1)->stmt;
    const int columns = sqlite3_column_count(stmt);
    luaL_checkstack(L, columns, "too many columns");
    for (int c = 0; c < columns; ++c)
        sqlitePushColumn(L, stmt, c);
    return columns;
}

int sqliteStmtNrows(lua_State* L)
{
    // Checked here so that a closed statement raises an error at once; the iterator alone would
    // just end the loop. There is no reset first, so after one manual step the rows start with the
    // second.
    sqliteOpenStmt(L, 1);
    return sqlitePushRows(L, 1, kSqliteRowsByName, false);
}

int sqliteStmtArrayRows(lua_State* L)
{
    sqliteOpenStmt(L, 1);
    return sqlitePushRows(L, 1, kSqliteRowsArray, false);
}

int sqliteStmtUrows(lua_State* L)
{
    sqliteOpenStmt(L, 1);
    return sqlitePushRows(L, 1, kSqliteRowsValues, false);
}

int sqliteStmtToString(lua_State* L)
{
    SqliteStatement* statement = sqliteStmtOf(L, 1);
    lua_pushfstring(L, "sqlite statement (%s)", statement && statement->stmt ? "open" : "closed");
    return 1;
}

// Makes the metatable `type` whose __index is itself, with the methods.
void sqliteMetatable(lua_State* L, const char* type, const luaL_Reg* methods)
{
    // The new metatable stays on top while luaL_register, given no name, fills it. The final pop
    // leaves the stack as it was, which luaopen_lsqlite3 needs before it registers the module.
    luaL_newmetatable(L, type);
    lua_pushvalue(L, -1);
    lua_setfield(L, -2, "__index");
    luaL_register(L, nullptr, methods);
    lua_pop(L, 1);
}

} // namespace

extern "C" int luaopen_lsqlite3(lua_State* L)
{
    static const luaL_Reg dbMethods[] = {
        {"close", sqliteDbClose},
        {"isopen", sqliteDbIsOpen},
        {"exec", sqliteDbExec},
        {"prepare", sqliteDbPrepare},
        {"nrows", sqliteDbNrows},
        {"rows", sqliteDbArrayRows},
        {"urows", sqliteDbUrows},
        {"errcode", sqliteDbInteger<sqlite3_errcode>},
        {"error_code", sqliteDbInteger<sqlite3_errcode>},
        {"errmsg", sqliteDbErrmsg},
        {"error_message", sqliteDbErrmsg},
        {"changes", sqliteDbInteger<sqlite3_changes>},
        {"total_changes", sqliteDbInteger<sqlite3_total_changes>},
        {"last_insert_rowid", sqliteDbLastInsertRowid},
        {"busy_timeout", sqliteDbBusyTimeout},
        {"__gc", sqliteDbGc},
        {"__tostring", sqliteDbToString},
        {nullptr, nullptr},
    };
    static const luaL_Reg stmtMethods[] = {
        {"step", sqliteStmtInteger<sqlite3_step>},
        {"reset", sqliteStmtInteger<sqlite3_reset>},
        {"finalize", sqliteStmtFinalize},
        {"isopen", sqliteStmtIsOpen},
        {"bind", sqliteStmtBind},
        {"bind_blob", sqliteStmtBindBlob},
        {"bind_values", sqliteStmtBindValues},
        {"bind_names", sqliteStmtBindNames},
        {"bind_parameter_count", sqliteStmtInteger<sqlite3_bind_parameter_count>},
        {"bind_parameter_name", sqliteStmtBindParameterName},
        {"columns", sqliteStmtInteger<sqlite3_column_count>},
        {"get_name", sqliteStmtGetName},
        {"get_names", sqliteStmtGetNames},
        {"get_value", sqliteStmtGetValue},
        {"get_values", sqliteStmtGetValues},
        {"get_named_values", sqliteStmtGetNamedValues},
        {"get_uvalues", sqliteStmtGetUvalues},
        {"nrows", sqliteStmtNrows},
        {"rows", sqliteStmtArrayRows},
        {"urows", sqliteStmtUrows},
        {"__gc", sqliteStmtGc},
        {"__tostring", sqliteStmtToString},
        {nullptr, nullptr},
    };
    static const luaL_Reg functions[] = {
        {"open", sqliteOpen},
        {"open_memory", sqliteOpenMemory},
        {"version", sqliteVersion},
        {"complete", sqliteComplete},
        {nullptr, nullptr},
    };
    // Both metatables must exist before a script can open anything, since the push functions only
    // look them up by name.
    sqliteMetatable(L, kSqliteDbType, dbMethods);
    sqliteMetatable(L, kSqliteStmtType, stmtMethods);
    // Given a name, luaL_register also sets the global sqlite3 and leaves the table on top, where
    // the constants are added and from where it is returned to require.
    luaL_register(L, "sqlite3", functions);

    static const struct {
        const char* name;
        int value;
    } constants[] = {
        {"OK", SQLITE_OK}, {"ERROR", SQLITE_ERROR}, {"INTERNAL", SQLITE_INTERNAL}, {"PERM", SQLITE_PERM},
        {"ABORT", SQLITE_ABORT}, {"BUSY", SQLITE_BUSY}, {"LOCKED", SQLITE_LOCKED}, {"NOMEM", SQLITE_NOMEM},
        {"READONLY", SQLITE_READONLY}, {"INTERRUPT", SQLITE_INTERRUPT}, {"IOERR", SQLITE_IOERR},
        {"CORRUPT", SQLITE_CORRUPT}, {"NOTFOUND", SQLITE_NOTFOUND}, {"FULL", SQLITE_FULL},
        {"CANTOPEN", SQLITE_CANTOPEN}, {"PROTOCOL", SQLITE_PROTOCOL}, {"EMPTY", SQLITE_EMPTY},
        {"SCHEMA", SQLITE_SCHEMA}, {"TOOBIG", SQLITE_TOOBIG}, {"CONSTRAINT", SQLITE_CONSTRAINT},
        {"MISMATCH", SQLITE_MISMATCH}, {"MISUSE", SQLITE_MISUSE}, {"NOLFS", SQLITE_NOLFS},
        {"FORMAT", SQLITE_FORMAT}, {"RANGE", SQLITE_RANGE}, {"NOTADB", SQLITE_NOTADB}, {"ROW", SQLITE_ROW},
        {"DONE", SQLITE_DONE}, {"OPEN_READONLY", SQLITE_OPEN_READONLY}, {"OPEN_READWRITE", SQLITE_OPEN_READWRITE},
        {"OPEN_CREATE", SQLITE_OPEN_CREATE}, {"OPEN_URI", SQLITE_OPEN_URI}, {"OPEN_MEMORY", SQLITE_OPEN_MEMORY},
        {"OPEN_NOMUTEX", SQLITE_OPEN_NOMUTEX}, {"OPEN_FULLMUTEX", SQLITE_OPEN_FULLMUTEX},
        {"OPEN_SHAREDCACHE", SQLITE_OPEN_SHAREDCACHE}, {"OPEN_PRIVATECACHE", SQLITE_OPEN_PRIVATECACHE},
    };
    for (const auto& constant : constants) {
        lua_pushinteger(L, constant.value);
        lua_setfield(L, -2, constant.name);
    }
    return 1;
}
