/*
 * Supplies the hand-written Lua rows for the 3D physics classes and for the scene's 3D physics
 * world. Each row checks the argument count, reads its arguments into C++ values, calls the engine
 * and pushes the result; bad input ends in an error helper before the engine call. The factory
 * rows are called on the class table and the others on an object, so in both cases the first
 * argument is at stack index 2. Nearly all rows work within one call, but the collision callback
 * stores a script function that later physics steps run. The rows are set into class tables, so
 * the generated classes have to be registered first.
 */
#include "rook/scripting/lua-bindings/manual/physics3d/LuaPhysics3DManual.h"

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "rook/physics/3d/Physics3DComponent.h"
#include "rook/physics/3d/Physics3DRigidBody.h"
#include "rook/physics/3d/Physics3DShape.h"
#include "rook/physics/3d/Physics3DWorld.h"
#include "rook/physics/3d/PhysicsSprite3D.h"
#include "rook/scene/Camera.h"
#include "rook/scene/Scene.h"
#include "rook/scripting/lua-bindings/manual/LuaEngine.h"
#include "rook/scripting/lua-bindings/manual/LuaManualSupport.h"
#include "rook/scripting/lua-bindings/manual/LuaStack.h"
#include "rook/scripting/lua-bindings/manual/physics3d/LuaPhysics3DConversions.h"

using namespace rook;

