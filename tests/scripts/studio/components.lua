-- The editor components and the widget-file reader of "rks": the audio component over the
-- simple audio engine (OpenAL Soft's null back end), the extension-data component, the GUI
-- reader's files and version texts, and wrong calls.
local expect = require "expect"
local wrongcalls = require "wrongcalls"
local count, METHOD, STATIC, OVERLOADED = wrongcalls.count, wrongcalls.METHOD, wrongcalls.STATIC, wrongcalls.OVERLOADED

test.tone("click.wav", 0.5, 880)
test.tone("music.wav", 2)

-- The audio component.
local audio = rks.ComAudio:create()
expect.eq({tolua.type(audio), audio:getName()}, {"rks.ComAudio", "RKComAudio"}, "create")
expect.eq(tolua.type(rks.ComAudio:createInstance()), "rks.ComAudio", "createInstance, typed by its class")
expect.eq(rks.ComAudio.new, nil, "no constructor")
local node = rk.Node:create()
node:addComponent(audio)
expect.eq(audio:setFile("click.wav"):setLoop(true) and {audio:getFile(), audio:isLoop()}, {"click.wav", true}, "file and loop")
local own = audio:playEffect()
expect.truthy(type(own) == "number" and own > 0, "its own file: an effect id")
local looped, once = audio:playEffect("click.wav", true), audio:playEffect("click.wav")
expect.truthy(looped > 0 and once > 0 and looped ~= once, "a file looping, a file once")
expect.truthy(rawequal(audio:pauseEffect(own):resumeEffect(own):stopEffect(own), audio), "effect rows answer the component")
audio:pauseAllEffects():resumeAllEffects():stopAllEffects():preloadEffect("click.wav"):unloadEffect("click.wav")
expect.near(audio:setEffectsVolume(0.5):getEffectsVolume(), 0.5, 1e-6, "effects volume")
audio:preloadBackgroundMusic("music.wav"):playBackgroundMusic("music.wav", true)
expect.eq(audio:isBackgroundMusicPlaying(), true, "music plays")
audio:pauseBackgroundMusic():resumeBackgroundMusic():rewindBackgroundMusic()
expect.near(audio:setBackgroundMusicVolume(0.25):getBackgroundMusicVolume(), 0.25, 1e-6, "music volume")
expect.eq(type(audio:willPlayBackgroundMusic()), "boolean", "willPlayBackgroundMusic")
audio:stopBackgroundMusic()
expect.eq(audio:isBackgroundMusicPlaying(), false, "stopped")
audio:setFile("music.wav"):playBackgroundMusic()
expect.eq(audio:isBackgroundMusicPlaying(), true, "its own file as music")
audio:stopBackgroundMusic(nil)
expect.eq(audio:isBackgroundMusicPlaying(), false, "nil: stopped, data kept")
audio:playBackgroundMusic("music.wav"):stopBackgroundMusic(true)
expect.truthy(rawequal(audio:start():stop(), audio), "the playable's start and stop")
expect.eq({type(rks.ComAudio.endToLua), rawget(rks.ComAudio, "end")}, {"function", nil}, "end is endToLua")
expect.truthy(rawequal(audio:endToLua(), audio), "endToLua")

-- The extension-data component: made by its constructor alone it still keeps a tag.
local ext = rks.ComExtensionData:new()
expect.eq({tolua.type(ext), ext:getName(), ext:getActionTag()}, {"rks.ComExtensionData", "ComExtensionData", 0},
          "new: named, no tag yet")
expect.eq(ext:setActionTag(5):getActionTag(), 5, "a tag set on it")
expect.eq(ext:setCustomProperty("a\0b"):getCustomProperty(), "a\0b", "the custom property whole")
local made = rks.ComExtensionData:create()
expect.eq({made:getActionTag(), made:getCustomProperty()}, {0, ""}, "create")
expect.eq(tolua.type(rks.ComExtensionData:createInstance()), "rks.ComExtensionData", "createInstance")

-- The GUI reader.
local gui = rks.GUIReader:getInstance()
expect.truthy(tolua.type(gui) == "rks.GUIReader" and rawequal(gui, rks.GUIReader:getInstance()), "one reader")
expect.eq(gui:setFilePath("ui/"):getFilePath(), "ui/", "the file path")
for _, c in ipairs({{"1.2.3.4", 1234}, {"0.2.5.0", 250}, {"1.0", 0}}) do
    expect.eq(gui:getVersionInteger(c[1]), c[2], "version " .. c[1])
end
local file = [[{"version": "1.6.0.0", "widgetTree": {"classname": "Button", "options": {"name": "ok", "tag": 3},
  "children": [{"classname": "ImageView", "options": {"name": "icon"}}]}}]]
test.write("bundle", "ui/ok.json", file)
test.compact_json("ui/ok.rsb", file)
for _, load in ipairs({"widgetFromJsonFile", "widgetFromBinaryFile"}) do
    local widget = gui[load](gui, "ui/ok." .. (load == "widgetFromJsonFile" and "json" or "rsb"))
    expect.eq({tolua.type(widget), widget:getName(), tolua.type(widget:getChildByName("icon"))},
              {"rkui.Button", "ok", "rkui.ImageView"}, load)
end
expect.eq(gui:widgetFromJsonFile("ui/missing.json"), nil, "a missing file")
expect.truthy(rawequal(rks.GUIReader:destroyInstance(), rks.GUIReader), "destroyInstance")
expect.fails(function() gui:getFilePath() end, "invalid 'cobj' in function 'lua_rook_studio_GUIReader_getFilePath'",
             "the destroyed reader")
expect.eq(rks.GUIReader:getInstance():getFilePath(), "", "a new reader")

-- Wrong calls.
wrongcalls.check({
    {function() audio:stopBackgroundMusic("yes") end, count("rks.ComAudio:stopBackgroundMusic", 1, 1, METHOD)},
    {function() audio:stopBackgroundMusic(true, 2) end, count("rks.ComAudio:stopBackgroundMusic", 2, 1, METHOD)},
    {function() audio:playEffect({}) end, count("rks.ComAudio:playEffect", 1, 0, METHOD)},
    {function() audio:playBackgroundMusic("a", "b") end, count("rks.ComAudio:playBackgroundMusic", 2, 0, METHOD)},
    {function() audio:endToLua(1) end, count("rks.ComAudio:end", 1, 0, METHOD)},
    {function() audio:setFile({}) end, "invalid arguments in function 'lua_rook_studio_ComAudio_setFile'"},
    {function() audio:stopEffect("x") end, "invalid arguments in function 'lua_rook_studio_ComAudio_stopEffect'"},
    {function() rks.ComAudio:create(1) end, count("rks.ComAudio:create", 1, 0, STATIC)},
    {function() rks.ComExtensionData:new(1) end, count("rks.ComExtensionData:ComExtensionData", 1, 0, METHOD)},
    {function() ext:setActionTag() end, count("rks.ComExtensionData:setActionTag", 0, 1, METHOD)},
    {function() rks.GUIReader:getInstance(1) end, count("rks.GUIReader:getInstance", 1, 0, STATIC)},
    {function() rks.GUIReader:getInstance():getVersionInteger({}) end,
     "invalid arguments in function 'lua_rook_studio_GUIReader_getVersionInteger'"},
    {function() rks.ComAudio.getFile(rks.ComExtensionData:create()) end,
     "invalid 'cobj' in function 'lua_rook_studio_ComAudio_getFile'"},
})
