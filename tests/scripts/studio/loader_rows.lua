-- The rows of rk.RSLoader: loaders of scripts and the shared one, the JSON path, the entry
-- points of both layout forms and of editor XML, and the texts of wrong calls.
local expect = require "expect"
local wrongcalls = require "wrongcalls"
local count, METHOD, STATIC, OVERLOADED = wrongcalls.count, wrongcalls.METHOD, wrongcalls.STATIC, wrongcalls.OVERLOADED

test.png("red.png", 8, 8, 255, 0, 0)
local tree = [[
  <ObjectData Name="Scene" ctype="GameNodeObjectData">
    <Children>
      <AbstractNodeData Name="pic" Tag="9" ctype="SpriteObjectData"><FileData Type="Normal" Path="red.png"/></AbstractNodeData>
    </Children>
  </ObjectData>]]
local xml = test.editor_document(tree)
test.layout("ui/Scene.rsb", xml)
test.write("bundle", "ui/Scene.csd", xml)
local json = [[{"rookVersion": "2.1", "nodeTree": {"classname": "Node", "options": {"tag": 3},
  "children": [{"classname": "Sprite", "options": {"tag": 4, "fileName": "red.png"}}]}}]]
test.write("bundle", "ui/Old.json", json)

-- A loader of the script's own: the node readers are there, the JSON builders only after init.
local own = rk.RSLoader:new()
expect.eq(tolua.type(own), "rk.RSLoader", "new")
expect.eq(own:loadNodeWithContent(json), nil, "no JSON builders before init")
expect.truthy(rawequal(own:init(), own), "init answers the loader")
local fromContent = own:loadNodeWithContent(json)
expect.eq({tolua.type(fromContent), fromContent:getTag(), tolua.type(fromContent:getChildByTag(4))}, {"rk.Node", 3, "rk.Sprite"},
          "a JSON layout from its text")
expect.eq(tolua.type(own:createNodeWithFlatBuffersFile("ui/Scene.rsb"):getChildByTag(9)), "rk.Sprite", "a binary layout")
expect.eq(own:createNodeWithFlatBuffersFile("ui/missing.rsb"), nil, "a missing binary layout")

-- The JSON path follows the file while recording.
expect.eq({own:isRecordJsonPath(), own:getJsonPath()}, {true, ""}, "recording, no path yet")
expect.eq(own:createNodeFromJson("ui/Old.json"):getTag(), 3, "createNodeFromJson")
expect.eq(own:getJsonPath(), "ui/", "the file's directory recorded")
expect.eq(rks.GUIReader:getInstance():getFilePath(), "ui/", "and handed to the widget reader")
own:setRecordJsonPath(false):createNodeFromJson("ui/Old.json")
expect.eq({own:isRecordJsonPath(), own:getJsonPath()}, {false, ""}, "not recording: no path")
expect.eq(own:setJsonPath("art/"):getJsonPath(), "art/", "setJsonPath")
expect.eq(own:loadNodeWithFile("ui/Old.json"):getTag(), 3, "loadNodeWithFile")
expect.eq(own:createNodeWithFlatBuffersForSimulator("ui/Scene.csd"):getChildByTag(9):getTag(), 9, "editor XML")
expect.eq(own:createNodeWithFlatBuffersForSimulator("ui/missing.csd"), nil, "missing editor XML")

-- Callbacks bind only to handlers that provide them.
local button = rkui.Button:create()
expect.eq(own:bindCallback("onOk", "Click", button, rk.Node:create()), false, "a plain node provides no callback")
expect.eq(own:bindCallback("onOk", "Click", nil, nil), false, "nothing to bind")

-- The shared loader: refused once destroyed, made again by getInstance.
local shared = rk.RSLoader:getInstance()
expect.eq(tolua.type(shared), "rk.RSLoader", "getInstance")
expect.truthy(rawequal(shared, rk.RSLoader:getInstance()), "the same loader")
expect.truthy(rawequal(rk.RSLoader:destroyInstance(), rk.RSLoader), "destroyInstance answers the class table")
expect.fails(function() shared:getJsonPath() end, "invalid 'cobj' in function 'lua_rook_rsloader_RSLoader_getJsonPath'",
             "the destroyed loader")
