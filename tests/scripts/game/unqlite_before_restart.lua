-- Writes two stores: one closed (everything kept), one left open with a change that was
-- never committed.
local expect = require "expect"
local unqlite = require "unqlite"
local _, db = unqlite.open(test.tmp("kept.db"), 4)
expect.eq(unqlite.store(db, "player", "level 12\0hidden"), 0, "store")
expect.eq(unqlite.store(db, "gold", "300"), 0, "store")
expect.eq(unqlite.close(db), 0, "closing commits")

local _, open = unqlite.open(test.tmp("open.db"), 4)
unqlite.store(open, "committed", "yes")
expect.eq(unqlite.commit(open), 0, "commit")
unqlite.store(open, "uncommitted", "lost")
