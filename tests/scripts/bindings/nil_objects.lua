-- Every row of every binding module that lets nil through for an object, called with nil there
-- and live objects in the other object arguments (see sweep.nils in lib/sweep.lua): the engine
-- gets a null object only where its operation takes one, and a call either works or raises a
-- script error. Then the rows that refuse nil where their operation uses the object at once.
local expect = require "expect"
local sweep = require "sweep"

local director = rk.Director:getInstance()
local withPhysics = rk.Scene:createWithPhysics()
withPhysics:retain()
-- Objects of classes made by no "new" or "create" of their own.
local makers = {
    ["rk.Director"] = {{"instance", function() return director end}},
    ["rk.GLView"] = {{"view", function() return director:getOpenGLView() end}},
    ["rk.SpriteFrameCache"] = {{"instance", function() return rk.SpriteFrameCache:getInstance() end}},
    ["rk.PhysicsWorld"] = {{"scene's", function() return withPhysics:getPhysicsWorld() end}},
    ["rk.GLProgramState"] = {{"program's", function()
        return rk.GLProgramState:getOrCreateWithGLProgramName("ShaderPositionTextureColor_noMVP")
    end}},
    ["rk.PointArray"] = {{"points", function() return rk.PointArray:create(4) end}},
}
local modules = {}
for _, module in ipairs(dofile(test.manifest)) do modules[module.module] = true end
local rows, calls = sweep.nils(modules, {create = true, makers = makers})
withPhysics:release()
expect.truthy(rows > 400 and calls > 500, "swept " .. rows .. " rows with " .. calls .. " calls")

-- Rows whose operations use the object they are given at once refuse nil, and the colour
-- picker's slider rows refuse a sender that is not their slider.
local view = rk.ScrollView:create()
local picker = rk.ControlColourPicker:create()
local mask, part = rk.Sprite:new(), rk.Sprite:create()
local cases = {
    {function() return view:isNodeVisible(nil) end, "lua_rook_extension_ScrollView_isNodeVisible"},
    {function() return picker:hueSliderValueChanged(nil, 0) end,
        "lua_rook_extension_ControlColourPicker_hueSliderValueChanged"},
    {function() return picker:hueSliderValueChanged(rk.Node:create(), 0) end,
        "lua_rook_extension_ControlColourPicker_hueSliderValueChanged"},
    {function() return picker:colourSliderValueChanged(nil, 0) end,
        "lua_rook_extension_ControlColourPicker_colourSliderValueChanged"},
    {function() return picker:colourSliderValueChanged(rk.Node:create(), 0) end,
        "lua_rook_extension_ControlColourPicker_colourSliderValueChanged"},
}
for i, c in ipairs(cases) do
    expect.fails(c[1], "invalid arguments in function '" .. c[2] .. "'", "case " .. i)
end
expect.eq(view:isNodeVisible(rk.Node:create()), true, "a node at the origin is in view")
-- A switch whose mask sprite has no texture (made by "new" and never initialised) is not made.
expect.eq(rk.ControlSwitch:create(mask, part, part, part), nil, "no switch from a mask without an image")
