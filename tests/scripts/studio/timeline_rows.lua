-- The timeline classes of "rks": every key-frame kind with its accessors, timelines and their
-- frames on a node, action timelines with their play forms and named animations, the timeline
-- node, bones and skeletons with their skins, and the timeline cache.
local expect = require "expect"
local wrongcalls = require "wrongcalls"
local count, METHOD, STATIC, OVERLOADED = wrongcalls.count, wrongcalls.METHOD, wrongcalls.STATIC, wrongcalls.OVERLOADED

-- Each frame kind: its accessor pair, the default value and another value.
local kinds = {
    {"VisibleFrame", "isVisible", "setVisible", true, false},
    {"TextureFrame", "getTextureName", "setTextureName", "", "red.png"},
    {"RotationFrame", "getRotation", "setRotation", 0, 45},
    {"SkewFrame", "getSkewX", "setSkewX", 0, 10},
    {"RotationSkewFrame", "getSkewY", "setSkewY", 0, 5},
    {"PositionFrame", "getPosition", "setPosition", {x = 0, y = 0}, {x = 3, y = 4}},
    {"ScaleFrame", "getScaleY", "setScaleY", 1, 2.5},
    {"AnchorPointFrame", "getAnchorPoint", "setAnchorPoint", {x = 0.5, y = 0.5}, {x = 1, y = 0}},
    {"InnerActionFrame", "getInnerActionType", "setInnerActionType", 2, 0},
    {"ColorFrame", "getColor", "setColor", {r = 255, g = 255, b = 255}, {r = 1, g = 2, b = 3}},
    {"AlphaFrame", "getAlpha", "setAlpha", 255, 100},
    {"EventFrame", "getEvent", "setEvent", "", "boom"},
    {"ZOrderFrame", "getZOrder", "setZOrder", 0, -7},
    {"BlendFuncFrame", "getBlendFunc", "setBlendFunc", {src = 1, dst = 771}, {src = 770, dst = 1}},
    {"PlayableFrame", "getPlayableAct", "setPlayableAct", "", "start"},
}
for _, k in ipairs(kinds) do
    local name, get, set, default, value = unpack(k)
    local class = rks[name]
    for _, made in ipairs({class:new(), class:create()}) do
        expect.eq(tolua.type(made), "rks." .. name, name .. " made")
        expect.eq(made[get](made), default, name .. " default")
        expect.truthy(rawequal(made[set](made, value), made), name .. " setter answers the frame")
        expect.eq(made[get](made), value, name .. " value")
        made:setFrameIndex(12):setTween(false):setTweenType(3):setEasingParams({0.1, "0.5", "x", 2})
        local copy = made:clone()
        expect.eq(tolua.type(copy), "rks." .. name, name .. " clone keeps its kind")
        expect.truthy(not rawequal(copy, made), name .. " clone is a new frame")
        expect.eq({copy[get](copy), copy:getFrameIndex(), copy:isTween(), copy:getTweenType()}, {value, 12, false, 3},
                  name .. " clone keeps the values")
        expect.near(copy:getEasingParams()[2], 0.5, 1e-6, name .. " easing parameters: numbers and numeric texts")
        expect.eq(#copy:getEasingParams(), 3, name .. " other values skipped")
    end
end
expect.eq(rks.Frame.new, nil, "the frame base has no constructor")

-- Accessors beyond the pairs.
local position = rks.PositionFrame:create():setX(7):setY(-2)
expect.eq({position:getX(), position:getY(), position:getPosition()}, {7, -2, {x = 7, y = -2}}, "coordinates")
local scale = rks.ScaleFrame:create():setScale(2)
expect.eq({scale:getScaleX(), scale:getScaleY()}, {2, 2}, "setScale writes both")
expect.eq(scale:setScaleX(3):getScaleX(), 3, "scale x")
local skew = rks.RotationSkewFrame:create():setSkewX(1):setSkewY(2)
expect.eq({skew:getSkewX(), skew:getSkewY()}, {1, 2}, "rotation skews inherit the skew accessors")
local alpha = rks.AlphaFrame:create()
for _, c in ipairs({{300, 44}, {255, 255}, {65536 + 7, 7}, {0, 0}}) do
    expect.eq(alpha:setAlpha(c[1]):getAlpha(), c[2], "alpha " .. c[1])
end
expect.eq(rks.ColorFrame:create():setColor({r = 9}):getColor(), {r = 9, g = 0, b = 0}, "missing colour fields read 0")
local event = rks.EventFrame:new()
expect.eq(event:isEnterWhenPassed(), false, "an event frame made by new, before init")
expect.eq(event:init():isEnterWhenPassed(), true, "init: entered when passed")

-- Inner action frames store indexes or the name, by the enter-with-name flag.
local inner = rks.InnerActionFrame:create()
inner:setStartFrameIndex(5):setEndFrameIndex(9):setSingleFrameIndex(4):setAnimationName("jump")
expect.eq({inner:getStartFrameIndex(), inner:getEndFrameIndex(), inner:getSingleFrameIndex()}, {5, 9, 4},
          "indexes stored without the flag")
inner:setEnterWithName(true):setStartFrameIndex(1):setEndFrameIndex(2)
expect.eq({inner:getStartFrameIndex(), inner:getEndFrameIndex()}, {5, 9}, "indexes kept with the flag")

-- Timelines: frames in order of index on a node, seeking and stepping, clones.
local node = rk.Node:create()
local timeline = rks.Timeline:create()
expect.eq(tolua.type(rks.Timeline:new()), "rks.Timeline", "new")
local f0 = rks.PositionFrame:create():setFrameIndex(0):setPosition({x = 0, y = 0})
local f20 = rks.PositionFrame:create():setFrameIndex(20):setPosition({x = 100, y = 40})
local f10 = rks.PositionFrame:create():setFrameIndex(10):setPosition({x = 20, y = 0})
timeline:addFrame(f20):addFrame(f0):insertFrame(f10, 0)
local frames = timeline:getFrames()
expect.eq(#frames, 3, "three frames")
for i, f in ipairs({f0, f10, f20}) do expect.truthy(rawequal(frames[i], f), "frame " .. i .. " in order of index") end
expect.truthy(rawequal(f10:getTimeline(), timeline), "a frame knows its timeline")
timeline:setActionTag(6):setNode(node)
expect.truthy(rawequal(timeline:getNode(), node) and rawequal(f0:getNode(), node), "the node reaches the frames")
for _, at in ipairs({{0, 0, 0}, {5, 10, 0}, {10, 20, 0}, {15, 60, 20}, {20, 100, 40}}) do
    timeline:gotoFrame(at[1])
    expect.eq({node:getPositionX(), node:getPositionY()}, {at[2], at[3]}, "position at frame " .. at[1])
end
timeline:stepToFrame(5)
expect.eq(node:getPositionX(), 10, "stepping to frame 5")
f0:setTween(false)
timeline:gotoFrame(10)
timeline:gotoFrame(5)
expect.eq(node:getPositionX(), 0, "a frame that does not tween holds its value")
f10:apply(0.5)
expect.eq(node:getPositionX(), 60, "apply: half-way from an entered frame to the next")
local copy = timeline:clone()
expect.eq({tolua.type(copy), copy:getActionTag(), #copy:getFrames(), copy:getNode()}, {"rks.Timeline", 6, 3, nil},
          "a clone: tag and frames, no node")
timeline:removeFrame(f10)
expect.eq(#timeline:getFrames(), 2, "a frame removed")
expect.eq(f10:getTimeline(), nil, "it no longer names the timeline")
timeline:addFrame(nil):removeFrame(nil):insertFrame(nil, 1)
expect.eq(#timeline:getFrames(), 2, "nil frames change nothing")

-- Action timeline data.
expect.eq(rks.ActionTimelineData:create(5):getActionTag(), 5, "create with a tag")
local data = rks.ActionTimelineData:new()
expect.eq({data:getActionTag(), data:init(8), data:getActionTag(), data:setActionTag(2):getActionTag()}, {0, true, 8, 2},
          "new, init and the tag")

-- Action timelines: play forms, ranges, named animations.
local action = rks.ActionTimeline:create()
expect.eq({tolua.type(rks.ActionTimeline:new()), action:init(), action:isPlaying()}, {"rks.ActionTimeline", true, false},
          "made paused")
action:setDuration(30):setTimeSpeed(0.5):addTimeline(timeline)
expect.eq({action:getDuration(), action:getTimeSpeed()}, {30, 0.5}, "duration and speed")
expect.truthy(rawequal(action:getTimelines()[1], timeline) and rawequal(timeline:getActionTimeline(), action),
              "the timeline joins the action")
local function state() return {action:getStartFrame(), action:getEndFrame(), action:getCurrentFrame(), action:isPlaying()} end
expect.eq(action:gotoFrameAndPlay(0):pause():resume() and state(), {0, 30, 0, true}, "one argument: to the duration")
expect.eq(action:gotoFrameAndPlay(2, false) and state(), {2, 30, 2, true}, "start and loop")
expect.eq(action:gotoFrameAndPlay(1, 5, true) and state(), {1, 5, 1, true}, "start, end and loop")
expect.eq(action:gotoFrameAndPlay(1, 9, 4, false) and state(), {1, 9, 4, true}, "start, end, current and loop")
expect.eq(action:setCurrentFrame(6) and action:getCurrentFrame(), 6, "a current frame inside the range")
expect.eq(action:gotoFrameAndPause(3):isPlaying(), false, "paused at a frame")
expect.eq(action:start():isPlaying(), true, "start plays from 0")
action:addAnimationInfo({name = "walk", startIndex = 2.9, endIndex = 6})
action:addAnimationInfo({name = 15, endIndex = 4})
expect.eq(action:getAnimationInfo("walk"), {name = "walk", startIndex = 2, endIndex = 6}, "indexes truncated")
expect.eq(action:getAnimationInfo("15"), {name = "15", startIndex = 0, endIndex = 4}, "a number name; no start is 0")
expect.eq({action:IsAnimationInfoExists("walk"), action:IsAnimationInfoExists("run")}, {true, false}, "which exist")
local odd = rks.ActionTimeline:create():addAnimationInfo({name = "odd", startIndex = 0 / 0, endIndex = 1e300})
expect.eq(odd:getAnimationInfo("odd"), {name = "odd", startIndex = 0, endIndex = 2147483647}, "not a number is 0; a huge index is clamped")
local other = rks.ActionTimeline:create():addAnimationInfo(action:getAnimationInfo("walk"))
expect.eq(other:getAnimationInfo("walk"), action:getAnimationInfo("walk"), "an info table handed to another timeline")
expect.eq(action:play("walk", true) and state(), {2, 6, 2, true}, "play a named animation")
local fn = function() end
expect.truthy(rawequal(action:setAnimationEndCallFunc("walk", fn), action), "callbacks are counted, not read")
expect.truthy(rawequal(action:addFrameEndCallFunc(3, "k", fn), action), "a frame-end callback")
expect.truthy(rawequal(action:setLastFrameCallFunc(7), action), "any value for the last-frame callback")
action:removeFrameEndCallFunc(3, "k"):removeFrameEndCallFuncs(3):clearFrameEndCallFuncs():clearLastFrameCallFunc()
action:removeAnimationInfo("walk")
expect.eq(action:IsAnimationInfoExists("walk"), false, "removed")
expect.eq(action:getAnimationInfo("walk"), {name = "", startIndex = 0, endIndex = 0}, "an unknown name: an empty info")
action:removeTimeline(timeline)
expect.eq(#action:getTimelines(), 0, "the timeline removed")

-- The timeline node holds the root as its child and the action.
local root = rk.Node:create()
local holder = rks.ActionTimelineNode:create(root, action)
expect.eq(tolua.type(holder), "rks.ActionTimelineNode", "create")
expect.truthy(rawequal(holder:getRoot(), root) and rawequal(root:getParent(), holder), "the root is its child")
expect.truthy(rawequal(holder:getActionTimeline(), action), "the action")
expect.eq(holder:setRoot(nil):setActionTimeline(nil):getRoot(), nil, "pointers only")
local made = rks.ActionTimelineNode:new()
expect.eq(made:init(rk.Node:create(), nil), true, "init with a root and no action")

-- Bones: skins by name or node, child bones, debug drawing.
local bone = rks.BoneNode:create()
expect.eq({tolua.type(bone), bone:getDebugDrawLength(), rks.BoneNode:create(30):getDebugDrawLength()}, {"rks.BoneNode", 50, 30},
          "create without and with a length")
local red, blue = rk.Sprite:create(), rk.Sprite:create()
red:setName("red")
blue:setName("blue")
bone:addSkin(red, true):addSkin(blue, true, true)
expect.eq(#bone:getSkins(), 2, "two skins")
expect.eq({red:isVisible(), blue:isVisible()}, {false, true}, "the second hides the others")
bone:displaySkin("red", true)
expect.eq({red:isVisible(), blue:isVisible()}, {true, false}, "by name, hiding the others")
bone:displaySkin(blue, false)
expect.eq(#bone:getVisibleSkins(), 2, "by node, others left")
bone:setDebugDrawEnabled(true):setDebugDrawWidth(7.9):setDebugDrawColor({r = 1, g = 0, b = 0, a = 0.5})
expect.eq({bone:isDebugDrawEnabled(), bone:getDebugDrawWidth(), bone:getDebugDrawColor()},
          {true, 7, {r = 1, g = 0, b = 0, a = 0.5}}, "debug drawing")
expect.eq(bone:setBlendFunc({src = 770, dst = 771}):getBlendFunc(), {src = 770, dst = 771}, "blend function")
local child, grandchild = rks.BoneNode:create(), rks.BoneNode:create()
bone:addChild(child)
child:addChild(grandchild)
expect.eq({#bone:getChildBones(), #bone:getAllSubBones()}, {1, 2}, "child bones and all below")
expect.eq(#bone:getAllSubSkins(), 0, "the bones below have no skins")
expect.eq(bone:getRootSkeletonNode(), nil, "outside a skeleton")
local rect = bone:getVisibleSkinsRect()
expect.eq(type(rect.width), "number", "a rectangle")

-- Skeletons: bones by name, skin groups.
local skeleton = rks.SkeletonNode:create()
local arm = rks.BoneNode:create()
arm:setName("arm")
local sword, axe = rk.Sprite:create(), rk.Sprite:create()
sword:setName("sword")
axe:setName("axe")
arm:addSkin(sword, true):addSkin(axe, false)
skeleton:addChild(arm)
expect.truthy(rawequal(skeleton:getBoneNode("arm"), arm) and rawequal(arm:getRootSkeletonNode(), skeleton), "the bone map")
expect.eq(skeleton:getBoneNode("leg"), nil, "no such bone")
local map = skeleton:getAllSubBonesMap()
expect.truthy(rawequal(map.arm, arm) and tolua.type(map.arm) == "rks.BoneNode", "bones by name")
skeleton:addSkinGroup("axes", {arm = "axe"}):changeSkins("axes")
expect.eq({sword:isVisible(), axe:isVisible()}, {false, true}, "a skin group")
skeleton:changeSkins({arm = "sword"})
expect.eq({sword:isVisible(), axe:isVisible()}, {true, false}, "a map of bone to skin names")
skeleton:changeSkins(nil)
expect.eq({sword:isVisible(), axe:isVisible()}, {true, false}, "nil: the group of the empty name, none")

-- The timeline cache: a plain value, refused once destroyed.
local cache = rks.ActionTimelineCache:getInstance()
expect.eq(tolua.type(cache), "rks.ActionTimelineCache", "the cache")
expect.truthy(rawequal(cache, rks.ActionTimelineCache:getInstance()), "one value")
expect.eq(rks.ActionTimelineCache:createAction("missing.rsb"), nil, "a file the cache cannot load")
local content = [[{"action": {"duration": 12, "speed": 0.25}}]]
local template = cache:loadAnimationActionWithContent("a.json", content)
expect.eq({template:getDuration(), template:getTimeSpeed()}, {12, 0.25}, "a JSON action")
expect.truthy(rawequal(cache:loadAnimationActionWithContent("a.json", "{}"), template), "load gives the template")
local clone = cache:createActionFromContent("a.json", content)
expect.truthy(not rawequal(clone, template) and clone:getDuration() == 12, "create gives a clone")
expect.truthy(rawequal(cache:removeAction("a.json"):purge():init(), cache), "rows without results answer the cache")
expect.eq(cache:createActionWithFlatBuffersFile("none.rsb"), nil, "no binary layout")
expect.truthy(rawequal(rks.ActionTimelineCache:destroyInstance(), rks.ActionTimelineCache), "destroyInstance")
expect.fails(function() cache:purge() end, "invalid 'cobj' in function 'lua_rook_studio_ActionTimelineCache_purge'",
             "the destroyed cache")

-- Wrong calls.
local frame = rks.ScaleFrame:create()
wrongcalls.check({
    {function() rks.VisibleFrame:new(1) end, count("rks.VisibleFrame:VisibleFrame", 1, 0, METHOD)},
    {function() frame:setScale() end, count("rks.ScaleFrame:setScale", 0, 1, METHOD)},
    {function() rks.ScaleFrame:create(1) end, count("rks.ScaleFrame:create", 1, 0, STATIC)},
    {function() frame:setScale("big") end, "invalid arguments in function 'lua_rook_studio_ScaleFrame_setScale'"},
    {function() frame:setNode(rks.Timeline:create()) end, "invalid arguments in function 'lua_rook_studio_Frame_setNode'"},
    {function() rks.Timeline:create():insertFrame(frame, "x") end,
     "invalid arguments in function 'lua_rook_studio_Timeline_insertFrame'"},
    {function() action:gotoFrameAndPlay() end, count("rks.ActionTimeline:gotoFrameAndPlay", 0, 4, METHOD)},
    {function() action:gotoFrameAndPlay(1, 2, 3, 4, 5) end, count("rks.ActionTimeline:gotoFrameAndPlay", 5, 4, METHOD)},
    {function() action:gotoFrameAndPlay("a") end, count("rks.ActionTimeline:gotoFrameAndPlay", 1, 4, METHOD)},
    {function() action:addFrameEndCallFunc(1, "k") end, count("rks.ActionTimeline:addFrameEndCallFunc", 2, 3, METHOD)},
    {function() action:addAnimationInfo("walk") end, "invalid arguments in function 'lua_rook_studio_ActionTimeline_addAnimationInfo'"},
    {function() action:setFrameEventCallFunc() end,
     "'setFrameEventCallFunc' function of ActionTimeline has wrong number of arguments: 0, was expecting 1\n"},
    {function() rks.ActionTimeline.setFrameEventCallFunc(rk.Node:create(), fn) end,
     "invalid 'cobj' in function 'lua_rook_ActionTimeline_setFrameEventCallFunc'"},
    {function() rks.BoneNode:create("long") end, count("rks.BoneNode:create", 1, 0, OVERLOADED)},
    {function() bone:displaySkin({}, true) end, count("rks.BoneNode:displaySkin", 2, 2, METHOD)},
    {function() bone:addSkin(red) end, count("rks.BoneNode:addSkin", 1, 2, METHOD)},
    {function() skeleton:changeSkins(true) end, count("rks.SkeletonNode:changeSkins", 1, 1, METHOD)},
    {function() rks.ActionTimelineCache:getInstance(1) end, count("rks.ActionTimelineCache:getInstance", 1, 0, STATIC)},
    {function() rks.ActionTimelineCache.getInstance() end, count("rks.ActionTimelineCache:getInstance", -1, 0, STATIC)},
    {function() rks.ActionTimelineCache:createAction() end, count("rks.ActionTimelineCache:createAction", 0, 1, STATIC)},
    {function() rks.Frame.getNode(rk.Node:create()) end, "invalid 'cobj' in function 'lua_rook_studio_Frame_getNode'"},
})
