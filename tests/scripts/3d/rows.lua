-- The rows of the 3D classes, the lights, the 3D motion streak and the script component that
-- the generator's description does not check: every hand-written row is a function of its
-- class and refuses a wrong call with its own text; then the calls of generated rows whose
-- forms, defaults and refusals matter, each with what it gives or the text it fails with.
local expect = require "expect"
local wrongcalls = require "wrongcalls"

local registry = debug.getregistry()
local w, B, S, O = wrongcalls.count, wrongcalls.METHOD, wrongcalls.STATIC, wrongcalls.OVERLOADED

local handWritten = {
    ["rk.Sprite3D"] = {"setBlendFunc", "getAABB", "createAsync"},
    ["rk.Terrain"] = {"create", "getHeight"},
    ["rk.Bundle3D"] = {"getTrianglesList", "new"},
    ["rk.Sprite3DCache"] = {"new"},
    ["rk.AABB"] = {"new", "reset", "set", "transform", "getCenter", "isEmpty", "getCorners", "updateMinMax",
        "containPoint", ".collector"},
    ["rk.OBB"] = {"new", "reset", "set", "transform", "containPoint", "intersects", "getCorners", ".collector"},
    ["rk.Ray"] = {"new", "set", "transform", "intersects", ".collector"},
}
local rows = 0
for class, names in pairs(handWritten) do
    expect.eq(type(registry[class]), "table", class .. " is registered")
    for _, name in ipairs(names) do
        rows = rows + 1
        expect.eq(type(rawget(registry[class], name)), "function", class .. "." .. name)
    end
end
expect.eq(rows, 31, "hand-written rows")
-- The fields of the bounding volumes are readable and writable.
for class, fields in pairs({["rk.AABB"] = {"_min", "_max"}, ["rk.OBB"] = {"_center", "_xAxis", "_yAxis", "_zAxis",
        "_extents"}, ["rk.Ray"] = {"_origin", "_direction"}}) do
    for _, field in ipairs(fields) do
        expect.eq(type(rawget(rawget(registry[class], ".get"), field)), "function", class .. " reads " .. field)
        expect.eq(type(rawget(rawget(registry[class], ".set"), field)), "function", class .. " writes " .. field)
    end
end

