#include "rook/scripting/lua-bindings/manual/physics/LuaPhysicsSupport.h"

#include <algorithm>

#include "rook/physics/2d/PhysicsContact.h"
#include "rook/physics/2d/PhysicsJoint.h"
#include "rook/physics/2d/PhysicsShape.h"
#include "rook/physics/2d/PhysicsWorld.h"
#include "rook/scripting/lua-bindings/manual/LuaBasicConversions.h"
#include "rook/scripting/lua-bindings/manual/tolua_fix.h"

extern "C" {
#include "lua.h"
}

namespace {

void setPoint(lua_State* L, const char* key, const rook::Vec2& point)
{
    lua_pushstring(L, key);
    luaconv_push_vec2(L, point);
    lua_rawset(L, -3);
}

} // namespace

bool luaconv_read_physics_material(lua_State* L, int lo, rook::SurfaceMaterial* out, const char*)
{
    if (!L || !out || !lua_istable(L, lo))
        return false;
    lo = toluafix_absolute_index(L, lo);
    out->density = static_cast<float>(luaconv_number_field(L, lo, "density"));
    out->restitution = static_cast<float>(luaconv_number_field(L, lo, "restitution"));
    out->friction = static_cast<float>(luaconv_number_field(L, lo, "friction"));
    return true;
}

void luaconv_push_physics_material(lua_State* L, const rook::SurfaceMaterial& material)
{
    lua_newtable(L);
    luaconv_set_number_field(L, "density", material.density);
    luaconv_set_number_field(L, "restitution", material.restitution);
    luaconv_set_number_field(L, "friction", material.friction);
}

void luaconv_push_physics_raycast_info(lua_State* L, const rook::PhysicsRayCastInfo& info)
{
    lua_newtable(L);
    lua_pushstring(L, "shape");
    luaconv_push_object(L, "rk.PhysicsShape", info.shape);
    lua_rawset(L, -3);
    setPoint(L, "start", info.start);
    setPoint(L, "ended", info.end);
    setPoint(L, "contact", info.contact);
    setPoint(L, "normal", info.normal);
    luaconv_set_number_field(L, "fraction", info.fraction);
}

void luaconv_push_physics_contact_data(lua_State* L, const rook::ContactData* data)
{
    if (!data) {
        lua_pushnil(L);
        return;
    }
    lua_newtable(L);
    lua_pushstring(L, "points");
    luaconv_push_vec2_array(L, data->points, std::min(data->count, rook::ContactData::POINT_MAX));
    lua_rawset(L, -3);
    setPoint(L, "normal", data->normal);
    luaconv_set_number_field(L, "POINT_MAX", rook::ContactData::POINT_MAX);
}

bool luaPhysicsWorldIsAlive(const rook::PhysicsWorld* world)
{
    return rook::PhysicsWorld::isLive(world);
}

bool luaPhysicsJointIsAlive(const rook::PhysicsJoint* joint)
{
    return rook::PhysicsJoint::isLive(joint);
}

bool luaPhysicsPreSolveIsAlive(const rook::PhysicsContactPreSolve* record)
{
    return rook::PhysicsContactPreSolve::isLive(record);
}

bool luaPhysicsPostSolveIsAlive(const rook::PhysicsContactPostSolve* record)
{
    return rook::PhysicsContactPostSolve::isLive(record);
}
