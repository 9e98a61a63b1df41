-- Grids, shader programs and materials from scripts: a node grid drawing its content through a
-- grid made here (flipped and not), programs compiled from texts and files with definitions and
-- header texts deciding what a sprite draws, the program cache, and materials read from a file
-- whose passes' program states draw sprites; read back from the frame, with the forms and error
-- texts of the rows.
local expect = require "expect"
local scenes = require "scenes"

local scene = scenes.run()
local rgb = scenes.rgb
local RED, GREEN, BLUE, BLACK = {255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {0, 0, 0}
local director = rk.Director:getInstance()

-- ---- Grids -------------------------------------------------------------------------------------------
-- A base grid captures into a texture of the window's size in pixels (each side up to a power of
-- two: 1024 x 1024) and draws nothing itself.
local base = rk.GridBase:create({width = 4, height = 2})
expect.eq({tolua.type(base), base:isActive(), base:getReuseGrid(), base:getGridSize(), base:isTextureFlipped()},
    {"rk.GridBase", false, 0, {width = 4, height = 2}, false}, "a base grid")
expect.eq({base:getGridRect(), base:getStep()}, {{x = 0, y = 0, width = 1024, height = 1024}, {x = 256, y = 512}},
    "rectangle of the texture's content (its pixel size) and the step")
base:setReuseGrid(2)
expect.eq(base:blit():beforeBlit():afterBlit():reuse():calculateVertexPoints(), base, "blit rows return the grid")
expect.eq(base:getReuseGrid(), 2, "a bare grid keeps its reuse count")
base:setGridSize({width = 8, height = 8})
expect.eq({base:getGridSize(), base:getStep()}, {{width = 8, height = 8}, {x = 256, y = 512}}, "the size alone changes")
base:setStep({x = 1, y = 2}):setGridRect({x = 5, width = 10, height = 20})
expect.eq({base:getStep(), base:getGridRect()}, {{x = 1, y = 2}, {x = 5, y = 0, width = 10, height = 20}}, "stored")
expect.eq(base:setTextureFlipped(true):isTextureFlipped(), true, "flipped")
expect.eq(base:setActive(true):isActive(), true, "active")
base:set2DProjection()
base:setActive(false)
base:beforeDraw()
base:afterDraw(nil)
base:beforeDraw()
base:afterDraw(rk.Sprite:create())

-- A node grid draws its content through a 3D grid; a flipped texture turns the picture over
-- within the texture's 1024 rows: texture row 1024 - y shows at y.
local holder = rk.NodeGrid:create()
local bottom = rk.LayerColor:create({r = 255, g = 0, b = 0, a = 255}, 960, 100)
local top = rk.LayerColor:create({r = 0, g = 255, b = 0, a = 255}, 960, 100)
top:setPosition(0, 540)
holder:addChild(bottom)
holder:addChild(top)
scene:addChild(holder)
local grid = rk.Grid3D:create({width = 4, height = 4})
expect.eq({tolua.type(grid), grid:getNeedDepthTestForBlit()}, {"rk.Grid3D", false}, "a 3D grid")
holder:setGrid(grid)
grid:setActive(true)
test.frame()
expect.eq({rgb(100, 50), rgb(100, 590), rgb(100, 300)}, {RED, GREEN, BLACK}, "drawn through the grid")
grid:setTextureFlipped(true)
test.frame()
expect.eq({rgb(100, 50), rgb(100, 434), rgb(100, 590)}, {BLACK, GREEN, BLACK}, "the texture flipped over")
grid:setTextureFlipped(true)
test.frame()
expect.eq(rgb(100, 434), GREEN, "the same flag again changes nothing")
-- A grid size changed after the mesh was made keeps the mesh it has until it is recalculated; a
-- size past the mesh's index range leaves no mesh and nothing drawn.
grid:setTextureFlipped(false):setGridSize({width = 16, height = 16})
test.frame()
expect.eq(rgb(100, 50), RED, "drawn from the old mesh")
grid:setGridSize({width = 1000, height = 1000}):calculateVertexPoints()
test.frame()
expect.eq({rgb(100, 50), rgb(100, 590)}, {BLACK, BLACK}, "no mesh, nothing drawn")
grid:setGridSize({width = 2, height = 2}):calculateVertexPoints()
test.frame()
expect.eq({rgb(100, 50), rgb(100, 590)}, {RED, BLACK}, "a mesh again, of the old step: 512 points square")
grid:setStep({x = 512, y = 512}):calculateVertexPoints()
test.frame()
expect.eq(rgb(100, 590), GREEN, "a mesh over the whole texture")
grid:setNeedDepthTestForBlit(true)
test.frame()
expect.eq({grid:getNeedDepthTestForBlit(), rgb(100, 590)}, {true, GREEN}, "with the depth test")
local tiled = rk.TiledGrid3D:create({width = 3, height = 3})
holder:setGrid(tiled)
tiled:setActive(true)
test.frame()
expect.eq({tolua.type(tiled), rgb(100, 50), rgb(100, 590)}, {"rk.TiledGrid3D", RED, GREEN}, "through tiles")
holder:setGrid(nil)
holder:removeFromParent()

