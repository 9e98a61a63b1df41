-- rk.Downloader against the test HTTP server: file tasks, progress, errors, hints and the
-- argument checks.
local expect = require "expect"

local files = require "files"
local read, write = files.read, files.write

write(test.served .. "asset.bin", string.rep("0123456789", 5000))

local downloader = rk.Downloader.new()
expect.eq(tostring(downloader), "[rk.Downloader]")
local progress, successes, errors = {}, {}, {}
downloader:setOnTaskProgress(function(task, received, total, expected)
    progress[#progress + 1] = {task.identifier, received, total, expected}
end)
downloader:setOnFileTaskSuccess(function(task)
    successes[#successes + 1] = task
end)
downloader:setOnTaskError(function(task, code, internal, text)
    errors[#errors + 1] = {task.identifier, code, internal, text}
end)

local task = downloader:createDownloadFileTask(test.http .. "/asset.bin", test.writable .. "asset.bin", "asset")
expect.eq(task, {identifier = "asset", requestURL = test.http .. "/asset.bin", storagePath = test.writable .. "asset.bin"})
downloader:createDownloadFileTask(test.http .. "/missing.bin", test.writable .. "missing.bin", "missing")
expect.truthy(test.wait_for(function() return #successes + #errors == 2 end), "both ended")
expect.eq(successes, {task})
expect.eq(read(test.writable .. "asset.bin"), string.rep("0123456789", 5000))
expect.eq(errors, {{"missing", -3, 0, "Downloader: Failed to download " .. test.http .. "/missing.bin with status code (404)"}})
local last
for _, report in ipairs(progress) do
    if report[1] == "asset" then last = report end
end
expect.truthy(last, "progress reported")
expect.eq({last[3], last[4]}, {50000, 50000}, "the whole file")

-- A refused task reports at once, inside the call, and gives nothing back.
errors = {}
expect.eq(downloader:createDownloadDataTask(""), nil)
expect.eq(errors, {{"", -1, 0, "URL or is empty."}})
expect.eq(downloader:createDownloadFileTask(test.http .. "/asset.bin", ""), nil)
expect.eq(errors[2], {"", -1, 0, "URL or storage path is empty."})
expect.eq(downloader:createDownloadFileTask(test.http .. "/asset.bin"), nil, "too few arguments")

-- A callback that raises does not stop the reports of other tasks.
local failing = rk.Downloader.new()
local done = 0
failing:setOnFileTaskSuccess(function(task)
    done = done + 1
    error("raised by a callback")
end)
failing:createDownloadFileTask(test.http .. "/asset.bin", test.writable .. "one.bin", "one")
failing:createDownloadFileTask(test.http .. "/asset.bin", test.writable .. "two.bin", "two")
expect.truthy(test.wait_for(function() return done == 2 end), "both reported")

-- Hints through the method-call form: at most two transfers at once.
local limited = rk.Downloader:new({countOfMaxProcessingTasks = 2, timeoutInSeconds = "30"})
local held = 0
limited:setOnFileTaskSuccess(function() held = held + 1 end)
for i = 1, 5 do
    limited:createDownloadFileTask(test.http .. "/test/concurrent?hold=0.3&n=" .. i, test.writable .. "held" .. i, "held")
end
expect.truthy(test.wait_for(function() return held == 5 end), "all held requests ended")
limited:createDownloadFileTask(test.http .. "/test/mostconcurrent", test.writable .. "most", "most")
expect.truthy(test.wait_for(function() return held == 6 end))
expect.eq(read(test.writable .. "most"), "2")

-- new with anything but a table as the last of two arguments gives nothing.
expect.eq(rk.Downloader.new(nil, 5), nil)
-- Argument checks.
expect.fails(function() downloader:setOnTaskError("not a function") end, "should be a function")
expect.fails(function() getmetatable(downloader).createDownloadDataTask({}, "x") end, "rk.Downloader expected")
downloader:setOnTaskError(function() end, "extra")  -- not exactly two arguments: ignored
