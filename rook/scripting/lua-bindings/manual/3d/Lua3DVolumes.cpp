// The rows and fields of the bounding volumes: "rk.AABB", "rk.OBB" and "rk.Ray". Values made by
// "new" belong to their script value; a sprite's box (rk.Sprite3D:getAABB) belongs to the sprite
// and is emptied with it, after which its rows and fields refuse it. Every field is a {x, y, z}
// table, read as a new table and written from one. The engine's own vector arrays have no script
// class: where a row names one, only nil stands for it.
#include <iterator>
#include <new>
#include <string>

#include "rook/3d/AABB.h"
#include "rook/3d/OBB.h"
#include "rook/3d/Ray.h"
#include "rook/scripting/lua-bindings/manual/3d/Lua3DManual.h"
#include "rook/scripting/lua-bindings/manual/LuaManualSupport.h"

namespace {

// ---- Shared steps ------------------------------------------------------------------------------

// Refuses a call with another count than `expected`; the row's script name is "<type>:<row>".
bool volumeCountIs(lua_State* L, const char* type, const char* row, int expected)
{
    const int argc = manual_argc(L);
    if (argc == expected)
        return true;
    const std::string message = std::string(type) + ":" + row;
    manual_wrong_count(L, RK_MANUAL_COUNT_TEXT_BLANK, message.c_str(), argc, expected);
    return false;
}

// The object of argument 1, or the invalid-object error ("lua_rook_3d_<Short>_<row>").
template <class T>
T* volumeSelf(lua_State* L, const char* type, const char* row)
{
    const std::string binding = std::string("lua_rook_3d_") + (type + 3) + "_" + row;
    return luaconv_receiver<T>(L, type, binding.c_str());
}

// A value made by "new": owned by its script value.
template <class T>
int volumePushNew(lua_State* L, const char* type, T* value)
{
    tolua_pushusertype(L, value, type);
    tolua_register_gc(L, lua_gettop(L));
    return 1;
}

// Fields: a Vec3 member read as a new table, written from a table when the setter is given just
// the object and the value. Each checks its object as the rows do, under the names given when
// the field is registered ("lua_rook_3d_AABB_get__min", "lua_rook_3d_AABB_set__min"): an emptied
// value, the class table, another class's object or a value of another library is refused.
template <class T, rook::Vec3 T::*Field>
struct VolumeFieldNames {
    static inline const char* type = nullptr;
    static inline std::string get, set;
};

template <class T, rook::Vec3 T::*Field>
int volumeGetField(lua_State* L)
{
    using Names = VolumeFieldNames<T, Field>;
    auto* value = luaconv_receiver<T>(L, Names::type, Names::get.c_str());
    luaconv_push_vec3(L, value->*Field);
    return 1;
}

template <class T, rook::Vec3 T::*Field>
int volumeSetField(lua_State* L)
{
    using Names = VolumeFieldNames<T, Field>;
    auto* value = luaconv_receiver<T>(L, Names::type, Names::set.c_str());
    rook::Vec3 v;
    if (lua_gettop(L) == 2 && luaconv_read_vec3(L, 2, &v))
        value->*Field = v;
    return 0;
}

struct VolumeField {
    const char* name;
    lua_CFunction get;
    lua_CFunction set;
};

struct VolumeRow {
    const char* name;
    lua_CFunction row;
};

// An argument that names one of the engine's vector arrays: only nil stands for one, and it is
// never read or written.
bool volumeNoArray(lua_State* L, int index) { return lua_isnil(L, index); }

int volumePushCorners(lua_State* L, const rook::Vec3* corners, int count)
{
    lua_createtable(L, count, 0);
    for (int i = 0; i < count; ++i) {
        luaconv_push_vec3(L, corners[i]);
        lua_rawseti(L, -2, i + 1);
    }
    return 1;
}

// ---- rk.AABB -----------------------------------------------------------------------------------

constexpr const char* kAABB = "rk.AABB";

// new() or new(min, max); a value that does not convert refuses the call as a wrong count.
int aabbNew(lua_State* L)
{
    const int argc = manual_argc(L);
    rook::Vec3 min, max;
    if (argc == 0)
        return volumePushNew(L, kAABB, new rook::AABB());
    if (argc == 2 && luaconv_read_vec3(L, 2, &min) && luaconv_read_vec3(L, 3, &max))
        return volumePushNew(L, kAABB, new rook::AABB(min, max));
    return manual_wrong_count(L, RK_MANUAL_COUNT_TEXT_BLANK, "rk.AABB:AABB", argc, 0);
}

int aabbReset(lua_State* L)
{
    if (!volumeCountIs(L, kAABB, "reset", 0))
        return 0;
    volumeSelf<rook::AABB>(L, kAABB, "reset")->reset();
    return manual_self(L);
}

// set(min, max): nothing when either does not convert.
int aabbSet(lua_State* L)
{
    if (!volumeCountIs(L, kAABB, "set", 2))
        return 0;
    auto* box = volumeSelf<rook::AABB>(L, kAABB, "set");
    rook::Vec3 min, max;
    if (luaconv_read_vec3(L, 2, &min) && luaconv_read_vec3(L, 3, &max))
        box->set(min, max);
    return 0;
}

int aabbTransform(lua_State* L)
{
    if (!volumeCountIs(L, kAABB, "transform", 1))
        return 0;
    auto* box = volumeSelf<rook::AABB>(L, kAABB, "transform");
    rook::Mat4 m;
    if (luaconv_read_mat4(L, 2, &m))
        box->transform(m);
    return 0;
}

int aabbGetCenter(lua_State* L)
{
    if (!volumeCountIs(L, kAABB, "getCenter", 0))
        return 0;
    luaconv_push_vec3(L, volumeSelf<rook::AABB>(L, kAABB, "getCenter")->getCenter());
    return 1;
}

int aabbIsEmpty(lua_State* L)
{
    if (!volumeCountIs(L, kAABB, "isEmpty", 0))
        return 0;
    lua_pushboolean(L, volumeSelf<rook::AABB>(L, kAABB, "isEmpty")->isEmpty());
    return 1;
}

// getCorners(nil): the eight corners as an array of {x, y, z} (the engine's order); nothing for
// any other argument.
int aabbGetCorners(lua_State* L)
{
    if (!volumeCountIs(L, kAABB, "getCorners", 1))
        return 0;
    auto* box = volumeSelf<rook::AABB>(L, kAABB, "getCorners");
    if (!volumeNoArray(L, 2))
        return 0;
    rook::Vec3 corners[8];
    box->getCorners(corners);
    return volumePushCorners(L, corners, 8);
}

// updateMinMax(points, count): the points have no script form, so nothing is taken.
int aabbUpdateMinMax(lua_State* L)
{
    if (!volumeCountIs(L, kAABB, "updateMinMax", 2))
        return 0;
    volumeSelf<rook::AABB>(L, kAABB, "updateMinMax");
    return 0;
}

// containPoint(point): no value when the point does not convert.
int aabbContainPoint(lua_State* L)
{
    if (!volumeCountIs(L, kAABB, "containPoint", 1))
        return 0;
    auto* box = volumeSelf<rook::AABB>(L, kAABB, "containPoint");
    rook::Vec3 point;
    if (!luaconv_read_vec3(L, 2, &point))
        return 0;
    lua_pushboolean(L, box->containPoint(point));
    return 1;
}

// ---- rk.OBB ------------------------------------------------------------------------------------

constexpr const char* kOBB = "rk.OBB";

// new(), new(box) or new(points, count); a box or point array that is not there refuses the call
// as a wrong count (the engine's point arrays have no script form).
int obbNew(lua_State* L)
{
    const int argc = manual_argc(L);
    if (argc == 0)
        return volumePushNew(L, kOBB, new rook::OBB());
    rook::AABB* box = nullptr;
    if (argc == 1 && luaconv_read_nonref_object(L, 2, kAABB, &box) && box)
        return volumePushNew(L, kOBB, new rook::OBB(*box));
    return manual_wrong_count(L, RK_MANUAL_COUNT_TEXT_BLANK, "rk.OBB:OBB", argc, 2);
}

int obbReset(lua_State* L)
{
    if (!volumeCountIs(L, kOBB, "reset", 0))
        return 0;
    volumeSelf<rook::OBB>(L, kOBB, "reset")->reset();
    return manual_self(L);
}

// set(center, x axis, y axis, z axis, extents): nothing unless all five convert.
int obbSet(lua_State* L)
{
    if (!volumeCountIs(L, kOBB, "set", 5))
        return 0;
    auto* box = volumeSelf<rook::OBB>(L, kOBB, "set");
    rook::Vec3 v[5];
    for (int i = 0; i < 5; ++i)
        if (!luaconv_read_vec3(L, i + 2, &v[i]))
            return 0;
    box->set(v[0], v[1], v[2], v[3], v[4]);
    return 0;
}

int obbTransform(lua_State* L)
{
    if (!volumeCountIs(L, kOBB, "transform", 1))
        return 0;
    auto* box = volumeSelf<rook::OBB>(L, kOBB, "transform");
    rook::Mat4 m;
    if (luaconv_read_mat4(L, 2, &m))
        box->transform(m);
    return 0;
}

int obbContainPoint(lua_State* L)
{
    if (!volumeCountIs(L, kOBB, "containPoint", 1))
        return 0;
    auto* box = volumeSelf<rook::OBB>(L, kOBB, "containPoint");
    rook::Vec3 point;
    if (!luaconv_read_vec3(L, 2, &point))
        return 0;
    lua_pushboolean(L, box->containPoint(point));
    return 1;
}

// intersects(box): no value unless the argument is a live box.
int obbIntersects(lua_State* L)
{
    if (!volumeCountIs(L, kOBB, "intersects", 1))
        return 0;
    auto* box = volumeSelf<rook::OBB>(L, kOBB, "intersects");
    rook::OBB* other = nullptr;
    if (!luaconv_read_nonref_object(L, 2, kOBB, &other) || !other)
        return 0;
    lua_pushboolean(L, box->intersects(*other));
    return 1;
}

// getCorners(table): an array as long as the table, the eight corners first, then the table's
// further entries as vectors (nil or a non-table as (0, 0, 0)). A table of fewer than eight
// entries has no room for the corners and is refused.
int obbGetCorners(lua_State* L)
{
    if (!volumeCountIs(L, kOBB, "getCorners", 1))
        return 0;
    auto* box = volumeSelf<rook::OBB>(L, kOBB, "getCorners");
    const int count = lua_istable(L, 2) ? static_cast<int>(lua_objlen(L, 2)) : 0;
    if (count == 0)
        return luaL_error(L, "Table's len equal 0");
    if (count < 8)
        return luaL_error(L, "Table's len %d is less than the 8 corners", count);
    auto* points = new (std::nothrow) rook::Vec3[static_cast<size_t>(count)];
    if (!points)
        return luaL_error(L, "Allocate rook::Vec3 array in the lua_rook_3d_OBB_getCorners failed!");
    for (int i = 0; i < count; ++i) {
        lua_rawgeti(L, 2, i + 1);
        if (!lua_isnil(L, -1))
            luaconv_read_vec3(L, lua_gettop(L), &points[i]);
        lua_pop(L, 1);
    }
    box->getCorners(points);
    volumePushCorners(L, points, count);
    delete[] points;
    return 1;
}

// ---- rk.Ray ------------------------------------------------------------------------------------

constexpr const char* kRay = "rk.Ray";

int rayNew(lua_State* L)
{
    const int argc = manual_argc(L);
    rook::Vec3 origin, direction;
    if (argc == 0)
        return volumePushNew(L, kRay, new rook::Ray());
    if (argc == 2 && luaconv_read_vec3(L, 2, &origin) && luaconv_read_vec3(L, 3, &direction))
        return volumePushNew(L, kRay, new rook::Ray(origin, direction));
    return manual_wrong_count(L, RK_MANUAL_COUNT_TEXT_BLANK, "rk.Ray:Ray", argc, 0);
}

int raySet(lua_State* L)
{
    if (!volumeCountIs(L, kRay, "set", 2))
        return 0;
    auto* ray = volumeSelf<rook::Ray>(L, kRay, "set");
    rook::Vec3 origin, direction;
    if (luaconv_read_vec3(L, 2, &origin) && luaconv_read_vec3(L, 3, &direction))
        ray->set(origin, direction);
    return 0;
}

int rayTransform(lua_State* L)
{
    if (!volumeCountIs(L, kRay, "transform", 1))
        return 0;
    auto* ray = volumeSelf<rook::Ray>(L, kRay, "transform");
    rook::Mat4 m;
    if (luaconv_read_mat4(L, 2, &m))
        ray->transform(m);
    return 0;
}

// intersects(box) -> whether the ray hits it, and the distance to the hit (0 for a ray that
// starts inside the box); no value unless the argument is a live box.
int rayIntersects(lua_State* L)
{
    if (!volumeCountIs(L, kRay, "intersects", 1))
        return 0;
    auto* ray = volumeSelf<rook::Ray>(L, kRay, "intersects");
    rook::OBB* box = nullptr;
    if (!luaconv_read_nonref_object(L, 2, kOBB, &box) || !box)
        return 0;
    float distance = 0;
    lua_pushboolean(L, ray->intersects(*box, &distance));
    lua_pushnumber(L, distance);
    return 2;
}

// ---- Registration ------------------------------------------------------------------------------

void volumeRegister(lua_State* L, const char* shortName, const VolumeField* fields, size_t fieldCount,
                    const VolumeRow* rows, size_t rowCount)
{
    luaL_getmetatable(L, (std::string("rk.") + shortName).c_str());
    const bool known = lua_istable(L, -1);
    lua_pop(L, 1);
    if (!known)
        return;
    tolua_beginmodule(L, shortName);
    for (size_t i = 0; i < fieldCount; ++i)
        tolua_variable(L, fields[i].name, fields[i].get, fields[i].set);
    for (size_t i = 0; i < rowCount; ++i)
        tolua_function(L, rows[i].name, rows[i].row);
    tolua_endmodule(L);
}

template <class T, rook::Vec3 T::*Field>
VolumeField volumeField(const char* type, const char* name)
{
    using Names = VolumeFieldNames<T, Field>;
    const std::string binding = std::string("lua_rook_3d_") + (type + 3);
    Names::type = type;
    Names::get = binding + "_get_" + name;
    Names::set = binding + "_set_" + name;
    return VolumeField{name, &volumeGetField<T, Field>, &volumeSetField<T, Field>};
}

} // namespace

