-- The root object, console, texture, touch, event and component rows.
local expect = require "expect"

-- A texture made by "new" is owned by the frame's pool: retain keeps it past the drain.
local texture = rk.Texture2D:new()
expect.eq(tolua.type(texture), "rk.Texture2D", "constructed type")
expect.eq(texture:getReferenceCount(), 1, "count in the frame that made it")
expect.truthy(rawequal(texture:retain(), texture), "retain answers the object")
expect.eq(texture:getReferenceCount(), 2, "retained")
test.frame()
expect.truthy(not tolua.isnull(texture), "a retained texture survives the drain")
expect.eq(texture:getReferenceCount(), 1, "count after the drain")
expect.eq(texture:getPixelsWide(), 0, "an empty texture")
expect.eq(texture:getStringForFormat(), nil, "no format yet")
expect.eq(texture:setMaxS(0.5):getMaxS(), 0.5, "setter chains")
expect.truthy(rawequal(rk.Texture2D:setDefaultAlphaPixelFormat(2), rk.Texture2D), "a static setter answers the class table")
expect.eq(rk.Texture2D:getDefaultAlphaPixelFormat(), 2, "default format")
rk.Texture2D:setDefaultAlphaPixelFormat(0)

-- The long text form with three arguments takes the declared defaults for the other five.
local short, long = rk.Texture2D:new(), rk.Texture2D:new()
expect.truthy(short:initWithString("Hello", "DejaVu Sans", 20), "three-argument text")
expect.truthy(long:initWithString("Hello", "DejaVu Sans", 20, {width = 0, height = 0}, 1, 0, true, 0), "eight arguments")
expect.truthy(short:getPixelsWide() > 0, "text drawn")
expect.eq({short:getPixelsWide(), short:getPixelsHigh()}, {long:getPixelsWide(), long:getPixelsHigh()}, "same defaults")
expect.truthy(rk.Texture2D:new():initWithString("Hi", {fontName = "DejaVu Sans", fontSize = 16}), "font definition form")
texture:release()
expect.truthy(tolua.isnull(texture), "released to zero")

-- Touches: the first call stores the start point; later calls move the current point into
-- the previous one.
local touch = rk.Touch:new()
expect.eq(touch:getId(), 0, "a new touch")
touch:setTouchInfo(1, 10, 20)
for _, getter in ipairs({"getLocationInView", "getPreviousLocationInView", "getStartLocationInView"}) do
    expect.eq(touch[getter](touch), {x = 10, y = 20}, getter .. " after the first call")
end
touch:setTouchInfo(1, 30, 40)
expect.eq(touch:getLocationInView(), {x = 30, y = 40}, "moved")
expect.eq(touch:getPreviousLocationInView(), {x = 10, y = 20}, "previous")
expect.eq(touch:getStartLocationInView(), {x = 10, y = 20}, "start stays")
touch:setTouchInfo(7, 1, 2, 0.5, 1)
expect.eq({touch:getId(), touch:getCurrentForce(), touch:getMaxForce()}, {7, 0.5, 1}, "id and forces")

-- Events.
local event = rk.Event:new(4)
expect.eq(event:getType(), 4, "event type")
expect.eq(event:getCurrentTarget(), nil, "no current target")
expect.truthy(not event:isStopped() and event:stopPropagation():isStopped(), "stopped")
expect.eq(rk.EventTouch:new():setEventCode(2):getEventCode(), 2, "event code")
expect.eq(tolua.type(rk.EventKeyboard:new(124, true)), "rk.EventKeyboard", "keyboard event")

-- Components.
local component = rk.Component:create()
local owner = rk.Node:create()
expect.truthy(component:setName("brain"):setOwner(owner):getOwner() == owner, "owner")
expect.eq(component:getName(), "brain", "name")
expect.truthy(component:isEnabled() and not component:setEnabled(false):isEnabled(), "enabled flag")
expect.eq(component:setOwner(nil):getOwner(), nil, "nil owner")

local cases = {
    {function() texture:getMaxS() end, "invalid 'cobj' in function 'lua_rook_Texture2D_getMaxS'"},
    {function() rk.Texture2D:new():setMaxT("x") end, "invalid arguments in function 'lua_rook_Texture2D_setMaxT'"},
    {function() rk.Texture2D:new():initWithString("a", "b", 1, {}, 1, 0, true, 0, 9) end,
     "rk.Texture2D:initWithString has wrong number of arguments: 9, was expecting 3 \n"},
    {function() rk.Texture2D:new():initWithImage(rk.Node:create()) end,
     "rk.Texture2D:initWithImage has wrong number of arguments: 1, was expecting 1 \n"},
    {function() rk.Texture2D:getDefaultAlphaPixelFormat(1) end,
     "rk.Texture2D:getDefaultAlphaPixelFormat has wrong number of arguments: 1, was expecting 0\n "},
    {function() touch:getId(1) end, "rk.Touch:getID has wrong number of arguments: 1, was expecting 0 \n"},
    {function() touch:setTouchInfo(1, 2, "x") end, "rk.Touch:setTouchInfo has wrong number of arguments: 3, was expecting 3 \n"},
    {function() rk.EventKeyboard:new(1) end, "rk.EventKeyboard:EventKeyboard has wrong number of arguments: 1, was expecting 2 \n"},
    {function() rk.Event:new("key") end, "invalid arguments in function 'lua_rook_Event_constructor'"},
    {function() component:setOwner(touch) end, "invalid arguments in function 'lua_rook_Component_setOwner'"},
    {function() rk.Director:getInstance():getConsole():setCommandSeparator({}) end,
     "invalid arguments in function 'lua_rook_Console_setCommandSeparator'"},
}
for i, c in ipairs(cases) do
    expect.fails(c[1], c[2], "case " .. i)
end
