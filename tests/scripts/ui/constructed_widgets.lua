-- Every row of the widgets ("rkui") and of the extension controls and views ("rk") called on
-- objects made by "new", by "create" without arguments and by the create forms below, with
-- arguments of every kind, and every such object drawn and touched (see lib/sweep.lua).
local expect = require "expect"
local sweep = require "sweep"

test.png("sweep_image.png", 24, 16, 90, 160, 220)
test.png("sweep_thumb.png", 8, 8, 255, 128, 0)
local IMAGE, THUMB = "sweep_image.png", "sweep_thumb.png"
local function sprite(name) return rk.Sprite:create(name or THUMB) end
local SIZE = {width = 120, height = 40}

-- Objects made whole from images, for the classes whose create forms take them.
local makers = {
    ["rkui.Button"] = {{"images", function() return rkui.Button:create(IMAGE, THUMB, IMAGE) end}},
    ["rkui.CheckBox"] = {{"images", function() return rkui.CheckBox:create(IMAGE, THUMB, IMAGE, THUMB, IMAGE) end}},
    ["rkui.RadioButton"] = {{"images", function() return rkui.RadioButton:create(IMAGE, THUMB) end}},
    ["rkui.ImageView"] = {{"image", function() return rkui.ImageView:create(IMAGE) end}},
    ["rkui.LoadingBar"] = {{"image", function() return rkui.LoadingBar:create(IMAGE, 40) end}},
    ["rkui.Slider"] = {{"images", function() return rkui.Slider:create(IMAGE, THUMB) end}},
    ["rkui.Text"] = {{"text", function() return rkui.Text:create("sweep", "DejaVu Sans", 14) end}},
    ["rkui.TextField"] = {{"text", function() return rkui.TextField:create("sweep", "DejaVu Sans", 14) end}},
    ["rkui.EditBox"] = {{"image", function() return rkui.EditBox:create(SIZE, IMAGE) end}},
    ["rkui.TabHeader"] = {{"images", function() return rkui.TabHeader:create("tab", IMAGE, THUMB) end}},
    ["rkui.RichElementText"] = {{"text", function()
        return rkui.RichElementText:create(1, {r = 255, g = 0, b = 0}, 255, "sweep", "DejaVu Sans", 14)
    end}},
    ["rkui.RichElementImage"] = {{"image", function()
        return rkui.RichElementImage:create(1, {r = 255, g = 255, b = 255}, 255, IMAGE)
    end}},
    ["rk.ControlButton"] = {{"title", function() return rk.ControlButton:create("sweep", "DejaVu Sans", 14) end}},
    ["rk.ControlSlider"] = {{"images", function() return rk.ControlSlider:create(IMAGE, IMAGE, THUMB) end}},
    ["rk.ControlStepper"] = {{"sprites", function() return rk.ControlStepper:create(sprite(), sprite()) end}},
    ["rk.ControlSwitch"] = {{"sprites", function()
        return rk.ControlSwitch:create(sprite(IMAGE), sprite(IMAGE), sprite(IMAGE), sprite())
    end}},
    ["rk.ControlPotentiometer"] = {{"images", function()
        return rk.ControlPotentiometer:create(IMAGE, IMAGE, THUMB)
    end}},
    ["rk.ControlHuePicker"] = {{"sheet", function()
        return rk.ControlHuePicker:create(rk.Node:create(), {x = 0, y = 0})
    end}},
    ["rk.ControlSaturationBrightnessPicker"] = {{"sheet", function()
        return rk.ControlSaturationBrightnessPicker:create(rk.Node:create(), {x = 0, y = 0})
    end}},
    ["rk.TableView"] = {{"size", function() return rk.TableView:create(SIZE) end}},
}
-- The colour pickers' frames.
rk.ControlColourPicker:create()

local classes, calls = sweep.run({ui = true, extension = true}, {create = true, makers = makers, inherited = true})
expect.truthy(classes > 45 and calls > 100000, "swept " .. classes .. " classes with " .. calls .. " calls")
