/*
 * Owns a Lua state and carries calls and data between the engine and scripts. Setting up the state
 * registers the binding modules and puts a module searcher into package.loaders. Script files and
 * required modules both pass through luaLoadBuffer, which takes off the protection layers before
 * compiling. Calls from the engine find a function by its handler id, move it under the arguments
 * already pushed and run it through protectedCall, which also counts the nesting that handleAssert
 * relies on. Callers push arguments first and then call, and the call removes them.
 */
#include "rook/scripting/lua-bindings/manual/LuaStack.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "rook/foundation/AutoreleasePool.h"
#include "rook/foundation/Configuration.h"
#include "rook/foundation/Log.h"
#include "rook/foundation/Truncate.h"
#include "rook/foundation/XXTEA.h"
#include "rook/foundation/legacy/Array.h"
#include "rook/foundation/legacy/Bool.h"
#include "rook/foundation/legacy/Double.h"
#include "rook/foundation/legacy/String.h"
#include "rook/network/UpgradeDirectory.h"
#include "rook/platform-ios/FileUtils.h"
#include "rook/scripting/lua-bindings/manual/LuaAudioManual.h"
#include "rook/scripting/lua-bindings/manual/LuaExtensionManual.h"
#include "rook/scripting/lua-bindings/manual/LuaBindingRuntime.h"
#include "rook/scripting/lua-bindings/manual/LuaCompilerSwitch.h"
#include "rook/scripting/lua-bindings/manual/LuaCoreTypes.h"
#include "rook/scripting/lua-bindings/manual/LuaEngine.h"
#include "rook/scripting/lua-bindings/manual/LuaTouchManual.h"
#include "rook/scripting/lua-bindings/manual/LuaTypeNames.h"
#include "rook/scripting/lua-bindings/manual/ScriptHandlerMgr.h"
#include "rook/scripting/lua-bindings/manual/3d/Lua3DManual.h"
#include "rook/scripting/lua-bindings/manual/bridge/LuaObjcBridge.h"
#include "rook/scripting/lua-bindings/manual/experimental/LuaExperimentalManual.h"
#include "rook/scripting/lua-bindings/manual/experimental/LuaNativeViewManual.h"
#include "rook/scripting/lua-bindings/manual/physics/LuaPhysicsManual.h"
#include "rook/scripting/lua-bindings/manual/navmesh/LuaNavMeshManual.h"
#include "rook/scripting/lua-bindings/manual/physics3d/LuaPhysics3DManual.h"
#include "rook/scripting/lua-bindings/manual/ui/LuaUiManual.h"
#include "rook/scripting/lua-bindings/manual/tolua_fix.h"

extern "C" {
#include "lualib.h"
}

namespace {

// The UTF-8 form of the mark. openChunk looks for it last, when the other layers are off.
const unsigned char kStackByteOrderMark[3] = {0xEF, 0xBB, 0xBF};

// The size test comes first because text.size() - n would wrap around for a text shorter than the
// ending.
bool stackEndsWith(const std::string& text, const char* ending)
{
    const size_t n = std::strlen(ending);
    return text.size() >= n && text.compare(text.size() - n, n, ending) == 0;
}

// The search goes on after the inserted text, so a replacement that contains the searched text is
// not replaced again. The searched text must not be empty, since an empty one is found at any
// position and the loop would not end.
void stackReplaceAll(std::string& text, const std::string& from, const std::string& to)
{
    size_t at = 0;
    while ((at = text.find(from, at)) != std::string::npos) {
        text.replace(at, from.size(), to);
        at += to.size();
    }
}

// print and release_print: every argument through the global tostring, joined with tabs.
bool stackJoinArguments(lua_State* L, std::string& out)
{
    const int n = lua_gettop(L);
    // tostring stays on top of the stack between rounds, so index -1 is the function at the start
    // of each one, while the arguments keep their indexes 1 to n. It is looked up anew on each
    // call, so a script's replacement takes effect.
    lua_getglobal(L, "tostring");
    for (int i = 1; i <= n; ++i) {
        lua_pushvalue(L, -1);
        lua_pushvalue(L, i);
        lua_call(L, 1, 1);
        // The pointer belongs to the Lua string, so the text is copied into out before the pop
        // lets the string go.
        const char* s = lua_tostring(L, -1);
        if (!s)
            return false;
        if (i > 1)
            out += '\t';
        out += s;
        lua_pop(L, 1);
    }
    return true;
}

// Converts its arguments as release_print does, and so raises the same error when tostring gives
// no string, but writes nothing to the log.
int stackPrint(lua_State* L)
{
    std::string text;
    if (!stackJoinArguments(L, text))
        return luaL_error(L, "'tostring' must return a string to 'print'");
    return 0;
}

int stackReleasePrint(lua_State* L)
{
    std::string text;
    if (!stackJoinArguments(L, text))
        return luaL_error(L, "'tostring' must return a string to 'print'");
    rook::log("[LUA-print] %s", text.c_str());
    return 0;
}

// os.exit: the objects of the frame are released first, while every engine service they may
// reach on their way out still stands (after exit only statics are destroyed, the application
// object, which drains the pool, last of all); then the library's own os.exit.
int stackExit(lua_State* L)
{
    rook::AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
    // The library's os.exit was stored as the closure's upvalue by init. It is inserted below the
    // script's arguments, which therefore reach it unchanged.
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
    return lua_gettop(L);
}

// The integer a handler's first result stands for.
int stackResultAsInt(lua_State* L, int index)
{
    // lua_isnumber also accepts strings that read as numbers, so "12" gives 12. Nil, tables and
    // other strings end up as 0.
    if (lua_isnumber(L, index))
        return rook::truncateToInt(lua_tonumber(L, index));
    if (lua_isboolean(L, index))
        return lua_toboolean(L, index) ? 1 : 0;
    return 0;
}

// One switch for the whole process, read while a stack is being initialised; changing it later
// does not affect a state that already exists.
bool stackCompilerAllowed = true;

} // namespace

