-- Settings and file utilities from scripts, as a game keeps its options and save files: the
-- getters' defaults, values kept, search paths, file and directory operations on a tree in the
-- writable path (synchronous and asynchronous forms), property lists both ways, and the error
-- texts of the forms.
local expect = require "expect"
local files = require "files"

-- ---- Settings ----------------------------------------------------------------------------
local settings = rk.UserDefault:getInstance()
local prefix = "bindacts_test_"

-- Getters without a default give the type's zero; with a default, the default.
local getters = {
    {"getIntegerForKey", 0, 7},
    {"getFloatForKey", 0, 2.5},
    {"getDoubleForKey", 0, 0.125},
    {"getBoolForKey", false, true},
    {"getStringForKey", "", "fallback"},
}
for _, g in ipairs(getters) do
    local key = prefix .. "never_set_" .. g[1]
    expect.eq(settings[g[1]](settings, key), g[2], g[1] .. " without default")
    expect.eq(settings[g[1]](settings, key, g[3]), g[3], g[1] .. " with default")
end
expect.eq(settings:getBoolForKey(prefix .. "never_set", nil), false, "nil reads as the default false")

-- Values kept, setters chaining.
local chained = settings:setIntegerForKey(prefix .. "int", 42)
expect.truthy(rawequal(chained, settings), "setters answer the settings object")
settings:setFloatForKey(prefix .. "float", 0.1):setDoubleForKey(prefix .. "double", 0.1)
settings:setBoolForKey(prefix .. "bool", true):setStringForKey(prefix .. "string", "a\0b")
settings:flush()
expect.eq(settings:getIntegerForKey(prefix .. "int"), 42, "integer")
expect.truthy(settings:getFloatForKey(prefix .. "float") ~= 0.1, "float narrowed")
expect.near(settings:getFloatForKey(prefix .. "float"), 0.1, 1e-7, "float")
expect.eq(settings:getDoubleForKey(prefix .. "double"), 0.1, "double kept whole")
expect.eq(settings:getBoolForKey(prefix .. "bool", false), true, "bool")
expect.eq(settings:getStringForKey(prefix .. "string"), "a\0b", "string with a zero byte")
expect.eq(settings:getIntegerForKey(prefix .. "int", 5), 42, "a stored value wins over the default")
settings:deleteValueForKey(prefix .. "int")
expect.eq(settings:getIntegerForKey(prefix .. "int", 5), 5, "deleted")

-- A nil key is the empty key.
settings:setStringForKey(nil, "empty key")
expect.eq(settings:getStringForKey(""), "empty key", "nil key")
settings:deleteValueForKey("")
expect.eq(type(rk.UserDefault:getXMLFilePath()), "string", "legacy path")
expect.eq(type(rk.UserDefault:isXMLFileExist()), "boolean", "legacy file test")

local settingsCases = {
    {function() settings:getIntegerForKey() end,
     "rk.UserDefault:getIntegerForKey has wrong number of arguments: 0, was expecting 1 \n"},
    -- Two forms: a failed conversion ends in the count text naming 1.
    {function() settings:getIntegerForKey("k", "x") end,
     "rk.UserDefault:getIntegerForKey has wrong number of arguments: 2, was expecting 1 \n"},
    {function() settings:getBoolForKey("k", 1) end,
     "rk.UserDefault:getBoolForKey has wrong number of arguments: 2, was expecting 1 \n"},
    {function() settings:setIntegerForKey("k", {}) end, "invalid arguments in function 'lua_rook_UserDefault_setIntegerForKey'"},
    {function() settings:setBoolForKey("k", 1) end, "invalid arguments in function 'lua_rook_UserDefault_setBoolForKey'"},
    {function() rk.UserDefault:destroyInstance(1) end,
     "rk.UserDefault:destroyInstance has wrong number of arguments: 1, was expecting 0\n "},
}
for i, c in ipairs(settingsCases) do expect.fails(c[1], c[2], "settings case " .. i) end

