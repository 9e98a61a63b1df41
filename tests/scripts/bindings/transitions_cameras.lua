-- Scene transitions, cameras and background brushes from scripts: a fade from one scene to
-- another read back from the frame at its start, half way and end; every transition class made
-- and its actions; a second camera drawing through its own projection and brush; and the forms
-- and error texts of the rows.
local expect = require "expect"

local director = rk.Director:getInstance()
local RED, GREEN, BLUE, BLACK = {255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {0, 0, 0}
local function rgb(x, y)
    local r, g, b = test.pixel(x, y)
    return {r, g, b}
end
local function near(a, b)
    for i = 1, 3 do
        if math.abs(a[i] - b[i]) > 8 then return false end
    end
    return true
end
-- A scene filled with one colour, kept by the script.
local function coloured(c)
    local scene = rk.Scene:create()
    scene:addChild(rk.LayerColor:create({r = c[1], g = c[2], b = c[3], a = 255}))
    scene:retain()
    return scene
end

-- ---- A fade to a second scene ----------------------------------------------------------------------------
local first, second = coloured(RED), coloured(BLUE)
director:runWithScene(first)
test.frame()
expect.eq(rgb(480, 320), RED, "the first scene")
local fade = rk.TransitionFade:create(1, second)
expect.eq({tolua.type(fade), fade:getInScene(), fade:getDuration()}, {"rk.TransitionFade", second, 1}, "a fade")
director:replaceScene(fade)
local seen = {}
for _ = 1, 80 do
    test.frame(1 / 60)
    local c = rgb(480, 320)
    if not seen.dark and near(c, BLACK) then seen.dark = true end
    if seen.dark and near(c, BLUE) then seen.blue = true end
end
expect.truthy(seen.dark and seen.blue, "through black to the second scene")
expect.eq(director:getRunningScene(), second, "the second scene runs")
-- Through a colour of its own: a table with only "r" fades through (255, 0, 0).
director:replaceScene(rk.TransitionFade:create(1, first, {r = 255}))
local reddest = 0
for _ = 1, 80 do
    test.frame(1 / 60)
    local c = rgb(480, 320)
    if c[3] < 10 then reddest = math.max(reddest, c[1]) end
end
expect.truthy(reddest > 240, "through red")
expect.eq({director:getRunningScene(), rgb(480, 320)}, {first, RED}, "back to the first scene")

-- ---- Every transition class ---------------------------------------------------------------------------------
local classes = {"TransitionScene", "TransitionRotoZoom", "TransitionJumpZoom", "TransitionMoveInL",
    "TransitionMoveInR", "TransitionMoveInT", "TransitionMoveInB", "TransitionSlideInL", "TransitionSlideInR",
    "TransitionSlideInB", "TransitionSlideInT", "TransitionShrinkGrow", "TransitionFlipX", "TransitionFlipY",
    "TransitionFlipAngular", "TransitionZoomFlipX", "TransitionZoomFlipY", "TransitionZoomFlipAngular",
    "TransitionFade", "TransitionCrossFade", "TransitionTurnOffTiles", "TransitionSplitCols", "TransitionSplitRows",
    "TransitionFadeTR", "TransitionFadeBL", "TransitionFadeUp", "TransitionFadeDown", "TransitionProgress",
    "TransitionProgressRadialCCW", "TransitionProgressRadialCW", "TransitionProgressHorizontal",
    "TransitionProgressVertical", "TransitionProgressInOut", "TransitionProgressOutIn"}
for _, name in ipairs(classes) do
    local class = rk[name]
    local made = class:create(0.5, second)
    expect.eq({tolua.type(made), made:getInScene(), made:getDuration()}, {"rk." .. name, second, 0.5}, name .. ":create")
    local blank = class:new()
    expect.eq({tolua.type(blank), blank:getInScene(), blank:getDuration()}, {"rk." .. name, nil, 0}, name .. ":new")
    expect.eq(class:create(0.5, nil), nil, name .. " without a scene")
end
local special = {
    {rk.TransitionSceneOriented:create(0.5, second, 1), "rk.TransitionSceneOriented"},
    {rk.TransitionPageTurn:create(0.5, second, true), "rk.TransitionPageTurn"},
    {rk.TransitionPageTurn:create(0.5, second, nil), "rk.TransitionPageTurn"},
    {rk.TransitionFlipX:create(0.5, second, 0), "rk.TransitionFlipX"},
    {rk.TransitionZoomFlipY:create(0.5, second, 7), "rk.TransitionZoomFlipY"},
    {rk.TransitionFade:create(0.5, second, {g = 255}), "rk.TransitionFade"},
}
for i, c in ipairs(special) do
    expect.eq(tolua.type(c[1]), c[2], "special form " .. i)
end
-- The init rows: false without a scene.
local inits = {
    {rk.TransitionScene:new(), {1, second, n = 2}, true}, {rk.TransitionScene:new(), {1, nil, n = 2}, false},
    {rk.TransitionSceneOriented:new(), {1, second, 1, n = 3}, true}, {rk.TransitionFade:new(), {1, second, n = 2}, true},
    {rk.TransitionFade:new(), {1, second, {b = 255}, n = 3}, true},
    {rk.TransitionPageTurn:new(), {1, second, false, n = 3}, true}, {rk.TransitionPageTurn:new(), {1, nil, false, n = 3}, false},
}
for i, c in ipairs(inits) do
    expect.eq(c[1]:initWithDuration(unpack(c[2], 1, c[2].n)), c[3], "initWithDuration " .. i)
end
local initialised = rk.TransitionScene:new()
initialised:initWithDuration(2, second)
expect.eq({initialised:getInScene(), initialised:getDuration()}, {second, 2}, "initialised by hand")
expect.eq(initialised:hideOutShowIn(), initialised, "hideOutShowIn returns the transition")

-- The actions a transition runs, and their eases.
local moveIn = rk.TransitionMoveInL:create(1, second)
local actions = {
    {moveIn:action(), "rk.MoveTo"},
    {rk.TransitionSlideInR:create(1, second):action(), "rk.MoveBy"},
    {rk.TransitionSplitCols:create(1, second):action(), "rk.SplitCols"},
    {rk.TransitionSplitRows:create(1, second):action(), "rk.SplitRows"},
    {moveIn:easeActionWithAction(rk.DelayTime:create(1)), "rk.EaseOut"},
    {rk.TransitionShrinkGrow:create(1, second):easeActionWithAction(rk.DelayTime:create(1)), "rk.EaseOut"},
    {rk.TransitionFadeTR:create(1, second):actionWithSize({width = 4, height = 4}), "rk.FadeOutTRTiles"},
    {rk.TransitionFadeBL:create(1, second):actionWithSize({width = 4, height = 4}), "rk.FadeOutBLTiles"},
    {rk.TransitionFadeUp:create(1, second):actionWithSize({width = 4, height = 4}), "rk.FadeOutUpTiles"},
    {rk.TransitionFadeDown:create(1, second):actionWithSize({width = 4, height = 4}), "rk.FadeOutDownTiles"},
    {rk.TransitionPageTurn:create(1, second, false):actionWithSize({width = 4, height = 4}), "rk.PageTurn3D"},
    {rk.TransitionPageTurn:create(1, second, true):actionWithSize({width = 4, height = 4}), "rk.ActionInterval"},
}
for i, c in ipairs(actions) do
    expect.eq(tolua.type(c[1]), c[2], "transition action " .. i)
end
expect.truthy(moveIn:action() ~= moveIn:action(), "a new action on each call")
-- The ease interface eases through the transition's own operation.
local delay = rk.DelayTime:create(1)
local eased = rk.TransitionEaseScene.easeActionWithAction(moveIn, delay)
expect.eq({tolua.type(eased), eased:getDuration()}, {"rk.EaseOut", 1}, "through the interface")
expect.eq(tolua.type(rk.TransitionEaseScene.easeActionWithAction(rk.TransitionTurnOffTiles:create(1, second), delay)),
    tolua.type(rk.TransitionTurnOffTiles:create(1, second):easeActionWithAction(delay)), "the object's own ease")

local transitionErrors = {
    {function() rk.TransitionFade:create(1, second, 5) end, "rk.TransitionFade:create has wrong number of arguments: 3, was expecting 3"},
    {function() rk.TransitionFade:create(1) end, "rk.TransitionFade:create has wrong number of arguments: 1, was expecting 3"},
    {function() rk.TransitionFade:new():initWithDuration(1, second, "red") end,
        "rk.TransitionFade:initWithDuration has wrong number of arguments: 3, was expecting 3 \n"},
    {function() rk.TransitionFlipY:create(1, second, "x") end, "rk.TransitionFlipY:create has wrong number of arguments: 3, was expecting 3"},
    {function() rk.TransitionFlipX:create() end, "rk.TransitionFlipX:create has wrong number of arguments: 0, was expecting 3"},
    {function() rk.TransitionRotoZoom:create(1) end, "rk.TransitionRotoZoom:create has wrong number of arguments: 1, was expecting 2\n "},
    {function() rk.TransitionSceneOriented:create(1, second) end,
        "rk.TransitionSceneOriented:create has wrong number of arguments: 2, was expecting 3\n "},
    {function() rk.TransitionPageTurn:create(1, second) end, "rk.TransitionPageTurn:create has wrong number of arguments: 2, was expecting 3\n "},
    {function() rk.TransitionScene:create("x", second) end, "invalid arguments in function 'lua_rook_TransitionScene_create'"},
    {function() rk.TransitionCrossFade:create(1, rk.Node:create()) end, "invalid arguments in function 'lua_rook_TransitionCrossFade_create'"},
    {function() rk.TransitionCrossFade:new():finish(1) end, "rk.TransitionScene:finish has wrong number of arguments: 1, was expecting 0 \n"},
    {function() moveIn:easeActionWithAction(5) end, "invalid arguments in function 'lua_rook_TransitionMoveInL_easeActionWithAction'"},
    {function() rk.TransitionEaseScene.easeActionWithAction(rk.TransitionFade:create(1, second), delay) end,
        "invalid 'cobj' in function 'lua_rook_TransitionEaseScene_easeActionWithAction'"},
    {function() rk.TransitionEaseScene.easeActionWithAction(moveIn) end,
        "rk.TransitionEaseScene:easeActionWithAction has wrong number of arguments: 0, was expecting 1 \n"},
    {function() rk.TransitionEaseScene.easeActionWithAction(moveIn, moveIn) end,
        "invalid arguments in function 'lua_rook_TransitionEaseScene_easeActionWithAction'"},
}
for i, c in ipairs(transitionErrors) do
    expect.failsEnding(c[1], c[2], "transition error " .. i)
end

-- ---- Cameras -----------------------------------------------------------------------------------------------
local scene = rk.Scene:create()
director:replaceScene(scene)
test.frame()
local default = rk.Camera:getDefaultCamera()
expect.eq({tolua.type(default), default, scene:getDefaultCamera()}, {"rk.Camera", default, default}, "the default camera")
expect.eq({default:getType(), default:getCameraFlag(), default:getDepth()}, {1, 1, 0}, "perspective, flag 1, depth 0")
-- Projections: screen positions from the top left, GL positions from the bottom left.
local projections = {
    {{x = 480, y = 320, z = 0}, {x = 480, y = 320}, {x = 480, y = 320}},
    {{x = 100, y = 100, z = 0}, {x = 100, y = 540}, {x = 100, y = 100}},
}
for i, c in ipairs(projections) do
    local screen, gl = default:project(c[1]), default:projectGL(c[1])
    expect.truthy(math.abs(screen.x - c[2].x) < 0.01 and math.abs(screen.y - c[2].y) < 0.01, "project " .. i)
    expect.truthy(math.abs(gl.x - c[3].x) < 0.01 and math.abs(gl.y - c[3].y) < 0.01, "projectGL " .. i)
end
expect.eq(#default:getViewProjectionMatrix(), 16, "a matrix of 16 numbers")
expect.eq({#default:getProjectionMatrix(), #default:getViewMatrix()}, {16, 16}, "projection and view")
expect.truthy(default:getDepthInView({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}) > 0, "depth of the origin in view")
expect.eq(rk.Camera:getVisitingCamera(), nil, "no camera draws outside drawing")
-- While a scene draws, the visiting camera is the one drawing.
local visiting
local node = rk.GLNode:create()
node:registerScriptDrawHandler(function() visiting = rk.Camera:getVisitingCamera() end)
scene:addChild(node)
test.frame()
expect.eq(visiting, default, "the drawing camera")
node:removeFromParent()

-- A second camera, orthographic over half the window's width and height, draws what carries its
-- flag twice as large, after the default camera (its depth is higher), over its own background.
test.png("square.png", 20, 20, 0, 255, 0)
local square = rk.Sprite:create("square.png")
square:setPosition(100, 100)
square:setCameraMask(2)
scene:addChild(square)
local layer = rk.LayerColor:create({r = 255, g = 0, b = 0, a = 255}, 50, 50)
scene:addChild(layer)
local zoom = rk.Camera:createOrthographic(480, 320, -1000, 1000)
expect.eq({tolua.type(zoom), zoom:getType(), zoom:getNearPlane(), zoom:getFarPlane()}, {"rk.Camera", 2, -1000, 1000},
    "an orthographic camera")
zoom:setCameraFlag(2):setDepth(1)
scene:addChild(zoom)
test.frame()
expect.eq({rgb(200, 200), rgb(100, 100), rgb(25, 25)}, {GREEN, BLACK, RED}, "drawn twice as large by its camera")
expect.eq(zoom:getRenderOrder() > default:getRenderOrder(), true, "ordered after the default camera")
-- Its background brush clears the window before it draws.
local brush = rk.CameraBackgroundBrush:createColorBrush({r = 0, g = 0, b = 1, a = 1}, 1)
zoom:setBackgroundBrush(brush)
test.frame()
expect.eq({tolua.type(zoom:getBackgroundBrush()), zoom:isBrushValid(), rgb(25, 25), rgb(200, 200)},
    {"rk.CameraBackgroundColorBrush", true, BLUE, GREEN}, "a colour brush")
brush:setColor({r = 1, g = 1, b = 0, a = 1})
test.frame()
expect.eq(rgb(25, 25), {255, 255, 0}, "its colour changed")
zoom:setBackgroundBrush(rk.CameraBackgroundBrush:createDepthBrush())
test.frame()
expect.eq({zoom:getBackgroundBrush():getBrushType(), rgb(25, 25)}, {1, RED}, "a depth brush keeps the colours")
zoom:setBackgroundBrush(rk.CameraBackgroundBrush:createNoneBrush())
expect.eq({zoom:getBackgroundBrush():getBrushType(), zoom:isBrushValid()}, {0, true}, "a brush that clears nothing")
zoom:setBackgroundBrush(nil)
expect.eq({zoom:getBackgroundBrush(), zoom:isBrushValid()}, {nil, false}, "nil: no brush")
-- Moved, its picture moves the other way.
zoom:setPosition(50, 0)
test.frame()
expect.eq({rgb(100, 200), rgb(200, 200)}, {GREEN, BLACK}, "moved camera")
zoom:removeFromParent()

-- The camera's values and forms.
expect.eq(rk.Camera:new():getDepth(), -1, "a constructed camera's depth")
local camera = rk.Camera:create()
expect.eq({camera:getDepth(), camera:setDepth(200):getDepth(), camera:setDepth(-3):getDepth()}, {0, -56, -3},
    "the depth keeps its low 8 bits, signed")
expect.eq(camera:setCameraFlag(65535):getCameraFlag(), 65535, "the flag in full")
camera:lookAt({x = 0, y = 0, z = -1})
camera:lookAt({x = 1}, {x = 0, y = 0, z = 1})
expect.eq(camera:setFrameBufferObject(nil), camera, "no frame buffer")
expect.eq(camera:isVisibleInFrustum(nil), false, "no box")
expect.eq({camera:initDefault(), camera:initPerspective(60, 1.5, 1, 100), camera:getType(), camera:getFarPlane()},
    {true, true, 1, 100}, "inits")
expect.eq({camera:initOrthographic(10, 10, 1, 5), camera:getType()}, {true, 2}, "orthographic init")
expect.eq(tolua.type(rk.Camera:createPerspective(60, 1.5, 1, 100)), "rk.Camera", "createPerspective")
camera:setAdditionalProjection({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1})
camera:setScene(scene)
expect.eq(camera:apply():restore():applyViewport():restoreViewport():applyFrameBufferObject()
    :restoreFrameBufferObject():clearBackground(), camera, "the no-result rows return the camera")
expect.eq(type(camera:isViewProjectionUpdated()), "boolean", "isViewProjectionUpdated")
camera:setViewport({x = 1, y = 2, width = 30, height = 40})
local viewport = rk.Camera:getDefaultViewport()
expect.eq(rk.Camera:setDefaultViewport({x = 0, y = 0, width = 100, height = 50}), rk.Camera, "static rows return the class")
expect.eq(rk.Camera:getDefaultViewport(), {x = 0, y = 0, width = 100, height = 50}, "the default viewport")
rk.Camera:setDefaultViewport(viewport)

local cameraErrors = {
    {function() camera:lookAt({x = 1}, 5) end, "invalid arguments in function 'lua_rook_Camera_lookAt'"},
    {function() camera:lookAt() end, "rk.Camera:lookAt has wrong number of arguments: 0, was expecting 1 \n"},
    {function() camera:setFrameBufferObject(square) end, "invalid arguments in function 'lua_rook_Camera_setFrameBufferObject'"},
    {function() camera:getDepthInView({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0}) end,
        "invalid arguments in function 'lua_rook_Camera_getDepthInView'"},
    {function() camera:setBackgroundBrush(square) end, "invalid arguments in function 'lua_rook_Camera_setBackgroundBrush'"},
    {function() rk.Camera:createOrthographic(1, 2, 3) end,
        "rk.Camera:createOrthographic has wrong number of arguments: 3, was expecting 4\n "},
    {function() rk.Camera:getDefaultViewport(1) end, "rk.Camera:getDefaultViewport has wrong number of arguments: 1, was expecting 0\n "},
    {function() camera:setViewport() end, "rk.Camera:setViewport has wrong number of arguments: 0, was expecting 1 \n"},
}
for i, c in ipairs(cameraErrors) do
    expect.failsEnding(c[1], c[2], "camera error " .. i)
end

-- ---- Brushes -------------------------------------------------------------------------------------------------
local brushes = {
    {rk.CameraBackgroundBrush:new(), "rk.CameraBackgroundBrush", 0, true},
    {rk.CameraBackgroundDepthBrush:create(0.5), "rk.CameraBackgroundDepthBrush", 1, true},
    {rk.CameraBackgroundColorBrush:create({r = 1}, 1), "rk.CameraBackgroundColorBrush", 2, true},
    {rk.CameraBackgroundSkyBoxBrush:create(), "rk.CameraBackgroundSkyBoxBrush", 3, true},
    {rk.CameraBackgroundDepthBrush:new(), "rk.CameraBackgroundDepthBrush", 1, true},
    {rk.CameraBackgroundColorBrush:new(), "rk.CameraBackgroundColorBrush", 2, true},
    {rk.CameraBackgroundSkyBoxBrush:new(), "rk.CameraBackgroundSkyBoxBrush", 3, true},
}
for i, c in ipairs(brushes) do
    expect.eq({tolua.type(c[1]), c[1]:getBrushType(), c[1]:isValid()}, {c[2], c[3], c[4]}, "brush " .. i)
    -- Drawing a brush that was never initialised does nothing.
    c[1]:drawBackground(camera)
end
local constructed = rk.CameraBackgroundDepthBrush:new()
expect.eq({constructed:init(), constructed:setDepth(0.25)}, {true, constructed}, "initialised by hand")
local sky = rk.CameraBackgroundSkyBoxBrush:new()
expect.eq({sky:isActived(), sky:setActived(false):isActived(), sky:isValid()}, {true, false, false}, "actived flag")
sky:setTextureValid(false):setTexture(nil)
test.png("face.png", 4, 4, 1, 2, 3)
expect.eq(tolua.type(rk.CameraBackgroundSkyBoxBrush:create("face.png", "face.png", "face.png", "face.png", "face.png",
    "face.png")), "rk.CameraBackgroundSkyBoxBrush", "a sky box of six faces")
expect.eq(rk.CameraBackgroundBrush:createSkyboxBrush("absent.png", "absent.png", "absent.png", "absent.png",
    "absent.png", "absent.png"), nil, "faces that do not load")
local brushErrors = {
    {function() rk.CameraBackgroundBrush:createDepthBrush(true) end,
        "invalid arguments in function 'lua_rook_CameraBackgroundBrush_createDepthBrush'"},
    {function() rk.CameraBackgroundBrush:createDepthBrush(1, 2) end,
        "rk.CameraBackgroundBrush:createDepthBrush has wrong number of arguments: 2, was expecting 0\n "},
    {function() rk.CameraBackgroundSkyBoxBrush:create("a", "b") end,
        "rk.CameraBackgroundSkyBoxBrush:create has wrong number of arguments: 2, was expecting 6"},
    {function() rk.CameraBackgroundSkyBoxBrush:create("a", "b", "c", "d", "e", {}) end,
        "rk.CameraBackgroundSkyBoxBrush:create has wrong number of arguments: 6, was expecting 6"},
    {function() sky:setTexture(square) end, "invalid arguments in function 'lua_rook_CameraBackgroundSkyBoxBrush_setTexture'"},
    {function() rk.CameraBackgroundColorBrush:create({}) end,
        "rk.CameraBackgroundColorBrush:create has wrong number of arguments: 1, was expecting 2\n "},
}
for i, c in ipairs(brushErrors) do
    expect.failsEnding(c[1], c[2], "brush error " .. i)
end
first:release()
second:release()
