-- Every row of the core classes, of "rkexp" and of the 3D classes called on constructed objects
-- with arguments of every kind, and every constructed node drawn (see lib/sweep.lua).
local expect = require "expect"
local sweep = require "sweep"

local classes, calls = sweep.run({core = true, experimental = true, video = true, webview = true, ["3d"] = true})
expect.truthy(classes > 150 and calls > 5000, "swept " .. classes .. " classes with " .. calls .. " calls")
