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

return scenes
