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
local drawNode = rk.DrawNode:create()
local keyboard = rk.EventListenerKeyboard:create()
local points = {{x = 0, y = 0}, {x = 1, y = 1}}
local white = {r = 1, g = 1, b = 1, a = 1}
-- class, row, arguments after the object, objects of other classes tried as self, and the
-- binding name where it is not "lua_rook_<Class>_<row>"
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
    -- rows whose object, read as an engine object of their class, did nothing for any other
    {"rk.Node", "setContentSize", {"no size"}, {action}},
    {"rk.Node", "setAnchorPoint", {"no point"}, {action}},
    {"rk.Node", "isTouchEnabled", {}, {action}},
    {"rk.Node", "setTouchEnabled", {true}, {action}},
    {"rk.Node", "isTouchSwallowEnabled", {}, {action}},
    {"rk.Node", "setTouchSwallowEnabled", {true}, {action}},
    {"rk.Node", "isTouchCaptureEnabled", {}, {action}},
    {"rk.Node", "setTouchCaptureEnabled", {true}, {action}},
    {"rk.Node", "setTouchMode", {0}, {action}},
    {"rk.Node", "getTouchMode", {}, {action}},
    {"rk.Node", "removeTouchEvent", {}, {action}},
    {"rk.Node", "getCascadeBoundingBox", {}, {action}},
    {"rk.DrawNode", "drawPolygon", {points, 2, white, 1, white}, {sprite, action}},
    {"rk.DrawNode", "drawSolidPoly", {points, 2, white}, {sprite}},
    {"rk.DrawNode", "drawPoly", {points, 2, true, white}, {sprite}},
    {"rk.DrawNode", "drawPoints", {points, 2, white}, {sprite}},
    {"rk.DrawNode", "drawPoints", {points, 2, 3, white}, {sprite}},
    {"rk.DrawNode", "drawCardinalSpline", {points, 0.5, 4, white}, {sprite}},
    {"rk.DrawNode", "drawCatmullRom", {points, 4, white}, {sprite}},
    {"rk.DrawNode", "setBlendFunc", {1, 0}, {sprite, action}},
    {"rk.Sprite", "setBlendFunc", {1, 0}, {drawNode, action}},
    {"rk.LayerColor", "setBlendFunc", {1, 0}, {sprite}},
    {"rk.ParticleSystem", "setBlendFunc", {1, 0}, {sprite}},
    {"rk.SpriteBatchNode", "setBlendFunc", {1, 0}, {sprite}},
    {"rk.MotionStreak", "setBlendFunc", {1, 0}, {sprite}},
    {"rk.AtlasNode", "setBlendFunc", {1, 0}, {sprite}},
    {"rk.ParticleBatchNode", "setBlendFunc", {1, 0}, {sprite}},
    {"rk.Texture2D", "setTexParameters", {9729, 9729, 33071, 33071}, {sprite}},
    {"rk.SpriteBatchNode", "getDescendants", {}, {sprite}},
    {"rk.GLProgramState", "setVertexAttribPointer", {"a_position", 2, 5126, false, 0, 0}, {sprite}},
    {"rk.GLProgram", "getProgram", {}, {sprite}},
    {"rk.GLProgram", "setUniformLocationF32", {0, 1}, {sprite}},
    {"rk.GLProgram", "getUniform", {"u"}, {sprite}},
    {"rk.GLProgram", "getVertexAttrib", {"a"}, {sprite}},
    {"rk.GLProgram", "setUniformLocationWith2iv", {0, {1, 2}, 1}, {sprite}},
    {"rk.GLProgram", "setUniformLocationWith3iv", {0, {1, 2, 3}, 1}, {sprite}},
    {"rk.GLProgram", "setUniformLocationWith4iv", {0, {1, 2, 3, 4}, 1}, {sprite}},
    {"rk.GLProgram", "setUniformLocationWithMatrix2fv", {0, {1, 0, 0, 1}, 1}, {sprite}},
    {"rk.GLProgram", "setUniformLocationWithMatrix3fv", {0, {1, 0, 0, 0, 1, 0, 0, 0, 1}, 1}, {sprite}},
    {"rk.GLProgram", "setUniformLocationWithMatrix4fv", {0, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, 1},
        {sprite}},
    {"rk.TMXTiledMap", "getPropertiesForGID", {1}, {sprite}},
    {"rk.TMXLayer", "getTileGIDAt", {{x = 0, y = 0}}, {sprite}},
    {"rk.TMXLayer", "setTiles", {{1, 2}}, {sprite}},
    {"rk.Console", "send", {1, "text"}, {sprite}},
    {"rk.Console", "addCommand", {{name = "n", help = "h"}, f}, {sprite}},
    {"rk.TextureCache", "addImageAsync", {"none.png", f}, {sprite}},
    {"rk.Scheduler", "scheduleScriptFunc", {f, 0, false}, {sprite}},
    {"rk.Scheduler", "unscheduleScriptEntry", {1}, {sprite}},
    {"rk.ActionCamera", "reverse", {}, {sprite, action}},
    {"rk.GridAction", "reverse", {}, {sprite, action}},
    {"rk.OrbitCamera", "sphericalRadius", {1, 2, 3}, {sprite, action}},
    {"rk.EventListenerKeyboard", "registerScriptHandler", {f, 38}, {sprite}},
    {"rk.EventListenerKeyboard", "clone", {}, {sprite}},
    {"rk.EventListenerTouchOneByOne", "registerScriptHandler", {f, 40}, {sprite, keyboard}},
    {"rk.EventListenerTouchOneByOne", "clone", {}, {sprite, keyboard}},
    {"rk.EventListenerTouchAllAtOnce", "registerScriptHandler", {f, 44}, {sprite, keyboard}},
    {"rk.EventListenerTouchAllAtOnce", "clone", {}, {sprite, keyboard}},
    {"rk.EventListenerMouse", "registerScriptHandler", {f, 48}, {sprite, keyboard}},
    {"rk.EventListenerMouse", "clone", {}, {sprite, keyboard}},
    {"rk.EventDispatcher", "addCustomEventListener", {"a", f}, {sprite}},
    {"rk.RKBReader", "load", {"none.rkbi"}, {sprite}, "lua_rook_rookbuilder_RKBReader_load"},
    {"rk.RKBAnimationManager", "setCallFuncForLuaCallbackNamed", {rk.CallFunc:create(f), "k"}, {sprite},
        "lua_rook_rookbuilder_RKBAnimationManager_setCallFuncForLuaCallbackNamed"},
    {"rk.RKBProxy", "createRKBReader", {}, {sprite}},
    {"rk.RKBProxy", "readRKBFromFile", {"none.rkbi", false}, {sprite}},
    {"rk.RKBProxy", "setCallback", {sprite, f}, {sprite}},
    {"rk.AssetsManager", "setDelegate", {f, 0}, {sprite}, "lua_rook_extension_AssetsManager_setDelegate"},
}

