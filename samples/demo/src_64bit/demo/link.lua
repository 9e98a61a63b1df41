-- The link to the sample server: set up once the game transport exists in this build.
local link = {}

function link.start(game)
    -- Filled in by the network part of the sample.
end

return link
