-- Particle systems from scripts: emission on the fixed-step frame clock and drawing, the
-- emitter properties, the list of running systems, presets, batch nodes and the plain particle
-- record; the forms and error texts of their rows.
local expect = require "expect"
local scenes = require "scenes"

local scene = scenes.run()
local director = rk.Director:getInstance()
test.frame()
expect.eq(rk.ParticleSystem:getAllParticleSystems(), {}, "no system running yet")

test.png("spark.png", 8, 8, 255, 255, 255)
local texture = director:getTextureCache():addImage("spark.png")

-- A system that emits 30 red particles a second at one point and keeps them for 10 seconds.
local system = rk.ParticleSystemQuad:createWithTotalParticles(100)
expect.eq(tolua.type(system), "rk.ParticleSystemQuad", "created")
system:setTexture(texture)
system:setDuration(-1)
system:setEmissionRate(30)
system:setLife(10)
system:setLifeVar(0)
system:setSpeed(0)
system:setSpeedVar(0)
system:setGravity({x = 0, y = 0})
system:setAngle(0)
system:setPosVar({x = 0, y = 0})
system:setStartSize(24)
system:setEndSize(-1)
system:setStartSizeVar(0)
system:setStartColor({r = 1, g = 0, b = 0, a = 1})
system:setStartColorVar({})
system:setEndColor({r = 1, g = 0, b = 0, a = 1})
system:setEndColorVar({})
system:setPosition(480, 320)
expect.eq(system:getParticleCount(), 0, "nothing before it runs")
scene:addChild(system)
for _ = 1, 30 do test.frame(1 / 60) end
local half = system:getParticleCount()
expect.truthy(half >= 14 and half <= 15, "half a second emits 15 (" .. half .. ")")
for _ = 1, 30 do test.frame(1 / 60) end
local full = system:getParticleCount()
expect.truthy(full >= 29 and full <= 30, "a second emits 30 (" .. full .. ")")
local r, g, b = test.pixel(480, 320)
expect.truthy(r > 200 and g < 40 and b < 40, "red particles drawn at the emitter")
expect.eq({test.pixel(480, 360)}, {0, 0, 0, 255}, "nothing beyond their size")

system:pauseEmissions()
for _ = 1, 30 do test.frame(1 / 60) end
expect.eq({system:isPaused(), system:getParticleCount()}, {true, full}, "paused emission")
system:resumeEmissions()
system:stopSystem()
expect.eq(system:isActive(), false, "stopped")
system:resetSystem()
test.frame(1 / 60)
expect.truthy(system:isActive() and system:getParticleCount() <= 1, "reset: the old particles are gone")
system:setTotalParticles(2)
for _ = 1, 30 do test.frame(1 / 60) end
expect.eq({system:getParticleCount(), system:isFull()}, {2, true}, "full at the total")

-- Emitter values read back.
local values = rk.ParticleSystemQuad:create()
values:setStartColor({r = 1, g = 0.5})
expect.eq(values:getStartColor(), {r = 1, g = 0.5, b = 0, a = 0}, "missing colour fields read 0")
values:setEmitterMode(1)
values:setPositionType(2)
expect.eq({values:getEmitterMode(), values:getPositionType()}, {1, 2}, "enumerations as numbers")
values:setStartRadius(5):setEndRadius(6):setRotatePerSecond(7):setStartRadiusVar(1):setEndRadiusVar(2)
expect.eq({values:getStartRadius(), values:getEndRadius(), values:getRotatePerSecond(), values:getStartRadiusVar(),
    values:getEndRadiusVar()}, {5, 6, 7, 1, 2}, "radius mode values")
values:setBlendAdditive(true)
expect.eq({values:isBlendAdditive(), values:getBlendFunc()}, {true, {src = 770, dst = 1}}, "additive")
values:setBlendFunc({src = 1, dst = 771})
expect.eq(values:getBlendFunc(), {src = 1, dst = 771}, "a table through the generated row")
values:setBlendFunc(770, 771)
expect.eq(values:getBlendFunc(), {src = 770, dst = 771}, "two numbers through the hand-written row")
values:setAutoRemoveOnFinish(true):setSourcePositionCompatible(false):setRotationIsDir(true)
expect.eq({values:isAutoRemoveOnFinish(), values:isSourcePositionCompatible(), values:getRotationIsDir()},
    {true, false, true}, "flags")
