-- "lsqlite3" over SQLite: statements with bound values, the row iterators, exec with its
-- callback, result codes and errors, files that outlive their handle.
local expect = require "expect"
local sqlite3 = require "lsqlite3"
expect.eq(sqlite3.OK, 0, "OK")
expect.eq({sqlite3.ROW, sqlite3.DONE}, {100, 101}, "ROW and DONE")
expect.truthy(sqlite3.version():match("^3%."), "version")
expect.eq({sqlite3.complete("select 1;"), sqlite3.complete("select 1")}, {true, false}, "complete")

local path = test.tmp("game.sqlite")
local db = assert(sqlite3.open(path))
expect.truthy(db:isopen(), "open")
expect.eq(db:exec("CREATE TABLE items (id INTEGER PRIMARY KEY, name TEXT, data BLOB, weight REAL)"), sqlite3.OK,
          "create")

-- Values reach SQL only as bound parameters, whatever they hold.
local rows = {
    {1, "sword", "\0\1\2", 2.5},
    {2, "Robert'); DROP TABLE items;--", "x", 1},
    {3, "shield", nil, 7},
    {4, "big", string.rep("\0", 1000), 2 ^ 52},
}
local insert = assert(db:prepare("INSERT INTO items VALUES (?, ?, ?, ?)"))
expect.eq(insert:bind_parameter_count(), 4, "parameters")
for _, row in ipairs(rows) do
    expect.eq(insert:bind_values(row[1], row[2], row[3], row[4]), sqlite3.OK, "bind")
    expect.eq(insert:step(), sqlite3.DONE, "insert")
    expect.eq(insert:reset(), sqlite3.OK, "reset")
end
expect.eq(db:last_insert_rowid(), 4, "rowid")
expect.eq(insert:finalize(), sqlite3.OK, "finalize")
expect.eq(insert:isopen(), false, "finalized")
expect.fails(function() insert:step() end, "closed sqlite3 statement", "step after finalize")

-- Named parameters and blobs.
local named = assert(db:prepare("INSERT INTO items (id, name, data) VALUES (:id, $name, @data)"))
expect.eq(named:bind_parameter_name(2), "$name", "parameter name")
expect.eq(named:bind_names({id = 5, name = "named", data = "d"}), sqlite3.OK, "bind names")
expect.eq(named:step(), sqlite3.DONE, "insert named")
named:reset()
expect.eq(named:bind(1, 6), sqlite3.OK, "bind one")
named:bind(2, true)
expect.eq(named:bind_blob(3, "\255\0"), sqlite3.OK, "bind blob")
expect.eq(named:step(), sqlite3.DONE, "insert blob")
named:finalize()
expect.eq(db:changes(), 1, "changes")

