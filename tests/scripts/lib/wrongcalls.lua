-- The texts with which binding rows refuse wrong calls, and the check of a table of such calls.
local expect = require "expect"

local wrongcalls = {}

-- Endings of the wrong-count text: rows of methods and "new", static rows with one form,
-- overloaded static rows, and the hand-written rows' own.
wrongcalls.METHOD, wrongcalls.STATIC, wrongcalls.OVERLOADED, wrongcalls.MANUAL = " \n", "\n ", "", "\n"

-- "<name> has wrong number of arguments: <argc>, was expecting <expected>" and the ending.
function wrongcalls.count(name, argc, expected, ending)
    return string.format("%s has wrong number of arguments: %d, was expecting %d%s", name, argc, expected, ending)
end

-- cases: {function, text}, each call failing with an error that ends with its text.
function wrongcalls.check(cases)
    for i, c in ipairs(cases) do
        local message = expect.fails(c[1], c[2], "case " .. i)
        expect.eq(string.sub(message, -#c[2]), c[2], "case " .. i .. " ends with its text")
    end
end

return wrongcalls
