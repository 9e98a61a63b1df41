/*
 * Moves 2D physics values between C++ and Lua tables and answers whether an object held by a
 * script still lives. The readers turn down a value of the wrong type by returning false, but
 * raise a Lua error, named after the argument, for a number the physics code could not take. The
 * push functions build their table on top of the stack and leave exactly one value there. The
 * liveness questions go straight to the registry-style isLive of each class.
 */
#include "rook/scripting/lua-bindings/manual/physics/LuaPhysicsSupport.h"

#include <algorithm>
#include <cfloat>
#include <cstdio>

#include "rook/physics/2d/PhysicsContact.h"
#include "rook/physics/2d/PhysicsJoint.h"
#include "rook/physics/2d/PhysicsShape.h"
#include "rook/physics/2d/PhysicsWorld.h"
#include "rook/scripting/lua-bindings/manual/LuaBasicConversions.h"
#include "rook/scripting/lua-bindings/manual/LuaCheckedNumbers.h"
#include "rook/scripting/lua-bindings/manual/tolua_fix.h"

extern "C" {
#include "lauxlib.h"
#include "lua.h"
}

namespace {

// Expects the target table on top of the stack. With key and point pushed above it the table is at
// -3, and the raw set pops both, so calls can follow one another.
void setPoint(lua_State* L, const char* key, const rook::Vec2& point)
{
    lua_pushstring(L, key);
    luaconv_push_vec2(L, point);
    lua_rawset(L, -3);
}

// The field key of the material at lo, checked from min to max (the library aborts on the
// others), named with the row and argument.
float materialField(lua_State* L, int lo, const char* key, double min)
{
    char argument[96];
    luaconv_argument_name(L, lo, argument, sizeof argument);
    char what[128];
    std::snprintf(what, sizeof what, "%s %s", argument, key);
    // Narrowed to float before the check, so the range is tested on the value that is stored and
    // not on the wider Lua number.
    return static_cast<float>(luaconv_check_number(L, static_cast<float>(luaconv_number_field(L, lo, key)), what, min));
}

} // namespace

bool luaconv_read_physics_material(lua_State* L, int lo, rook::SurfaceMaterial* out, const char*)
{
    if (!L || !out || !lua_istable(L, lo))
        return false;
    // A relative index such as -1 would name another slot as soon as something is pushed.
    lo = toluafix_absolute_index(L, lo);
    // The lowest finite float as minimum lets a negative density through, while the other two
    // fields start at 0.
    out->density = materialField(L, lo, "density", -FLT_MAX);
    out->restitution = materialField(L, lo, "restitution", 0);
    out->friction = materialField(L, lo, "friction", 0);
    return true;
}

bool luaconv_read_physics_ratio(lua_State* L, int lo, float* out)
{
    if (!luaconv_read_finite_float(L, lo, out))
        return false;
    // Tests the stored float rather than the script's number; -0 compares equal to 0 and is
    // refused as well.
    if (*out == 0) {
        char what[96];
        luaconv_argument_name(L, lo, what, sizeof what);
        luaL_error(L, "%s: 0 is no gear ratio (the joint divides by it)", what);
    }
    return true;
}

bool luaconv_read_physics_steps(lua_State* L, int lo, int* out)
{
    double value = 0;
    // The range is checked on the double because casting one outside the range of int is
    // undefined; from 0 to 1000 the cast below is defined.
    if (!out || !luaconv_read_checked_number(L, lo, 0, kPhysicsMaxSteps, &value))
        return false;
    *out = static_cast<int>(value);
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
    // The key is "ended" since "end" is a reserved word in Lua and info.end would not parse.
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
    // The cap keeps the read within POINT_MAX: a count of 6 still gives 4 points.
    luaconv_push_vec2_array(L, data->points, std::min(data->count, rook::ContactData::POINT_MAX));
    lua_rawset(L, -3);
    setPoint(L, "normal", data->normal);
    luaconv_set_number_field(L, "POINT_MAX", rook::ContactData::POINT_MAX);
}

bool luaPhysicsWorldIsAlive(const rook::PhysicsWorld* world)
{
    // Only the address is passed on; nothing is read through it here, as the script may have kept
    // it longer than the world lived.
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
