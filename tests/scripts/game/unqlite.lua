-- The "unqlite" key/value store: statuses, whole byte strings, transactions, bad handles.
local expect = require "expect"
local unqlite = require "unqlite"
expect.eq(unqlite, package.loaded.unqlite, "module table")
local CREATE, READONLY, READWRITE = 4, 1, 2
local OK, NOTFOUND, CORRUPT, CANTOPEN, READ_ONLY = 0, -6, -24, -74, -75

local path = test.tmp("store.db")
local status, db = unqlite.open(path, CREATE)
expect.eq(status, OK, "open")
expect.eq(type(db), "userdata", "a handle")

-- Writes and reads: {key, value}; zero bytes are part of keys and values.
local pairs_ = {
    {"name", "rook"},
    {"a\0b", "c\0d\0"},
    {"a", "only a"},                     -- not the same key as "a\0b"
    {"empty", ""},
    {"big", string.rep("\0\1\2\3", 100000)},
    {string.rep("k", 1000), "long key"},
}
for _, p in ipairs(pairs_) do
    expect.eq(unqlite.store(db, p[1], p[2]), OK, "store " .. #p[1])
end
for _, p in ipairs(pairs_) do
    expect.eq({unqlite.fetch(db, p[1])}, {OK, p[2]}, "fetch " .. #p[1])
end
expect.eq(unqlite.store(db, "name", "again"), OK, "replace")
expect.eq({unqlite.fetch(db, "name")}, {OK, "again"}, "replaced")

-- A missing key gives the status alone.
expect.eq({unqlite.fetch(db, "missing")}, {NOTFOUND}, "fetch missing")
expect.eq(unqlite.delete(db, "missing"), NOTFOUND, "delete missing")
expect.eq(unqlite.delete(db, "a"), OK, "delete")
expect.eq({unqlite.fetch(db, "a")}, {NOTFOUND}, "deleted")
expect.eq({unqlite.fetch(db, "a\0b")}, {OK, "c\0d\0"}, "the longer key stays")

-- Transactions: writes are pending until commit; rollback returns to the last commit.
expect.eq(unqlite.commit(db), OK, "commit")
expect.eq(unqlite.store(db, "pending", "1"), OK, "store pending")
expect.eq(unqlite.rollback(db), OK, "rollback")
expect.eq({unqlite.fetch(db, "pending")}, {NOTFOUND}, "rolled back")
expect.eq(unqlite.begin(db), OK, "begin")
expect.eq(unqlite.begin(db), OK, "begin twice")
expect.eq(unqlite.delete(db, "name"), OK, "delete in a transaction")
expect.eq(unqlite.rollback(db), OK, "rollback the delete")
expect.eq({unqlite.fetch(db, "name")}, {OK, "again"}, "delete undone")
expect.eq(unqlite.rollback(db), OK, "rollback with nothing pending")
expect.eq(unqlite.commit(db), OK, "commit with nothing pending")

-- Another handle on the same file sees what was committed.
unqlite.store(db, "shared", "yes")
expect.eq(unqlite.commit(db), OK, "commit shared")
local _, reader = unqlite.open(path, READONLY)
expect.eq({unqlite.fetch(reader, "shared")}, {OK, "yes"}, "second handle")
expect.eq(unqlite.store(reader, "x", "y"), READ_ONLY, "read-only store")
expect.eq(unqlite.delete(reader, "shared"), READ_ONLY, "read-only delete")
expect.eq(unqlite.begin(reader), READ_ONLY, "read-only begin")
expect.eq(unqlite.close(reader), OK, "close reader")

expect.eq(unqlite.close(db), OK, "close")

-- Handles that are closed or not handles at all are refused: {handle}
for i, handle in ipairs({db, reader, false, 0, {}, "db"}) do
    expect.eq(unqlite.store(handle, "k", "v"), CORRUPT, "store on bad handle " .. i)
    expect.eq({unqlite.fetch(handle, "k")}, {CORRUPT}, "fetch on bad handle " .. i)
    expect.eq(unqlite.delete(handle, "k"), CORRUPT, "delete on bad handle " .. i)
    expect.eq(unqlite.begin(handle), CORRUPT, "begin on bad handle " .. i)
    expect.eq(unqlite.commit(handle), CORRUPT, "commit on bad handle " .. i)
    expect.eq(unqlite.rollback(handle), CORRUPT, "rollback on bad handle " .. i)
    expect.eq(unqlite.close(handle), CORRUPT, "close on bad handle " .. i)
end
expect.eq({unqlite.fetch(nil, "k")}, {CORRUPT}, "nil handle")

-- Opening: {path, mode, status}
local f = assert(io.open(test.tmp("not-a-store.db"), "wb"))
f:write(string.rep("this is not a key/value store\n", 100))
f:close()
local opens = {
    {test.tmp("missing.db"), READONLY, CANTOPEN},
    {test.tmp("missing.db"), READWRITE, CANTOPEN},
    {test.tmp("no-dir/x.db"), CREATE, CANTOPEN},
    {test.tmp("not-a-store.db"), CREATE, CORRUPT},
    {test.tmp("not-a-store.db"), READONLY, CORRUPT},
}
for i, case in ipairs(opens) do
    expect.eq({unqlite.open(case[1], case[2])}, {case[3]}, "open case " .. i)
end

-- In memory.
local _, memory = unqlite.open(":mem:", 0)
expect.eq(unqlite.store(memory, "k", "v"), OK, "memory store")
expect.eq({unqlite.fetch(memory, "k")}, {OK, "v"}, "memory fetch")
expect.eq(unqlite.close(memory), OK, "memory close")

-- Required arguments: {function, message}
local _, h = unqlite.open(":mem:", 0)
local errors = {
    {function() return unqlite.open(path) end, "bad argument #2"},
    {function() return unqlite.open(nil, 0) end, "bad argument #1"},
    {function() return unqlite.store(h, "k") end, "bad argument #3"},
    {function() return unqlite.store(h, nil, "v") end, "bad argument #2"},
    {function() return unqlite.fetch(h) end, "bad argument #2"},
    {function() return unqlite.delete(h, {}) end, "bad argument #2"},
}
for i, case in ipairs(errors) do
    expect.fails(case[1], case[2], "argument error " .. i)
end
unqlite.close(h)

-- A store file is data: triggers and views that a changed file holds do not run (each could run
-- a query without end, a trigger on every store). Here a trigger that notes each store and a
-- view in the store table's place, made through SQLite.
local sqlite3 = require "lsqlite3"
local triggered = test.tmp("triggered.db")
local raw = assert(sqlite3.open(triggered))
expect.eq(raw:exec("CREATE TABLE kv (k BLOB PRIMARY KEY, v BLOB NOT NULL); CREATE TABLE noted (k);"
                   .. "CREATE TRIGGER note AFTER INSERT ON kv BEGIN INSERT INTO noted VALUES (new.k); END;"),
          sqlite3.OK, "a store with a trigger")
raw:close()
local _, store = unqlite.open(triggered, 0)
expect.eq(unqlite.store(store, "k", "v"), OK, "a store with a trigger takes values")
expect.eq({unqlite.fetch(store, "k")}, {OK, "v"}, "and gives them back")
expect.eq(unqlite.close(store), OK, "close the store with a trigger")
raw = assert(sqlite3.open(triggered))
local noted = 0
for _ in raw:nrows("SELECT k FROM noted") do noted = noted + 1 end
raw:close()
expect.eq(noted, 0, "the trigger did not run")

local viewed = test.tmp("viewed.db")
raw = assert(sqlite3.open(viewed))
expect.eq(raw:exec("CREATE VIEW kv AS SELECT CAST('k' AS BLOB) AS k, CAST('from the view' AS BLOB) AS v"),
          sqlite3.OK, "a view as the store table")
raw:close()
local opened, viewStore = unqlite.open(viewed, 0)
expect.eq(opened, OK, "a store with a view in its table's place opens")
expect.eq({unqlite.fetch(viewStore, "k")}, {NOTFOUND}, "nothing is read through the view")
unqlite.close(viewStore)
