// The script module "rk.Downloader": scripts make their own downloader, start data and file
// tasks on it and receive progress, file-task success and errors as calls of their functions.
// The script object is a full userdata holding the native downloader; its functions live in a
// callback table kept in the registry under the object's address.
#include <new>
#include <string>

#include "rook/network/Downloader.h"
#include "rook/scripting/lua-bindings/manual/LuaEngine.h"
#include "rook/scripting/lua-bindings/manual/LuaNetworkManual.h"

extern "C" {
#include "lauxlib.h"
#include "lua.h"
}

using rook::network::DownloadTask;
using rook::network::Downloader;
using rook::network::DownloaderHints;

namespace {

// Serves both as the registry name of the metatable that downloaderCheck compares against and as
// the dotted path of the global table that holds "new".
constexpr const char* kDownloaderType = "rk.Downloader";
// The setter names are also the keys of the callback table, so storing and looking up a function
// must use the same constant.
constexpr const char* kOnFileTaskSuccess = "setOnFileTaskSuccess";
constexpr const char* kOnTaskProgress = "setOnTaskProgress";
constexpr const char* kOnTaskError = "setOnTaskError";

// Raises a script error unless argument 1 carries this module's metatable, so callers need no null
// check.
Downloader* downloaderCheck(lua_State* L)
{
    return static_cast<Downloader*>(luaL_checkudata(L, 1, kDownloaderType));
}

// Leaves one new table on the stack, a snapshot: a script that changes it does not touch the task.
// Lengths are passed along, so embedded zero bytes survive.
void downloaderPushTask(lua_State* L, const DownloadTask& task)
{
    lua_newtable(L);
    lua_pushlstring(L, task.identifier.data(), task.identifier.size());
    lua_setfield(L, -2, "identifier");
    lua_pushlstring(L, task.requestURL.data(), task.requestURL.size());
    lua_setfield(L, -2, "requestURL");
    lua_pushlstring(L, task.storagePath.data(), task.storagePath.size());
    lua_setfield(L, -2, "storagePath");
}

// The script state reports go to: the engine's main state (a coroutine that set a callback
// may be gone by the time a report comes).
lua_State* downloaderReportState(lua_State* L)
{
    // The state is picked when a setter runs, not at each report; L serves only when there is no
    // engine with a state.
    rook::LuaEngine* engine = rook::LuaEngine::peekInstance();
    if (engine && engine->getLuaStack() && engine->getLuaStack()->getLuaState())
        return engine->getLuaStack()->getLuaState();
    return L;
}

// Pushes the function the object's callback table holds for the setter; false (nothing
// pushed) when it holds none.
bool downloaderPushCallback(lua_State* L, void* object, const char* setter)
{
    lua_pushlightuserdata(L, object);
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return false;
    }
    lua_getfield(L, -1, setter);
    // Takes the table out from under the function, so success leaves exactly one value more on the
    // stack, which downloaderCall consumes.
    lua_remove(L, -2);
    if (!lua_isfunction(L, -1)) {
        lua_pop(L, 1);
        return false;
    }
    return true;
}

// Calls it protected; an error is dropped.
void downloaderCall(lua_State* L, int arguments)
{
    // A failed call leaves one message in place of the function and its arguments; popping it
    // keeps the stack level across reports.
    if (lua_pcall(L, arguments, 0, 0) != 0)
        lua_pop(L, 1);
}

