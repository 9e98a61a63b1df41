// Hand-written rows for whole files read into script strings, the persistent settings object,
// TrueType labels in both argument styles, the debug console from scripts and textures loaded
// in the background with a script completion function.
#include <chrono>
#include <climits>
#include <memory>
#include <string>
#include <thread>

#include "rook/foundation/Console.h"
#include "rook/foundation/Data.h"
#include "rook/foundation/Director.h"
#include "rook/foundation/UserDefault.h"
#include "rook/foundation/legacy/String.h"
#include "rook/platform-ios/FileUtils.h"
#include "rook/renderer/Texture2D.h"
#include "rook/renderer/TextureCache.h"
#include "rook/scene/label/Label.h"
#include "rook/scripting/lua-bindings/manual/LuaCheckedNumbers.h"
#include "rook/scripting/lua-bindings/manual/LuaEngine.h"
#include "rook/scripting/lua-bindings/manual/LuaManualRows.h"
#include "rook/scripting/lua-bindings/manual/LuaManualSupport.h"

namespace {
// The engine's script stack when it still runs on the state a row was called in; null when the
// engine or that state is gone.
rook::LuaStack* fileManualStack(lua_State* L)
{
    rook::LuaEngine* engine = rook::LuaEngine::peekInstance();
    if (!engine || engine->getLuaStack()->getLuaState() != L)
        return nullptr;
    return engine->getLuaStack();
}
} // namespace

// ---- Files and settings --------------------------------------------------------------------------

int tolua_rook_FileUtils_getStringFromFile(lua_State* L)
{
    const int argc = manual_argc(L);
    std::string name;
    if (argc != 1 || !luaconv_read_string(L, 2, &name))
        return manual_wrong_count(L, RK_MANUAL_COUNT_TEXT, "rk.FileUtils:getStringFromFile", argc, 1);
    rook::FileUtils* files = rook::FileUtils::getInstance();
    rook::__String* text = rook::__String::createWithContentsOfFile(files->fullPathForFilename(name));
    // The text up to its first zero byte.
    lua_pushstring(L, text ? text->getCString() : "");
    return 1;
}

int tolua_rook_FileUtils_getDataFromFile(lua_State* L)
{
    const int argc = manual_argc(L);
    std::string name;
    if (argc != 1 || !luaconv_read_string(L, 2, &name))
        return manual_wrong_count(L, RK_MANUAL_COUNT_TEXT, "rk.FileUtils:getDataFromFile", argc, 1);
    const rook::Data data = rook::FileUtils::getInstance()->getDataFromFile(name);
    if (data.isNull())
        lua_pushnil(L);
    else
        lua_pushlstring(L, reinterpret_cast<const char*>(data.getBytes()), static_cast<size_t>(data.getSize()));
    return 1;
}

int tolua_rook_UserDefault_getInstance(lua_State* L)
{
    const int argc = manual_argc(L);
    if (argc != 0)
        return manual_wrong_count(L, RK_MANUAL_COUNT_TEXT, "rk.UserDefault:getInstance", argc, 0);
    tolua_pushusertype(L, rook::UserDefault::getInstance(), "rk.UserDefault");
    return 1;
}

// ---- TrueType labels -----------------------------------------------------------------------------

namespace {
bool fileManualIsTextArg(lua_State* L, int index)
{
    return lua_type(L, index) == LUA_TSTRING || lua_type(L, index) == LUA_TNUMBER;
}

bool fileManualOptional(lua_State* L, int index, int type)
{
    return lua_isnone(L, index) || lua_type(L, index) == type;
}
} // namespace

int tolua_rook_Label_createWithTTF(lua_State* L)
{
    const int argc = manual_argc(L);
    tolua_Error err;
    // Text, font file and size, then optional dimensions and alignments.
    if (argc >= 3 && argc <= 6 && tolua_isusertable(L, 1, "rk.Label", 0, &err) && fileManualIsTextArg(L, 2) &&
        fileManualIsTextArg(L, 3) && lua_type(L, 4) == LUA_TNUMBER && fileManualOptional(L, 5, LUA_TTABLE) &&
        fileManualOptional(L, 6, LUA_TNUMBER) && fileManualOptional(L, 7, LUA_TNUMBER)) {
        const std::string text = lua_tostring(L, 2);
        const std::string font = lua_tostring(L, 3);
        const auto size = static_cast<float>(lua_tonumber(L, 4));
        rook::Size dimensions = rook::Size::ZERO;
        if (lua_istable(L, 5))
            luaconv_read_size(L, 5, &dimensions);
        const int h = luaconv_check_int(L, manual_number(L, 6, 0), "rk.Label:createWithTTF: the horizontal alignment");
        const int v = luaconv_check_int(L, manual_number(L, 7, 0), "rk.Label:createWithTTF: the vertical alignment");
        luaconv_push_object(L, "rk.Label",
                            rook::Label::createWithTTF(text, font, size, dimensions, static_cast<rook::TextHAlignment>(h),
                                                       static_cast<rook::TextVAlignment>(v)));
        return 1;
    }
    // A TTF configuration, the text, then an optional alignment and line width.
    if (argc < 2 || argc > 4)
        return manual_wrong_count(L, "%s has wrong number of arguments: %d, was expecting %d\n ",
                                  "rk.Label:createWithTTF", argc, 2);
    rook::TTFConfig config;
    std::string text;
    if (!luaconv_read_ttf_config(L, 2, &config) || !luaconv_read_string(L, 3, &text))
        return 0;
    const int h = luaconv_check_int(L, manual_number(L, 4, 1), "rk.Label:createWithTTF: the alignment");
    const int width = luaconv_check_int(L, manual_number(L, 5, 0), "rk.Label:createWithTTF: the line width");
    luaconv_push_object(L, "rk.Label",
                        rook::Label::createWithTTF(config, text, static_cast<rook::TextHAlignment>(h), width));
    return 1;
}

