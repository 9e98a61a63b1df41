-- Names read from objects: rows found through the class chain, the object's own fields first,
-- class rows replaced or added while objects live, properties, numeric keys and missing names.
local expect = require "expect"

local sprite = rk.Sprite:create()
local other = rk.Sprite:create()

-- Rows of the class and of its bases, and names no class has.
expect.truthy(rawequal(sprite.setPosition, rk.Node.setPosition), "a row of a base class")
expect.truthy(rawequal(sprite.setTexture, rk.Sprite.setTexture), "a row of the class")
expect.truthy(rawequal(sprite.retain, rk.Ref.retain), "a row of the root class")
expect.eq(sprite.noSuchRow, nil, "a name no class has")
expect.eq(sprite[1], nil, "a numeric key")
expect.eq(sprite["1"], nil, "a numeral")
sprite:setPosition(3, 4)
expect.eq({sprite:getPosition()}, {3, 4}, "the row called")

-- A field the script keeps on one object comes before the rows of its class, for that object only.
sprite.setPosition = function(self, x, y) self.asked = {x, y} end
sprite:setPosition(5, 6)
expect.eq(sprite.asked, {5, 6}, "the object's own field")
expect.eq({sprite:getPosition()}, {3, 4}, "the row not called")
other:setPosition(7, 8)
expect.eq({other:getPosition()}, {7, 8}, "other objects keep the row")
expect.eq(other.asked, nil, "fields belong to their object")

-- Rows replaced or added on a class while objects live reach them at the next read, through
-- the classes between.
local original = rk.Node.setPosition
rk.Node.setPosition = function(self, x, y) self.replaced = x + y end
other:setPosition(1, 2)
expect.eq(other.replaced, 3, "a replaced base row")
rk.Node.setPosition = original
other:setPosition(9, 9)
expect.eq({other:getPosition()}, {9, 9}, "the row restored")
rk.Node.lookupTestRow = function() return "node" end
expect.eq(other:lookupTestRow(), "node", "a row added to a base class")
rk.Sprite.lookupTestRow = function() return "sprite" end
expect.eq(other:lookupTestRow(), "sprite", "the class's row before the base's")
rawset(rk.Sprite, "lookupTestRow", nil)
rawset(rk.Node, "lookupTestRow", nil)
expect.eq(other.lookupTestRow, nil, "rows removed")

-- Properties are read through their getters, rows of the same class still found.
local polygon = rk.PolygonInfo:new()
polygon:setFilename("a.png")
expect.eq(polygon.filename, "a.png", "a property")
expect.eq(polygon.rect, {x = 0, y = 0, width = 0, height = 0}, "a property of a table type")
expect.truthy(rawequal(polygon.getFilename, rk.PolygonInfo.getFilename), "a row beside properties")
expect.eq(polygon.noSuchRow, nil, "a name neither row nor property")

-- Field tables given with tolua.setpeer, with a class of their own behind them, and taken away.
local node = rk.Node:create()
local class = {greet = function(self) return "hello from " .. self.name end}
tolua.setpeer(node, setmetatable({name = "node"}, {__index = class}))
expect.eq(node.name, "node", "a field of the given table")
expect.eq(node:greet(), "hello from node", "a row of the table's own class")
expect.truthy(rawequal(node.setPosition, rk.Node.setPosition), "class rows behind the table")
node.extra = 1
expect.eq(tolua.getpeer(node).extra, 1, "a field set later goes to the given table")
tolua.setpeer(node, nil)
expect.eq(node.name, nil, "fields gone with the table")
node.fresh = 2
expect.eq(node.fresh, 2, "a field set after the table was taken away")

-- Names the runtime reads as numbers go its way: no such index, whatever the class has.
for _, key in ipairs({"inf", "nan", "Infinity", " 1", "-1", "0x10", ""}) do
    expect.eq(sprite[key], nil, "the numeral " .. string.format("%q", key))
end
expect.truthy(rawequal(sprite.isVisible, rk.Node.isVisible), "a name starting like a numeral")
expect.truthy(rawequal(sprite.init, rk.Sprite.init), "a short name starting like a numeral")

-- A loop calling methods on objects compiles: no trace stops inside the lookup.
local traces = require "traces"
if traces.compiling() then
    local sprites = {}
    for i = 1, 8 do sprites[i] = rk.Sprite:create() end
    local stopped = traces.stoppedIn("=object lookup", function()
        for i = 1, 2000 do
            local s = sprites[i % 8 + 1]
            s:setPosition(i, s:getPositionX() + 1)
        end
    end)
    expect.eq(stopped, 0, "traces stopped in the lookup")
end
