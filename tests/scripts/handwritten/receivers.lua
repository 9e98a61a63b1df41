-- The hand-written rows of nodes, sprites, layers, menus, menu items, cameras and the view check
-- their object as the generated rows do: another class's object, the class table, nil or an
-- object already destroyed is refused with "invalid 'cobj' in function '...'" (after the count
-- check), and nothing is written into an object of another class.
local expect = require "expect"

local director = rk.Director:getInstance()
local scene = rk.Scene:create()
director:runWithScene(scene)
test.frame()

local sprite = rk.Sprite:create()
local action = rk.DelayTime:create(1)
scene:addChild(sprite)
-- A layer whose object is destroyed: made, never added, gone with the frame's pool.
local gone = rk.Layer:create()
test.frame()
expect.truthy(tolua.isnull(gone), "the layer is gone")

local f = function() end
local point = {x = 1, y = 2, z = 0}
local info = rk.PolygonInfo:new()
-- class, row, arguments after the object, objects of other classes tried as self
local rows = {
    {"rk.Layer", "registerScriptTouchHandler", {f}, {sprite, action}},
    {"rk.Layer", "unregisterScriptTouchHandler", {}, {sprite}},
    {"rk.Layer", "registerScriptKeypadHandler", {f}, {sprite}},
    {"rk.Layer", "unregisterScriptKeypadHandler", {}, {sprite}},
    {"rk.Layer", "registerScriptAccelerateHandler", {f}, {sprite}},
    {"rk.Layer", "unregisterScriptAccelerateHandler", {}, {sprite}},
    {"rk.Layer", "setTouchEnabled", {true}, {sprite, action}},
    {"rk.Layer", "isTouchEnabled", {}, {sprite}},
    {"rk.Layer", "setTouchMode", {1}, {sprite}},
    {"rk.Layer", "getTouchMode", {}, {sprite}},
    {"rk.Layer", "setSwallowsTouches", {true}, {sprite}},
    {"rk.Layer", "isSwallowsTouches", {}, {sprite}},
    {"rk.Layer", "setKeyboardEnabled", {true}, {sprite}},
    {"rk.Layer", "isKeyboardEnabled", {}, {sprite}},
    {"rk.Layer", "setAccelerometerEnabled", {true}, {sprite}},
    {"rk.Layer", "isAccelerometerEnabled", {}, {sprite}},
    {"rk.Menu", "alignItemsInRows", {1}, {sprite}},
    {"rk.Menu", "alignItemsInColumns", {1}, {sprite}},
    {"rk.MenuItem", "registerScriptTapHandler", {f}, {sprite}},
    {"rk.MenuItem", "unregisterScriptTapHandler", {}, {sprite}},
    {"rk.Camera", "unproject", {point}, {sprite}},
    {"rk.Camera", "unproject", {{width = 10, height = 10}, point, point}, {sprite}},
    {"rk.GLView", "getAllTouches", {}, {sprite}},
    {"rk.Node", "registerScriptHandler", {f}, {action}},
    {"rk.Node", "unregisterScriptHandler", {}, {action}},
    {"rk.Node", "scheduleUpdateWithPriorityLua", {f, 0}, {action}},
    {"rk.Node", "unscheduleUpdate", {}, {action}},
    {"rk.Node", "getPosition", {}, {action}},
    {"rk.Node", "enumerateChildren", {"a", f}, {action}},
    {"rk.Node", "setContentSize", {{width = 1, height = 1}}, {action}},
    {"rk.Node", "setAnchorPoint", {1, 1}, {action}},
    {"rk.Node", "setAdditionalTransform", {{a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0}}, {action}},
    {"rk.Node", "setRotationQuat", {{x = 0, y = 0, z = 0, w = 1}}, {action}},
    {"rk.Sprite", "setPolygonInfo", {info}, {scene, action}},
    {"rk.Sprite", "initWithPolygon", {info}, {scene, action}},
}

local registry = debug.getregistry()
local calls = 0
for _, r in ipairs(rows) do
    local class, row, args = r[1], r[2], r[3]
    local text = "invalid 'cobj' in function 'lua_rook_" .. class:sub(4) .. "_" .. row .. "'"
    local selves = {registry[class], false, gone}
    for _, other in ipairs(r[4]) do selves[#selves + 1] = other end
    for _, self in ipairs(selves) do
        local value = self or nil
        local what = class .. ":" .. row .. " on " .. tostring(value and (tolua.type(value) or value))
        expect.fails(function() registry[class][row](value, unpack(args, 1, table.maxn(args))) end, text, what)
        calls = calls + 1
    end
end
expect.truthy(calls > 100, "calls made: " .. calls)

-- The rows still take their own objects, and those of derived classes.
local layer = rk.LayerColor:create({r = 0, g = 0, b = 0, a = 255})
scene:addChild(layer)
layer:setTouchEnabled(true)
expect.eq(layer:isTouchEnabled(), true, "a derived layer")
layer:setTouchMode(1)
expect.eq(layer:getTouchMode(), 1, "its touch mode")
local x, y = sprite:setAnchorPoint(0, 0):getPosition()
expect.eq({x, y}, {0, 0}, "a sprite is a node")
local item = rk.MenuItemLabel:create(rk.Label:create())
item:registerScriptTapHandler(f)
item:unregisterScriptTapHandler()
local menu = rk.Menu:create(item)
menu:alignItemsInColumns(1)
expect.eq(#director:getOpenGLView():getAllTouches(), 0, "the view")
local camera = scene:getDefaultCamera()
expect.eq(type(camera:unproject(point)), "table", "the camera")
