-- Scene, view and director rows.
local expect = require "expect"

local director = rk.Director:getInstance()
expect.truthy(rawequal(director, rk.Director:getInstance()), "one script object for the director")
expect.eq(tolua.type(director), "rk.Director", "director type")
expect.eq(director.retain, nil, "the director inherits no rows of rk.Ref")

local scene = rk.Scene:create()
expect.eq(scene:getContentSize(), director:getWinSize(), "a scene of the window's size")
expect.eq(rk.Scene:createWithSize({width = 10, height = 20}):getContentSize(), {width = 10, height = 20}, "sized scene")
expect.eq(tolua.type(rk.Scene:createWithPhysics()), "rk.Scene", "a scene without a physics world")
expect.eq(scene:getPhysicsWorld(), nil, "no physics world")
expect.truthy(rk.Scene:new():initWithSize({width = 2, height = 2}), "constructed and initialised")
director:runWithScene(scene)
test.frame()
expect.truthy(rawequal(director:getRunningScene(), scene), "running scene")
expect.eq(tolua.type(scene:getDefaultCamera()), "rk.Camera", "default camera")

local size = director:getWinSize()
expect.truthy(size.width > 0 and size.height > 0, "window size")
local back = director:convertToGL(director:convertToUI({x = 3, y = 4}))
expect.truthy(math.abs(back.x - 3) < 0.01 and math.abs(back.y - 4) < 0.01, "UI and GL coordinates")
local clear = director:setClearColor({r = 0, g = 0.5, b = 1, a = 1}):getClearColor()
expect.eq(clear, {r = 0, g = 0.5, b = 1, a = 1}, "clear colour")
director:pushMatrix(0):loadIdentityMatrix(0)
local identity = director:getMatrix(0)
expect.eq({identity[1], identity[6], identity[16], identity[13]}, {1, 1, 1, 0}, "identity on the model-view stack")
director:loadMatrix(0, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 7, 8, 0, 1})
expect.eq(director:getMatrix(0)[13], 7, "loaded matrix")
director:popMatrix(0)
director:pushProjectionMatrix(9):popProjectionMatrix(9)
expect.truthy(director:getTotalFrames() > 0 and director:getAnimationInterval() > 0, "numbers")
expect.truthy(rawequal(director:getScheduler(), director:getScheduler()), "one scheduler object")

local view = director:getOpenGLView()
expect.eq(tolua.type(view), "rk.GLViewImpl", "the view by its most derived class")
expect.truthy(view:getFrameSize().width > 0, "frame size")
expect.truthy(rawequal(view:setCursor("cursor.png"), view) and rawequal(view:setIcon({}), view), "cursor and icons")
expect.truthy(rawequal(view:setIcon("icon.png"), view), "one icon")
expect.eq(view:getVR(), nil, "no VR renderer")
expect.eq(rk.GLView:getGLContextAttrs(), nil, "the context attributes have no script form")

local static = rk.GLView.getGLContextAttrs
local cases = {
    {function() director:mainLoop("x") end, "rk.Director:mainLoop has wrong number of arguments: 1, was expecting 0 \n"},
    {function() director:endToLua(1) end, "rk.Director:end has wrong number of arguments: 1, was expecting 0 \n"},
    {function() view:endToLua(1) end, "rk.GLView:end has wrong number of arguments: 1, was expecting 0 \n"},
    {function() scene:render(nil, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}) end,
     "rk.Scene:render has wrong number of arguments: 2, was expecting 2 \n"},
    {function() scene:render(nil, {}, nil, nil, nil) end, "rk.Scene:render has wrong number of arguments: 5, was expecting 2 \n"},
    {function() view:setIcon(true) end, "rk.GLView:setIcon has wrong number of arguments: 1, was expecting 1 \n"},
    {function() view:setCursor({}) end, "invalid arguments in function 'lua_rook_GLView_setCursor'"},
    {function() view:setCursor("a", {x = 0, y = 0}, 1) end, "rk.GLView:setCursor has wrong number of arguments: 3, was expecting 1 \n"},
    {function() rk.GLView:setGLContextAttrs({}) end, "invalid arguments in function 'lua_rook_GLView_setGLContextAttrs'"},
    {function() rk.GLView:setGLContextAttrs() end, "rk.GLView:setGLContextAttrs has wrong number of arguments: 0, was expecting 1\n "},
    {function() static(nil, 1) end, "rk.GLView:getGLContextAttrs has wrong number of arguments: 1, was expecting 0\n "},
    {function() view:renderScene(scene, nil) end, "invalid arguments in function 'lua_rook_GLView_renderScene'"},
    {function() director:replaceScene(nil) end, "invalid arguments in function 'lua_rook_Director_replaceScene'"},
    {function() director:setScheduler(nil) end, "invalid arguments in function 'lua_rook_Director_setScheduler'"},
    {function() director:getMatrix("top") end, "invalid arguments in function 'lua_rook_Director_getMatrix'"},
}
for i, c in ipairs(cases) do
    expect.fails(c[1], c[2], "case " .. i)
end

-- The frame loop driven from the script with a given delta, then ended.
director:mainLoop(1 / 60)
expect.truthy(rawequal(director:getRunningScene(), scene), "still running")
