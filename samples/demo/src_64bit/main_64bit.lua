-- Entry script of the bundled sample game: builds the scene and starts the link to the sample
-- server (see ../server/). Without the server the scene shows "offline". The buttons on the left
-- open the further screens (demo/screens.lua); ROOK_DEMO_SCENE=NAME opens one at start-up.
local scene = require "demo.scene"
local link = require "demo.link"
local screens = require "demo.screens"

local function main()
    local game = scene.create()
    rk.Director:getInstance():runWithScene(game.scene)
    link.start(game)
    screens.addButtons(game.scene)
    local first = os.getenv("ROOK_DEMO_SCENE") or ""
    if first ~= "" then
        screens.open(first)
    end
end

local ok, err = xpcall(main, debug.traceback)
if not ok then
    release_print("demo: " .. tostring(err))
    error(err, 0)
end