-- The settings outlive destroyInstance (other threads may be using them): old script values
-- stay usable, and are the instance getInstance gives, which reads the store.
settings:setIntegerForKey(prefix .. "kept", 9)
settings:flush()
rk.UserDefault:destroyInstance()
expect.eq(settings:getIntegerForKey(prefix .. "kept"), 9, "old settings value after destroyInstance")
expect.truthy(rawequal(settings, rk.UserDefault:getInstance()), "one settings instance")
settings = rk.UserDefault:getInstance()
expect.eq(settings:getIntegerForKey(prefix .. "kept"), 9, "kept across destroyInstance")
for _, key in ipairs({"float", "double", "bool", "string", "kept"}) do settings:deleteValueForKey(prefix .. key) end

-- ---- Files -------------------------------------------------------------------------------
local fu = rk.FileUtils:getInstance()
expect.eq(tolua.type(fu), "rk.FileUtils", "file utilities type")
expect.truthy(rawequal(fu, rk.FileUtils:getInstance()), "one script value")
local root = fu:getWritablePath() .. "tree/"

-- Runs frames until `done()` holds: the asynchronous forms work on the task pool's I/O thread.
local function waitFor(done, what)
    for _ = 1, 5000 do
        if done() then return end
        test.frame(1 / 60)
    end
    error(what .. " did not happen")
end