namespace {

// The three wrong-count texts: a line feed and a blank; no ending; a blank and a line feed.
constexpr const char* kCountTextA = RK_MANUAL_COUNT_TEXT " ";
constexpr const char* kCountTextB = "%s has wrong number of arguments: %d, was expecting %d";
constexpr const char* kCountTextC = RK_MANUAL_COUNT_TEXT_BLANK;

// A rotation read from {x, y, z, w}; without a table given, the all-zero quaternion that stands
// for no rotation.
bool readRotation(lua_State* L, int lo, Quaternion* out)
{
    *out = Quaternion(0, 0, 0, 1);
    // Callers start from the all-zero quaternion. Once a rotation is given, (0, 0, 0, 1), the
    // identity, replaces it before the read, so a component the reader leaves alone has its
    // identity value.
    return luaconv_read_quaternion(L, lo, out);
}

// rk.PhysicsSprite3D:create(model path, rigid-body table [, translation [, rotation]])
int physicsSprite3DCreate(lua_State* L)
{
    const int argc = manual_argc(L);
    // The count leaves out the class table at index 1, so argument n is at index n + 1: with 3
    // arguments the translation is at 4.
    if (argc < 2 || argc > 4)
        return manual_wrong_count(L, kCountTextA, "rk.PhysicsSprite3D:create", argc, 2);
    std::string path;
    Physics3DRigidBodyInfo info;
    Vec3 translation(0, 0, 0);
    Quaternion rotation(0, 0, 0, 0);
    bool ok = luaconv_read_string(L, 2, &path) && luaconv_read_rigid_body_info(L, 3, &info);
    // Optional arguments are read only when the count says they are there; otherwise the zero
    // translation and the all-zero rotation above go to the sprite.
    if (ok && argc >= 3)
        ok = luaconv_read_vec3(L, 4, &translation);
    if (ok && argc == 4)
        ok = readRotation(L, 5, &rotation);
    if (!ok)
        return luab_invalid_arguments(L, "lua_rook_physics3d_PhysicsSprite3D_create");
    luaconv_push_object(L, "rk.PhysicsSprite3D", PhysicsSprite3D::create(path, &info, translation, rotation));
    return 1;
}

// rk.Physics3DRigidBody:create(rigid-body table): nil when the table names no shape.
int rigidBodyCreate(lua_State* L)
{
    const int argc = manual_argc(L);
    if (argc != 1)
        return manual_wrong_count(L, kCountTextA, "rk.Physics3DRigidBody:create", argc, 1);
    Physics3DRigidBodyInfo info;
    if (!luaconv_read_rigid_body_info(L, 2, &info))
        return luab_invalid_arguments(L, "lua_rook_physics3d_Physics3DRigidBody_create");
    // The record is a local of this call, so its address is good only until the row returns.
    luaconv_push_object(L, "rk.Physics3DRigidBody", Physics3DRigidBody::create(&info));
    return 1;
}

// rk.Physics3DComponent:create([object [, translation [, rotation]]])
int componentCreate(lua_State* L)
{
    const int argc = manual_argc(L);
    // No arguments means a component without an object, made by the overload that takes nothing.
    if (argc == 0) {
        luaconv_push_object(L, "rk.Physics3DComponent", Physics3DComponent::create());
        return 1;
    }
    Physics3DObject* object = nullptr;
    Vec3 translation(0, 0, 0);
    Quaternion rotation(0, 0, 0, 0);
    // The count is tested first, so with 4 or more arguments nothing is read. Too many arguments
    // and an unreadable one both end in the wrong-count error below.
    bool ok = argc <= 3 && luaconv_read_object(L, 2, "rk.Physics3DObject", &object);
    if (ok && argc >= 2)
        ok = luaconv_read_vec3(L, 3, &translation);
    if (ok && argc == 3)
        ok = readRotation(L, 4, &rotation);
    if (!ok)
        return manual_wrong_count(L, kCountTextB, "rk.Physics3DComponent:create", argc, 0);
    luaconv_push_object(L, "rk.Physics3DComponent", Physics3DComponent::create(object, translation, rotation));
    return 1;
}

// Fetches the world for a row that needs its Bullet dynamics world. The caller uses the result
// without a null test, so it depends on the error helpers not returning for a bad self.
Physics3DWorld* builtWorld(lua_State* L, const char* binding)
{
    static LuaSelfCache self;
    auto* world = luaconv_self<Physics3DWorld>(L, "rk.Physics3DWorld", self, binding);
    if (!luaconv_physics3d_built(world))
        luab_invalid_self(L, binding);
    return world;
}

// world:rayCast(start, end, hit table) -> hit, a new hit table
int worldRayCast(lua_State* L)
{
    const char* binding = "lua_rook_physics3d_Physics3DWorld_rayCast";
    const int argc = manual_argc(L);
    if (argc != 3)
        return manual_wrong_count(L, kCountTextC, "rk.Physics3DWorld:rayCast", argc, 3);
    Physics3DWorld* world = builtWorld(L, binding);
    Vec3 from, to;
    if (!luaconv_read_vec3(L, 2, &from) || !luaconv_read_vec3(L, 3, &to))
        return luab_invalid_arguments(L, binding);
    Physics3DHitInfo hit;
    // The given table seeds the record, so whatever the ray cast leaves alone comes back with the
    // script's own values. The result needs no test: with a valid state and record this read
    // returns true for any argument.
    luaconv_read_hit_info(L, 4, &hit);
    // The cast has to run before the hit is pushed, since it fills the record. The script gets the
    // boolean first and the table second.
    lua_pushboolean(L, world->rayCast(from, to, &hit));
    luaconv_push_hit_info(L, hit);
    return 2;
}

// rk.Physics3DShape:createMesh(points, triangle count): three points a triangle. A count that
// asks for more points than given is refused.
int shapeCreateMesh(lua_State* L)
{
    const char* binding = "lua_rook_physics3d_Physics3DShape_createMesh";
    const int argc = manual_argc(L);
    if (argc != 2)
        return manual_wrong_count(L, kCountTextA, "rk.Physics3DShape:createMesh", argc, 2);
    std::vector<Vec3> points;
    int count = 0;
    // The braced list evaluates all its reads, from left to right, even after one has failed,
    // unlike a chain of &&.
    const bool read = luaconv_all({luaconv_read_vec3_vector(L, 2, &points), luaconv_read_int32(L, 3, &count)});
    // Dividing the points avoids the overflow that count * 3 could run into. With 7 points, 7 / 3
    // is 2, so a count of 2 passes and 3 is refused.
    if (!read || count < 0 || static_cast<size_t>(count) > points.size() / 3)
        return luab_invalid_arguments(L, binding);
    luaconv_push_object(L, "rk.Physics3DShape", Physics3DShape::createMesh(points.data(), count));
    return 1;
}

// rk.Physics3DShape:createHeightfield(width, length, samples, height scale, lowest, highest,
// float samples, flip edges [, diamond subdivision]): the samples must cover width x length.
// They go to the shape as 32-bit floats, or as bytes (0 to 255) when float samples is false.
int shapeCreateHeightfield(lua_State* L)
{
    const char* binding = "lua_rook_physics3d_Physics3DShape_createHeightfield";
    const int argc = manual_argc(L);
    if (argc != 8 && argc != 9)
        return manual_wrong_count(L, kCountTextA, "rk.Physics3DShape:createHeightfield", argc, 8);
    int width = 0, length = 0;
    std::vector<float> samples;
    double scale = 0, lowest = 0, highest = 0;
    bool floatSamples = false, flipEdges = false, diamond = false;
    bool ok = luaconv_all({luaconv_read_int32(L, 2, &width), luaconv_read_int32(L, 3, &length),
                           luaconv_read_float_vector(L, 4, &samples), luaconv_read_number(L, 5, &scale),
                           luaconv_read_number(L, 6, &lowest), luaconv_read_number(L, 7, &highest),
                           luaconv_read_bool(L, 8, &floatSamples), luaconv_read_bool(L, 9, &flipEdges)});
    // The read stands to the left of && so that it runs even when an earlier argument failed, in
    // line with the list above.
    if (argc == 9)
        ok = luaconv_read_bool(L, 10, &diamond) && ok;
    // Multiplied in 64 bits, as 65536 x 65536 would not fit an int.
    const long long needed = static_cast<long long>(width) * length;
    // The signs need tests of their own: -2 x -3 is 6, which six samples would cover. More samples
    // than needed are accepted.
    if (!ok || width < 0 || length < 0 || static_cast<long long>(samples.size()) < needed)
        return luab_invalid_arguments(L, binding);

    // Declared outside the block below because data may point into it when the shape is created.
    std::vector<unsigned char> bytes;
    const void* data = samples.data();
    if (!floatSamples) {
        bytes.reserve(samples.size());
        // Clamped before the cast, which is undefined for a float outside the byte range. Writing
        // !(sample > 0) sends NaN to 0 along with negatives; 300 gives 255, and 12.5 rounds away
        // from zero to 13.
        for (float sample : samples)
            bytes.push_back(!(sample > 0) ? 0 : sample >= 255 ? 255 : static_cast<unsigned char>(std::lround(sample)));
        data = bytes.data();
    }
    luaconv_push_object(L, "rk.Physics3DShape",
                        Physics3DShape::createHeightfield(width, length, data, static_cast<float>(scale),
                                                          static_cast<float>(lowest), static_cast<float>(highest),
                                                          floatSamples, flipEdges, diamond));
    return 1;
}

// rk.Physics3DShape:createCompoundShape({{shape, matrix}, ...}). A shape or matrix that does
// not read keeps the previous entry's; entries without a shape are left out.
int shapeCreateCompoundShape(lua_State* L)
{
    const int argc = manual_argc(L);
    if (argc != 1)
        return manual_wrong_count(L, kCountTextA, "rk.Physics3DShape:createCompoundShape", argc, 1);
    std::vector<std::pair<Physics3DShape*, Mat4>> children;
    if (lua_istable(L, 2)) {
        // Shape and matrix live outside the loop, which is what carries them from entry to entry.
        // The entries {s, m1}, {42, m2}, {nil, m3} give the children (s, m1) and (s, m2): 42 keeps
        // s, while nil clears it and drops the third.
        Physics3DShape* shape = nullptr;
        Mat4 transform;
        // lua_objlen is only sure to give the full length for an array without nil holes; an entry
        // after a hole may be missed.
        const int count = static_cast<int>(lua_objlen(L, 2));
        for (int i = 1; i <= count; ++i) {
            lua_rawgeti(L, 2, i);
            if (lua_istable(L, -1)) {
                // Kept as an absolute index, since the shape and the matrix are pushed above the
                // entry while it is in use.
                const int entry = lua_gettop(L);
                lua_rawgeti(L, entry, 1);
                // An explicit nil, or a missing first slot, is told apart from a value that does
                // not read: only the former forgets the previous shape.
                if (lua_isnil(L, -1))
                    shape = nullptr;
                else
                    luaconv_read_object(L, lua_gettop(L), "rk.Physics3DShape", &shape);
                lua_pop(L, 1);
                lua_rawgeti(L, entry, 2);
                luaconv_read_mat4(L, lua_gettop(L), &transform);
                lua_pop(L, 1);
                if (shape)
                    children.emplace_back(shape, transform);
            }
            // Pops the entry, whether it was a table or not; without this the stack would grow by
            // one slot per entry.
            lua_pop(L, 1);
        }
    }
    // An argument that is no table is not refused: it reaches this call as an empty list.
    luaconv_push_object(L, "rk.Physics3DShape", Physics3DShape::createCompoundShape(children));
    return 1;
}

// rk.Physics3DShape:createConvexHull(points, count): the points as an array of vectors (or nil,
// which gives an empty hull); a count past the points given is refused.
int shapeCreateConvexHull(lua_State* L)
{
    const char* binding = "lua_rook_physics3d_Physics3DShape_createConvexHull";
    const int argc = manual_argc(L);
    if (argc != 2)
        return manual_wrong_count(L, kCountTextA, "rk.Physics3DShape:createConvexHull", argc, 2);
    std::vector<Vec3> points;
    int count = 0;
    // A nil first argument counts as read and leaves the vector empty; the count has to be a
    // readable integer in either case.
    const bool read =
        luaconv_all({lua_isnil(L, 2) || luaconv_read_vec3_vector(L, 2, &points), luaconv_read_int32(L, 3, &count)});
    // Here the count is in points and not triangles: 4 points allow a count of 4, and 5 is
    // refused.
    if (!read || (!lua_isnil(L, 2) && (count < 0 || static_cast<size_t>(count) > points.size())))
        return luab_invalid_arguments(L, binding);
    // data() of an empty vector need not be null, so null is passed explicitly when there are no
    // points.
    luaconv_push_object(L, "rk.Physics3DShape",
                        Physics3DShape::createConvexHull(points.empty() ? nullptr : points.data(), count));
    return 1;
}

// object:setCollisionCallback(function): after each step the function gets one table per
// contact of the object with points (see LuaPhysics3DConversions.h). A value that is no
// function removes the callback. The function lives until the object goes.
int objectSetCollisionCallback(lua_State* L)
{
    const char* binding = "lua_rook_physics3d_Physics3DObject_setCollisionCallback";
    const int argc = manual_argc(L);
    if (argc != 1)
        return manual_wrong_count(L, kCountTextC, "rk.Physics3DObject:setCollisionCallback", argc, 1);
    static LuaSelfCache self;
    auto* object = luaconv_self<Physics3DObject>(L, "rk.Physics3DObject", self, binding);
    const int handler = manual_store_function(L, 2);
    // 0 stands for no stored function, so there is nothing to register with the handler manager on
    // this path.
    if (!handler) {
        object->setCollisionCallback(nullptr);
        return 0;
    }
    // Ties the stored function to the object, so that its reference lasts as long as the callback
    // below may need it.
    ScriptHandlerMgr::getInstance()->registerCustomScriptHandler(object, handler);
    // Captures just the handler number. The Lua state is looked up at each call, because L may
    // belong to a coroutine that has been collected by the time a contact is reported.
    object->setCollisionCallback([handler](const Physics3DCollisionInfo& info) {
        LuaEngine* engine = LuaEngine::peekInstance();
        LuaStack* stack = engine ? engine->getLuaStack() : nullptr;
        // A contact reported while there is no script engine is dropped.
        if (!stack)
            return;
        // Pushes exactly one table, which matches the argument count of 1 given to the call below.
        luaconv_push_collision_info(stack->getLuaState(), info);
        stack->executeFunctionByHandler(handler, 1);
    });
    return 0;
}

// scene:getPhysics3DWorld()
int sceneGetPhysics3DWorld(lua_State* L)
{
    const int argc = manual_argc(L);
    if (argc != 0)
        return manual_wrong_count(L, kCountTextC, "rk.Scene:getPhysics3DWorld", argc, 0);
    static LuaSelfCache self;
    auto* scene = luaconv_self<Scene>(L, "rk.Scene", self, "lua_rook_Scene_getPhysics3DWorld");
    luaconv_push_object(L, "rk.Physics3DWorld", scene->getPhysics3DWorld());
    return 1;
}

// scene:setPhysics3DDebugCamera(camera): nil (or anything that is no camera) for the default.
int sceneSetPhysics3DDebugCamera(lua_State* L)
{
    const int argc = manual_argc(L);
    if (argc != 1)
        return manual_wrong_count(L, kCountTextC, "rk.Scene:setPhysics3DDebugCamera", argc, 1);
    static LuaSelfCache self;
    auto* scene = luaconv_self<Scene>(L, "rk.Scene", self, "lua_rook_Scene_setPhysics3DDebugCamera");
    // The row pushes nothing and returns 0, so a script gets no value from the setter.
    scene->setPhysics3DDebugCamera(manual_object_as<Camera>(L, 2));
    return 0;
}

} // namespace

