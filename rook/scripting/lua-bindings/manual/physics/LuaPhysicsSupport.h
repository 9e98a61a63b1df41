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

// {density, restitution, friction}; a missing field reads 0. False for a value that is no table. The
// library aborts on a negative or NaN restitution or friction and on an infinite density: such a
// field raises the error of the checked conversions (LuaCheckedNumbers.h).
bool luaconv_read_physics_material(lua_State* L, int lo, rook::SurfaceMaterial* out,
                                   const char* funcName = "");
// A gear joint's ratio: a finite number other than 0, which the joint divides by; 0 raises an error.
bool luaconv_read_physics_ratio(lua_State* L, int lo, float* out);
// The world's substeps and fixed update rate: each frame steps the space up to that many times, so
// they are checked from 0 to kPhysicsMaxSteps (the world ignores 0, as before).
constexpr int kPhysicsMaxSteps = 1000;
bool luaconv_read_physics_steps(lua_State* L, int lo, int* out);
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
