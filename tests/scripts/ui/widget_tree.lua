-- A widget screen built from a script: a vertical layout of two horizontal rows holding a
-- button, a check box, a radio group, an image view and a text, then a slider, a loading bar, a
-- scroll view and a list view. The rows place their children by their linear layout parameters;
-- the frame is read back at each widget.
local expect = require "expect"
local scenes = require "scenes"

local BACK = {30, 30, 30}
local images = {
    red = {255, 0, 0}, blue = {0, 0, 255}, white = {255, 255, 255}, green = {0, 255, 0}, yellow = {255, 255, 0},
    magenta = {255, 0, 255}, grey = {100, 100, 100}, cyan = {0, 255, 255}, orange = {255, 128, 0},
}
for name, c in pairs(images) do
    test.png("ui_" .. name .. ".png", 8, 8, c[1], c[2], c[3])
end
local function png(name) return "ui_" .. name .. ".png" end

local scene = scenes.run()
local root = rkui.Layout:create()
root:setContentSize({width = 960, height = 640})
root:setLayoutType(1) -- vertical
root:setBackGroundColorType(1):setBackGroundColor({r = BACK[1], g = BACK[2], b = BACK[3]})
scene:addChild(root)

-- Each child of a row: 20 points after the one before it, centred across the row.
local function place(parent, widget, width, height)
    if width then
        widget:ignoreContentAdaptWithSize(false)
        widget:setContentSize({width = width, height = height})
    end
    local parameter = rkui.LinearLayoutParameter:create()
    parameter:setGravity(5) -- centred vertically
    parameter:setMargin({left = 20})
    widget:setLayoutParameter(parameter)
    parent:addChild(widget)
    return widget
end
local function row(top)
    local r = rkui.Layout:create()
    r:setLayoutType(2) -- horizontal
    r:setContentSize({width = 960, height = 120})
    local parameter = rkui.LinearLayoutParameter:create()
    parameter:setMargin({top = top})
    r:setLayoutParameter(parameter)
    root:addChild(r)
    return r
end

local first = row(20)
local button = place(first, rkui.Button:create(png("red")), 60, 40)
button:setScale9Enabled(true)
local box = place(first, rkui.CheckBox:create(png("blue"), png("white")), 40, 40)
box:setSelected(true)
local group = rkui.RadioButtonGroup:create()
first:addChild(group)
local radios = {}
for i = 1, 2 do
    radios[i] = place(first, rkui.RadioButton:create(png("green"), png("yellow")), 30, 30)
    group:addRadioButton(radios[i])
end
local image = place(first, rkui.ImageView:create(png("magenta")), 50, 50)
local text = place(first, rkui.Text:create("Hi", "", 30))

local second = row(40)
local slider = place(second, rkui.Slider:create(png("grey"), png("orange")), 200, 10)
slider:setScale9Enabled(true)
slider:loadProgressBarTexture(png("cyan"))
slider:setPercent(50)
local bar = place(second, rkui.LoadingBar:create(png("green"), 25), 200, 20)
bar:setScale9Enabled(true)
local scroll = place(second, rkui.ScrollView:create(), 100, 100)
scroll:setInnerContainerSize({width = 100, height = 300})
for i, colour in ipairs({"red", "green", "blue"}) do
    local panel = rkui.ImageView:create(png(colour))
    panel:setScale9Enabled(true)
    panel:setContentSize({width = 100, height = 100})
    panel:setAnchorPoint({x = 0, y = 0})
    panel:setPosition(0, 300 - 100 * i)
    scroll:addChild(panel)
end
scroll:jumpToTop()
local list = place(second, rkui.ListView:create(), 100, 100)
list:setItemsMargin(10)
for _, colour in ipairs({"white", "yellow", "cyan"}) do
    local item = rkui.ImageView:create(png(colour))
    item:setScale9Enabled(true)
    item:setContentSize({width = 100, height = 40})
    list:pushBackCustomItem(item)
end
test.frame()
test.frame()

-- Placement: each child 20 points after the one before it, centred in its row.
local placed = {button, box, radios[1], radios[2], image, text}
for i = 2, #placed do
    expect.near(placed[i]:getLeftBoundary(), placed[i - 1]:getRightBoundary() + 20, 0.01, "child " .. i .. " of row 1")
end
expect.near(button:getLeftBoundary(), 20, 0.01, "the first child after its margin")
for i, widget in ipairs(placed) do
    local middle = (widget:getBottomBoundary() + widget:getTopBoundary()) / 2
    expect.near(middle, 60, 0.01, "child " .. i .. " centred in its row")
end
expect.near(first:getPositionY(), 640 - 20 - 120, 0.01, "the first row under its top margin")
expect.near(second:getPositionY(), 640 - 20 - 120 - 40 - 120, 0.01, "the second row under the first")
expect.near(scroll:getLeftBoundary(), bar:getRightBoundary() + 20, 0.01, "the scroll view after the bar")
expect.truthy(text:getContentSize().width > 10, "the text has its size")

-- Pixels: a point of a widget, as fractions of its size, in the frame.
local function at(widget, fx, fy)
    local size = widget:getContentSize()
    local p = widget:convertToWorldSpace({x = size.width * fx, y = size.height * fy})
    return scenes.rgb(math.floor(p.x), math.floor(p.y))
end
local checks = {
    {"button", button, 0.5, 0.5, images.red},
    {"checked box shows its cross", box, 0.5, 0.5, images.white},
    {"selected radio", radios[1], 0.5, 0.5, images.yellow},
    {"other radio", radios[2], 0.5, 0.5, images.green},
    {"image", image, 0.5, 0.5, images.magenta},
    {"slider progress", slider, 0.2, 0.5, images.cyan},
    {"slider bar", slider, 0.85, 0.5, images.grey},
    {"slider ball", slider, 0.5, 0.5, images.orange},
    {"loading bar filled", bar, 0.1, 0.5, images.green},
    {"loading bar empty", bar, 0.6, 0.5, BACK},
    {"scroll view top panel", scroll, 0.5, 0.5, images.red},
    {"scroll view clips the rest", scroll, 0.5, -0.2, BACK},
    {"first list item", list, 0.5, 0.8, images.white},
    {"second list item", list, 0.5, 0.3, images.yellow},
    {"list margin", list, 0.5, 0.55, BACK},
    {"list clips the third item", list, 0.5, -0.2, BACK},
    {"between widgets", box, -0.25, 0.5, BACK},
}
for _, c in ipairs(checks) do
    expect.eq(at(c[2], c[3], c[4]), c[5], c[1])
end

-- Changes reach the next frame: the radio selection moves, the bar fills, the box is cleared.
group:setSelectedButton(radios[2])
bar:setPercent(100)
box:setSelected(false)
test.frame()
expect.eq({at(radios[1], 0.5, 0.5), at(radios[2], 0.5, 0.5)}, {images.green, images.yellow}, "selection moved")
expect.eq(at(bar, 0.9, 0.5), images.green, "the bar is full")
expect.eq(at(box, 0.5, 0.5), images.blue, "the cleared box shows its background")
