-- Builder files loaded from scripts: a script-controlled menu document read through the proxy,
-- its outlet and callback lists, the manager's rows, the node type names, the reader's forms of
-- "new" and "load", and the texts with which the rows refuse wrong calls.
local expect = require "expect"
local rkbi = require "rkbi"
local wrongcalls = require "wrongcalls"

-- Our writer writes the smallest document of the format byte for byte.
expect.eq(rkbi.encode({root = rkbi.node("RKNode")}), "ibkr\12\0\2\0\6RKNode\1\2\1\1\1\1\1\1", "smallest document")

test.png("red.png", 8, 8, 255, 0, 0)
local menu = {
    scriptControlled = true,
    sequences = {{2, "intro", 0, chained = 1, callbacks = {{0.5, "onShow", 1}, {1.5, "onHide", 2}}},
                 {1, "outro", 1}},
    root = rkbi.node("RKLayer", {
        controller = "MainMenu",
        properties = {{rkbi.SIZE, "contentSize", rkbi.size(300, 200)}},
        children = {
            rkbi.node("RKSprite", {outlet = {2, "title"},
                                   properties = {{rkbi.SPRITE_FRAME, "displayFrame", rkbi.spriteFrame("", "red.png")},
                                                 {rkbi.POSITION, "position", rkbi.position(10, 20, 1)}}}),
            rkbi.node("RKLabelTTF", {outlet = {1, "caption"},
                                     properties = {{rkbi.TEXT, "string", rkbi.text("Play")}}}),
            rkbi.node("RKMenu", {children = {
                rkbi.node("RKMenuItemImage", {properties = {{rkbi.MENU_CALLBACK, "block", rkbi.menuCallback("onPlay", 2)}}})}}),
            rkbi.node("RKControlButton", {properties = {
                {rkbi.CONTROL_CALLBACK, "rkControl", rkbi.controlCallback("onPress", 1, 32)}}}),
            rkbi.node("RKLayerColor"),
            rkbi.node("RKLayerGradient"),
            rkbi.node("RKScale9Sprite"),
            rkbi.node("RKParticleSystemQuad"),
            rkbi.node("RKNode"),
        }}),
}
test.write("bundle", "ui/menu.rkbi", rkbi.encode(menu))

-- The proxy is a layer.
local proxy = rk.RKBProxy:create()
expect.eq(tolua.type(proxy), "rk.RKBProxy", "proxy type")
expect.eq(proxy:setTag(3):getTag(), 3, "layer rows of the proxy")
local reader = proxy:createRKBReader()
expect.eq(tolua.type(reader), "rk.RKBReader", "reader type")

