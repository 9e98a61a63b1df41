-- A model loaded, lit and animated from a script and seen through the script's own camera, read
-- back from the frame. The test cube's front face (+z) is red; the camera looks at it from 3 units
-- away (60 degrees up the 640-pixel view), so the face spans rows 320 +- 111 and its middle is
-- the view's centre. The lit programs give texture x (ambient + N.L x light colour), through
-- 8-bit channels: a difference of 2 covers the rounding.
local expect = require "expect"
local scenes = require "scenes"

local near = scenes.nearRgb
local pixel = scenes.rgb

local scene, camera = scenes.run3d({x = 0, y = 0, z = 3})

local cube = rk.Sprite3D:create("models/plain.r3t")
expect.eq(tolua.type(cube), "rk.Sprite3D", "the model loads")
expect.eq(cube:getMeshCount(), 2, "with its two parts")
local meshes = cube:getMeshes()
expect.eq(#meshes, 2, "as meshes")
expect.eq(tolua.type(meshes[1]), "rk.Mesh", "typed as meshes")
-- Both parts are meshes of one node, named after it: the first is found by the name.
expect.eq(meshes[1]:getName(), meshes[2]:getName(), "named after their node")
expect.truthy(rawequal(cube:getMeshByName(meshes[2]:getName()), meshes[1]), "found by name")
expect.eq(cube:getMeshByName("nothing"), nil, "no mesh of another name")
expect.eq(meshes[1]:getMeshVertexAttribCount(), 3, "position, normal, texture coordinate")
expect.eq(meshes[1]:getMeshVertexAttribute(0), {size = 3, type = 5126, vertexAttrib = 0, attribSizeBytes = 12},
    "the position attribute")
expect.eq(meshes[1]:getMeshVertexAttribute(3), nil, "no fourth attribute")
expect.eq(meshes[1]:getVertexSizeInBytes(), 32, "eight floats a vertex")
cube:setCameraMask(2)
scene:addChild(cube)

-- Unlit: the face as its texture is; nothing around it; the cube seen by the camera's frustum.
test.frame()
near(pixel(480, 320), {255, 0, 0}, "unlit face")
near(pixel(100, 100), {0, 0, 0}, "around the cube")
expect.eq(camera:isVisibleInFrustum(cube:getAABB()), true, "the cube's box is in view")

-- A white light straight down the view at half intensity and a grey ambient.
local sun = rk.DirectionLight:create({x = 0, y = 0, z = -1}, {r = 255, g = 255, b = 255})
sun:setIntensity(0.5)
scene:addChild(sun)
local ambient = rk.AmbientLight:create({r = 64, g = 64, b = 64})
ambient:setLightFlag(2)
scene:addChild(ambient)
cube:setLightMask(3)
test.frame()
near(pixel(480, 320), {191, 0, 0}, "lit face: 64/255 + 0.5")
-- A light mask that the sun's flag (1) misses and the ambient's (2) meets: a quarter of the red.
cube:setLightMask(2)
test.frame()
near(pixel(480, 320), {64, 0, 0}, "ambient only")
-- Switched off, the sun gives nothing to any mask.
cube:setLightMask(3)
sun:setEnabled(false)
test.frame()
near(pixel(480, 320), {64, 0, 0}, "the sun switched off")
sun:setEnabled(true)
cube:removeFromParent()

-- The skinned cube plays its clip: the arm bone lifts the upper half by half a unit while it turns
-- 45 degrees, by the clip's middle (1 s). At rest the face ends 0.5 up (row 431); at the middle,
-- a little right of the centre, it reaches 0.89 up (row 518), so row 460 there turns red.
local skinned = rk.Sprite3D:create("models/cube.r3t")
expect.eq(skinned:getSkeleton():getBoneCount(), 2, "two bones")
local arm = skinned:getSkeleton():getBoneByName("arm")
expect.eq(tolua.type(arm), "rk.Bone3D", "a bone")
local skeleton = skinned:getSkeleton()
expect.truthy(rawequal(skeleton:getBoneByIndex(skeleton:getBoneIndex(arm)), arm), "found again by its index")
expect.eq(skeleton:getBoneIndex(nil), -1, "no bone has no index")
expect.eq(skeleton:getRootCount(), 1, "one root")
expect.eq(skeleton:getRootBone(1), nil, "an index past the roots")
local hand = skinned:getAttachNode("arm")
expect.eq(tolua.type(hand), "rk.AttachNode", "an attach node on the arm")
expect.truthy(rawequal(skinned:getAttachNode("arm"), hand), "the same one again")
expect.eq(skinned:getAttachNode("tail"), nil, "no bone of that name")
skinned:setCameraMask(2)
skinned:setLightMask(3)
scene:addChild(skinned)
test.frame()
near(pixel(502, 460), {0, 0, 0}, "above the face at rest")
near(pixel(480, 320), {191, 0, 0}, "the skinned face lit")

local clip = rk.Animation3D:create("models/cube.r3t")
expect.near(clip:getDuration(), 2, 1e-6, "the clip lasts two seconds")
local animate = rk.Animate3D:create(clip)
expect.near(animate:getDuration(), 2, 1e-6, "the action plays it whole")
skinned:runAction(animate)
for _ = 1, 60 do test.frame(1 / 60) end
near(pixel(502, 460), {191, 0, 0}, "the lifted face at the clip's middle")
for _ = 1, 75 do test.frame(1 / 60) end
expect.eq(skinned:getNumberOfRunningActions(), 0, "done after two seconds")
near(pixel(502, 460), {0, 0, 0}, "back at rest at the end")

-- A model and a texture for all its meshes: the face in blue.
skinned:removeFromParent()
local blue = rk.Sprite3D:create("models/plain.r3t", "models/blue.png")
blue:setCameraMask(2)
blue:setLightMask(2)
scene:addChild(blue)
test.frame()
near(pixel(480, 320), {0, 0, 64}, "the ambient light on the blue texture")

-- The triangles of the model: twelve of the unit cube.
local points = rk.Bundle3D:getTrianglesList("models/plain.r3t")
expect.eq(#points, 36, "three points a triangle")
for _, p in ipairs(points) do
    expect.eq({math.abs(p.x), math.abs(p.y), math.abs(p.z)}, {0.5, 0.5, 0.5}, "a corner of the cube")
end
expect.eq(rk.Bundle3D:getTrianglesList("models/missing.r3t"), {}, "none for a model that does not load")

-- A part of the clip from frames at 30 a second: 15 frames are half a second.
local part = rk.Animate3D:createWithFrames(clip, 0, 15)
expect.near(part:getDuration(), 0.5, 1e-6, "frames 0 to 15 at 30 a second")
expect.near(rk.Animate3D:create(clip, 0.5, 1):getDuration(), 1, 1e-6, "from 0.5 s for 1 s")
