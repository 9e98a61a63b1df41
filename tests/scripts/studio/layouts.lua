-- Layouts through rk.RSLoader: a binary layout (written as an editor document, made binary by
-- our serializer) loaded with a node callback, its timeline played with frame events on the
-- fixed-step clock; an older JSON layout; and what the callback forms do with other files.
local expect = require "expect"
local plist = require "plist"
local scenes = require "scenes"

test.png("red.png", 8, 8, 255, 0, 0)
test.write("bundle", "sparks.plist", plist.encode({maxParticles = 10, emissionRate = 5, particleLifespan = 1,
    startParticleSize = 4, finishParticleSize = 4, duration = -1, textureFileName = "red.png"}))

-- The root has two children with one child each; the left leaf (action tag 11) moves from x 0
-- to x 100 over 20 frames and carries two frame events.
local tree = [[
  <ObjectData Name="Scene" ctype="GameNodeObjectData">
    <Size X="960" Y="640"/>
    <Children>
      <AbstractNodeData Name="left" ctype="SingleNodeObjectData">
        <Children>
          <AbstractNodeData Name="leftLeaf" ActionTag="11" ctype="SpriteObjectData">
            <FileData Type="Normal" Path="red.png"/>
          </AbstractNodeData>
        </Children>
      </AbstractNodeData>
      <AbstractNodeData Name="right" ctype="SingleNodeObjectData">
        <Children>
          <AbstractNodeData Name="rightLeaf" ctype="ParticleObjectData">
            <FileData Type="Normal" Path="sparks.plist"/>
          </AbstractNodeData>
        </Children>
      </AbstractNodeData>
    </Children>
  </ObjectData>]]
local animation = [[
  <Animation Duration="20" Speed="1.0">
    <Timeline ActionTag="11" Property="Position">
      <PointFrame FrameIndex="0" X="0" Y="0"/>
      <PointFrame FrameIndex="20" X="100" Y="0"/>
    </Timeline>
    <Timeline ActionTag="11" Property="FrameEvent">
      <EventFrame FrameIndex="5" Value="five"/>
      <EventFrame FrameIndex="15" Value="fifteen"/>
    </Timeline>
  </Animation>]]
local clips = [[
  <AnimationList>
    <AnimationInfo Name="walk" StartIndex="0" EndIndex="10"/>
  </AnimationList>]]
test.layout("ui/Scene.rsb", test.editor_document(tree, animation, clips))

