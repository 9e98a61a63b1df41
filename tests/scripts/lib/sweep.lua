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
            if class:create() then found[#found + 1] = {"create", function() return class:create() end} end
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

function Drawer:add(object)
    -- Scenes (and so transitions) are run, not added; a node with a parent is drawn with it.
    if type(object) ~= "userdata" or not object.addChild or object.getDefaultCamera then return end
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
    local scene = rk.Scene:create()
    rk.Director:getInstance():runWithScene(scene)
    test.frame()
    -- Drawn through a few pixels: every node goes through its drawing as a whole, while the
    -- driver fills little of what nodes grown huge by the calls cover.
    local holder = rk.ClippingRectangleNode:create({x = 0, y = 0, width = 4, height = 4})
    local drawer = setmetatable({holder = holder, waiting = 0}, Drawer)
    scene:addChild(drawer.holder)

    local classes, calls = 0, 0
    for _, module in ipairs(manifest) do
        if modules[module.module] then
            for _, c in ipairs(module.classes) do
                local class = _G[module.table][c.short]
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
        end
    end
    drawer:draw()
    drawer.holder:removeFromParent()
    test.frame()
    return classes, calls
end

return sweep
