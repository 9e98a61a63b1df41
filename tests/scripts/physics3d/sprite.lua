-- A physics 3D sprite from a script: a cube model written here, carried by a box made from a
-- table, falls onto a ground under the scene's gravity and is drawn where it comes to rest.
local expect = require "expect"
local scenes = require "scenes"

test.png("cube.png", 4, 4, 255, 0, 0)
test.write("bundle", "cube.mtl", "newmtl solid\nKd 1 1 1\nmap_Kd cube.png\n")
local obj = {"mtllib cube.mtl", "o cube"}
for i = 0, 7 do
    local function c(bit) return (i % (bit * 2) >= bit) and "0.5" or "-0.5" end
    obj[#obj + 1] = "v " .. c(1) .. " " .. c(2) .. " " .. c(4)
end
obj[#obj + 1] = "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\nusemtl solid"
for _, f in ipairs({{1, 3, 4, 2}, {5, 6, 8, 7}, {1, 2, 6, 5}, {3, 7, 8, 4}, {1, 5, 7, 3}, {2, 4, 8, 6}}) do
    obj[#obj + 1] = string.format("f %d/1 %d/2 %d/3\nf %d/1 %d/3 %d/4", f[1], f[2], f[3], f[1], f[3], f[4])
end
test.write("bundle", "cube.obj", table.concat(obj, "\n") .. "\n")

local director = rk.Director:getInstance()
director:setClearColor({r = 0, g = 0, b = 0, a = 1})
local scene = rk.Scene:createWithPhysics()
director:runWithScene(scene)
local camera = scene:getDefaultCamera()
camera:initPerspective(60, 960 / 640, 0.1, 100)
camera:setPosition3D({x = 0, y = 0.5, z = 6})
camera:lookAt({x = 0, y = 0.5, z = 0})

local world = scene:getPhysics3DWorld()
world:addPhysics3DObject(rk.Physics3DRigidBody:create({shape = rk.Physics3DShape:createBox({x = 20, y = 2, z = 20}),
    originalTransform = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, -1, 0, 1}}))

local box = {mass = 1, shape = rk.Physics3DShape:createBox({x = 1, y = 1, z = 1})}
expect.eq(rk.PhysicsSprite3D:create("missing.obj", box), nil, "a model that does not load: no sprite")
local cube = rk.PhysicsSprite3D:create("cube.obj", box)
expect.eq(tolua.type(cube), "rk.PhysicsSprite3D", "a sprite")
expect.eq(tolua.type(cube:getPhysicsObj()), "rk.Physics3DRigidBody", "carried by a rigid body")
cube:setPosition3D({x = 0, y = 3, z = 0})
scene:addChild(cube)
expect.eq(cube:getPhysicsObj():getPhysicsWorld(), nil, "the scene runs from the next frame")
test.frame(1 / 60)
expect.eq(cube:getPhysicsObj():getPhysicsWorld(), world, "entering the scene put the body into its world")

for _ = 1, 150 do test.frame(1 / 60) end
expect.near(cube:getPosition3D().y, 0.5, 0.05, "at rest on the ground")
local middle = scenes.rgb(480, 320)
expect.truthy(middle[1] > 200 and middle[2] < 40, "the red cube in the middle: " .. expect.show(middle))
local above = scenes.rgb(480, 550)
expect.truthy(above[1] < 40, "nothing where it started: " .. expect.show(above))

-- Following the node instead: the body goes where the node is put.
cube:setSyncFlag(1)
cube:setPosition3D({x = 2, y = 5, z = 0})
test.frame(1 / 60)
local m = cube:getPhysicsObj():getWorldTransform()
expect.near(m[13], 2, 1e-4, "the body followed the node")
