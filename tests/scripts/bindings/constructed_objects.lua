-- Objects made by "new" are constructed and nothing more: every row of the core classes and of
-- "rkexp" called on a constructed object, at each argument count it takes, with arguments of
-- several kinds (none of the right form, empty, negative, huge, out-of-range rectangles) either
-- works or raises a script error, never takes the process down; and every constructed node can
-- be drawn. The rows and classes come from the generator's description (test.manifest).
local expect = require "expect"

local manifest = dofile(test.manifest)
local modules = {core = true, experimental = true, video = true, webview = true, ["3d"] = true}
local flavours = {false, 0, -1, 1e9, {}, "x", {x = -5, y = 1e9, width = -3, height = 1e9}}

local scene = rk.Scene:create()
rk.Director:getInstance():runWithScene(scene)
test.frame()
local classes, calls = 0, 0
for _, module in ipairs(manifest) do
    if modules[module.module] then
        for _, c in ipairs(module.classes) do
            local class = _G[module.table][c.short]
            local new = c.rows[1]
            if new and new.kind == "new" and new.counts[1] == 0 then
                classes = classes + 1
                for _, r in ipairs(c.rows) do
                    if r.kind == "method" then
                        for _, n in ipairs(r.counts) do
                            for _, flavour in ipairs(flavours) do
                                local object = class:new()
                                local args = {}
                                for i = 1, n do args[i] = flavour end
                                pcall(object[r.name], object, unpack(args, 1, n))
                                calls = calls + 1
                            end
                        end
                    end
                end
                -- Nodes drawn; scenes (and so transitions) are run, not added.
                local object = class:new()
                if object.addChild and not object.getDefaultCamera then
                    scene:addChild(object)
                    test.frame()
                    object:removeFromParent()
                end
            end
        end
    end
end
test.frame()
expect.truthy(classes > 150 and calls > 5000, "swept " .. classes .. " classes with " .. calls .. " calls")
