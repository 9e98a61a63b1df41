-- The hostile-call sweep, the side that runs in the client: every bound function found at run
-- time (the classes and tables of rk, rkui, rks, rkexp, sp and the other script modules, with
-- their ".get"/".set" fields) called under pcall with arguments a careless script could give:
-- none, nil, wrong types, objects of another class, userdata of other libraries, NaN, the
-- infinities, numbers beyond float, int and exact doubles, huge negative counts, 1 MB strings,
-- strings with NUL bytes and too many arguments; on the class table, on nil, on wrong objects and
-- on live objects of the row's own class where the sweep can make them (fresh for each call),
-- with the row's own signatures (from the generator's manifest) filled with right values but
-- one. The nodes, actions and bodies that calls make or touch are drawn, run and stepped in a
-- scene with physics and a navigation mesh, a frame after every batch of calls.
--
-- It is not run alone: tests/scripts/sweep/run_sweep.py starts it in child processes of the
-- client, a range of calls each, and names the call that brings one down (see there). The
-- calls are numbered the same way in every child; the environment says which to make:
--   ROOK_SWEEP_FROM, ROOK_SWEEP_TO  the first call and the one past the last (0, all)
--   ROOK_SWEEP_PROGRESS             the file each call is written to before it is made
--   ROOK_SWEEP_BATCH                calls between frames (100)
--   ROOK_SWEEP_SINGLE               "A:B": a frame after each of the calls A to B (which names the
--                                   call that breaks a frame, after the same calls before it)
--   ROOK_SWEEP_ONLY                 a Lua pattern: only the rows whose name matches it
--   ROOK_SWEEP_MANIFEST             the generator's bindings_manifest.lua (signatures)
--   ROOK_SWEEP_COUNT                set: write the number of calls and the rows, make none
local getenv = os.getenv
local FROM = tonumber(getenv("ROOK_SWEEP_FROM") or "") or 0
local TO = tonumber(getenv("ROOK_SWEEP_TO") or "") or math.huge
local BATCH = tonumber(getenv("ROOK_SWEEP_BATCH") or "") or 100
local ONLY = getenv("ROOK_SWEEP_ONLY")
local PROGRESS = getenv("ROOK_SWEEP_PROGRESS") or "/dev/stderr"
local MANIFEST = getenv("ROOK_SWEEP_MANIFEST")
local COUNT = getenv("ROOK_SWEEP_COUNT")
local singleFrom, singleTo = (getenv("ROOK_SWEEP_SINGLE") or ""):match("^(%d+):(%d+)$")
singleFrom, singleTo = tonumber(singleFrom) or -1, tonumber(singleTo) or -1

local director = rk.Director:getInstance()
local progress = assert(io.open(PROGRESS, "w"))
progress:setvbuf("no")
local function note(...)
    progress:write(table.concat({...}, "\t"), "\n")
end

-- ---- The stage: a scene with 2D and 3D physics and a navigation mesh ------------------------------
local scene = rk.Scene:createWithPhysics()
scene:retain()
local navMesh = rk.NavMesh:create("nav/level.bin", "nav/level.gset")
if navMesh then scene:setNavMesh(navMesh) end
director:runWithScene(scene)
-- Nodes are drawn through a few pixels: the frame goes through all of them while filling little.
local holder = rk.ClippingRectangleNode:create({x = 0, y = 0, width = 4, height = 4})
scene:addChild(holder)
director:mainLoop()

local savedSearchPaths = rk.FileUtils:getInstance():getSearchPaths()
local savedDesign = director:getOpenGLView():getDesignResolutionSize()
local savedPolicy = director:getOpenGLView():getResolutionPolicy()
local savedFrame = director:getOpenGLView():getFrameSize()

-- What a call may have changed of the process's whole state and that would make every later
-- call meaningless: put back after each batch.
local function restore()
    director:resume()
    director:setContentScaleFactor(1)
    director:setProjection(1)
    director:getScheduler():setTimeScale(1)
    local view = director:getOpenGLView()
    if view then
        view:setFrameSize(savedFrame.width, savedFrame.height)
        view:setDesignResolutionSize(savedDesign.width, savedDesign.height, savedPolicy)
    end
    rk.FileUtils:getInstance():setSearchPaths(savedSearchPaths)
    if director:getRunningScene() ~= scene then pcall(director.replaceScene, director, scene) end
    if tolua.isnull(holder) or holder:getParent() ~= scene then
        holder = rk.ClippingRectangleNode:create({x = 0, y = 0, width = 4, height = 4})
        scene:addChild(holder)
    end
