-- The native video player and web view from scripts: a movie file written here played on the
-- frame clock with the script's listener hearing each event, the web view's loading callbacks
-- deciding and hearing navigations, the functions released with their views, and the forms and
-- error texts of the rows.
local expect = require "expect"
local scenes = require "scenes"

local scene = scenes.run()

local function frames(n)
    for _ = 1, n do test.frame() end
end

-- An MP4 movie whose movie header gives its length: boxes of a 32-bit big-endian size and a type.
local function u32(v)
    return string.char(math.floor(v / 16777216) % 256, math.floor(v / 65536) % 256, math.floor(v / 256) % 256, v % 256)
end
local function box(kind, payload)
    return u32(8 + #payload) .. kind .. payload
end
local function movie(timescale, duration)
    local header = string.char(0, 0, 0, 0) .. u32(0) .. u32(0) .. u32(timescale) .. u32(duration) .. string.rep("\0", 80)
    return box("ftyp", "isom\0\0\2\0") .. box("moov", box("mvhd", header) .. box("trak", "")) .. box("mdat", string.rep("\0", 64))
end
test.write("bundle", "clip.mp4", movie(1000, 500))

-- Whether a function (kept only in a weak table) is still referenced elsewhere.
local function alive(weak)
    collectgarbage()
    collectgarbage()
    return next(weak) ~= nil
end

-- ---- The video player ----------------------------------------------------------------------------------
local player = rkexp.VideoPlayer:create()
expect.eq(tolua.type(player), "rkexp.VideoPlayer", "a player")
expect.truthy(player.setTouchEnabled ~= nil, "a widget: the rows of rkui.Widget")
player:setContentSize({width = 320, height = 180})
player:setPosition(480, 320)
scene:addChild(player)
expect.eq(player:setFileName("clip.mp4"), player, "setFileName returns the player")
expect.truthy(player:getFileName():find("clip.mp4", 1, true), "the file's full path")
local events = {}
local listener = function(sender, event) events[#events + 1] = {sender, event} end
expect.eq(select("#", player:addEventListener(listener)), 0, "addEventListener gives no value")
player:play()
expect.eq({events, player:isPlaying()}, {{{player, 0}}, true}, "playing: the player and event 0")
frames(40)
expect.eq({events[2], events[3], player:isPlaying()}, {{player, 3}, {player, 2}, false}, "completed, then stopped")
-- A second listener replaces the first.
local second = {}
player:addEventListener(function(sender, event) second[#second + 1] = event end)
events = {}
player:play()
player:stop()
expect.eq({#events, second}, {0, {0, 2}}, "events go only to the second function")
-- onPlayEvent reports what the script gives and sets the playing flag by it.
player:onPlayEvent(3)
expect.eq({second[3], player:isPlaying()}, {3, false}, "onPlayEvent(3)")
player:onPlayEvent(0)
expect.eq(player:isPlaying(), true, "onPlayEvent(0)")
player:stop()
-- Settings.
local settings = {
    {"setLooping", "isLooping", true}, {"setUserInputEnabled", "isUserInputEnabled", false},
    {"setKeepAspectRatioEnabled", "isKeepAspectRatioEnabled", true}, {"setFullScreenEnabled", "isFullScreenEnabled", true},
}
for _, c in ipairs(settings) do
    expect.eq(player[c[1]](player, c[3]), player, c[1])
    expect.eq(player[c[2]](player), c[3], c[2])
end
player:setFullScreenEnabled(false)
expect.eq(player:setStyle(1):seekTo(0.25), player, "setStyle and seekTo")
player:setURL("http://127.0.0.1:1/none.mp4")
expect.eq(player:getURL(), "http://127.0.0.1:1/none.mp4", "a URL")
local made = rkexp.VideoPlayer:new()
expect.eq({tolua.type(made), made:isPlaying(), made:getFileName()}, {"rkexp.VideoPlayer", false, ""}, "constructed")

local videoErrors = {
    {function() player:addEventListener() end, "rkexp.VideoPlayer:addEventListener has wrong number of arguments: 0, was expecting 1\n "},
    {function() player:addEventListener(listener, listener) end,
        "rkexp.VideoPlayer:addEventListener has wrong number of arguments: 2, was expecting 1\n "},
    {function() player:seekTo("x") end, "invalid arguments in function 'lua_rook_experimental_video_VideoPlayer_seekTo'"},
    {function() player:onPlayEvent() end, "rkexp.VideoPlayer:onPlayEvent has wrong number of arguments: 0, was expecting 1 \n"},
    {function() rkexp.VideoPlayer:create(1) end, "rkexp.VideoPlayer:create has wrong number of arguments: 1, was expecting 0\n "},
    {function() rkexp.VideoPlayer.addEventListener(scene, listener) end,
        "invalid 'cobj' in function 'lua_rook_experimental_video_VideoPlayer_addEventListener'"},
}
for i, c in ipairs(videoErrors) do
    expect.failsEnding(c[1], c[2], "video error " .. i)
end
-- A value that is no function stores nothing callable: the event reaches no script.
test.log_clear()
player:addEventListener(5)
player:onPlayEvent(1)
expect.truthy(test.log_contains("function refid '0' does not reference a Lua function"), "reported")

-- The listener's function goes with the player.
local kept = setmetatable({}, {__mode = "k"})
local doomed = rkexp.VideoPlayer:create()
local f = function() end
kept[f] = true
doomed:addEventListener(f)
f = nil
expect.truthy(alive(kept), "held while the player lives")
test.frame()
expect.eq(alive(kept), false, "released with the player")
player:removeFromParent()

-- ---- The web view ----------------------------------------------------------------------------------------
test.write("bundle", "page.html", "<a href='next.html'>next</a>")
test.write("bundle", "next.html", "<p>next</p>")
local pageURL = "file://" .. rk.FileUtils:getInstance():fullPathForFilename("page.html")
local web = rkexp.WebView:create()
expect.eq(tolua.type(web), "rkexp.WebView", "a web view")
web:setContentSize({width = 400, height = 300})
web:setPosition(480, 320)
scene:addChild(web)
local trace = {}
local allow = true
web:setOnShouldStartLoading(function(sender, url)
    trace[#trace + 1] = {"start", sender, url}
    return allow
end)
web:setOnDidFinishLoading(function(sender, url) trace[#trace + 1] = {"finish", sender, url} end)
web:setOnDidFailLoading(function(sender, url) trace[#trace + 1] = {"fail", sender, url} end)
-- Frames until the trace holds n entries (loads answer within a few frames).
local function settle(n)
    for _ = 1, 600 do
        if #trace >= n then break end
        test.frame()
    end
    frames(3)
end
web:loadFile("page.html")
settle(2)
expect.eq(trace, {{"start", web, pageURL}, {"finish", web, pageURL}}, "a file loaded")
trace = {}
-- HTML text's links resolve against the bundle, or the base URL within it.
local bundleURL = pageURL:match("^(.*/)src/page.html$")
web:loadHTMLString("<p>text</p>")
settle(2)
expect.eq(trace, {{"start", web, bundleURL}, {"finish", web, bundleURL}}, "HTML text with an empty base URL")
trace = {}
web:loadHTMLString("<p>text</p>", "docs")
settle(2)
expect.eq(trace[2], {"finish", web, bundleURL .. "docs/"}, "with a base URL")
trace = {}
web:loadFile("missing.html")
settle(2)
expect.eq({trace[1][1], trace[2][1]}, {"start", "fail"}, "a missing file fails")
-- A should-start function that gives no true value cancels the navigation.
trace = {}
allow = nil
web:loadFile("next.html")
settle(1)
expect.eq(#trace, 1, "cancelled: nothing loads")
allow = 1
web:loadFile("next.html")
settle(3)
expect.eq(trace[3][1], "finish", "a nonzero number lets it load")
expect.eq({web:canGoBack(), web:canGoForward()}, {true, false}, "a history")
web:goBack()
settle(4)
expect.eq({trace[4][1], trace[4][3]}, {"start", bundleURL .. "docs/"}, "back to the page before")
web:goForward():reload():stopLoading()
expect.eq(web:getOnJSCallback(), web, "the JavaScript callback has no script form: the web view")
expect.eq(web:setOpacityWebView(0.5):getOpacityWebView(), 0.5, "opacity")
web:setScalesPageToFit(true):setBounces(false):setBackgroundTransparent():setJavascriptInterfaceScheme("game")
web:evaluateJS("1 + 1")
web:loadURL("http://127.0.0.1:1/", true)
web:loadURL("http://127.0.0.1:1/")
expect.eq(tolua.type(rkexp.WebView:new()), "rkexp.WebView", "constructed")

local webErrors = {
    {function() web:loadURL({}) end, "rkexp.WebView:loadURL has wrong number of arguments: 1, was expecting 1 \n"},
    {function() web:loadURL("a", "b", "c") end, "rkexp.WebView:loadURL has wrong number of arguments: 3, was expecting 1 \n"},
    {function() web:loadHTMLString() end, "rkexp.WebView:loadHTMLString has wrong number of arguments: 0, was expecting 1 \n"},
    {function() web:loadHTMLString({}, "x") end, "invalid arguments in function 'lua_rook_experimental_webview_WebView_loadHTMLString'"},
    {function() web:setOnDidFinishLoading() end, "rkexp.WebView:setOnDidFinishLoading has wrong number of arguments: 0, was expecting 1\n "},
    {function() web:setOnShouldStartLoading(1, 2) end,
        "rkexp.WebView:setOnShouldStartLoading has wrong number of arguments: 2, was expecting 1\n "},
    {function() web:setOnDidFailLoading() end, "rkexp.WebView:setOnDidFailLoading has wrong number of arguments: 0, was expecting 1\n "},
}
for i, c in ipairs(webErrors) do
    expect.failsEnding(c[1], c[2], "web view error " .. i)
end
-- A should-start value that is no function answers false: every navigation is cancelled.
trace = {}
test.log_clear()
web:setOnShouldStartLoading("yes")
web:loadFile("page.html")
frames(30)
for _, entry in ipairs(trace) do
    expect.truthy(entry[3] ~= pageURL, "nothing loads: " .. entry[1] .. " " .. entry[3])
end
expect.truthy(test.log_contains("function refid '0' does not reference a Lua function"), "reported")
-- The functions go with the web view.
local held = setmetatable({}, {__mode = "k"})
local view = rkexp.WebView:create()
local g = function() end
held[g] = true
view:setOnDidFinishLoading(g)
g = nil
expect.truthy(alive(held), "held while the web view lives")
test.frame()
expect.eq(alive(held), false, "released with the web view")
web:removeFromParent()
