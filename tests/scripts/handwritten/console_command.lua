-- A console command served by a script function: the test connects a client and sends lines;
-- the function records what it got and answers through the console.
local expect = require "expect"

local console = rk.Director:getInstance():getConsole()
greeted = {}
local result = console:addCommand({name = "greet", help = "says hello"}, function(fd, args)
    greeted[#greeted + 1] = {args = args, engineThread = test.on_engine_thread()}
    console:send(fd, "hello " .. args .. "\n")
end)
expect.eq(result, console, "addCommand returns the console")
