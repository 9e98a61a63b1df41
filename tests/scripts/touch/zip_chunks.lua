-- rk.LuaLoadChunksFromZIP: every chunk of an archive (plain or signed as a whole) goes into
-- package.preload under its module name, and require finds it there.
local expect = require "expect"

local function chunk(value) return "return " .. string.format("%q", value) end

local function preloaded(names)
    local found = {}
    for _, name in ipairs(names) do found[#found + 1] = package.preload[name] ~= nil end
    return found
end

-- Module names: suffixes .lua and .luac cut, slashes and backslashes become points.
local names = {
    {"app/main.lua", "app.main"},
    {"app/views/Title.luac", "app.views.Title"},
    {"res/readme.txt", "res.readme.txt"},
    {"mod.lua.bak", "mod.lua.bak"},
    {"a.b/c", "a.b.c"},
    {"win\\style\\x.lua", "win.style.x"},
    {"plain", "plain"},
}
local entries = {}
for _, n in ipairs(names) do
    entries[#entries + 1] = n[1]
    entries[#entries + 1] = chunk("from " .. n[1])
end
entries[#entries + 1] = "empty/"
entries[#entries + 1] = ""
test.write("bundle", "chunks.zip", test.zip_bytes(entries))
expect.eq(rk.LuaLoadChunksFromZIP("chunks.zip"), true, "the archive opens")
for _, n in ipairs(names) do
    expect.eq(type(package.preload[n[2]]), "function", "preload of " .. n[1])
end
expect.eq(require("app.views.Title"), "from app/views/Title.luac", "require runs the preloaded chunk")
expect.eq(require("win.style.x"), "from win\\style\\x.lua", "backslash names")
expect.eq(package.preload["empty."], nil, "a directory entry is skipped")

-- The colon call reads the name from the last argument; a later archive replaces entries of
-- the same name; stored (uncompressed) entries load as well.
test.write("bundle", "again.zip", test.zip_bytes({"app/main.lua", chunk("replaced")}, true))
expect.eq(rk:LuaLoadChunksFromZIP("again.zip"), true, "colon call")
expect.eq(require("app.main"), "replaced", "the later chunk replaced the earlier")

-- Chunks keep their own protection layers and a byte-order mark inside the archive.
test.write("bundle", "layers.zip", test.zip_bytes({
    "layer/scrambled.lua", test.scramble(chunk("scrambled"), 7),
    "layer/signed.lua", test.sign(chunk("signed")),
    "layer/bom.lua", "\239\187\191" .. chunk("bom"),
}))
expect.eq(rk.LuaLoadChunksFromZIP("layers.zip"), true, "layers")
expect.eq({require("layer.scrambled"), require("layer.signed"), require("layer.bom")}, {"scrambled", "signed", "bom"},
    "each chunk's own layers undone")

-- The whole archive signed and enciphered with the script key.
local signed = test.zip_bytes({"sealed/one.lua", chunk("one"), "sealed/two.lua", chunk("two")})
test.write("bundle", "sealed.zip", test.sign(signed))
expect.eq(rk.LuaLoadChunksFromZIP("sealed.zip"), true, "signed archive")
expect.eq({require("sealed.one"), require("sealed.two")}, {"one", "two"}, "signed archive chunks")

-- Entry names that point outside the archive are not loaded; the others are.
test.log_clear()
test.write("bundle", "escape.zip", test.zip_bytes({
    "../evil.lua", chunk("evil"),
    "/abs/path.lua", chunk("abs"),
    "a/../../up.lua", chunk("up"),
    "C:\\drive.lua", chunk("drive"),
    "..\\back.lua", chunk("back"),
    "ok/..name.lua", chunk("dots in a name"),
}))
expect.eq(rk.LuaLoadChunksFromZIP("escape.zip"), true, "the archive still opens")
expect.eq(preloaded({"...evil", ".abs.path", "a......up", "C:.drive", "...back"}), {false, false, false, false, false},
    "escaping names refused")
expect.eq(require("ok...name"), "dots in a name", "a name that only contains dots is fine")
expect.truthy(test.log_contains("\"../evil.lua\" skipped"), "refusals are logged")

-- Chunks that do not compile are skipped; the result is still true.
test.write("bundle", "broken.zip", test.zip_bytes({"broken/a.lua", "this is not lua", "broken/b.lua", "return ("}))
expect.eq(rk.LuaLoadChunksFromZIP("broken.zip"), true, "broken chunks")
expect.eq(preloaded({"broken.a", "broken.b"}), {false, false}, "nothing added")

-- Failures: missing, empty, not an archive, signed but not an enciphered archive.
test.write("bundle", "empty.zip", "")
test.write("bundle", "text.zip", "just some text")
test.write("bundle", "fake.zip", test.sign("not a zip archive at all"))
test.write("bundle", "garbage.zip", "RKLUAS" .. "garbage after the sign")
for _, name in ipairs({"missing.zip", "empty.zip", "text.zip", "fake.zip", "garbage.zip"}) do
    expect.eq(rk.LuaLoadChunksFromZIP(name), false, name)
end

-- Without arguments nothing is returned; a name that is no text is refused.
expect.eq(select("#", rk.LuaLoadChunksFromZIP()), 0, "no arguments")
expect.fails(function() rk.LuaLoadChunksFromZIP({}) end, "the archive name must be a string")
