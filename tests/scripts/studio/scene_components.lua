-- The scene editor's attribute, controller and render components and the scene-file reader of
-- "rks", with wrong calls.
local expect = require "expect"
local wrongcalls = require "wrongcalls"
local count, METHOD, STATIC, OVERLOADED = wrongcalls.count, wrongcalls.METHOD, wrongcalls.STATIC, wrongcalls.OVERLOADED

-- Attributes: set values first, then the parsed file, then the getter's default.
local attributes = rks.ComAttribute:create()
expect.eq(tolua.type(rks.ComAttribute:createInstance()), "rks.ComAttribute", "createInstance, typed by its class")
expect.eq(rks.ComAttribute.new, nil, "no constructor")
test.write("bundle", "attributes.json", [[{"speed": 4.5, "name": "hero", "alive": true, "lives": 3}]])
expect.eq(attributes:parse("attributes.json"), true, "parsed")
expect.eq(attributes:parse("missing.json"), false, "a missing file")
attributes:parse("attributes.json")
expect.eq({attributes:getFloat("speed"), attributes:getString("name"), attributes:getBool("alive"),
           attributes:getInt("lives")}, {4.5, "hero", true, 3}, "from the file")
attributes:setFloat("speed", 1.25):setString("name", "a\0b"):setBool("alive", false):setInt("lives", 7)
expect.eq({attributes:getFloat("speed"), attributes:getString("name"), attributes:getBool("alive"),
           attributes:getInt("lives")}, {1.25, "a\0b", false, 7}, "set values first, texts whole")
expect.eq({attributes:getFloat("none"), attributes:getFloat("none", 2.5), attributes:getString("none"),
           attributes:getString("none", "x"), attributes:getBool("none"), attributes:getBool("none", true),
           attributes:getInt("none"), attributes:getInt("none", -4)}, {0, 2.5, "", "x", false, true, 0, -4},
          "defaults")

-- The controller component and the render component.
local controller = rks.ComController:new()
expect.eq({tolua.type(controller), tolua.type(rks.ComController:create()),
           tolua.type(rks.ComController:createInstance())},
          {"rks.ComController", "rks.ComController", "rks.ComController"}, "controllers")
local sprite = rk.Node:create()
local render = rks.ComRender:create(sprite, "look")
expect.eq({tolua.type(render), render:getName()}, {"rks.ComRender", "look"}, "a render component by node and name")
expect.truthy(rawequal(render:getNode(), sprite), "its node")
local other = rk.Node:create()
expect.truthy(rawequal(render:setNode(other):getNode(), other), "another node")
expect.eq({rks.ComRender:create():getNode(), tolua.type(rks.ComRender:createInstance())}, {nil, "rks.ComRender"},
          "an empty render component")

-- The scene reader: a plain value, refused once destroyed.
local reader = rks.SceneReader:getInstance()
expect.truthy(tolua.type(reader) == "rks.SceneReader" and rawequal(reader, rks.SceneReader:getInstance()), "one reader")
expect.eq(rks.SceneReader:sceneReaderVersion(), "1.0.0.0", "version")
expect.eq(reader.retain, nil, "not reference counted")
test.write("bundle", "scene.json", [[{"classname": "RKNode", "objecttag": 1, "gameobjects": [
  {"classname": "RKNode", "objecttag": 4, "name": "a"}]}]])
for _, mode in ipairs({{}, {1}}) do
    local node = reader:createNodeWithSceneFile("scene.json", unpack(mode))
    expect.eq({tolua.type(node), reader:getAttachComponentType(), tolua.type(reader:getNodeByTag(4))},
              {"rk.Node", 0, "rk.Node"}, "scene read with attach type " .. (mode[1] or "default") ..
              ", the reader's own type stays 0")
end
expect.eq({reader:getNodeByTag(99), reader:createNodeWithSceneFile("missing.json")}, {}, "nothing")
local called = false
expect.truthy(rawequal(reader:setTarget(function() called = true end), reader), "setTarget")
reader:createNodeWithSceneFile("scene.json")
expect.eq(called, false, "a script function is never the reader's target")
expect.truthy(rawequal(rks.SceneReader:destroyInstance(), rks.SceneReader), "destroyInstance")
expect.fails(function() reader:getAttachComponentType() end,
             "invalid 'cobj' in function 'lua_rook_studio_SceneReader_getAttachComponentType'", "the destroyed reader")
expect.eq(rks.SceneReader:getInstance():getAttachComponentType(), 0, "a new reader")

wrongcalls.check({
    {function() attributes:getFloat("a", 1, 2) end, count("rks.ComAttribute:getFloat", 3, 1, METHOD)},
    {function() attributes:getInt() end, count("rks.ComAttribute:getInt", 0, 1, METHOD)},
    {function() attributes:setInt("a", "b") end, "invalid arguments in function 'lua_rook_studio_ComAttribute_setInt'"},
    {function() rks.ComRender:create(sprite) end, count("rks.ComRender:create", 1, 0, OVERLOADED)},
    {function() rks.ComRender:create(1, "x") end, count("rks.ComRender:create", 2, 0, OVERLOADED)},
    {function() render:setNode(3) end, "invalid arguments in function 'lua_rook_studio_ComRender_setNode'"},
    {function() rks.ComController:create(1) end, count("rks.ComController:create", 1, 0, STATIC)},
    {function() reader:setTarget() end, count("rks.SceneReader:setTarget", 0, 1, METHOD)},
    {function() rks.SceneReader:getInstance():createNodeWithSceneFile() end,
     count("rks.SceneReader:createNodeWithSceneFile", 0, 1, METHOD)},
    {function() rks.SceneReader:getInstance():getNodeByTag({}) end,
     "invalid arguments in function 'lua_rook_studio_SceneReader_getNodeByTag'"},
    {function() rks.SceneReader:sceneReaderVersion(1) end, count("rks.SceneReader:sceneReaderVersion", 1, 0, STATIC)},
})
