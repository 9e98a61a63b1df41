-- The hand-written rows of nodes, sprites, layers, menus, menu items, cameras and the view, and
-- the field accessors of values that are no engine objects, check their object as the generated
-- rows do: another class's object, the class table, nil or an object already destroyed is
-- refused with "invalid 'cobj' in function '...'" (after the count check), and nothing is read
-- from or written into an object of another class.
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

-- Field reads and writes of values that are no engine objects, read on the class (the runtime
-- calls the read with no value) or taken out of the class's ".get" and ".set" tables, check their
-- object as the rows do: nil, a number, another class's object or value, a destroyed object.
local profile = rkexp.AudioProfile:new()
local box, ray = rk.AABB:new(), rk.Ray:new()
local rect = {x = 0, y = 0, width = 1, height = 1}
-- class, binding prefix, fields with a value to write, values of other classes
local valueClasses = {
    {"rkexp.AudioProfile", "lua_rook_audioengine_AudioProfile", {{"name", "a"}, {"maxInstances", 1}, {"minDelay", 0.5}},
        {sprite, box}},
    {"rk.AABB", "lua_rook_3d_AABB", {{"_min", point}, {"_max", point}}, {sprite, ray, profile}},
    {"rk.OBB", "lua_rook_3d_OBB", {{"_center", point}, {"_xAxis", point}, {"_yAxis", point}, {"_zAxis", point},
        {"_extents", point}}, {sprite, box, profile}},
    {"rk.Ray", "lua_rook_3d_Ray", {{"_origin", point}, {"_direction", point}}, {sprite, box, profile}},
    {"rk.PolygonInfo", "lua_rook_PolygonInfo", {{"rect", rect}, {"filename", "a.png"}}, {sprite, box}},
}
local fieldCalls = 0
for _, c in ipairs(valueClasses) do
    local class, prefix = c[1], c[2]
    local get, set = rawget(registry[class], ".get"), rawget(registry[class], ".set")
    for _, field in ipairs(c[3]) do
        local name, written = field[1], field[2]
        local readText = "invalid 'cobj' in function '" .. prefix .. "_get_" .. name .. "'"
        local writeText = "invalid 'cobj' in function '" .. prefix .. "_set_" .. name .. "'"
        expect.fails(function() return registry[class][name] end, readText, class .. "." .. name .. " read on the class")
        local selves = {false, 5, "x", registry[class], gone}
        for _, other in ipairs(c[4]) do selves[#selves + 1] = other end
        for _, self in ipairs(selves) do
            local value = self or nil
            local what = class .. "." .. name .. " of " .. tostring(value and (tolua.type(value) or value))
            expect.fails(function() return get[name](value, name) end, readText, what .. " read")
            expect.fails(function() set[name](value, written) end, writeText, what .. " written")
            fieldCalls = fieldCalls + 2
        end
    end
end
expect.eq(fieldCalls, 2 * (7 * 3 + 8 * 2 + 8 * 5 + 8 * 2 + 7 * 2), "field calls made")
-- The fields still read and write their own values.
profile.name, profile.maxInstances = "steps", 3
expect.eq({profile.name, profile.maxInstances}, {"steps", 3}, "a profile's fields")
box._max = {x = 2, y = 2, z = 2}
expect.eq(box._max, {x = 2, y = 2, z = 2}, "a box's field")
info.filename = "a.png"
expect.eq(info.filename, "a.png", "a polygon's field")