expect.eq(values:getResourceFile(), "", "not loaded from a file")

-- Systems from a dictionary, in both forms of initWithDictionary.
local dictionary = {maxParticles = 40, emissionRate = 5, particleLifespan = 2, startParticleSize = 4,
    finishParticleSize = 4, duration = -1, textureFileName = "spark.png"}
local fromTable = rk.ParticleSystemQuad:create(dictionary)
expect.eq({tolua.type(fromTable), fromTable:getTotalParticles()}, {"rk.ParticleSystemQuad", 40}, "the dictionary form")
local dict = rk.ParticleSystem:new()
expect.eq(dict:initWithDictionary(dictionary), true, "one argument")
expect.eq(dict:initWithDictionary(dictionary, ""), true, "with a directory")
expect.eq(dict:getTotalParticles(), 40, "dictionary read")
expect.eq(rk.ParticleSystemQuad:create("missing.plist"), nil, "a file that does not load")
expect.eq(rk.ParticleSystemQuad:create(nil), nil, "nil reads as the empty file name")
expect.eq(rk.ParticleSystem:create("missing.plist"), nil, "the base class's creator")
expect.eq(rk.ParticleSystem:createWithTotalParticles(5):getTotalParticles(), 5, "the base class's count creator")

local particleErrors = {
    {function() rk.ParticleSystemQuad:create(true) end,
        "rk.ParticleSystemQuad:create has wrong number of arguments: 1, was expecting 1"},
    {function() dict:initWithDictionary("x") end,
        "rk.ParticleSystem:initWithDictionary has wrong number of arguments: 1, was expecting 1 \n"},
    {function() dict:initWithDictionary(dictionary, {}) end,
        "rk.ParticleSystem:initWithDictionary has wrong number of arguments: 2, was expecting 1 \n"},
    {function() values:setBlendFunc() end, "rk.ParticleSystem:setBlendFunc has wrong number of arguments: 0, was expecting 1 \n"},
    {function() values:setBlendFunc(4) end, "invalid arguments in function 'lua_rook_ParticleSystem_setBlendFunc'"},
    {function() values:setEmissionRate("fast") end, "invalid arguments in function 'lua_rook_ParticleSystem_setEmissionRate'"},
}
for i, c in ipairs(particleErrors) do
    expect.fails(c[1], c[2], "particle error " .. i)
end

