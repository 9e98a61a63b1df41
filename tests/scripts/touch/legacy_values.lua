-- The legacy value classes: RKPoint, RKRect and RKSize build value tables; RKArray and
-- RKString wrap the engine's legacy array and string objects. Every row checks its arguments.
local expect = require "expect"

-- Value classes: the constructor rows, their aliases and the class call.
local values = {
    {function() return RKPoint:new(1, 2) end, {x = 1, y = 2}},
    {function() return RKPoint.new(RKPoint, 1, 2) end, {x = 1, y = 2}},
    {function() return RKPoint(3, 4) end, {x = 3, y = 4}},
    {function() return RKPoint:new_local() end, {x = 0, y = 0}},
    {function() return RKSize(10, 20) end, {width = 10, height = 20}},
    {function() return RKSize:new() end, {width = 0, height = 0}},
    {function() return RKRect() end, {x = 0, y = 0, width = 0, height = 0}},
    {function() return RKRect:new(1, 2, 3, 4) end, {x = 1, y = 2, width = 3, height = 4}},
}
for i, case in ipairs(values) do
    expect.eq(case[1](), case[2], "value case " .. i)
end
local refused = {
    function() return RKPoint(1) end,
    function() return RKPoint(1, 2, 3) end,
    function() return RKPoint.new(1, 2) end,
    function() return RKSize("a", "b", "c") end,
    function() return RKRect(1, 2, 3) end,
}
for i, f in ipairs(refused) do
    expect.fails(f, "error in function 'new'.", "refused value case " .. i)
end
expect.fails(function() return RKPoint(1) end, "argument #2 is 'number'; '[no object]' expected.",
    "the short form's expectation is reported")

-- RKArray.
local a = RKArray:create()
expect.eq({a:count(), a:capacity()}, {0, 7}, "create")
expect.eq({RKArray:createWithCapacity(0):capacity(), RKArray:createWithCapacity(3):capacity()}, {7, 3}, "capacities")
expect.eq(a.retain, nil, "an array has no retain row")
expect.eq(a:lastObject(), nil, "lastObject of an empty array")
expect.eq(a:randomObject(), nil, "randomObject of an empty array")

test.png("legacy.png", 2, 2, 10, 20, 30)
local s1 = rk.Sprite:create("legacy.png")
local s2 = rk.Sprite:create("legacy.png")
local n3 = rk.Node:create()
a:addObject(s1)
a:addObject(s2)
a:insertObject(n3, 1)
expect.eq(a:count(), 3, "three elements")
expect.eq(tolua.type(a:objectAtIndex(0)), "rk.Sprite", "elements arrive as their class")
expect.eq({a:indexOfObject(s1), a:indexOfObject(n3), a:indexOfObject(s2)}, {0, 1, 2}, "indices")
expect.eq(a:indexOfObject(rk.Node:create()), 4294967295, "not in the array")
expect.eq({a:containsObject(n3), a:containsObject(rk.Node:create())}, {true, false}, "containsObject")
expect.truthy(a:lastObject() == s2, "lastObject")

a:exchangeObject(s1, s2)
expect.eq({a:indexOfObject(s2), a:indexOfObject(s1)}, {0, 2}, "exchangeObject")
a:exchangeObjectAtIndex(0, 2)
a:reverseObjects()
expect.eq({a:indexOfObject(s2), a:indexOfObject(n3), a:indexOfObject(s1)}, {0, 1, 2}, "exchange by index, reverse")

-- createWithArray copies through the array's clone: elements that can be cloned are.
local words = RKArray:createWithObject(RKString:create("word"))
words:addObject(rk.Node:create())
local copy = RKArray:createWithArray(words)
expect.eq({copy:count(), tolua.cast(copy:objectAtIndex(0), "RKString"):getCString()}, {1, "word"}, "createWithArray")
expect.truthy(copy:objectAtIndex(0) ~= words:objectAtIndex(0), "the copy holds clones")
local same = RKArray:createWithObject(s2)
same:addObject(n3)
expect.eq({same:isEqualToArray(a), a:isEqualToArray(same)}, {true, false}, "isEqualToArray over this array's count")

-- Releasing on removal: the element loses the array's reference unless told otherwise.
local held = rk.Node:create()
held:retain()
local base = held:getReferenceCount()
a:addObject(held)
expect.eq(held:getReferenceCount(), base + 1, "the array holds a reference")
a:removeLastObject()
expect.eq(held:getReferenceCount(), base, "removeLastObject releases")
a:addObject(held)
a:removeLastObject(false)
expect.eq(held:getReferenceCount(), base + 1, "removeLastObject(false) does not")
held:release()
a:addObject(held)
a:removeObject(held, nil)
expect.eq(held:getReferenceCount(), base, "a nil flag means the default")
a:replaceObjectAtIndex(1, held)
expect.eq({a:count(), a:indexOfObject(held), a:containsObject(n3)}, {3, 1, false}, "replaceObjectAtIndex")
a:removeObjectAtIndex(1)
a:fastRemoveObjectAtIndex(0)
expect.eq({a:count(), a:indexOfObject(s1)}, {1, 0}, "removals by index")
a:addObjectsFromArray(same)
expect.eq(a:count(), 3, "addObjectsFromArray")
a:removeObjectsInArray(same)
expect.eq(a:count(), 1, "removeObjectsInArray")
a:fastRemoveObject(s1)
expect.eq(a:count(), 0, "fastRemoveObject")
a:reduceMemoryFootprint()
a:removeAllObjects()
expect.eq(a:count(), 0, "removeAllObjects")
held:release()

