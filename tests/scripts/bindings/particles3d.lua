-- 3D particle systems from scripts: an effect script with its material and texture written
-- here, loaded, started, run on the frame clock and drawn; the techniques as children, the
-- particle pool read back, the values of both classes, and the texts of wrong calls.
local expect = require "expect"
local scenes = require "scenes"
local wrongcalls = require "wrongcalls"
local w = wrongcalls.count
local B, L = wrongcalls.METHOD, wrongcalls.OVERLOADED

-- An empty system and the base class's constructor.
local empty = rk.PUParticleSystem3D:create()
expect.eq(tolua.type(empty), "rk.PUParticleSystem3D", "an empty system")
expect.eq({empty:getAliveParticleCount(), empty:getState(), empty:getChildrenCount()}, {0, 0, 0})
expect.eq(tolua.type(empty:getRender()), "nil", "no render")
local base = rk.ParticleSystem3D:new()
expect.eq({tolua.type(base), base:getAliveParticleCount(), base:getParticlePool()}, {"rk.ParticleSystem3D", 0, {}})
expect.eq(tolua.type(rk.PUParticleSystem3D:new()), "rk.PUParticleSystem3D")

-- An effect: one technique whose point emitter at its centre emits 20 particles a second, each
-- living 10 seconds, drawn as green quads 40 units across.
test.png("fx/textures/green.png", 4, 4, 0, 255, 0)
test.write("bundle", "fx/materials/green.material", [[
material ScriptGreen
{
    technique
    {
        pass
        {
            scene_blend replace
            texture_unit
            {
                texture green.png
            }
        }
    }
}
]])
test.write("bundle", "fx/scripts/glow.pu", [[
system glow
{
    technique core
    {
        visual_particle_quota 50
        material ScriptGreen
        default_particle_width 40
        default_particle_height 40
        emitter Point
        {
            emission_rate 20
            time_to_live 10
            velocity 0
        }
        renderer Billboard
        {
        }
    }
}
]])
expect.eq(tolua.type(rk.PUParticleSystem3D:create("fx/scripts/none.pu")), "nil", "a missing script makes nothing")
local system = rk.PUParticleSystem3D:create("fx/scripts/glow.pu")
expect.eq(tolua.type(system), "rk.PUParticleSystem3D", "loaded")
local techniques = system:getChildren()
expect.eq({#techniques, tolua.type(techniques[1]), techniques[1]:getName()}, {1, "rk.PUParticleSystem3D", "core"})
local core = techniques[1]
expect.eq({core:getParticleQuota(), core:getMaterialName(), core:getDefaultWidth()}, {50, "ScriptGreen", 40})
expect.eq(core:getParentParticleSystem(), nil, "not started: no parent system yet")

local scene = scenes.run()
system:setPosition(480, 320)
scene:addChild(system)
expect.eq(system:startParticleSystem(), system, "calls chain")
for _ = 1, 6 do test.frame(0.1) end
expect.eq({system:getState(), core:getState()}, {1, 1}, "running")
expect.truthy(rawequal(core:getParentParticleSystem(), system), "the technique knows its system")
local alive = core:getAliveParticleCount()
expect.truthy(alive >= 10 and alive <= 13, "about 20 a second (" .. alive .. ")")
local pool = core:getParticlePool()
expect.eq(#pool, alive, "one entry per live particle")
expect.near(pool[1].position.x, 480, 1e-3, "at the emitter")
expect.near(pool[1].position.y, 320, 1e-3)
expect.eq({pool[1].width, pool[1].height, pool[1].color.a}, {40, 40, 1})
expect.eq(scenes.rgb(480, 320), {0, 255, 0}, "a green quad where the system is")
expect.eq(scenes.rgb(480, 360), {0, 0, 0}, "and none beyond its size")

core:pauseParticleSystem()
expect.eq(core:getState(), 2, "paused")
test.frame(0.5)
expect.eq(core:getAliveParticleCount(), alive, "a paused technique emits nothing")
core:resumeParticleSystem()
system:stopParticleSystem()
expect.eq(system:getState(), 0, "stopped")

-- Values of both classes.
expect.eq(core:setBlendFunc({src = 1, dst = 771}):getBlendFunc(), {src = 1, dst = 771})
expect.eq(core:setBlendFunc({src = 770}):getBlendFunc(), {src = 770, dst = 0}, "a missing factor reads 0")
expect.eq(core:setEmittedSystemQuota(3.9):getEmittedSystemQuota(), 3)
expect.eq(core:setEmittedEmitterQuota(7):getEmittedEmitterQuota(), 7)
expect.eq(core:setParticleQuota(70):getParticleQuota(), 70)
expect.eq({core:setKeepLocal(true):isKeepLocal(), core:setEnabled(false):isEnabled()}, {true, false})
core:setEnabled(true)
expect.eq({core:setDefaultHeight(3):getDefaultHeight(), core:setDefaultDepth(4):getDefaultDepth()}, {3, 4})
expect.eq(core:setMaxVelocity(12):getMaxVelocity(), 12)
expect.eq(core:setParticleSystemScaleVelocity(2):getParticleSystemScaleVelocity(), 2)
expect.eq(core:setMaterialName("other"):getMaterialName(), "other")
expect.eq(core:setMarkedForEmission(true):isMarkedForEmission(), true)
core:setMarkedForEmission(false)
expect.eq(system:getDerivedPosition(), {x = 480, y = 320, z = 0})
expect.truthy(system:getDerivedPosition() ~= system:getDerivedPosition(), "a new table each time")
expect.eq(system:getDerivedScale(), {x = 1, y = 1, z = 1})
expect.eq(core:rotationOffset({x = 1, y = 2, z = 3}), core)
expect.truthy(core:getTimeElapsedSinceStart() > 0)
expect.eq(core:forceUpdate(0.1), core)
core:calulateRotationOffset()
core:clearAllParticles()
expect.eq(core:getAliveParticleCount(), 0, "cleared")
local copy = core:clone()
expect.eq({tolua.type(copy), copy:getParticleQuota(), copy:getEmittedEmitterQuota()}, {"rk.PUParticleSystem3D", 70, 7})
expect.eq(copy:copyAttributesTo(nil), copy, "copying into nothing does nothing")
local again = rk.PUParticleSystem3D:create()
expect.eq(again:initSystem("fx/scripts/none.pu"), false)
expect.eq(again:initWithFilePathAndMaterialPath("fx/scripts/glow.pu", "fx/materials/green.material"), true)
expect.eq(again:getChildrenCount(), 1, "the same effect again")

-- Components without a script class: only nil converts, and nil is taken as none.
expect.eq(core:addAffector(nil), core)
expect.eq(core:setEmitter(nil):setRender(nil), core)
expect.eq(tolua.type(core:getRender()), "nil", "the render cleared")
expect.eq(core:forceEmission(nil, 3):addListener(nil):removeListener(nil), core)
expect.eq(core:addEmitter(nil):addObserver(nil):addBehaviourTemplate(nil), core)
expect.eq(core:removeAffector(5):removeAllAffector():removeAllEmitter():removerAllObserver(), core)
expect.eq(core:removeAllBehaviourTemplate():removeAllListener(), core)

wrongcalls.check({
    {function() core:addAffector(scene) end, "invalid arguments in function 'lua_rook_extension_ParticleSystem3D_addAffector'"},
    {function() core:makeParticleLocal(1) end,
     "invalid arguments in function 'lua_rook_extension_PUParticleSystem3D_makeParticleLocal'"},
    {function() core:makeParticleLocal() end, w("rk.PUParticleSystem3D:makeParticleLocal", 0, 1, B)},
    {function() rk.PUParticleSystem3D:create("a", "b", "c") end, w("rk.PUParticleSystem3D:create", 3, 2, L)},
    {function() rk.PUParticleSystem3D:create({}) end, w("rk.PUParticleSystem3D:create", 1, 2, L)},
    {function() rk.PUParticleSystem3D:new(1) end, w("rk.PUParticleSystem3D:PUParticleSystem3D", 1, 0, B)},
    {function() rk.ParticleSystem3D:new(1) end, w("rk.ParticleSystem3D:ParticleSystem3D", 1, 0, B)},
    {function() core:setBlendFunc() end, w("rk.ParticleSystem3D:setBlendFunc", 0, 1, B)},
    {function() core:getParticlePool(1) end, w("rk.ParticleSystem3D:getParticlePool", 1, 0, B)},
    {function() core:forceUpdate("soon") end, "invalid arguments in function 'lua_rook_extension_PUParticleSystem3D_forceUpdate'"},
})
