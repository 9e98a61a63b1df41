-- The scene's hand-written rows: its 3D physics world, the cameras its physics and navigation
-- debug pictures are drawn with, and its navigation mesh; their forms, results and refusals.
local expect = require "expect"
local wrongcalls = require "wrongcalls"
local count, METHOD = wrongcalls.count, wrongcalls.METHOD

local plain = rk.Scene:create()
expect.eq(plain:getPhysics3DWorld(), nil, "a scene made without physics has no 3D world")
local physical = rk.Scene:createWithPhysics()
expect.eq(tolua.type(physical:getPhysics3DWorld()), "rk.Physics3DWorld", "one made with physics has one")
rk.Director:getInstance():runWithScene(physical)

local camera = rk.Camera:createPerspective(60, 1.5, 1, 100)
physical:addChild(camera)
expect.eq(select("#", physical:setPhysics3DDebugCamera(camera)), 0, "setPhysics3DDebugCamera returns nothing")
expect.eq(select("#", physical:setPhysics3DDebugCamera(nil)), 0, "nil for the default camera")

-- Navigation: a camera, the default camera or nil are taken, and the scene is returned.
local navMesh = rk.NavMesh:new()
expect.eq(physical:getNavMesh(), nil, "no navigation mesh at first")
expect.truthy(rawequal(physical:setNavMesh(navMesh), physical), "setNavMesh returns the scene")
expect.truthy(rawequal(physical:getNavMesh(), navMesh), "and the mesh comes back")
for _, taken in ipairs({camera, physical:getDefaultCamera(), false}) do
    local value = taken or nil
    expect.truthy(rawequal(physical:setNavMeshDebugCamera(value), physical),
        "setNavMeshDebugCamera(" .. tostring(value) .. ") returns the scene")
end
navMesh:setDebugDrawEnable(true)
test.frame()
expect.truthy(rawequal(physical:setNavMesh(nil), physical), "nil takes the mesh away")
expect.eq(physical:getNavMesh(), nil, "gone")

-- Values of another type are refused, with the row's own text; wrong counts with the count text.
local notACamera = "invalid arguments in function 'lua_rook_Scene_setNavMeshDebugCamera'"
local notANavMesh = "invalid arguments in function 'lua_rook_Scene_setNavMesh'"
wrongcalls.check({
    {function() physical:setNavMeshDebugCamera(rk.Node:create()) end, notACamera},
    {function() physical:setNavMeshDebugCamera(rk.Sprite:create()) end, notACamera},
    {function() physical:setNavMeshDebugCamera(plain) end, notACamera},
    {function() physical:setNavMeshDebugCamera(5) end, notACamera},
    {function() physical:setNavMeshDebugCamera({}) end, notACamera},
    {function() physical:setNavMeshDebugCamera("camera") end, notACamera},
    {function() physical:setNavMesh(camera) end, notANavMesh},
    {function() physical:setNavMesh(5) end, notANavMesh},
    {function() physical:getPhysics3DWorld(1) end, count("rk.Scene:getPhysics3DWorld", 1, 0, METHOD)},
    {function() physical:setPhysics3DDebugCamera() end, count("rk.Scene:setPhysics3DDebugCamera", 0, 1, METHOD)},
    {function() physical:setNavMeshDebugCamera() end, count("rk.Scene:setNavMeshDebugCamera", 0, 1, METHOD)},
    {function() physical:setNavMeshDebugCamera(camera, camera) end,
        count("rk.Scene:setNavMeshDebugCamera", 2, 1, METHOD)},
    {function() physical:setNavMesh() end, count("rk.Scene:setNavMesh", 0, 1, METHOD)},
    {function() physical:getNavMesh(navMesh) end, count("rk.Scene:getNavMesh", 1, 0, METHOD)},
})
