-- Userdata that carry no engine object, given to the hand-written rows where they take one: a
-- file of the io library, proxies with and without a metatable, an lpeg pattern, and a plain
-- value of a bound class that is no engine object (the file utilities). Each call is refused
-- with a script error naming the row; none is taken for an engine object. Engine objects of
-- every kind still go through, whatever their class was registered under.
local expect = require "expect"

local director = rk.Director:getInstance()
local scene = rk.Scene:createWithPhysics()
director:runWithScene(scene)
test.frame()

local foreign = {
    {"io.stdout", io.stdout},
    {"newproxy(true)", newproxy(true)},
    {"newproxy(false)", newproxy(false)},
    {"rk.FileUtils", rk.FileUtils:getInstance()},
}
local hasLpeg, lpeg = pcall(require, "lpeg")
if hasLpeg then foreign[#foreign + 1] = {"an lpeg pattern", lpeg.P("a")} end

local proxy = rk.RKBProxy:create()
local f = function() end
-- label, function of the foreign value (and the text where it is not that of the engine object
-- read: the notification centre checks its arguments' types itself, with the runtime's error,
-- and a row's own object is refused with "invalid 'cobj'")
local rows = {
    {"Sequence:create", function(x) return rk.Sequence:create(x) end},
    {"Sequence:create(list)", function(x) return rk.Sequence:create({rk.DelayTime:create(1), x}) end},
    {"Spawn:create", function(x) return rk.Spawn:create(rk.DelayTime:create(1), x) end},
    {"Menu:create", function(x) return rk.Menu:create(x) end},
    {"MenuItemToggle:create", function(x) return rk.MenuItemToggle:create(x) end},
    {"MenuItemLabel:create", function(x) return rk.MenuItemLabel:create(x) end},
    {"MenuItemSprite:create", function(x) return rk.MenuItemSprite:create(x, x) end},
    {"MenuItemSprite:create(disabled)",
        function(x) return rk.MenuItemSprite:create(rk.Sprite:create(), rk.Sprite:create(), x) end},
    {"Scene:setNavMesh", function(x) return scene:setNavMesh(x) end},
    {"Scene:setNavMeshDebugCamera", function(x) return scene:setNavMeshDebugCamera(x) end},
    {"Scene:setPhysics3DDebugCamera", function(x) return scene:setPhysics3DDebugCamera(x) end},
    {"utils:findChildren", function(x) return rk.utils:findChildren(x, "a") end},
    {"utils.findChild", function(x) return rk.utils.findChild(x, "a") end},
    {"RKBProxy:readRKBFromFile", function(x) return proxy:readRKBFromFile("none.rkbi", x) end},
    {"RKBProxy:setCallback", function(x) return proxy:setCallback(x, f) end},
    {"RKBProxy:getNodeTypeName", function(x) return proxy:getNodeTypeName(x) end},
    {"NotificationCenter:addScriptObserver",
        function(x) return rk.NotificationCenter:getInstance():addScriptObserver(x, f, "a") end,
        "error in function 'addScriptObserver'"},
    -- the object itself, refused as the generated rows refuse it
    {"GLProgram:getProgram", function(x) return rk.GLProgram.getProgram(x) end,
        "invalid 'cobj' in function 'lua_rook_GLProgram_getProgram'"},
    {"DrawNode:drawPoints",
        function(x) return rk.DrawNode.drawPoints(x, {{x = 0, y = 0}}, 1, {r = 1, g = 1, b = 1, a = 1}) end,
        "invalid 'cobj' in function 'lua_rook_DrawNode_drawPoints'"},
    {"Sprite:setBlendFunc", function(x) return rk.Sprite.setBlendFunc(x, 1, 0) end,
        "invalid 'cobj' in function 'lua_rook_Sprite_setBlendFunc'"},
    {"TMXLayer:getTileGIDAt", function(x) return rk.TMXLayer.getTileGIDAt(x, {x = 0, y = 0}) end,
        "invalid 'cobj' in function 'lua_rook_TMXLayer_getTileGIDAt'"},
    {"EventDispatcher:addCustomEventListener",
        function(x) return rk.EventDispatcher.addCustomEventListener(x, "a", f) end,
        "invalid 'cobj' in function 'lua_rook_EventDispatcher_addCustomEventListener'"},
}
local white = {r = 1, g = 1, b = 1, a = 1}
local point = {x = 0, y = 0, z = 0}
local function cobj(binding) return "invalid 'cobj' in function '" .. binding .. "'" end
-- label, call, binding of rows and field accessors that take their own object so
local own = {
    {"Node:isTouchEnabled", function(x) return rk.Node.isTouchEnabled(x) end, "lua_rook_Node_isTouchEnabled"},
    {"Node:setTouchMode", function(x) return rk.Node.setTouchMode(x, 0) end, "lua_rook_Node_setTouchMode"},
    {"Node:getCascadeBoundingBox", function(x) return rk.Node.getCascadeBoundingBox(x) end,
        "lua_rook_Node_getCascadeBoundingBox"},
    {"DrawNode:drawPolygon",
        function(x) return rk.DrawNode.drawPolygon(x, {{x = 0, y = 0}}, 1, white, 1, white) end,
        "lua_rook_DrawNode_drawPolygon"},
    {"DrawNode:drawCatmullRom", function(x) return rk.DrawNode.drawCatmullRom(x, {{x = 0, y = 0}}, 4, white) end,
        "lua_rook_DrawNode_drawCatmullRom"},
    {"LayerColor:setBlendFunc", function(x) return rk.LayerColor.setBlendFunc(x, 1, 0) end,
        "lua_rook_LayerColor_setBlendFunc"},
    {"Texture2D:setTexParameters", function(x) return rk.Texture2D.setTexParameters(x, 9729, 9729, 33071, 33071) end,
        "lua_rook_Texture2D_setTexParameters"},
    {"SpriteBatchNode:getDescendants", function(x) return rk.SpriteBatchNode.getDescendants(x) end,
        "lua_rook_SpriteBatchNode_getDescendants"},
    {"GLProgramState:setVertexAttribPointer",
        function(x) return rk.GLProgramState.setVertexAttribPointer(x, "a_position", 2, 5126, false, 0, 0) end,
        "lua_rook_GLProgramState_setVertexAttribPointer"},
    {"GLProgram:getUniform", function(x) return rk.GLProgram.getUniform(x, "u") end, "lua_rook_GLProgram_getUniform"},
    {"GLProgram:setUniformLocationWith2iv", function(x) return rk.GLProgram.setUniformLocationWith2iv(x, 0, {1, 2}, 1) end,
        "lua_rook_GLProgram_setUniformLocationWith2iv"},
    {"TMXTiledMap:getPropertiesForGID", function(x) return rk.TMXTiledMap.getPropertiesForGID(x, 1) end,
        "lua_rook_TMXTiledMap_getPropertiesForGID"},
    {"TMXLayer:setTiles", function(x) return rk.TMXLayer.setTiles(x, {1}) end, "lua_rook_TMXLayer_setTiles"},
    {"Console:send", function(x) return rk.Console.send(x, 1, "text") end, "lua_rook_Console_send"},
    {"TextureCache:addImageAsync", function(x) return rk.TextureCache.addImageAsync(x, "none.png", f) end,
        "lua_rook_TextureCache_addImageAsync"},
    {"Scheduler:scheduleScriptFunc", function(x) return rk.Scheduler.scheduleScriptFunc(x, f, 0, false) end,
        "lua_rook_Scheduler_scheduleScriptFunc"},
    {"ActionCamera:reverse", function(x) return rk.ActionCamera.reverse(x) end, "lua_rook_ActionCamera_reverse"},
    {"OrbitCamera:sphericalRadius", function(x) return rk.OrbitCamera.sphericalRadius(x, 1, 2, 3) end,
        "lua_rook_OrbitCamera_sphericalRadius"},
    {"EventListenerKeyboard:clone", function(x) return rk.EventListenerKeyboard.clone(x) end,
        "lua_rook_EventListenerKeyboard_clone"},
    {"RKBReader:load", function(x) return rk.RKBReader.load(x, "none.rkbi") end, "lua_rook_rookbuilder_RKBReader_load"},
    {"RKBProxy:createRKBReader", function(x) return rk.RKBProxy.createRKBReader(x) end,
        "lua_rook_RKBProxy_createRKBReader"},
    {"AssetsManager:setDelegate", function(x) return rk.AssetsManager.setDelegate(x, f, 0) end,
        "lua_rook_extension_AssetsManager_setDelegate"},
    {"Manifest:getSearchPaths", function(x) return rk.Manifest.getSearchPaths(x) end,
        "lua_rook_extension_Manifest_getSearchPaths"},
    {"ParticleSystem3D:getParticlePool", function(x) return rk.ParticleSystem3D.getParticlePool(x) end,
        "lua_rook_Extension_ParticleSystem3D_getParticlePool"},
    -- field accessors of values that are no engine objects
    {"AudioProfile.name read", function(x) return rkexp.AudioProfile[".get"].name(x, "name") end,
        "lua_rook_audioengine_AudioProfile_get_name"},
    {"AudioProfile.name written", function(x) rkexp.AudioProfile[".set"].name(x, "a") end,
        "lua_rook_audioengine_AudioProfile_set_name"},
    {"AudioProfile.maxInstances written", function(x) rkexp.AudioProfile[".set"].maxInstances(x, 2) end,
        "lua_rook_audioengine_AudioProfile_set_maxInstances"},
    {"AudioProfile.minDelay read", function(x) return rkexp.AudioProfile[".get"].minDelay(x, "minDelay") end,
        "lua_rook_audioengine_AudioProfile_get_minDelay"},
    {"AABB._min read", function(x) return rk.AABB[".get"]._min(x, "_min") end, "lua_rook_3d_AABB_get__min"},
    {"AABB._max written", function(x) rk.AABB[".set"]._max(x, point) end, "lua_rook_3d_AABB_set__max"},
    {"OBB._center read", function(x) return rk.OBB[".get"]._center(x, "_center") end, "lua_rook_3d_OBB_get__center"},
    {"OBB._extents written", function(x) rk.OBB[".set"]._extents(x, point) end, "lua_rook_3d_OBB_set__extents"},
    {"Ray._origin read", function(x) return rk.Ray[".get"]._origin(x, "_origin") end, "lua_rook_3d_Ray_get__origin"},
    {"Ray._direction written", function(x) rk.Ray[".set"]._direction(x, point) end, "lua_rook_3d_Ray_set__direction"},
    {"PolygonInfo.rect read", function(x) return rk.PolygonInfo[".get"].rect(x, "rect") end,
        "lua_rook_PolygonInfo_get_rect"},
    {"PolygonInfo.filename written", function(x) rk.PolygonInfo[".set"].filename(x, "a.png") end,
        "lua_rook_PolygonInfo_set_filename"},
}
for _, row in ipairs(own) do rows[#rows + 1] = {row[1], row[2], cobj(row[3])} end

local calls = 0
for _, value in ipairs(foreign) do
    for _, row in ipairs(rows) do
        local what = row[1] .. " with " .. value[1]
        expect.fails(function() row[2](value[2]) end, row[3] or "a userdata that carries no engine object", what)
        calls = calls + 1
    end
end
expect.eq(calls, #foreign * #rows, "every call made")
-- The row is named where the call names it.
expect.fails(function() local made = rk.Sequence:create(io.stdout) return made end,
    "invalid arguments in function 'create': a userdata that carries no engine object")
expect.fails(function() local found = rk.utils:findChildren(newproxy(true), "a") return found end,
    "invalid arguments in function 'findChildren': a userdata that carries no engine object")

-- Engine objects still go through, also of a class registered without a base (the director).
local delay = rk.DelayTime:create(1)
expect.eq(tolua.type(rk.Sequence:create(delay, rk.DelayTime:create(2))), "rk.Sequence", "actions are taken")
expect.eq(tolua.type(rk.Sequence:create({delay})), "rk.Sequence", "and in a list")
expect.eq(rk.Sequence:create(5, "a", {}), nil, "values that are no userdata carry no action, as before")
local item = rk.MenuItemLabel:create(rk.Label:create())
expect.eq(tolua.type(rk.Menu:create(item)), "rk.Menu", "menu items are taken")
local found = rk.utils:findChildren(scene, "nobody")
expect.eq(#found, 0, "a node is taken")
expect.eq(type(proxy:getNodeTypeName(director)), "string", "the director is an engine object")
expect.eq(proxy:getNodeTypeName(nil), nil, "nil is no node")
