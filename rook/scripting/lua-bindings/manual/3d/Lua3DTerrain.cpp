/*
 * Builds terrains from script tables and answers height queries on them. Creation fills a
 * TerrainData record field by field, hands it to the engine with a crack fix type and pushes the
 * result as a script object. A height query picks its overload from the argument count and from
 * which values convert, and a mismatch is reported as a wrong count. Arguments start at stack
 * index 2, because index 1 holds the receiver, which manual_argc leaves out.
 */
#include "rook/scripting/lua-bindings/manual/3d/Lua3DTerrain.h"

#include <string>

#include "rook/scripting/lua-bindings/manual/LuaManualSupport.h"

namespace {

constexpr const char* kStaticCountText = "%s has wrong number of arguments: %d, was expecting %d\n ";

} // namespace

bool luaconv_read_terrain_data(lua_State* L, int lo, rook::Terrain::TerrainData* out)
{
    if (!L || !out || !lua_istable(L, lo))
        return false;
    // Each pushed field shifts relative indexes, so a table given as -1 would no longer be found
    // after the first lua_getfield.
    lo = toluafix_absolute_index(L, lo);
    lua_getfield(L, lo, "_chunkSize");
    if (lua_isnil(L, -1))
        out->_chunkSize = rook::Size(32, 32);
    else if (lua_istable(L, -1))
        luaconv_read_size(L, lua_gettop(L), &out->_chunkSize);
    lua_pop(L, 1);
    out->_heightMapSrc = luaconv_string_field(L, lo, "_heightMapSrc");
    out->_alphaMapSrc = luaconv_string_field(L, lo, "_alphaMapSrc");
    lua_getfield(L, lo, "_detailMaps");
    if (lua_istable(L, -1)) {
        const int maps = lua_gettop(L);
        const int count = static_cast<int>(lua_objlen(L, maps));
        // Script arrays start at 1 and the record's slots at 0: of six maps, entries 1 to 4 fill
        // slots 0 to 3 and the last two are skipped. An entry that is no table leaves its slot
        // alone and does not end the loop.
        for (int i = 1; i <= count && i <= 4; ++i) {
            lua_rawgeti(L, maps, i);
            if (lua_istable(L, -1)) {
                const int element = lua_gettop(L);
                rook::Terrain::DetailMap& slot = out->_detailMaps[i - 1];
                slot._detailMapSrc = luaconv_string_field(L, element, "_detailMapSrc");
                slot._detailMapSize = static_cast<float>(luaconv_number_field(L, element, "_detailMapSize", 0));
            }
            lua_pop(L, 1);
        }
    }
    lua_pop(L, 1);
    out->_mapHeight = static_cast<float>(luaconv_number_field(L, lo, "_mapHeight", 2));
    out->_mapScale = static_cast<float>(luaconv_number_field(L, lo, "_mapScale", 0.1));
    lua_getfield(L, lo, "_detailMapAmount");
    int amount = 0;
    luaconv_read_int32(L, lua_gettop(L), &amount);
    out->_detailMapAmount = amount;
    lua_pop(L, 1);
    out->_skirtHeightRatio = static_cast<float>(luaconv_number_field(L, lo, "_skirtHeightRatio", 1));
    return true;
}

int lua_rook_3d_Terrain_create(lua_State* L)
{
    const int argc = manual_argc(L);
    if (argc != 1 && argc != 2)
        return manual_wrong_count(L, kStaticCountText, "rk.Terrain:create", argc, 1);
    rook::Terrain::TerrainData data;
    bool ok = luaconv_read_terrain_data(L, 2, &data);
    int crackFix = static_cast<int>(rook::Terrain::CrackFixType::Stitch);
    // A crack fix argument that is given must convert; Stitch stands only when it is left out.
    if (argc == 2)
        ok = luaconv_read_int32(L, 3, &crackFix) && ok;
    if (!ok)
        return luaconv_invalid_arguments(L, "lua_rook_3d_Terrain_create");
    rook::Terrain* terrain = rook::Terrain::create(data, static_cast<rook::Terrain::CrackFixType>(crackFix));
    luaconv_push_object(L, "rk.Terrain", terrain);
    return 1;
}

int lua_rook_3d_Terrain_getHeight(lua_State* L)
{
    const int argc = manual_argc(L);
    static LuaSelfCache self;
    auto wrong = [L, argc] { return manual_wrong_count(L, RK_MANUAL_COUNT_TEXT_BLANK, "rk.Terrain:getHeight", argc, 2); };
    if (argc < 1 || argc > 3)
        return wrong();
    auto* terrain = luaconv_self<rook::Terrain>(L, "rk.Terrain", self, "lua_rook_3d_Terrain_getHeight");
    double x = 0, z = 0;
    rook::Vec2 position;
    rook::Vec3 normal;
    if (argc == 3) {
        // The third argument has to convert to a vector for the call to be accepted, but its
        // values are dropped.
        rook::Vec3 ignored;
        if (!luaconv_read_number(L, 2, &x) || !luaconv_read_number(L, 3, &z) || !luaconv_read_vec3(L, 4, &ignored))
            return wrong();
        // getHeight fills normal, so it must run before the vector is pushed as the second result.
        lua_pushnumber(L, terrain->getHeight(static_cast<float>(x), static_cast<float>(z), &normal));
        luaconv_push_vec3(L, normal);
        return 2;
    }
    if (argc == 2) {
        // A destination vector of the engine's own has no script class: nil stands for it.
        if (luaconv_read_vec2(L, 2, &position) && lua_isnil(L, 3)) {
            lua_pushnumber(L, terrain->getHeight(position, &normal));
            luaconv_push_vec3(L, normal);
            return 2;
        }
        if (!luaconv_read_number(L, 2, &x) || !luaconv_read_number(L, 3, &z))
            return wrong();
        lua_pushnumber(L, terrain->getHeight(static_cast<float>(x), static_cast<float>(z)));
        return 1;
    }
    if (!luaconv_read_vec2(L, 2, &position))
        return wrong();
    lua_pushnumber(L, terrain->getHeight(position));
    return 1;
}

