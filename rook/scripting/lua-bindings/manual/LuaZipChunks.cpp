#include "rook/scripting/lua-bindings/manual/LuaZipChunks.h"

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "rook/foundation/Log.h"
#include "rook/foundation/XXTEA.h"
#include "rook/foundation/ZipUtils.h"
#include "rook/platform-ios/FileUtils.h"
#include "rook/scripting/lua-bindings/manual/LuaStack.h"

extern "C" {
#include "lauxlib.h"
#include "lua.h"
}

bool luaZipChunkModuleName(const std::string& entry, std::string* module)
{
    const bool drive = entry.size() >= 2 && entry[1] == ':' &&
                       ((entry[0] >= 'A' && entry[0] <= 'Z') || (entry[0] >= 'a' && entry[0] <= 'z'));
    if (entry.empty() || entry[0] == '/' || entry[0] == '\\' || drive)
        return false;
    // No ".." part between separators.
    size_t start = 0;
    while (start <= entry.size()) {
        size_t end = entry.find_first_of("/\\", start);
        if (end == std::string::npos)
            end = entry.size();
        if (entry.compare(start, end - start, "..") == 0)
            return false;
        start = end + 1;
    }
    std::string name = entry;
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos) {
        const std::string suffix = name.substr(dot);
        if (suffix == ".lua" || suffix == ".luac")
            name.erase(dot);
    }
    for (char& c : name) {
        if (c == '/' || c == '\\')
            c = '.';
    }
    if (module)
        *module = name;
    return true;
}

bool luaLoadZipChunks(lua_State* L, const void* archive, size_t size, const LuaZipChunkLoader& load)
{
    std::unique_ptr<rook::ZipFile> zip(rook::ZipFile::createWithBuffer(archive, static_cast<unsigned long>(size)));
    if (!zip)
        return false;
    const int top = lua_gettop(L);
    lua_getglobal(L, "package");
    lua_getfield(L, -1, "preload");
    if (!lua_istable(L, -1)) {
        lua_settop(L, top);
        return true;
    }
    const int preload = lua_gettop(L);

    const size_t budget = rook::ZipUtils::getMaxInflatedSize();
    size_t inflated = 0;
    for (std::string entry = zip->getFirstFilename(); !entry.empty(); entry = zip->getNextFilename()) {
        std::string module;
        if (!luaZipChunkModuleName(entry, &module)) {
            rook::log("[LUA ERROR] zip entry \"%s\" skipped: not a name inside the archive", entry.c_str());
            continue;
        }
        ssize_t length = 0;
        unsigned char* bytes = zip->getFileData(entry, &length);
        if (!bytes || length <= 0) {
            std::free(bytes);
            continue;
        }
        inflated += static_cast<size_t>(length);
        if (inflated > budget || length > INT_MAX) {
            std::free(bytes);
            rook::log("[LUA ERROR] zip archive inflates beyond %zu bytes: entries from \"%s\" on skipped", budget,
                      entry.c_str());
            break;
        }
        if (load(L, reinterpret_cast<const char*>(bytes), static_cast<int>(length), module.c_str()) == 0) {
            lua_pushstring(L, module.c_str());
            lua_insert(L, -2);
            lua_rawset(L, preload);
        }
        lua_settop(L, preload);
        std::free(bytes);
    }
    lua_settop(L, top);
    return true;
}

namespace rook {

int LuaStack::luaLoadChunksFromZIP(lua_State* L)
{
    if (lua_gettop(L) == 0)
        return 0;
    if (lua_type(L, -1) != LUA_TSTRING && lua_type(L, -1) != LUA_TNUMBER)
        return luaL_error(L, "LuaLoadChunksFromZIP: the archive name must be a string, got %s",
                          luaL_typename(L, -1));
    const std::string name = lua_tostring(L, -1);
    lua_settop(L, 0);

    FileUtils* files = FileUtils::getInstance();
    const Data data = files->getDataFromFile(files->fullPathForFilename(name));
    lua_pushboolean(L, loadChunksFromZipData(L, data.getBytes(), static_cast<size_t>(data.getSize())));
    return 1;
}

bool LuaStack::loadChunksFromZipData(lua_State* L, const unsigned char* bytes, size_t size)
{
    if (!bytes || size == 0)
        return false;
    auto load = [this](lua_State* state, const char* chunk, int length, const char* chunkName) {
        return luaLoadBuffer(state, chunk, length, chunkName);
    };
    const auto signLength = static_cast<size_t>(_xxteaSignLength);
    if (_protectionEnabled && size >= signLength && std::memcmp(bytes, _xxteaSign, signLength) == 0) {
        if (size - signLength > UINT32_MAX)
            return false;
        uint32_t plainLength = 0;
        unsigned char* plain = xxtea_decrypt(bytes + signLength, static_cast<uint32_t>(size - signLength),
                                             reinterpret_cast<const unsigned char*>(_xxteaKey),
                                             static_cast<uint32_t>(_xxteaKeyLength), &plainLength);
        const bool opened = plain && luaLoadZipChunks(L, plain, plainLength, load);
        std::free(plain);
        return opened;
    }
    return luaLoadZipChunks(L, bytes, size, load);
}

} // namespace rook