-- The forms of initWithSize and create; sizes that make no mesh and a nil texture give false and nil.
local texture = director:getTextureCache():addImage((function() test.png("t.png", 64, 32, 9, 9, 9) return "t.png" end)())
local forms = {
    {function() return rk.GridBase:create({width = 2, height = 2}, texture, true) end, {64, 32}, true},
    {function() return rk.Grid3D:create({width = 2, height = 2}) end, {1024, 1024}, false},
    {function() return rk.Grid3D:create({width = 2, height = 2}, {x = 1, y = 2, width = 30, height = 40}) end, {30, 40}, false},
    {function() return rk.Grid3D:create({width = 2, height = 2}, {}) end, {1024, 1024}, false},
    {function() return rk.Grid3D:create({width = 2, height = 2}, texture, false) end, {64, 32}, false},
    {function() return rk.TiledGrid3D:create({width = 2, height = 2}, texture, true, {width = 8, height = 8}) end, {8, 8}, true},
    {function() return rk.TiledGrid3D:create({width = 2, height = 2}) end, {1024, 1024}, false},
}
for i, c in ipairs(forms) do
    local g = c[1]()
    local rect = g:getGridRect()
    expect.eq({rect.width, rect.height, g:isTextureFlipped()}, {c[2][1], c[2][2], c[3]}, "grid form " .. i)
end
local none = {
    function() return rk.GridBase:create({width = 2, height = 2}, nil, false) end,
    function() return rk.Grid3D:create({width = -1, height = 2}) end,
    function() return rk.Grid3D:create({width = 300, height = 300}) end,
    function() return rk.TiledGrid3D:create({width = 200, height = 200}) end,
}
for i, f in ipairs(none) do
    expect.eq(f(), nil, "no grid " .. i)
end
-- Constructed grids hold nothing until initialised; their rows do no harm.
local made = rk.Grid3D:new()
made:retain()
expect.eq({made:getGridSize(), made:getStep(), made:getGridRect(), made:getNeedDepthTestForBlit()},
    {{width = 0, height = 0}, {x = 0, y = 0}, {x = 0, y = 0, width = 0, height = 0}, false}, "constructed")
made:calculateVertexPoints():setTextureFlipped(true):blit():reuse():afterDraw(nil)
expect.eq(made:initWithSize({width = 3, height = 3}), true, "initWithSize")
expect.eq(made:initWithSize({width = 3, height = 3}, texture, false, {width = 16, height = 16}), true, "four arguments")
expect.near(made:getStep().x, 16 / 3, 1e-5, "the step of the rectangle")
expect.eq(made:initWithSize({width = 3, height = 3}, nil, false), false, "no texture")
rk.TiledGrid3D:new():calculateVertexPoints()
rk.Grid3D:new()
test.frame()

