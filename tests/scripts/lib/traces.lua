-- What the trace compiler did while a function ran.
local traces = {}

-- Whether the trace compiler runs in this state.
function traces.compiling()
    return jit ~= nil and jit.status()
end

-- Runs `body` and answers how many traces stopped (aborted) inside functions of the chunk
-- named `source` ("=object lookup") while it ran.
function traces.stoppedIn(source, body)
    local stopped = 0
    local function watch(what, _, func)
        if what == "abort" and func and require("jit.util").funcinfo(func).source == source then
            stopped = stopped + 1
        end
    end
    jit.attach(watch, "trace")
    local ok, err = pcall(body)
    jit.attach(watch)
    if not ok then error(err, 0) end
    return stopped
end

return traces
