-- Every hand-written row of the core classes and tables, checked from scripts: each is a
-- function of its class table (or of its plain table), and each refuses a wrong call with its
-- own text. Calls made with the class table in place of the object fail on the count before
-- any object is read. Then the rows of the view, cameras, camera actions and sprite polygons
-- that other scripts leave aside, and the detail lines of the typed argument errors.
local expect = require "expect"

local registry = debug.getregistry()

local classRows = {
    ["rk.Node"] = {"isTouchEnabled", "setTouchEnabled", "isTouchSwallowEnabled", "setTouchSwallowEnabled",
        "isTouchCaptureEnabled", "setTouchCaptureEnabled", "setTouchMode", "getTouchMode", "removeTouchEvent",
        "getCascadeBoundingBox", "registerScriptHandler", "unregisterScriptHandler",
        "scheduleUpdateWithPriorityLua", "unscheduleUpdate", "getPosition", "setContentSize", "setAnchorPoint",
        "enumerateChildren", "setAdditionalTransform", "setRotationQuat"},
    ["rk.Layer"] = {"registerScriptTouchHandler", "unregisterScriptTouchHandler", "registerScriptKeypadHandler",
        "unregisterScriptKeypadHandler", "registerScriptAccelerateHandler", "unregisterScriptAccelerateHandler",
        "setTouchEnabled", "isTouchEnabled", "setTouchMode", "getTouchMode", "setSwallowsTouches",
        "isSwallowsTouches", "setKeyboardEnabled", "isKeyboardEnabled", "setAccelerometerEnabled",
        "isAccelerometerEnabled", "setAccelerometerInterval"},
    ["rk.MenuItem"] = {"registerScriptTapHandler", "unregisterScriptTapHandler"},
    ["rk.MenuItemImage"] = {"create"},
    ["rk.MenuItemLabel"] = {"create"},
    ["rk.MenuItemFont"] = {"create"},
    ["rk.MenuItemSprite"] = {"create"},
    ["rk.MenuItemToggle"] = {"create"},
    ["rk.Menu"] = {"create", "alignItemsInRows", "alignItemsInColumns"},
    ["rk.Scheduler"] = {"scheduleScriptFunc", "unscheduleScriptEntry"},
    ["rk.Sequence"] = {"create"},
    ["rk.CallFunc"] = {"create"},
    ["rk.Spawn"] = {"create"},
    ["rk.CardinalSplineBy"] = {"create"},
    ["rk.CatmullRomBy"] = {"create"},
    ["rk.CatmullRomTo"] = {"create"},
    ["rk.BezierBy"] = {"create"},
    ["rk.BezierTo"] = {"create"},
    ["rk.DrawNode"] = {"drawPolygon", "drawSolidPoly", "drawPoly", "drawCardinalSpline", "drawCatmullRom",
        "drawPoints", "setBlendFunc"},
    ["rk.Sprite"] = {"setBlendFunc", "initWithPolygon", "setPolygonInfo", "create"},
    ["rk.LayerColor"] = {"setBlendFunc"},
    ["rk.LayerMultiplex"] = {"create"},
    ["rk.ParticleSystem"] = {"setBlendFunc"},
    ["rk.FileUtils"] = {"getStringFromFile", "getDataFromFile"},
    ["rk.UserDefault"] = {"getInstance"},
    ["rk.GLProgram"] = {"create", "getProgram", "setUniformLocationF32", "getUniform",
        "setUniformLocationWithMatrix2fv", "setUniformLocationWithMatrix3fv", "setUniformLocationWithMatrix4fv",
        "setUniformLocationWith2iv", "setUniformLocationWith3iv", "setUniformLocationWith4iv", "getVertexAttrib"},
    ["rk.Texture2D"] = {"setTexParameters"},
    ["rk.SpriteBatchNode"] = {"getDescendants", "setBlendFunc"},
    ["rk.EventListenerKeyboard"] = {"create", "registerScriptHandler", "clone"},
    ["rk.EventListenerTouchOneByOne"] = {"create", "registerScriptHandler", "clone"},
    ["rk.EventListenerTouchAllAtOnce"] = {"create", "registerScriptHandler", "clone"},
    ["rk.EventListenerMouse"] = {"create", "registerScriptHandler", "clone"},
    ["rk.EventListenerCustom"] = {"create"},
    ["rk.EventListenerAcceleration"] = {"create"},
    ["rk.ActionCamera"] = {"reverse"},
    ["rk.GridAction"] = {"reverse"},
    ["rk.MotionStreak"] = {"setBlendFunc"},
    ["rk.AtlasNode"] = {"setBlendFunc"},
    ["rk.ParticleBatchNode"] = {"setBlendFunc"},
    ["rk.Label"] = {"createWithTTF"},
    ["rk.TMXTiledMap"] = {"getPropertiesForGID"},
    ["rk.Console"] = {"wait", "send", "addCommand"},
    ["rk.GLProgramState"] = {"setVertexAttribPointer"},
    ["rk.OrbitCamera"] = {"sphericalRadius"},
    ["rk.TMXLayer"] = {"getTileGIDAt", "setTiles"},
    ["rk.TransitionEaseScene"] = {"easeActionWithAction"},
    ["rkexp.TMXLayer"] = {"getTileGIDAt"},
    ["rkexp.VideoPlayer"] = {"addEventListener"},
    ["rkexp.WebView"] = {"setOnShouldStartLoading", "setOnDidFinishLoading", "setOnDidFailLoading"},
    ["rk.Application"] = {"isIOS64bit", "is64BitIOSDevice"},
    ["rk.TextureCache"] = {"addImageAsync"},
    ["rk.GLView"] = {"getAllTouches"},
    ["rk.Camera"] = {"unproject"},
    ["rk.Properties"] = {"createNonRefCounted", ".collector", "getVariable", "getString", "getLong",
        "getNamespace", "getPath", "getMat4", "exists", "setString", "getId", "rewind", "setVariable",
        "getBool", "getColor", "getType", "getNextNamespace", "getInt", "getVec3", "getVec2", "getVec4",
        "getNextProperty", "getFloat", "getQuaternionFromAxisAngle", "parseColor", "parseVec3",
        "parseAxisAngle", "parseVec2", "parseVec4"},
    ["rk.AutoPolygon"] = {"generatePolygon", ".collector"},
    ["rk.PolygonInfo"] = {".collector"},
    ["rk.EventDispatcher"] = {"addCustomEventListener"},
    ["rk.GLNode"] = {"create", "setShaderProgram", "registerScriptDrawHandler", "unregisterScriptDrawHandler"},
    ["RKPoint"] = {"new", "new_local", ".call"},
    ["RKRect"] = {"new", "new_local", ".call"},
    ["RKSize"] = {"new", "new_local", ".call"},
    ["RKArray"] = {"create", "createWithObject", "createWithArray", "createWithCapacity",
        "createWithContentsOfFile", "count", "capacity", "indexOfObject", "objectAtIndex", "lastObject",
        "randomObject", "isEqualToArray", "containsObject", "addObject", "addObjectsFromArray", "insertObject",
        "removeLastObject", "removeObject", "removeObjectAtIndex", "removeObjectsInArray", "removeAllObjects",
        "fastRemoveObject", "fastRemoveObjectAtIndex", "exchangeObject", "exchangeObjectAtIndex",
        "reverseObjects", "reduceMemoryFootprint", "replaceObjectAtIndex"},
    ["RKString"] = {"intValue", "uintValue", "floatValue", "doubleValue", "boolValue", "getCString", "length",
        "compare", "isEqual", "create", "createWithData", "createWithContentsOfFile"},
    ["rk.LabelBMFont"] = {"new", "setLineBreakWithoutSpace", "getBlendFunc", "isOpacityModifyRGB", "getLetter",
        "getString", "setBlendFunc", "setString", "initWithString", "setOpacityModifyRGB", "getFntFile",
        "setFntFile", "setAlignment", "setWidth", "create"},
    ["rk.LabelTTF"] = {"new", "enableShadow", "setDimensions", "getFontSize", "getString", "setFlippedY",
        "setFlippedX", "setTextDefinition", "setFontName", "getHorizontalAlignment",
        "initWithStringAndTextDefinition", "setString", "initWithString", "setFontFillColor", "getBlendFunc",
        "enableStroke", "getDimensions", "setVerticalAlignment", "setFontSize", "getVerticalAlignment",
        "getTextDefinition", "setBlendFunc", "getFontName", "setHorizontalAlignment", "disableShadow",
        "disableStroke", "create", "createWithFontDefinition"},
}

