-- The layout boxes, the nine-slice sprite, the layout component and the tab control from
-- scripts: boxes placing their children, insets and their cap rectangle, a component placing its
-- node against the parent's edges, and tabs switched by the script with the frame read back.
local expect = require "expect"
local scenes = require "scenes"

local wrongcalls = require "wrongcalls"
local w = wrongcalls.count
local B, NS, L = wrongcalls.METHOD, wrongcalls.STATIC, wrongcalls.OVERLOADED
test.png("bt_red.png", 16, 16, 255, 0, 0)
test.png("bt_green.png", 16, 16, 0, 255, 0)
test.png("bt_blue.png", 30, 20, 0, 0, 255)
local scene = scenes.run()

-- Boxes: a horizontal box places its children side by side, a vertical one stacks them.
local made = {rkui.HBox:create(), rkui.HBox:create({width = 100, height = 30}), rkui.VBox:create(),
    rkui.RelativeBox:create({width = 10, height = 10})}
expect.eq({tolua.type(made[1]), tolua.type(made[3]), tolua.type(made[4])}, {"rkui.HBox", "rkui.VBox", "rkui.RelativeBox"})
expect.eq({made[1]:getLayoutType(), made[3]:getLayoutType(), made[4]:getLayoutType()}, {2, 1, 3})
expect.eq(made[2]:getContentSize(), {width = 100, height = 30}, "created at its size")
expect.eq(rkui.VBox:new():initWithSize({width = 5, height = 6}), true)
local row = rkui.HBox:create({width = 200, height = 50})
row:setPosition(100, 500)
scene:addChild(row)
local column = rkui.VBox:create({width = 50, height = 200})
column:setPosition(400, 300)
scene:addChild(column)
for _, name in ipairs({"bt_red.png", "bt_green.png"}) do
    row:addChild(rkui.ImageView:create(name))
    column:addChild(rkui.ImageView:create(name))
end
test.frame()
local rowChildren, columnChildren = row:getChildren(), column:getChildren()
expect.eq(rowChildren[2]:getLeftBoundary(), rowChildren[1]:getRightBoundary(), "side by side")
expect.eq(columnChildren[2]:getTopBoundary(), columnChildren[1]:getBottomBoundary(), "stacked from the top")
expect.eq(scenes.rgb(100 + 8, 500 + 50 - 8), {255, 0, 0}, "the first child at the top left")
expect.eq(scenes.rgb(100 + 24, 500 + 50 - 8), {0, 255, 0}, "the second after it")

-- Nine-slice sprite.
local nine = rkui.Scale9Sprite:create("bt_blue.png")
nine:retain() -- kept for the wrong calls at the end, past the frames between
expect.eq({nine:getOriginalSize(), nine:getCapInsets().x, nine:getCapInsets().width}, {{width = 30, height = 20}, 10, 10},
          "the file creator: zero insets, which stretch the centre third")
expect.eq(tolua.type(rkui.Scale9Sprite:create(12)), "nil", "a number names a file that is not there")
expect.truthy(rawequal(nine:getSprite(), nine), "getSprite answers the sprite itself")
nine:setInsetLeft(5)
expect.eq({nine:getInsetLeft(), nine:getCapInsets().x}, {5, 5}, "an inset and the cap rectangle")
nine:setCapInsets({x = 4, y = 3, width = 20, height = 12})
expect.eq({nine:getInsetLeft(), nine:getInsetTop(), nine:getInsetRight(), nine:getInsetBottom()}, {4, 3, 6, 5},
          "the insets from the cap rectangle")
expect.eq(nine:setPreferredSize({width = 90, height = 60}):getPreferredSize(), {width = 90, height = 60})
expect.eq(nine:getContentSize(), {width = 90, height = 60}, "the preferred size is the content size")
expect.eq({nine:setScale9Enabled(false):isScale9Enabled(), nine:getRenderingType()}, {false, 0})
expect.eq(nine:setState(1):getState(), 1)
local withInsets = rkui.Scale9Sprite:create({x = 2, y = 2, width = 20, height = 10}, "bt_blue.png")
expect.eq(withInsets:getCapInsets(), {x = 2, y = 2, width = 20, height = 10}, "insets first, then the file")
local withRect = rkui.Scale9Sprite:create("bt_blue.png", {x = 0, y = 0, width = 10, height = 10})
expect.eq(withRect:getOriginalSize(), {width = 10, height = 10}, "a file, then its rectangle")
local resized = nine:resizableSpriteWithCapInsets({x = 1, y = 1, width = 5, height = 5})
expect.eq({tolua.type(resized), resized:getCapInsets()}, {"rkui.Scale9Sprite", {x = 1, y = 1, width = 5, height = 5}})
local target = rkui.Scale9Sprite:new()
nine:copyTo(target)
expect.eq(target:getOriginalSize(), {width = 30, height = 20}, "copied")
expect.eq(rkui.Scale9Sprite:new():initWithFile313("bt_blue.png"), true)
expect.eq(rkui.Scale9Sprite:new():initWithFile("bt_blue.png", {x = 0, y = 0, width = 30, height = 20},
                                               {x = 1, y = 1, width = 2, height = 2}), true)
