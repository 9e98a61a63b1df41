-- The extension controls from scripts: the control base and its states, the push button with
-- per-state titles, control-event handlers per event bit (touches injected through the view),
-- the colour pickers, potentiometer, slider, stepper and switch, and the texts of wrong calls.
-- The colour picker's sprite sheet comes from the sample bundle's extensions/ folder.
local expect = require "expect"
local scenes = require "scenes"

local wrongcalls = require "wrongcalls"
local w = wrongcalls.count
local B, N, NS, L = wrongcalls.METHOD, wrongcalls.MANUAL, wrongcalls.STATIC, wrongcalls.OVERLOADED
test.png("ec_track.png", 40, 40, 90, 90, 90)
test.png("ec_bar.png", 100, 10, 0, 0, 255)
test.png("ec_thumb.png", 10, 10, 255, 128, 0)
local function sprite(name) return rk.Sprite:create(name or "ec_thumb.png") end
local scene = scenes.run()

-- The control base: states 1, 2, 4 and the virtual setters.
local control = rk.Control:create()
scene:addChild(control)
expect.eq(control:getState(), 1, "normal")
expect.eq(control:setHighlighted(true):getState(), 1, "a plain control keeps no highlighted state")
expect.eq(control:setEnabled(false):getState(), 4, "disabled")
expect.eq({control:isEnabled(), control:isHighlighted(), control:setSelected(true):isSelected()}, {false, true, true})
expect.eq(control:hasVisibleParents(), true)
local slider = rk.ControlSlider:create("ec_bar.png", "ec_bar.png", "ec_thumb.png")
scene:addChild(slider)
rk.Control.setEnabled(slider, false)
expect.eq(slider:getThumbSprite():getOpacity(), 128, "the base row reaches the slider's own override")

-- The push button.
local button = rk.ControlButton:create("Press", "DejaVu Sans", 20)
expect.eq({tolua.type(button), button:getTitleForState(1), button:getTitleForState(2), button:getCurrentTitle()},
          {"rk.ControlButton", "Press", "Press", "Press"}, "a title button; a state without title shows the normal one")
button:setTitleForState("Held", 2):setTitleColorForState({r = 255, g = 0, b = 0}, 2)
expect.eq({button:getTitleForState(2), button:getTitleColorForState(2)}, {"Held", {r = 255, g = 0, b = 0}})
expect.eq(button:setHighlighted(true):getState(), 2, "a button highlighted")
expect.eq(button:setHighlighted(false):setEnabled(false):getState(), 4, "disabled")
button:setEnabled(true)
expect.eq(button:setMargins(10, 4):getHorizontalOrigin(), 10)
expect.eq(button:getVerticalMargin(), 4)
expect.eq(button:setZoomOnTouchDown(false):getZoomOnTouchDown(), false)
expect.eq(button:setScaleRatio(1.5):getScaleRatio(), 1.5)
expect.eq(tolua.type(button:getBackgroundSprite()), "rkui.Scale9Sprite")
expect.eq(tolua.type(button:getTitleLabel()), "rk.Label")
local label = rk.Label:createWithSystemFont("L", "DejaVu Sans", 16)
local fixed = rk.ControlButton:create(label, rkui.Scale9Sprite:create("ec_track.png"), false)
expect.eq({fixed:doesAdjustBackgroundImage(), fixed:getTitleLabel() == label}, {false, true}, "label, background, no adjusting")
expect.eq(tolua.type(rk.ControlButton:create(rkui.Scale9Sprite:create("ec_track.png"))), "rk.ControlButton")
expect.eq(rk.ControlButton:new():initWithTitleAndFontNameAndFontSize("t", "DejaVu Sans", 12), true)

