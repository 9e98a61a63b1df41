/*
 * Reads the 3D physics records from Lua tables, pushes them back as tables, and tells whether a
 * wrapper holds its Bullet object. All table access is raw, so metamethods do not run. The readers
 * fetch one field at a time and pop it before the next, which leaves the stack as they found it;
 * the push functions nest, a collision record building its points through the contact-point
 * function. The object fields of hits and collisions share one helper that pushes them under the
 * base class name.
 */
#include "rook/scripting/lua-bindings/manual/physics3d/LuaPhysics3DConversions.h"

#include "rook/physics/3d/Physics3DConstraint.h"
#include "rook/physics/3d/Physics3DRigidBody.h"
#include "rook/physics/3d/Physics3DShape.h"
#include "rook/physics/3d/Physics3DWorld.h"
#include "rook/scripting/lua-bindings/manual/LuaBasicConversions.h"
#include "rook/scripting/lua-bindings/manual/tolua_fix.h"

namespace {

// Pushes t[key] (a raw read) for the value at absolute index lo.
void rawField(lua_State* L, int lo, const char* key)
{
    lua_pushstring(L, key);
    // The index must be absolute: with the key just pushed, -1 would name the key and not the
    // table.
    lua_rawget(L, lo);
}

void rawSetVec3(lua_State* L, const char* key, const rook::Vec3& value)
{
    lua_pushstring(L, key);
    luaconv_push_vec3(L, value);
    lua_rawset(L, -3);
}

void rawSetObject(lua_State* L, const char* key, rook::Physics3DObject* object)
{
    lua_pushstring(L, key);
    luaconv_push_object(L, "rk.Physics3DObject", object);
    lua_rawset(L, -3);
}

} // namespace

bool luaconv_read_rigid_body_info(lua_State* L, int lo, rook::Physics3DRigidBodyInfo* out)
{
    if (!L || !out || !lua_istable(L, lo))
        return false;
    lo = toluafix_absolute_index(L, lo);

    rawField(L, lo, "mass");
    // lua_tonumber also takes numeric strings, so "2.5" gives 2.5, and yields 0 for other types.
    out->mass = lua_isnil(L, -1) ? 0.0f : static_cast<float>(lua_tonumber(L, -1));
    lua_pop(L, 1);

    rawField(L, lo, "localInertia");
    out->localInertia = rook::Vec3(0, 0, 0);
    if (lua_istable(L, -1))
        luaconv_read_vec3(L, lua_gettop(L), &out->localInertia);
    lua_pop(L, 1);

    rawField(L, lo, "shape");
    rook::Physics3DShape* shape = nullptr;
    // A failed read stores null, so no earlier shape stays in the record.
    out->shape = luaconv_read_object(L, lua_gettop(L), "rk.Physics3DShape", &shape) ? shape : nullptr;
    lua_pop(L, 1);

    rawField(L, lo, "originalTransform");
    if (lua_istable(L, -1))
        luaconv_read_mat4(L, lua_gettop(L), &out->originalTransform);
    else
        out->originalTransform = rook::Mat4();
    lua_pop(L, 1);

    rawField(L, lo, "disableSleep");
    // Lua truth applies: a missing field, nil or false gives false, but 0 and "" count as true.
    out->disableSleep = lua_toboolean(L, -1) != 0;
    lua_pop(L, 1);
    return true;
}

bool luaconv_read_hit_info(lua_State* L, int lo, rook::Physics3DHitInfo* out)
{
    if (!L || !out)
        return false;
    // Success without touching the record, so the caller goes on with the values it already holds.
    if (!lua_istable(L, lo))
        return true;
    lo = toluafix_absolute_index(L, lo);
    // Both vectors take the same path, as pairs of key and destination. Each is zeroed before its
    // read, so a missing field does not keep an old position or normal.
    for (auto field : {std::make_pair("hitPosition", &out->hitPosition), std::make_pair("hitNormal", &out->hitNormal)}) {
        rawField(L, lo, field.first);
        *field.second = rook::Vec3(0, 0, 0);
        if (lua_istable(L, -1))
            luaconv_read_vec3(L, lua_gettop(L), field.second);
        lua_pop(L, 1);
    }
    rawField(L, lo, "hitObj");
    rook::Physics3DObject* object = nullptr;
    out->hitObj = luaconv_read_object(L, lua_gettop(L), "rk.Physics3DObject", &object) ? object : nullptr;
    lua_pop(L, 1);
    return true;
}

void luaconv_push_hit_info(lua_State* L, const rook::Physics3DHitInfo& hit)
{
    if (!L)
        return;
    lua_newtable(L);
    rawSetVec3(L, "hitPosition", hit.hitPosition);
    rawSetVec3(L, "hitNormal", hit.hitNormal);
    rawSetObject(L, "hitObj", hit.hitObj);
}

void luaconv_push_contact_point(lua_State* L, const rook::Physics3DCollisionInfo::ContactPoint& point)
{
    if (!L)
        return;
    lua_newtable(L);
    rawSetVec3(L, "localPositionOnA", point.localPositionOnA);
    rawSetVec3(L, "worldPositionOnA", point.worldPositionOnA);
    rawSetVec3(L, "localPositionOnB", point.localPositionOnB);
    rawSetVec3(L, "worldPositionOnB", point.worldPositionOnB);
    rawSetVec3(L, "worldNormalOnB", point.worldNormalOnB);
}

void luaconv_push_collision_info(lua_State* L, const rook::Physics3DCollisionInfo& info)
{
    if (!L)
        return;
    lua_newtable(L);
    rawSetObject(L, "objA", info.objA);
    rawSetObject(L, "objB", info.objB);
    // Without points the field is never set, so a script has to test it for nil before taking its
    // length. The record itself is already on top of the stack.
    if (info.collisionPointList.empty())
        return;
    lua_pushstring(L, "collisionPointList");
    lua_createtable(L, static_cast<int>(info.collisionPointList.size()), 0);
    for (size_t i = 0; i < info.collisionPointList.size(); ++i) {
        luaconv_push_contact_point(L, info.collisionPointList[i]);
        // Lua arrays start at 1, so point 0 goes to slot 1. The point just pushed lies above the
        // list, which is therefore at -2, and the call pops the point.
        lua_rawseti(L, -2, static_cast<int>(i + 1));
    }
    // The stack holds record, key and list here, so the record is at -3.
    lua_rawset(L, -3);
}

bool luaconv_physics3d_built(const rook::Physics3DObject* object)
{
    // The kind is tested before the cast below, which is valid for rigid bodies only; an object of
    // another kind answers false.
    if (!object || object->getObjType() != rook::Physics3DObject::PhysicsObjType::RigidBody)
        return false;
    return static_cast<const rook::Physics3DRigidBody*>(object)->getRigidBody() != nullptr;
}

bool luaconv_physics3d_built(const rook::Physics3DConstraint* constraint)
{
    return constraint && constraint->getbtContraint();
}

bool luaconv_physics3d_built(const rook::Physics3DWorld* world) { return world && world->getDynamicsWorld(); }