expect.eq(rkui.Scale9Sprite:createWithSpriteFrameName("none"), nil, "a frame that is not cached")
local frame = rk.SpriteFrame:create("bt_blue.png", {x = 0, y = 0, width = 30, height = 20})
expect.eq(rkui.Scale9Sprite:createWithSpriteFrame(frame):getOriginalSize(), {width = 30, height = 20})
nine:setSpriteFrame(frame, {x = 0, y = 0, width = 0, height = 0})
-- No sprite makes an empty nine-slice sprite; no frame is refused.
expect.eq({rkui.Scale9Sprite:new():init(nil, {}, {}), rkui.Scale9Sprite:new():updateWithSprite(nil, {}, false, {}),
           rkui.Scale9Sprite:new():initWithSpriteFrame(nil, {})}, {true, true, false}, "no sprite or frame")
expect.eq(rkui.Scale9Sprite:createWithSpriteFrame(nil), nil)
nine:setSpriteFrame(nil, {})

-- Layout component: a node placed against its parent's edges, in percent and by margins.
local parent = rk.Node:create()
scene:addChild(parent)
parent:setContentSize({width = 400, height = 300})
local node = rk.Node:create()
node:setContentSize({width = 40, height = 20})
parent:addChild(node)
local component = rkui.LayoutComponent:bindLayoutComponent(node)
expect.truthy(rawequal(rkui.LayoutComponent:bindLayoutComponent(node), component), "one component per node")
expect.eq(tolua.type(component), "rkui.LayoutComponent")
component:setHorizontalEdge(2):setRightMargin(10):setVerticalEdge(2):setTopMargin(30)
component:refreshLayout()
expect.eq({node:getPositionX(), node:getPositionY()}, {400 - 10 - 40, 300 - 30 - 20}, "against the right and top")
expect.eq({component:getHorizontalEdge(), component:getVerticalEdge(), component:getRightMargin()}, {2, 2, 10})
component:setHorizontalEdge(0):setVerticalEdge(0)
component:setPositionPercentXEnabled(true):setPositionPercentX(0.5)
component:setPercentWidthEnabled(true):setPercentWidth(0.25)
component:refreshLayout()
expect.eq({node:getPositionX(), node:getContentSize().width}, {200, 100}, "half way, a quarter wide")
component:setUsingPercentContentSize(true):setPercentContentSize({x = 0.5, y = 0.25})
component:refreshLayout()
expect.eq({component:getPercentContentSize(), node:getContentSize()}, {{x = 0.5, y = 0.25}, {width = 200, height = 75}})
expect.eq(component:setSize({width = 7, height = 8}):getSize(), {width = 7, height = 8})
expect.eq(component:setAnchorPosition({x = 0.5, y = 0.5}):getAnchorPosition(), {x = 0.5, y = 0.5})
expect.eq(tolua.type(rkui.LayoutComponent:new()), "rkui.LayoutComponent")

-- Tab control: two tabs whose containers show their colour; the script switches between them.
local tabs = rkui.TabControl:create()
tabs:setContentSize({width = 300, height = 200})
tabs:setAnchorPoint({x = 0, y = 0})
tabs:setPosition(500, 50)
tabs:setHeaderHeight(30):setHeaderWidth(60):setHeaderDockPlace(0)
expect.eq({tabs:getSelectedTabIndex(), tabs:getTabCount()}, {-1, 0}, "no tabs")
local headers = {}
for i, colour in ipairs({{255, 0, 0}, {0, 255, 0}}) do
    headers[i] = rkui.TabHeader:create("tab " .. i, "bt_blue.png", "bt_red.png")
    local container = rkui.Layout:create()
    container:setBackGroundColorType(1):setBackGroundColor({r = colour[1], g = colour[2], b = colour[3]})
    tabs:insertTab(i - 1, headers[i], container)
end
scene:addChild(tabs)
test.frame()
expect.eq({tabs:getTabCount(), tabs:getSelectedTabIndex(), headers[1]:getTitleText()}, {2, 0, "tab 1"},
          "the first tab selected on insertion")