// ---- Console -----------------------------------------------------------------------------------

// The longest a script's wait may block the frame (and the engine thread with it).
constexpr int kConsoleMaxWaitSeconds = 60;

int tolua_rook_Console_wait(lua_State* L)
{
    const int argc = manual_argc(L);
    if (argc != 1)
        return manual_wrong_count(L, "%s has wrong number of arguments: %d, was expecting %d", "rk.Console:wait", argc, 1);
    // The frame waits with the caller: at most a minute (a longer wait is refused).
    double seconds = 0;
    if (luaconv_read_number(L, 2, &seconds) &&
        luaconv_check_int(L, seconds, "rk.Console:wait: the seconds", INT_MIN, kConsoleMaxWaitSeconds) > 0)
        std::this_thread::sleep_for(std::chrono::seconds(static_cast<int>(seconds)));
    return 0;
}

int tolua_rook_Console_send(lua_State* L)
{
    const int argc = manual_argc(L);
    if (argc != 2)
        return manual_wrong_count(L, "%s has wrong number of arguments: %d, was expecting %d", "rk.Console:send", argc, 2);
    auto* console = luaconv_receiver<rook::Console>(L, "rk.Console", "lua_rook_Console_send");
    int fd = 0;
    std::string text;
    if (!luaconv_read_int32(L, 2, &fd) || !luaconv_read_string(L, 3, &text))
        return 0;
    // Through the console: text for a client that has gone away is dropped rather than written
    // to whatever now holds its descriptor, and it keeps its place among the line's output.
    console->sendToConsole(fd, text.data(), text.size(), 0);
    return 0;
}

int tolua_rook_Console_addCommand(lua_State* L)
{
    const int argc = manual_argc(L);
    if (argc != 2)
        return manual_wrong_count(L, "%s has wrong number of arguments: %d, was expecting %d", "rk.Console:addCommand",
                                  argc, 2);
    auto* console = luaconv_receiver<rook::Console>(L, "rk.Console", "lua_rook_Console_addCommand");
    rook::ValueMap descriptor;
    if (!luaconv_read_value_map(L, 2, &descriptor))
        return 0;
    auto text = [&descriptor](const char* key) {
        auto it = descriptor.find(key);
        return it == descriptor.end() ? std::string() : it->second.asString();
    };
    const std::string name = text("name");
    const std::string help = text("help");
    const int handler = manual_store_function(L, 3);
    rook::ScriptHandlerMgr::getInstance()->registerCustomScriptHandler(console, handler);
    // A script command: the console runs it on the engine thread, where scripts live.
    console->addScriptCommand(rook::Console::Command(name, help, [L, handler](int fd, const std::string& args) {
        rook::LuaStack* stack = fileManualStack(L);
        if (!stack)
            return;
        lua_pushnumber(L, fd);
        lua_pushstring(L, args.c_str());
        stack->executeFunctionByHandler(handler, 2);
    }));
    return manual_self(L);
}

// ---- Background texture loads ------------------------------------------------------------------

int tolua_rook_TextureCache_addImageAsync(lua_State* L)
{
    const int argc = manual_argc(L);
    if (argc != 2)
        return manual_wrong_count(L, "%s function of TextureCache has wrong number of arguments: %d, was expecting %d\n",
                                  "rk.TextureCache:addImageAsync", argc, 1);
    auto* cache = luaconv_receiver<rook::TextureCache>(L, "rk.TextureCache", "lua_rook_TextureCache_addImageAsync");
    const std::string path = lua_type(L, 2) == LUA_TSTRING || lua_type(L, 2) == LUA_TNUMBER ? lua_tostring(L, 2) : "";
    const int handler = manual_store_function(L, 3);
    // Shared by the copies the cache may make of the callback, so that the script function runs
    // once and its handler is released once.
    auto pending = std::make_shared<bool>(true);
    cache->addImageAsync(path, [L, handler, pending](rook::Texture2D* texture) {
        if (!*pending)
            return;
        *pending = false;
        rook::LuaStack* stack = fileManualStack(L);
        if (!stack)
            return;
        luaconv_push_object(L, "rk.Texture2D", texture);
        stack->executeFunctionByHandler(handler, 1);
        manual_release_handler(handler);
    });
    return 0;
}

// ---- Rows of the generated classes that these rows rely on (set only where missing) ------------

int tolua_rook_Director_getTextureCache(lua_State* L)
{
    luaconv_push_object(L, "rk.TextureCache", rook::Director::getInstance()->getTextureCache());
    return 1;
}

int tolua_rook_TextureCache_addImage(lua_State* L)
{
    auto* cache = luaconv_receiver<rook::TextureCache>(L, "rk.TextureCache", "lua_rook_TextureCache_addImage");
    const std::string path = manual_string(L, 2, "");
    luaconv_push_object(L, "rk.Texture2D", cache->addImage(path));
    return 1;
}

int tolua_rook_FileUtils_getInstance(lua_State* L)
{
    tolua_pushusertype(L, rook::FileUtils::getInstance(), "rk.FileUtils");
    return 1;
}

int tolua_rook_Label_getString(lua_State* L)
{
    lua_pushstring(L, luaconv_receiver<rook::Label>(L, "rk.Label", "lua_rook_Label_getString")->getString().c_str());
    return 1;
}