-- Control events: one function for touch-down and touch-up-inside (mask 33), each call with the
-- mask the control sent; unregistering the touch-down bit leaves the function on the other.
button:setZoomOnTouchDown(false)
button:setPosition(480, 320)
scene:addChild(button)
test.frame()
local calls = {}
button:registerControlEventHandler(function(sender, mask)
    expect.truthy(rawequal(sender, button), "the button sends")
    calls[#calls + 1] = mask
end, 33)
local function tap()
    test.touch("began", {1, 480, 320})
    test.touch("ended", {1, 480, 320})
end
tap()
expect.eq(calls, {1, 32}, "touch down, then touch up inside")
calls = {}
button:unregisterControlEventHandler(33)
tap()
expect.eq(calls, {32}, "only the lowest bit unregistered; the other keeps its function")
button:unregisterControlEventHandler(32)
calls = {}
tap()
expect.eq(calls, {}, "none left")
local valueChanges = {}
slider:setEnabled(true)
slider:registerControlEventHandler(function(sender, mask) valueChanges[#valueChanges + 1] = {sender:getValue(), mask} end, 256)
expect.truthy(rawequal(slider:setValue(0.75), slider), "a setter that sends an event still chains")
expect.eq(valueChanges, {{0.75, 256}}, "value changed while the row ran")
button:registerControlEventHandler(function() end, 0) -- no event takes it

-- Pickers.
local picker = rk.ControlColourPicker:create()
expect.eq({tolua.type(picker), tolua.type(picker:getHuePicker()), tolua.type(picker:getcolourPicker())},
          {"rk.ControlColourPicker", "rk.ControlHuePicker", "rk.ControlSaturationBrightnessPicker"})
local hue = rk.ControlHuePicker:new()
local holder = rk.Node:create()
scene:addChild(holder)
expect.eq(hue:initWithTargetAndPos(holder, {x = 10}), true)
expect.eq(hue:getStartPos(), {x = 10, y = 0}, "a missing y reads 0")
expect.truthy(rawequal(hue:setHue(90):setHuePercentage(0.5), hue), "setters chain")
expect.eq(hue:getHuePercentage(), 0.5)
local square = rk.ControlSaturationBrightnessPicker:create(holder, {x = 50, y = 50})
expect.eq({square:getStartPos(), tolua.type(square:getOverlay())}, {{x = 50, y = 50}, "rk.Sprite"})

-- Potentiometer, slider, stepper, switch.
local knob = rk.ControlPotentiometer:create("ec_track.png", "ec_track.png", "ec_thumb.png")
expect.eq(knob:distanceBetweenPointAndPoint({x = 0, y = 0}, {x = 3, y = 4}), 5)
expect.near(knob:angleInDegreesBetweenLineFromPoint_toPoint_toLineFromPoint_toPoint({x = 0, y = 0}, {x = 1, y = 0},
    {x = 0, y = 0}, {x = 0, y = 1}), 90, 1e-4, "a quarter turn")
knob:setMinimumValue(0):setMaximumValue(10):setValue(4)
expect.eq({knob:getValue(), tolua.type(knob:getProgressTimer())}, {4, "rk.ProgressTimer"})
local spriteSlider = rk.ControlSlider:create(sprite("ec_bar.png"), sprite("ec_bar.png"), sprite())
expect.eq(tolua.type(spriteSlider), "rk.ControlSlider", "three sprites")
expect.eq(tolua.type(rk.ControlSlider:create("ec_bar.png", "ec_bar.png", "ec_thumb.png", "ec_thumb.png")),
          "rk.ControlSlider", "four files")
expect.eq(rk.ControlSlider:new():initWithSprites(sprite(), sprite(), sprite(), sprite()), true)
spriteSlider:setValue(0.1)
expect.eq(spriteSlider:getValue(), 0.10000000149011612, "a float")
local stepper = rk.ControlStepper:create(sprite(), sprite())
stepper:setMaximumValue(1):setValue(0.1)
expect.eq({stepper:getValue(), tolua.type(stepper:getMinusLabel())}, {0.1, "rk.Label"}, "a double")
stepper:setValueWithSendingEvent(0.3, false):setWraps(true)
expect.eq(stepper:getValue(), 0.3)
local switch = rk.ControlSwitch:create(sprite("ec_bar.png"), sprite(), sprite(), sprite())
expect.eq({switch:isOn(), switch:setOn(false):isOn(), switch:setOn(true, true):isOn(), switch:hasMoved()},
          {true, false, true, false})
local labelled = rk.ControlSwitch:create(sprite("ec_bar.png"), sprite(), sprite(), sprite(),
    rk.Label:createWithSystemFont("on", "DejaVu Sans", 10), rk.Label:createWithSystemFont("off", "DejaVu Sans", 10))
expect.eq(tolua.type(labelled), "rk.ControlSwitch")

local f = function() end
local cases = {
    {function() rk.Control:create(1) end, w("rk.Control:create", 1, 0, NS)},
    {function() rk.Control:new(1) end, w("rk.Control:Control", 1, 0, B)},
    {function() control:setEnabled(1) end, "invalid arguments in function 'lua_rook_extension_Control_setEnabled'"},
    {function() control:isTouchInside(nil) end, "invalid arguments in function 'lua_rook_extension_Control_isTouchInside'"},
    {function() rk.ControlButton:create("a", "b", true) end, w("rk.ControlButton:create", 3, 3, L)},
    {function() rk.ControlButton:create(1, 2, 3, 4) end, w("rk.ControlButton:create", 4, 3, L)},
    {function() button:setTitleForState("a") end, w("rk.ControlButton:setTitleForState", 1, 2, B)},
    {function() button:setMargins("a", 1) end, "invalid arguments in function 'lua_rook_extension_ControlButton_setMargins'"},
    {function() button:registerControlEventHandler(f) end,
        string.format("%s function of Control has wrong number of arguments: %d, was expecting %d\n",
                      "rk.Control:registerControlEventHandler", 1, 2)},
    {function() button:unregisterControlEventHandler() end,
        string.format("%s function of Control  has wrong number of arguments: %d, was expecting %d\n",
                      "rk.Control:unregisterControlEventHandler", 0, 1)},
    {function() rk.Control.registerControlEventHandler(holder, f, 1) end,
        "invalid 'cobj' in function 'lua_rook_Extension_Control_registerControlEventHandler'"},
    {function() rk.ControlColourPicker:create(1) end, w("rk.ControlColourPicker:create", 1, 0, NS)},
    {function() rk.ControlHuePicker:new(1) end, w("rk.ControlHuePicker:ControlHuePicker", 1, 0, B)},
    {function() knob:setValue("x") end, "invalid arguments in function 'lua_rook_extension_ControlPotentiometer_setValue'"},
    {function() rk.ControlSlider:new():initWithSprites(sprite(), sprite()) end,
        w("rk.ControlSlider:initWithSprites", 2, 3, B)},
    {function() rk.ControlSlider:create("a", "b") end, w("rk.ControlSlider:create", 2, 4, L)},
    {function() rk.ControlSwitch:create(sprite(), sprite(), sprite(), sprite(), sprite()) end,
        w("rk.ControlSwitch:create", 5, 6, L)},
    {function() switch:setOn() end, w("rk.ControlSwitch:setOn", 0, 2, B)},
    {function() switch:setOn(1) end, w("rk.ControlSwitch:setOn", 1, 2, B)},
    {function() rk.ControlStepper:create(sprite()) end, w("rk.ControlStepper:create", 1, 2, NS)},
}
wrongcalls.check(cases)