// In rk.Downloader:new(hints) the class table is argument 1, so hints are read only from two
// arguments on, and from the last one. With {timeoutInSeconds = 10}, argc is 2, that field is set
// and the others keep their defaults. A last argument that is no table yields no object.
int downloaderNew(lua_State* L)
{
    DownloaderHints hints;
    const int argc = lua_gettop(L);
    if (argc >= 2) {
        if (!lua_istable(L, argc))
            return 0;
        // argc is an absolute index, so the fetched fields piling up above it do not shift it:
        // with argc 2 they land at 3, 4 and 5, and one pop removes them.
        lua_getfield(L, argc, "countOfMaxProcessingTasks");
        if (!lua_isnil(L, -1))
            hints.countOfMaxProcessingTasks = static_cast<uint32_t>(lua_tointeger(L, -1));
        lua_getfield(L, argc, "timeoutInSeconds");
        if (!lua_isnil(L, -1))
            hints.timeoutInSeconds = static_cast<uint32_t>(lua_tointeger(L, -1));
        lua_getfield(L, argc, "tempFileNameSuffix");
        if (!lua_isnil(L, -1)) {
            size_t length = 0;
            const char* suffix = lua_tolstring(L, -1, &length);
            hints.tempFileNameSuffix = suffix ? std::string(suffix, length) : std::string();
        }
        lua_pop(L, 3);
    }
    void* memory = lua_newuserdata(L, sizeof(Downloader));
    // Lua owns the memory and the object is built inside it. The metatable comes after the
    // constructor, so "__gc" cannot meet an unbuilt object.
    new (memory) Downloader(hints);
    luaL_getmetatable(L, kDownloaderType);
    lua_setmetatable(L, -2);
    // A light userdata key is just the address and does not keep the object alive. The rawset pops
    // key and table, which leaves the userdata on top as the result.
    lua_pushlightuserdata(L, memory);
    lua_newtable(L);
    lua_rawset(L, LUA_REGISTRYINDEX);
    return 1;
}

// argc counts the object itself, so a URL alone makes 2 and an identifier makes 3. Without a URL
// the call returns nothing.
int downloaderCreateDataTask(lua_State* L)
{
    Downloader* downloader = downloaderCheck(L);
    const int argc = lua_gettop(L);
    if (argc < 2)
        return 0;
    const std::string url = luaL_checkstring(L, 2);
    const std::string identifier = argc >= 3 ? luaL_checkstring(L, 3) : "";
    auto task = downloader->createDownloadDataTask(url, identifier);
    // A refused task has been reported to the error function already.
    if (!task)
        return 0;
    downloaderPushTask(L, *task);
    return 1;
}

// Object, URL and storage path make the minimum of 3; the identifier is the optional fourth.
int downloaderCreateFileTask(lua_State* L)
{
    Downloader* downloader = downloaderCheck(L);
    const int argc = lua_gettop(L);
    if (argc < 3)
        return 0;
    const std::string url = luaL_checkstring(L, 2);
    const std::string storagePath = luaL_checkstring(L, 3);
    const std::string identifier = argc >= 4 ? luaL_checkstring(L, 4) : "";
    auto task = downloader->createDownloadFileTask(url, storagePath, identifier);
    if (!task)
        return 0;
    downloaderPushTask(L, *task);
    return 1;
}

// Stores the function under the setter's name; false when the call is not one to act on.
bool downloaderStoreCallback(lua_State* L, const char* setter)
{
    downloaderCheck(L);
    if (lua_gettop(L) != 2)
        return false;
    // A wrong argument type raises an error, while a wrong argument count only makes the setter do
    // nothing.
    luaL_argcheck(L, lua_isfunction(L, 2), 2, "should be a function");
    lua_pushlightuserdata(L, lua_touserdata(L, 1));
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return false;
    }
    lua_pushvalue(L, 2);
    // Replaces any function stored earlier under this name; reports look the function up afresh,
    // so the next one calls the new function.
    lua_setfield(L, -2, setter);
    lua_pop(L, 1);
    return true;
}

int downloaderSetOnFileTaskSuccess(lua_State* L)
{
    if (!downloaderStoreCallback(L, kOnFileTaskSuccess))
        return 0;
    void* object = lua_touserdata(L, 1);
    lua_State* state = downloaderReportState(L);
    // The closure holds the object's address, not the function, which stays in the registry where
    // the garbage collector can see it.
    downloaderCheck(L)->onFileTaskSuccess = [state, object](const DownloadTask& task) {
        if (!downloaderPushCallback(state, object, kOnFileTaskSuccess))
            return;
        downloaderPushTask(state, task);
        downloaderCall(state, 1);
    };
    return 0;
}

