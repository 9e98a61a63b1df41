-- The hot-update classes whatever the script does meanwhile: with the scheduler's queue of
-- functions emptied before every frame (from a script timer, as a game leaving a scene may),
-- rk.AssetsManagerEx unpacks every asset, reports each once and ends its update once, and
-- rk.AssetsManager unpacks its package, reports its end once and records the version.
local expect = require "expect"

local files = require "files"
local read, write = files.read, files.write

local emptier = require("emptier").start()

-- Every asset an archive, unpacked on the task pool: 40 results for the engine thread.
local kAssets = 40
local function manifest(version, count)
    local entries = {}
    for i = 1, count do
        entries[#entries + 1] = string.format('"pack/%d.zip": {"compressed": true}', i)
    end
    return string.format([[{"packageUrl": "%s/files", "remoteManifestUrl": "%s/project.manifest",
        "remoteVersionUrl": "%s/version.manifest", "version": "%s", "assets": {%s}}]],
        test.http, test.http, test.http, version, table.concat(entries, ", "))
end
test.write("bundle", "project.manifest", manifest("1.0", 0))
write(test.served .. "version.manifest", string.format('{"version": "2.0", "remoteManifestUrl": "%s/project.manifest"}', test.http))
write(test.served .. "project.manifest", manifest("2.0", kAssets))
os.execute("mkdir -p " .. test.served .. "files/pack")
for i = 1, kAssets do
    test.zip(string.format("%sfiles/pack/%d.zip", test.served, i), {[i .. ".txt"] = "asset " .. i})
end

local storage = test.writable .. "hotupdate"
local manager = rk.AssetsManagerEx:create("project.manifest", storage)
manager:retain()
manager:setMaxConcurrentTask(8)
local done, ends = {}, {}
local listener = rk.EventListenerAssetsManagerEx:create(manager, function(event)
    local code = event:getEventCode()
    if code == 6 then
        done[event:getAssetId()] = (done[event:getAssetId()] or 0) + 1
    elseif code == 8 or code == 9 or code == 1 or code == 7 then
        ends[#ends + 1] = {code = code, asset = event:getAssetId(), message = event:getMessage()}
    end
end)
local dispatcher = rk.Director:getInstance():getEventDispatcher()
dispatcher:addEventListenerWithFixedPriority(listener, 1)
manager:update()
expect.truthy(test.wait_for(function() return #ends > 0 end, 60), "the update ended")
test.wait_for(function() return false end, 0.2) -- a second end would show up here
expect.eq(#ends, 1, "one end")
expect.eq({ends[1].code, ends[1].message}, {8, ""}, "UPDATE_FINISHED")
local count = 0
for asset, times in pairs(done) do
    count = count + 1
    expect.eq(times, 1, asset)
end
expect.eq(count, kAssets, "every asset done")
for i = 1, kAssets do
    expect.eq(read(string.format("%s/pack/%d.txt", storage, i)), "asset " .. i)
end
expect.eq(manager:getLocalManifest():getVersion(), "2.0")
dispatcher:removeEventListener(listener)
manager:release()

-- The single-package manager: its unpacking thread hands the end to the engine thread.
write(test.served .. "package-version.txt", "v9")
local package = {}
for i = 1, 20 do
    package["scripts/" .. i .. ".lua"] = "return " .. i
end
test.zip(test.served .. "package.zip", package)
local packaged = rk.AssetsManager:new(test.http .. "/package.zip", test.http .. "/package-version.txt",
                                      test.writable .. "package")
packaged:retain()
os.execute("mkdir -p " .. test.writable .. "package")
packaged:deleteVersion()
local succeeded, errors = 0, {}
packaged:setDelegate(function() succeeded = succeeded + 1 end, 1)
packaged:setDelegate(function(code) errors[#errors + 1] = code end, 2)
expect.eq(packaged:checkUpdate(), true)
expect.truthy(test.wait_for(function() return succeeded + #errors > 0 end, 30), "the package update ended")
test.wait_for(function() return false end, 0.2)
expect.eq({succeeded, errors}, {1, {}})
expect.eq(packaged:getVersion(), "v9", "the version is recorded")
expect.eq(read(test.writable .. "package/scripts/20.lua"), "return 20")
-- So the next check downloads nothing: the package is current.
expect.eq(packaged:checkUpdate(), true)
expect.truthy(test.wait_for(function() return #errors > 0 end, 30))
expect.eq(errors, {2})
packaged:release()

expect.truthy(emptier.stop() > 10, "the queue was emptied every frame")
