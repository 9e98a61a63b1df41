-- A running scene to add nodes to, and the colour of a pixel of the frame read back.
local scenes = {}

-- Makes a new scene the director's running scene and returns it.
function scenes.run()
    local scene = rk.Scene:create()
    rk.Director:getInstance():runWithScene(scene)
    return scene
end

-- {r, g, b} of the frame buffer at (x, y), bottom-left origin.
function scenes.rgb(x, y)
    local r, g, b = test.pixel(x, y)
    return {r, g, b}
end

return scenes
