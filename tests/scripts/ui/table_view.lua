-- The extension scroll and table views from scripts: a scroll view's script delegate, a table
-- view filled by a script data source whose cells are recycled as it scrolls and read back from
-- the frame, cell touches heard by the script delegate, table views without a data source, and
-- the texts of wrong calls.
local expect = require "expect"
local scenes = require "scenes"

local wrongcalls = require "wrongcalls"
local w = wrongcalls.count
local B, N, L = wrongcalls.METHOD, wrongcalls.MANUAL, wrongcalls.OVERLOADED
local colours = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}}
for i, c in ipairs(colours) do test.png("tv_" .. i .. ".png", 100, 40, c[1], c[2], c[3]) end
local scene = scenes.run()

-- The scroll view's delegate calls the function of each kind with one empty string.
local scroll = rk.ScrollView:create({width = 100, height = 100})
local content = rk.Node:create()
content:setContentSize({width = 100, height = 400})
scroll:setContainer(content)
scene:addChild(scroll)
local scrolled = {}
scroll:setDelegate()
scroll:registerScriptHandler(function(...) scrolled[#scrolled + 1] = {select("#", ...), ...} end, 0)
scroll:setContentOffset({x = 0, y = -50})
expect.eq(scrolled, {{1, ""}}, "one empty string per scroll")
expect.eq(scroll:getContentOffset(), {x = 0, y = -50}, "moved without animation")
scroll:unregisterScriptHandler(0)
scroll:setContentOffset({x = 0, y = -60})
expect.eq(#scrolled, 1, "no function after unregistering")
expect.eq({scroll:getViewSize(), scroll:getDirection()}, {{width = 100, height = 100}, 2})
scroll:setZoomScale(2)
expect.eq(scroll:getZoomScale(), 1, "within the default scale limits")
scroll:setMaxScale(3):setZoomScale(2, false)
expect.eq(scroll:getZoomScale(), 2)

-- A table view of 50 cells, 40 high, filled by the script; each cell shows one of three colours.
local table = rk.TableView:create({width = 100, height = 200})
table:setVerticalFillOrder(0) -- top down
table:setPosition(200, 100)
local made, recycled, touched = 0, {}, {}
table:registerScriptHandler(function(view) return 50 end, 8)
table:registerScriptHandler(function(view, idx) return 100, 40 end, 6)
table:registerScriptHandler(function(view, idx)
    expect.truthy(rawequal(view, table), "the table asks")
    local cell = view:dequeueCell()
    if not cell then
        made = made + 1
        cell = rk.TableViewCell:new()
        local face = rk.Sprite:create("tv_1.png")
        face:setAnchorPoint({x = 0, y = 0})
        face:setTag(1)
        cell:addChild(face)
    end
    cell:getChildByTag(1):setTexture("tv_" .. (idx % 3 + 1) .. ".png")
    return cell
end, 7)
table:setDelegate()
table:registerScriptHandler(function(view, cell) recycled[#recycled + 1] = cell:getIdx() end, 5)
table:registerScriptHandler(function(view, cell)
    expect.eq(tolua.type(cell), "rk.TableViewCell")
    touched[#touched + 1] = cell:getIdx()
end, 2)
table:reloadData()
scene:addChild(table)
test.frame()
expect.truthy(made >= 5 and made <= 6, "cells for the window only (and the one at its edge): " .. made)
expect.eq({tolua.type(table:cellAtIndex(0)), table:cellAtIndex(0):getIdx(), table:cellAtIndex(10)},
          {"rk.TableViewCell", 0, nil}, "cells in use by index")
expect.eq({scenes.rgb(250, 280), scenes.rgb(250, 240), scenes.rgb(250, 200)},
          {colours[1], colours[2], colours[3]}, "the first rows from the top")

-- Scrolling far down: cells leave the window and come back with other indices.
for step = 1, 20 do
    table:setContentOffset({x = 0, y = table:getContentOffset().y + 40})
    test.frame()
end
expect.truthy(made <= 7, "cells recycled, not made: " .. made)
expect.truthy(#recycled >= 15, "the script heard the recycling: " .. #recycled)
-- 800 points down the content: cells 20 to 24 show, cell 20 (blue) at the top.
expect.eq({table:getContentOffset().y, table:cellAtIndex(0), table:cellAtIndex(19)}, {-1000}, "the first cells went")
expect.eq({table:cellAtIndex(20):getIdx(), table:cellAtIndex(24):getIdx()}, {20, 24}, "cells 20 to 24 show")
expect.eq({scenes.rgb(250, 280), scenes.rgb(250, 240)}, {colours[3], colours[1]}, "cells 20 and 21 on the frame")

-- A tap on a cell reaches the script delegate.
table:setContentOffset({x = 0, y = table:minContainerOffset().y})
test.frame()
test.touch("began", {1, 250, 290})
test.touch("ended", {1, 250, 290})
expect.eq(touched, {0}, "the top cell touched")

-- Defaults of the data source: a size handler giving one number, a cell handler giving no cell.
local narrow = rk.TableView:create({width = 100, height = 100})
narrow:registerScriptHandler(function() return 3 end, 8)
narrow:registerScriptHandler(function() return 80 end, 6)
narrow:registerScriptHandler(function() return scene end, 7)
narrow:reloadData()
scene:addChild(narrow)
test.frame()
expect.eq(narrow:cellAtIndex(0), nil, "an object that is no cell gives no cell")

-- Without a data source (new) or without a count function, a table view shows nothing.
local bare = rk.TableView:new()
expect.eq(bare:initWithViewSize({width = 100, height = 100}), true)
bare:reloadData():insertCellAtIndex(0):updateCellAtIndex(0):removeCellAtIndex(0):_updateContentSize()
scene:addChild(bare)
local empty = rk.TableView:create({width = 100, height = 100})
scene:addChild(empty)
test.frame()
expect.eq({bare:cellAtIndex(0), bare:dequeueCell(), empty:cellAtIndex(0)}, {}, "no cells")

-- Cells.
local cell = rk.TableViewCell:create()
expect.eq(cell:getIdx(), -1, "a new cell shows no item")
expect.eq(cell:setIdx(3.7):getIdx(), 3)
expect.eq(cell:reset():getIdx(), -1)
expect.eq(rk.TableViewCell:new():getIdx(), -1)

local f = function() end
local cases = {
    {function() rk.TableView:create({width = 1, height = 1}, scene, 3) end,
        "'create' function of TableView wrong number of arguments: 3, was expecting 1\n"},
    {function() rk.TableView:create({}, 5) end, "invalid arguments in function 'lua_rook_Extension_TableView_create'"},
    {function() table:setDelegate(1) end, "'setDelegate' function of TableView wrong number of arguments: 1, was expecting 0\n"},
    {function() table:setDataSource(1) end,
        "'setDataSource' function of TableView wrong number of arguments: 1, was expecting 0\n"},
    {function() table:registerScriptHandler(f) end, w("rk.TableView:registerScriptHandler", 1, 2, N)},
    {function() table:unregisterScriptHandler() end, w("rk.TableView:unregisterScriptHandler", 0, 1, N)},
    {function() scroll:setDelegate(1) end, "'setDelegate' function of ScrollView wrong number of arguments: 1, was expecting 0\n"},
    {function() scroll:registerScriptHandler(f) end,
        string.format("%s function of ScrollView has wrong number of arguments: %d, was expecting %d\n",
                      "rk.ScrollView:registerScriptHandler", 1, 2)},
    {function() scroll:unregisterScriptHandler() end,
        string.format("%s function of ScrollView  has wrong number of arguments: %d, was expecting %d\n",
                      "rk.ScrollView:unregisterScriptHandler", 0, 1)},
    {function() rk.TableView.setDataSource(scroll) end,
        "invalid 'cobj' in function 'lua_rook_Extension_TableView_setDataSource'"},
    {function() scroll:setContentOffset({}, true, 1) end, w("rk.ScrollView:setContentOffset", 3, 1, B)},
    {function() scroll:initWithViewSize("x") end, "invalid arguments in function 'lua_rook_extension_ScrollView_initWithViewSize'"},
    {function() scroll:setZoomScale("big") end, w("rk.ScrollView:setZoomScale", 1, 1, B)},
    {function() rk.ScrollView:create(5, 6) end, w("rk.ScrollView:create", 2, 1, L)},
    {function() rk.TableViewCell:create(1) end, w("rk.TableViewCell:create", 1, 0, "\n ")},
    {function() table:cellAtIndex("x") end, "invalid arguments in function 'lua_rook_extension_TableView_cellAtIndex'"},
}
wrongcalls.check(cases)