expect.eq(own:getJsonPath(), "art/", "a loader of the script lives on")
expect.eq(rk.RSLoader:getInstance():isRecordJsonPath(), true, "a new shared loader")

-- Wrong calls: the count texts of each kind of row, conversions, and argument 1.
local loader = rk.RSLoader:getInstance()
wrongcalls.check({
    {function() rk.RSLoader:new(1) end, count("rk.RSLoader:RSLoader", 1, 0, METHOD)},
    {function() loader:createNodeFromJson() end, count("rk.RSLoader:createNodeFromJson", 0, 1, METHOD)},
    {function() loader:bindCallback("a", "b", nil) end, count("rk.RSLoader:bindCallback", 3, 4, METHOD)},
    {function() loader:setRecordJsonPath(true, 1) end, count("rk.RSLoader:setRecordJsonPath", 2, 1, METHOD)},
    {function() rk.RSLoader:getInstance(1) end, count("rk.RSLoader:getInstance", 1, 0, STATIC)},
    {function() rk.RSLoader:destroyInstance(1) end, count("rk.RSLoader:destroyInstance", 1, 0, STATIC)},
    {function() rk.RSLoader:createNodeWithVisibleSize() end, count("rk.RSLoader:createNodeWithVisibleSize", 0, 1, OVERLOADED)},
    {function() rk.RSLoader:createNodeWithVisibleSize({}) end, count("rk.RSLoader:createNodeWithVisibleSize", 1, 1, OVERLOADED)},
    {function() rk.RSLoader:createNodeWithVisibleSize("a", 2, 3) end, count("rk.RSLoader:createNodeWithVisibleSize", 3, 1, OVERLOADED)},
    {function() rk.RSLoader:createTimeline("a", "b") end, count("rk.RSLoader:createTimeline", 2, 1, STATIC)},
    {function() rk.RSLoader:createTimeline() end, count("rk.RSLoader:createTimeline", 0, 1, STATIC)},
    {function() rk.RSLoader:createNode() end, count("rk.RSLoader:createNode", 0, 1, OVERLOADED)},
    {function() rk.RSLoader:createNode({}) end, count("rk.RSLoader:createNode", 1, 1, OVERLOADED)},
    {function() rk.RSLoader:createNode(true, function() end) end, count("rk.RSLoader:createNode", 2, 1, OVERLOADED)},
    {function() rk.RSLoader:createNode("a", nil, 3) end, count("rk.RSLoader:createNode", 3, 1, OVERLOADED)},
    {function() loader:createNodeFromJson({}) end, "invalid arguments in function 'lua_rook_rsloader_RSLoader_createNodeFromJson'"},
    {function() loader:bindCallback("a", "b", rk.Node:create(), nil) end,
     "invalid arguments in function 'lua_rook_rsloader_RSLoader_bindCallback'"},
    {function() rk.RSLoader.getJsonPath(rk.Node:create()) end, "invalid 'cobj' in function 'lua_rook_rsloader_RSLoader_getJsonPath'"},
    {function() rk.RSLoader.init(rk.RSLoader) end, "invalid 'cobj' in function 'lua_rook_rsloader_RSLoader_init'"},
})
-- createTimeline with a name that is no string answers nothing and raises nothing; nil reads
-- as the empty name.
expect.eq(select("#", rk.RSLoader:createTimeline({})), 0, "a table: no value")
expect.eq(select("#", rk.RSLoader:createTimeline(true)), 0, "a boolean: no value")
expect.eq(rk.RSLoader:createTimeline(nil), nil, "nil: the empty name, no timeline")
expect.eq(rk.RSLoader:createNode(nil), nil, "nil: the empty name, no layout")