local gridErrors = {
    {function() made:initWithSize({width = 2, height = 2}, "x") end,
        "rk.GridBase:initWithSize has wrong number of arguments: 2, was expecting 4 \n"},
    {function() made:initWithSize() end, "rk.GridBase:initWithSize has wrong number of arguments: 0, was expecting 4 \n"},
    {function() rk.GridBase:create({width = 2, height = 2}, texture) end,
        "rk.GridBase:create has wrong number of arguments: 2, was expecting 3"},
    {function() rk.Grid3D:create({width = 2, height = 2}, 5) end, "rk.Grid3D:create has wrong number of arguments: 2, was expecting 4"},
    {function() rk.TiledGrid3D:create() end, "rk.TiledGrid3D:create has wrong number of arguments: 0, was expecting 4"},
    {function() made:setGridSize(1) end, "invalid arguments in function 'lua_rook_GridBase_setGridSize'"},
    {function() made:setReuseGrid() end, "rk.GridBase:setReuseGrid has wrong number of arguments: 0, was expecting 1 \n"},
}
for i, c in ipairs(gridErrors) do
    expect.failsEnding(c[1], c[2], "grid error " .. i)
end
made:release()

-- ---- Shader programs --------------------------------------------------------------------------------
-- Sprites are drawn from vertices already in world space: the program applies the projection.
local vertexShader = "attribute vec4 a_position;\nvoid main() { gl_Position = RK_PMatrix * a_position; }\n"
local fragmentShader = [[
#ifdef RED
void main() { gl_FragColor = vec4(1.0, 0.0, 0.0, 1.0); }
#elif defined(FROM_HEADER)
void main() { gl_FragColor = vec4(0.0, 0.0, 1.0, 1.0); }
#else
uniform vec4 u_color;
void main() { gl_FragColor = u_color + vec4(0.0, 1.0, 0.0, 1.0); }
#endif
]]
local header = "precision mediump float;\n#define FROM_HEADER 1\n"
test.write("bundle", "shaders/flat.vsh", vertexShader)
test.write("bundle", "shaders/flat.fsh", fragmentShader)
test.png("white.png", 8, 8, 255, 255, 255)

local canvas = rk.Sprite:create("white.png")
canvas:setPosition(480, 320)
scene:addChild(canvas)
local function drawnWith(program)
    canvas:setGLProgram(program)
    test.frame()
    return rgb(480, 320)
end

local programs = {
    {function() return rk.GLProgram:createWithByteArrays(vertexShader, fragmentShader) end, GREEN},
    {function() return rk.GLProgram:createWithByteArrays(vertexShader, fragmentShader, "RED") end, RED},
    {function() return rk.GLProgram:createWithByteArrays(vertexShader, fragmentShader, header, "") end, BLUE},
    {function() return rk.GLProgram:createWithFilenames("shaders/flat.vsh", "shaders/flat.fsh") end, GREEN},
    {function() return rk.GLProgram:createWithFilenames("shaders/flat.vsh", "shaders/flat.fsh", "A;RED") end, RED},
    {function() return rk.GLProgram:createWithFilenames("shaders/flat.vsh", "shaders/flat.fsh", header, "B") end, BLUE},
}
for i, c in ipairs(programs) do
    local program = c[1]()
    expect.eq(tolua.type(program), "rk.GLProgram", "program form " .. i)
    expect.eq(drawnWith(program), c[2], "program form " .. i .. " draws")
