-- The binding runtime's own functions called as a careless script would: the functions of the
-- table "tolua" with missing or wrong arguments, and the event handlers of class metatables and
-- of module tables (__index, __newindex, __gc) called directly with missing keys, values or
-- objects. Each call ends as a result or a script error that says what was wrong.
local expect = require "expect"

local node = rk.Node:create()
local proxy = newproxy(true)

-- what, call, text of the error (nil: the call answers)
local cases = {
    {"setpeer with a number", function() tolua.setpeer(node, 1) end, "bad argument #2 to 'setpeer' (table or nil expected"},
    {"setpeer with a string", function() tolua.setpeer(node, "x") end, "bad argument #2 to 'setpeer'"},
    {"setpeer on a number", function() tolua.setpeer(1, {}) end, "bad argument #1 to 'setpeer'"},
    {"setpeer on a proxy", function() tolua.setpeer(proxy, {}) end, "bad argument #1 to 'setpeer'"},
    {"setpeer on io.stdout", function() tolua.setpeer(io.stdout, {}) end, "bad argument #1 to 'setpeer'"},
    {"setpeer with nothing", function() tolua.setpeer() end, "bad argument #1 to 'setpeer'"},
    {"inherit with nothing", function() tolua.inherit() end, "bad argument #1 to 'inherit' (table expected"},
    {"inherit with a table alone", function() tolua.inherit({}) end, "bad argument #2 to 'inherit'"},
    {"inherit into a number", function() tolua.inherit(1, node) end, "bad argument #1 to 'inherit'"},
    {"cast of io.stdout", function() return tolua.cast(io.stdout, "rk.Node"):getPosition() end, "attempt to index"},
    {"cast of a proxy", function() return tolua.cast(proxy, "rk.Node"):getPosition() end, "attempt to index"},
}

local tables = {
    {"ScriptHandlerMgr", ScriptHandlerMgr}, {"rk.Crypto", rk.Crypto}, {"rk.GLNode", rk.GLNode},
    {"rk.Node", rk.Node}, {"a node", node}, {"rk", rk}, {"rk.utils", rk.utils}, {"_G", _G},
}
local handlers = 0
for _, t in ipairs(tables) do
    local name, value = t[1], t[2]
    local mt = getmetatable(value)
    local index, newindex, gc = mt and rawget(mt, "__index"), mt and rawget(mt, "__newindex"), mt and rawget(mt, "__gc")
    if type(index) == "function" then
        handlers = handlers + 1
        cases[#cases + 1] = {name .. " __index without a key", function() return index(value) end}
        cases[#cases + 1] = {name .. " __index of nothing", function() return index() end, "bad argument #1 to '__index'"}
        cases[#cases + 1] = {name .. " __index of a number", function() return index(5, "k") end, "bad argument #1"}
        cases[#cases + 1] = {name .. " __index of a proxy", function() return index(proxy, "k") end}
    end
    if type(newindex) == "function" then
        handlers = handlers + 1
        cases[#cases + 1] = {name .. " __newindex without a key", function() newindex(value) end, "table index is nil"}
        cases[#cases + 1] = {name .. " __newindex of a nil key", function() newindex(value, nil, 1) end,
            "table index is nil"}
        cases[#cases + 1] = {name .. " __newindex of nothing", function() newindex() end, "bad argument #1"}
    end
    if type(gc) == "function" then
        handlers = handlers + 1
        cases[#cases + 1] = {name .. " __gc of nothing", function() gc() end, "bad argument #1 to '__gc'"}
        cases[#cases + 1] = {name .. " __gc of a number", function() gc(5) end, "bad argument #1 to '__gc'"}
        cases[#cases + 1] = {name .. " __gc of a table", function() gc({}) end, "bad argument #1 to '__gc'"}
        cases[#cases + 1] = {name .. " __gc of a proxy", function() gc(proxy) end, "bad argument #1 to '__gc'"}
    end
end
expect.truthy(handlers >= 10, "event handlers found: " .. handlers)

-- A class's collector, which lies in its class table, runs only when a value of the class is
-- collected: a script's own call of it deletes nothing (it deleted the block of io.stdout, of a
-- proxy, a node under its parent or a value the script still used).
local collectors = 0
local notCalled = "'.collector' runs when a value of its class is collected, not when called"
for _, module in ipairs({"rk", "rkui", "rks", "rkexp", "sp"}) do
    for name, class in pairs(_G[module]) do
        local collect = type(class) == "table" and rawget(class, ".collector")
        if type(collect) == "function" then
            collectors = collectors + 1
            local where = module .. "." .. name .. " .collector"
            local own = rawget(class, "new") and select(2, pcall(class.new, class))
            for _, value in ipairs({io.stdout, proxy, node, own or node}) do
                cases[#cases + 1] = {where .. " of a " .. tolua.type(value), function() collect(value) end, notCalled}
            end
            cases[#cases + 1] = {where .. " of nothing", function() collect() end, notCalled}
        end
    end
end
expect.truthy(collectors >= 8, "collectors found: " .. collectors)

-- A script's own call of the collector event on a value it still holds deletes the object that
-- the value owns; the value is then emptied (before, it went on pointing at the freed object),
-- and values made afterwards are whole.
local emptied = 0
for _, module in ipairs({"rk", "rkui", "rks", "rkexp", "sp"}) do
    for name, class in pairs(_G[module]) do
        local new = type(class) == "table" and rawget(class, ".collector") and rawget(class, "new")
        local ok, own = pcall(new or error, class)
        if ok and type(own) == "userdata" then
            local where = module .. "." .. name
            getmetatable(own).__gc(own)
            expect.truthy(tolua.isnull(own), where .. ": a value whose collector event a script ran is emptied")
            getmetatable(own).__gc(own)
            local again = class:new()
            expect.truthy(not tolua.isnull(again), where .. ": a value made afterwards holds its object")
            emptied = emptied + 1
        end
    end
end
expect.truthy(emptied >= 4, "values emptied: " .. emptied)

for _, c in ipairs(cases) do
    if c[3] then
        expect.fails(c[2], c[3], c[1])
    else
        local ok, message = pcall(c[2])
        expect.truthy(ok, c[1] .. ": " .. tostring(message))
    end
end

-- The runtime's functions still do their work.
local peer = {answer = 42}
tolua.setpeer(node, peer)
expect.eq(node.answer, 42, "a peer's field")
expect.truthy(rawequal(tolua.getpeer(node), peer), "the peer")
tolua.setpeer(node, nil)
expect.eq(node.answer, nil, "no peer")
local derived = {}
tolua.inherit(derived, node)
expect.truthy(rawequal(derived[".c_instance"], node), "inherit keeps the object")
expect.eq(tolua.type(tolua.cast(node, "rk.Node")), "rk.Node", "a cast of an object")
expect.eq(tolua.isnull(proxy), true, "a proxy holds no object")
expect.eq(tolua.isnull(node), false, "a node is an object")
rk.Node.answer = 7
expect.eq(rk.Node.answer, 7, "a class takes a field")
rk.Node.answer = nil
-- Values that own their objects are still collected (the leak checker of the sanitizer build
-- would find their objects otherwise).
for _ = 1, 10 do
    rk.AABB:new()
    rk.Ray:new()
    rk.OBB:new()
end
collectgarbage()
collectgarbage()
