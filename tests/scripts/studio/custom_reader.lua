-- Widget readers defined by scripts: rks.CustomGUIReader makes the widget loader create the
-- widgets of a class it does not know through a script function, and hands their custom
-- options to another, in JSON and compact binary widget files alike.
local expect = require "expect"
local wrongcalls = require "wrongcalls"
local count, OVERLOADED = wrongcalls.count, wrongcalls.OVERLOADED

local created, props = 0, {}
local function makeStar()
    created = created + 1
    return rkui.Button:create()
end
local function starProps(className, widget, json, extra)
    props[#props + 1] = {className, tolua.type(widget), json, extra, widget:getName()}
end
reader = rks.CustomGUIReader:create("StarWidget", makeStar, starProps)
expect.eq({tolua.type(reader), reader:getReferenceCount() >= 1}, {"rks.CustomGUIReader", true}, "a reader, not autoreleased")

local star = [[{"version": "1.6.0.0", "widgetTree": {"classname": "Layout", "options": {"name": "root"},
  "children": [{"classname": "StarWidget", "options": {"name": "star", "tag": 8,
    "customProperty": "{ \"points\" : 5 ,\n \"tip\": [1, 2] }"}}]}}]]
test.write("bundle", "ui/star.json", star)
test.compact_json("ui/star.rsb", star)
local gui = rks.GUIReader:getInstance()
for i, load in ipairs({"widgetFromJsonFile", "widgetFromBinaryFile"}) do
    local widget = gui[load](gui, i == 1 and "ui/star.json" or "ui/star.rsb"):getChildByName("star")
    expect.eq({tolua.type(widget), widget:getTag()}, {"rkui.Button", 8}, "form " .. i .. ": made by the script, read as a button")
    expect.eq(created, i, "form " .. i .. ": the create function ran once")
    expect.eq(props[i], {"StarWidget", "rkui.Button", '{"points":5,"tip":[1,2]}', nil, "star"},
              "form " .. i .. ": class name, widget and the options as compact JSON")
end

-- A number as the class name serves its text; create functions that give no widget leave the
-- entry out.
rks.CustomGUIReader:create(42, function() return rkui.ImageView:create() end, nil)
rks.CustomGUIReader:create("Nothing", function() return 5 end, starProps)
rks.CustomGUIReader:create("Broken", function() error("no stars today") end, starProps)
rks.CustomGUIReader:create("Silent", nil, starProps)
local function child(classname)
    test.write("bundle", "ui/one.json", '{"version": "1.6.0.0", "widgetTree": {"classname": "Layout", "options": {},' ..
        '"children": [{"classname": "' .. classname .. '", "options": {"name": "it"}}]}}')
    return gui:widgetFromJsonFile("ui/one.json"):getChildByName("it")
end
expect.eq(tolua.type(child("42")), "rkui.ImageView", "the class named by a number")
local recorder, heard = __G__TRACKBACK__, nil
__G__TRACKBACK__ = function(message) heard = message end
for _, name in ipairs({"Nothing", "Broken", "Silent"}) do expect.eq(child(name), nil, name .. ": no widget") end
__G__TRACKBACK__ = recorder
expect.truthy(heard and heard:find("no stars today", 1, true), "the script error goes to the error handler, not the loader")
expect.eq(#props, 2, "no properties without a widget")

-- A second reader of a class: its widgets are still made by the first, their options go to the
-- second.
local second = {}
local secondReader = rks.CustomGUIReader:create("StarWidget", function() error("not called") end,
    function(...) second[#second + 1] = {...} end)
gui:widgetFromJsonFile("ui/star.json")
expect.eq({created, #props, #second}, {3, 2, 1}, "made by the first, read by the second")
-- The object factory keeps only the first reader of a class: the reference of the second's
-- creation is the script's to give back (the widget loader keeps its own).
secondReader:release()

wrongcalls.check({
    {function() rks.CustomGUIReader:create("A", makeStar) end, count("rks.CustomGUIReader:create", 2, 3, OVERLOADED)},
    {function() rks.CustomGUIReader:create({}, makeStar, starProps) end, count("rks.CustomGUIReader:create", 3, 3, OVERLOADED)},
    {function() rks.CustomGUIReader:create() end, count("rks.CustomGUIReader:create", 0, 3, OVERLOADED)},
})
