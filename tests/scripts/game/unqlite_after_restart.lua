-- Reads the stores written before the restart.
local expect = require "expect"
local unqlite = require "unqlite"
local status, db = unqlite.open(test.tmp("kept.db"), 1)
expect.eq(status, 0, "reopen")
expect.eq({unqlite.fetch(db, "player")}, {0, "level 12\0hidden"}, "kept value")
expect.eq({unqlite.fetch(db, "gold")}, {0, "300"}, "kept value")
unqlite.close(db)

local _, open = unqlite.open(test.tmp("open.db"), 1)
expect.eq({unqlite.fetch(open, "committed")}, {0, "yes"}, "committed change")
expect.eq({unqlite.fetch(open, "uncommitted")}, {-6}, "uncommitted change")
unqlite.close(open)
