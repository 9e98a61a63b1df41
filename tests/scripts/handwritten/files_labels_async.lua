-- Whole files read into strings, the settings object, TrueType labels in both argument styles
-- drawn and read back, the console rows' counts and quiet failures, and textures loaded in the
-- background with a completion function that runs once.
local expect = require "expect"

local director = rk.Director:getInstance()
local scene = rk.Scene:create()
director:runWithScene(scene)
test.frame()

-- Files: the text up to its first zero byte, or every byte.
local files = rk.FileUtils:getInstance()
test.write("bundle", "note.txt", "hello\nworld")
test.write("bundle", "zero.bin", "ab\0cd\255")
test.write("bundle", "empty.txt", "")
local reads = {
    {"getStringFromFile", "note.txt", "hello\nworld"},
    {"getStringFromFile", "zero.bin", "ab"},
    {"getStringFromFile", "missing.txt", ""},
    {"getDataFromFile", "zero.bin", "ab\0cd\255"},
    {"getDataFromFile", "note.txt", "hello\nworld"},
    {"getDataFromFile", "missing.txt", nil},
    {"getDataFromFile", "empty.txt", nil},
}
for _, case in ipairs(reads) do
    expect.eq(files[case[1]](files, case[2]), case[3], case[1] .. "(" .. case[2] .. ")")
end
expect.fails(function() files:getStringFromFile({}) end,
    "rk.FileUtils:getStringFromFile has wrong number of arguments: 1, was expecting 1\n")
expect.fails(function() files:getDataFromFile() end,
    "rk.FileUtils:getDataFromFile has wrong number of arguments: 0, was expecting 1\n")

-- The settings object: one object, not owned by scripts.
local settings = rk.UserDefault:getInstance()
expect.eq(tolua.type(settings), "rk.UserDefault", "settings type")
expect.eq(rk.UserDefault:getInstance(), settings, "the same object")
expect.fails(function() rk.UserDefault:getInstance(1) end,
    "rk.UserDefault:getInstance has wrong number of arguments: 1, was expecting 0\n")

-- TrueType labels: text, font file and size (with optional dimensions and alignments), or a
-- configuration table and the text.
local font = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
local plain = rk.Label:createWithTTF("Hi", font, 24)
expect.eq(tolua.type(plain), "rk.Label", "label type")
expect.eq(plain:getString(), "Hi", "label text")
local boxed = rk.Label:createWithTTF("Hi", font, 24, {width = 200, height = 50}, 1, 1)
local size = boxed:getContentSize()
expect.eq({size.width, size.height}, {200, 50}, "dimensions")
local configured = rk.Label:createWithTTF({fontFilePath = font, fontSize = 40}, "Wide", 1, 0)
expect.eq(configured:getString(), "Wide", "from a configuration")
expect.eq(tolua.type(rk.Label:createWithTTF({fontFilePath = font, fontSize = 40}, "x")), "rk.Label",
    "configuration without alignment")
expect.eq(rk.Label:createWithTTF("Hi", "missing.ttf", 24), nil, "a font that does not load")
expect.eq(select("#", rk.Label:createWithTTF(5, "Hi")), 0, "a configuration that does not read")
expect.fails(function() rk.Label:createWithTTF("Hi") end,
    "rk.Label:createWithTTF has wrong number of arguments: 1, was expecting 2\n ")
expect.fails(function() rk.Label:createWithTTF(1, 2, 3, 4, 5) end,
    "rk.Label:createWithTTF has wrong number of arguments: 5, was expecting 2\n ")

-- The configured label draws white letters where it stands.
configured:setPosition(480, 320)
scene:addChild(configured)
test.frame()
local inked = 0
for x = 440, 520, 2 do
    for y = 305, 335, 2 do
        local r, g, b = test.pixel(x, y)
        if r > 128 and g > 128 and b > 128 then inked = inked + 1 end
    end
end
expect.truthy(inked > 20, "letters drawn (" .. inked .. " light pixels)")
local r, g, b = test.pixel(100, 600)
expect.eq({r, g, b}, {0, 0, 0}, "nothing elsewhere")

-- Console rows: counts without a line feed, quiet failures.
local console = director:getConsole()
expect.eq(select("#", console:wait(0)), 0, "wait(0) returns at once")
expect.eq(select("#", console:wait("soon")), 0, "a time that is no number")
expect.eq(select("#", console:send(-1, "text")), 0, "send to a descriptor of no client")
expect.eq(select("#", console:addCommand("no table", function() end)), 0, "a descriptor that is no table")
local consoleErrors = {
    {function() console:wait() end, "rk.Console:wait has wrong number of arguments: 0, was expecting 1"},
    {function() console:send(1) end, "rk.Console:send has wrong number of arguments: 1, was expecting 2"},
    {function() console:addCommand({}) end, "rk.Console:addCommand has wrong number of arguments: 1, was expecting 2"},
}
for _, case in ipairs(consoleErrors) do
    local message = expect.fails(case[1], case[2])
    expect.eq(message:sub(-1) ~= "\n", true, "no line feed: " .. case[2])
end

-- Background texture loads: the function runs once, on a later frame, with the texture; at
-- once with the cached texture; at once with nil for a file that does not exist.
local cache = director:getTextureCache()
test.png("async.png", 4, 2, 0, 255, 0)
local calls = {}
expect.eq(select("#", cache:addImageAsync("async.png", function(texture) calls[#calls + 1] = texture end)), 0,
    "returns nothing")
expect.eq(#calls, 0, "not before the image is decoded")
local deadline = rk.utils.getTimeInMilliseconds() + 20000
while #calls == 0 and rk.utils.getTimeInMilliseconds() < deadline do
    test.frame()
end
for _ = 1, 5 do test.frame() end
expect.eq(#calls, 1, "called once")
expect.eq(tolua.type(calls[1]), "rk.Texture2D", "with the texture")
expect.eq({calls[1]:getPixelsWide(), calls[1]:getPixelsHigh()}, {4, 2}, "of the image")
local cached
cache:addImageAsync("async.png", function(texture) cached = texture end)
expect.eq(cached, calls[1], "a cached texture is handed over at once")
local missing = "not called"
cache:addImageAsync("missing.png", function(texture) missing = texture end)
expect.eq(missing, nil, "a missing file gives nil at once")
expect.eq(select("#", cache:addImageAsync("async.png", 5)), 0, "a number in place of a function")
expect.fails(function() cache:addImageAsync("async.png") end,
    "rk.TextureCache:addImageAsync function of TextureCache has wrong number of arguments: 1, was expecting 1\n")