expect.eq(fu:createDirectory(root .. "saves/slot1"), true, "nested directory")
expect.eq(fu:isDirectoryExist(root .. "saves/slot1"), true, "directory exists")
expect.eq(fu:writeStringToFile("hello", root .. "saves/slot1/a.txt"), true, "text written")
expect.eq(files.read(root .. "saves/slot1/a.txt"), "hello", "bytes on disk")
expect.eq(fu:isFileExist(root .. "saves/slot1/a.txt"), true, "file exists")
expect.eq(fu:getFileSize(root .. "saves/slot1/a.txt"), 5, "size")
expect.eq(fu:renameFile(root .. "saves/slot1/", "a.txt", "b.txt"), true, "rename in a directory")
expect.eq(fu:renameFile(root .. "saves/slot1/b.txt", root .. "saves/c.txt"), true, "rename by full paths")
expect.eq(fu:renameFile(root .. "saves/", "missing.txt", nil), false, "nil new name: the directory form")
expect.eq(fu:isFileExist(root .. "saves/c.txt"), true, "renamed")
local listed = {}
for _, entry in ipairs(fu:listFiles(root .. "saves")) do
    if not entry:find("/%.%.?/$") then listed[#listed + 1] = entry end
end
table.sort(listed)
expect.eq(#listed, 2, "two entries: " .. expect.show(listed))
expect.truthy(listed[1]:find("c.txt", 1, true) and listed[2]:find("slot1", 1, true), "entries " .. expect.show(listed))
expect.truthy(rawequal(fu:listFilesRecursively(root, nil), fu), "no list to fill: nothing to do")

-- Property lists both ways.
local save = {name = "hero", level = 3, alive = true, items = {"sword", "shield"}, stats = {hp = 10}}
expect.eq(fu:writeToFile(save, root .. "saves/save.plist"), true, "map written")
expect.eq(fu:getValueMapFromFile(root .. "saves/save.plist"), save, "map read back")
expect.eq(fu:writeValueMapToFile({gold = 5}, root .. "saves/gold.plist"), true, "map written (second row)")
expect.eq(fu:getValueMapFromFile(root .. "saves/gold.plist"), {gold = 5}, "second map")
expect.eq(fu:writeValueVectorToFile({1, "two", false}, root .. "saves/list.plist"), true, "array written")
expect.eq(fu:getValueVectorFromFile(root .. "saves/list.plist"), {1, "two", false}, "array read back")
local plist = files.read(root .. "saves/gold.plist")
expect.eq(fu:getValueMapFromData(plist, #plist), {gold = 5}, "map from bytes")
expect.eq(fu:getValueMapFromData(plist .. "\0tail", #plist), {gold = 5}, "bytes past the size are not read")
expect.eq(fu:getValueMapFromData(plist, #plist + 4096), {gold = 5}, "a size past the text is cut to it")
expect.eq(fu:getValueMapFromData(plist, -1), {}, "a negative size reads nothing")

-- Search paths, resolution orders and the lookup dictionary.
local savedPaths = fu:getSearchPaths()
local savedOrders = fu:getSearchResolutionsOrder()
files.write(root .. "saves/only_here.txt", "x")
fu:addSearchPath(root .. "saves")
local paths = fu:getSearchPaths()
expect.eq(paths[#paths], root .. "saves/", "appended")
fu:addSearchPath(root .. "first", true)
expect.eq(fu:getSearchPaths()[1], root .. "first/", "put in front")
fu:addSearchPath(root .. "last", nil)
paths = fu:getSearchPaths()
expect.eq(paths[#paths], root .. "last/", "nil appends")
expect.eq(fu:fullPathForFilename("only_here.txt"), root .. "saves/only_here.txt", "found through the search path")
expect.eq(fu:getStringFromFile("only_here.txt"), "x", "read through the search path")
fu:setFilenameLookupDictionary({alias = "only_here.txt"})
expect.eq(fu:getNewFilename("alias"), "only_here.txt", "lookup")
expect.eq(fu:fullPathForFilename("alias"), root .. "saves/only_here.txt", "resolved by the lookup")
fu:setFilenameLookupDictionary({})
fu:addSearchResolutionsOrder("hd"):addSearchResolutionsOrder("retina", true)
local orders = fu:getSearchResolutionsOrder()
expect.eq({orders[1], orders[#orders]}, {"retina/", "hd/"}, "resolution orders")
fu:setSearchPaths(savedPaths)
fu:setSearchResolutionsOrder(savedOrders)
expect.eq(fu:getSearchPaths(), savedPaths, "search paths restored")
expect.eq(type(fu:getOriginalSearchPaths()), "table", "original search paths")

-- Path helpers.
expect.eq(fu:getFileExtension("maps/Level1.TMX"), ".tmx", "extension")
expect.eq({fu:isAbsolutePath("/a"), fu:isAbsolutePath("a")}, {true, false}, "absolute paths")
expect.eq(fu:fullPathFromRelativeFile("b.png", "/sheets/a.plist"), "/sheets/b.png", "relative file")
expect.eq(fu:setPopupNotify(false):isPopupNotify(), false, "popup flag")
fu:setPopupNotify(true)
expect.truthy(rawequal(fu:copyMustResourceFile("x"), fu), "nothing to copy on this platform")
expect.truthy(rawequal(fu:purgeCachedEntries(), fu), "cache purged")

-- Asynchronous forms answer the object at once; the operation runs on the I/O thread.
local function ignored() end
local asyncCases = {
    {function() return fu:createDirectory(root .. "async", ignored) end,
     function() return fu:isDirectoryExist(root .. "async") end, "directory made"},
    {function() return fu:writeStringToFile("later", root .. "async/w.txt", ignored) end,
     function() return files.read(root .. "async/w.txt") == "later" end, "text written"},
    {function() return fu:renameFile(root .. "async/w.txt", root .. "async/r.txt", ignored) end,
     function() return fu:isFileExist(root .. "async/r.txt") end, "renamed by paths"},
    {function() return fu:renameFile(root .. "async/", "r.txt", "s.txt", ignored) end,
     function() return fu:isFileExist(root .. "async/s.txt") end, "renamed in a directory"},
    {function() return fu:writeValueMapToFile({a = 1}, root .. "async/m.plist", ignored) end,
     function() return fu:isFileExist(root .. "async/m.plist") end, "map written"},
    {function() return fu:writeValueVectorToFile({1}, root .. "async/v.plist", ignored) end,
     function() return fu:isFileExist(root .. "async/v.plist") end, "array written"},
    {function() return fu:removeFile(root .. "async/s.txt", "anything") end,
     function() return not fu:isFileExist(root .. "async/s.txt") end, "removed"},
    {function() return fu:removeDirectory(root .. "async/", ignored) end,
     function() return not fu:isDirectoryExist(root .. "async") end, "directory removed"},
}
for _, c in ipairs(asyncCases) do
    expect.truthy(rawequal(c[1](), fu), c[3] .. ": the object at once")
    waitFor(c[2], c[3])
end
for _, query in ipairs({"isFileExist", "isDirectoryExist", "getFileSize", "listFilesAsync", "listFilesRecursivelyAsync"}) do
    expect.truthy(rawequal(fu[query](fu, root, ignored), fu), query .. " asynchronous form")
end
for _ = 1, 10 do test.frame(1 / 60) end

expect.eq(fu:removeFile(root .. "saves/c.txt"), true, "file removed")
expect.eq(fu:removeDirectory(root), true, "tree removed")
expect.eq(fu:isDirectoryExist(root), false, "tree gone")

local fileCases = {
    {function() fu:removeFile() end, "rk.FileUtils:removeFile has wrong number of arguments: 0, was expecting 1 \n"},
    {function() fu:removeFile({}) end, "rk.FileUtils:removeFile has wrong number of arguments: 1, was expecting 1 \n"},
    {function() fu:renameFile("a") end, "rk.FileUtils:renameFile has wrong number of arguments: 1, was expecting 3 \n"},
    {function() fu:renameFile("a", {}, "c") end, "rk.FileUtils:renameFile has wrong number of arguments: 3, was expecting 3 \n"},
    {function() fu:writeStringToFile("a") end, "rk.FileUtils:writeStringToFile has wrong number of arguments: 1, was expecting 2 \n"},
    {function() fu:addSearchPath() end, "rk.FileUtils:addSearchPath has wrong number of arguments: 0, was expecting 1 \n"},
    {function() fu:addSearchPath("a", "front") end, "invalid arguments in function 'lua_rook_FileUtils_addSearchPath'"},
    {function() fu:addSearchPath({}) end, "invalid arguments in function 'lua_rook_FileUtils_addSearchPath'"},
    {function() fu:writeToFile("not a table", "p") end, "invalid arguments in function 'lua_rook_FileUtils_writeToFile'"},
    {function() fu:getValueMapFromData("x", "y") end, "invalid arguments in function 'lua_rook_FileUtils_getValueMapFromData'"},
    {function() fu:listFilesRecursively("d", {}) end, "invalid arguments in function 'lua_rook_FileUtils_listFilesRecursively'"},
    {function() fu:loadFilenameLookup() end,
     "rk.FileUtils:loadFilenameLookupDictionaryFromFile has wrong number of arguments: 0, was expecting 1 \n"},
    {function() fu:loadFilenameLookup({}) end,
     "invalid arguments in function 'lua_rook_FileUtils_loadFilenameLookupDictionaryFromFile'"},
    {function() rk.FileUtils:getWritablePath() end, "invalid 'cobj' in function 'lua_rook_FileUtils_getWritablePath'"},
    {function() rk.FileUtils:getInstance(1) end, "rk.FileUtils:getInstance has wrong number of arguments: 1, was expecting 0\n "},
}
for i, c in ipairs(fileCases) do expect.fails(c[1], c[2], "file case " .. i) end
expect.eq(fu.loadFilenameLookupDictionaryFromFile, nil, "the lookup loader is bound under its short name only")

-- Destroying the file utilities puts them back to their first state in place: old script values
-- stay usable, are the instance getInstance gives, and see that state.
local old = fu
old:addSearchPath(root .. "gone")
old:setWritablePath(root .. "w/")
rk.FileUtils:destroyInstance()
expect.eq(old:getSearchPaths(), {""}, "search paths as first made")
expect.eq(old:getOriginalSearchPaths(), {}, "requested search paths as first made")
expect.truthy(old:getWritablePath() ~= root .. "w/", "writable path as first made")
expect.truthy(rawequal(old, rk.FileUtils:getInstance()), "one file utilities instance")
