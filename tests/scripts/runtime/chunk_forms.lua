-- Every chunk form loads through require, from the bundle and from the upgrade tree, with
-- compiled files preferred over source and the upgrade tree over the bundle.
local expect = require "expect"

local function compiled(source)
    return string.dump(assert(loadstring(source)))
end
local BOM = "\239\187\191"

local forms = {
    -- name, bytes, what the module returns
    {"plain_mod", "return 'plain'", "plain"},
    {"compiled_mod", compiled("return 'compiled'"), "compiled"},
    {"scrambled_mod", test.scramble("return 'scrambled'", 7), "scrambled"},
    {"scrambled_twice", test.scramble(test.scramble("return 'twice'", 200), 3), "twice"},
    {"signed_mod", test.sign("return 'signed'"), "signed"},
    {"signed_bom", test.sign(BOM .. "return 'signed bom'"), "signed bom"},
    {"scrambled_signed", test.scramble(test.sign("return 'layers'"), 99), "layers"},
    {"scrambled_compiled", test.scramble(compiled("return 'sc'"), 0), "sc"},
    {"bom_mod", BOM .. "return 'bom'", "bom"},
}

for _, tree in ipairs({"bundle", "upgrade"}) do
    for _, f in ipairs(forms) do
        local name = tree .. "_" .. f[1]
        test.write(tree, name .. ".lua", f[2])
        expect.eq(require(name), f[3], "require " .. name)
    end
end

-- A module in a package folder: dots become slashes; an ending .lua or .luac is dropped.
test.write("bundle", "app/views/MainScene.lua", "return 'main scene'")
expect.eq(require("app.views.MainScene"), "main scene", "dotted name")
package.loaded["app.views.MainScene"] = nil
expect.eq(require("app.views.MainScene.lua"), "main scene", "name ending in .lua")
package.loaded["app.views.MainScene.lua"] = nil
expect.eq(require("app.views.MainScene.luac"), "main scene", "name ending in .luac")
test.write("bundle", "a/lua/b.lua", "return 'inner'")
expect.eq(require("a.lua.b"), "inner", ".lua inside a name stays part of it")

-- .luac is tried before .lua, in the same folder.
test.write("bundle", "both.lua", "return 'source'")
test.write("bundle", "both.luac", compiled("return 'compiled first'"))
expect.eq(require("both"), "compiled first", ".luac before .lua")

-- The upgrade tree comes first on the search path.
test.write("bundle", "shadowed.lua", "return 'bundle'")
test.write("upgrade", "shadowed.lua", "return 'upgrade'")
expect.eq(require("shadowed"), "upgrade", "upgrade before bundle")

-- A file without an ending is found last.
test.write("bundle", "bare", "return 'bare'")
expect.eq(require("bare"), "bare", "bare name")

-- The module loader sits second among the searchers, after preload.
expect.eq(#package.loaders >= 5, true, "searcher count")
package.preload["preloaded_first"] = function() return "from preload" end
test.write("bundle", "preloaded_first.lua", "return 'from file'")
expect.eq(require("preloaded_first"), "from preload", "preload wins")

-- A missing module fails with the searchers' messages, logs the loader's line and keeps
-- the upgrade tree.
test.log_clear()
expect.fails(function() require("no.such.module") end, "no.such.module", "missing module")
expect.truthy(test.log_contains("can not get file data of "), "missing module logged")
expect.truthy(test.exists("upgrade", ""), "upgrade tree kept after a missing module")

-- A corrupt packaged chunk fails to load with the loader's text and keeps the upgrade tree.
test.log_clear()
test.write("bundle", "corrupt.lua", "return = = broken")
expect.fails(function() require("corrupt") end, "corrupt", "corrupt module")
expect.truthy(test.log_contains("error: syntax error during pre-compilation."), "syntax error logged")
expect.truthy(test.exists("upgrade", ""), "upgrade tree kept after a corrupt packaged chunk")

-- The library modules are preloaded.
for _, name in ipairs({"socket.core", "mime.core", "cjson", "zlib", "lfs", "ltn12", "mime", "socket",
                       "socket.url", "socket.http", "socket.headers", "socket.tp", "socket.ftp",
                       "socket.smtp", "socket.mbox"}) do
    expect.truthy(package.preload[name], "preload " .. name)
end
local cjson = require "cjson"
expect.eq(cjson.decode(cjson.encode({a = {1, 2}})), {a = {1, 2}}, "cjson round trip")
local url = require "socket.url"
expect.eq(url.parse("http://h:81/p?q").port, "81", "socket.url")
local zlib = require "zlib"
local packed = zlib.deflate()(string.rep("abc", 100), "finish")
expect.eq(zlib.inflate()(packed), string.rep("abc", 100), "zlib round trip")
expect.truthy(require("lfs").currentdir(), "lfs")
expect.truthy(lpeg and lpeg.match(lpeg.P("ab"), "abc") == 3, "lpeg global")
