-- A running scene to add nodes to, and the colour of a pixel of the frame read back.
local scenes = {}

-- Makes a new scene the director's running scene and returns it.
function scenes.run()
    local scene = rk.Scene:create()
    rk.Director:getInstance():runWithScene(scene)
    return scene
end

-- Makes a new scene the running scene, seen by a perspective camera of 60 degrees over the whole
-- 960 x 640 view, of camera flag 2 (nodes with camera mask 2 show through it), placed at `eye`
-- and looking at the origin. Returns the scene and the camera.
function scenes.run3d(eye)
    local scene = scenes.run()
    local camera = rk.Camera:createPerspective(60, 960 / 640, 0.1, 100)
    camera:setCameraFlag(2)
    camera:setPosition3D(eye)
    camera:lookAt({x = 0, y = 0, z = 0})
    scene:addChild(camera)
    return scene, camera
end

-- Makes a new scene with a physics world of the given gravity ({x, y}) the running scene, draws
-- a frame, and returns the scene and its world.
function scenes.physics(gravity)
    local scene = rk.Scene:createWithPhysics()
    local world = scene:getPhysicsWorld()
    world:setGravity(gravity)
    local director = rk.Director:getInstance()
    if director:getRunningScene() then
        director:replaceScene(scene)
    else
        director:runWithScene(scene)
    end
    test.frame()
    return scene, world
end

-- {r, g, b} of the frame buffer at (x, y), bottom-left origin.
function scenes.rgb(x, y)
    local r, g, b = test.pixel(x, y)
    return {r, g, b}
end

-- Raises an error naming `what` unless every channel of the colour `actual` ({r, g, b}) lies
-- within 2 of `wanted`'s: colours through 8-bit channels, rounded on both sides.
function scenes.nearRgb(actual, wanted, what)
    for i = 1, 3 do
        if math.abs(actual[i] - wanted[i]) > 2 then
            local expect = require "expect"
            error(what .. ": expected " .. expect.show(wanted) .. ", got " .. expect.show(actual), 2)
        end
    end
end

-- Adds node to parent and draws a frame, after which the parent holds the node's only reference
-- (the autorelease pool let go of it): a callback that removes the node takes its last one.
function scenes.heldByParent(node, parent)
    parent:addChild(node)
    test.frame()
    if node:getReferenceCount() ~= 1 then
        error("the parent does not hold the only reference: " .. node:getReferenceCount(), 2)
    end
    return node
end

-- Runs each case of `cases` (name -> function(scene)) in name order, each on a new running scene;
-- the first failure raises an error that names its case.
function scenes.runCases(cases)
    local names = {}
    for name in pairs(cases) do names[#names + 1] = name end
    table.sort(names)
    for _, name in ipairs(names) do
        local ok, message = pcall(cases[name], scenes.run())
        if not ok then error(name .. ": " .. tostring(message), 0) end
    end
end

return scenes
