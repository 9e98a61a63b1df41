-- A screen made in the UI editor: layout/demo.rsb, the binary layout that the layout serializer
-- writes from the editor's XML (../../layouts/demo.xml; tools/make_assets.cpp). Its widgets get
-- script callbacks here: the button spins the star, the slider sets the speed of the layout's
-- timeline (the star circling, growing and turning yellow), the list picks a fruit and the
-- status text changes colour when tapped. The timeline's frame event is counted.
local ui = require "demo.ui"

local layout = {}

local FILE = "layout/demo.rsb"
local LIST_SELECTED = 1 -- rkui.ListViewEventType.ONSELECTEDITEM_END
local SLIDER_CHANGED = 0 -- rkui.SliderEventType.percentChanged
local COLOURS = {{r = 160, g = 230, b = 255}, {r = 255, g = 180, b = 120}, {r = 170, g = 255, b = 150}}

function layout.create()
    local scene = rk.Scene:create()
    local root = rk.RSLoader:createNode(FILE)
    scene:addChild(root)

    local spin = root:getChildByName("spin")
    local speed = root:getChildByName("speed")
    local speedLabel = root:getChildByName("speedLabel")
    local status = root:getChildByName("status")
    local star = root:getChildByName("star")
    local fruits = root:getChildByName("fruits")

    -- The timeline loops over its 120 frames; the frame event at its middle is counted.
    local timeline = rk.RSLoader:createTimeline(FILE)
    root:runAction(timeline)
    timeline:gotoFrameAndPlay(0, true)
    local halfways = 0
    timeline:setFrameEventCallFunc(function(frame)
        if frame:getEvent() == "halfway" then
            halfways = halfways + 1
        end
    end)

    local spins = 0
    spin:addClickEventListener(function()
        spins = spins + 1
        star:runAction(rk.RotateBy:create(0.5, 360))
        status:setString("spun " .. spins .. (spins == 1 and " time" or " times"))
    end)

    speed:addEventListener(function(_, kind)
        if kind == SLIDER_CHANGED then
            local percent = speed:getPercent()
            timeline:setTimeSpeed(percent / 50)
            speedLabel:setString("speed " .. percent * 2 .. "%")
        end
    end)

    fruits:addEventListener(function(_, kind)
        if kind == LIST_SELECTED then
            local item = fruits:getItem(fruits:getCurSelectedIndex())
            status:setString("picked " .. item:getName() .. " (laps: " .. halfways .. ")")
        end
    end)

    local colour = 1
    status:addClickEventListener(function()
        colour = colour % #COLOURS + 1
        status:setTextColor({r = COLOURS[colour].r, g = COLOURS[colour].g, b = COLOURS[colour].b, a = 255})
    end)

    local widgets = #root:getChildren() + #fruits:getItems()
    return {scene = scene, summary = string.format("%d widgets, timeline of %d frames", widgets, timeline:getDuration())}
end

return layout