local tableRows = {
    gl = {"getSupportedExtensions", "activeTexture", "_attachShader", "_bindAttribLocation", "_bindBuffer",
        "_bindFramebuffer", "_bindRenderbuffer", "_bindTexture", "blendColor", "blendEquation",
        "blendEquationSeparate", "blendFunc", "blendFuncSeparate", "bufferData", "bufferSubData",
        "checkFramebufferStatus", "clear", "clearColor", "clearDepthf", "clearStencil", "colorMask",
        "_compileShader", "compressedTexImage2D", "compressedTexSubImage2D", "copyTexImage2D",
        "copyTexSubImage2D", "_createProgram", "_createShader", "cullFace", "_deleteBuffer",
        "_deleteFramebuffer", "_deleteProgram", "_deleteRenderbuffer", "_deleteShader", "_deleteTexture",
        "depthFunc", "depthMask", "depthRangef", "detachShader", "disable", "disableVertexAttribArray",
        "drawArrays", "drawElements", "enable", "enableVertexAttribArray", "finish", "flush",
        "framebufferRenderbuffer", "framebufferTexture2D", "frontFace", "_createBuffer", "_createFramebuffer",
        "_createRenderbuffer", "_createTexture", "generateMipmap", "_getActiveAttrib", "_getActiveUniform",
        "_getAttachedShaders", "_getAttribLocation", "getError", "_getProgramInfoLog", "_getProgramParameter",
        "_getShaderInfoLog", "_getShaderSource", "_getShaderParameter", "getTexParameter",
        "_getUniformLocation", "_getUniform", "hint", "isBuffer", "isEnabled", "isFramebuffer", "isProgram",
        "isRenderbuffer", "isShader", "isTexture", "lineWidth", "_linkProgram", "pixelStorei", "polygonOffset",
        "readPixels", "releaseShaderCompiler", "renderbufferStorage", "sampleCoverage", "scissor",
        "_shaderSource", "stencilFunc", "stencilFuncSeparate", "stencilMask", "stencilMaskSeparate",
        "stencilOp", "stencilOpSeparate", "_texImage2D", "texParameterf", "texParameteri", "_texSubImage2D",
        "uniform1f", "uniform1fv", "uniform1i", "uniform1iv", "uniform2f", "uniform2fv", "uniform2i",
        "uniform2iv", "uniform3f", "uniform3fv", "uniform3i", "uniform3iv", "uniform4f", "uniform4fv",
        "uniform4i", "uniform4iv", "uniformMatrix2fv", "uniformMatrix3fv", "uniformMatrix4fv", "_useProgram",
        "_validateProgram", "vertexAttrib1f", "vertexAttrib1fv", "vertexAttrib2f", "vertexAttrib2fv",
        "vertexAttrib3f", "vertexAttrib3fv", "vertexAttrib4f", "vertexAttrib4fv", "vertexAttribPointer",
        "viewport", "glEnableVertexAttribs"},
    DrawPrimitives = {"drawPoint", "drawPoints", "drawLine", "drawRect", "drawSolidRect", "drawPoly",
        "drawSolidPoly", "drawCircle", "drawSolidCircle", "drawQuadBezier", "drawCubicBezier", "drawCatmullRom",
        "drawCardinalSpline", "drawColor4B", "drawColor4F", "setPointSize"},
    utils = {"captureScreen", "findChildren", "findChild", "gettime", "getTimeInMilliseconds", "getMD5",
        "getMD5File"},
    _G = {"mat4_getInversed", "mat4_transformVector", "mat4_decompose", "mat4_multiply", "mat4_translate",
        "mat4_createRotationZ", "mat4_setIdentity", "mat4_createTranslation", "mat4_createRotation",
        "vec3_cross", "vec2_isLineIntersect", "rk_mathutils_random", "kmGLPushMatrix", "kmGLTranslatef",
        "kmGLPopMatrix", "kmGLLoadMatrix"},
    rk = {"LuaLoadChunksFromZIP"},
}

