-- Small assertions for script tests: each raises an error that names what differed.
local expect = {}

local function show(v)
    if type(v) == "string" then
        return string.format("%q", v)
    elseif type(v) ~= "table" then
        return tostring(v)
    end
    local parts = {}
    local n = 0
    for k in pairs(v) do n = n + 1 end
    for i = 1, #v do parts[#parts + 1] = show(v[i]) end
    for k, x in pairs(v) do
        if type(k) ~= "number" or k < 1 or k > #v or k % 1 ~= 0 then
            parts[#parts + 1] = "[" .. show(k) .. "]=" .. show(x)
        end
    end
    return "{" .. table.concat(parts, ", ") .. "}"
end
expect.show = show

local function same(a, b)
    if type(a) ~= type(b) then return false end
    if type(a) ~= "table" then return a == b end
    for k, v in pairs(a) do if not same(v, b[k]) then return false end end
    for k in pairs(b) do if a[k] == nil then return false end end
    return true
end
expect.same = same

-- An expected table: a copy of the defaults with the changes put over them.
function expect.with(defaults, changes)
    local t = {}
    for k, v in pairs(defaults) do t[k] = v end
    for k, v in pairs(changes) do t[k] = v end
    return t
end

function expect.eq(actual, expected, what)
    if not same(actual, expected) then
        error((what or "value") .. ": expected " .. show(expected) .. ", got " .. show(actual), 2)
    end
end

function expect.near(actual, expected, tolerance, what)
    if type(actual) ~= "number" or math.abs(actual - expected) > (tolerance or 1e-6) then
        error((what or "value") .. ": expected " .. tostring(expected) .. ", got " .. show(actual), 2)
    end
end

function expect.truthy(value, what)
    if not value then error((what or "condition") .. " does not hold", 2) end
end

-- Runs f and expects it to fail with a message containing `text` (plain match).
function expect.fails(f, text, what)
    local ok, message = pcall(f)
    if ok then error((what or "call") .. " did not fail", 2) end
    if text and not string.find(tostring(message), text, 1, true) then
        error((what or "call") .. ": error " .. show(tostring(message)) .. " does not contain " .. show(text), 2)
    end
    return message
end

-- Runs f and expects it to fail with a message ending with `ending` (the count texts of the
-- bindings differ only in their last characters).
function expect.failsEnding(f, ending, what)
    local ok, message = pcall(f)
    if ok then error((what or "call") .. " did not fail", 2) end
    message = tostring(message)
    if string.sub(message, -#ending) ~= ending then
        error((what or "call") .. ": error " .. show(message) .. " does not end with " .. show(ending), 2)
    end
end

return expect