// Sets each row into the table of the class named by its string, so those tables must exist when
// this runs. The strings have to match the registered type names, and the row names are what
// scripts call. Returns 0 without a state and 1 otherwise.
int extend_physics3d_classes(lua_State* L)
{
    if (!L)
        return 0;
    manual_set_row(L, "rk.PhysicsSprite3D", "create", physicsSprite3DCreate);
    manual_set_row(L, "rk.Physics3DRigidBody", "create", rigidBodyCreate);
    manual_set_row(L, "rk.Physics3DComponent", "create", componentCreate);
    manual_set_row(L, "rk.Physics3DWorld", "rayCast", worldRayCast);
    manual_set_row(L, "rk.Physics3DShape", "createMesh", shapeCreateMesh);
    manual_set_row(L, "rk.Physics3DShape", "createHeightfield", shapeCreateHeightfield);
    manual_set_row(L, "rk.Physics3DShape", "createCompoundShape", shapeCreateCompoundShape);
    manual_set_row(L, "rk.Physics3DShape", "createConvexHull", shapeCreateConvexHull);
    manual_set_row(L, "rk.Physics3DObject", "setCollisionCallback", objectSetCollisionCallback);
    // These two rows extend the scene's class and not a physics class, so its table has to be
    // there by now too.
    manual_set_row(L, "rk.Scene", "getPhysics3DWorld", sceneGetPhysics3DWorld);
    manual_set_row(L, "rk.Scene", "setPhysics3DDebugCamera", sceneSetPhysics3DDebugCamera);
    return 1;
}

int register_physics3d_manual_bindings(lua_State* L)
{
    // The generated registration is passed first and the hand-written rows second, since the rows
    // go into the tables that the former makes.
    return manual_register_module(L, lua_rook_physics3d_register_classes, extend_physics3d_classes);
}
