-- Rows of the scroll, list and page views from scripts: the inner container, scroll bars, items
-- and pages by index, the item array, the page indicator, scrolling over time and at once, and
-- the texts of wrong calls.
local expect = require "expect"

local wrongcalls = require "wrongcalls"
local w = wrongcalls.count
local B, NS = wrongcalls.METHOD, wrongcalls.STATIC

local scene = rk.Scene:create()
rk.Director:getInstance():runWithScene(scene)

-- Scroll view.
local scroll = rkui.ScrollView:create()
scene:addChild(scroll)
scroll:setContentSize({width = 100, height = 100})
scroll:setDirection(1):setInnerContainerSize({width = 100, height = 400})
expect.eq({scroll:getDirection(), scroll:getInnerContainerSize()}, {1, {width = 100, height = 400}})
expect.eq(tolua.type(scroll:getInnerContainer()), "rkui.Layout", "the inner container")
expect.eq(scroll:getInnerContainerPosition(), {x = 0, y = -300}, "the content starts at its top")
scroll:jumpToBottom()
expect.eq(scroll:getInnerContainerPosition(), {x = 0, y = 0}, "jumped to the bottom")
scroll:jumpToPercentVertical(50)
expect.eq(scroll:getScrolledPercentVertical(), 50, "half way")
scroll:scrollToTop(1, false)
expect.eq(scroll:isAutoScrolling(), true, "scrolling over a second")
for _ = 1, 30 do test.frame(1 / 60) end
-- (within a frame: the frame of the call does not move it)
expect.near(scroll:getInnerContainerPosition().y, -225, 3, "half the way after half the time, without attenuation")
for _ = 1, 40 do test.frame(1 / 60) end
expect.eq({scroll:isAutoScrolling(), scroll:getInnerContainerPosition()}, {false, {x = 0, y = -300}}, "at the top")
expect.eq({scroll:isScrolling(), scroll:isBounceEnabled(), scroll:isInertiaScrollEnabled()}, {false, false, true})
scroll:setScrollBarOpacity(256)
expect.eq(scroll:getScrollBarOpacity(), 0, "256 keeps its low byte")
scroll:setScrollBarOpacity(300)
expect.eq(scroll:getScrollBarOpacity(), 44)
scroll:setScrollBarColor({r = 1, g = 2, b = 3}):setScrollBarWidth(6):setScrollBarAutoHideTime(0.5)
expect.eq({scroll:getScrollBarColor(), scroll:getScrollBarWidth(), scroll:getScrollBarAutoHideTime()},
          {{r = 1, g = 2, b = 3}, 6, 0.5})
scroll:setScrollBarPositionFromCornerForVertical({x = 4, y = 5})
expect.eq(scroll:getScrollBarPositionFromCornerForVertical(), {x = 4, y = 5})
expect.eq(scroll:setTouchTotalTimeThreshold(0.25):getTouchTotalTimeThreshold(), 0.25)

-- List view: items, the item array, indices.
local list = rkui.ListView:create()
scene:addChild(list)
list:setContentSize({width = 100, height = 60})
expect.eq(list:getItems(), {}, "an empty list has an empty item array")
local buttons = {}
for i = 1, 3 do
    buttons[i] = rkui.Button:create()
    buttons[i]:setContentSize({width = 100, height = 40}):ignoreContentAdaptWithSize(false)
    list:pushBackCustomItem(buttons[i])