int lua_rook_3d_register_volume_classes(lua_State* L)
{
    static const VolumeField aabbFields[] = {
        volumeField<rook::AABB, &rook::AABB::_min>(kAABB, "_min"),
        volumeField<rook::AABB, &rook::AABB::_max>(kAABB, "_max"),
    };
    static const VolumeRow aabbRows[] = {
        {"new", aabbNew},         {"reset", aabbReset},           {"set", aabbSet},
        {"transform", aabbTransform}, {"getCenter", aabbGetCenter}, {"isEmpty", aabbIsEmpty},
        {"getCorners", aabbGetCorners}, {"updateMinMax", aabbUpdateMinMax}, {"containPoint", aabbContainPoint},
    };
    static const VolumeField obbFields[] = {
        volumeField<rook::OBB, &rook::OBB::_center>(kOBB, "_center"),
        volumeField<rook::OBB, &rook::OBB::_xAxis>(kOBB, "_xAxis"),
        volumeField<rook::OBB, &rook::OBB::_yAxis>(kOBB, "_yAxis"),
        volumeField<rook::OBB, &rook::OBB::_zAxis>(kOBB, "_zAxis"),
        volumeField<rook::OBB, &rook::OBB::_extents>(kOBB, "_extents"),
    };
    static const VolumeRow obbRows[] = {
        {"new", obbNew},           {"reset", obbReset},           {"set", obbSet},
        {"transform", obbTransform}, {"containPoint", obbContainPoint}, {"intersects", obbIntersects},
        {"getCorners", obbGetCorners},
    };
    static const VolumeField rayFields[] = {
        volumeField<rook::Ray, &rook::Ray::_origin>(kRay, "_origin"),
        volumeField<rook::Ray, &rook::Ray::_direction>(kRay, "_direction"),
    };
    static const VolumeRow rayRows[] = {
        {"new", rayNew}, {"set", raySet}, {"transform", rayTransform}, {"intersects", rayIntersects},
    };
    tolua_open(L);
    tolua_module(L, nullptr, 0);
    tolua_beginmodule(L, nullptr);
    tolua_module(L, "rk", 0);
    tolua_beginmodule(L, "rk");
    volumeRegister(L, "AABB", aabbFields, std::size(aabbFields), aabbRows, std::size(aabbRows));
    volumeRegister(L, "OBB", obbFields, std::size(obbFields), obbRows, std::size(obbRows));
    volumeRegister(L, "Ray", rayFields, std::size(rayFields), rayRows, std::size(rayRows));
    tolua_endmodule(L);
    tolua_endmodule(L);
    return 0;
}
