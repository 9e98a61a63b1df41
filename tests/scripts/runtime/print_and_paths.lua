-- print writes nothing, release_print writes one engine log line; package path templates.
local expect = require "expect"

test.log_clear()
print(1, nil, true)
expect.eq(test.log_contains("[LUA-print]"), false, "print writes nothing")
release_print(1, nil, true)
expect.truthy(test.log_contains("[LUA-print] 1\tnil\ttrue"), "release_print line")

local odd = setmetatable({}, {__tostring = function() return {} end})
expect.fails(function() release_print(odd) end, "'tostring' must return a string to 'print'", "release_print")
expect.fails(function() print(odd) end, "'tostring' must return a string to 'print'", "print")

-- Templates: "./?.lua" and "?.lua" are the same; a template without "?" is tried unchanged.
local saved = package.path
test.write("bundle", "tpl/one.lua", "return 'one'")
package.path = "tpl/?.lua"
expect.eq(require("one"), "one", "template without ./")
package.loaded["one"] = nil
package.path = "./tpl/?.lua"
expect.eq(require("one"), "one", "template with ./")

test.write("bundle", "fixed.lua", "return ...")
package.path = "fixed.lua"
expect.eq(require("anything"), "anything", "template without ? finds the fixed file for any name")

-- An empty path makes one attempt with the empty template, then fails with the log line.
test.log_clear()
package.path = ""
expect.fails(function() require("never.there") end, "never.there", "empty path")
expect.truthy(test.log_contains("can not get file data of "), "empty path logged")
package.path = saved