end
-- Kept by the script across the frames below (engine objects made here live only until the
-- frame's pool is drained unless something retains them).
local built = rk.GLProgram:new()
built:retain()
expect.eq(built:initWithByteArrays(vertexShader, fragmentShader, "RED"), true, "initWithByteArrays")
expect.eq({built:link(), built:getAttribLocation("a_position"), built:getAttribLocation("a_absent")}, {true, 0, -1},
    "linked, attribute locations")
expect.eq(built:updateUniforms():use():setUniformsForBuiltins(), built, "the no-result rows return the program")
built:setUniformsForBuiltins({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1})
expect.eq(drawnWith(built), RED, "an initialised program draws")
local green = rk.GLProgram:new()
green:retain()
green:initWithFilenames("shaders/flat.vsh", "shaders/flat.fsh")
green:bindAttribLocation("a_position", 0)
green:link()
green:updateUniforms()
-- u_color adds to green: red through the uniform makes yellow.
green:use()
local location = green:getUniform("u_color").location
gl.uniform4f(location, 1, 0, 0, 0)
expect.eq(drawnWith(green)[2], 255, "a program from files")
green:setUniformLocationI32(location, 0)
green:reset()
expect.eq({green:getVertexShaderLog(), green:getFragmentShaderLog()}, {"", ""}, "no logs for a good program")
local bad = "void main() { gl_FragColor = oops; }"
expect.eq(rk.GLProgram:createWithByteArrays(vertexShader, bad), nil, "a shader that does not compile")
local failing = rk.GLProgram:new()
expect.eq(failing:initWithByteArrays(vertexShader, bad), false, "initWithByteArrays fails")
expect.truthy(failing:getFragmentShaderLog():find("oops", 1, true), "the compiler's log names the fault")
expect.eq(rk.GLProgram:createWithFilenames("shaders/absent.vsh", "shaders/flat.fsh"), nil, "a file that is not there")
canvas:setGLProgram(rk.GLProgramCache:getInstance():getGLProgram("ShaderPositionTextureColor_noMVP"))

local programErrors = {
    {function() built:initWithByteArrays(vertexShader) end,
        "rk.GLProgram:initWithByteArrays has wrong number of arguments: 1, was expecting 4 \n"},
    {function() built:initWithByteArrays(1, 2, 3, 4, 5) end,
        "rk.GLProgram:initWithByteArrays has wrong number of arguments: 5, was expecting 4 \n"},
    {function() rk.GLProgram:createWithByteArrays("a") end,
        "rk.GLProgram:createWithByteArrays has wrong number of arguments: 1, was expecting 4"},
    {function() rk.GLProgram:createWithFilenames({}, "b") end,
        "rk.GLProgram:createWithFilenames has wrong number of arguments: 2, was expecting 4"},
    {function() built:setUniformsForBuiltins({1, 2}) end,
        "rk.GLProgram:setUniformsForBuiltins has wrong number of arguments: 1, was expecting 1 \n"},
    {function() built:setUniformLocationI32(1) end,
        "rk.GLProgram:setUniformLocationWith1i has wrong number of arguments: 1, was expecting 2 \n"},
    {function() built:setUniformLocationI32(1, "x") end, "invalid arguments in function 'lua_rook_GLProgram_setUniformLocationWith1i'"},
    {function() built:bindAttribLocation("a", "b") end, "invalid arguments in function 'lua_rook_GLProgram_bindAttribLocation'"},
}
for i, c in ipairs(programErrors) do
    expect.failsEnding(c[1], c[2], "program error " .. i)
end

-- ---- The program cache --------------------------------------------------------------------------------
local shared = rk.GLProgramCache:getInstance()
local noMVP = shared:getGLProgram("ShaderPositionTextureColor_noMVP")
expect.eq({tolua.type(shared), tolua.type(noMVP), shared:getGLProgram("absent")}, {"rk.GLProgramCache", "rk.GLProgram", nil},
    "the shared cache holds the built-in programs")
local own = rk.GLProgramCache:new()
expect.truthy(own ~= shared and own:getGLProgram("ShaderPositionTextureColor_noMVP") == nil, "a cache of its own is empty")
own:addGLProgram(built, "mine")
own:addGLProgram(green, "mine")
expect.eq(own:getGLProgram("mine"), green, "the second program under one key stays")
own:loadDefaultGLPrograms()
expect.eq(tolua.type(own:getGLProgram("ShaderPositionTextureColor_noMVP")), "rk.GLProgram", "built-in programs loaded")
own:reloadDefaultGLPrograms()
own:reloadDefaultGLProgramsRelativeToLights()
expect.fails(function() own:addGLProgram(nil, "mine") end, "invalid arguments in function 'lua_rook_GLProgramCache_addGLProgram'")
expect.eq(own:getGLProgram("mine"), green, "a nil program is refused and the key keeps its program")
-- The script is done with the programs it kept.
built:release()
green:release()

-- ---- Materials ----------------------------------------------------------------------------------------
local function shader(defines, color)
    return "            shader\n            {\n                vertexShader = shaders/flat.vsh\n" ..
        "                fragmentShader = shaders/flat.fsh\n" .. (defines and ("                defines = " .. defines .. "\n") or "") ..
        (color and ("                u_color = " .. color .. "\n") or "") .. "            }\n"
end
test.write("bundle", "paint.material", "material paint\n{\n" ..
    "    technique red\n    {\n        pass\n        {\n" .. shader("RED") .. "        }\n    }\n" ..
    "    technique green\n    {\n        pass\n        {\n            renderState\n            {\n" ..
    "                blend = true\n            }\n" .. shader(nil, "0, 0, 1, 0") .. "        }\n" ..
    "        pass\n        {\n" .. shader(nil, "1, 0, 0, 0") .. "        }\n    }\n}\n")
local material = rk.Material:createWithFilename("paint.material")
material:retain()
expect.eq({tolua.type(material), material:getName(), material:getTechniqueCount()}, {"rk.Material", "paint", 2}, "read")
expect.eq(material:getTechnique():getName(), "red", "the first technique is the current one")
local techniques = material:getTechniques()
expect.eq({#techniques, techniques[2]:getName(), material:getTechniqueByIndex(1)}, {2, "green", techniques[2]}, "techniques")
expect.eq({material:getTechniqueByIndex(2), material:getTechniqueByIndex(-1), material:getTechniqueByName("blue")}, {nil, nil, nil},
    "no technique at those indices or of that name")
material:setTechnique("green")
expect.eq(material:getTechnique(), material:getTechniqueByName("green"), "setTechnique")
material:setTechnique("blue")
expect.eq(material:getTechnique():getName(), "green", "an unknown name keeps the current technique")
-- The passes' program states draw sprites.
local greenTechnique = material:getTechnique()
local passes = greenTechnique:getPasses()
expect.eq({greenTechnique:getPassCount(), #passes, tolua.type(passes[1]), greenTechnique:getPassByIndex(5)}, {2, 2, "rk.Pass", nil},
    "passes")
local function drawnWithState(state)
    canvas:setGLProgramState(state)
    test.frame()
    return rgb(480, 320)
end
expect.eq(drawnWithState(material:getTechniqueByName("red"):getPassByIndex(0):getGLProgramState()), RED, "red pass")
expect.eq(drawnWithState(passes[1]:getGLProgramState()), {0, 255, 255}, "blue added to green")
expect.eq(drawnWithState(passes[2]:getGLProgramState()), {255, 255, 0}, "red added to green")
canvas:setGLProgram(noMVP)
-- Passes and techniques: clones, hashes, binding, building.
local pass = passes[1]
expect.eq({type(pass:getHash()), pass:getVertexAttributeBinding(), pass:getStateBlock()}, {"number", nil, nil},
    "the hash; no script form for the attribute binding and the state block")
expect.eq(select("#", pass:getStateBlock()), 1, "one result, nil")
local identity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}
expect.eq(pass:bind(identity):bind(identity, false):unbind(), pass, "bind and unbind")
expect.eq(pass:setVertexAttribBinding(nil):getVertexAttributeBinding(), nil, "nil removes the binding")
local copy = pass:clone()
expect.truthy(tolua.type(copy) == "rk.Pass" and copy ~= pass, "a cloned pass")
local technique = rk.Technique:create(material)
expect.eq({tolua.type(technique), technique:getPassCount()}, {"rk.Technique", 0}, "an empty technique")
technique:addPass(copy):addPass(rk.Pass:create(technique)):addPass(nil)
expect.eq(technique:getPassCount(), 2, "two passes added, nil ignored")
local withState = rk.Technique:createWithGLProgramState(material, passes[2]:getGLProgramState())
expect.eq({withState:getPassCount(), withState:getPassByIndex(0):getGLProgramState()}, {1, passes[2]:getGLProgramState()},
    "a technique of one pass on a program state")
expect.eq(rk.Pass:createWithGLProgramState(technique, passes[1]:getGLProgramState()):getGLProgramState(),
    passes[1]:getGLProgramState(), "a pass on a program state")
expect.eq(rk.Pass:create(nil):getGLProgramState(), nil, "a pass without a program state")
material:addTechnique(technique):addTechnique(nil)
expect.eq({material:getTechniqueCount(), technique:clone():getPassCount()}, {3, 2}, "added; a technique's clone")
local materialCopy = material:clone()
expect.eq({materialCopy:getTechniqueCount(), materialCopy:getTechnique():getName()}, {3, "green"}, "a material's clone")
material:setName("renamed")
expect.eq(material:getName(), "renamed", "setName")
local fromState = rk.Material:createWithGLStateProgram(passes[1]:getGLProgramState())
expect.eq({fromState:getTechniqueCount(), fromState:getTechnique():getPassCount()}, {1, 1}, "a material of one program state")
expect.eq({rk.Material:createWithFilename("absent.material"), rk.Material:createWithProperties(nil)}, {nil, nil},
    "no file, no property tree")
local tree = rk.Properties:createNonRefCounted("paint.material")
expect.eq(rk.Material:createWithProperties(tree:getNextNamespace()):getTechniqueCount(), 2, "from a property tree")
-- Render states: texture, parent chain, the shared default state block.
local texture2 = director:getTextureCache():addImage("white.png")
expect.eq(pass:setTexture(texture2):getTexture(), texture2, "a render state's texture")
expect.eq({pass:getTopmost(nil), pass:getTopmost(material)}, {material, greenTechnique}, "the topmost state below a parent")
expect.eq(pass:getTopmost(pass), nil, "nil for the state itself")
pass:setParent(material)
expect.eq(pass:getTopmost(material), pass, "after setParent")
expect.eq(pass:bind(identity), pass, "bound through the new chain")
material:bind(pass)
expect.eq(rk.RenderState:initialize(), rk.RenderState, "static rows return the class table")

local materialErrors = {
    {function() pass:bind({1, 2, 3}) end, "rk.Pass:bind has wrong number of arguments: 1, was expecting 1 \n"},
    {function() pass:bind() end, "rk.Pass:bind has wrong number of arguments: 0, was expecting 1 \n"},
    {function() pass:setVertexAttribBinding(pass) end, "invalid arguments in function 'lua_rook_Pass_setVertexAttribBinding'"},
    {function() technique:getPassByIndex("x") end, "invalid arguments in function 'lua_rook_Technique_getPassByIndex'"},
    {function() material:setTechnique() end, "rk.Material:setTechnique has wrong number of arguments: 0, was expecting 1 \n"},
    {function() rk.Material:createWithFilename() end, "rk.Material:createWithFilename has wrong number of arguments: 0, was expecting 1\n "},
    {function() rk.Material:createWithProperties(pass) end, "invalid arguments in function 'lua_rook_Material_createWithProperties'"},
    {function() rk.Technique:create(pass) end, "invalid arguments in function 'lua_rook_Technique_create'"},
}
for i, c in ipairs(materialErrors) do
    expect.failsEnding(c[1], c[2], "material error " .. i)
end

-- Destroying the shared program cache: the next getInstance makes a new one with the built-in programs.
expect.eq(rk.GLProgramCache:destroyInstance(), rk.GLProgramCache, "destroyInstance returns the class table")
local fresh = rk.GLProgramCache:getInstance()
expect.eq(tolua.type(fresh:getGLProgram("ShaderPositionTextureColor_noMVP")), "rk.GLProgram", "a new shared cache")
