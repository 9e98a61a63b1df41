-- A script timer that empties the director's scheduler's queue of functions at every frame, just
-- before the queue would run, as a game may (when it leaves a scene). start() begins; the stop()
-- of what it returns ends it and answers how many frames it emptied.
local M = {}

function M.start()
    local scheduler = rk.Director:getInstance():getScheduler()
    local emptier = {frames = 0}
    emptier.entry = scheduler:scheduleScriptFunc(function()
        scheduler:removeAllFunctionsToBePerformedInRookThread()
        emptier.frames = emptier.frames + 1
    end, 0, false)
    function emptier.stop()
        scheduler:unscheduleScriptEntry(emptier.entry)
        return emptier.frames
    end
    return emptier
end

return M