-- Rows back: by name, as arrays, as values.
local byName = {}
for row in db:nrows("SELECT id, name, data FROM items ORDER BY id") do byName[#byName + 1] = row end
expect.eq(#byName, 6, "row count")
for i, row in ipairs(rows) do
    expect.eq(byName[i], {id = row[1], name = row[2], data = row[3]}, "row " .. i)
end
expect.eq(byName[6], {id = 6, name = "1", data = "\255\0"}, "boolean bound as 1")
local arrays = {}
for row in db:rows("SELECT id, weight FROM items WHERE id <= 4 ORDER BY id") do arrays[#arrays + 1] = row end
expect.eq(arrays, {{1, 2.5}, {2, 1}, {3, 7}, {4, 2 ^ 52}}, "rows")
local names = {}
for id, name in db:urows("SELECT id, name FROM items WHERE id IN (1, 3) ORDER BY id") do names[id] = name end
expect.eq(names, {[1] = "sword", [3] = "shield"}, "urows")

-- A statement's own accessors.
local query = assert(db:prepare("SELECT id, name FROM items WHERE id = ?"))
expect.eq({query:columns(), query:get_name(0), query:get_name(1)}, {2, "id", "name"}, "columns")
query:bind(1, 3)
expect.eq(query:step(), sqlite3.ROW, "row")
expect.eq(query:get_values(), {3, "shield"}, "get_values")
expect.eq(query:get_named_values(), {id = 3, name = "shield"}, "get_named_values")
expect.eq({query:get_uvalues()}, {3, "shield"}, "get_uvalues")
expect.eq(query:get_value(1), "shield", "get_value")
expect.eq(query:get_names(), {"id", "name"}, "get_names")
expect.fails(function() query:get_value(2) end, "column out of range", "column check")
expect.eq(query:step(), sqlite3.DONE, "done")
query:reset()
local again = {}
for row in query:nrows() do again[#again + 1] = row.name end
expect.eq(again, {"shield"}, "statement rows")
query:finalize()

-- exec with a callback: (udata, columns, values, names); a non-zero result aborts.
local seen = {}
local code = db:exec("SELECT id, name FROM items WHERE id < 3 ORDER BY id", function(udata, n, values, cols)
    seen[#seen + 1] = {udata, n, values, cols}
    return 0
end, "u")
expect.eq(code, sqlite3.OK, "exec with rows")
expect.eq(seen, {{"u", 2, {1, "sword"}, {"id", "name"}}, {"u", 2, {2, rows[2][2]}, {"id", "name"}}}, "callback rows")
local calls = 0
code = db:exec("SELECT id FROM items", function() calls = calls + 1; return 1 end)
expect.eq({code, calls}, {sqlite3.ABORT, 1}, "abort")
expect.fails(function() db:exec("SELECT 1", function() error("from the callback") end) end, "from the callback",
             "callback errors reach the caller")
expect.eq(db:exec("SELECT 1; SELECT 2;"), sqlite3.OK, "several statements")

-- Errors: codes and messages.
expect.eq(db:exec("SELEC nonsense"), sqlite3.ERROR, "syntax error")
expect.truthy(db:errmsg():find("syntax error", 1, true), "message")
expect.eq(db:errcode(), sqlite3.ERROR, "errcode")
local bad, badCode = db:prepare("SELECT * FROM nowhere")
expect.eq({bad, badCode}, {nil, sqlite3.ERROR}, "prepare failure")
expect.eq(db:exec("INSERT INTO items (id) VALUES (1)"), sqlite3.CONSTRAINT, "constraint")
expect.fails(function() for _ in db:nrows("SELECT * FROM nowhere") do end end, "no such table", "nrows failure")
expect.fails(function() local s = db:prepare("SELECT ?"); s:bind(1, {}) end, "incompatible type", "bind a table")

-- Transactions through SQL.
db:exec("BEGIN")
db:exec("DELETE FROM items")
db:exec("ROLLBACK")
local count
for n in db:urows("SELECT count(*) FROM items") do count = n end
expect.eq(count, 6, "rolled back")

-- Closing finalizes what is left; the file keeps the rows.
local leftover = db:prepare("SELECT 1")
expect.eq(db:close(), sqlite3.OK, "close")
expect.eq({db:isopen(), leftover:isopen()}, {false, false}, "closed with its statements")
expect.fails(function() db:exec("SELECT 1") end, "closed sqlite3 database", "use after close")
expect.eq(db:close(), sqlite3.MISUSE, "second close")
local reopened = assert(sqlite3.open(path, sqlite3.OPEN_READONLY))
for n in reopened:urows("SELECT count(*) FROM items") do count = n end
expect.eq(count, 6, "rows on disk")
expect.eq(reopened:exec("DELETE FROM items"), sqlite3.READONLY, "read-only")
reopened:close()

local none, failure, message = sqlite3.open(test.tmp("no-dir/x.sqlite"))
expect.eq({none, failure}, {nil, sqlite3.CANTOPEN}, "cannot open")
expect.eq(type(message), "string", "message")
local memory = sqlite3.open_memory()
expect.eq(memory:exec("CREATE TABLE t (x); INSERT INTO t VALUES (42)"), sqlite3.OK, "memory")
for x in memory:urows("SELECT x FROM t") do count = x end
expect.eq(count, 42, "memory row")
-- Dropped databases and statements close when collected.
memory:prepare("SELECT x FROM t")
memory = nil
collectgarbage()
collectgarbage()
