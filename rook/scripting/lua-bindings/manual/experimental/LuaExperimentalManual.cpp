// The fast tile map layer's getTileGIDAt: a cell's GID and its flip flags as two results.
#include "rook/scripting/lua-bindings/manual/experimental/LuaExperimentalManual.h"

#include "rook/scene/tilemap/FastTMXLayer.h"
#include "rook/scripting/lua-bindings/manual/LuaManualSupport.h"

namespace {

// getTileGIDAt(coordinate [, flags placeholder]) -> GID, flags. The flags come as the signed
// 32-bit value of the tile's top three bits (a horizontal flip is negative), 0 when not asked
// for. A coordinate that is no table, or a placeholder that is no number, gives no result.
int experimentalTMXLayerGetTileGIDAt(lua_State* L)
{
    static LuaSelfCache self;
    const int argc = manual_argc(L);
    if (argc != 1 && argc != 2)
        return manual_wrong_count(L, RK_MANUAL_COUNT_TEXT_BLANK, "rkexp.TMXLayer:getTileGIDAt", argc, 1);
    auto* layer = luaconv_self<rook::experimental::TMXLayer>(L, "rkexp.TMXLayer", self,
                                                           "lua_rook_experimental_TMXLayer_getTileGIDAt");
    rook::Vec2 cell;
    int placeholder = 0;
    if (!luaconv_read_vec2(L, 2, &cell) || (argc == 2 && !luaconv_read_int32(L, 3, &placeholder)))
        return 0;
    auto flags = static_cast<rook::TMXTileFlags>(0);
    const uint32_t gid = layer->getTileGIDAt(cell, argc == 2 ? &flags : nullptr);
    lua_pushnumber(L, gid);
    lua_pushnumber(L, static_cast<int32_t>(static_cast<uint32_t>(flags)));
    return 2;
}

} // namespace

int lua_rook_experimental_register_manual(lua_State* L)
{
    if (L)
        manual_set_row(L, "rkexp.TMXLayer", "getTileGIDAt", experimentalTMXLayerGetTileGIDAt);
    return 0;
}
