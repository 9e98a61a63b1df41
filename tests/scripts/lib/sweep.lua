-- The sweep of bound rows over objects that were only constructed: every method row of the
-- classes of some binding modules is called on fresh objects, at each argument count it takes,
-- with arguments of several kinds (none of the right form, empty, negative, huge, beyond int and
-- either end of the floats, not a number, out-of-range rectangles). A call either works or
-- raises a script error; it never takes the process down.
-- Every constructed node is drawn, and so is every node a call was made on, and a finger is
-- pressed, moved and lifted over them. The rows and classes come from the generator's
-- description (test.manifest).
--
-- Setting ROOK_SWEEP_TRACE in the environment writes each call to stderr before it is made,
-- and draws each node on its own, which names the row when one brings the process down.
local sweep = {}

local flavours = {false, 0, -1, 1e9, {}, "x", {x = -5, y = 1e9, width = -3, height = 1e9}, 0 / 0, 1e30, -1e30}
local batch = tonumber(os.getenv("ROOK_SWEEP_BATCH") or "") or (os.getenv("ROOK_SWEEP_TRACE") and 1 or 256)
local trace = os.getenv("ROOK_SWEEP_TRACE") and function(...)
    io.stderr:write(table.concat({...}, " "), "\n")
    io.stderr:flush()
end or function() end

local function takesNoArguments(row)
    return row ~= nil and row.counts[1] == 0
end

