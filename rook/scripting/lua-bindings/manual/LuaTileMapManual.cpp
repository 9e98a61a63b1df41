// Hand-written rows of tile maps: the properties of a tile by GID, and the cells of a tile layer
// read with their flip flags or replaced as a whole.
#include <cstdlib>

#include "rook/foundation/Truncate.h"
#include "rook/scene/tilemap/TMXLayer.h"
#include "rook/scene/tilemap/TMXTiledMap.h"
#include "rook/scripting/lua-bindings/manual/LuaManualRows.h"
#include "rook/scripting/lua-bindings/manual/LuaManualSupport.h"

namespace {
rook::TMXTiledMap* tileMapManualMap(lua_State* L, const char* binding)
{
    return luaconv_receiver<rook::TMXTiledMap>(L, "rk.TMXTiledMap", binding);
}

rook::TMXLayer* tileMapManualLayer(lua_State* L, const char* binding)
{
    return luaconv_receiver<rook::TMXLayer>(L, "rk.TMXLayer", binding);
}
} // namespace

int tolua_rook_TMXTiledMap_getPropertiesForGID(lua_State* L)
{
    const int argc = manual_argc(L);
    if (argc != 1)
        return manual_wrong_count(L, RK_MANUAL_COUNT_TEXT_BLANK, "rk.TMXTiledMap:getPropertiesForGID", argc, 1);
    auto* map = tileMapManualMap(L, "lua_rook_TMXTiledMap_getPropertiesForGID");
    int gid = 0;
    if (!luaconv_read_int32(L, 2, &gid))
        return 0;
    luaconv_push_value(L, map->getPropertiesForGID(gid));
    return 1;
}

int tolua_rook_TMXLayer_getTileGIDAt(lua_State* L)
{
    const int argc = manual_argc(L);
    if (argc != 1 && argc != 2)
        return manual_wrong_count(L, RK_MANUAL_COUNT_TEXT_BLANK, "rk.TMXLayer:getTileGIDAt", argc, 1);
    auto* layer = tileMapManualLayer(L, "lua_rook_TMXLayer_getTileGIDAt");
    rook::Vec2 cell;
    int flags = 0;
    if (!luaconv_read_vec2(L, 2, &cell) || (argc == 2 && !luaconv_read_int32(L, 3, &flags)))
        return 0;
    // The layer reads cells outside it as empty.
    auto tileFlags = static_cast<rook::TMXTileFlags>(flags);
    const uint32_t gid = layer->getTileGIDAt(cell, argc == 2 ? &tileFlags : nullptr);
    lua_pushnumber(L, gid);
    lua_pushnumber(L, argc == 2 ? static_cast<lua_Number>(static_cast<uint32_t>(tileFlags)) : 0);
    return 2;
}

int tolua_rook_TMXLayer_setTiles(lua_State* L)
{
    const int argc = manual_argc(L);
    if (argc != 1)
        return manual_wrong_count(L, RK_MANUAL_COUNT_TEXT_BLANK, "rk.TMXLayer:setTiles", argc, 1);
    auto* layer = tileMapManualLayer(L, "lua_rook_TMXLayer_setTiles");
    const size_t n = lua_istable(L, 2) ? lua_objlen(L, 2) : 0;
    if (n == 0)
        return luaL_error(L, "Table's len equal 0");
    // The layer reads one value per cell: a shorter array is refused before anything changes.
    const rook::Size& size = layer->getLayerSize();
    const auto cells = static_cast<size_t>(size.width > 0 ? size.width : 0) * static_cast<size_t>(size.height > 0 ? size.height : 0);
    if (n < cells)
        return luaL_error(L, "rk.TMXLayer:setTiles: %d tile values for a layer of %d cells", static_cast<int>(n),
                          static_cast<int>(cells));
    // C-allocated: the layer frees its tile array with the C allocator.
    auto* tiles = static_cast<uint32_t*>(std::malloc(n * sizeof(uint32_t)));
    if (!tiles)
        return luaL_error(L, "Allocate uint32_t array in the lua_rook_TMXLayer_setTiles failed!");
    for (size_t i = 0; i < n; ++i) {
        lua_rawgeti(L, 2, static_cast<int>(i + 1));
        const double v = lua_isnumber(L, -1) ? lua_tonumber(L, -1) : 0.0;
        lua_pop(L, 1);
        // Modulo 2^32, so that the negative numbers the bit library gives for flagged GIDs keep
        // their bits; a NaN reads 0 and a number beyond the 64-bit range its end.
        tiles[i] = static_cast<uint32_t>(rook::truncateTo<long long>(v));
    }
    if (!layer->setTiles(tiles, n))
        std::free(tiles);
    return manual_self(L);
}

// ---- Rows of the generated classes that these rows rely on (set only where missing) ------------

int tolua_rook_TMXTiledMap_create(lua_State* L)
{
    const std::string file = manual_string(L, 2, "");
    luaconv_push_object(L, "rk.TMXTiledMap", rook::TMXTiledMap::create(file));
    return 1;
}

int tolua_rook_TMXTiledMap_getLayer(lua_State* L)
{
    auto* map = tileMapManualMap(L, "lua_rook_TMXTiledMap_getLayer");
    const std::string name = manual_string(L, 2, "");
    luaconv_push_object(L, "rk.TMXLayer", map->getLayer(name));
    return 1;
}
