-- Bounding volumes from scripts: axis-aligned and oriented boxes and rays with their fields, and
-- the box a 3D sprite hands out, which shows the sprite's box for as long as the sprite lives.
local expect = require "expect"

local function v(x, y, z) return {x = x, y = y, z = z} end
local function vnear(actual, wanted, what)
    for _, k in ipairs({"x", "y", "z"}) do expect.near(actual[k], wanted[k], 1e-5, what .. "." .. k) end
end

-- ---- Axis-aligned boxes -------------------------------------------------------------------------

local empty = rk.AABB:new()
expect.eq(tolua.type(empty), "rk.AABB", "new")
expect.eq({empty._min, empty._max}, {v(99999, 99999, 99999), v(-99999, -99999, -99999)}, "an empty box")
expect.eq(empty:isEmpty(), true, "is empty")
local box = rk.AABB:new(v(-1, -2, -3), v(1, 2, 3))
expect.eq(box:isEmpty(), false, "a box of two corners")
expect.eq(box:getCenter(), v(0, 0, 0), "its centre")
expect.eq(box:containPoint(v(0.5, 1, 2)), true, "a point inside")
expect.eq(box:containPoint(v(2, 0, 0)), false, "a point outside")
expect.eq(select("#", box:containPoint("x")), 0, "no value for a point that does not convert")
-- set needs both corners; a value that does not convert changes nothing and answers nothing.
expect.eq(select("#", box:set(5, v(9, 9, 9))), 0, "set with a number")
expect.eq(box._min, v(-1, -2, -3), "unchanged")
box:set(v(0, 0, 0), v(2, 2, 2))
expect.eq({box._min, box._max}, {v(0, 0, 0), v(2, 2, 2)}, "set")
-- A translation by (1, 0, 0) as a matrix of 16 numbers; a table of another length is ignored.
local translate = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 1}
box:transform(translate)
expect.eq(box._min, v(1, 0, 0), "moved")
box:transform({1, 2, 3})
expect.eq(box._min, v(1, 0, 0), "a short matrix is ignored")
-- The corners come back as eight tables for nil, the only value that stands for the engine's
-- vector arrays; nothing for anything else.
local corners = box:getCorners(nil)
expect.eq(#corners, 8, "eight corners")
for _, c in ipairs(corners) do expect.truthy(box:containPoint(c), "each corner on the box") end
expect.eq(select("#", box:getCorners({})), 0, "a table stands for no vector array")
expect.eq(select("#", box:updateMinMax(nil, 8)), 0, "no points to take")
expect.eq(box._max, v(3, 2, 2), "so nothing changes")
-- Fields are written from tables.
box._max = v(4, 4, 4)
expect.eq(box._max, v(4, 4, 4), "written")
box._max = "nothing"
expect.eq(box._max, v(4, 4, 4), "a value that is no table changes nothing")
expect.truthy(rawequal(box:reset(), box), "reset answers the box")
expect.eq(box:isEmpty(), true, "and empties it")

-- ---- Oriented boxes -----------------------------------------------------------------------------

local zero = rk.OBB:new()
expect.eq(zero._extents, v(0, 0, 0), "a zero box")
local obb = rk.OBB:new(rk.AABB:new(v(-1, -1, -1), v(1, 1, 1)))
expect.eq({obb._center, obb._extents, obb._xAxis}, {v(0, 0, 0), v(1, 1, 1), v(1, 0, 0)}, "the box of a box")
expect.eq(obb:containPoint(v(0.5, 0.5, 0.5)), true, "inside")
expect.eq(obb:containPoint(v(1.5, 0, 0)), false, "outside")
local far = rk.OBB:new(rk.AABB:new(v(5, 5, 5), v(6, 6, 6)))
expect.eq({obb:intersects(far), obb:intersects(obb)}, {false, true}, "intersects")
expect.eq(select("#", obb:intersects(nil)), 0, "no value without a box")
expect.eq(select("#", obb:intersects(rk.AABB:new())), 0, "nor with a box of another kind")
-- getCorners: the eight corners first, further entries as they were given.
local given = {}
for i = 1, 8 do given[i] = v(0, 0, 0) end
given[9], given[10] = v(1, 2, 3), v(1, 2, 3)
local got = obb:getCorners(given)
expect.eq(#got, 10, "as long as the table")
for i = 1, 8 do
    for _, k in ipairs({"x", "y", "z"}) do expect.eq(math.abs(got[i][k]), 1, "corner " .. i .. "." .. k) end
end
expect.eq({got[9], got[10]}, {v(1, 2, 3), v(1, 2, 3)}, "the further entries come back")
expect.eq(#obb:getCorners({1, 2, 3, 4, 5, 6, 7, 8}), 8, "entries that are no tables read as zero vectors")
expect.fails(function() obb:getCorners({}) end, "Table's len equal 0")
expect.fails(function() obb:getCorners({v(0, 0, 0)}) end, "less than the 8 corners")
expect.fails(function() obb:getCorners({1, 2, 3, 4, 5, 6, 7}) end, "less than the 8 corners")
-- Turned by 90 degrees about z: the x axis becomes y.
obb:transform({0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1})
vnear(obb._xAxis, v(0, 1, 0), "the turned x axis")
obb:set(v(1, 1, 1), v(1, 0, 0), v(0, 1, 0), v(0, 0, 1), v(0.5, 0.5, 0.5))
expect.eq(obb:containPoint(v(1.4, 1, 1)), true, "set")
expect.eq(select("#", obb:set(v(0, 0, 0), v(1, 0, 0), v(0, 1, 0), v(0, 0, 1), 7)), 0, "set with a number")
expect.eq(obb._center, v(1, 1, 1), "unchanged")
obb:reset()
expect.eq(obb._extents, v(0, 0, 0), "reset")

-- ---- Rays ---------------------------------------------------------------------------------------

local ray = rk.Ray:new(v(0, 0, 0), v(0, 0, 2))
expect.eq({ray._origin, ray._direction}, {v(0, 0, 0), v(0, 0, 1)}, "the direction normalised")
local ahead = rk.OBB:new(rk.AABB:new(v(-1, -1, 4), v(1, 1, 6)))
local hit, distance = ray:intersects(ahead)
expect.eq(hit, true, "hits the box ahead")
expect.near(distance, 4, 1e-5, "at its near face")
expect.eq({ray:intersects(far)}, {false, 0}, "misses the box aside")
local inside = rk.Ray:new(v(0, 0, 5), v(0, 0, 1))
expect.eq({inside:intersects(ahead)}, {true, 0}, "a ray starting inside hits at once")
expect.eq(select("#", ray:intersects(nil)), 0, "no value without a box")
ray:set(v(0, 0, 10), v(0, 0, -3))
expect.eq(ray._direction, v(0, 0, -1), "set normalises too")
ray:transform(translate)
expect.eq(ray._origin, v(1, 0, 10), "moved")
expect.eq(rk.Ray:new()._direction, v(0, 0, 1), "the default ray looks along z")

-- ---- The box of a sprite ------------------------------------------------------------------------

local cube = rk.Sprite3D:create("models/plain.r3t")
cube:retain()
local view = cube:getAABB()
expect.eq(tolua.type(view), "rk.AABB", "a box")
expect.truthy(rawequal(cube:getAABB(), view), "the same value on every call")
vnear(view._min, v(-0.5, -0.5, -0.5), "the unit cube's box")
cube:setPosition3D(v(2, 0, 0))
cube:getAABB()
vnear(view._min, v(1.5, -0.5, -0.5), "follows the sprite")
-- A script's camera sees it, or not.
local camera = rk.Camera:createPerspective(60, 1.5, 0.1, 100)
camera:retain()
camera:setPosition3D(v(0, 0, 3))
camera:lookAt(v(0, 0, 0))
expect.eq(camera:isVisibleInFrustum(view), true, "in view")
cube:setPosition3D(v(0, 0, 10))
expect.eq(camera:isVisibleInFrustum(cube:getAABB()), false, "behind the camera")
-- A script-owned box lives on; the sprite's dies with the sprite, and is refused afterwards.
local kept = rk.AABB:new(view._min, view._max)
cube:release()
test.frame()
expect.eq(tolua.isnull(view), true, "the sprite's box went with the sprite")
expect.fails(function() view:isEmpty() end, "invalid 'cobj' in function 'lua_rook_3d_AABB_isEmpty'")
expect.fails(function() return view._min end, "invalid 'cobj' in function 'lua_rook_3d_AABB_get__min'")
expect.fails(function() view._max = v(1, 1, 1) end, "invalid 'cobj' in function 'lua_rook_3d_AABB_set__max'")
expect.eq(camera:isVisibleInFrustum(view), false, "a box that went reads as none")
expect.eq(kept:isEmpty(), false, "the script's own box lives on")
camera:release()
collectgarbage()
collectgarbage()