local root = proxy:readRKBFromFile("ui/menu", reader)
expect.eq(tolua.type(root), "rk.Layer", "root type")
local children = root:getChildren()
expect.eq(#children, 9, "children")
local sprite, caption, menuNode, button = children[1], children[2], children[3], children[4]
expect.eq({sprite:getPosition()}, {10, 180}, "a position from the top-left corner of the parent")

-- The outlets and callbacks of a script-controlled document, as names and nodes.
expect.eq(reader:getOwnerOutletNames(), {"title"}, "owner outlets")
expect.truthy(rawequal(reader:getOwnerOutletNodes()[1], sprite), "owner outlet node")
expect.eq(reader:getOwnerCallbackNames(), {"onPlay"}, "owner callbacks")
expect.truthy(rawequal(reader:getOwnerCallbackNodes()[1], menuNode:getChildren()[1]), "owner callback node")
expect.eq(reader:getOwnerCallbackControlEvents(), {1}, "a menu callback's events")
local manager = reader:getActionManager()
expect.eq(tolua.type(manager), "rk.RKBAnimationManager", "the reader's manager")
expect.eq(reader.getAnimationManager, nil, "no row of the engine's name")
expect.eq(manager:getDocumentControllerName(), "MainMenu", "controller")
expect.eq(manager:getDocumentOutletNames(), {"caption"}, "document outlets")
expect.truthy(rawequal(manager:getDocumentOutletNodes()[1], caption), "document outlet node")
expect.eq(manager:getDocumentCallbackNames(), {"onPress"}, "document callbacks")
expect.truthy(rawequal(manager:getDocumentCallbackNodes()[1], button), "document callback node")
expect.eq(manager:getDocumentCallbackControlEvents(), {32}, "a control callback's mask")
expect.eq(manager:getKeyframeCallbacks(), {"1:onShow", "2:onHide"}, "keyframe callback keys")
expect.eq(#reader:getNodesWithAnimationManagers(), 1, "document roots")
expect.truthy(rawequal(reader:getAnimationManagersForNodes()[1], manager), "their managers")

-- The manager's document rows.
expect.eq(manager:getSequences(), {}, "sequences have no script type")
expect.eq(manager:getSequenceId("intro"), 0, "sequence id")
expect.eq(manager:getSequenceId("none"), -1, "unknown sequence")
expect.eq(manager:getSequenceDuration("intro"), 2, "sequence duration")
expect.eq(manager:getRunningSequenceName(), nil, "nothing runs before the first run")
expect.eq(manager:getAutoPlaySequenceId(), -1, "no auto-play")
expect.truthy(rawequal(manager:getRootNode(), root), "root node")
expect.eq(manager:getRootContainerSize(), {width = 960, height = 640}, "the window's size")
expect.eq(manager:getContainerSize(root), {width = 300, height = 200}, "a node's container size")
expect.eq(manager:getContainerSize(nil), {width = 960, height = 640}, "no node: the root container")
expect.truthy(rawequal(manager:setRootContainerSize({width = 10, height = 20}), manager), "setters answer the object")
expect.eq(manager:getRootContainerSize(), {width = 10, height = 20}, "root container size")
expect.eq(manager:init(), true, "init")
expect.truthy(rawequal(manager:debug(), manager), "debug")
manager:setDocumentControllerName("Other"):addDocumentOutletName("more"):addDocumentCallbackName("cb")
    :addDocumentCallbackControlEvents(4):addDocumentOutletNode(sprite):addDocumentCallbackNode(sprite)
expect.eq(manager:getDocumentControllerName(), "Other", "controller set")
expect.eq(manager:getDocumentOutletNames(), {"caption", "more"}, "outlet names appended")
expect.eq(#manager:getDocumentOutletNodes(), 2, "outlet nodes appended")
expect.eq(manager:getDocumentCallbackControlEvents(), {32, 4}, "masks appended")
manager:setAutoPlaySequenceId(1)
expect.eq(manager:getAutoPlaySequenceId(), 1, "auto-play set")
expect.truthy(rawequal(manager:runAnimationsForSequenceNamed("outro"), manager), "a run answers the manager")
expect.eq(manager:getRunningSequenceName(), "outro", "running")
manager:setBaseValue({1, 2, 0}, sprite, "position"):setObject(sprite, sprite, "other")
manager:moveAnimationsFromNode(sprite, caption)
manager:runAnimationsForSequenceIdTweenDuration(0, 0.25):runAnimationsForSequenceNamedTweenDuration("intro", 0)
expect.eq(manager:getRunningSequenceName(), "intro", "running again")
-- Only sequences stay in the list, and none reach scripts.
manager:setSequences({sprite, 5, "x"})
expect.eq(manager:getSequenceId("intro"), -1, "the sequences replaced")
manager:runAnimationsForSequenceNamed("intro")
expect.truthy(test.log_contains("RKBAnimationManager: no sequence with id -1"), "an unknown sequence runs nothing")

-- The reader's rows.
expect.truthy(rawequal(reader:setRKBRootPath("ui/"), reader), "root path set")
expect.eq(reader:getRKBRootPath(), "ui/", "root path")
reader:addOwnerOutletName("extra"):addOwnerOutletNode(caption):addOwnerOutletNode(nil)
expect.eq(reader:getOwnerOutletNames(), {"title", "extra"}, "owner outlet names appended")
expect.eq(#reader:getOwnerOutletNodes(), 2, "a nil node is not appended")
reader:addOwnerCallbackControlEvents(8):addDocumentCallbackControlEvents(16)
expect.eq(reader:getOwnerCallbackControlEvents(), {1, 8}, "owner masks appended")
expect.eq(manager:getDocumentCallbackControlEvents(), {32, 4, 16}, "document masks go to the manager")
expect.eq(reader:readUTF8(), "", "nothing left to read")
local other = rk.RKBAnimationManager:new()
expect.truthy(rawequal(reader:setActionManager(other):getActionManager(), other), "another manager")
expect.truthy(rawequal(rk.RKBReader:setResolutionScale(1), rk.RKBReader), "a static row answers the class")

-- The type names of loaded nodes, most derived first.
local names = {}
for i, child in ipairs(children) do names[i] = proxy:getNodeTypeName(child) end
expect.eq(names, {"rk.Sprite", "rk.Label", "rk.Menu", "rk.ControlButton", "rk.LayerColor", "rk.LayerGradient",
                  "rkui.Scale9Sprite", "rk.ParticleSystemQuad", "No Support"}, "type names")
expect.eq(proxy:getNodeTypeName(menuNode:getChildren()[1]), "rk.MenuItemImage", "menu item")
expect.eq(proxy:getNodeTypeName(root), "rk.Layer", "layer")
expect.eq(proxy:getNodeTypeName(nil), nil, "no node")

-- Loading with and without the proxy as owner, by reader:load, and what loads nothing.
local plain = proxy:readRKBFromFile("ui/menu", proxy:createRKBReader(), false)
expect.eq(tolua.type(plain), "rk.Layer", "loaded without owner")
expect.eq(proxy:readRKBFromFile("", proxy:createRKBReader()), nil, "an empty name")
expect.eq(proxy:readRKBFromFile("ui/menu", nil), nil, "no reader")
local sized = rk.RKBReader:new(proxy:createRKBReader())
expect.eq(tolua.type(sized:load("ui/menu", nil, {width = 100, height = 50})), "rk.Layer", "loaded in a parent size")
expect.eq(sized:getActionManager():getRootContainerSize(), {width = 100, height = 50}, "the root's container")
expect.eq(tolua.type(sized:load("ui/menu.rkbi")), "rk.Layer", "a name with the extension")
expect.eq(sized:load(nil), nil, "nil: no file")
expect.eq(select("#", sized:load("ui/menu", nil, 5)), 0, "a parent size that is no table: nothing")
expect.eq(select("#", sized:load({})), 0, "a name that is no string: nothing")
local bare = rk.RKBReader:new()
expect.eq(bare:load("ui/menu"), nil, "a reader without a library finds no loader")
expect.truthy(test.log_contains("no corresponding node loader for RKLayer"), "and says so")
expect.eq(tolua.type(rk.RKBReader:new(nil)), "rk.RKBReader", "nil for a library")

-- Wrong calls.
local M, S, H = wrongcalls.METHOD, wrongcalls.STATIC, wrongcalls.MANUAL
wrongcalls.check({
    {function() rk.RKBReader:new(5) end, wrongcalls.count("rk.RKBReader:RKBReader", 1, 0, M)},
    {function() rk.RKBReader:new(nil, nil, nil, nil, nil) end, wrongcalls.count("rk.RKBReader:RKBReader", 5, 0, M)},
    {function() rk.RKBReader:setResolutionScale(1, 2) end, wrongcalls.count("rk.RKBReader:setResolutionScale", 2, 1, S)},
    {function() reader:setActionManager() end, wrongcalls.count("rk.RKBReader:setAnimationManager", 0, 1, M)},
    {function() reader:getActionManager(1) end, wrongcalls.count("rk.RKBReader:getAnimationManager", 1, 0, M)},
    {function() reader:load() end, wrongcalls.count("rk.RKBReader:load", 0, 1, H)},
    {function() reader:load("a", nil, {}, 4) end, wrongcalls.count("rk.RKBReader:load", 4, 1, H)},
    {function() manager:setCallFuncForLuaCallbackNamed(rk.CallFunc:create(function() end)) end,
     wrongcalls.count("rk.RKBAnimationManager:setCallFuncForLuaCallbackNamed", 1, 2, H)},
    {function() manager:getSequenceId() end, wrongcalls.count("rk.RKBAnimationManager:getSequenceId", 0, 1, M)},
    {function() rk.RKBAnimationManager:new(1) end,
     wrongcalls.count("rk.RKBAnimationManager:RKBAnimationManager", 1, 0, M)},
    {function() rk.RKBProxy:create(1) end,
     "rk.RKBProxy:create function of RKBProxy has wrong number of arguments: 1, was expecting 0\n"},
    {function() proxy:createRKBReader(1) end,
     "rk.RKBProxy:createRKBReader function of RKBProxy  has wrong number of arguments: 1, was expecting 0\n"},
    {function() proxy:readRKBFromFile("a") end,
     "rk.RKBReader:readRKBFromFile function of RKBProxy  has wrong number of arguments: 1, was expecting 2\n"},
    {function() proxy:getNodeTypeName() end, " rk.RKBProxy:getNodeTypeName has wrong number of arguments: 0, was expecting 1\n"},
    {function() proxy:setCallback(sprite) end, " rk.RKBProxy:setCallback has wrong number of arguments: 1, was expecting 2\n"},
})
-- Objects that no script value can be, and nil where an object is needed.
for i, f in ipairs({
    function() reader:setActionManager(nil) end,
    function() reader:readCallbackKeyframesForSeq(nil) end,
    function() reader:readSoundKeyframesForSeq(sprite) end,
    function() manager:actionForCallbackChannel(nil) end,
    function() manager:actionForSoundChannel(nil) end,
    function() manager:addDocumentOutletNode(nil) end,
    function() manager:setObject(nil, sprite, "x") end,
    function() manager:setCallFuncForLuaCallbackNamed(nil, "1:onShow") end,
    function() manager:setCallFuncForLuaCallbackNamed(sprite, "1:onShow") end,
}) do
    expect.fails(f, "invalid arguments in function 'lua_rook_rookbuilder_", "refusal " .. i)
end