local where = {gl = gl, DrawPrimitives = rk.DrawPrimitives, utils = rk.utils, _G = _G, rk = rk}
local count = 0
for class, names in pairs(classRows) do
    local t = registry[class]
    expect.eq(type(t), "table", class .. " is registered")
    for _, name in ipairs(names) do
        count = count + 1
        expect.eq(type(rawget(t, name)), "function", class .. "." .. name)
    end
end
for tableName, names in pairs(tableRows) do
    for _, name in ipairs(names) do
        count = count + 1
        expect.eq(type(rawget(where[tableName], name)), "function", tableName .. "." .. name)
    end
end
expect.truthy(count > 400, "rows checked: " .. count)
local glRows = 0
for _ in pairs(gl) do glRows = glRows + 1 end
expect.eq(glRows, 128, "the gl table holds its functions and nothing else")

-- Wrong calls: class, row, arguments after the class table, the end of the error text.
local f = function() end
local N, B, L, NS = "\n", " \n", "", "\n "
local function w(name, argc, expected, ending)
    return string.format("%s has wrong number of arguments: %d, was expecting %d%s", name, argc, expected, ending)
end
local probes = {
    -- class, row, args, text
    {"rk.Node", "setContentSize", {}, w("rk.Node:setContentSize", 0, 1, B)},
    {"rk.Node", "setAnchorPoint", {1, 2, 3}, w("rk.Node:setAnchorPoint", 3, 1, B)},
    {"rk.Node", "setAdditionalTransform", {1, 2}, w("rk.Node:setAdditionalTransform", 2, 1, B)},
    {"rk.Node", "setAdditionalTransform", {{a = 1, b = 0, c = 0, d = 1, tx = 5}},
        w("rk.Node:setAdditionalTransform", 1, 1, B)},
    {"rk.Node", "setRotationQuat", {}, w("rk.Node:setRotationQuat", 0, 1, B)},
    {"rk.Sprite", "initWithPolygon", {}, w("rk.Sprite:initWithPolygon", 0, 1, B)},
    {"rk.Sprite", "initWithPolygon", {5}, "invalid arguments in function 'lua_rook_Sprite_initWithPolygon'"},
    {"rk.Sprite", "setPolygonInfo", {}, w("rk.Sprite:setPolygonInfo", 0, 1, B)},
    {"rk.Sprite", "setPolygonInfo", {5}, "invalid arguments in function 'lua_rook_Sprite_setPolygonInfo'"},
    {"rk.Sprite", "create", {1, 2, 3}, w("rk.Sprite:create", 3, 2, L)},
    {"rk.TMXLayer", "getTileGIDAt", {}, w("rk.TMXLayer:getTileGIDAt", 0, 1, B)},
    {"rk.TMXLayer", "setTiles", {}, w("rk.TMXLayer:setTiles", 0, 1, B)},
    {"rkexp.TMXLayer", "getTileGIDAt", {1, 2, 3}, w("rkexp.TMXLayer:getTileGIDAt", 3, 1, B)},
    {"rkexp.VideoPlayer", "addEventListener", {}, w("rkexp.VideoPlayer:addEventListener", 0, 1, NS)},
    {"rkexp.WebView", "setOnShouldStartLoading", {}, w("rkexp.WebView:setOnShouldStartLoading", 0, 1, NS)},
    {"rkexp.WebView", "setOnDidFinishLoading", {f, f}, w("rkexp.WebView:setOnDidFinishLoading", 2, 1, NS)},
    {"rkexp.WebView", "setOnDidFailLoading", {}, w("rkexp.WebView:setOnDidFailLoading", 0, 1, NS)},
    {"rk.TransitionEaseScene", "easeActionWithAction", {}, w("rk.TransitionEaseScene:easeActionWithAction", 0, 1, B)},
    {"rk.Application", "isIOS64bit", {1}, w("rk.Application:isIOS64bit", 1, 0, B)},
    {"rk.Application", "is64BitIOSDevice", {1}, w("rk.Application:is64BitIOSDevice", 1, 0, B)},
    {"rk.GLView", "getAllTouches", {1}, w("rk.GLView:getAllTouches", 1, 0, B)},
    {"rk.Camera", "unproject", {}, w("rk.Camera:unproject", 0, 3, B)},
    {"rk.Camera", "unproject", {5}, "invalid arguments in function 'lua_rook_Camera_unproject'"},
    {"rk.Properties", "createNonRefCounted", {}, w("rk.Properties:createNonRefCounted", 0, 1, NS)},
    {"rk.Properties", "createNonRefCounted", {{}},
        "invalid arguments in function 'lua_rook_Properties_createNonRefCounted'"},
    {"rk.AutoPolygon", "generatePolygon", {}, w("rk.AutoPolygon:generatePolygon", 0, 1, NS)},
    {"rk.AutoPolygon", "generatePolygon", {"a", 5},
        "invalid arguments in function 'lua_rook_AutoPolygon_generatePolygon'"},
    {"rk.EventDispatcher", "addCustomEventListener", {"a"}, w("rk.EventDispatcher:addCustomEventListener", 1, 2, B)},
    {"rk.EventDispatcher", "addCustomEventListener", {{}, f},
        "invalid arguments in function 'lua_rook_EventDispatcher_addCustomEventListener'"},
    {"rk.EventDispatcher", "addCustomEventListener", {"a", 5}, "function expected, got number)"},
    -- node and layer handlers
    {"rk.Node", "registerScriptHandler", {}, w("rk.Node:registerScriptHandler", 0, 1, N)},
    {"rk.Node", "unregisterScriptHandler", {1}, w("rk.Node:unregisterScriptHandler", 1, 0, N)},
    {"rk.Node", "scheduleUpdateWithPriorityLua", {f}, w("rk.Node:scheduleUpdateWithPriorityLua", 1, 2, N)},
    {"rk.Node", "unscheduleUpdate", {1}, w("rk.Node:unscheduleUpdate", 1, 0, N)},
    {"rk.Node", "getPosition", {1, 2, 3},
        "rk.Node:getPosition function in Node has wrong number of arguments: 3, was expecting 0\n"},
    {"rk.Node", "enumerateChildren", {"a"}, w("enumerateChildren", 1, 2, B)},
    {"rk.Layer", "registerScriptTouchHandler", {}, w("rk.Layer:registerScriptTouchHandler", 0, 1, N)},
    {"rk.Layer", "registerScriptTouchHandler", {f, 1, 2, 3, 4}, w("rk.Layer:registerScriptTouchHandler", 5, 1, N)},
    {"rk.Layer", "unregisterScriptTouchHandler", {1}, w("rk.Layer:unregisterScriptTouchHandler", 1, 0, N)},
    {"rk.Layer", "registerScriptKeypadHandler", {}, w("rk.Layer:registerScriptKeypadHandler", 0, 1, N)},
    {"rk.Layer", "unregisterScriptKeypadHandler", {1}, w("rk.Layer:unregisterScriptKeypadHandler", 1, 0, N)},
    {"rk.Layer", "registerScriptAccelerateHandler", {}, w("rk.Layer:registerScriptAccelerateHandler", 0, 1, N)},
    {"rk.Layer", "unregisterScriptAccelerateHandler", {1}, w("rk.Layer:unregisterScriptAccelerateHandler", 1, 0, N)},
    {"rk.Layer", "setTouchEnabled", {}, w("rk.Layer:setTouchEnabled", 0, 1, N)},
    {"rk.Layer", "isTouchEnabled", {1}, w("rk.Layer:isTouchEnabled", 1, 0, N)},
    {"rk.Layer", "setTouchMode", {}, w("rk.Layer:setTouchMode", 0, 1, N)},
    {"rk.Layer", "getTouchMode", {1}, w("rk.Layer:getTouchMode", 1, 0, N)},
    {"rk.Layer", "setSwallowsTouches", {}, w("rk.Layer:setSwallowsTouches", 0, 1, N)},
    {"rk.Layer", "isSwallowsTouches", {1}, w("rk.Layer:isSwallowsTouches", 1, 0, N)},
    {"rk.Layer", "setKeyboardEnabled", {}, w("rk.Layer:setKeyboardEnabled", 0, 1, N)},
    {"rk.Layer", "isKeyboardEnabled", {1}, w("rk.Layer:isKeyboardEnabled", 1, 0, N)},
    {"rk.Layer", "setAccelerometerEnabled", {}, w("rk.Layer:setAccelerometerEnabled", 0, 1, N)},
    {"rk.Layer", "isAccelerometerEnabled", {1}, w("rk.Layer:isAccelerometerEnabled", 1, 0, N)},
    {"rk.Layer", "setAccelerometerInterval", {}, w("rk.Layer:setAccelerometerInterval", 0, 1, N)},
    -- menus
    {"rk.MenuItem", "registerScriptTapHandler", {}, w("rk.MenuItem:registerScriptTapHandler", 0, 1, N)},
    {"rk.MenuItem", "unregisterScriptTapHandler", {1}, w("rk.MenuItem:unregisterScriptTapHandler", 1, 0, N)},
    {"rk.MenuItemImage", "create", {"a"}, w("rk.MenuItemImage:create", 1, 0, N)},
    {"rk.MenuItemLabel", "create", {}, w("rk.MenuItemLabel:create", 0, 1, N)},
    {"rk.MenuItemFont", "create", {}, w("rk.MenuItemFont:create", 0, 1, N)},
    {"rk.MenuItemSprite", "create", {1}, w("rk.MenuItemSprite:create", 1, 3, N)},
    {"rk.MenuItemToggle", "create", {}, w("rk.MenuItemToggle:create", 0, 1, N)},
    {"rk.Menu", "alignItemsInRows", {},
        "'alignItemsInRows' has wrong number of arguments in tolua_rook_Menu_alignItemsInRows: 0, was expecting 1\n"},
    {"rk.Menu", "alignItemsInColumns", {},
        "'alignItemsInColumns' has wrong number of arguments in tolua_rook_Menu_alignItemsInColumns: 0, was expecting 1\n"},
    {"rk.LayerMultiplex", "create", {}, w("rk.LayerMultiplex:create", 0, 1, N)},
    -- scheduler and actions
    {"rk.Scheduler", "scheduleScriptFunc", {f}, w("rk.Scheduler:scheduleScriptFunc", 1, 3, N)},
    {"rk.Scheduler", "unscheduleScriptEntry", {}, w("rk.Scheduler:unscheduleScriptEntry", 0, 1, N)},
    {"rk.CallFunc", "create", {}, w("rk.CallFunc:create", 0, 1, N)},
    {"rk.CallFunc", "create", {f, 1, 2}, w("rk.CallFunc:create", 3, 1, N)},
    {"rk.Spawn", "create", {}, w("rk.Spawn:create", 0, 1, N)},
    {"rk.ActionCamera", "reverse", {1}, w("rk.ActionCamera:reverse", 1, 0, B)},
    {"rk.GridAction", "reverse", {1}, w("rk.GridAction:reverse", 1, 0, B)},
    {"rk.OrbitCamera", "sphericalRadius", {}, w("rk.OrbitCamera:sphericalRadius", 0, 3, B)},
    {"rk.Sequence", "create", {}, w("rk.Sequence:create", 0, 1, N)},
    {"rk.CardinalSplineBy", "create", {}, w("rk.CardinalSplineBy:create", 0, 3, N)},
    {"rk.CatmullRomBy", "create", {}, w("rk.CatmullRomBy:create", 0, 2, N)},
    {"rk.CatmullRomTo", "create", {2, {}}, w("rk.CatmullRomTo:create", 2, 2, N)},
    {"rk.BezierBy", "create", {}, w("rk.BezierBy:create", 0, 2, N)},
    {"rk.BezierTo", "create", {}, w("rk.BezierTo:create", 0, 2, N)},
    {"rk.DrawNode", "drawSolidPoly", {}, w("rk.DrawNode:drawSolidPoly", 0, 3, B)},
    {"rk.DrawNode", "drawPoly", {}, w("rk.DrawNode:drawPoly", 0, 4, B)},
    {"rk.DrawNode", "drawCardinalSpline", {}, w("rk.DrawNode:drawCardinalSpline", 0, 4, B)},
    {"rk.DrawNode", "drawCatmullRom", {}, w("rk.DrawNode:drawCatmullRom", 0, 3, B)},
    {"rk.DrawNode", "drawPoints", {}, w("rk.DrawNode:drawPoints", 0, 3, B)},
    {"rk.GLProgram", "setUniformLocationWithMatrix2fv", {},
        w("rk.GLProgram:setUniformLocationWithMatrix2fv", 0, 3, B)},
    {"rk.GLProgram", "setUniformLocationWithMatrix3fv", {},
        w("rk.GLProgram:setUniformLocationWithMatrix3fv", 0, 3, B)},
    {"rk.GLProgram", "setUniformLocationWithMatrix4fv", {},
        w("rk.GLProgram:setUniformLocationWithMatrix4fv", 0, 3, B)},
    {"rk.GLProgram", "setUniformLocationWith2iv", {}, w("rk.GLProgram:setUniformLocationWith2iv", 0, 3, B)},
    {"rk.GLProgram", "setUniformLocationWith3iv", {}, w("rk.GLProgram:setUniformLocationWith3iv", 0, 3, B)},
    {"rk.GLProgram", "setUniformLocationWith4iv", {}, w("rk.GLProgram:setUniformLocationWith4iv", 0, 3, B)},
    {"rk.GLProgram", "setUniformLocationWith2iv", {{}, {}, 1},
        "Parse params error in the lua_rook_GLProgram_setUniformLocationWith2iv"},
    {"rk.GLProgram", "getVertexAttrib", {}, w("rk.GLProgram:getVertexAttrib", 0, 1, B)},
    -- drawing, blend functions, programs
    {"rk.DrawNode", "drawPolygon", {}, w("rk.DrawNode:drawPolygon", 0, 5, N)},
    {"rk.DrawNode", "drawPolygon", {{}, 0, {}, 1, {}}, w("rk.DrawNode:drawPolygon", 5, 5, N)},
    {"rk.GLProgram", "create", {"a"}, "rk.GLProgram:create wrong number of arguments: 1, was expecting 2\n"},
    {"rk.GLProgram", "getProgram", {1}, w("rk.GLProgram:getProgram", 1, 0, N)},
    {"rk.GLProgram", "setUniformLocationF32", {1}, " " .. w("rk.GLProgram:setUniformLocationF32", 1, 2, N)},
    {"rk.GLProgram", "setUniformLocationF32", {1, 2, 3, 4, 5, 6},
        " " .. w("rk.GLProgram:setUniformLocationF32", 6, 2, N)},
    {"rk.GLProgram", "getUniform", {}, w("rk.GLProgram:getUniform:getUniform", 0, 1, B)},
    {"rk.Texture2D", "setTexParameters", {1},
        "'setTexParameters' function of Texture2D wrong number of arguments: 1, was expecting 4\n"},
    {"rk.SpriteBatchNode", "getDescendants", {1}, w("rk.SpriteBatchNode:getDescendants", 1, 0, B)},
    {"rk.GLProgramState", "setVertexAttribPointer", {}, w("rk.GLProgramState:setVertexAttribPointer", 0, 6, B)},
    -- files, labels, tile maps, console, textures
    {"rk.FileUtils", "getStringFromFile", {}, w("rk.FileUtils:getStringFromFile", 0, 1, N)},
    {"rk.FileUtils", "getStringFromFile", {{}}, w("rk.FileUtils:getStringFromFile", 1, 1, N)},
    {"rk.FileUtils", "getDataFromFile", {{}}, w("rk.FileUtils:getDataFromFile", 1, 1, N)},
    {"rk.UserDefault", "getInstance", {1}, w("rk.UserDefault:getInstance", 1, 0, N)},
    {"rk.Label", "createWithTTF", {"a"}, w("rk.Label:createWithTTF", 1, 2, NS)},
    {"rk.TMXTiledMap", "getPropertiesForGID", {}, w("rk.TMXTiledMap:getPropertiesForGID", 0, 1, B)},
    {"rk.Console", "wait", {}, w("rk.Console:wait", 0, 1, L)},
    {"rk.Console", "send", {}, w("rk.Console:send", 0, 2, L)},
    {"rk.Console", "addCommand", {}, w("rk.Console:addCommand", 0, 2, L)},
    {"rk.TextureCache", "addImageAsync", {},
        "rk.TextureCache:addImageAsync function of TextureCache has wrong number of arguments: 0, was expecting 1\n"},
    -- listeners
    {"rk.EventListenerKeyboard", "create", {1}, w("rk.EventListenerKeyboard:create", 1, 0, N)},
    {"rk.EventListenerKeyboard", "registerScriptHandler", {f},
        w("rk.EventListenerKeyboard:registerScriptHandler", 1, 2, N)},
    {"rk.EventListenerKeyboard", "clone", {1}, w("rk.EventListenerKeyboard:clone", 1, 0, N)},
    {"rk.EventListenerTouchOneByOne", "create", {1}, w("rk.EventListenerTouchOneByOne:create", 1, 0, N)},
    {"rk.EventListenerTouchOneByOne", "registerScriptHandler", {f},
        w("rk.EventListenerTouchOneByOne:registerScriptHandler", 1, 2, N)},
    {"rk.EventListenerTouchOneByOne", "clone", {1}, w("rk.EventListenerTouchOneByOne:clone", 1, 0, N)},
    {"rk.EventListenerTouchAllAtOnce", "create", {1}, w("rk.EventListenerTouchAllAtOnce:create", 1, 0, N)},
    {"rk.EventListenerTouchAllAtOnce", "registerScriptHandler", {f},
        w("rk.EventListenerTouchAllAtOnce:registerScriptHandler", 1, 2, N)},
    {"rk.EventListenerTouchAllAtOnce", "clone", {1}, w("rk.EventListenerTouchAllAtOnce:clone", 1, 0, N)},
    {"rk.EventListenerMouse", "create", {1}, w("rk.EventListenerMouse:create", 1, 0, N)},
    {"rk.EventListenerMouse", "registerScriptHandler", {f},
        w("rk.EventListenerMouse:registerScriptHandler", 1, 2, N)},
    {"rk.EventListenerMouse", "clone", {1}, w("rk.EventListenerMouse:clone", 1, 0, N)},
    {"rk.EventListenerCustom", "create", {"a"}, w("rk.EventListenerCustom:create", 1, 2, N)},
    {"rk.EventListenerAcceleration", "create", {}, w("rk.EventListenerAcceleration:create", 0, 1, N)},
    -- legacy labels
    {"rk.LabelBMFont", "create", {"a"}, w("rk.LabelBMFont:create", 1, 2, L)},
    {"rk.LabelTTF", "create", {"a"}, w("rk.LabelTTF:create", 1, 3, L)},
    {"rk.LabelTTF", "createWithFontDefinition", {"a"}, w("rk.LabelTTF:createWithFontDefinition", 1, 2, NS)},
}

