-- The sample's scene: a tiled floor, a ball that bounces across it, dots circling the centre,
-- a title and a status line, a button that pings the server, and touches that move the ball.
local ui = require "demo.ui"

local scene = {}

function scene.create()
    local size = rk.Director:getInstance():getWinSize()
    local game = {}
    game.scene = rk.Scene:create()
    local layer = rk.Layer:create()
    game.scene:addChild(layer)

    -- Floor: 16x16 tiles scaled up to 64x64.
    for x = 0, math.ceil(size.width / 64) do
        for y = 0, math.ceil(size.height / 64) do
            local tile = rk.Sprite:create("tile.png")
            tile:setAnchorPoint({x = 0, y = 0})
            tile:setScale(4)
            tile:setPosition(x * 64, y * 64)
            layer:addChild(tile)
        end
    end

    -- The ball bounces between the left and right thirds forever.
    local ball = rk.Sprite:create("ball.png")
    ball:setPosition(size.width / 2, size.height / 2)
    layer:addChild(ball, 2)
    local left = rk.MoveTo:create(1.5, {x = size.width / 3, y = size.height / 2})
    local right = rk.MoveTo:create(1.5, {x = size.width * 2 / 3, y = size.height / 2})
    ball:runAction(rk.RepeatForever:create(rk.Sequence:create(left, right)))
    game.ball = ball

    -- Dots around the centre, each pulsing with its own phase.
    for i = 0, 5 do
        local angle = i * math.pi / 3
        local dot = rk.Sprite:create("dot.png")
        dot:setPosition(size.width / 2 + math.cos(angle) * size.height / 3,
                        size.height / 2 + math.sin(angle) * size.height / 3)
        local grow = rk.ScaleTo:create(0.6 + i * 0.1, 1.4)
        local shrink = rk.ScaleTo:create(0.6 + i * 0.1, 0.8)
        dot:runAction(rk.RepeatForever:create(rk.Sequence:create(grow, shrink)))
        layer:addChild(dot, 1)
    end

    -- The lamp shows the link to the server: red offline, green online.
    local lamp = rk.Sprite:create("lamp.png")
    lamp:setPosition(24, size.height - 24)
    layer:addChild(lamp, 3)

    -- Title, status line and the ping button.
    local title = ui.label("Rook demo", 32)
    title:setPosition(size.width / 2, size.height - 30)
    layer:addChild(title, 3)
    game.status = ui.label("offline", 22)
    game.status:setPosition(size.width / 2, size.height - 70)
    layer:addChild(game.status, 3)
    game.button = ui.button("button.png", function()
        if game.onButton then
            game.onButton()
        end
    end)
    game.button:setPosition(size.width / 2, 50)
    layer:addChild(game.button, 3)
    local caption = ui.label("ping", 20)
    caption:setPosition(size.width / 2, 50)
    layer:addChild(caption, 4)

    -- A touch moves the ball there for a moment.
    ui.onTouch(layer, function(phase, x, y)
        if phase == "began" then
            ball:stopAllActions()
            ball:setPosition(x, y)
            if game.onTouch then
                game.onTouch(x, y)
            end
        elseif phase == "ended" then
            ball:runAction(rk.RepeatForever:create(rk.Sequence:create(
                rk.MoveTo:create(1.5, {x = size.width / 3, y = size.height / 2}),
                rk.MoveTo:create(1.5, {x = size.width * 2 / 3, y = size.height / 2}))))
        end
    end)

    -- The lamp and the status line show the link: green online, red offline.
    local ONLINE, OFFLINE = {r = 80, g = 255, b = 80}, {r = 255, g = 60, b = 60}
    function game.setOnline(online)
        game.online = online
        lamp:setColor(online and ONLINE or OFFLINE)
    end
    game.setOnline(false)

    function game.setStatus(text)
        game.statusText = text
        ui.setText(game.status, text, game.online and ONLINE or OFFLINE)
        release_print("demo: " .. text)
    end
    game.setStatus("offline")
    return game
end

return scene
