// The 3D physics records as script tables: the rigid-body creation record, ray-cast results,
// contact points and collision records; and what the generated rows ask before they reach a
// Bullet object (objects made with "new" have none).
//
//   rigid body   {mass, localInertia = {x, y, z}, shape, originalTransform = {16 numbers},
//                 disableSleep}
//   hit          {hitPosition = {x, y, z}, hitNormal = {x, y, z}, hitObj}
//   collision    {objA, objB, collisionPointList = {point, ...} or nil}
//   point        {localPositionOnA, worldPositionOnA, localPositionOnB, worldPositionOnB,
//                 worldNormalOnB}
#pragma once

#include "rook/physics/3d/Physics3DObject.h"

extern "C" {
#include "lua.h"
}

namespace rook {
class Physics3DConstraint;
class Physics3DWorld;
struct Physics3DHitInfo;
struct Physics3DRigidBodyInfo;
} // namespace rook

// A table into the record: a missing or mistyped field keeps the record's default (an
// "originalTransform" that is not 16 numbers leaves the record's matrix). False for no table.
bool luaconv_read_rigid_body_info(lua_State* L, int lo, rook::Physics3DRigidBodyInfo* out);
// True for any value; only a table fills the record (vectors (0, 0, 0) when missing).
bool luaconv_read_hit_info(lua_State* L, int lo, rook::Physics3DHitInfo* out);
void luaconv_push_hit_info(lua_State* L, const rook::Physics3DHitInfo& hit);
void luaconv_push_contact_point(lua_State* L, const rook::Physics3DCollisionInfo::ContactPoint& point);
void luaconv_push_collision_info(lua_State* L, const rook::Physics3DCollisionInfo& info);

// Whether the object holds its Bullet object (a body, a constraint, a dynamics world).
bool luaconv_physics3d_built(const rook::Physics3DObject* object);
bool luaconv_physics3d_built(const rook::Physics3DConstraint* constraint);
bool luaconv_physics3d_built(const rook::Physics3DWorld* world);
