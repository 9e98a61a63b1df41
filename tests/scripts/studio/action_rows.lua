-- The layout editor's key-frame actions of "rks": the five frame kinds and their actions, the
-- action object, and the manager playing the actions of a loaded layout by name; wrong calls.
local expect = require "expect"
local wrongcalls = require "wrongcalls"
local count, METHOD, STATIC = wrongcalls.count, wrongcalls.METHOD, wrongcalls.STATIC

-- The base frame has no action of its own: it says so and answers nil.
local base = rks.ActionFrame:new()
expect.eq(tolua.type(base), "rks.ActionFrame", "new")
test.log_clear()
expect.eq(base:getAction(1), nil, "the base frame's action")
expect.truthy(test.log_contains("Need a definition of <getAction> for ActionFrame"), "logged")
expect.eq({base:setFrameIndex(3):setFrameTime(0.5):setFrameType(4):setEasingType(2) and
           base:getFrameIndex(), base:getFrameTime(), base:getFrameType(), base:getEasingType()},
          {3, 0.5, 4, 2}, "setters chain")

-- Each kind: its values and its action (type, duration).
local move = rks.ActionMoveFrame:new()
local scale = rks.ActionScaleFrame:new():setScaleX(2):setScaleY(3)
local rotation = rks.ActionRotationFrame:new():setRotation(90)
local fade = rks.ActionFadeFrame:new():setOpacity(128.7)
local tint = rks.ActionTintFrame:new():setColor({r = 10, g = 20})
expect.eq({move:getPosition(), move:getFrameType()}, {{x = 0, y = 0}, 0}, "a new move frame")
expect.eq(move:setPosition({x = 5}):getPosition(), {x = 5, y = 0}, "a position without y")
expect.eq({scale:getScaleX(), scale:getScaleY(), rotation:getRotation(), fade:getOpacity(), tint:getColor()},
          {2, 3, 90, 128, {r = 10, g = 20, b = 0}}, "values")
for _, c in ipairs({{move, "rk.MoveTo"}, {scale, "rk.ScaleTo"}, {rotation, "rk.RotateTo"}, {fade, "rk.FadeTo"},
                    {tint, "rk.TintTo"}}) do
    local action = c[1]:getAction(1.5)
    expect.eq({tolua.type(action), action:getDuration()}, {c[2], 1.5}, tolua.type(c[1]) .. " action")
end
expect.eq(tolua.type(rotation:getAction(1, nil)), "rk.RotateTo", "rotation from no source: the plain turn")
expect.eq(tolua.type(rotation:getAction(1, rks.ActionRotationFrame:new():setRotation(30))), "rk.RotateBy",
          "rotation from a source frame")

-- Easing parameters: a curve needs four of them; an empty table clears them.
move:setEasingType(-1):setEasingParameter({0, "0.5", "x", 0.5, 1})
expect.eq(tolua.type(move:getAction(1)), "rk.EaseBezierAction", "four parameters (the text skipped): a curve")
expect.eq(tolua.type(move:setEasingParameter({}):getAction(1)), "rk.MoveTo", "cleared: plain timing")

-- The action object on its own.
local object = rks.ActionObject:new()
expect.eq({object:getName(), object:isPlaying(), object:getLoop()}, {"", false, false}, "a new action object")
expect.eq(object:setName("walk\0ing"):getName(), "walk", "the name up to a zero byte")
expect.eq({object:setLoop(true):getLoop(), object:setUnitTime(0.25):getUnitTime(),
           object:setCurrentTime(0.5):getCurrentTime()}, {true, 0.25, 0.5}, "loop, unit time, current time")
expect.truthy(rawequal(object:addActionNode(nil):removeActionNode(nil), object), "nil nodes are ignored")
expect.eq(object:getTotalTime(), 0, "no nodes: no time")
object:play()
object:pause()
object:stop()
object:updateToFrameByTime(0)
object:simulationActionUpdate(1 / 60)
-- Kept over the frames below (which drain the autorelease pool) for the wrong calls at the end.
for _, kept in ipairs({base, move, rotation, fade, tint, object}) do kept:retain() end

-- A layout's actions through the manager: the layout names the file and its action names.
test.write("bundle", "ui/anim.json", [[{"version": "1.6.0.0", "designWidth": 480, "designHeight": 320,
  "textures": [], "widgetTree": {"classname": "Panel", "options": {"name": "root", "width": 480, "height": 320},
    "children": [{"classname": "Panel", "options": {"name": "box", "actiontag": 7, "x": 10, "y": 20,
      "width": 40, "height": 40}, "children": []}]},
  "animation": {"actionlist": [{"name": "move", "loop": false, "unittime": 0.1, "actionnodelist": [
    {"ActionTag": 7, "actionframelist": [{"frameid": 0, "positionx": 10, "positiony": 20},
                                         {"frameid": 6, "positionx": 70, "positiony": 20}]}]}]}}]])