-- Wrong calls made with the class table in place of the object: counts are checked first.
local function probe(class, row, args, text)
    return {function() registry[class][row](registry[class], unpack(args, 1, args.n or #args)) end, text}
end
local f = function() end
wrongcalls.check({
    probe("rk.Sprite3D", "getAABB", {1}, w("rk.Sprite3D:getAABB", 1, 0, B)),
    probe("rk.Sprite3D", "createAsync", {"m.r3t"}, w("rk.Sprite3D:createAsync", 1, 3, O)),
    probe("rk.Sprite3D", "createAsync", {"m", "t", f, f}, w("rk.Sprite3D:createAsync", 4, 3, O)),
    -- A path that is no text is refused as a wrong count too.
    probe("rk.Sprite3D", "createAsync", {{}, f}, w("rk.Sprite3D:createAsync", 2, 3, O)),
    probe("rk.Sprite3D", "createAsync", {"m", {}, f}, w("rk.Sprite3D:createAsync", 3, 3, O)),
    -- One table goes to the generated row; two numbers on a class table too.
    probe("rk.Sprite3D", "setBlendFunc", {}, w("rk.Sprite3D:setBlendFunc", 0, 1, B)),
    probe("rk.Sprite3D", "setBlendFunc", {1, 2, 3}, w("rk.Sprite3D:setBlendFunc", 3, 1, B)),
    probe("rk.Terrain", "create", {}, w("rk.Terrain:create", 0, 1, S)),
    probe("rk.Terrain", "create", {{}, 1, 2}, w("rk.Terrain:create", 3, 1, S)),
    probe("rk.Terrain", "create", {"heights.png"}, "invalid arguments in function 'lua_rook_3d_Terrain_create'"),
    probe("rk.Terrain", "create", {{}, "x"}, "invalid arguments in function 'lua_rook_3d_Terrain_create'"),
    probe("rk.Terrain", "getHeight", {}, w("rk.Terrain:getHeight", 0, 2, B)),
    probe("rk.Terrain", "getHeight", {1, 2, 3, 4}, w("rk.Terrain:getHeight", 4, 2, B)),
    probe("rk.Bundle3D", "getTrianglesList", {}, w("rk.Bundle3D:getTrianglesList", 0, 1, S)),
    probe("rk.Bundle3D", "getTrianglesList", {{}}, "invalid arguments in function 'lua_rook_3d_Bundle3D_getTrianglesList'"),
    probe("rk.Bundle3D", "new", {1}, w("rk.Bundle3D:Bundle3D", 1, 0, B)),
    probe("rk.Sprite3DCache", "new", {1}, w("rk.Sprite3DCache:Sprite3DCache", 1, 0, B)),
    probe("rk.AABB", "new", {1}, w("rk.AABB:AABB", 1, 0, B)),
    probe("rk.AABB", "new", {{}, 5}, w("rk.AABB:AABB", 2, 0, B)),
    probe("rk.AABB", "reset", {1}, w("rk.AABB:reset", 1, 0, B)),
    probe("rk.AABB", "set", {{}}, w("rk.AABB:set", 1, 2, B)),
    probe("rk.AABB", "transform", {}, w("rk.AABB:transform", 0, 1, B)),
    probe("rk.AABB", "getCenter", {1}, w("rk.AABB:getCenter", 1, 0, B)),
    probe("rk.AABB", "isEmpty", {1}, w("rk.AABB:isEmpty", 1, 0, B)),
    probe("rk.AABB", "getCorners", {}, w("rk.AABB:getCorners", 0, 1, B)),
    probe("rk.AABB", "updateMinMax", {n = 1}, w("rk.AABB:updateMinMax", 1, 2, B)),
    probe("rk.AABB", "containPoint", {}, w("rk.AABB:containPoint", 0, 1, B)),
    probe("rk.OBB", "new", {1, 2, 3}, w("rk.OBB:OBB", 3, 2, B)),
    probe("rk.OBB", "new", {{}}, w("rk.OBB:OBB", 1, 2, B)),
    probe("rk.OBB", "new", {n = 1}, w("rk.OBB:OBB", 1, 2, B)),
    probe("rk.OBB", "new", {n = 2, [2] = 8}, w("rk.OBB:OBB", 2, 2, B)),
    probe("rk.OBB", "reset", {1}, w("rk.OBB:reset", 1, 0, B)),
    probe("rk.OBB", "set", {{}, {}, {}, {}}, w("rk.OBB:set", 4, 5, B)),
    probe("rk.OBB", "transform", {}, w("rk.OBB:transform", 0, 1, B)),
    probe("rk.OBB", "containPoint", {}, w("rk.OBB:containPoint", 0, 1, B)),
    probe("rk.OBB", "intersects", {}, w("rk.OBB:intersects", 0, 1, B)),
    probe("rk.OBB", "getCorners", {{}, {}}, w("rk.OBB:getCorners", 2, 1, B)),
    probe("rk.Ray", "new", {{}}, w("rk.Ray:Ray", 1, 0, B)),
    probe("rk.Ray", "new", {{}, "x"}, w("rk.Ray:Ray", 2, 0, B)),
    probe("rk.Ray", "set", {}, w("rk.Ray:set", 0, 2, B)),
    probe("rk.Ray", "transform", {}, w("rk.Ray:transform", 0, 1, B)),
    probe("rk.Ray", "intersects", {}, w("rk.Ray:intersects", 0, 1, B)),
})

-- ---- Generated rows whose forms decide what a call does -----------------------------------------

local sprite = rk.Sprite3D:create()
expect.eq(tolua.type(sprite), "rk.Sprite3D", "create without arguments: an empty sprite")
expect.eq(sprite:getMeshCount(), 0, "without meshes")
expect.eq(sprite:getMeshes(), {}, "its mesh list is an empty table")
expect.eq(sprite:getMesh(), nil, "no first mesh")
expect.eq(sprite:getSkeleton(), nil, "no skeleton")
expect.eq(sprite:getMeshByIndex(3), nil, "an index it does not have")
expect.eq(sprite:getMaterial(-1), nil, "nor a material there")
expect.truthy(rawequal(sprite:setTexture(nil), sprite), "setTexture(nil) takes the texture form")
expect.truthy(rawequal(sprite:genMaterial(), sprite), "genMaterial without argument")
expect.truthy(rawequal(sprite:genMaterial(false), sprite), "genMaterial(false)")
expect.truthy(rawequal(sprite:setLightMask(6), sprite) and sprite:getLightMask() == 6, "light mask")

-- Two numbers set the blend function in their order; a table takes the generated row; a second
-- value that is no number gives nothing and changes nothing.
expect.truthy(rawequal(sprite:setBlendFunc(770, 1), sprite), "two numbers answer the sprite")
expect.eq(sprite:getBlendFunc(), {src = 770, dst = 1}, "source, then destination")
sprite:setBlendFunc({src = 1, dst = 771})
expect.eq(sprite:getBlendFunc(), {src = 1, dst = 771}, "one table")
expect.eq(select("#", sprite:setBlendFunc(770, "x")), 0, "a destination that is no number: no value")
expect.eq(sprite:getBlendFunc(), {src = 1, dst = 771}, "and no change")
expect.fails(function() rk.Sprite3D.setBlendFunc(nil, 1, 2) end, "invalid 'cobj' in function 'lua_rook_3d_Sprite3D_setBlendFunc'")

wrongcalls.check({
    {function() rk.Sprite3D:create("a", "b", "c") end, w("rk.Sprite3D:create", 3, 2, O)},
    {function() sprite:setMaterial(nil, "one") end, w("rk.Sprite3D:setMaterial", 2, 1, B)},
    {function() sprite:genMaterial(1) end, "invalid arguments in function 'lua_rook_3d_Sprite3D_genMaterial'"},
    {function() rk.Sprite3DMaterial:createBuiltInMaterial(1) end, w("rk.Sprite3DMaterial:createBuiltInMaterial", 1, 2, O)},
    {function() rk.BillBoard:create(1, 2, 3, 4) end, w("rk.BillBoard:create", 4, 2, O)},
    {function() rk.BillBoard:createWithTexture() end, w("rk.BillBoard:createWithTexture", 0, 1, S)},
    {function() rk.Animate3D:create() end, w("rk.Animate3D:create", 0, 1, O)},
    {function() rk.Animate3D:createWithFrames(nil, 1) end, w("rk.Animate3D:createWithFrames", 2, 3, S)},
    {function() rk.Animation3D:new():init({}) end, "invalid arguments in function 'lua_rook_3d_Animation3D_init'"},
    {function() rk.Terrain:new():setDetailMap(0, {}) end, "invalid arguments in function 'lua_rook_3d_Terrain_setDetailMap'"},
    {function() rk.Terrain:new():initWithTerrainData({}, 1) end,
        "invalid arguments in function 'lua_rook_3d_Terrain_initWithTerrainData'"},
    {function() rk.Bundle3D:new():loadSkinData("id", {}) end, "invalid arguments in function 'lua_rook_3d_Bundle3D_loadSkinData'"},
    {function() rk.Bundle3D:new():loadMaterials({}) end, "invalid arguments in function 'lua_rook_3d_Bundle3D_loadMaterials'"},
    {function() rk.Bundle3D:new():loadNodes({}) end, "invalid arguments in function 'lua_rook_3d_Bundle3D_loadNodes'"},
    {function() rk.Bundle3D:new():loadAnimationData("id", {}) end,
        "invalid arguments in function 'lua_rook_3d_Bundle3D_loadAnimationData'"},
    {function() rk.Skybox:create("a") end, w("rk.Skybox:create", 1, 0, O)},
    {function() rk.Mesh:new():draw(nil, 0, {}, 0, 0, {}, false) end, "invalid arguments in function 'lua_rook_3d_Mesh_draw'"},
    {function() rk.AttachNode:create(nil) end, "invalid arguments in function 'lua_rook_3d_AttachNode_create'"},
    {function() rk.Skeleton3D:new():addBone(nil) end, "invalid arguments in function 'lua_rook_3d_Skeleton3D_addBone'"},
    {function() rk.Mesh.new(rk.Mesh, 1) end, w("rk.Mesh:Mesh", 1, 0, B)},
})
expect.truthy(rawequal(rk.Sprite3DMaterial:createBuiltInMaterial(), rk.Sprite3DMaterial),
    "createBuiltInMaterial without arguments answers the class")
local builtIn = rk.Sprite3DMaterial:createBuiltInMaterial(0, false)
expect.eq(tolua.type(builtIn), "rk.Sprite3DMaterial", "a built-in material")
expect.eq(builtIn:getMaterialType(), 0, "of the type asked for")

-- Billboards: one number is a file name, not a mode; no argument is the camera-point mode.
expect.eq(rk.BillBoard:create():getMode(), 0, "no argument")
expect.eq(rk.BillBoard:create(2), nil, "the number 2 names a file that does not exist")
test.png("board.png", 4, 4, 255, 255, 255)
expect.eq(rk.BillBoard:create("board.png", 1):getMode(), 1, "a file and a mode")
expect.eq(rk.BillBoard:create("board.png", {x = 0, y = 0, width = 2, height = 2}):getMode(), 0, "a file and a rectangle")
expect.eq(rk.BillBoard:create("board.png", {x = 0, y = 0, width = 2, height = 2}, 1):getMode(), 1, "all three")
local texture = rk.Director:getInstance():getTextureCache():addImage("board.png")
expect.eq(rk.BillBoard:createWithTexture(texture):getMode(), 0, "a texture alone")
expect.eq(rk.BillBoard:createWithTexture(texture, 1):getMode(), 1, "a texture and a mode")

-- The animate action's process-wide transition time ignores negative values.
local before = rk.Animate3D:getTransitionTime()
expect.truthy(rawequal(rk.Animate3D:setTransitionTime(-1), rk.Animate3D), "answers the class")
expect.eq(rk.Animate3D:getTransitionTime(), before, "a negative time is ignored")
rk.Animate3D:setTransitionTime(0.25)
expect.near(rk.Animate3D:getTransitionTime(), 0.25, 1e-6, "a time of zero or more is kept")
rk.Animate3D:setTransitionTime(before)
local action = rk.Animate3D:new()
action:setWeight(-2)
expect.eq(action:getWeight(), 2, "the weight is kept without its sign")
action:setQuality(2)
expect.eq(action:getQuality(), 2, "quality")

expect.eq(rk.TextureCube:new():reloadTexture(), false, "a cube texture never made from files has none to reload")
-- Cube textures and sky boxes from six images (+x, -x, +y, -y, +z, -z).
local faces = {"board.png", "board.png", "board.png", "board.png", "board.png", "board.png"}
local cubeTexture = rk.TextureCube:create(unpack(faces))
expect.eq(tolua.type(cubeTexture), "rk.TextureCube", "a cube texture")
expect.truthy(rawequal(cubeTexture:setTexParameters({minFilter = 9729, magFilter = 9729, wrapS = 33071, wrapT = 33071}),
    cubeTexture), "texture parameters")
expect.eq(cubeTexture:reloadTexture(), true, "made again from its files")
expect.eq(rk.TextureCube:create("board.png", "missing.png", "a", "b", "c", "d"), nil, "a face that does not load")
local sky = rk.Skybox:create()
expect.eq(tolua.type(sky), "rk.Skybox", "an empty sky box")
expect.truthy(rawequal(sky:setTexture(cubeTexture), sky), "given the cube")
expect.eq(tolua.type(rk.Skybox:create(unpack(faces))), "rk.Skybox", "a sky box of six images")
expect.eq(rk.Skybox:new():init(unpack(faces)), true, "init from six images")
-- The sky-box brush of a camera takes a cube texture of this module.
rk.CameraBackgroundSkyBoxBrush:create():setTexture(cubeTexture)

-- Meshes made by "new" have no vertex data: no attributes, vertices of no size.
local mesh = rk.Mesh:new()
expect.eq(mesh:getMeshVertexAttribCount(), 0, "no attributes")
expect.eq(mesh:getVertexSizeInBytes(), 0, "no vertex size")
expect.eq(mesh:getMeshVertexAttribute(0), nil, "no attribute at 0")
mesh:setName("a\0b")
expect.eq(mesh:getName(), "a\0b", "a name keeps its zero byte")

-- The model cache: getInstance gives one value; a destroyed cache is refused; caches made by
-- "new" belong to their value.
-- Collecting the value of the engine's cache does not destroy the cache.
rk.Sprite3DCache:getInstance()
collectgarbage()
collectgarbage()
local cache = rk.Sprite3DCache:getInstance()
expect.truthy(rawequal(cache, rk.Sprite3DCache:getInstance()), "one value for the cache")
expect.truthy(rawequal(cache:removeAllSprite3DData(), cache), "rows answer the cache")
rk.Sprite3DCache:destroyInstance()
expect.fails(function() cache:removeAllSprite3DData() end, "invalid 'cobj' in function 'lua_rook_3d_Sprite3DCache_removeAllSprite3DData'")
local own = rk.Sprite3DCache:new()
own:removeSprite3DData("x")
expect.truthy(not rawequal(own, rk.Sprite3DCache:getInstance()), "a cache of its own")
own = nil
collectgarbage()
collectgarbage()

-- Bundles: createBundle hands out a loader that destroyBundle frees (after which it is refused);
-- a loader of "new" belongs to its value, which destroyBundle leaves alone.
local bundle = rk.Bundle3D:createBundle()
expect.eq(tolua.type(bundle), "rk.Bundle3D", "createBundle")
expect.eq(bundle:load("missing.r3b"), false, "a file that does not exist")
rk.Bundle3D:destroyBundle(bundle)
expect.fails(function() bundle:clear() end, "invalid 'cobj' in function 'lua_rook_3d_Bundle3D_clear'")
rk.Bundle3D:destroyBundle(bundle)
local owned = rk.Bundle3D:new()
rk.Bundle3D:destroyBundle(owned)
expect.truthy(rawequal(owned:clear(), owned), "a loader of new outlives destroyBundle")
owned = nil
collectgarbage()
collectgarbage()

-- Lights: their type from every class's own row and from the base row; the values a new light
-- starts with; angles and their cosines; creators read missing fields as 0.
local lights = {
    {rk.DirectionLight:new(), 0}, {rk.PointLight:new(), 1}, {rk.SpotLight:new(), 2}, {rk.AmbientLight:new(), 3},
    {rk.DirectionLight:create({x = 0, y = -1}, {r = 255, g = 255, b = 255}), 0},
    {rk.PointLight:create({x = 1, y = 2, z = 3}, {r = 9, g = 8, b = 7}, 10), 1},
    {rk.SpotLight:create({x = 0, y = 0, z = -1}, {x = 0, y = 0, z = 0}, {r = 1, g = 1, b = 1}, 0.1, 0.2, 5), 2},
    {rk.AmbientLight:create({r = 1, g = 2, b = 3}), 3},
}
for i, l in ipairs(lights) do
    local light, kind = l[1], l[2]
    expect.eq(light:getLightType(), kind, "light " .. i .. " type")
    expect.eq(rk.BaseLight.getLightType(light), kind, "light " .. i .. " through the base row")
    expect.eq({light:getIntensity(), light:getLightFlag(), light:isEnabled()}, {1, 1, true}, "light " .. i .. " starts")
end
expect.eq(rawget(rk.BaseLight, "new"), nil, "the base light has no constructor of its own")
expect.eq(rawget(rk.BaseLight, "create"), nil, "nor a creator")
local spot = lights[3][1]
spot:setInnerAngle(0)
expect.eq({spot:getInnerAngle(), spot:getCosInnerAngle()}, {0, 1}, "inner angle 0")
spot:setOuterAngle(math.pi / 3)
expect.near(spot:getCosOuterAngle(), 0.5, 1e-6, "the cosine of the outer angle")
spot:setIntensity(0.5):setLightFlag(4):setEnabled(false)
expect.eq({spot:getIntensity(), spot:getLightFlag(), spot:isEnabled()}, {0.5, 4, false}, "setters chain")
local down = lights[5][1]:getDirection()
expect.near(down.y, -1, 1e-6, "direction light faces its direction")
expect.near(down.z, 0, 1e-6, "a missing z reads 0")
expect.eq(lights[6][1]:getRange(), 10, "point light range")
wrongcalls.check({
    {function() rk.SpotLight:create({}, {}, {}, 1, 2) end, w("rk.SpotLight:create", 5, 6, S)},
    {function() rk.SpotLight:create({}, {}, "white", 1, 2, 3) end, "invalid arguments in function 'lua_rook_SpotLight_create'"},
    {function() rk.BaseLight.setIntensity(rk.Node:create(), 1) end, "invalid 'cobj' in function 'lua_rook_BaseLight_setIntensity'"},
})

-- The 3D motion streak: a texture or its file name; the sweep axis kept normalised.
local streak = rk.MotionStreak3D:create(1, 1, 2, {r = 255, g = 0, b = 0}, "board.png")
expect.eq(tolua.type(streak), "rk.MotionStreak3D", "created from a file name")
expect.eq(streak:getTexture(), texture, "with the file's texture")
expect.eq(rk.MotionStreak3D:create(1, 1, 2, {r = 255, g = 0, b = 0}, texture):getStroke(), 2, "from a texture")
streak:setSweepAxis({x = 0, y = 2, z = 0})
expect.eq(streak:getSweepAxis(), {x = 0, y = 1, z = 0}, "normalised")
expect.eq(streak:initWithFade(2, 1, 3, {r = 0, g = 255, b = 0}, texture), true, "initWithFade with a texture")
expect.eq(streak:getStroke(), 3, "its stroke")
wrongcalls.check({
    {function() rk.MotionStreak3D:create(1, 1, 2, {}) end, w("rk.MotionStreak3D:create", 4, 5, O)},
    {function() rk.MotionStreak3D:create(1, 1, 2, {}, {}) end, w("rk.MotionStreak3D:create", 5, 5, O)},
    {function() streak:initWithFade(1, 1, 2, {}) end, w("rk.MotionStreak3D:initWithFade", 4, 5, B)},
})

-- The script component: constructed from its file's name.
wrongcalls.check({
    {function() rk.ComponentLua:new() end, w("rk.ComponentLua:ComponentLua", 0, 1, B)},
    {function() rk.ComponentLua:new({}) end, "invalid arguments in function 'lua_rook_ComponentLua_constructor'"},
    {function() rk.ComponentLua:create() end, w("rk.ComponentLua:create", 0, 1, S)},
})
