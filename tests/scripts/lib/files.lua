-- Whole-file reads and writes for script tests.
local files = {}

-- The file's bytes, or nil when it cannot be read.
function files.read(path)
    local file = io.open(path, "rb")
    if not file then return nil end
    local text = file:read("*a")
    file:close()
    return text
end

function files.write(path, text)
    local file = assert(io.open(path, "wb"))
    file:write(text)
    file:close()
end

return files