-- The running systems, in the order they entered, each as its own class.
scene:removeChild(system)
local fire = rk.ParticleFire:create()
expect.eq(fire:getTotalParticles(), 250, "the fire's own count")
scene:addChild(fire)
scene:addChild(fromTable)
local all = rk.ParticleSystem:getAllParticleSystems()
expect.eq({#all, tolua.type(all[1]), tolua.type(all[2])}, {2, "rk.ParticleFire", "rk.ParticleSystemQuad"}, "running systems")
expect.truthy(rawequal(all[1], fire), "the same script value")
expect.eq({rawget(rk.ParticleFire, "init"), rawget(rk.ParticleFire, "initWithTotalParticles")}, {}, "no rows of its own")
expect.eq(fire:initWithTotalParticles(20), true, "through the base row")
expect.eq(fire:getTotalParticles(), 20, "the preset's override ran")

-- Presets: each made by its creator with its own count, or constructed and initialised.
local presets = {
    {rk.ParticleFireworks, 1500}, {rk.ParticleSun, 350}, {rk.ParticleGalaxy, 200}, {rk.ParticleFlower, 250},
    {rk.ParticleMeteor, 150}, {rk.ParticleSpiral, 500}, {rk.ParticleExplosion, 700}, {rk.ParticleSmoke, 200},
    {rk.ParticleSnow, 700}, {rk.ParticleRain, 1000},
}
for _, p in ipairs(presets) do
    local class, count = p[1], p[2]
    local made = class:create()
    local name = tolua.type(made)
    expect.eq(made:getTotalParticles(), count, name .. " count")
    expect.eq(class:createWithTotalParticles(9):getTotalParticles(), 9, name .. " with a count")
    local new = class:new()
    expect.eq({tolua.type(new), new:getTotalParticles()}, {name, 0}, name .. " constructed")
    expect.eq({new:init(), new:getTotalParticles()}, {true, count}, name .. " init")
    expect.eq({new:initWithTotalParticles(3), new:getTotalParticles()}, {true, 3}, name .. " initWithTotalParticles")
end

-- A batch node draws the systems that share its texture.
local batch = rk.ParticleBatchNode:create("spark.png")
expect.eq(tolua.type(batch), "rk.ParticleBatchNode", "batch node from a file")
expect.truthy(rawequal(batch:getTexture(), texture), "its texture")
local member = rk.ParticleSystemQuad:createWithTotalParticles(10)
member:setTexture(texture)
batch:addChild(member)
expect.truthy(rawequal(member:getBatchNode(), batch), "the member's batch node")
batch:removeChildAtIndex(0, true)
expect.eq({#batch:getChildren(), member:getBatchNode()}, {0}, "removed by index")
local inserted = rk.ParticleSystemQuad:createWithTotalParticles(10)
inserted:setTexture(texture)
batch:insertChild(inserted, 0)
expect.eq(#batch:getChildren(), 1, "inserted")
batch:disableParticle(99999)
batch:removeChildAtIndex(5, true)
expect.eq(#batch:getChildren(), 1, "indices outside the node change nothing")
expect.eq(tolua.type(rk.ParticleBatchNode:create("spark.png", 20)), "rk.ParticleBatchNode", "with a capacity")
expect.eq(tolua.type(rk.ParticleBatchNode:createWithTexture(texture)), "rk.ParticleBatchNode", "from a texture")
expect.eq(batch:getTextureAtlas(), nil, "the texture atlas has no script form")
batch:setBlendFunc({src = 1, dst = 1})
expect.eq(batch:getBlendFunc(), {src = 1, dst = 1}, "batch blend function")
local fromNew = rk.ParticleBatchNode:new()
expect.eq(fromNew:initWithFile("spark.png", 5), true, "initWithFile")
expect.eq(fromNew:initWithTexture(texture, 5), true, "initWithTexture")
local batchErrors = {
    {function() rk.ParticleBatchNode:create() end, "rk.ParticleBatchNode:create has wrong number of arguments: 0, was expecting 1\n "},
    {function() rk.ParticleBatchNode:create("a", 1, 2) end,
        "rk.ParticleBatchNode:create has wrong number of arguments: 3, was expecting 1\n "},
    {function() rk.ParticleBatchNode:create({}, 2) end, "invalid arguments in function 'lua_rook_ParticleBatchNode_create'"},
    {function() rk.ParticleBatchNode:createWithTexture("x") end,
        "invalid arguments in function 'lua_rook_ParticleBatchNode_createWithTexture'"},
    {function() batch:setBlendFunc(1, 2, 3) end,
        "rk.ParticleBatchNode:setBlendFunc has wrong number of arguments: 3, was expecting 1 \n"},
}
for i, c in ipairs(batchErrors) do
    expect.fails(c[1], c[2], "batch error " .. i)
end

-- The plain particle record belongs to its script value.
local data = rk.ParticleData:new()
expect.eq({tolua.type(data), data:getMaxCount()}, {"rk.ParticleData", 0}, "an empty record")
expect.eq({data:init(10), data:getMaxCount()}, {true, 10}, "init")
expect.truthy(rawequal(data:copyParticle(0, 9), data), "copyParticle")
data:copyParticle(0, 10)
data:copyParticle(-1, 0)
expect.truthy(rawequal(data:release(), data), "release returns the record")
expect.eq(data:getMaxCount(), 10, "the count stays")
data:copyParticle(0, 1)
expect.eq(data:init(0), false, "no particles")
expect.eq(data.retain, nil, "not an engine object")
expect.fails(function() rk.ParticleData:new(1) end, "rk.ParticleData:ParticleData has wrong number of arguments: 1, was expecting 0 \n")
data = nil
collectgarbage()
