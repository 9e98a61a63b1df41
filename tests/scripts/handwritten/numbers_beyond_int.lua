-- Hand-written rows given numbers that are not numbers or lie beyond int at either end, as a
-- script may pass them where a length, kind, priority, count, colour or GL value goes: each row
-- takes them as the engine's one conversion gives them (NaN 0, the ends of the type beyond them;
-- GL's numbers the low 32 bits of the 64-bit truncation) and goes on. In the sanitizer build an
-- unchecked conversion of any of them ends the process.
local expect = require "expect"
local nan, huge = 0 / 0, 1e30
local odd = {nan, huge, -huge}

-- A digest of a prefix: NaN is no length, any length beyond the text is the whole text.
expect.eq(rk.utils.getMD5("abc", nan), rk.utils.getMD5(""), "a length that is not a number")
expect.eq(rk.utils.getMD5("abc", huge), rk.utils.getMD5("abc"), "a length beyond any")
expect.eq(rk.utils.getMD5("abc", -huge), rk.utils.getMD5(""), "a length below any")

-- Handler kinds of the handler registry, web sockets and contact listeners.
local node = rk.Node:create()
local handlers = ScriptHandlerMgr:getInstance()
local ws = rk.WebSocket:create("ws://127.0.0.1:9/")
local contacts = rk.EventListenerPhysicsContact:create()
for _, v in ipairs(odd) do
    handlers:registerScriptHandler(node, function() end, v)
    handlers:unregisterScriptHandler(node, v)
    ws:registerScriptHandler(function() end, v)
    ws:unregisterScriptHandler(v)
    contacts:registerScriptHandler(function() end, v)
end
ws:close()

-- Fixed priorities of listeners: the ends of int.
local dispatcher = rk.Director:getInstance():getEventDispatcher()
for _, v in ipairs({huge, -huge}) do
    local listener = rk.EventListenerCustom:create("numbers beyond int", function() end)
    dispatcher:addEventListenerWithFixedPriority(listener, v)
    dispatcher:removeEventListener(listener)
end

-- GL numbers, shader locations, texture parameters, primitive colours and counts.
test.png("red.png", 8, 8, 255, 0, 0)
local texture = rk.Director:getInstance():getTextureCache():addImage("red.png")
for _, v in ipairs(odd) do
    gl._bindTexture(3553, v)
    gl.pixelStorei(3317, v)
    gl.lineWidth(v)
    texture:setTexParameters(v, v, v, v)
    rk.DrawPrimitives.drawColor4B(v, v, v, v)
    local program = rk.GLProgramCache:getInstance():getGLProgram("ShaderPositionTextureColor_noMVP")
    program:use()
    program:setUniformLocationF32(v, 1)
end
-- A count beyond the points given (1e30 and -1 are all 32 bits set) is refused at the first point
-- missing, where all the points it counts were made first.
for _, v in ipairs({huge, -1, 3}) do
    expect.fails(function() rk.DrawPrimitives.drawPoints({{x = 1, y = 1}, {x = 2, y = 2}}, v) end, "drawPoints")
end
-- NaN and the least numbers count none: nothing is drawn.
rk.DrawPrimitives.drawPoints({{x = 1, y = 1}}, nan)
rk.DrawPrimitives.drawPoints({{x = 1, y = 1}}, -huge)
while gl.getError() ~= 0 do end
gl.pixelStorei(3317, 1)
gl.lineWidth(1)
texture:setTexParameters(9729, 9729, 33071, 33071)
expect.eq(gl.getTexParameter(3553, 10241), 9729, "the texture takes parameters as before")
