-- The sample's further screens, each a module under demo/screens/ that builds a scene showing
-- one part of the engine. The first screen reaches them through a column of buttons; the
-- environment variable ROOK_DEMO_SCENE (scripts/run.sh --scene NAME) opens one at start-up.
-- Every screen has a "back" button that returns to the first screen.
local ui = require "demo.ui"

local screens = {}

-- In the order of the buttons, top to bottom.
screens.NAMES = {"layout", "physics", "3d", "navigation", "skeleton"}

local modules = {
    layout = "demo.screens.layout",
    physics = "demo.screens.physics",
    ["3d"] = "demo.screens.world3d",
    navigation = "demo.screens.navigation",
    skeleton = "demo.screens.skeleton",
}

-- A small button with a caption, calling onTap; returns the node to place.
function screens.button(text, onTap)
    local holder = rk.Node:create()
    local menu, item = ui.button("button.png", onTap)
    item:setScale(0.75)
    holder:addChild(menu)
    menu:setPosition(0, 0)
    local caption = ui.label(text, 18)
    holder:addChild(caption, 1)
    return holder
end

-- Builds the screen of that name and shows it over the first screen. False (with a log line)
-- for a name that is no screen or a screen that fails to build.
function screens.open(name)
    local module = modules[name]
    if not module then
        release_print("demo: no scene named " .. tostring(name) .. " (scenes: " .. table.concat(screens.NAMES, ", ") .. ")")
        return false
    end
    local ok, result = xpcall(function()
        return require(module).create()
    end, debug.traceback)
    if not ok then
        release_print("demo: scene " .. name .. " failed: " .. tostring(result))
        return false
    end
    local scene, summary = result.scene, result.summary
    local size = rk.Director:getInstance():getWinSize()
    local back = screens.button("back", function()
        rk.Director:getInstance():popScene()
    end)
    back:setPosition(size.width - 70, size.height - 30)
    scene:addChild(back, 100)
    local title = ui.label(name, 24)
    title:setPosition(size.width / 2, size.height - 24)
    scene:addChild(title, 100)
    rk.Director:getInstance():pushScene(scene)
    release_print("demo: scene " .. name .. ": " .. summary)
    return true
end

-- The column of buttons on the first screen, along its left edge.
function screens.addButtons(parent)
    local size = rk.Director:getInstance():getWinSize()
    for i, name in ipairs(screens.NAMES) do
        local button = screens.button(name, function()
            screens.open(name)
        end)
        button:setPosition(70, size.height - 110 - (i - 1) * 48)
        parent:addChild(button, 5)
    end
end

return screens
