// What the physics rows share: the physics values as script tables (a material, a ray-cast hit,
// a contact's points and normal), and whether an object that scripts hold as a plain value (the
// world, joints, the solve records of a contact) still lives.
#pragma once

struct lua_State;

namespace rook {
class PhysicsContactPostSolve;
class PhysicsContactPreSolve;
class PhysicsJoint;
class PhysicsWorld;
struct ContactData;
struct PhysicsRayCastInfo;
struct SurfaceMaterial;
} // namespace rook

// {density, restitution, friction}; a missing field reads 0. False for a value that is no table.
bool luaconv_read_physics_material(lua_State* L, int lo, rook::SurfaceMaterial* out,
                                   const char* funcName = "");
void luaconv_push_physics_material(lua_State* L, const rook::SurfaceMaterial& material);
// {shape, start, ended, contact, normal, fraction}: the hit shape as its most derived class (nil
// for none), the points as {x, y}.
void luaconv_push_physics_raycast_info(lua_State* L, const rook::PhysicsRayCastInfo& info);
// {points = the contact's points as {x, y}, normal = {x, y}, POINT_MAX = 4}; nil for no data.
void luaconv_push_physics_contact_data(lua_State* L, const rook::ContactData* data);

// Liveness of the objects that scripts hold as plain values.
bool luaPhysicsWorldIsAlive(const rook::PhysicsWorld* world);
bool luaPhysicsJointIsAlive(const rook::PhysicsJoint* joint);
bool luaPhysicsPreSolveIsAlive(const rook::PhysicsContactPreSolve* record);
bool luaPhysicsPostSolveIsAlive(const rook::PhysicsContactPostSolve* record);
