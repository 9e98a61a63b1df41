-- Entry script of the bundled sample game: builds the scene and starts the link to the sample
-- server (see ../server/). Without the server the scene shows "offline".
local scene = require "demo.scene"
local link = require "demo.link"

local function main()
    local game = scene.create()
    rk.Director:getInstance():runWithScene(game.scene)
    link.start(game)
end

local ok, err = xpcall(main, debug.traceback)
if not ok then
    release_print("demo: " .. tostring(err))
    error(err, 0)
end