local root = rks.GUIReader:getInstance():widgetFromJsonFile("ui/anim.json")
local scene = rk.Scene:create()
scene:addChild(root)
rk.Director:getInstance():runWithScene(scene)
local manager = rks.ActionManagerEx:getInstance()
expect.truthy(tolua.type(manager) == "rks.ActionManagerEx" and rawequal(manager, rks.ActionManagerEx:getInstance()),
              "one manager")
expect.eq(type(manager:getStudioVersionNumber()), "number", "the version of the layouts read")
local found = manager:getActionByName("anim.json", "move")
expect.eq({tolua.type(found), found:getName(), found:isPlaying()}, {"rks.ActionObject", "move", false}, "found")
expect.near(found:getTotalTime(), 0.6, 1e-5, "six frames of 0.1 s")
local ended = 0
local played = manager:playActionByName("anim.json", "move", rk.CallFunc:create(function() ended = ended + 1 end))
expect.truthy(rawequal(played, found) and found:isPlaying(), "played by name")
for _ = 1, 50 do test.frame() end
local box = root:getChildByName("box")
expect.near(box:getPositionX(), 70, 1e-3, "the box moved to its last frame")
expect.eq({ended, found:isPlaying()}, {1, false}, "the end callback ran once")
expect.truthy(rawequal(manager:playActionByName("anim.json", "move"), found), "again without a callback")
expect.truthy(rawequal(manager:stopActionByName("anim.json", "move"), found) and not found:isPlaying(), "stopped")
for _, c in ipairs({{"anim.json", "jump"}, {"other.json", "move"}}) do
    expect.eq({manager:getActionByName(c[1], c[2]), manager:playActionByName(c[1], c[2]),
               manager:stopActionByName(c[1], c[2])}, {}, "unknown " .. c[1] .. " " .. c[2])
end
expect.truthy(rawequal(manager:releaseActions(), manager), "releaseActions")
expect.eq(manager:getActionByName("anim.json", "move"), nil, "released")
rks.GUIReader:getInstance():widgetFromJsonFile("ui/anim.json")
expect.truthy(rawequal(rks.ActionManagerEx:destroyInstance(), rks.ActionManagerEx), "destroyInstance")
expect.fails(function() manager:releaseActions() end,
             "invalid 'cobj' in function 'lua_rook_studio_ActionManagerEx_releaseActions'", "the destroyed manager")
expect.eq(rks.ActionManagerEx:getInstance():getActionByName("anim.json", "move"), nil, "a new, empty manager")

wrongcalls.check({
    {function() move:getAction(1, base) end, count("rks.ActionMoveFrame:getAction", 2, 1, METHOD)},
    {function() fade:getAction() end, count("rks.ActionFadeFrame:getAction", 0, 1, METHOD)},
    {function() base:getAction("x") end, count("rks.ActionFrame:getAction", 1, 1, METHOD)},
    {function() rotation:getAction(1, 2, 3) end, count("rks.ActionRotationFrame:getAction", 3, 1, METHOD)},
    {function() base:setFrameTime("x") end, "invalid arguments in function 'lua_rook_studio_ActionFrame_setFrameTime'"},
    {function() base:setEasingParameter(3) end,
     "invalid arguments in function 'lua_rook_studio_ActionFrame_setEasingParameter'"},
    {function() tint:setColor() end, count("rks.ActionTintFrame:setColor", 0, 1, METHOD)},
    {function() rks.ActionMoveFrame:new(1) end, count("rks.ActionMoveFrame:ActionMoveFrame", 1, 0, METHOD)},
    {function() object:play(5) end, count("rks.ActionObject:play", 1, 0, METHOD)},
    {function() object:addActionNode(rk.Node:create()) end,
     "invalid arguments in function 'lua_rook_studio_ActionObject_addActionNode'"},
    {function() rks.ActionManagerEx:getInstance():playActionByName("a") end,
     count("rks.ActionManagerEx:playActionByName", 1, 2, METHOD)},
    {function() rks.ActionManagerEx:getInstance():playActionByName("a", "b", 3) end,
     count("rks.ActionManagerEx:playActionByName", 3, 2, METHOD)},
    {function() rks.ActionManagerEx.getInstance() end, count("rks.ActionManagerEx:getInstance", -1, 0, STATIC)},
    {function() rks.ActionManagerEx:destroyInstance(1) end, count("rks.ActionManagerEx:destroyInstance", 1, 0, STATIC)},
    {function() rks.ActionMoveFrame.getPosition(rks.ActionFrame:new()) end,
     "invalid 'cobj' in function 'lua_rook_studio_ActionMoveFrame_getPosition'"},
})
for _, kept in ipairs({base, move, rotation, fade, tint, object}) do kept:release() end