expect.eq({headers[2]:getIndexInTabControl(), tabs:indexOfTabHeader(headers[2])}, {1, 1})
expect.eq({tabs:getTabHeader(2), tabs:getTabContainer(2), tabs:indexOfTabHeader(rkui.TabHeader:create())}, {nil, nil, -1})
expect.eq(tolua.type(tabs:getTabContainer(1)), "rkui.Layout")
expect.eq(scenes.rgb(650, 100), {255, 0, 0}, "the first container shows")
tabs:setSelectTab(1)
test.frame()
expect.eq({tabs:getSelectedTabIndex(), scenes.rgb(650, 100)}, {1, {0, 255, 0}}, "switched by index")
tabs:setSelectTab(headers[1])
test.frame()
expect.eq({tabs:getSelectedTabIndex(), scenes.rgb(650, 100)}, {0, {255, 0, 0}}, "switched by header")
expect.truthy(rawequal(tabs:setTabChangedEventListener(function() end), tabs), "a listener row reads nothing")
expect.eq({tabs:getHeaderWidth(), tabs:getHeaderHeight(), tabs:getHeaderDockPlace()}, {60, 30, 0})
tabs:setHeaderWidth(60.9)
expect.eq(tabs:getHeaderWidth(), 60, "a whole number")
tabs:removeTab(0)
expect.eq({tabs:getTabCount(), tabs:getTabHeader(5), tabs:getTabContainer(-1)}, {1, nil, nil})
expect.truthy(tolua.isnull(headers[1]), "the removed header is gone with its tab")
headers[2]:setTitleColor({r = 1, g = 2, b = 3}):setTitleFontSize(22)
expect.eq({headers[2]:getTitleColor(), headers[2]:getTitleFontSize()}, {{r = 1, g = 2, b = 3, a = 255}, 22})
expect.eq(tolua.type(headers[2]:getTitleRenderer()), "rk.Label")
expect.eq(tolua.type(rkui.TabHeader:create("t", "a", "b", "c", "d", "e")), "rkui.TabHeader")

local cases = {
    {function() rkui.HBox:create(1) end, w("rkui.HBox:create", 1, 0, L)},
    {function() rkui.VBox:create({}, {}) end, w("rkui.VBox:create", 2, 0, L)},
    {function() rkui.RelativeBox:new(1) end, w("rkui.RelativeBox:RelativeBox", 1, 0, B)},
    {function() nine:init(nil, {}, false, {}, {}) end, w("rkui.Scale9Sprite:init", 5, 6, B)},
    {function() nine:init(5, {}, {}) end, w("rkui.Scale9Sprite:init", 3, 6, B)},
    {function() nine:updateWithSprite(nil) end, w("rkui.Scale9Sprite:updateWithSprite", 1, 4, B)},
    {function() nine:initWithFile("a") end, w("rkui.Scale9Sprite:initWithFile", 1, 3, B)},
    {function() nine:setCapInsets(1) end, "invalid arguments in function 'lua_rook_ui_Scale9Sprite_setCapInsets'"},
    {function() nine:copyTo(nil) end, "invalid arguments in function 'lua_rook_ui_Scale9Sprite_copyTo'"},
    {function() rkui.Scale9Sprite:create(1, 2, 3, 4) end, w("rkui.Scale9Sprite:create", 4, 1, L)},
    {function() rkui.Scale9Sprite:create({}, {}) end, w("rkui.Scale9Sprite:create", 2, 1, L)},
    {function() rkui.Scale9Sprite:createWithSpriteFrame() end, w("rkui.Scale9Sprite:createWithSpriteFrame", 0, 1, L)},
    {function() rkui.Scale9Sprite:new(1) end, w("rkui.Scale9Sprite:Scale9Sprite", 1, 0, B)},
    {function() component:setHorizontalEdge("x") end,
        "invalid arguments in function 'lua_rook_ui_LayoutComponent_setHorizontalEdge'"},
    {function() rkui.LayoutComponent:create(1) end, w("rkui.LayoutComponent:create", 1, 0, NS)},
    {function() rkui.LayoutComponent:bindLayoutComponent() end, w("rkui.LayoutComponent:bindLayoutComponent", 0, 1, NS)},
    {function() rkui.LayoutComponent:bindLayoutComponent(5) end,
        "invalid arguments in function 'lua_rook_ui_LayoutComponent_bindLayoutComponent'"},
    {function() rkui.LayoutComponent:new(1) end, w("rkui.LayoutComponent:LayoutComponent", 1, 0, B)},
    {function() rkui.TabHeader:create("a", "b") end, w("rkui.TabHeader:create", 2, 6, L)},
    {function() rkui.TabHeader:create("a", "b", {}) end, w("rkui.TabHeader:create", 3, 6, L)},
    {function() tabs:setSelectTab("x") end, w("rkui.TabControl:setSelectTab", 1, 1, B)},
    {function() tabs:setTabChangedEventListener() end, w("rkui.TabControl:setTabChangedEventListener", 0, 1, B)},
    {function() tabs:insertTab(0, nil, rkui.Layout:create()) end,
        "invalid arguments in function 'lua_rook_ui_TabControl_insertTab'"},
    {function() rkui.TabControl:create(1) end, w("rkui.TabControl:create", 1, 0, NS)},
}
wrongcalls.check(cases)
nine:release()
