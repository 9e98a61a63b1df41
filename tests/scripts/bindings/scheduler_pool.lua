-- Scheduler, timer and task-pool rows.
local expect = require "expect"

local director = rk.Director:getInstance()
local own = rk.Scheduler:new()
expect.eq(tolua.type(own), "rk.Scheduler", "constructed scheduler")
expect.truthy(not rawequal(own, director:getScheduler()), "a scheduler apart from the director's")
expect.eq(own:setTimeScale(0.5):getTimeScale(), 0.5, "time scale")
expect.eq(director:getScheduler():getTimeScale(), 1, "the director's is untouched")
own:removeAllFunctionsToBePerformedInRookThread()

-- The pool is not reference counted: a plain value, the same one for the singleton.
local pool = rk.AsyncTaskPool:getInstance()
expect.eq(tolua.type(pool), "rk.AsyncTaskPool", "pool type")
expect.truthy(rawequal(pool, rk.AsyncTaskPool:getInstance()), "one singleton")
expect.truthy(rawequal(pool:stopTasks(2), pool), "stopTasks answers the pool")
pool:stopTasks(7)
expect.truthy(rawequal(rk.AsyncTaskPool:destroyInstance(), rk.AsyncTaskPool), "destroyInstance answers the class table")
expect.eq(tolua.type(rk.AsyncTaskPool:getInstance()), "rk.AsyncTaskPool", "a new singleton after destroyInstance")
-- A pool made by "new" belongs to its script value: collecting the value stops its threads.
local second = rk.AsyncTaskPool:new()
expect.truthy(not rawequal(second, rk.AsyncTaskPool:getInstance()), "a pool of its own")
second:stopTasks(0)
second = nil
collectgarbage()
collectgarbage()

-- `pool` above is the destroyed singleton's value: the argument cases take the live one.
local live = rk.AsyncTaskPool:getInstance()
local cases = {
    {function() rk.Timer.setAborted(own, 1) end, "rk.Timer:setAborted has wrong number of arguments: 1, was expecting 0 \n"},
    {function() rk.Timer.isExhausted(own) end, "invalid 'cobj' in function 'lua_rook_Timer_isExhausted'"},
    {function() rk.Timer.setupTimerWithInterval(own, 1, 2) end,
     "rk.Timer:setupTimerWithInterval has wrong number of arguments: 2, was expecting 3 \n"},
    {function() live:enqueue(0, function() end) end, "rk.AsyncTaskPool:enqueue has wrong number of arguments: 2, was expecting 4 \n"},
    {function() live:enqueue(0, function() end, nil, function() end) end,
     "rk.AsyncTaskPool:enqueue has wrong number of arguments: 4, was expecting 4 \n"},
    {function() live:stopTasks("io") end, "invalid arguments in function 'lua_rook_AsyncTaskPool_stopTasks'"},
    {function() rk.Scheduler:new(1) end, "rk.Scheduler:Scheduler has wrong number of arguments: 1, was expecting 0 \n"},
    {function() own:setTimeScale() end, "rk.Scheduler:setTimeScale has wrong number of arguments: 0, was expecting 1 \n"},
}
for i, c in ipairs(cases) do
    expect.fails(c[1], c[2], "case " .. i)
end

-- The director's restart destroys the pool: a value of the pool it destroyed is refused (no
-- task pool is asked for before the check, so none may have taken the old one's place), the next
-- getInstance makes one that serves, and a pool of the script's own lives on.
local beforeRestart = rk.AsyncTaskPool:getInstance()
local kept = rk.AsyncTaskPool:new()
director:restart()
test.frame()
expect.fails(function() beforeRestart:stopTasks(0) end, "invalid 'cobj' in function 'lua_rook_AsyncTaskPool_stopTasks'",
             "the pool the restart destroyed")
expect.truthy(rawequal(kept:stopTasks(0), kept), "a pool of the script's own")
local after = rk.AsyncTaskPool:getInstance()
expect.truthy(rawequal(after:stopTasks(1), after), "the pool made after the restart")
kept = nil
collectgarbage()
collectgarbage()