end
local items = list:getItems()
expect.eq(#items, 3, "three items")
for i = 1, 3 do
    expect.eq(tolua.type(items[i]), "rkui.Button", "item " .. i .. " as its own class")
    expect.truthy(rawequal(items[i], buttons[i]), "item " .. i .. " in list order")
end
expect.eq({list:getIndex(buttons[3]), list:getIndex(nil)}, {2, -1}, "indices")
expect.truthy(rawequal(list:getItem(1), buttons[2]), "an item by index")
expect.eq(list:getItem(7), nil, "no item past the end")
list:setItemsMargin(5):setPadding(1, 2, 3, 4)
expect.eq({list:getItemsMargin(), list:getLeftPadding(), list:getTopPadding(), list:getRightPadding(),
           list:getBottomPadding()}, {5, 1, 2, 3, 4})
list:setGravity(2):setMagneticType(1):setScrollDuration(0.5)
expect.eq({list:getMagneticType(), list:getScrollDuration()}, {1, 0.5})
local model = rkui.Widget:create()
model:setContentSize({width = 100, height = 20})
list:setItemModel(model)
list:pushBackDefaultItem()
list:insertDefaultItem(0)
list:insertCustomItem(rkui.Text:create("t", "", 12), 1)
expect.eq(#list:getItems(), 6, "default and custom items added")
expect.eq(tolua.type(list:getItem(1)), "rkui.Text")
list:removeItem(1)
list:removeLastItem()
expect.eq(#list:getItems(), 4)
list:setCurSelectedIndex(2)
expect.eq(list:getCurSelectedIndex(), 2)
list:doLayout()
list:jumpToItem(1, {x = 0, y = 1}, {x = 0, y = 1})
local top, itemTop = {x = 0.5, y = 1}, {x = 0.5, y = 1}
expect.truthy(rawequal(list:getClosestItemToPositionInCurrentView(top, itemTop), buttons[1]), "jumped to the first button")
list:scrollToItem(0, {x = 0, y = 1}, {x = 0, y = 1}, 0.2)
for _ = 1, 20 do test.frame(1 / 60) end
expect.truthy(rawequal(list:getClosestItemToPositionInCurrentView(top, itemTop), list:getItem(0)), "scrolled to the first item")
list:removeAllItems()
expect.eq(list:getItems(), {})

-- Page view: pages, the current page, the indicator, turning over time.
local pages = rkui.PageView:create()
scene:addChild(pages)
pages:setContentSize({width = 100, height = 80})
for i = 1, 3 do
    local page = rkui.Layout:create()
    page:setContentSize({width = 100, height = 80})
    pages:addPage(page)
end
expect.eq(#pages:getItems(), 3, "a page view answers the list view's rows")
pages:jumpToTop()
pages:insertPage(rkui.Layout:create(), 1)
expect.eq(#pages:getItems(), 4)
pages:removePageAtIndex(1)
pages:setCurrentPageIndex(2)
expect.eq(pages:getCurrentPageIndex(), 2)
pages:scrollToPage(0, 0.5)
for _ = 1, 15 do test.frame(1 / 60) end
expect.eq(pages:isAutoScrolling(), true, "still turning after a quarter second")
for _ = 1, 30 do test.frame(1 / 60) end
expect.eq({pages:isAutoScrolling(), pages:getCurrentPageIndex()}, {false, 0}, "turned to the first page")
pages:scrollToItem(1)
for _ = 1, 60 do test.frame(1 / 60) end
expect.eq(pages:getCurrentPageIndex(), 1, "the one-argument form turns over the scroll duration")
expect.eq(pages:getIndicatorEnabled(), false)
pages:setIndicatorEnabled(true)
pages:setIndicatorSelectedIndexColor({r = 200, g = 100, b = 50}):setIndicatorIndexNodesOpacity(300)
pages:setIndicatorPositionAsAnchorPoint({x = 0.5, y = 0.25}):setIndicatorSpaceBetweenIndexNodes(12)
expect.eq({pages:getIndicatorEnabled(), pages:getIndicatorSelectedIndexColor(), pages:getIndicatorIndexNodesOpacity(),
           pages:getIndicatorPositionAsAnchorPoint(), pages:getIndicatorSpaceBetweenIndexNodes()},
          {true, {r = 200, g = 100, b = 50}, 44, {x = 0.5, y = 0.25}, 12})
expect.eq(pages:getIndicatorPosition(), {x = 50, y = 20}, "the indicator at its anchor in the view")
pages:removePage(pages:getItem(0))
expect.eq(#pages:getItems(), 2)
pages:removeAllPages()
expect.eq(#pages:getItems(), 0)

-- No widget (nil) is refused by the containers without harm.
list:pushBackCustomItem(nil):insertCustomItem(nil, 0):setItemModel(nil)
pages:addPage(nil):insertPage(nil, 0):removePage(nil)
expect.eq({#list:getItems(), #pages:getItems()}, {0, 0}, "nothing added")

local cases = {
    {function() list:scrollToItem(0, {}) end, w("rkui.ListView:scrollToItem", 2, 3, B)},
    {function() list:scrollToItem("x", {}, {}, 1) end, w("rkui.ListView:scrollToItem", 4, 3, B)},
    {function() list:jumpToItem("x", {}, {}) end, "invalid arguments in function 'lua_rook_ui_ListView_jumpToItem'"},
    {function() pages:scrollToPage() end, w("rkui.PageView:scrollToPage", 0, 1, B)},
    {function() pages:scrollToPage("x") end, w("rkui.PageView:scrollToPage", 1, 1, B)},
    {function() pages:scrollToItem(1, "x") end, w("rkui.PageView:scrollToItem", 2, 1, B)},
    {function() pages:setIndicatorIndexNodesTexture("a", {}) end,
        "invalid arguments in function 'lua_rook_ui_PageView_setIndicatorIndexNodesTexture'"},
    {function() rkui.ScrollView:create(1) end, w("rkui.ScrollView:create", 1, 0, NS)},
    {function() rkui.ListView:create(1) end, w("rkui.ListView:create", 1, 0, NS)},
    {function() rkui.PageView:create(1) end, w("rkui.PageView:create", 1, 0, NS)},
    {function() scroll:scrollToTop(1) end, w("rkui.ScrollView:scrollToTop", 1, 2, B)},
    {function() scroll:setInnerContainerSize(5) end,
        "invalid arguments in function 'lua_rook_ui_ScrollView_setInnerContainerSize'"},
}
wrongcalls.check(cases)