end

-- ---- The values ---------------------------------------------------------------------------------
local MB = string.rep("a", 1024 * 1024)
local proxy = newproxy(true)
local deadNode = rk.Node:create() -- the frame's pool takes it at the first frame below
local function nan() return 0 / 0 end
local hostile = {
    {"nil", function() return nil end},
    {"false", function() return false end},
    {"true", function() return true end},
    {"0", function() return 0 end},
    {"1", function() return 1 end},
    {"-1", function() return -1 end},
    {"0.5", function() return 0.5 end},
    {"nan", nan},
    {"inf", function() return math.huge end},
    {"-inf", function() return -math.huge end},
    {"1e308", function() return 1e308 end},
    {"-1e308", function() return -1e308 end},
    {"2^31", function() return 2 ^ 31 end},
    {"-2^31-1", function() return -2 ^ 31 - 1 end},
    {"2^53", function() return 2 ^ 53 end},
    {"1e9", function() return 1e9 end},
    {"-1e9", function() return -1e9 end},
    {"''", function() return "" end},
    {"'x'", function() return "x" end},
    {"1MB", function() return MB end},
    {"'a\\0b'", function() return "a\0b" end},
    {"{}", function() return {} end},
    {"{nan}", function()
        local n = nan()
        return {x = n, y = n, z = n, w = n, width = n, height = n, r = n, g = n, b = n, a = n, n, n, n, n}
    end},
    {"{1e308}", function()
        return {x = 1e308, y = 1e308, z = 1e308, w = 1e308, width = 1e308, height = 1e308, 1e308, 1e308, 1e308}
    end},
    {"{-1e9}", function()
        return {x = -1e9, y = -1e9, z = -1e9, w = -1e9, width = -1e9, height = -1e9, -1e9, -1e9, -1e9, -1e9}
    end},
    {"{1e9 size}", function() return {x = 0, y = 0, width = 1e9, height = 1e9} end},
    {"function", function() return function() end end},
    {"failing function", function() return function() error("a failing handler") end end},
    {"node", function() return rk.Node:create() end},
    {"action", function() return rk.DelayTime:create(1) end},
    {"io.stdout", function() return io.stdout end},
    {"proxy", function() return proxy end},
    {"dead node", function() return deadNode end},
}

-- Right values of the manifest's argument kinds, for the rows' own signatures: those of the
-- sweep of nil objects (tests/scripts/lib/sweep.lua), with a file the bundle has for the strings,
-- sizes the nodes fill a few pixels with, and the binding tables' checked number kinds.
local libSweep = dofile((debug.getinfo(1, "S").source:gsub("^@", ""):gsub("[^/]*$", "")) .. "../lib/sweep.lua")
local plainValues = setmetatable({
    string = "star.png", cstr = "star.png", Size = {width = 4, height = 4},
    Rect = {x = 0, y = 0, width = 4, height = 4},
    Finite = 1, NonNegative = 1, Limit = 1, FiniteVec2 = {x = 1, y = 1}, GearRatio = 1, Steps = 1,
}, {__index = libSweep.plainValues})

