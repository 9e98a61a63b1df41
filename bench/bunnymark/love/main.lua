-- The bunnymark's workload in LOVE: the same sprites, motion and random stream as the C++
-- version (bench/bunnymark/Bunnymark.cpp), drawn one love.graphics.draw per sprite.
--   love . [--count N] [--frames F] [--warmup W] [--seed S] [--mode full|update]
-- Prints the same key=value line and quits.
local bit = require("bit")

local WIDTH, HEIGHT = 960, 640
local BUNNY_W, BUNNY_H = 26, 37
local GRAVITY = 0.5
-- Where a sprite's centre may go: the whole sprite inside the window.
local MIN_X, MAX_X = BUNNY_W / 2, WIDTH - BUNNY_W / 2
local MIN_Y, MAX_Y = BUNNY_H / 2, HEIGHT - BUNNY_H / 2

local options = {count = 10000, frames = 600, warmup = 30, seed = 12345, mode = "full"}
do
    local args = arg or {}
    local i = 1
    while i <= #args do
        local key = args[i]
        if key:sub(1, 2) == "--" and args[i + 1] then
            local name = key:sub(3)
            local value = args[i + 1]
            options[name] = tonumber(value) or value
            i = i + 2
        else
            i = i + 1
        end
    end
end

-- xorshift32 over the bit patterns of 32-bit integers (LuaJIT's bit operations are signed).
local state = options.seed
local function random()
    state = bit.bxor(state, bit.lshift(state, 13))
    state = bit.bxor(state, bit.rshift(state, 17))
    state = bit.bxor(state, bit.lshift(state, 5))
    return bit.rshift(state, 8) / 16777216.0
end

local function threadCpuSeconds()
    local f = io.open("/proc/thread-self/schedstat", "r")
    if not f then return os.clock() end
    local ns = tonumber(f:read("*l"):match("^(%d+)"))
    f:close()
    return ns * 1e-9
end

-- Minor page faults of the whole process so far (field 10 of /proc/self/stat).
local function minorFaults()
    local f = io.open("/proc/self/stat", "r")
    if not f then return 0 end
    local text = f:read("*a")
    f:close()
    -- The fields after the command name in brackets: state, ppid, pgrp, session, tty, tpgid, flags,
    -- then the minor faults.
    local rest = text:match(".*%)%s+(.*)")
    local fields = {}
    for field in rest:gmatch("%S+") do fields[#fields + 1] = field end
    return tonumber(fields[8]) or 0
end

-- Peak (VmHWM) or current (VmRSS) resident memory in MB.
local function rssMb(field)
    for line in io.lines("/proc/self/status") do
        local kb = line:match("^" .. field .. ":%s+(%d+)")
        if kb then return tonumber(kb) / 1024 end
    end
    return 0
end

local image
local xs, ys, vxs, vys = {}, {}, {}, {}
local count = options.count

local function update()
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
    end
end

local function draw()
    local g = love.graphics
    for i = 1, count do
        -- The bunny's centre at (x, y) measured from the bottom, as the engine places it.
        g.draw(image, xs[i], HEIGHT - ys[i], 0, 1, 1, BUNNY_W / 2, BUNNY_H / 2)
    end
end

function love.run()
    local data = love.image.newImageData(BUNNY_W, BUNNY_H)
    for y = 0, BUNNY_H - 1 do
        for x = 0, BUNNY_W - 1 do
            local corner = (x < 3 or x >= BUNNY_W - 3) and (y < 3 or y >= BUNNY_H - 3)
            data:setPixel(x, y, 1, (200 + y) / 255, (220 + x) / 255, corner and 0 or 1)
        end
    end
    image = love.graphics.newImage(data)
    for i = 1, count do
        xs[i], ys[i] = MIN_X, MAX_Y
        vxs[i] = random() * 10.0
        vys[i] = random() * 10.0 - 5.0
    end

    local drawing = options.mode == "full"
    local drawCalls = 0
    local function frame()
        love.event.pump()
        for _ in love.event.poll() do end
        update()
        if drawing then
            love.graphics.origin()
            love.graphics.clear(0, 0, 0, 1)
            draw()
            -- The counts are of the frame so far: read before present() starts the next.
            drawCalls = drawCalls + love.graphics.getStats().drawcalls
            love.graphics.present()
        end
    end

    for _ = 1, options.warmup do frame() end
    drawCalls = 0
    local faultsStart = minorFaults()
    local cpuStart = threadCpuSeconds()
    local wallStart = love.timer.getTime()
    local rssAt100 = 0
    for i = 1, options.frames do
        frame()
        if i == 100 then rssAt100 = rssMb("VmRSS") end
    end
    local cpu = threadCpuSeconds() - cpuStart
    local wall = love.timer.getTime() - wallStart
    local faults = minorFaults() - faultsStart
    local renderer = love.graphics.getRendererInfo():gsub("%s+", "")

    local checksum = 0
    for i = 1, count do
        checksum = checksum + math.floor(xs[i] * 100) * 31 + math.floor(ys[i] * 100)
    end
    io.write(string.format(
        "implementation=love count=%d frames=%d checksum=%.0f draw_calls_per_frame=%.2f cpu_ms_per_frame=%.3f " ..
        "faults_per_frame=%.2f peak_rss_mb=%.1f rss_mb_at_100=%.1f rss_mb_at_end=%.1f fps=%.1f renderer=%s\n",
        count, options.frames, checksum, drawCalls / options.frames, cpu * 1000 / options.frames,
        faults / options.frames, rssMb("VmHWM"), rssAt100, rssMb("VmRSS"), options.frames / wall, renderer))
    io.flush()
    return function() return 0 end
end