-- The ways to make an object of a class: "new", the "create" form without arguments where
-- options.create is set (when it makes one), and the class's own makers in options.makers.
local function makers(class, c, options)
    local rows = c.rows
    local found = {}
    for _, r in ipairs(rows) do
        if r.kind == "new" and takesNoArguments(r) then
            found[#found + 1] = {"new", function() return class:new() end}
        elseif options.create and r.kind == "static" and r.name == "create" and takesNoArguments(r) then
            local made, object = pcall(class.create, class)
            if made and object then found[#found + 1] = {"create", function() return class:create() end} end
        end
    end
    for _, maker in ipairs(options.makers and options.makers[c.script] or {}) do
        found[#found + 1] = maker
    end
    return found
end

-- Nodes waiting to be drawn, all in one frame, and touched.
local Drawer = {}
Drawer.__index = Drawer

-- A drawer in a scene of its own, run in place of the one before. Drawn through a few pixels:
-- every node goes through its drawing as a whole, while the driver fills little of what nodes
-- grown huge by the calls cover.
function Drawer.start()
    local scene = rk.Scene:create()
    rk.Director:getInstance():runWithScene(scene)
    test.frame()
    local holder = rk.ClippingRectangleNode:create({x = 0, y = 0, width = 4, height = 4})
    scene:addChild(holder)
    return setmetatable({holder = holder, waiting = 0}, Drawer)
end

-- Draws what still waits and takes the holder away.
function Drawer:finish()
    self:draw()
    self.holder:removeFromParent()
    test.frame()
end

function Drawer:add(object)
    -- Scenes (and so transitions) are run, not added; a node with a parent is drawn with it.
    if type(object) ~= "userdata" or tolua.isnull(object) or not object.addChild or object.getDefaultCamera then
        return
    end
    if object:getParent() then return end
    self.holder:addChild(object)
    self.waiting = self.waiting + 1
    if self.waiting >= batch then self:draw() end
end

function Drawer:draw()
    if self.waiting == 0 then return end
    trace("draw")
    test.frame()
    test.touch("began", {1, 1, 1})
    test.touch("moved", {1, 2, 3})
    test.touch("ended", {1, 2, 3})
    self.holder:removeAllChildren()
    self.waiting = 0
end

-- The method rows an object of class c answers: its own, then (with inherited) those of its
-- bases that it does not override, nearest base first. The reference count's rows are left out:
-- a release too many frees what the script still holds, by the script's own doing.
local function methodRows(c, classesByScript, inherited)
    local rows, seen = {}, {}
    while c do
        for _, r in ipairs(c.rows) do
            if r.kind == "method" and not seen[r.name] then
                seen[r.name] = true
                rows[#rows + 1] = r
            end
        end
        c = inherited and c.base ~= "rk.Ref" and classesByScript[c.base] or nil
    end
    return rows
end

-- The classes of the binding modules named in the set `modules`, in the manifest's order: each
-- as {description, class table}.
local function sweptClasses(manifest, modules)
    local swept = {}
    for _, module in ipairs(manifest) do
        if modules[module.module] then
            for _, c in ipairs(module.classes) do swept[#swept + 1] = {c, _G[module.table][c.short]} end
        end
    end
    return swept
end

-- modules: the set of generator module names to sweep. options: create (also sweep the objects
-- made by a "create" form without arguments), makers (script class name -> list of {label,
-- function making an object}), inherited (also call the rows of the base classes, whatever
-- their module). Returns the numbers of classes and calls.
function sweep.run(modules, options)
    options = options or {}
    local manifest = dofile(test.manifest)
    local classesByScript = {}
    for _, module in ipairs(manifest) do
        for _, c in ipairs(module.classes) do classesByScript[c.script] = c end
    end
    local drawer = Drawer.start()

    local classes, calls = 0, 0
    for _, swept in ipairs(sweptClasses(manifest, modules)) do
        local c, class = swept[1], swept[2]
        local found = makers(class, c, options)
        if #found > 0 then classes = classes + 1 end
        for _, maker in ipairs(found) do
            local made, make = maker[1], maker[2]
            for _, r in ipairs(methodRows(c, classesByScript, options.inherited)) do
                for _, n in ipairs(r.counts) do
                    for f, flavour in ipairs(flavours) do
                        trace(c.script, made, r.name, n, f)
                        local object = make()
                        local args = {}
                        for i = 1, n do args[i] = flavour end
                        pcall(object[r.name], object, unpack(args, 1, n))
                        calls = calls + 1
                        drawer:add(object)
                    end
                end
            end
            trace(c.script, made, "drawn")
            drawer:add(make())
            drawer:draw()
        end
    end
    drawer:finish()
    return classes, calls
end

-- Values of the plain argument kinds for the sweep of nil objects below: each converts, so that
-- a call reaches the engine with the object it leaves out. The hostile-call sweep
-- (tests/scripts/sweep/hostile_calls.lua) starts from them too.
local plainValues = {
    int = 1, uint = 1, ushort = 1, ubyte = 1, short = 1, char = 1, ssize = 1, float = 1, double = 1,
    bool = false, string = "x", cstr = "x", Value = 1,
    Vec2 = {x = 1, y = 1}, Vec3 = {x = 1, y = 1, z = 1}, Vec4 = {x = 1, y = 1, z = 1, w = 1},
    Quaternion = {x = 0, y = 0, z = 0, w = 1}, Size = {width = 1, height = 1},
    Rect = {x = 0, y = 0, width = 1, height = 1}, Color3B = {r = 1, g = 1, b = 1},
    Color4B = {r = 1, g = 1, b = 1, a = 1}, Color4F = {r = 1, g = 1, b = 1, a = 1},
    BlendFunc = {src = 1, dst = 0}, AffineTransform = {a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0},
    Mat4 = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1},
    strings = {"x"}, floats = {1}, ints = {1},
}
sweep.plainValues = plainValues

-- Whether an argument kind is an object that the row lets be nil ("rk.Node", not "rk.Node!").
local function nullableObject(kind)
    return kind:match("^%a+%.[%w_]+%??$") ~= nil
end

-- The sweep of nil objects: every row of the classes of some binding modules that takes an
-- object which may be nil (its kind without "!") is called once for each such argument, with nil
-- there and a live object of the argument's class (or a derived one, made as sweep.run makes
-- them) in every other object argument, and values that convert in the plain ones; instance
-- rows on a fresh object of the class, static rows on the class table. The engine operation
-- thus gets a null object exactly where the row lets nil through: the call either works or
-- raises a script error. modules and options as for sweep.run; the calls' nodes are drawn.
-- Returns the numbers of rows and calls.
function sweep.nils(modules, options)
    options = options or {}
    local manifest = dofile(test.manifest)
    local classesByScript, classOf = {}, {}
    for _, module in ipairs(manifest) do
        for _, c in ipairs(module.classes) do
            classesByScript[c.script] = c
            classOf[c.script] = _G[module.table][c.short]
        end
    end
    local function derivesFrom(script, base)
        local c = classesByScript[script]
        while c do
            if c.script == base then return true end
            c = classesByScript[c.base]
        end
        return false
    end
    -- A maker of an object of the script type or of a derived one, found once.
    local objectMakers = {}
    local function makerOf(script)
        if objectMakers[script] == nil then
            objectMakers[script] = false
            local candidates = {script}
            for other in pairs(classesByScript) do
                if other ~= script and derivesFrom(other, script) then candidates[#candidates + 1] = other end
            end
            table.sort(candidates, function(a, b) return a == script or (b ~= script and a < b) end)
            for _, candidate in ipairs(classesByScript[script] and candidates or {}) do
                local found = classOf[candidate] and makers(classOf[candidate], classesByScript[candidate], options) or {}
                if found[1] then objectMakers[script] = found[1][2] break end
            end
        end
        return objectMakers[script] or nil
    end

    local drawer = Drawer.start()

    local rows, calls = 0, 0
    for _, swept in ipairs(sweptClasses(manifest, modules)) do
        local c, class = swept[1], swept[2]
        for _, r in ipairs(c.rows) do
            local counted = false
            for _, kinds in ipairs(r.signatures or {}) do
                for i, kind in ipairs(kinds) do
                    local make = r.kind == "method" and makerOf(c.script)
                    if nullableObject(kind) and (r.kind ~= "method" or make) then
                        local args, made = {}, true
                        for j, other in ipairs(kinds) do
                            local plain = other:gsub("%?$", "")
                            if j == i then
                                args[j] = nil
                            elseif nullableObject(other) or plain:match("^%a+%.[%w_]+!$") then
                                local maker = makerOf(plain:gsub("!$", ""))
                                args[j] = maker and maker()
                                made = made and args[j] ~= nil
                            elseif plainValues[plain] ~= nil then
                                args[j] = plainValues[plain]
                            elseif plain:match("^enum:") then
                                args[j] = 0
                            else
                                args[j] = {}
                            end
                        end
                        if made then
                            local self = r.kind == "method" and make() or class
                            trace(c.script, r.name, table.concat(kinds, ","), i)
                            pcall(self[r.name], self, unpack(args, 1, #kinds))
                            calls = calls + 1
                            if not counted then rows, counted = rows + 1, true end
                            drawer:add(self)
                            for j = 1, #kinds do drawer:add(args[j]) end
                        end
                    end
                end
            end
        end
    end
    drawer:finish()
    return rows, calls
end

return sweep