-- ---- The rows -----------------------------------------------------------------------------------
local function sortedKeys(t)
    local keys = {}
    for k in pairs(t) do
        if type(k) == "string" then keys[#keys + 1] = k end
    end
    table.sort(keys)
    return keys
end

local function isClass(t) return type(t) == "table" and rawget(t, "tolua_ubox") ~= nil end

local function derives(object, class)
    if type(object) ~= "userdata" then return false end
    local m = getmetatable(object)
    while m do
        if m == class then return true end
        m = getmetatable(m)
    end
    return false
end

-- The tables swept: {path, table, is a class}, found from the module tables, in name order.
local tables, seen = {}, {}
local function collect(path, t, depth)
    if seen[t] or depth > 3 then return end
    seen[t] = true
    tables[#tables + 1] = {path, t, isClass(t)}
    for _, k in ipairs(sortedKeys(t)) do
        local v = rawget(t, k)
        if type(v) == "table" and k ~= "tolua_ubox" and k ~= "class" and k ~= "super" then
            collect(path .. "." .. k, v, depth + 1)
        end
    end
end
local modules = {"rk", "rkui", "rks", "rkexp", "sp", "tolua", "gl", "ScriptHandlerMgr", "RKArray", "RKString",
    "RKPoint", "RKRect", "RKSize", "TopLevelLayer", "LuaObjcBridge", "ex_socket", "ex_helper", "protobuf.c",
    "snapshot"}
for _, name in ipairs(modules) do
    if type(_G[name]) == "table" then collect(name, _G[name], 0) end
end
-- The global functions of the engine's (not the standard library's).
local globalFunctions = {}
for _, k in ipairs(sortedKeys(_G)) do
    if type(_G[k]) == "function" and (k:match("^km") or k:match("^mat4_") or k:match("^vec[23]_") or
        k:match("^rk_") or k == "release_print") then
        globalFunctions[#globalFunctions + 1] = k
    end
end
tables[#tables + 1] = {"_G", {}, false}

-- The manifest's rows by "Class.name" (script type names as the paths above).
local signaturesOf, staticRow = {}, {}
if MANIFEST then
    for _, module in ipairs(dofile(MANIFEST)) do
        for _, c in ipairs(module.classes) do
            for _, r in ipairs(c.rows) do
                signaturesOf[c.script .. "." .. r.name] = r.signatures
                staticRow[c.script .. "." .. r.name] = r.kind == "static" or r.kind == "new"
            end
        end
    end
end

-- ---- Live objects -------------------------------------------------------------------------------
local files = {
    skeletonJson = "skeleton/creature.json", skeletonAtlas = "skeleton/creature.atlas",
    model = "models/hero.r3t", particles = "fx/scripts/fountain.pu", layout = "layout/demo.rsb",
}
local function box3d(mass)
    return rk.Physics3DRigidBody:create({mass = mass or 1, shape = rk.Physics3DShape:createBox({x = 1, y = 1, z = 1})})
end
local identity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}
local function body2d()
    local b = rk.PhysicsBody:createBox({width = 4, height = 4})
    local n = rk.Node:create()
    n:setPhysicsBody(b)
    holder:addChild(n)
    return b
end
local function sprite3d() return rk.Sprite3D:create(files.model) end
local makers = {
    ["rk.Application"] = function() return rk.Application:getInstance() end,
    ["rk.Console"] = function() return director:getConsole() end,
    ["rk.Director"] = function() return director end,
    ["rk.FileUtils"] = function() return rk.FileUtils:getInstance() end,
    ["rk.GLView"] = function() return director:getOpenGLView() end,
    ["rk.GLViewImpl"] = function() return director:getOpenGLView() end,
    ["rk.GLProgramState"] = function()
        return rk.GLProgramState:getOrCreateWithGLProgramName("ShaderPositionTextureColor_noMVP")
    end,
    ["rk.Material"] = function() local s = sprite3d() return s and s:getMaterial(0) end,
    ["rk.Technique"] = function() local s = sprite3d() return s and s:getMaterial(0):getTechnique() end,
    ["rk.Pass"] = function() local s = sprite3d() return s and s:getMaterial(0):getTechnique():getPassByIndex(0) end,
    ["rk.MeshSkin"] = function() local s = sprite3d() return s and s:getSkeleton() end,
    ["rk.Bone3D"] = function() local s = sprite3d() return s and s:getSkeleton() and s:getSkeleton():getBoneByIndex(0) end,
    ["rk.Sprite3D"] = sprite3d,
    ["rk.Mesh"] = function() local s = sprite3d() return s and s:getMesh() end,
    ["rk.Animation3D"] = function() return rk.Animation3D:create(files.model) end,
    ["rk.Animate3D"] = function() return rk.Animate3D:create(rk.Animation3D:create(files.model)) end,
    ["rk.PhysicsWorld"] = function() return scene:getPhysicsWorld() end,
    ["rk.PhysicsBody"] = body2d,
    ["rk.PhysicsShapeBox"] = function() return rk.PhysicsShapeBox:create({width = 4, height = 4}) end,
    ["rk.PhysicsShapeCircle"] = function() return rk.PhysicsShapeCircle:create(2) end,
    ["rk.PhysicsShapeEdgeBox"] = function() return rk.PhysicsShapeEdgeBox:create({width = 4, height = 4}) end,
    ["rk.PhysicsShapeEdgeSegment"] = function() return rk.PhysicsShapeEdgeSegment:create({x = 0, y = 0}, {x = 4, y = 0}) end,
    ["rk.PhysicsShapePolygon"] = function()
        return rk.PhysicsShapePolygon:create({{x = 0, y = 0}, {x = 4, y = 0}, {x = 0, y = 4}})
    end,
    ["rk.PhysicsShapeEdgePolygon"] = function()
        return rk.PhysicsShapeEdgePolygon:create({{x = 0, y = 0}, {x = 4, y = 0}, {x = 0, y = 4}})
    end,
    ["rk.PhysicsShapeEdgeChain"] = function()
        return rk.PhysicsShapeEdgeChain:create({{x = 0, y = 0}, {x = 4, y = 0}, {x = 0, y = 4}})
    end,
    ["rk.PhysicsJointPin"] = function() return rk.PhysicsJointPin:construct(body2d(), body2d(), {x = 0, y = 0}) end,
    ["rk.PhysicsJointFixed"] = function() return rk.PhysicsJointFixed:construct(body2d(), body2d(), {x = 0, y = 0}) end,
    ["rk.PhysicsJointDistance"] = function()
        return rk.PhysicsJointDistance:construct(body2d(), body2d(), {x = 0, y = 0}, {x = 1, y = 1})
    end,
    ["rk.PhysicsJointLimit"] = function()
        return rk.PhysicsJointLimit:construct(body2d(), body2d(), {x = 0, y = 0}, {x = 1, y = 1}, 0, 4)
    end,
    ["rk.PhysicsJointSpring"] = function()
        return rk.PhysicsJointSpring:construct(body2d(), body2d(), {x = 0, y = 0}, {x = 1, y = 1}, 1, 1)
    end,
    ["rk.PhysicsJointGroove"] = function()
        return rk.PhysicsJointGroove:construct(body2d(), body2d(), {x = 0, y = 0}, {x = 4, y = 0}, {x = 1, y = 1})
    end,
    ["rk.PhysicsJointRotarySpring"] = function() return rk.PhysicsJointRotarySpring:construct(body2d(), body2d(), 1, 1) end,
    ["rk.PhysicsJointRotaryLimit"] = function() return rk.PhysicsJointRotaryLimit:construct(body2d(), body2d(), 0, 1) end,
    ["rk.PhysicsJointRatchet"] = function() return rk.PhysicsJointRatchet:construct(body2d(), body2d(), 0, 1) end,
    ["rk.PhysicsJointGear"] = function() return rk.PhysicsJointGear:construct(body2d(), body2d(), 0, 1) end,
    ["rk.PhysicsJointMotor"] = function() return rk.PhysicsJointMotor:construct(body2d(), body2d(), 1) end,
    ["rk.EventListenerPhysicsContactWithBodies"] = function()
        return rk.EventListenerPhysicsContactWithBodies:create(body2d(), body2d())
    end,
    ["rk.EventListenerPhysicsContactWithShapes"] = function()
        local a, b = body2d(), body2d()
        return rk.EventListenerPhysicsContactWithShapes:create(a:getFirstShape(), b:getFirstShape())
    end,
    ["rk.EventListenerPhysicsContactWithGroup"] = function() return rk.EventListenerPhysicsContactWithGroup:create(1) end,
    ["rk.Physics3DWorld"] = function() return scene:getPhysics3DWorld() end,
    ["rk.Physics3DRigidBody"] = function()
        local b = box3d()
        scene:getPhysics3DWorld():addPhysics3DObject(b)
        return b
    end,
    ["rk.Physics3DShape"] = function() return rk.Physics3DShape:createBox({x = 1, y = 1, z = 1}) end,
    ["rk.Physics3DComponent"] = function() return rk.Physics3DComponent:create(box3d()) end,
    ["rk.PhysicsSprite3D"] = function()
        return rk.PhysicsSprite3D:create(files.model, {mass = 1, shape = rk.Physics3DShape:createBox({x = 1, y = 1, z = 1})})
    end,
    ["rk.Physics3DHingeConstraint"] = function() return rk.Physics3DHingeConstraint:create(box3d(), box3d(), identity, identity) end,
    ["rk.Physics3DSliderConstraint"] = function()
        return rk.Physics3DSliderConstraint:create(box3d(), box3d(), identity, identity, true)
    end,
    ["rk.Physics3DConeTwistConstraint"] = function() return rk.Physics3DConeTwistConstraint:create(box3d(), identity) end,
    ["rk.Physics3DPointToPointConstraint"] = function()
        return rk.Physics3DPointToPointConstraint:create(box3d(), {x = 0, y = 1, z = 0})
    end,
    ["rk.Physics3D6DofConstraint"] = function()
        return rk.Physics3D6DofConstraint:create(box3d(), box3d(), identity, identity, true)
    end,
    ["rk.NavMesh"] = function() return navMesh end,
    ["rk.NavMeshAgent"] = function()
        local agent = rk.NavMeshAgent:create({})
        local n = rk.Node:create()
        n:addComponent(agent)
        holder:addChild(n)
        return agent
    end,
    ["rk.NavMeshObstacle"] = function()
        local obstacle = rk.NavMeshObstacle:create(1, 1)
        local n = rk.Node:create()
        n:addComponent(obstacle)
        holder:addChild(n)
        return obstacle
    end,
    ["rk.PUParticleSystem3D"] = function() return rk.PUParticleSystem3D:create(files.particles) end,
    ["sp.SkeletonAnimation"] = function() return sp.SkeletonAnimation:create(files.skeletonJson, files.skeletonAtlas) end,
    ["sp.SkeletonRenderer"] = function() return sp.SkeletonRenderer:createWithFile(files.skeletonJson, files.skeletonAtlas) end,
    ["rk.SpriteFrameCache"] = function() return rk.SpriteFrameCache:getInstance() end,
    ["rk.UserDefault"] = function() return rk.UserDefault:getInstance() end,
    ["rk.SimpleAudioEngine"] = function() return rk.SimpleAudioEngine:getInstance() end,
    ["rk.NotificationCenter"] = function() return rk.NotificationCenter:getInstance() end,
    ["rk.RenderTexture"] = function() return rk.RenderTexture:create(4, 4) end,
    ["rk.Texture2D"] = function() return director:getTextureCache():addImage("star.png") end,
    ["rk.Label"] = function() return rk.Label:createWithSystemFont("x", "", 12) end,
    ["rk.Sprite"] = function() return rk.Sprite:create("star.png") end,
    ["rks.ActionManagerEx"] = function() return rks.ActionManagerEx:getInstance() end,
    ["rks.ActionTimelineCache"] = function() return rks.ActionTimelineCache:getInstance() end,
    ["rks.ArmatureDataManager"] = function() return rks.ArmatureDataManager:getInstance() end,
    ["rks.GUIReader"] = function() return rks.GUIReader:getInstance() end,
    ["rks.SceneReader"] = function() return rks.SceneReader:getInstance() end,
}

-- Objects of the physics classes whose bodies were driven to the extremes that the rows take
-- (speeds, spins, forces and torques near the largest float, a tiny mass) and stepped a few
-- times: what a script's values build up to over frames.
local function driven(...)
    local world = scene:getPhysicsWorld()
    for _, b in ipairs({...}) do
        b:setMass(1e-30)
        b:setVelocity({x = 3e38, y = -3e38})
        b:setAngularVelocity(3e38)
        b:applyForce({x = 3e38, y = 3e38})
        b:applyTorque(-3e38)
    end
    world:setAutoStep(false)
    for _ = 1, 4 do world:step(1) end
    world:setAutoStep(true)
    return ...
end
local function driven3d(...)
    local world = scene:getPhysics3DWorld()
    for _, b in ipairs({...}) do
        world:addPhysics3DObject(b)
        b:setMassProps(1e-30, {x = 1e-30, y = 1e-30, z = 1e-30})
        b:setLinearVelocity({x = 3e38, y = -3e38, z = 3e38})
        b:setAngularVelocity({x = 3e38, y = 3e38, z = -3e38})
        b:applyCentralForce({x = 3e38, y = 3e38, z = 3e38})
        b:applyTorque({x = -3e38, y = 3e38, z = 3e38})
    end
    for _ = 1, 4 do world:stepSimulate(1) end
    return ...
end
-- A joint (or constraint) that make links between the two bodies given, added to its world,
-- whose bodies are then driven.
local function drivenLink(bodies, add, drive)
    return function(make)
        return function()
            local a, b = bodies()
            local link = make(a, b)
            add(link)
            drive(a, b)
            return link
        end
    end
end
local drivenJoint = drivenLink(function() return driven(body2d(), body2d()) end,
    function(joint) scene:getPhysicsWorld():addJoint(joint) end, driven)
local drivenConstraint = drivenLink(function() return box3d(), box3d() end,
    function(constraint) scene:getPhysics3DWorld():addPhysics3DConstraint(constraint) end, driven3d)
local zero, one = {x = 0, y = 0}, {x = 1, y = 1}
local builtUp = {
    ["rk.PhysicsBody"] = function() return driven(body2d()) end,
    ["rk.PhysicsShape"] = function() return driven(body2d()):getFirstShape() end,
    ["rk.PhysicsShapeBox"] = function() return driven(body2d()):getFirstShape() end,
    ["rk.PhysicsJointPin"] = drivenJoint(function(a, b) return rk.PhysicsJointPin:construct(a, b, zero) end),
    ["rk.PhysicsJointSpring"] = drivenJoint(function(a, b)
        return rk.PhysicsJointSpring:construct(a, b, zero, one, 3e38, 3e38)
    end),
    ["rk.PhysicsJointRotarySpring"] = drivenJoint(function(a, b)
        return rk.PhysicsJointRotarySpring:construct(a, b, 3e38, 3e38)
    end),
    ["rk.PhysicsJointMotor"] = drivenJoint(function(a, b) return rk.PhysicsJointMotor:construct(a, b, 3e38) end),
    ["rk.PhysicsJointGear"] = drivenJoint(function(a, b) return rk.PhysicsJointGear:construct(a, b, 3e38, 3e38) end),
    ["rk.PhysicsJointLimit"] = drivenJoint(function(a, b)
        return rk.PhysicsJointLimit:construct(a, b, zero, one, 0, 3e38)
    end),
    ["rk.PhysicsWorld"] = function() driven(body2d(), body2d()) return scene:getPhysicsWorld() end,
    ["rk.Physics3DRigidBody"] = function() return driven3d(box3d()) end,
    ["rk.Physics3DWorld"] = function() driven3d(box3d(), box3d()) return scene:getPhysics3DWorld() end,
    ["rk.Physics3DHingeConstraint"] = drivenConstraint(function(a, b)
        return rk.Physics3DHingeConstraint:create(a, b, identity, identity)
    end),
    ["rk.Physics3DPointToPointConstraint"] = drivenConstraint(function(a, b)
        return rk.Physics3DPointToPointConstraint:create(a, b, {x = 0, y = 0, z = 0}, {x = 1, y = 0, z = 0})
    end),
    ["rk.Physics3D6DofConstraint"] = drivenConstraint(function(a, b)
        return rk.Physics3D6DofConstraint:create(a, b, identity, identity, true)
    end),
}

-- The maker of each class: its own above, else a "create" or "new" without arguments that makes
-- one, else that of a class derived from it (the first by name).
local classesByTable, classOrder = {}, {}
for _, entry in ipairs(tables) do
    if entry[3] then
        classesByTable[entry[2]] = entry[1]
        classOrder[#classOrder + 1] = entry
    end
end
local makerOf = {}
for _, entry in ipairs(classOrder) do
    local path, class = entry[1], entry[2]
    local own = makers[path]
    if own then
        local ok, object = pcall(own)
        if ok and derives(object, class) then makerOf[class] = own end
    end
    for _, name in ipairs({"create", "new"}) do
        local make = rawget(class, name)
        if not makerOf[class] and type(make) == "function" then
            local ok, object = pcall(make, class)
            if ok and derives(object, class) then makerOf[class] = function() return make(class) end end
        end
    end
end
for _, entry in ipairs(classOrder) do
    local class = entry[2]
    if not makerOf[class] then
        for _, other in ipairs(classOrder) do
            local make = makerOf[other[2]]
            if make and other[2] ~= class then
                local m = getmetatable(other[2])
                while m and m ~= class do m = getmetatable(m) end
                if m == class then makerOf[class] = make break end
            end
        end
    end
end
director:mainLoop()

-- A maker of an object of a manifest's script type ("rk.Node", "rk.Node!"), or nil.
local function kindMaker(kind)
    local path = kind:gsub("[!?]$", "")
    local t = _G
    for part in path:gmatch("[^%.]+") do
        t = type(t) == "table" and rawget(t, part) or nil
    end
    return isClass(t) and makerOf[t] or nil
end

-- A right value of an argument kind, or what the sweep uses where it knows none.
local function rightValue(kind)
    local plain = kind:gsub("[!?]$", "")
    if plainValues[plain] ~= nil then return plainValues[plain] end
    if plain:match("^enum:") then return 0 end
    if plain:match("^vector<") or plain:match("^map<") then return {} end
    local make = kindMaker(plain)
    if make then
        local ok, object = pcall(make)
        return ok and object or nil
    end
    return {}
end

-- ---- The calls of a row -------------------------------------------------------------------------
-- Argument lists that every row gets: none, nil, each hostile value alone and as each of two,
-- three and four arguments, and nine arguments.
local generic = {{"()", function() return {}, 0 end}}
for _, v in ipairs(hostile) do
    for n = 1, 4 do
        generic[#generic + 1] = {"(" .. v[1] .. (n > 1 and " x" .. n or "") .. ")", function()
            local args = {}
            for i = 1, n do args[i] = v[2]() end
            return args, n
        end}
    end
end
generic[#generic + 1] = {"(1 x9)", function() return {1, 1, 1, 1, 1, 1, 1, 1, 1}, 9 end}

-- The argument lists of a row's own signatures: right values, then each argument in turn hostile.
local function signatureLists(signatures)
    local lists = {}
    for _, kinds in ipairs(signatures or {}) do
        local label = "(" .. table.concat(kinds, ",") .. ")"
        local function right()
            local args = {}
            for i, kind in ipairs(kinds) do args[i] = rightValue(kind) end
            return args, #kinds
        end
        lists[#lists + 1] = {label .. " right", right}
        for i = 1, #kinds do
            for _, v in ipairs(hostile) do
                lists[#lists + 1] = {label .. " #" .. i .. "=" .. v[1], function()
                    local args, n = right()
                    args[i] = v[2]()
                    return args, n
                end}
            end
        end
    end
    return lists
end

-- Wrong objects in the place of the object: each with no arguments, one and three.
local otherObject = {
    {"nil self", function() return nil end},
    {"io.stdout self", function() return io.stdout end},
    {"proxy self", function() return proxy end},
    {"dead node self", function() return deadNode end},
    {"number self", function() return 1 end},
    {"string self", function() return "x" end},
    {"table self", function() return {} end},
}
local shortLists = {generic[1], generic[2 + 4 * 4], {"(1 x3)", function() return {1, 1, 1}, 3 end}}

-- Rows called with a live object they would use to take the process down by the script's own
-- doing (a release beyond its retains, a collector called by hand) or to end it.
local liveSkipped = {release = true, autorelease = true, __gc = true, [".collector"] = true}
local directorSkipped = {endToLua = true, restart = true, popScene = true, popToRootScene = true,
    popToSceneStackLevel = true, purgeDirector = true}

-- Every row: {name, function, selves}, selves a list of {label, maker, lists}.
local rows = {}
local function addRow(name, f, selves)
    if ONLY and not name:match(ONLY) then return end
    local total = 0
    for _, s in ipairs(selves) do total = total + #s[3] end
    rows[#rows + 1] = {name = name, f = f, selves = selves, total = total}
end

local function classRows(path, t, class)
    local maker = class and makerOf[t]
    local other = derives(deadNode, t) and function() return rk.DelayTime:create(1) end or function() return rk.Node:create() end
    local function rowsOf(prefix, functions, isField)
        for _, k in ipairs(sortedKeys(functions)) do
            local f = rawget(functions, k)
            if type(f) == "function" then
                local name = prefix .. k
                local own = signatureLists(not isField and signaturesOf[path .. "." .. k] or nil)
                local full = {}
                for _, l in ipairs(generic) do full[#full + 1] = l end
                for _, l in ipairs(own) do full[#full + 1] = l end
                local selves = {{"no arguments", false, {{"", function() return {}, 0 end}}}}
                if class then
                    selves[#selves + 1] = {"class self", function() return t end, full}
                    for _, o in ipairs(otherObject) do selves[#selves + 1] = {o[1], o[2], shortLists} end
                    local skipped = liveSkipped[k] or (path == "rk.Director" and directorSkipped[k]) or
                        ((path == "rk.GLView" or path == "rk.GLViewImpl") and k == "endToLua")
                    if k ~= "release" and k ~= "autorelease" then
                        selves[#selves + 1] = {"other class self", other, shortLists}
                    end
                    if maker and not skipped and not staticRow[path .. "." .. k] then
                        selves[#selves + 1] = {"live self", maker, full}
                        if builtUp[path] then selves[#selves + 1] = {"built-up self", builtUp[path], full} end
                    end
                else
                    selves[#selves + 1] = {"plain", false, full}
                end
                addRow(name, f, selves)
            end
        end
    end
    rowsOf(path .. ".", t, false)
    for _, fields in ipairs({".get", ".set"}) do
        local ft = rawget(t, fields)
        if type(ft) == "table" then rowsOf(path .. fields .. ".", ft, true) end
    end
end

for _, entry in ipairs(tables) do
    if entry[1] == "_G" then
        local g = {}
        for _, k in ipairs(globalFunctions) do g[k] = _G[k] end
        classRows("_G", g, false)
    else
        classRows(entry[1], entry[2], entry[3])
    end
end

local total = 0
for _, r in ipairs(rows) do total = total + r.total end
if COUNT then
    note("total", total, #rows)
    for _, r in ipairs(rows) do note("row", r.name, r.total) end
    os.exit(0)
end

-- ---- Making the calls ---------------------------------------------------------------------------
-- A node that a call made or touched is drawn in the frame after it (in the holder); an action
-- it made runs on a node there; a function it made is not kept.
local function stage(value)
    if type(value) ~= "userdata" or tolua.isnull(value) then return end
    local ok, isNode = pcall(function() return value.addChild ~= nil and value.getDefaultCamera == nil end)
    if ok and isNode then
        local okParent, parent = pcall(value.getParent, value)
        if okParent and parent == nil then pcall(holder.addChild, holder, value) end
        return
    end
    local okAction, isAction = pcall(function() return value.startWithTarget ~= nil and value.isDone ~= nil end)
    if okAction and isAction then
        local n = rk.Node:create()
        holder:addChild(n)
        pcall(n.runAction, n, value)
    end
end

local function frame(last)
    note("frame", last)
    director:mainLoop()
    restore()
    holder:removeAllChildren()
    director:mainLoop()
    progress:close()
    progress = assert(io.open(PROGRESS, "w"))
    progress:setvbuf("no")
end

local index, inBatch = 0, 0
for _, r in ipairs(rows) do
    if index + r.total <= FROM then
        index = index + r.total
    else
        for _, s in ipairs(r.selves) do
            for _, list in ipairs(s[3]) do
                if index >= TO then break end
                if index >= FROM then
                    note(index, r.name, s[1], list[1])
                    local self = nil
                    if s[2] then
                        local ok, made = pcall(s[2])
                        self = ok and made or nil
                    end
                    local args, n = list[2]()
                    local results
                    if s[2] then
                        results = {pcall(r.f, self, unpack(args, 1, n))}
                    else
                        results = {pcall(r.f, unpack(args, 1, n))}
                    end
                    stage(self)
                    for i = 1, n do stage(args[i]) end
                    if results[1] then
                        for i = 2, #results do stage(results[i]) end
                    end
                    inBatch = inBatch + 1
                    if inBatch >= BATCH or (index >= singleFrom and index <= singleTo) then
                        frame(index)
                        inBatch = 0
                    end
                end
                index = index + 1
            end
        end
    end
    if index >= TO then break end
end
frame(index)
note("done", index)
progress:close()
os.exit(0)