int downloaderSetOnTaskProgress(lua_State* L)
{
    if (!downloaderStoreCallback(L, kOnTaskProgress))
        return 0;
    void* object = lua_touserdata(L, 1);
    lua_State* state = downloaderReportState(L);
    downloaderCheck(L)->onTaskProgress = [state, object](const DownloadTask& task, int64_t received, int64_t total,
                                                         int64_t expected) {
        if (!downloaderPushCallback(state, object, kOnTaskProgress))
            return;
        downloaderPushTask(state, task);
        // The script function gets four arguments: the task table, then received, total and
        // expected, in that order.
        lua_pushnumber(state, static_cast<lua_Number>(received));
        lua_pushnumber(state, static_cast<lua_Number>(total));
        lua_pushnumber(state, static_cast<lua_Number>(expected));
        downloaderCall(state, 4);
    };
    return 0;
}

int downloaderSetOnTaskError(lua_State* L)
{
    if (!downloaderStoreCallback(L, kOnTaskError))
        return 0;
    void* object = lua_touserdata(L, 1);
    lua_State* state = downloaderReportState(L);
    downloaderCheck(L)->onTaskError = [state, object](const DownloadTask& task, int code, int internal,
                                                      const std::string& text) {
        if (!downloaderPushCallback(state, object, kOnTaskError))
            return;
        downloaderPushTask(state, task);
        // Both codes go out as numbers, between the task table and the text; the 4 below must
        // match these pushes.
        lua_pushnumber(state, code);
        lua_pushnumber(state, internal);
        lua_pushlstring(state, text.data(), text.size());
        downloaderCall(state, 4);
    };
    return 0;
}

// Runs as "__gc". Only the destructor is called, with no delete, because Lua frees the userdata's
// memory itself.
int downloaderCollect(lua_State* L)
{
    Downloader* downloader = downloaderCheck(L);
    // The downloader goes with its object: its tasks are cancelled and report nothing more.
    downloader->~Downloader();
    // Clearing the entry releases the callback table; the registry would otherwise hold it and its
    // functions after the object is gone.
    lua_pushlightuserdata(L, downloader);
    lua_pushnil(L);
    lua_rawset(L, LUA_REGISTRYINDEX);
    return 0;
}

int downloaderToString(lua_State* L)
{
    lua_pushstring(L, "[rk.Downloader]");
    return 1;
}

} // namespace

int lua_rook_openDownloader(lua_State* L)
{
    static const luaL_Reg methods[] = {
        {"createDownloadDataTask", downloaderCreateDataTask},
        {"createDownloadFileTask", downloaderCreateFileTask},
        {"setOnFileTaskSuccess", downloaderSetOnFileTaskSuccess},
        {"setOnTaskProgress", downloaderSetOnTaskProgress},
        {"setOnTaskError", downloaderSetOnTaskError},
        {"__gc", downloaderCollect},
        {"__tostring", downloaderToString},
        {nullptr, nullptr},
    };
    static const luaL_Reg functions[] = {
        {"new", downloaderNew},
        {nullptr, nullptr},
    };
    luaL_newmetatable(L, kDownloaderType);
    // The metatable is its own "__index", so method lookups on an object find the rows registered
    // into it below.
    lua_pushvalue(L, -1);
    lua_setfield(L, -2, "__index");
    luaL_register(L, nullptr, methods);
    lua_pop(L, 1);
    // The dotted name makes luaL_register find or create "Downloader" inside the global "rk", so a
    // table "rk" that already exists is extended, not replaced.
    luaL_register(L, kDownloaderType, functions);
    lua_pop(L, 1);
    return 1;
}
