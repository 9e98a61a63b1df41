-- The bunnymark's workload from scripts, through the engine's bindings: the same sprites, motion
-- and random stream as Bunnymark.cpp and love/main.lua. The bunnymark executable runs this file
-- with --lua and calls the functions of the table it returns.
local bit = require("bit")

local WIDTH, HEIGHT = 960, 640
local BUNNY_W, BUNNY_H = 26, 37
local GRAVITY = 0.5
-- Where a sprite's centre may go: the whole sprite inside the window.
local MIN_X, MAX_X = BUNNY_W / 2, WIDTH - BUNNY_W / 2
local MIN_Y, MAX_Y = BUNNY_H / 2, HEIGHT - BUNNY_H / 2

local bunnymark = {}
local sprites, xs, ys, vxs, vys = {}, {}, {}, {}, {}
local count = 0

-- xorshift32 over the bit patterns of 32-bit integers (LuaJIT's bit operations are signed).
local state = 0
local function random()
    state = bit.bxor(state, bit.lshift(state, 13))
    state = bit.bxor(state, bit.rshift(state, 17))
    state = bit.bxor(state, bit.lshift(state, 5))
    return bit.rshift(state, 8) / 16777216.0
end

-- N sprites of the texture on the scene, all in the top left corner, with their velocities.
function bunnymark.start(scene, texture, n, seed)
    state = seed
    count = n
    for i = 1, n do
        local sprite = rk.Sprite:createWithTexture(texture)
        xs[i], ys[i] = MIN_X, MAX_Y
        vxs[i] = random() * 10.0
        vys[i] = random() * 10.0 - 5.0
        sprite:setPosition(xs[i], ys[i])
        scene:addChild(sprite)
        sprites[i] = sprite
    end
end

-- The motion of one frame: velocity, gravity, and a bounce off each edge.
function bunnymark.update()
    for i = 1, count do
        local x, y, vx, vy = xs[i] + vxs[i], ys[i] + vys[i], vxs[i], vys[i]
        vy = vy - GRAVITY
        if x > MAX_X then
            vx = -vx
            x = MAX_X
        elseif x < MIN_X then
            vx = -vx
            x = MIN_X
        end
        if y < MIN_Y then
            vy = -vy * 0.85
            y = MIN_Y
            if random() > 0.5 then
                vy = vy + random() * 6.0
            end
        elseif y > MAX_Y then
            vy = 0
            y = MAX_Y
        end
        xs[i], ys[i], vxs[i], vys[i] = x, y, vx, vy
        sprites[i]:setPosition(x, y)
    end
end

-- Positions to a hundredth of a point, summed: equal across implementations of the same motion.
function bunnymark.checksum()
    local sum = 0
    for i = 1, count do
        sum = sum + math.floor(xs[i] * 100) * 31 + math.floor(ys[i] * 100)
    end
    return string.format("%.0f", sum)
end

return bunnymark