-- The callback: every node below the root, each subtree before its root.
local seen = {}
local root = rk.RSLoader:createNode("ui/Scene.rsb", function(node, extra)
    expect.eq(extra, nil, "one argument")
    seen[#seen + 1] = node
end)
expect.eq(tolua.type(root), "rk.Node", "the root")
-- (Read before anything pushes the nodes under a declared class of their own.)
expect.eq({tolua.type(seen[1]), tolua.type(seen[2]), tolua.type(seen[3])}, {"rk.Sprite", "rk.Node", "rk.Ref"},
          "typed by their registered classes; a class without registration as rk.Ref")
local left, right = root:getChildByName("left"), root:getChildByName("right")
local leftLeaf, rightLeaf = left:getChildByName("leftLeaf"), right:getChildByName("rightLeaf")
expect.eq(#seen, 4, "four nodes below the root")
for i, node in ipairs({leftLeaf, left, rightLeaf, right}) do
    expect.truthy(rawequal(seen[i], node), "node " .. i .. " in order: leaf, its parent, leaf, its parent")
end

-- Without a function, and with a function that is not one, the same tree.
local plain = rk.RSLoader:createNode("ui/Scene.rsb")
expect.eq(plain:getChildByName("left"):getChildByName("leftLeaf"):getName(), "leftLeaf", "the one-argument form")

-- The layout's animation: a clone from the timeline cache, run on the root.
local scene = scenes.run()
scene:addChild(root)
local action = rk.RSLoader:createTimeline("ui/Scene.rsb")
expect.eq({tolua.type(action), action:getDuration()}, {"rks.ActionTimeline", 20}, "the layout's timeline")
expect.eq(action:getAnimationInfo("walk"), {name = "walk", startIndex = 0, endIndex = 10}, "its named animation")
expect.truthy(not rawequal(action, rk.RSLoader:createTimeline("ui/Scene.rsb")), "each call gives a clone")
root:runAction(action)

-- Seeking: the position at chosen frames.
for _, at in ipairs({{0, 0}, {5, 25}, {10, 50}, {20, 100}}) do
    action:gotoFrameAndPause(at[1])
    expect.near(leftLeaf:getPositionX(), at[2], 1e-3, "x at frame " .. at[1])
end

-- Playing on the fixed-step clock: every frame event once, in order, as rks.EventFrame.
local events = {}
expect.eq(action:setFrameEventCallFunc(function(frame)
    events[#events + 1] = {tolua.type(frame), frame:getEvent(), frame:getFrameIndex(), leftLeaf:getPositionX()}
end), nil, "setFrameEventCallFunc returns nothing")
action:gotoFrameAndPlay(0, false)
local xs = {}
for i = 1, 24 do
    test.frame(1 / 60)
    xs[i] = leftLeaf:getPositionX()
end
expect.eq(#events, 2, "two frame events")
expect.eq({events[1][1], events[1][2], events[1][3]}, {"rks.EventFrame", "five", 5}, "the first event")
expect.eq({events[2][1], events[2][2], events[2][3]}, {"rks.EventFrame", "fifteen", 15}, "the second event")
expect.near(events[2][4] - events[1][4], 50, 1e-3, "ten frames apart: 50 points apart")
expect.near(xs[24], 100, 1e-3, "the last frame's position, held")
for i = 2, 24 do expect.truthy(xs[i] >= xs[i - 1], "moving right at frame " .. i) end

-- A named animation plays its range; clearing the callback stops the reports.
action:clearFrameEventCallFunc()
action:play("walk", false)
for _ = 1, 12 do test.frame(1 / 60) end
expect.eq(#events, 2, "no reports after clearFrameEventCallFunc")
expect.near(leftLeaf:getPositionX(), 50, 1e-3, "walk ends at frame 10")

-- A callback function that is not a function: reports find no function and are logged.
test.log_clear()
action:setFrameEventCallFunc(42)
action:gotoFrameAndPlay(0, 6, false)
for _ = 1, 8 do test.frame(1 / 60) end
expect.truthy(test.log_contains("function refid '0' does not reference a Lua function"), "the missing function is logged")

-- An older JSON layout: its nodes and its animation's duration and speed.
test.write("bundle", "ui/Old.json", [[{"nodeTree": {"classname": "Node", "options": {"tag": 3},
  "children": [{"classname": "Sprite", "options": {"tag": 4, "fileName": "red.png", "actionTag": 7}}]},
  "action": {"duration": 12, "speed": 0.5}}]])
local old = rk.RSLoader:createNode("ui/Old.json")
expect.eq({tolua.type(old), old:getTag()}, {"rk.Node", 3}, "the JSON layout's root")
expect.eq(tolua.type(old:getChildByTag(4)), "rk.Sprite", "its sprite")
local sizedOld = rk.RSLoader:createNodeWithVisibleSize("ui/Old.json")
expect.eq({tolua.type(sizedOld), sizedOld:getTag(), sizedOld:getContentSize()},
          {"rk.Node", 3, {width = 960, height = 640}}, "the JSON layout at the director's visible size")
expect.eq(tolua.type(sizedOld:getChildByTag(4)), "rk.Sprite", "with its sprite")
local oldAction = rk.RSLoader:createTimeline("ui/Old.json")
expect.eq({oldAction:getDuration(), oldAction:getTimeSpeed()}, {12, 0.5}, "the JSON layout's animation")

-- The callback form loads binary layouts only, and the visible-size form never calls it.
local called = 0
expect.eq(rk.RSLoader:createNode("ui/Old.json", function() called = called + 1 end), nil, "JSON with a function: nil")
local sized = rk.RSLoader:createNodeWithVisibleSize("ui/Scene.rsb", function() called = called + 1 end)
expect.eq(tolua.type(sized), "rk.Node", "visible-size form with a second argument")
expect.eq(sized:getContentSize(), {width = 960, height = 640}, "the director's visible size")
expect.eq(called, 0, "neither function is called")
expect.eq(rk.RSLoader:createNode("ui/missing.rsb", function() called = called + 1 end), nil, "a missing layout: nil")
expect.eq(rk.RSLoader:createNode("ui/Scene.png"), nil, "an unknown extension: nil")
expect.eq(rk.RSLoader:createTimeline("ui/missing.rsb"), nil, "no timeline of a missing layout")
