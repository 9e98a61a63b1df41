-- Every entry point of XMLHttpRequest on an object checks that object: a property read on the
-- class, a method called with a dot, another class's object, nil or nothing at all as self are
-- each refused with "invalid 'cobj' in function '...'", and the object itself still works.
local expect = require "expect"

local xhr = rk.XMLHttpRequest:new()
local sprite = rk.Sprite:create()
local class = debug.getregistry()["rk.XMLHttpRequest"]
local url = "http://127.0.0.1:1/"

local function cobj(name) return "invalid 'cobj' in function 'lua_rook_XMLHttpRequest_" .. name .. "'" end

local methods = {
    {"open", {"GET", url}},
    {"send", {}},
    {"abort", {}},
    {"setRequestHeader", {"A", "b"}},
    {"getAllResponseHeaders", {}},
    {"getResponseHeader", {"A"}},
    {"registerScriptHandler", {function() end}},
    {"unregisterScriptHandler", {}},
}
local properties = {"responseType", "withCredentials", "timeout", "readyState", "status", "statusText",
    "responseText", "response"}
local settable = {responseType = 0, withCredentials = true, timeout = 5}

local cases = {}
local function case(what, f, text) cases[#cases + 1] = {what, f, text} end
for _, m in ipairs(methods) do
    local name, args = m[1], m[2]
    -- Written with a dot: the first argument stands where the object goes.
    case(name .. " with a dot", function() xhr[name](unpack(args)) end, cobj(name))
    case(name .. " on the class", function() rk.XMLHttpRequest[name](rk.XMLHttpRequest, unpack(args)) end, cobj(name))
    case(name .. " on a sprite", function() rk.XMLHttpRequest[name](sprite, unpack(args)) end, cobj(name))
    case(name .. " on nil", function() rk.XMLHttpRequest[name](nil, unpack(args)) end, cobj(name))
    case(name .. " on nothing", function() rk.XMLHttpRequest[name]() end, cobj(name))
end
for _, p in ipairs(properties) do
    case(p .. " read on the class", function() return rk.XMLHttpRequest[p] end, cobj("get_" .. p))
    case(p .. " read on a sprite", function() return class[".get"][p](sprite) end, cobj("get_" .. p))
    case(p .. " read on a string", function() return class[".get"][p]("x") end, cobj("get_" .. p))
    if settable[p] ~= nil then
        case(p .. " written on a sprite", function() class[".set"][p](sprite, settable[p]) end, cobj("set_" .. p))
        case(p .. " written on nothing", function() class[".set"][p]() end, cobj("set_" .. p))
    end
end

for _, c in ipairs(cases) do
    expect.fails(c[2], c[3], c[1])
end
expect.eq(#cases, #methods * 5 + #properties * 3 + 3 * 2, "every case made")

-- The object itself: its properties and rows as before, and it goes on working after all that.
expect.eq(xhr.readyState, 0, "ready state")
xhr.timeout = 7
expect.eq(xhr.timeout, 7, "timeout written and read")
xhr:open("GET", url)
expect.eq(xhr.readyState, 1, "opened")
xhr:setRequestHeader("A", "b")
expect.eq(xhr:getResponseHeader("A"), nil, "no answer yet")
xhr:abort()
expect.eq(tolua.type(xhr), "rk.XMLHttpRequest", "still itself")
