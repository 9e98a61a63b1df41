-- A writer of XML property lists from script values: tables with a first element are arrays,
-- other tables dictionaries (keys sorted), strings, booleans, and numbers (whole numbers as
-- integers). plist.real(x) writes a number as a real even when it is whole.
local plist = {}

local realMark = {}

function plist.real(x)
    return setmetatable({x}, realMark)
end

local function escape(s)
    return (s:gsub("&", "&amp;"):gsub("<", "&lt;"):gsub(">", "&gt;"))
end

local function write(v, out, indent)
    local t = type(v)
    if getmetatable(v) == realMark then
        out[#out + 1] = indent .. "<real>" .. tostring(v[1]) .. "</real>"
    elseif t == "string" then
        out[#out + 1] = indent .. "<string>" .. escape(v) .. "</string>"
    elseif t == "boolean" then
        out[#out + 1] = indent .. (v and "<true/>" or "<false/>")
    elseif t == "number" then
        if v % 1 == 0 then
            out[#out + 1] = indent .. string.format("<integer>%d</integer>", v)
        else
            out[#out + 1] = indent .. "<real>" .. tostring(v) .. "</real>"
        end
    elseif t == "table" and v[1] ~= nil then
        out[#out + 1] = indent .. "<array>"
        for _, x in ipairs(v) do write(x, out, indent .. "  ") end
        out[#out + 1] = indent .. "</array>"
    elseif t == "table" then
        out[#out + 1] = indent .. "<dict>"
        local keys = {}
        for k in pairs(v) do keys[#keys + 1] = k end
        table.sort(keys)
        for _, k in ipairs(keys) do
            out[#out + 1] = indent .. "  <key>" .. escape(k) .. "</key>"
            write(v[k], out, indent .. "  ")
        end
        out[#out + 1] = indent .. "</dict>"
    else
        error("plist: no form for a " .. t)
    end
end

-- The property-list text of a value.
function plist.encode(v)
    local out = {'<?xml version="1.0" encoding="UTF-8"?>',
        '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">',
        '<plist version="1.0">'}
    write(v, out, "")
    out[#out + 1] = "</plist>"
    return table.concat(out, "\n")
end

return plist
