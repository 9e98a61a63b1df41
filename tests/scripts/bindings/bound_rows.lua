-- Every class and row of the binding tables, checked from scripts against the description the
-- generator writes from the same tables: each class table is registered under its script type
-- with its base, each row is a function, and a call with a count that no signature takes fails
-- with the wrong-count text of the row's kind.
local expect = require "expect"

local manifest = dofile(test.manifest)
local registry = debug.getregistry()
local endings = {method = " \n", new = " \n", static = "\n ", overloadedStatic = ""}

local classes, rows = 0, 0
for _, module in ipairs(manifest) do
    local moduleTable = _G[module.table]
    expect.eq(type(moduleTable), "table", "module table " .. module.table)
    for _, c in ipairs(module.classes) do
        classes = classes + 1
        local class = moduleTable[c.short]
        expect.truthy(type(class) == "table" and rawequal(class, registry[c.script]), c.script .. " has its class table")
        if c.base ~= "" then
            expect.truthy(rawequal(getmetatable(class), registry[c.base]), c.script .. " derives from " .. c.base)
        elseif c.script ~= "rk.Ref" then
            expect.eq(class.retain, nil, c.script .. " inherits no rows")
        end
        for _, r in ipairs(c.rows) do
            rows = rows + 1
            local where = c.script .. "." .. r.name
            local f = rawget(class, r.name)
            expect.eq(type(f), "function", where)
            -- Counts are checked before anything is read, so the class table can stand in for
            -- the object of instance rows.
            local wrong = r.counts[#r.counts] + 1
            local kind = r.kind == "static" and r.overloaded and "overloadedStatic" or r.kind
            local text = string.format("%s has wrong number of arguments: %d, was expecting %d%s", r.message, wrong,
                                       r.expected, endings[kind])
            local ok, message = pcall(f, class, unpack({}, 1, wrong))
            expect.truthy(not ok, where .. " with " .. wrong .. " arguments fails")
            expect.eq(string.sub(message, -#text), text, where .. " wrong-count text")
        end
    end
end
expect.truthy(classes >= 269 and rows > 500, "the tables were read: " .. classes .. " classes, " .. rows .. " rows")
