-- Touches injected through the view reach the script listeners of each kind of widget, with the
-- sender as its own class, the event codes as integers, and in the widgets' order: a table of
-- cases, each a widget, a gesture and the calls it makes.
local expect = require "expect"
local scenes = require "scenes"

test.png("ui_touch.png", 8, 8, 255, 255, 255)
local IMG = "ui_touch.png"
local CX, CY = 480, 320

local calls
local function recorder(name)
    return function(...)
        local entry = {name}
        for i = 1, select("#", ...) do entry[#entry + 1] = (select(i, ...)) end
        calls[#calls + 1] = entry
    end
end

local function sized(widget, width, height)
    widget:ignoreContentAdaptWithSize(false)
    widget:setContentSize({width = width, height = height})
    widget:setAnchorPoint({x = 0.5, y = 0.5})
    widget:setPosition(CX, CY)
    return widget
end

-- Gestures: lists of {phase, dx, dy} from the centre; one finger, a frame between steps.
local tap = {{"began", 0, 0}, {"ended", 0, 0}}
local drag = {{"began", 0, 0}, {"moved", 2, 0}, {"moved", 4, 0}, {"ended", 4, 0}}
local dragOut = {{"began", 0, 0}, {"moved", 200, 0}, {"ended", 200, 0}}
local cancel = {{"began", 0, 0}, {"cancelled", 0, 0}}
local function dragBy(dx, dy, steps)
    local g = {{"began", 0, 0}}
    for i = 1, steps do g[#g + 1] = {"moved", dx * i / steps, dy * i / steps} end
    g[#g + 1] = {"ended", dx, dy}
    return g
end
local function play(gesture, x, y)
    for _, step in ipairs(gesture) do
        test.touch(step[1], {1, (x or CX) + step[2], (y or CY) + step[3]})
        test.frame()
    end
end

local cases = {
    {"button tap: touch began, ended, then the click", function()
        local b = sized(rkui.Button:create(IMG), 80, 40)
        b:addTouchEventListener(recorder("touch"))
        b:addClickEventListener(recorder("click"))
        return b, tap, {{"touch", b, 0}, {"touch", b, 2}, {"click", b}}
    end},
    {"button drag inside: moved between", function()
        local b = sized(rkui.Button:create(IMG), 80, 40)
        b:addTouchEventListener(recorder("touch"))
        b:addClickEventListener(recorder("click"))
        return b, drag, {{"touch", b, 0}, {"touch", b, 1}, {"touch", b, 1}, {"touch", b, 2}, {"click", b}}
    end},
    {"button released outside: canceled, no click", function()
        local b = sized(rkui.Button:create(IMG), 80, 40)
        b:addTouchEventListener(recorder("touch"))
        b:addClickEventListener(recorder("click"))
        return b, dragOut, {{"touch", b, 0}, {"touch", b, 1}, {"touch", b, 3}}
    end},
    {"a cancelled touch", function()
        local b = sized(rkui.Button:create(IMG), 80, 40)
        b:addTouchEventListener(recorder("touch"))
        return b, cancel, {{"touch", b, 0}, {"touch", b, 3}}
    end},
    {"a second touch listener replaces the first", function()
        local b = sized(rkui.Button:create(IMG), 80, 40)
        b:addTouchEventListener(recorder("first"))
        b:addTouchEventListener(recorder("second"))
        return b, tap, {{"second", b, 0}, {"second", b, 2}}
    end},
    {"check box selected by a tap, after the touch", function()
        local c = sized(rkui.CheckBox:create(IMG, IMG), 40, 40)
        c:setSelected(false)
        c:addTouchEventListener(recorder("touch"))
        c:addEventListener(recorder("box"))
        return c, tap, {{"touch", c, 0}, {"touch", c, 2}, {"box", c, 0}}
    end},
    {"check box cleared by a tap", function()
        local c = sized(rkui.CheckBox:create(IMG, IMG), 40, 40)
        c:setSelected(true)
        c:addEventListener(recorder("box"))
        return c, tap, {{"box", c, 1}}
    end},
    {"check box untouched when released outside", function()
        local c = sized(rkui.CheckBox:create(IMG, IMG), 40, 40)
        c:addEventListener(recorder("box"))
        return c, dragOut, {}
    end},
    {"radio button in a group: the button, the one it replaces, the group with the index", function()
        local group = rkui.RadioButtonGroup:create()
        local first = sized(rkui.RadioButton:create(IMG, IMG), 30, 30)
        first:setPosition(CX - 100, CY)
        local second = sized(rkui.RadioButton:create(IMG, IMG), 30, 30)
        group:addRadioButton(first)
        group:addRadioButton(second)
        first:addEventListener(recorder("first"))
        second:addEventListener(recorder("second"))
        group:addEventListener(recorder("group"))
        local holder = rk.Node:create()
        holder:addChild(group)
        holder:addChild(first)
        holder:addChild(second)
        return holder, tap, {{"second", second, 0}, {"first", first, 1}, {"group", second, 1, 0}}
    end},
    {"slider: percent changed by the touch, ball down, changed by each move, ball up", function()
        local s = sized(rkui.Slider:create(IMG, IMG), 200, 20)
        s:setScale9Enabled(true)
        s:addEventListener(recorder("slider"))
        return s, drag, {{"slider", s, 0}, {"slider", s, 1}, {"slider", s, 0}, {"slider", s, 0}, {"slider", s, 2}}
    end},
    {"slider: a cancelled touch", function()
        local s = sized(rkui.Slider:create(IMG, IMG), 200, 20)
        s:setScale9Enabled(true)
        s:addEventListener(recorder("slider"))
        return s, cancel, {{"slider", s, 0}, {"slider", s, 1}, {"slider", s, 3}}
    end},
    {"scroll view drag: moved content, drag began, drag moved, ..., drag ended", function()
        local v = sized(rkui.ScrollView:create(), 100, 100)
        v:setDirection(1):setInnerContainerSize({width = 100, height = 300}):setInertiaScrollEnabled(false)
        v:addEventListener(recorder("scroll"))
        local moved = {{"scroll", v, 9}, {"scroll", v, 4}}
        return v, dragBy(0, 20, 4), {{"scroll", v, 9}, {"scroll", v, 10}, {"scroll", v, 4}, moved[1], moved[2],
            moved[1], moved[2], moved[1], moved[2], {"scroll", v, 11}}
    end},
}

-- A list view of four buttons 40 high, 120 high itself (at the top of its content): item 2 (from
-- 0) lies under the centre.
local function list(gesture, check)
    return function()
        local l = sized(rkui.ListView:create(), 100, 120)
        l:setInertiaScrollEnabled(false)
        for _ = 1, 4 do
            local b = rkui.Button:create(IMG)
            b:ignoreContentAdaptWithSize(false)
            b:setContentSize({width = 100, height = 40})
            l:pushBackCustomItem(b)
        end
        l:setPosition(CX - 50, CY - 20)
        l:setAnchorPoint({x = 0, y = 0})
        l:addEventListener(recorder("items"))
        l:addScrollViewEventListener(recorder("scroll"))
        return l, gesture, function(calls) check(l, calls) end
    end
end
local function by(name)
    local out = {}
    for _, c in ipairs(calls) do
        if c[1] == name then out[#out + 1] = c[3] end
    end
    return out
end
cases[#cases + 1] = {"list view tap: the item listener hears the selection, the scroll listener nothing",
    list(tap, function(l)
        expect.eq({by("items"), by("scroll")}, {{0, 1}, {}}, "calls")
        expect.eq(l:getCurSelectedIndex(), 2, "the tapped item")
        for _, c in ipairs(calls) do expect.truthy(rawequal(c[2], l), "the list sends") end
    end)}
cases[#cases + 1] = {"list view drag: selection started only; the scroll listener hears the drag",
    list(dragBy(0, 30, 3), function(l)
        local scroll = by("scroll")
        expect.eq(by("items"), {0}, "no selection ended")
        expect.eq({scroll[1], scroll[2], scroll[#scroll]}, {9, 10, 11}, "scroll events " .. expect.show(scroll))
    end)}
cases[#cases + 1] = {"page view fling: the page turned once it rests", function()
    local p = sized(rkui.PageView:create(), 300, 80)
    for _ = 1, 3 do
        local page = rkui.Layout:create()
        page:setContentSize({width = 300, height = 80})
        p:addPage(page)
    end
    p:addEventListener(recorder("page"))
    return p, dragBy(-100, 0, 2), function(calls)
        for _ = 1, 90 do test.frame() end
        expect.eq(#calls, 1, "one page turn " .. expect.show(calls))
        expect.truthy(rawequal(calls[1][2], p) and calls[1][3] == 0, "sent by the page view with 0")
        expect.eq(p:getCurrentPageIndex(), 1, "on the next page")
    end
end}

local scene = scenes.run()
for i, c in ipairs(cases) do
    calls = {}
    local widget, gesture, expected = c[2]()
    scene:addChild(widget)
    test.frame()
    calls = {} -- what the gesture makes, not the first layout
    play(gesture)
    if type(expected) == "function" then
        expected(calls)
        expected = calls
    end
    expect.eq(#calls, #expected, c[1] .. ": calls " .. expect.show(calls))
    for k, e in ipairs(expected) do
        local got = calls[k]
        expect.eq(got[1], e[1], c[1] .. ": call " .. k .. " by")
        expect.truthy(rawequal(got[2], e[2]), c[1] .. ": call " .. k .. " sender")
        expect.eq(tolua.type(got[2]), tolua.type(e[2]), c[1] .. ": call " .. k .. " sender's class")
        expect.eq({select(3, unpack(got))}, {select(3, unpack(e))}, c[1] .. ": call " .. k .. " values")
        expect.eq(#got, #e, c[1] .. ": call " .. k .. " argument count")
    end
    scene:removeChild(widget)
end

-- Events that a row's own operation sends reach the script while the row runs; the row still
-- answers its object, so calls chain.
local group = rkui.RadioButtonGroup:create()
local members = {rkui.RadioButton:create(IMG, IMG), rkui.RadioButton:create(IMG, IMG)}
for _, m in ipairs(members) do group:addRadioButton(m) end
local heard = {}
group:addEventListener(function(button, index, code) heard[#heard + 1] = {index, code} end)
members[1]:addEventListener(function(button, code) heard[#heard + 1] = {"member", code} end)
expect.truthy(rawequal(group:setSelectedButton(1):setSelectedButton(members[1]), group), "the group chains")
expect.eq(heard, {{"member", 1}, {1, 0}, {0, 0}}, "the first member left, the group twice")
local slider = rkui.Slider:create(IMG, IMG)
local percents = {}
slider:addEventListener(function(s, code) percents[#percents + 1] = s:getPercent() end)
expect.eq(slider:setPercent(30):setPercent(60):getPercent(), 60, "the slider chains")
expect.eq(percents, {30, 60}, "each change reported while the row runs")

-- Listener functions stay referenced while their widget lives, a replaced one too, and go with it.
local mapping = debug.getregistry().toluafix_refid_function_mapping
local function references()
    local n = 0
    for _ in pairs(mapping) do n = n + 1 end
    return n
end
test.frame() -- (the widgets above go first)
local before = references()
local short = rkui.CheckBox:create(IMG, IMG)
short:addTouchEventListener(function() end)
short:addTouchEventListener(function() end)
short:addEventListener(function() end)
expect.eq(references(), before + 3, "every installed function is referenced")
test.frame() -- the unowned box dies with the frame's pool
expect.truthy(tolua.isnull(short), "the box is gone")
expect.eq(references(), before, "its functions are released with it")