-- Indices are checked; elements must be objects.
local checked = RKArray:createWithObject(s1)
local bad = {
    {function() checked:objectAtIndex(1) end, "index 1 out of range in function 'objectAtIndex'"},
    {function() checked:objectAtIndex(-1) end, "index 4294967295 out of range"},
    {function() checked:removeObjectAtIndex(5) end, "out of range in function 'removeObjectAtIndex'"},
    {function() checked:fastRemoveObjectAtIndex(1) end, "out of range in function 'fastRemoveObjectAtIndex'"},
    {function() checked:insertObject(s2, 2) end, "out of range in function 'insertObject'"},
    {function() checked:exchangeObjectAtIndex(0, 1) end, "out of range in function 'exchangeObjectAtIndex'"},
    {function() checked:replaceObjectAtIndex(1, s2) end, "out of range in function 'replaceObjectAtIndex'"},
    {function() checked:addObject(nil) end, "nil object given as argument #2 in function 'addObject'"},
    {function() checked:insertObject(nil, 0) end, "in function 'insertObject'"},
    {function() RKArray:createWithObject(nil) end, "in function 'createWithObject'"},
    {function() checked:count(1) end, "error in function 'count'."},
    {function() checked:addObject(5) end, "argument #2 is 'number'; 'rk.Ref' expected."},
    {function() checked:addObject(RKArray:create()) end, "error in function 'addObject'."},
    {function() checked:removeLastObject(1) end, "error in function 'removeLastObject'."},
    {function() RKArray.count(nil) end, "invalid 'self' in function 'count'"},
    {function() RKArray.create() end, "error in function 'create'."},
    {function() checked:create() end, "error in function 'create'."},
    {function() RKArray:createWithContentsOfFile(nil) end, "in function 'createWithContentsOfFile'"},
}
for i, case in ipairs(bad) do
    expect.fails(case[1], case[2], "array case " .. i)
end
expect.eq(checked:count(), 1, "refused calls changed nothing")
checked:insertObject(s2, 1)
expect.eq(checked:count(), 2, "inserting at the end is fine")

-- RKString.
local strings = {
    {"42abc", {int = 42, uint = 42, float = 42, bool = true, length = 5}},
    {"-1", {int = -1, uint = 4294967295, float = -1, bool = true, length = 2}},
    {"false", {int = 0, uint = 0, float = 0, bool = false, length = 5}},
    {"0", {int = 0, uint = 0, float = 0, bool = false, length = 1}},
    {"", {int = 0, uint = 0, float = 0, bool = false, length = 0}},
    {"2.5", {int = 2, uint = 2, float = 2.5, bool = true, length = 3}},
}
for _, case in ipairs(strings) do
    local s = RKString:create(case[1])
    expect.eq({int = s:intValue(), uint = s:uintValue(), float = s:floatValue(), bool = s:boolValue(),
        length = s:length()}, case[2], "string " .. case[1])
    expect.eq({s:getCString(), s:doubleValue()}, {case[1], case[2].float}, "text and double of " .. case[1])
end
local text = RKString:create("hello")
expect.eq(tolua.type(text), "RKString", "string objects are RKString values")
expect.truthy(text.retain ~= nil, "a string object has the rk.Ref rows")
expect.eq({text:compare("hello"), text:compare("help") < 0, text:compare("hell") > 0}, {0, true, true}, "compare")
expect.eq({text:isEqual(RKString:create("hello")), text:isEqual(RKString:create("x")), text:isEqual(rk.Node:create()),
    text:isEqual(nil)}, {true, false, false, false}, "isEqual")
expect.eq({RKString:createWithData("abcdef", 3):getCString(), RKString:createWithData("abc", 10):getCString()},
    {"abc", "abc"}, "createWithData takes at most the text")
test.write("bundle", "legacy.txt", "file text")
expect.eq(RKString:createWithContentsOfFile("legacy.txt"):getCString(), "file text", "createWithContentsOfFile")
expect.fails(function() RKString:create(nil) end, "in function 'create'")
expect.fails(function() RKString:create({}) end, "error in function 'create'.")
expect.fails(function() text:compare({}) end, "error in function 'compare'.")
expect.fails(function() text:intValue(1) end, "error in function 'intValue'.")
expect.fails(function() RKString.length(nil) end, "invalid 'self' in function 'length'")

-- An array of strings from a file: the values are string objects, cast to RKString.
test.write("bundle", "legacy.plist", [[<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><array><string>one</string><integer>2</integer></array></plist>]])
local listed = RKArray:createWithContentsOfFile("legacy.plist")
local first = listed:objectAtIndex(0)
expect.eq(tolua.type(first), "rk.Ref", "an element of a class without a registration")
expect.eq({listed:count(), tolua.cast(first, "RKString"):getCString(), tolua.cast(listed:objectAtIndex(1), "RKString"):intValue()},
    {2, "one", 2}, "createWithContentsOfFile")
expect.eq(tolua.cast(first, "RKArray"), nil, "a string is no array")
expect.eq(tolua.cast(first, "rk.Node"), nil, "nor a node")