for _, p in ipairs(probes) do
    local class, row, args, text = p[1], p[2], p[3], p[4]
    local where = class .. "." .. row .. " with " .. table.maxn(args) .. " arguments"
    local ok, message = pcall(registry[class][row], registry[class], unpack(args, 1, table.maxn(args)))
    expect.truthy(not ok, where .. " fails")
    expect.eq(string.sub(message, -#text), text, where)
end
-- The menu creator called with the point and nothing else counts -1 arguments.
expect.fails(function() rk.Menu.create() end, "create wrong number of arguments: -1, was expecting 0\n")

-- Legacy label rows read their object before counting.
local ttf, bmfont = rk.LabelTTF:create(), rk.LabelBMFont:create()
local labelProbes = {
    {ttf, "setFontSize", {}, w("rk.LabelTTF:setFontSize", 0, 1, B)},
    {ttf, "enableShadow", {}, w("rk.LabelTTF:enableShadow", 0, 3, B)},
    {ttf, "disableStroke", {1, 2}, w("rk.LabelTTF:disableStroke", 2, 0, B)},
    {bmfont, "setFntFile", {}, w("rk.LabelBMFont:setFntFile", 0, 1, B)},
    {bmfont, "setBlendFunc", {5}, "invalid arguments in function 'lua_rook_LabelBMFont_setBlendFunc'"},
    {ttf, "setBlendFunc", {5}, "invalid arguments in function 'lua_rook_LabelTTF_setBlendFunc'"},
}
for _, p in ipairs(labelProbes) do
    local ok, message = pcall(p[1][p[2]], p[1], unpack(p[3], 1, table.maxn(p[3])))
    expect.truthy(not ok, p[2] .. " fails")
    expect.eq(string.sub(message, -#p[4]), p[4], p[2])
end

-- Typed argument errors: the text after "#f" and a line naming the argument, the type found
-- and the type expected.
local detail = {
    {function() gl.enable() end, "error in function 'glEnable'.\n     argument #1 is '[no object]'; 'number' expected.\n"},
    {function() gl.getError(1) end, "error in function 'glGetError'.\n     argument #1 is 'number'; '[no object]' expected.\n"},
    {function() rk.DrawPrimitives.drawPoints({{x = 0, y = 0}, 5}, 2) end,
        "error in function 'drawPoints'.\n     argument #-1 is 'number'; 'table' expected.\n"},
    {function() rk.DrawPrimitives.drawPoly({{x = 0, y = 0}, "corner"}, 2, true) end,
        "error in function 'rkDrawPoly'.\n     argument #-1 is 'string'; 'table' expected.\n"},
    {function() RKPoint(1) end, "error in function 'new'.\n     argument #2 is 'number'; '[no object]' expected.\n"},
    {function() kmGLTranslatef(1, 2) end,
        "error in function 'kmGLTranslatef'.\n     argument #3 is '[no object]'; 'number' expected.\n"},
}
for i, case in ipairs(detail) do
    local ok, message = pcall(case[1])
    expect.truthy(not ok, "typed error " .. i)
    expect.eq(string.sub(message, -#case[2]), case[2], "typed error " .. i)
end

local director = rk.Director:getInstance()
local scene = rk.Scene:create()
director:runWithScene(scene)
test.frame()

-- The view's touches: those on the screen now, as touch objects.
local view = director:getOpenGLView()
expect.eq(#view:getAllTouches(), 0, "no finger down")
test.touch("began", {1, 100, 200, 2, 300, 400})
local touches = view:getAllTouches()
expect.eq(#touches, 2, "two fingers down")
expect.truthy(touches[1]:getId() ~= touches[2]:getId(), "one touch per finger")
expect.eq(tolua.type(touches[1]), "rk.Touch", "touch type")
test.touch("ended", {1, 100, 200, 2, 300, 400})
expect.eq(#view:getAllTouches(), 0, "fingers up")

-- A camera unprojects a screen point; with a viewport of the window size and a destination
-- table both forms agree, and the destination given is not the result.
local camera = scene:getDefaultCamera()
local size = director:getWinSize()
local screen = {x = 100, y = 50, z = 0}
local a = camera:unproject(screen)
local b = camera:unproject(size, screen, {x = 9, y = 9, z = 9})
for _, k in ipairs({"x", "y", "z"}) do
    expect.near(a[k], b[k], 1e-3, "unproject " .. k)
end
expect.eq(select("#", camera:unproject(size, screen, "nowhere")), 0, "a destination that is no point: no result")

-- An orbit camera reports the spherical coordinates of its camera, not the numbers given (the
-- radius in the engine's unit of the float epsilon, 2^-23).
local orbit = rk.OrbitCamera:create(1, 10, 0, 0, 90, 0, 0)
orbit:setEye({x = 0, y = 3, z = 0})
local radius, zenith, azimuth = orbit:sphericalRadius(7, 7, 7)
expect.near(radius, 3 * 2 ^ 23, 4, "radius")
expect.near(zenith, math.pi / 2, 1e-4, "zenith")
expect.near(azimuth, math.pi / 2, 1e-4, "azimuth")
-- Reversing a camera or grid action wraps it in a time reversal, which is neither: the result is
-- typed as an interval action, so no camera or grid row can reach it.
for _, action in ipairs({orbit, rk.Waves3D:create(1, {width = 2, height = 2}, 1, 1)}) do
    local reversed = action:reverse()
    expect.eq(tolua.type(reversed), "rk.ActionInterval", tolua.type(action) .. " reversed")
    expect.eq(reversed.setEye, nil, "no camera rows on the reversal")
    expect.eq(reversed.getGrid, nil, "no grid rows on the reversal")
    expect.near(reversed:getDuration(), 1, 1e-6, "the reversal lasts as long as the action")
end

-- Sprite polygons: generated from an image, owned by their script values, with their fields.
test.png("poly.png", 8, 8, 255, 255, 255)
local info = rk.AutoPolygon:generatePolygon("poly.png")
expect.eq(tolua.type(info), "rk.PolygonInfo", "polygon info type")
expect.truthy(info.filename:find("poly.png", 1, true), "the image's file: " .. info.filename)
info.rect = {x = 1, y = 2, width = 3, height = 4}
expect.eq(info.rect, {x = 1, y = 2, width = 3, height = 4}, "rect written")
info.rect = "no rectangle"
expect.eq(info.rect, {x = 0, y = 0, width = 0, height = 0}, "a value that is no rectangle")
local sprite = rk.Sprite:create()
expect.eq(sprite:initWithPolygon(rk.AutoPolygon:generatePolygon("poly.png")), true, "sprite from a polygon")
expect.truthy(rawequal(sprite:setPolygonInfo(rk.AutoPolygon:generatePolygon("poly.png")), sprite), "chains")
info.filename = nil
expect.eq(info.filename, "", "nil file name")

-- The active attributes and uniforms of a linked program: size, type and name; a program name
-- that GL does not know gives no name.
local function compiled(kind, source)
    local s = gl._createShader(kind)
    gl._shaderSource(s, source)
    gl._compileShader(s)
    return s
end
local program = gl._createProgram()
gl._attachShader(program, compiled(35633,
    "attribute vec2 a_position; uniform vec4 u_shift; void main() { gl_Position = vec4(a_position, 0.0, 1.0) + u_shift; }"))
gl._attachShader(program, compiled(35632, "precision mediump float; void main() { gl_FragColor = vec4(1.0); }"))
gl._linkProgram(program)
expect.eq({gl._getActiveAttrib(program, 0)}, {1, 35664, "a_position"}, "active attribute")
expect.eq({gl._getActiveUniform(program, 0)}, {1, 35666, "u_shift"}, "active uniform")
expect.eq(#gl._getAttachedShaders(program), 2, "attached shaders")
expect.eq(select(3, gl._getActiveAttrib(program + 1000, 0)), "", "unknown program")
for _, shader in ipairs(gl._getAttachedShaders(program)) do
    gl._deleteShader(shader)
end
gl._deleteProgram(program)
