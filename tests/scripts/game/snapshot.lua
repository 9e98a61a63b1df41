-- snapshot.getInfo(): who refers to whom, by address.
local expect = require "expect"
local sqlite3 = require "lsqlite3"
expect.eq(require("snapshot"), snapshot, "module")

local function address(value) return tostring(value):match("0x%x+") end

-- The texts by address, and the reference lines of one text as a set.
local function byAddress(info)
    local texts = {}
    for key, text in pairs(info) do
        expect.eq(type(key), "userdata", "keys are addresses")
        texts[address(key)] = text
    end
    return texts
end
local function lines(text)
    local first, rest = text:match("^([^\n]*)\n(.*)$")
    local refs = {}
    for line in rest:gmatch("([^\n]*)\n") do refs[line] = true end
    return first, refs
end
local function ref(parent, key) return address(parent) .. " : " .. key end

shared = {}
holderA = {child = shared}
holderB = {other = shared}
keep = {}
weakValues = setmetatable({v = keep}, {__mode = "v"})
weakKey = {}
weakKeys = setmetatable({[weakKey] = 1}, {__mode = "k"})
keyed = {[3] = {}, [true] = {}, [1.5] = {}}
objectKey = {}
keyed[objectKey] = {}
meta = {}
withMeta = setmetatable({}, meta)
local captured = shared
function scriptFunction() return captured end
local db = sqlite3.open_memory()
rowIterator = db:urows("SELECT 1")      -- a native function with upvalues
worker = coroutine.create(function(a)
    local inner = {}
    coroutine.yield(inner)
end)
coroutine.resume(worker, shared)

local info = snapshot.getInfo()
local texts = byAddress(info)

-- A table held by two tables: one line per parent, each with its key.
local kind, refs = lines(texts[address(shared)])
expect.eq(kind, "table", "kind")
expect.truthy(refs[ref(holderA, "child")] and refs[ref(holderB, "other")], "both parents")
expect.truthy(refs[ref(_G, "shared")], "the global")

-- Weak values and weak keys are not followed from their table.
_, refs = lines(texts[address(keep)])
expect.eq(refs[ref(weakValues, "v")], nil, "weak value")
expect.truthy(refs[ref(_G, "keep")], "held elsewhere")
_, refs = lines(texts[address(weakKey)])
expect.eq(refs[ref(weakKeys, "[key]")], nil, "weak key")

-- Key descriptions.
expect.truthy(select(2, lines(texts[address(keyed[3])]))[ref(keyed, "[3]")], "number key")
expect.truthy(select(2, lines(texts[address(keyed[true])]))[ref(keyed, "[true]")], "boolean key")
expect.truthy(select(2, lines(texts[address(keyed[1.5])]))[ref(keyed, "[1.5]")], "fractional key")
expect.truthy(select(2, lines(texts[address(keyed[objectKey])]))[ref(keyed, "[table:" .. address(objectKey) .. "]")],
              "table key")
expect.truthy(select(2, lines(texts[address(objectKey)]))[ref(keyed, "[key]")], "keys are followed")
expect.truthy(select(2, lines(texts[address(meta)]))[ref(withMeta, "[metatable]")], "metatable")

-- Functions: a script function's source and line; native ones.
kind, refs = lines(texts[address(scriptFunction)])
local source = debug.getinfo(scriptFunction, "S")
expect.eq(kind, source.short_src .. ":" .. source.linedefined, "script function source")
expect.truthy(select(2, lines(texts[address(shared)]))[ref(scriptFunction, "captured")], "upvalue by name")
expect.eq(texts[address(print)], nil, "a native function without upvalues is left out")
kind, refs = lines(texts[address(rowIterator)])
expect.eq(kind, "cfunction", "a native function with upvalues")
expect.truthy(refs[ref(_G, "rowIterator")], "its parent")

-- The registry is the root; the main thread hangs from it and lists the calls above getInfo.
local registryText
for _, text in pairs(texts) do
    if text:find("\n%(nil%) : %[registry%]\n") then registryText = text end
end
expect.truthy(registryText and registryText:match("^table\n"), "the registry")
local mainText
for _, text in pairs(texts) do
    if text:find(" : mainthread\n", 1, true) then mainText = text end
end
local here = debug.getinfo(1, "S").short_src
expect.truthy(mainText and mainText:sub(1, #here + 1) == here .. ":", "main thread calls: " .. tostring(mainText))

-- A suspended coroutine: its call levels, its stack slots and locals.
kind, refs = lines(texts[address(worker)])
expect.eq(kind:sub(1, 3 + #here + 1), "[C]" .. here .. ":", "coroutine call levels: yield, then the function")
expect.truthy(refs[ref(_G, "worker")], "its parent")
local innerRefs = 0
for addr, text in pairs(texts) do
    if text:find(address(worker) .. " : inner : ", 1, true) then innerRefs = innerRefs + 1 end
end
expect.eq(innerRefs, 1, "the local 'inner' is marked from the coroutine")
local sharedRefs = select(2, lines(texts[address(shared)]))
local argument = false
for line in pairs(sharedRefs) do
    if line:find(address(worker) .. " : a : ", 1, true) then argument = true end
end
expect.truthy(argument, "the coroutine's argument 'a' refers to shared")

-- Deep structures are walked whole.
local chain = {}
deepChain = chain
for i = 1, 20000 do
    local nextLink = {}
    chain.next = nextLink
    chain = nextLink
end
lastLink = chain
info = snapshot.getInfo()
texts = byAddress(info)
expect.truthy(texts[address(lastLink)]:find(" : next\n", 1, true), "the end of a long chain")
db:close()
