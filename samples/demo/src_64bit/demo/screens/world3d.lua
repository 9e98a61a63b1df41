-- 3D: a skinned box (the hero, models/hero.r3t) plays its swaying clip while it walks a circle
-- over a small terrain of rolling hills (terrain/heights.png), lit by a sun and an ambient
-- light and seen through a perspective camera; a fountain of sparks (fx/scripts/fountain.pu)
-- plays beside its path.
local world3d = {}

local CAMERA_FLAG = 2 -- rk.CameraFlag.USER1: the nodes of the 3D world

function world3d.create()
    local size = rk.Director:getInstance():getWinSize()
    local scene = rk.Scene:create()

    local camera = rk.Camera:createPerspective(55, size.width / size.height, 0.1, 200)
    camera:setCameraFlag(CAMERA_FLAG)
    camera:setPosition3D({x = 0, y = 7, z = 12})
    camera:lookAt({x = 0, y = 0.5, z = 0})
    scene:addChild(camera)

    -- The ground: 64 x 64 heights a quarter unit apart (16 units a side), 3 units from the
    -- lowest to the highest point, with a grass texture repeated every 2 units.
    local terrain = rk.Terrain:create({
        _heightMapSrc = "terrain/heights.png",
        _mapHeight = 3,
        _mapScale = 0.25,
        _detailMaps = {{_detailMapSrc = "terrain/grass.png", _detailMapSize = 2}},
    })
    terrain:setCameraMask(CAMERA_FLAG)
    scene:addChild(terrain)

    local sun = rk.DirectionLight:create({x = -1, y = -2, z = -1}, {r = 255, g = 245, b = 220})
    scene:addChild(sun)
    scene:addChild(rk.AmbientLight:create({r = 90, g = 90, b = 110}))

    -- The hero plays its clip forever while walking a circle of radius 3 on the ground.
    local hero = rk.Sprite3D:create("models/hero.r3t")
    local SCALE = 1.2
    hero:setScale(SCALE)
    hero:setCameraMask(CAMERA_FLAG)
    scene:addChild(hero)
    local clip = rk.Animation3D:create("models/hero.r3t")
    hero:runAction(rk.RepeatForever:create(rk.Animate3D:create(clip)))

    local angle = 0
    local function place(dt)
        angle = angle + dt * 0.6
        local x, z = math.cos(angle) * 3, math.sin(angle) * 3
        hero:setPosition3D({x = x, y = terrain:getHeight(x, z) + 0.5 * SCALE, z = z})
        -- Facing along the circle.
        hero:setRotation3D({x = 0, y = -math.deg(angle), z = 0})
    end
    place(0)
    scene:scheduleUpdateWithPriorityLua(place, 0)

    -- Sparks from a point on the ground beside the hero's circle.
    local fountain = rk.PUParticleSystem3D:create("fx/scripts/fountain.pu")
    fountain:setPosition3D({x = -1, y = terrain:getHeight(-1, -1), z = -1})
    fountain:setCameraMask(CAMERA_FLAG)
    scene:addChild(fountain)
    fountain:startParticleSystem()

    local bones = hero:getSkeleton():getBoneCount()
    return {scene = scene, summary = string.format("hero of %d bones on a %dx%d terrain, sparks",
        bones, terrain:getTerrainSize().width, terrain:getTerrainSize().height)}
end

return world3d