local registry = debug.getregistry()
local calls = 0
for _, r in ipairs(rows) do
    local class, row, args = r[1], r[2], r[3]
    local text = "invalid 'cobj' in function '" .. (r[5] or "lua_rook_" .. class:sub(4) .. "_" .. row) .. "'"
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

-- Rows that check their arguments' types with the binding runtime's own checks, which let nil
-- through (and a destroyed object of their class): refused as the other rows refuse them.
local deadNode = rk.GLNode:create()
test.frame()
expect.truthy(tolua.isnull(deadNode), "the GL node is gone")
local centre = rk.NotificationCenter:getInstance()
local checked = {
    {"GLNode:setShaderProgram", function(x) rk.GLNode.setShaderProgram(x, nil) end, "lua_rook_GLNode_setShaderProgram"},
    {"GLNode:registerScriptDrawHandler", function(x) rk.GLNode.registerScriptDrawHandler(x, f) end,
        "lua_rook_GLNode_registerScriptDrawHandler"},
    {"GLNode:unregisterScriptDrawHandler", function(x) rk.GLNode.unregisterScriptDrawHandler(x) end,
        "lua_rook_GLNode_unregisterScriptDrawHandler"},
    {"SkeletonAnimation:registerSpineEventHandler", function(x) sp.SkeletonAnimation.registerSpineEventHandler(x, f, 0) end,
        "lua_rook_spine_SkeletonAnimation_registerSpineEventHandler"},
    {"SkeletonAnimation:unregisterSpineEventHandler", function(x) sp.SkeletonAnimation.unregisterSpineEventHandler(x, 0) end,
        "lua_rook_spine_SkeletonAnimation_unregisterSpineEventHandler"},
    {"NotificationCenter:addScriptObserver", function(x) rk.NotificationCenter.addScriptObserver(x, sprite, f, "a") end,
        "lua_rook_NotificationCenter_addScriptObserver"},
    {"NotificationCenter:postNotification", function(x) rk.NotificationCenter.postNotification(x, "a") end,
        "lua_rook_NotificationCenter_postNotification"},
}
for _, c in ipairs(checked) do
    expect.fails(function() c[2](nil) end, "invalid 'cobj' in function '" .. c[3] .. "'", c[1] .. " on nil")
end
for i = 1, 3 do
    expect.fails(function() checked[i][2](deadNode) end, "invalid 'cobj' in function '" .. checked[i][3] .. "'",
        checked[i][1] .. " on a destroyed GL node")
end
expect.eq(centre:getObserverCount(), 0, "no observer kept")
-- The properties of a socket read on nil raise the argument error of a value of another type.
for _, property in ipairs({"url", "protocol"}) do
    expect.fails(function() return rawget(registry["rk.WebSocket"], ".get")[property](nil) end,
        "error in function '" .. property .. "'.\n     argument #1 is 'nil'; 'rk.WebSocket' expected.", property .. " of nil")
end
