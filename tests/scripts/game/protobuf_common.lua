-- Shared by the protobuf scripts: the module, registered with the test descriptor sets.
local pb = require "protobuf.c"

local function read(name)
    local f = assert(io.open(FIXTURES .. name, "rb"))
    local bytes = f:read("*a")
    f:close()
    return bytes
end

assert(pb.register(read("game.pb")))
assert(pb.register(read("move.pb")))
return {pb = pb, read = read}
