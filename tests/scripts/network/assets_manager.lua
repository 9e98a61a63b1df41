-- The hot-update classes from a script: rk.AssetsManagerEx with its manifests, events and
-- listener updating from the test HTTP server, and rk.AssetsManager with its delegate.
local expect = require "expect"

local files = require "files"
local read, write = files.read, files.write

local function manifest(version, assets)
    local entries = {}
    for name, md5 in pairs(assets) do
        entries[#entries + 1] = string.format('"%s": {"md5": "%s"}', name, md5)
    end
    return string.format([[{"packageUrl": "%s/files", "remoteManifestUrl": "%s/project.manifest",
        "remoteVersionUrl": "%s/version.manifest", "version": "%s", "assets": {%s}, "searchPaths": ["res"]}]],
        test.http, test.http, test.http, version, table.concat(entries, ", "))
end

-- Version 1 in the package, version 2 on the server.
test.write("bundle", "project.manifest", manifest("1.0", {["a.txt"] = "a1", ["b.txt"] = "b"}))
write(test.served .. "version.manifest", string.format('{"version": "2.0", "remoteManifestUrl": "%s/project.manifest"}', test.http))
write(test.served .. "project.manifest", manifest("2.0", {["a.txt"] = "a2", ["b.txt"] = "b", ["c.txt"] = "c"}))
os.execute("mkdir -p " .. test.served .. "files")
write(test.served .. "files/a.txt", "a of version 2")
write(test.served .. "files/c.txt", "c of version 2")

local storage = test.writable .. "hotupdate"
local manager = rk.AssetsManagerEx:create("project.manifest", storage)
expect.eq(tolua.type(manager), "rk.AssetsManagerEx")
manager:retain()
expect.eq(manager:getState(), 0)
expect.eq(manager:getStoragePath(), storage .. "/")
expect.eq(manager:getMaxConcurrentTask(), 32)
expect.eq(rawequal(manager:setMaxConcurrentTask(4), manager), true, "calls without a result return the object")
expect.eq(manager:getMaxConcurrentTask(), 4)
local installed = manager:getLocalManifest()
expect.eq(tolua.type(installed), "rk.Manifest")
expect.eq(installed:getVersion(), "1.0")
expect.eq(installed:isLoaded(), true)
expect.eq(installed:isVersionLoaded(), true)
expect.eq(installed:getPackageUrl(), test.http .. "/files/")
expect.eq(installed:getManifestFileUrl(), test.http .. "/project.manifest")
expect.eq(installed:getVersionFileUrl(), test.http .. "/version.manifest")
expect.eq(manager:getRemoteManifest():isLoaded(), false)
-- Functions given to these two are not kept: the manager goes on without them.
manager:setVerifyCallback(function() return false end)
manager:setVersionCompareHandle(function() return 1 end)
manager:setUrlPrefix("")
-- No key: the manifest is taken unsigned, as a server that knows nothing of signatures serves it.
expect.eq(rawequal(manager:setManifestPublicKey(""), manager), true)

local events = {}
local listener = rk.EventListenerAssetsManagerEx:create(manager, function(event)
    expect.eq(tolua.type(event), "rk.EventAssetsManagerEx")
    expect.eq(rawequal(event:getAssetsManagerEx(), manager), true)
    events[#events + 1] = {code = event:getEventCode(), asset = event:getAssetId(), message = event:getMessage(),
                           percent = event:getPercent(), byFile = event:getPercentByFile(),
                           first = event:getCURLECode(), second = event:getCURLMCode()}
end)
expect.eq(tolua.type(listener), "rk.EventListenerAssetsManagerEx")
local dispatcher = rk.Director:getInstance():getEventDispatcher()
dispatcher:addEventListenerWithFixedPriority(listener, 1)

local function ended()
    for _, e in ipairs(events) do
        if e.code == 8 or e.code == 9 then return true end
    end
    return false
end
manager:update()
expect.truthy(test.wait_for(ended), "update ended")
expect.eq(events[#events].code, 8, "UPDATE_DONE")
local done = {}
for _, e in ipairs(events) do
    if e.code == 6 then done[#done + 1] = e.asset end
end
table.sort(done)
expect.eq(done, {"a.txt", "c.txt"})
expect.eq(events[#events].byFile, 100)
expect.eq(manager:getState(), 10)
expect.eq(manager:getRemoteManifest(), nil, "no remote manifest after the update")
expect.eq(manager:getLocalManifest():getVersion(), "2.0")
local paths = manager:getLocalManifest():getSearchPaths()
expect.eq(paths, {storage .. "/", storage .. "/res/"})
expect.eq(read(storage .. "/a.txt"), "a of version 2")
expect.eq(read(storage .. "/c.txt"), "c of version 2")
dispatcher:removeEventListener(listener)
manager:release()

-- The version file and the manifest may be at most so large: beyond it, the check ends.
local limited = rk.AssetsManagerEx:create("project.manifest", test.writable .. "limited")
limited:retain()
expect.eq(limited:getManifestSizeLimit(), 8 * 1024 * 1024)
limited:setManifestSizeLimit(16)
expect.eq(limited:getManifestSizeLimit(), 16)
local failed
local limitedListener = rk.EventListenerAssetsManagerEx:create(limited, function(event)
    if event:getEventCode() == 1 then
        failed = {asset = event:getAssetId(), message = event:getMessage()}
    end
end)
dispatcher:addEventListenerWithFixedPriority(limitedListener, 1)
limited:checkUpdate()
expect.truthy(test.wait_for(function() return failed ~= nil end), "MANIFEST_DOWNLOAD_FAILED")
expect.eq(failed, {asset = "@version", message = "The response body exceeds the limit of 16 bytes."})
expect.eq(limited:getState(), 0)
dispatcher:removeEventListener(limitedListener)
limited:release()

-- With a public key the project manifest must come with its signature by that key: a key that
-- does not read as one refuses every manifest and installs nothing; the key that signed it
-- installs the update, whose assets then need their MD5 and SHA-256 digests, which test.sign
-- adds. (Version 2 is what
-- "project.manifest" resolves to by now.)
write(test.served .. "version.manifest", string.format('{"version": "3.0", "remoteManifestUrl": "%s/project.manifest"}', test.http))
write(test.served .. "project.manifest", manifest("3.0", {["a.txt"] = "721086b9cc6e85143846a488cad63c04", ["b.txt"] = "b",
                                                       ["c.txt"] = "ea86e53de9cab1a60271f289f8972028"}))
write(test.served .. "files/a.txt", "a of version 3")
write(test.served .. "files/b.txt", "b")
local publicKey = test.sign(test.served .. "project.manifest")
local function updateWithKey(key, name)
    local keyed = rk.AssetsManagerEx:create("project.manifest", test.writable .. name)
    keyed:retain()
    expect.eq(rawequal(keyed:setManifestPublicKey(key), keyed), true)
    local last
    local keyedListener = rk.EventListenerAssetsManagerEx:create(keyed, function(event)
        local code = event:getEventCode()
        if code ~= 3 and code ~= 5 and code ~= 6 then
            last = {code = code, asset = event:getAssetId(), message = event:getMessage()}
        end
    end)
    dispatcher:addEventListenerWithFixedPriority(keyedListener, 1)
    keyed:update()
    expect.truthy(test.wait_for(function() return last ~= nil end), "the update with a key ended")
    dispatcher:removeEventListener(keyedListener)
    keyed:release()
    return last
end
for _, key in ipairs({"not a key", "-----BEGIN PUBLIC KEY-----\n!!!!\n-----END PUBLIC KEY-----\n",
                      "8c0b7d4e1f2a3b4c5d6e7f8091a2b3c4d5e6f708192a3b4c5d6e7f8091a2b3c4"}) do
    local last = updateWithKey(key, "refused")
    expect.eq({last.code, last.asset}, {1, "@manifest"}, key)
    expect.truthy(last.message:find("the public key does not read", 1, true), last.message)
    expect.eq(read(test.writable .. "refused/a.txt"), nil, "nothing installed")
end
local signed = updateWithKey(publicKey, "signed")
expect.eq(signed.code, 8, "UPDATE_DONE")
expect.eq(read(test.writable .. "signed/a.txt"), "a of version 3")

-- The generated form: counts and constructors.
expect.fails(function() rk.AssetsManagerEx:new("only one") end,
             "rk.AssetsManagerEx:AssetsManagerEx has wrong number of arguments: 1, was expecting 2")
expect.eq(rawequal(rk.AssetsManagerEx:removeUpgradeDir(), rk.AssetsManagerEx), true, "the class table")
local made = rk.AssetsManagerEx:new("project.manifest", test.writable .. "other")
local event = rk.EventAssetsManagerEx:new("some name", made, 5)
expect.eq({event:getEventCode(), event:getPercent(), event:getPercentByFile(), event:getAssetId(), event:getMessage()},
          {5, 0, 0, "", ""})
event = rk.EventAssetsManagerEx:new("some name", made, 7, 50, 25, "asset", "text", -3, 28)
expect.eq({event:getPercent(), event:getPercentByFile(), event:getAssetId(), event:getMessage(), event:getCURLECode(),
           event:getCURLMCode()}, {50, 25, "asset", "text", -3, 28})
expect.fails(function() rk.EventAssetsManagerEx:new(1, 2, 3, 4, 5, 6, 7, 8, 9, 10) end,
             "rk.EventAssetsManagerEx:EventAssetsManagerEx has wrong number of arguments: 10, was expecting 3")
local plainListener = rk.EventListenerAssetsManagerEx:new()
expect.eq(plainListener:init(made, function() end), true)
expect.fails(function() rk.EventListenerAssetsManagerEx:create(made) end, "create has wrong number of arguments: 1, was expecting 2")

-- The single-package manager with a script delegate.
write(test.served .. "package-version.txt", "v9")
test.zip(test.served .. "package.zip", {["scripts/main.lua"] = "return 9"})
local packaged = rk.AssetsManager:new(test.http .. "/package.zip", test.http .. "/package-version.txt",
                                      test.writable .. "package")
expect.eq(tolua.type(packaged), "rk.AssetsManager")
packaged:retain()
expect.eq(packaged:getConnectionTimeout(), 0)
packaged:setConnectionTimeout(7)
expect.eq(packaged:getConnectionTimeout(), 7)
expect.eq(rawequal(packaged:update(), packaged), true)
expect.eq(packaged:getStoragePath(), test.writable .. "package/")
os.execute("mkdir -p " .. test.writable .. "package")
packaged:deleteVersion()
local progress, succeeded, errors = {}, 0, {}
packaged:setDelegate(function(percent) progress[#progress + 1] = percent end, 0)
packaged:setDelegate(function() succeeded = succeeded + 1 end, 1)
packaged:setDelegate(function(code) errors[#errors + 1] = code end, 2)
expect.eq(packaged:checkUpdate(), true)
expect.truthy(test.wait_for(function() return succeeded + #errors > 0 end), "the package update ended")
expect.eq(succeeded, 1)
expect.eq(errors, {})
expect.eq(progress[#progress], 100)
expect.eq(packaged:getVersion(), "v9")
expect.eq(read(test.writable .. "package/scripts/main.lua"), "return 9")
-- The same version again: error 2, already current.
expect.eq(packaged:checkUpdate(), true)
expect.truthy(test.wait_for(function() return #errors > 0 end))
expect.eq(errors, {2})
packaged:release()

expect.fails(function() rk.AssetsManager:create("a", "b", "c", 1, 2) end,
             "rk.AssetsManager:create has wrong number of arguments: 5, was expecting 6")
expect.eq(tolua.type(rk.AssetsManager:create("a", "b", "c", 1, 2, 3)), "rk.AssetsManager")
expect.fails(function() rk.AssetsManager:new():setDelegate(function() end) end,
             "rk.AssetsManager:setDelegate has wrong number of arguments: 1, was expecting 2")
