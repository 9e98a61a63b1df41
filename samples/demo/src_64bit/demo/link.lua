-- The link to the sample server (../../server/game_server.py): messages of proto/demo.proto in
-- frames through "ex_socket". The server is optional: without it the game shows "offline" and
-- tries again every few seconds. ROOK_DEMO_SERVER=host:port picks the server (default
-- 127.0.0.1:47110).
local link = {}

local HELLO, WELCOME, PING, PONG, TAP, TAP_ECHO = 1, 2, 3, 4, 5, 6
local RETRY_SECONDS = 3

local function serverAddress()
    local text = os.getenv("ROOK_DEMO_SERVER") or ""
    local host, port = text:match("^([^:]+):(%d+)$")
    return host or "127.0.0.1", tonumber(port) or 47110
end

function link.start(game)
    local pb = _G["protobuf.c"]
    if not (ex_socket and pb) then
        return false
    end
    local ok, err = pb.register(require "demo.descriptors")
    if not ok then
        release_print("demo: cannot register the messages: " .. tostring(err))
        return false
    end

    local state = {id = nil, online = false, seq = 0, retryIn = 0, clock = 0}
    local host, port = serverAddress()

    local function send(messageId, typeName, message)
        if state.online then
            ex_socket.send(state.id, messageId, assert(pb.encode(typeName, message)))
        end
    end

    -- Offline until the next try, RETRY_SECONDS from now.
    local function offline()
        state.online = false
        state.id = nil
        state.retryIn = RETRY_SECONDS
        game.setOnline(false)
        game.setStatus("offline")
    end

    -- A connect that cannot start (no address, port 0) brings no event: it is offline at once
    -- and waits the same delay as a connect that failed.
    local function connect()
        game.setStatus("connecting to " .. host .. ":" .. port)
        state.id = ex_socket.connect(host, port)
        if not state.id then
            offline()
        end
    end

    local handlers = {
        [WELCOME] = function(m)
            game.setStatus("online: " .. m.motd .. " (" .. m.players .. " playing)")
        end,
        [PONG] = function(m)
            game.setStatus(string.format("online: ping %d took %.0f ms", m.seq, (state.clock - m.sent_at) * 1000))
        end,
        [TAP_ECHO] = function(m)
            game.setStatus(string.format("online: tap %d at %.0f, %.0f", m.taps, m.x, m.y))
        end,
    }
    local types = {[WELCOME] = "demo.Welcome", [PONG] = "demo.Pong", [TAP_ECHO] = "demo.TapEcho"}

    ex_socket.registerHandler(function(event, id, payload, length, messageId)
        if id ~= state.id then
            return
        end
        if event == "connect_success" then
            state.online = true
            game.setOnline(true)
            game.setStatus("online")
            send(HELLO, "demo.Hello", {name = "rook demo", version = 1})
        elseif event == "netmsg" then
            local typeName = types[messageId]
            if typeName then
                local message, problem = pb.decode(typeName, payload)
                if message then
                    handlers[messageId](message)
                else
                    release_print("demo: bad message " .. messageId .. ": " .. problem)
                end
            end
        else
            -- connect_fail, connect_broken, connect_close: offline until the next try.
            offline()
        end
    end)

    game.onButton = function()
        state.seq = state.seq + 1
        send(PING, "demo.Ping", {seq = state.seq, sent_at = state.clock})
    end
    game.onTouch = function(x, y)
        send(TAP, "demo.Tap", {x = x, y = y})
    end

    -- The clock, and the retries while offline.
    local scheduler = rk.Director:getInstance():getScheduler()
    if scheduler.scheduleScriptFunc then
        scheduler:scheduleScriptFunc(function(dt)
            state.clock = state.clock + dt
            if not state.id and not state.online then
                state.retryIn = state.retryIn - dt
                if state.retryIn <= 0 then
                    connect()
                end
            end
        end, 0, false)
    end
    connect()
    return true
end

return link