namespace rook {

constexpr unsigned char LuaStack::kScrambleSignature[3];

void LuaStack::setTraceCompilerAllowed(bool allowed) { stackCompilerAllowed = allowed; }

// The environment can only turn the compiler off. An unset or empty variable and "0" leave the
// switch's own value in force; "1" or any other text turns it off.
bool LuaStack::isTraceCompilerAllowed()
{
    const char* off = std::getenv("ROOK_NO_JIT");
    return stackCompilerAllowed && !(off && *off && std::strcmp(off, "0") != 0);
}

// The stack is handed out autoreleased, so a caller that keeps it must retain it.
LuaStack* LuaStack::create()
{
    auto* stack = new (std::nothrow) LuaStack();
    if (!stack)
        return nullptr;
    stack->init();
    stack->autorelease();
    return stack;
}

LuaStack::~LuaStack()
{
    cleanupXXTEAKeyAndSign();
    if (_state) {
        // Objects that outlive the state must not keep script ids that only it knew.
        toluafix_forget_ref_objects(_state);
        lua_close(_state);
        _state = nullptr;
    }
}

// The order matters: the standard libraries come first because package and os are changed below,
// and the toluafix registry is set up before any module registers.
bool LuaStack::init()
{
    _state = luaL_newstate();
    luaL_openlibs(_state);
    // Before any module asks whether the compiler runs.
    if (!isTraceCompilerAllowed())
        luaSwitchCompilerOffForGood(_state);
    toluafix_init_registry(_state);

    // luaL_register with a null name fills the table on top of the stack, here _G, so the two
    // functions replace or join the globals.
    static const luaL_Reg globals[] = {{"print", stackPrint}, {"release_print", stackReleasePrint}, {nullptr, nullptr}};
    lua_getglobal(_state, "_G");
    luaL_register(_state, nullptr, globals);
    lua_pop(_state, 1);
    lua_getglobal(_state, "os");
    // The library's own exit is taken off the table and becomes the closure's single upvalue,
    // which stackExit calls at its end.
    lua_getfield(_state, -1, "exit");
    lua_pushcclosure(_state, stackExit, 1);
    lua_setfield(_state, -2, "exit");
    lua_pop(_state, 1);

    // The type map is shared by the process and not by the state, so what an earlier state left in
    // it is dropped before the modules of this one register.
    ++luaconv_state_generation;
    luaconv_native_type_map.clear();
    lua_rook_register_module(_state);
    lua_rook_openOpenGLModule(_state);
    lua_rook_addCoreManualMethods(_state);
    lua_rook_experimental_register_module(_state);
    lua_rook_experimental_register_manual(_state);
    lua_rook_openUtilsModule(_state);
    lua_rook_openMathFunctions(_state);
    lua_rook_addGLNodeScriptHandlers(_state);
    registerPhysicsScriptModule(_state);
    registerSimpleAudioScriptModule(_state);
    registerUiScriptModule(_state);
    lua_rook_experimental_open_native_views(_state);
    registerExtensionScriptModule(_state);
    registerAudioEngineScriptModule(_state);
    lua_rook_3d_register_module(_state);
    register_physics3d_manual_bindings(_state);
    register_navmesh_module(_state);
    LuaObjcBridge::open(_state);
    lua_rook_openLegacy(_state);
    lua_rook_openLegacyCast(_state);
    toluafix_open_extras(_state);
    lua_rook_openScriptHandlerMgr(_state);
    toluafix_guard_events(_state);

    // Placed at position 2 of package.loaders, behind the preload searcher and ahead of the
    // runtime's own file searchers.
    addLuaLoader(rook_lua_loader);
    return true;
}

// ---------------------------------------------------------------------------------------
// Search path, searchers, reload

void LuaStack::addSearchPath(const char* path)
{
    // The new pattern goes to the end, so earlier directories win. With "./?.lua" in place, adding
    // "src" gives "./?.lua;src/?.lua". A path that is not a string is treated as empty.
    lua_getglobal(_state, "package");
    lua_getfield(_state, -1, "path");
    std::string current = lua_tostring(_state, -1) ? lua_tostring(_state, -1) : "";
    std::string updated = current + ";" + (path ? path : "") + "/?.lua";
    lua_pop(_state, 1);
    lua_pushstring(_state, updated.c_str());
    lua_setfield(_state, -2, "path");
    lua_pop(_state, 1);
}

void LuaStack::addLuaLoader(lua_CFunction func)
{
    if (!func)
        return;
    lua_getglobal(_state, "package");
    lua_getfield(_state, -1, "loaders");
    const int n = static_cast<int>(lua_objlen(_state, -1));
    // The walk goes from the top down so that no entry is overwritten before it has moved. With
    // four loaders, 4 goes to 5, 3 to 4 and 2 to 3, which frees place 2.
    for (int i = n; i >= 2; --i) {
        lua_rawgeti(_state, -1, i);
        lua_rawseti(_state, -2, i + 1);
    }
    lua_pushcfunction(_state, func);
    lua_rawseti(_state, -2, 2);
    lua_setfield(_state, -2, "loaders");
    lua_pop(_state, 1);
}

// require returns the cached value while package.loaded has an entry, so the entry is cleared
// first and the module's code runs again. A null or empty name gives 1 and touches nothing.
int LuaStack::reload(const char* moduleName)
{
    if (!moduleName || !*moduleName)
        return 1;
    lua_getglobal(_state, "package");
    lua_getfield(_state, -1, "loaded");
    lua_getfield(_state, -1, moduleName);
    if (!lua_isnil(_state, -1)) {
        lua_pushnil(_state);
        // With the old value and the nil above it, the loaded table is at -3; lua_setfield takes
        // the nil off again.
        lua_setfield(_state, -3, moduleName);
    }
    lua_pop(_state, 3);
    std::string code = std::string("require '") + moduleName + "'";
    return executeString(code.c_str());
}

// ---------------------------------------------------------------------------------------
// Object identity and handler ids

void LuaStack::removeScriptObjectByObject(Ref* object)
{
    if (object)
        toluafix_remove_ref_object(_state, object->_luaID);
}

void LuaStack::removeScriptHandler(int handler) { toluafix_release_function(_state, handler); }

// Stores the same function once more under a new id, so the two ids can be released independently.
// An id that leads to no function gives -1.
int LuaStack::reallocateScriptHandler(int handler)
{
    if (!pushFunctionByHandler(handler))
        return -1;
    return toluafix_store_function(_state, -1);
}

// ---------------------------------------------------------------------------------------
// Running code

int LuaStack::executeString(const char* code)
{
    luaL_loadstring(_state, code ? code : "");
    return executeFunction(0);
}

int LuaStack::executeScriptFile(const char* filename)
{
    // The ending is taken off first and then chosen by what exists: "main.lua" becomes "main", and
    // main.luac is preferred over main.lua. If neither is there, the bare name is loaded.
    std::string name = filename ? filename : "";
    const size_t luac = name.rfind(".luac");
    if (luac != std::string::npos)
        name.erase(luac);
    else if (stackEndsWith(name, ".lua"))
        name.erase(name.size() - 4);

    FileUtils* files = FileUtils::getInstance();
    std::string chosen = name;
    if (files->isFileExist(name + ".luac"))
        chosen = name + ".luac";
    else if (files->isFileExist(name + ".lua"))
        chosen = name + ".lua";

    // The full path is also the chunk's name, so it appears in error messages and decides in
    // luaLoadBuffer whether the failed chunk belongs to the hot update.
    const std::string fullPath = files->fullPathForFilename(chosen);
    Data data = files->getDataFromFile(fullPath);
    if (data.isNull())
        return LUA_ERRFILE;
    if (luaLoadBuffer(_state, reinterpret_cast<const char*>(data.getBytes()), static_cast<int>(data.getSize()),
                      fullPath.c_str()) != 0)
        return LUA_ERRSYNTAX;
    // The separate flag is needed because a script that fails and one that returns 0 both give 0
    // as the result.
    bool failed = false;
    const int result = executeFunctionWithStatus(0, &failed);
    return failed ? LUA_ERRRUN : result;
}

// A missing function is logged and gives 0, which a caller cannot tell from a function that
// returned 0.
int LuaStack::executeGlobalFunction(const char* functionName)
{
    lua_getglobal(_state, functionName);
    if (!lua_isfunction(_state, -1)) {
        log("[LUA ERROR] name '%s' does not represent a Lua function", functionName);
        lua_pop(_state, 1);
        return 0;
    }
    return executeFunction(0);
}

void LuaStack::clean() { lua_settop(_state, 0); }

// ---------------------------------------------------------------------------------------
// Pushers

void LuaStack::pushInt(int value) { lua_pushinteger(_state, value); }
void LuaStack::pushFloat(float value) { lua_pushnumber(_state, value); }
// Lua numbers are doubles, so integers beyond 2^53 lose their low digits: 9007199254740993 arrives
// as 9007199254740992.
void LuaStack::pushLong(long long value) { lua_pushnumber(_state, static_cast<lua_Number>(value)); }
void LuaStack::pushBoolean(bool value) { lua_pushboolean(_state, value); }

void LuaStack::pushString(const char* value)
{
    if (value)
        lua_pushstring(_state, value);
    else
        lua_pushnil(_state);
}

// The explicit length keeps zero bytes inside the data, where the form above stops at the first
// one.
void LuaStack::pushString(const char* value, int length) { lua_pushlstring(_state, value, length); }
void LuaStack::pushNil() { lua_pushnil(_state); }

void LuaStack::pushObject(Ref* object, const char* typeName)
{
    if (!object) {
        lua_pushnil(_state);
        return;
    }
    // The script id is passed by address so that the push can record it in the object;
    // removeScriptObjectByObject later uses that id.
    toluafix_push_ref_object(_state, object->_ID, &object->_luaID, object, typeName);
}

void LuaStack::pushLuaVariant(const LuaVariant& value)
{
    switch (value.getKind()) {
    case kLuaVariantInt:
        pushInt(value.intValue());
        break;
    case kLuaVariantFloat:
        pushFloat(value.floatValue());
        break;
    case kLuaVariantBoolean:
        pushBoolean(value.booleanValue());
        break;
    case kLuaVariantString:
        pushString(value.stringValue().c_str());
        break;
    case kLuaVariantDict:
        pushLuaVariantDict(value.dictValue());
        break;
    case kLuaVariantArray:
        pushLuaVariantArray(value.arrayValue());
        break;
    case kLuaVariantObject:
        pushObject(value.objectValue(), value.objectTypeName().c_str());
        break;
    default:
        lua_pushnil(_state);
        break;
    }
}

// Nested dictionaries and arrays recurse through pushLuaVariant, which leaves exactly one value on
// the stack; the raw set relies on that to find the table at -3. A variant of unknown kind becomes
// nil, so its key is simply absent.
void LuaStack::pushLuaVariantDict(const LuaVariantDict& dict)
{
    lua_newtable(_state);
    for (const auto& entry : dict) {
        lua_pushstring(_state, entry.first.c_str());
        pushLuaVariant(entry.second);
        lua_rawset(_state, -3);
    }
}

// Indexes start at 1 and advance for nil elements too, so such an element leaves a gap and the
// later ones keep their positions.
void LuaStack::pushLuaVariantArray(const LuaVariantArray& array)
{
    lua_newtable(_state);
    int index = 1;
    for (const auto& element : array) {
        pushLuaVariant(element);
        lua_rawseti(_state, -2, index++);
    }
}

// On true the function is on top of the stack; on false the stack is as it was before.
bool LuaStack::pushFunctionByHandler(int handler)
{
    toluafix_push_function(_state, handler);
    if (!lua_isfunction(_state, -1)) {
        log("[LUA ERROR] function refid '%d' does not reference a Lua function", handler);
        lua_pop(_state, 1);
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------
// Calls

int LuaStack::protectedCall(int numArgs, int numResults, bool* handlerUsed)
{
    const int functionIndex = -(numArgs + 1);
    int errorHandler = 0;
    lua_getglobal(_state, "__G__TRACKBACK__");
    if (lua_isfunction(_state, -1)) {
        // The handler must lie below the function to survive the call. With two arguments the
        // function is at -3 and, once the handler is pushed, at -4; inserting there gives handler,
        // function, a, b, with the handler at -4.
        errorHandler = functionIndex - 1;
        lua_insert(_state, errorHandler);
        *handlerUsed = true;
    } else {
        lua_pop(_state, 1);
        *handlerUsed = false;
    }
    // Counts nested calls too. lua_pcall returns even after a script error, so the count is
    // brought back down on both outcomes.
    ++_callDepth;
    const int status = lua_pcall(_state, numArgs, numResults, errorHandler);
    --_callDepth;
    if (status != 0) {
        // With a handler, reporting is left to it; only without one is the error logged here.
        if (*handlerUsed) {
            lua_pop(_state, 2); // the handler's result, the handler
        } else {
            log("[LUA ERROR] %s", lua_tostring(_state, -1) ? lua_tostring(_state, -1) : "(error object is not a string)");
            lua_pop(_state, 1);
        }
    }
    return status;
}

int LuaStack::executeFunctionWithStatus(int numArgs, bool* failed)
{
    *failed = false;
    // Anything but a function below the arguments is removed together with them and reported
    // through the flag, so the stack is balanced on this path as well.
    if (!lua_isfunction(_state, -(numArgs + 1))) {
        lua_pop(_state, numArgs + 1);
        *failed = true;
        return 0;
    }
    bool handlerUsed = false;
    if (protectedCall(numArgs, 1, &handlerUsed) != 0) {
        *failed = true;
        return 0;
    }
    const int result = stackResultAsInt(_state, -1);
    // The result goes, and the error handler under it when there was one.
    lua_pop(_state, handlerUsed ? 2 : 1);
    return result;
}

int LuaStack::executeFunction(int numArgs)
{
    bool failed = false;
    return executeFunctionWithStatus(numArgs, &failed);
}

int LuaStack::executeFunctionByHandler(int handler, int numArgs)
{
    // The stack goes back to where it was before the arguments were pushed: empty when the
    // engine calls, and the calling row's own values when a row's engine operation calls a
    // handler (a widget event sent while a script sets the widget).
    const int base = std::max(0, lua_gettop(_state) - numArgs);
    int result = 0;
    // A missing handler skips the call, and the settop below still removes its arguments. With
    // three values on the stack of which two are arguments, base is 1 and only the first value
    // stays.
    if (pushFunctionByHandler(handler)) {
        if (numArgs > 0)
            lua_insert(_state, -(numArgs + 1));
        result = executeFunction(numArgs);
    }
    lua_settop(_state, base);
    return result;
}

int LuaStack::executeFunctionReturnArray(int handler, int numArgs, int numResults, __Array& resultArray)
{
    const int top = lua_gettop(_state);
    if (!pushFunctionByHandler(handler)) {
        lua_settop(_state, top);
        return 1;
    }
    if (numArgs > 0)
        lua_insert(_state, -(numArgs + 1));
    if (!lua_isfunction(_state, -(numArgs + 1))) {
        lua_pop(_state, numArgs + 1);
        lua_settop(_state, top - numArgs);
        return 0;
    }
    bool handlerUsed = false;
    if (protectedCall(numArgs, numResults, &handlerUsed) != 0) {
        lua_settop(_state, top - numArgs);
        return 0;
    }
    if (numResults <= 0) {
        lua_settop(_state, top - numArgs);
        return 0;
    }
    // Results are taken from the top, so the array receives the last one first: a handler
    // returning 1, 2, 3 adds 3, then 2, then 1. Skipped values leave no slot, so the array can be
    // shorter than numResults.
    for (int i = 0; i < numResults; ++i) {
        switch (lua_type(_state, -1)) {
        case LUA_TBOOLEAN:
            resultArray.addObject(__Bool::create(lua_toboolean(_state, -1) != 0));
            break;
        case LUA_TNUMBER:
            resultArray.addObject(__Double::create(lua_tonumber(_state, -1)));
            break;
        case LUA_TSTRING:
            resultArray.addObject(__String::create(lua_tostring(_state, -1)));
            break;
        case LUA_TUSERDATA: {
            // A twin holds the object's address; an emptied twin adds nothing.
            if (void* object = *static_cast<void**>(lua_touserdata(_state, -1)))
                resultArray.addObject(static_cast<Ref*>(object));
            break;
        }
        default:
            break; // no null entries: other values are skipped
        }
        lua_pop(_state, 1);
    }
    // Drops the error handler as well, which is still below the results that were popped.
    lua_settop(_state, top - numArgs);
    return 1;
}

// The reader finds the results on top of the stack, the first at -numResults and the last at -1.
// It is not called when no results are asked for. A failed call gives 0 without reaching it.
int LuaStack::executeFunction(int handler, int numArgs, int numResults,
                              const std::function<void(lua_State*, int)>& reader)
{
    if (!pushFunctionByHandler(handler)) {
        lua_pop(_state, numArgs); // the arguments go too, as after a call
        return 1;
    }
    if (numArgs > 0)
        lua_insert(_state, -(numArgs + 1));
    if (!lua_isfunction(_state, -(numArgs + 1))) {
        lua_pop(_state, numArgs + 1);
        return 0;
    }
    bool handlerUsed = false;
    // Measured before the call, this is the level below the function, so restoring it clears the
    // results and the handler whatever the reader did to the stack above it.
    const int top = lua_gettop(_state) - numArgs - 1;
    if (protectedCall(numArgs, numResults, &handlerUsed) != 0)
        return 0;
    if (numResults > 0 && reader)
        reader(_state, numResults);
    // Whatever the reader left of the results goes too, and the error handler.
    lua_settop(_state, top);
    return 1;
}

// Turns an engine assertion into a Lua error, which needs a protected call to land in; with none
// running it returns false and the caller deals with the message. luaL_error does not return, so
// the last line only completes the signature.
bool LuaStack::handleAssert(const char* message)
{
    if (_callDepth == 0)
        return false;
    luaL_error(_state, "ASSERT FAILED ON LUA EXECUTE: %s", message ? message : "unknown");
    return true;
}

// ---------------------------------------------------------------------------------------
// Protection layers

void LuaStack::setXXTEAKeyAndSign(const char* key, int keyLength, const char* sign, int signLength)
{
    cleanupXXTEAKeyAndSign();
    if (key && sign && keyLength > 0 && signLength > 0) {
        _xxteaKey = static_cast<char*>(std::malloc(keyLength));
        std::memcpy(_xxteaKey, key, keyLength);
        _xxteaKeyLength = keyLength;
        _xxteaSign = static_cast<char*>(std::malloc(signLength));
        std::memcpy(_xxteaSign, sign, signLength);
        _xxteaSignLength = signLength;
        _protectionEnabled = true;
    } else {
        _protectionEnabled = false;
    }
}

void LuaStack::cleanupXXTEAKeyAndSign()
{
    std::free(_xxteaKey);
    _xxteaKey = nullptr;
    _xxteaKeyLength = 0;
    std::free(_xxteaSign);
    _xxteaSign = nullptr;
    _xxteaSignLength = 0;
}

void LuaStack::setXXTEAKeyAndSignFromConfiguration()
{
    Configuration* config = Configuration::getInstance();
    const std::string key = config->getValue(kScriptKeySetting, Value(kDefaultScriptKey)).asString();
    const std::string sign = config->getValue(kScriptSignSetting, Value(kDefaultScriptSign)).asString();
    setXXTEAKeyAndSign(key.data(), static_cast<int>(key.size()), sign.data(), static_cast<int>(sign.size()));
}

// Writes the three signature bytes, the key byte and then the masked chunk, so 10 bytes become 14.
// XOR undoes itself, which lets openChunk reverse it with the same two values. Scrambling the
// result again adds another layer, which openChunk also removes.
std::string LuaStack::scrambleChunk(const std::string& chunk, unsigned char key)
{
    std::string out(reinterpret_cast<const char*>(kScrambleSignature), 3);
    out += static_cast<char>(key);
    for (char c : chunk)
        out += static_cast<char>(static_cast<unsigned char>(c) ^ key ^ kScrambleMask);
    return out;
}

// Frees the buffer only if openChunk had to make one; for a chunk read in place the pointer is
// null and free does nothing.
LuaStack::OpenedChunk::~OpenedChunk() { std::free(_owned); }

// Takes the layers off from the outside in: scrambling, then the signed cipher, then the byte
// order mark. The input is never written to. The opened text points either into the input or into
// the buffer that opened owns, so both must live until the text has been compiled.
bool LuaStack::openChunk(const char* chunk, int chunkSize, OpenedChunk* opened) const
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(chunk);
    const size_t size = chunkSize > 0 ? static_cast<size_t>(chunkSize) : 0;
    // Scrambled layers, found in place: under a layer that starts at `offset` with the key byte
    // k, byte i of the next layer is chunk[offset + 4 + i] XOR k XOR M, and k itself is stored
    // XORed with what the layers above applied, so that the next layer's bytes are the chunk's
    // XORed with chunk[offset + 3] XOR M alone. One pass and one buffer, however deep the layers.
    size_t offset = 0;
    unsigned char mask = 0;
    auto scrambledAt = [&](size_t at) {
        // Four header bytes and at least one byte of content are required. The offset advances by
        // 4 only when 5 bytes are left, so it stays below size and the unsigned subtraction cannot
        // wrap.
        return size - at >= 5 && (bytes[at] ^ mask) == kScrambleSignature[0]
               && (bytes[at + 1] ^ mask) == kScrambleSignature[1] && (bytes[at + 2] ^ mask) == kScrambleSignature[2];
    };
    // Two layers over 12 bytes make 20: the offset goes from 0 to 4 to 8, and the remaining 12
    // bytes are unmasked at once. The mask is replaced and not combined, because the stored key
    // byte already carries the layers above it.
    while (scrambledAt(offset)) {
        mask = bytes[offset + 3] ^ kScrambleMask;
        offset += 4;
    }
    const unsigned char* text = bytes;
    size_t length = size;
    if (offset > 0) {
        // Without the memory the chunk is read as it stands.
        if (auto* plain = static_cast<unsigned char*>(std::malloc(size - offset))) {
            for (size_t i = 0; i < size - offset; ++i)
                plain[i] = bytes[offset + i] ^ mask;
            opened->_owned = plain;
            text = plain;
            length = size - offset;
        }
    }

    // The sign is compared after unscrambling, so it may be hidden under scrambled layers. A chunk
    // that is too short or does not begin with it goes on as it stands.
    if (_protectionEnabled && length >= static_cast<size_t>(_xxteaSignLength)
        && std::memcmp(text, _xxteaSign, static_cast<size_t>(_xxteaSignLength)) == 0) {
        uint32_t plainLength = 0;
        unsigned char* plain = xxtea_decrypt(text + _xxteaSignLength, static_cast<uint32_t>(length - _xxteaSignLength),
                                             reinterpret_cast<const unsigned char*>(_xxteaKey),
                                             static_cast<uint32_t>(_xxteaKeyLength), &plainLength);
        // The unscrambled buffer is freed only now because the cipher text was read from it. The
        // new pointer is stored before the null test, so the destructor never sees the freed one.
        std::free(opened->_owned);
        opened->_owned = plain;
        // A ciphertext whose hidden length does not fit: nothing to load.
        if (!plain)
            return false;
        text = plain;
        length = plainLength;
    }
    if (length >= 3 && std::memcmp(text, kStackByteOrderMark, 3) == 0) {
        // Only the reading position moves; the owned pointer still marks the start of the buffer,
        // as free needs it.
        text += 3;
        length -= 3;
    }
    opened->_text = reinterpret_cast<const char*>(text);
    opened->_length = length;
    return true;
}

// Leaves the compiled function on the stack and returns 0, or leaves a message and returns the
// error status. It works on the L it is given, since a require may run in a coroutine with a stack
// of its own.
int LuaStack::luaLoadBuffer(lua_State* L, const char* chunk, int chunkSize, const char* chunkName)
{
    OpenedChunk opened;
    int status;
    if (openChunk(chunk, chunkSize, &opened)) {
        status = luaL_loadbuffer(L, opened.text(), opened.length(), chunkName);
    } else {
        // Pushes a message as the compiler would, so that a chunk that cannot be deciphered takes
        // the same reporting path below. Its status has no case of its own and is logged as
        // unknown.
        lua_pushfstring(L, "cannot decipher chunk %s", chunkName);
        status = LUA_ERRERR;
    }

    if (status == 0)
        return 0;
    // The runtime's own message names the file and the line; it goes first, the fixed text of
    // the status after it.
    if (const char* cause = lua_tostring(L, -1))
        log("[LUA ERROR] %s", cause);
    switch (status) {
    case LUA_ERRSYNTAX:
        log("[LUA ERROR] load \"%s\", error: syntax error during pre-compilation.", chunkName);
        break;
    case LUA_ERRMEM:
        log("[LUA ERROR] load \"%s\", error: memory allocation error.", chunkName);
        break;
    case LUA_ERRFILE:
        log("[LUA ERROR] load \"%s\", error: cannot open/read file.", chunkName);
        break;
    default:
        log("[LUA ERROR] load \"%s\", error: unknown.", chunkName);
        break;
    }
    // A chunk of the installed hot update sets the update aside (the next start runs the
    // packaged scripts); a chunk from anywhere else moves nothing.
    extension::UpgradeDirectory::setAsideFor(chunkName);
    return status;
}

} // namespace rook

// ---------------------------------------------------------------------------------------
// The module searcher

extern "C" int rook_lua_loader(lua_State* L)
{
    // The ending must go before the dots are replaced, or ".lua" would turn into "/lua". For
    // example "game.ui.Menu.lua" becomes "game/ui/Menu".
    std::string name = luaL_checkstring(L, 1);
    if (stackEndsWith(name, ".luac"))
        name.erase(name.size() - 5);
    else if (stackEndsWith(name, ".lua"))
        name.erase(name.size() - 4);
    stackReplaceAll(name, ".", "/");

    lua_getglobal(L, "package");
    lua_getfield(L, -1, "path");
    std::string searchPath = lua_tostring(L, -1) ? lua_tostring(L, -1) : "";
    lua_pop(L, 2);

    rook::FileUtils* files = rook::FileUtils::getInstance();
    std::string tried;
    std::string found;
    rook::Data data;
    size_t begin = 0;
    // One pattern of package.path per round. With "./?.lua;src/?.lua" and the module game/ui, the
    // rounds look for game/ui and then src/game/ui. The first file that exists ends the search.
    while (true) {
        size_t end = searchPath.find(';', begin);
        std::string pattern = searchPath.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
        if (pattern.compare(0, 2, "./") == 0)
            pattern.erase(0, 2);
        if (stackEndsWith(pattern, ".luac"))
            pattern.erase(pattern.size() - 5);
        else if (stackEndsWith(pattern, ".lua"))
            pattern.erase(pattern.size() - 4);
        stackReplaceAll(pattern, "?", name);
        // The compiled file is preferred, then the source, then the bare name. The pattern's own
        // ending was taken off above so that these three can be tried in its place.
        for (const char* suffix : {".luac", ".lua", ""}) {
            tried = pattern + suffix;
            if (files->isFileExist(tried)) {
                data = files->getDataFromFile(tried);
                found = tried;
                break;
            }
        }
        if (!found.empty() || end == std::string::npos)
            break;
        begin = end + 1;
    }

    // Covers both a module that was not found and a file that gave no data. The log names only the
    // last path tried.
    if (data.isNull()) {
        // The update directory is kept: removing a whole hot update because of one missing
        // module is the hot-update code's decision, not the loader's.
        rook::log("can not get file data of %s", tried.c_str());
        return 0;
    }
    auto* engine = rook::LuaEngine::getInstance();
    if (engine->getLuaStack()->luaLoadBuffer(L, reinterpret_cast<const char*>(data.getBytes()),
                                             static_cast<int>(data.getSize()), found.c_str()) != 0 &&
        lua_isstring(L, -1)) {
        // require joins the searchers' messages as they come: on a line of its own, as the
        // runtime's searchers give theirs, the compiler's message is not run into the line before.
        lua_pushfstring(L, "\n\t%s", lua_tostring(L, -1));
        // Removes the original message from under the new one, so the value returned is the one
        // that begins on its own line.
        lua_remove(L, -2);
    }
    return 1;
}
