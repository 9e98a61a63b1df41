// Hand-written rows of the 2D physics classes: creators and utilities that take point lists,
// the shapes' point lists, a body's joints, the world's scene and queries (a script function
// called for each hit, dropped when the query returns), and the contact listener's script
// handlers (kept in the handler registry under the listener). Failed conversions return
// nothing; wrong counts raise the texts of the generated rows with the plain row name.
//
// Also the scene's rows of its physics worlds.
#include "rook/foundation/Truncate.h"
#include "rook/scripting/lua-bindings/manual/physics/LuaPhysicsManual.h"

#include <memory>

#include <vector>

#include "rook/foundation/Log.h"
#include "rook/physics/2d/EventListenerPhysicsContact.h"
#include "rook/physics/2d/PhysicsBody.h"
#include "rook/physics/2d/PhysicsContact.h"
#include "rook/physics/2d/PhysicsJoint.h"
#include "rook/physics/2d/PhysicsShape.h"
#include "rook/physics/2d/PhysicsWorld.h"
#include "rook/scene/Scene.h"
#include "rook/scripting/lua-bindings/manual/LuaCheckedNumbers.h"
#include "rook/scripting/lua-bindings/manual/LuaEngine.h"
#include "rook/scripting/lua-bindings/manual/LuaManualSupport.h"
#include "rook/scripting/lua-bindings/manual/LuaStack.h"
#include "rook/scripting/lua-bindings/manual/physics/LuaPhysicsSupport.h"

using namespace rook;
using Kind = ScriptHandlerMgr::HandlerType;

// The wrong-count text of static rows with one form.
#define PHYSICS_COUNT_TEXT_STATIC "%s has wrong number of arguments: %d, was expecting %d\n "

namespace {

// ---------------------------------------------------------------------------------------
// Objects and values

template <class T> T* physicsSelf(lua_State* L, const char* type, const char* binding)
{
    // The static belongs to the template instance, so all rows with the same T share one cache,
    // whatever their binding name. Each T must therefore keep to a single type name, as it does in
    // the calls below.
    static LuaSelfCache cache;
    return luaconv_self<T>(L, type, cache, binding);
}

// Resolves the world a row is called on and checks the pointer with isLive before the row uses it.
// The world rows come through here rather than through physicsSelf directly, and a new one should
// do the same.
PhysicsWorld* worldSelf(lua_State* L, const char* binding)
{
    auto* world = physicsSelf<PhysicsWorld>(L, "rk.PhysicsWorld", binding);
    if (!PhysicsWorld::isLive(world))
        luab_invalid_self(L, binding);
    return world;
}

// A point-list argument, owned for the row's call.
struct Points {
    // Copying is deleted because the destructor frees the array: two copies would free it twice.
    // Deleting is harmless when nothing was read, since the pointer then is still null.
    Points() = default;
    Points(const Points&) = delete;
    Points& operator=(const Points&) = delete;
    ~Points() { delete[] points; }
    Vec2* points = nullptr;
    int count = 0;
};

// Reads the points at `lo` for the row `binding` (source line `line`); logs when no points
// came of it (a value that is no list of points, or an empty list). False when the value does
// not convert; an empty list converts to no points.
bool readPoints(lua_State* L, int lo, Points& out, const char* scriptName, const char* binding, int line)
{
    // The result and the pointer are tested separately: the log depends on whether an array came
    // back, the return value on whether the value converted. An empty list therefore logs and
    // still gives true.
    const bool ok = luaconv_read_vec2_array(L, lo, &out.points, &out.count, scriptName);
    if (!out.points) {
        log("lua: ERROR: File %s: Line: %d, Function: %s", __FILE__, line, binding);
        log("Invalid Native Object");
    }
    return ok;
}

// ---------------------------------------------------------------------------------------
// Creators and utilities of point lists

// What a creator's third argument is: an offset or a border width.
enum class Third { Offset, Border };

// A creator of points [, material [, offset or border]]: `make` (points, count, material,
// offset, border) gives the new object, pushed as `type`.
template <class Make>
int pointCreator(lua_State* L, const char* name, const char* scriptName, const char* binding, int line,
                 const SurfaceMaterial& defaultMaterial, Third third, const char* type, Make make)
{
    // Slot 1 holds the class the static row is called on, so the points are in slot 2, the
    // material in slot 3 and the offset or border in slot 4. A call with points and a material has
    // argc 2 and leaves slot 4 unread. The count text names 2 as expected for any wrong count,
    // although one to three are accepted.
    const int argc = manual_argc(L);
    if (argc != 3 && argc != 2 && argc != 1)
        return manual_wrong_count(L, PHYSICS_COUNT_TEXT_STATIC, name, argc, 2);
    Points points;
    // The results are gathered in ok instead of returning at the first failure. Each later
    // conversion stands to the left of "&& ok", so it still runs after an earlier one failed and
    // can report its own argument.
    bool ok = readPoints(L, 2, points, scriptName, binding, line);
    SurfaceMaterial material = defaultMaterial;
    if (argc >= 2)
        ok = luaconv_read_physics_material(L, 3, &material, scriptName) && ok;
    // The offset and the border reach the library, which aborts on numbers that are not finite.
    Vec2 offset;
    // The default holds when the third argument is absent, and also when that argument is an
    // offset; the creator's lambda then ignores the border.
    float border = 1.0f;
    if (argc == 3) {
        ok = (third == Third::Offset ? luaconv_read_finite_vec2(L, 4, &offset)
                                     : luaconv_read_finite_float(L, 4, &border)) &&
             ok;
    }
    // One failed argument is enough to create nothing. The point array is freed by its owner on
    // this return as on the normal one.
    if (!ok)
        return 0;
    // Offset and border are both handed over whatever the row takes; each lambda leaves the one it
    // has no use for unnamed. This lets five creators with different signatures share one argument
    // reader.
    Ref* created = make(points.points, points.count, material, offset, border);
    luaconv_push_object(L, type, created);
    return 1;
}

int body_createPolygon(lua_State* L)
{
    // The line number is taken here and passed down, so that a logged conversion failure points at
    // this row and not at the shared reader. The body creators start from the body's default
    // material, the shape creators further down from the shape's.
    return pointCreator(L, "createPolygon", "rk.PhysicsBody:createPolygon",
                        "lua_rook_physics_PhysicsBody_createPolygon", __LINE__, PHYSICSBODY_MATERIAL_DEFAULT,
                        Third::Offset, "rk.PhysicsBody",
                        [](const Vec2* p, int n, const SurfaceMaterial& m, const Vec2& offset, float) {
                            return PhysicsBody::createPolygon(p, n, m, offset);
                        });
}

int body_createEdgeChain(lua_State* L)
{
    // Third::Border makes slot 4 a number: a script's (points, material, 2) gives a border of 2,
    // and (points, material) the default of 1.
    return pointCreator(L, "createEdgeChain", "rk.PhysicsBody:createEdgeChain",
                        "lua_rook_physics_PhysicsBody_createEdgeChain", __LINE__,
                        PHYSICSBODY_MATERIAL_DEFAULT, Third::Border, "rk.PhysicsBody",
                        [](const Vec2* p, int n, const SurfaceMaterial& m, const Vec2&, float border) {
                            return PhysicsBody::createEdgeChain(p, n, m, border);
                        });
}

int body_createEdgePolygon(lua_State* L)
{
    return pointCreator(L, "createEdgePolygon", "rk.PhysicsBody:createEdgePolygon",
                        "lua_rook_physics_PhysicsBody_createEdgePolygon", __LINE__,
                        PHYSICSBODY_MATERIAL_DEFAULT, Third::Border, "rk.PhysicsBody",
                        [](const Vec2* p, int n, const SurfaceMaterial& m, const Vec2&, float border) {
                            return PhysicsBody::createEdgePolygon(p, n, m, border);
                        });
}

int polygon_create(lua_State* L)
{
    // Scripts know this row simply as "create", the name the count error shows; the longer names
    // with the class tell it apart from the other create rows in conversion messages and in the
    // log.
    return pointCreator(L, "create", "rk.PhysicsShapePolygon:create",
                        "lua_rook_physics_PhysicsShapePolygon_create", __LINE__,
                        PHYSICSSHAPE_MATERIAL_DEFAULT, Third::Offset, "rk.PhysicsShapePolygon",
                        [](const Vec2* p, int n, const SurfaceMaterial& m, const Vec2& offset, float) {
                            return PhysicsShapePolygon::create(p, n, m, offset, 0);
                        });
}

int edgePolygon_create(lua_State* L)
{
    return pointCreator(L, "create", "rk.PhysicsShapeEdgePolygon:create",
                        "lua_rook_physics_PhysicsShapeEdgePolygon_create", __LINE__,
                        PHYSICSSHAPE_MATERIAL_DEFAULT, Third::Border, "rk.PhysicsShapeEdgePolygon",
                        [](const Vec2* p, int n, const SurfaceMaterial& m, const Vec2&, float border) {
                            return PhysicsShapeEdgePolygon::create(p, n, m, border);
                        });
}

int edgeChain_create(lua_State* L)
{
    return pointCreator(L, "create", "rk.PhysicsShapeEdgeChain:create",
                        "lua_rook_physics_PhysicsShapeEdgeChain_create", __LINE__,
                        PHYSICSSHAPE_MATERIAL_DEFAULT, Third::Border, "rk.PhysicsShapeEdgeChain",
                        [](const Vec2* p, int n, const SurfaceMaterial& m, const Vec2&, float border) {
                            return PhysicsShapeEdgeChain::create(p, n, m, border);
                        });
}

int shape_recenterPoints(lua_State* L)
{
    const int argc = manual_argc(L);
    if (argc != 1 && argc != 2)
        return manual_wrong_count(L, PHYSICS_COUNT_TEXT_STATIC, "recenterPoints", argc, 2);
    // The points are read into an array of the row's own, so the work below changes that array and
    // not the script's table.
    Points points;
    bool ok = readPoints(L, 2, points, "rk.PhysicsShape:recenterPoints",
                         "lua_rook_physics_PhysicsShape_recenterPoints", __LINE__);
    Vec2 centre;
    // The centre is optional: with one argument the default-constructed vector is used, and slot 3
    // is not read.
    if (argc == 2)
        ok = luaconv_read_vec2(L, 3, &centre, "rk.PhysicsShape:recenterPoints") && ok;
    if (!ok)
        return 0;
    // Rewrites the array in place, which is why the same pointer and count are pushed afterwards
    // as a new list. The push has to come before the return, where the array is freed.
    PhysicsShape::recenterPoints(points.points, points.count, centre);
    luaconv_push_vec2_array(L, points.points, points.count);
    return 1;
}

// A point utility of exactly one point-list argument, pushing `result` (points, count).
template <class Result>
int onePointList(lua_State* L, const char* name, const char* scriptName, const char* binding, int line,
                 Result result)
{
    // Shared by the rows whose only argument is the list. The count excludes the class in slot 1,
    // while the expected number in the error text includes it, hence 1 in the test and 2 in the
    // text.
    const int argc = manual_argc(L);
    if (argc != 1)
        return manual_wrong_count(L, PHYSICS_COUNT_TEXT_STATIC, name, argc, 2);
    Points points;
    if (!readPoints(L, 2, points, scriptName, binding, line))
        return 0;
    // The callable has to push exactly one value, because the row reports one result whatever was
    // pushed. It runs while the points are still owned here, so it may read them but must not keep
    // the pointer.
    result(points.points, points.count);
    return 1;
}

int shape_getPolygonCenter(lua_State* L)
{
    // The lambda captures the state because onePointList passes only the points and their count;
    // the centre is pushed from inside it.
    return onePointList(
        L, "getPolygonCenter", "rk.PhysicsShape:getPolygonCenter",
        "lua_rook_physics_PhysicsShape_getPolygonCenter", __LINE__,
        [L](const Vec2* p, int n) { luaconv_push_vec2(L, PhysicsShape::getPolygonCenter(p, n)); });
}

int polygon_calculateArea(lua_State* L)
{
    return onePointList(
        L, "calculateArea", "rk.PhysicsShapePolygon:calculateArea",
        "lua_rook_physics_PhysicsShapePolygon_calculateArea", __LINE__,
        [L](const Vec2* p, int n) { lua_pushnumber(L, PhysicsShapePolygon::calculateArea(p, n)); });
}

int polygon_calculateMoment(lua_State* L)
{
    const int argc = manual_argc(L);
    if (argc != 2)
        return manual_wrong_count(L, PHYSICS_COUNT_TEXT_STATIC, "calculateMoment", argc, 3);
    // Here the list comes second: the mass is in slot 2 and the points in slot 3. Both are
    // converted before the test below, so a bad mass does not hide a bad list.
    double mass = 0;
    bool ok = luaconv_read_number(L, 2, &mass, "rk.PhysicsShapePolygon:calculateMoment");
    Points points;
    ok = readPoints(L, 3, points, "rk.PhysicsShapePolygon:calculateMoment",
                    "lua_rook_physics_PhysicsShapePolygon_calculateMoment", __LINE__) &&
         ok;
    if (!ok)
        return 0;
    // The mass is read as a double, the number type of the script, and narrowed to the float the
    // calculation takes.
    lua_pushnumber(
        L, PhysicsShapePolygon::calculateMoment(static_cast<float>(mass), points.points, points.count));
    return 1;
}

// ---------------------------------------------------------------------------------------
// Point lists of shapes

// A shape's points: `count` of them written by `fill` into a zeroed buffer.
template <class Shape, class Fill>
int shapePoints(lua_State* L, const char* type, const char* binding, int (*count)(const Shape*), Fill fill)
{
    const int argc = manual_argc(L);
    if (argc != 0)
        return manual_wrong_count(L, RK_MANUAL_COUNT_TEXT_BLANK, "getPoints", argc, 1);
    auto* shape = physicsSelf<Shape>(L, type, binding);
    // The buffer is sized by count before fill writes to it, and fill is given no length. Whoever
    // adds a shape must make sure that count is never smaller than the number of points fill
    // writes.
    std::vector<Vec2> points(static_cast<size_t>(count(shape)));
    fill(shape, points.data());
    luaconv_push_vec2_array(L, points.data(), static_cast<int>(points.size()));
    return 1;
}

int box_getPoints(lua_State* L)
{
    // Always four points (the corners the library keeps; zeros for any it merged).
    return shapePoints<PhysicsShapeBox>(
        L, "rk.PhysicsShapeBox", "lua_rook_physics_PhysicsShapeBox_getPoints",
        [](const PhysicsShapeBox*) { return 4; },
        [](PhysicsShapeBox* box, Vec2* out) { box->getPoints(out); });
}

int polygon_getPoints(lua_State* L)
{
    // The shape type is spelled out because it cannot be deduced from a lambda passed where a
    // function pointer is expected. For the same reason the counting lambda must stay without
    // captures, while the filling one could have them.
    return shapePoints<PhysicsShapePolygon>(
        L, "rk.PhysicsShapePolygon", "lua_rook_physics_PhysicsShapePolygon_getPoints",
        [](const PhysicsShapePolygon* shape) { return shape->getPointsCount(); },
        [](PhysicsShapePolygon* shape, Vec2* out) { shape->getPoints(out); });
}

int edgePolygon_getPoints(lua_State* L)
{
    return shapePoints<PhysicsShapeEdgePolygon>(
        L, "rk.PhysicsShapeEdgePolygon", "lua_rook_physics_PhysicsShapeEdgePolygon_getPoints",
        [](const PhysicsShapeEdgePolygon* shape) { return shape->getPointsCount(); },
        [](PhysicsShapeEdgePolygon* shape, Vec2* out) { shape->getPoints(out); });
}

int edgeBox_getPoints(lua_State* L)
{
    return shapePoints<PhysicsShapeEdgeBox>(
        L, "rk.PhysicsShapeEdgeBox", "lua_rook_physics_PhysicsShapeEdgeBox_getPoints",
        [](const PhysicsShapeEdgeBox* shape) { return shape->getPointsCount(); },
        [](PhysicsShapeEdgeBox* shape, Vec2* out) { shape->getPoints(out); });
}

int edgeChain_getPoints(lua_State* L)
{
    return shapePoints<PhysicsShapeEdgeChain>(
        L, "rk.PhysicsShapeEdgeChain", "lua_rook_physics_PhysicsShapeEdgeChain_getPoints",
        [](const PhysicsShapeEdgeChain* shape) { return shape->getPointsCount(); },
        [](PhysicsShapeEdgeChain* shape, Vec2* out) { shape->getPoints(out); });
}

// ---------------------------------------------------------------------------------------
// Body and world

int body_getJoints(lua_State* L)
{
    const int argc = manual_argc(L);
    if (argc != 0)
        return manual_wrong_count(L, RK_MANUAL_COUNT_TEXT_BLANK, "getJoints", argc, 0);
    auto* body = physicsSelf<PhysicsBody>(L, "rk.PhysicsBody", "lua_rook_physics_PhysicsBody_getJoints");
    lua_newtable(L);
    // Advances only when a joint is stored, so skipped null entries leave no hole in the script's
    // list: joints A, null, B become [1] = A and [2] = B. A body without joints gives an empty
    // table, not nil.
    int index = 1;
    for (PhysicsJoint* joint : body->getJoints()) {
        if (!joint)
            continue;
        luab_push(L, "rk.PhysicsJoint", joint);
        // With the joint on top the table is at -2; the store pops the joint, so the table is on
        // top again for the next round and at the return.
        lua_rawseti(L, -2, index++);
    }
    return 1;
}

int world_getScene(lua_State* L)
{
    const int argc = manual_argc(L);
    if (argc != 0)
        return manual_wrong_count(L, RK_MANUAL_COUNT_TEXT_BLANK, "getScene", argc, 0);
    PhysicsWorld* world = worldSelf(L, "lua_rook_physics_PhysicsWorld_getScene");
    luaconv_push_object(L, "rk.Scene", world->getScene());
    return 1;
}

// Gives the stack on which script callbacks run, or null when there is no engine. Callers have to
// test it: queries and contacts then answer false, and update callbacks do nothing.
LuaStack* engineStack()
{
    LuaEngine* engine = LuaEngine::peekInstance();
    return engine ? engine->getLuaStack() : nullptr;
}

// Calls the script function of `handler` with the world and what `second` pushes; true when
// it answers true (or a non-zero number).
template <class PushSecond> bool callQueryHandler(int handler, PhysicsWorld& world, PushSecond second)
{
    LuaStack* stack = engineStack();
    if (!stack)
        return false;
    // Arguments go onto the engine's own state, where the handler is executed, and not onto the
    // state the row was called with; the two need not be the same when a script calls from a
    // coroutine.
    lua_State* S = stack->getLuaState();
    luab_push(S, "rk.PhysicsWorld", &world);
    // Must push exactly one value: with the world below it that makes the two arguments announced
    // in the next line.
    second(S);
    return stack->executeFunctionByHandler(handler, 2) != 0;
}

// A query row: the function in slot 2 (dropped when the query returns), then `read` the other
// arguments, then `run` the query with the callback.
template <class Read, class Run>
int queryRow(lua_State* L, const char* name, int count, const char* binding, Read read, Run run)
{
    // The given count leaves out the world itself, and the error text adds it back: rayCast passes
    // 3 for function, start and end, and a wrong call reads "expecting 4".
    const int argc = manual_argc(L);
    if (argc != count)
        return manual_wrong_count(L, RK_MANUAL_COUNT_TEXT_BLANK, name, argc, count + 1);
    PhysicsWorld* world = worldSelf(L, binding);
    // The function is stored before the other arguments are read, so both ways out below must
    // release it, the failed read as well as the finished query.
    const int handler = toluafix_store_function(L, 2);
    if (!read()) {
        toluafix_release_function(L, handler);
        return 0;
    }
    // The query has to call back before it returns, since the handler is released right after it.
    // A query that kept the callback for later would call a function that is gone.
    run(world, handler);
    toluafix_release_function(L, handler);
    // Cuts the stack down to the world in slot 1, which thus becomes the row's single result and
    // lets scripts chain calls.
    lua_settop(L, 1);
    return 1;
}

int world_rayCast(lua_State* L)
{
    Vec2 start, end;
    return queryRow(
        L, "rayCast", 3, "lua_rook_physics_PhysicsWorld_rayCast",
        [&] {
            // Both ends are converted into named results before they are combined; joined directly
            // with &&, a bad start would leave the end unread and unreported.
            const bool first = luaconv_read_vec2(L, 3, &start, "rk.PhysicsWorld:rayCast");
            const bool second = luaconv_read_vec2(L, 4, &end, "rk.PhysicsWorld:rayCast");
            return first && second;
        },
        [&](PhysicsWorld* world, int handler) {
            // The handler is captured by the callback, so the user data pointer has nothing to
            // carry and is null. The hit record is captured by reference, which holds because it
            // is pushed during the callback itself.
            world->rayCast(
                [handler](PhysicsWorld& w, const PhysicsRayCastInfo& info, void*) {
                    return callQueryHandler(
                        handler, w, [&info](lua_State* S) { luaconv_push_physics_raycast_info(S, info); });
                },
                start, end, nullptr);
        });
}

// The callback of the area queries: the world and the hit shape.
PhysicsQueryRectCallbackFunc shapeQueryCallback(int handler)
{
    // The handler is captured by value because the returned function outlives this call. The shape
    // is captured by reference only in the inner lambda, which is used up before the callback
    // returns.
    return [handler](PhysicsWorld& w, PhysicsShape& shape, void*) {
        return callQueryHandler(
            handler, w, [&shape](lua_State* S) { luaconv_push_object(S, "rk.PhysicsShape", &shape); });
    };
}

int world_queryRect(lua_State* L)
{
    Rect rect;
    // The rectangle lives in this row and both lambdas refer to it: the first fills it, the second
    // reads it. That works because queryRow runs them in this order and keeps neither after it
    // returns.
    return queryRow(
        L, "queryRect", 2, "lua_rook_physics_PhysicsWorld_queryRect",
        [&] { return luaconv_read_rect(L, 3, &rect, "rk.PhysicsWorld:queryRect"); },
        [&](PhysicsWorld* world, int handler) {
            world->queryRect(shapeQueryCallback(handler), rect, nullptr);
        });
}

int world_queryPoint(lua_State* L)
{
    Vec2 point;
    return queryRow(
        L, "queryPoint", 2, "lua_rook_physics_PhysicsWorld_queryPoint",
        [&] { return luaconv_read_vec2(L, 3, &point, "rk.PhysicsWorld:queryPoint"); },
        [&](PhysicsWorld* world, int handler) {
            world->queryPoint(shapeQueryCallback(handler), point, nullptr);
        });
}

// ---------------------------------------------------------------------------------------
// Contact handlers

// Calls the script function of `handler` with the contact and what `second` pushes (nothing,
// or a solve record); the function's answer as the engine's verdict.
template <class PushSecond>
bool callContactHandler(int handler, PhysicsContact& contact, int count, PushSecond second)
{
    LuaStack* stack = engineStack();
    if (!stack)
        return false;
    // The contact is the first argument, and count must equal one plus what second pushes: 1 for
    // begin and separate, which push nothing more, and 2 for the solve events, which add their
    // record.
    stack->pushObject(&contact, "rk.PhysicsContact");
    second(stack->getLuaState());
    return stack->executeFunctionByHandler(handler, count) != 0;
}

// Sets the listener's callback for one kind of event, replacing the one it had for that kind and
// leaving the other kinds alone. The lambdas hold only the handler number; the script function
// itself is kept elsewhere.
void installContactHandler(EventListenerPhysicsContact* listener, Kind kind, int handler)
{
    auto none = [](lua_State*) {};
    switch (kind) {
    case Kind::EVENT_PHYSICS_CONTACT_BEGIN:
        // The script's answer is returned to the engine for begin and pre-solve. The post-solve
        // and separate callbacks below call the function too but drop its answer.
        listener->onContactBegin = [handler, none](PhysicsContact& contact) {
            return callContactHandler(handler, contact, 1, none);
        };
        break;
    case Kind::EVENT_PHYSICS_CONTACT_PRESOLVE:
        listener->onContactPreSolve = [handler](PhysicsContact& contact, PhysicsContactPreSolve& solve) {
            return callContactHandler(handler, contact, 2, [&solve](lua_State* S) {
                luab_push(S, "rk.PhysicsContactPreSolve", &solve);
            });
        };
        break;
    case Kind::EVENT_PHYSICS_CONTACT_POSTSOLVE:
        listener->onContactPostSolve = [handler](PhysicsContact& contact,
                                                 const PhysicsContactPostSolve& solve) {
            callContactHandler(handler, contact, 2, [&solve](lua_State* S) {
                luab_push(S, "rk.PhysicsContactPostSolve", &solve);
            });
        };
        break;
    // The default branch stands for the separate event. It relies on the caller having checked the
    // range of the kind, since any other value would also end up here.
    default:
        listener->onContactSeparate = [handler, none](PhysicsContact& contact) {
            callContactHandler(handler, contact, 1, none);
        };
        break;
    }
}

int listener_registerScriptHandler(lua_State* L)
{
    const int argc = manual_argc(L);
    if (argc != 2)
        return luaL_error(L, "'registerScriptHandler' has wrong number of arguments: %d, was expecting %d\n",
                          argc, 2);
    auto* listener = physicsSelf<EventListenerPhysicsContact>(
        L, "rk.EventListenerPhysicsContact",
        "lua_rook_physics_EventListenerPhysicsContact_registerScriptHandler");
    // The function is in slot 2 and the kind in slot 3. The function is stored before the kind is
    // checked, so the refusal below has to release it again.
    const int handler = toluafix_store_function(L, 2);
    const int kind = rook::truncateToInt(lua_tonumber(L, 3));
    if (kind < static_cast<int>(Kind::EVENT_PHYSICS_CONTACT_BEGIN) ||
        kind > static_cast<int>(Kind::EVENT_PHYSICS_CONTACT_SEPARATE)) {
        toluafix_release_function(L, handler);
        return 0;
    }
    // Registered under the listener first, then installed, so the handler already has a keeper
    // when the listener can first call it.
    ScriptHandlerMgr::getInstance()->registerScriptHandler(listener, handler, static_cast<Kind>(kind));
    installContactHandler(listener, static_cast<Kind>(kind), handler);
    return 0;
}

void setNumber(lua_State* L, const char* type, const char* key, double value)
{
    luaL_getmetatable(L, type);
    // A class that has not been registered leaves nil on the stack and is passed over. The pop at
    // the end fits both cases, because setting the field removes only the number.
    if (lua_istable(L, -1)) {
        lua_pushnumber(L, value);
        lua_setfield(L, -2, key);
    }
    lua_pop(L, 1);
}
// A script function held for as long as an engine callback that calls it lives.
struct HeldFunction {
    // Takes over a handler that is already stored and releases it exactly once, on destruction;
    // copying is deleted because a second copy would release it again.
    explicit HeldFunction(int id) : handler(id) {}
    ~HeldFunction() { manual_release_handler(handler); }
    HeldFunction(const HeldFunction&) = delete;
    HeldFunction& operator=(const HeldFunction&) = delete;
    int handler;
};

// world:setPreUpdateCallback(function) and setPostUpdateCallback(function): the function is
// called without arguments before (after) each update of the world; anything that is no
// function removes the callback. Answers the world.
int updateCallbackRow(lua_State* L, const char* name, const char* binding,
                      void (PhysicsWorld::*set)(const std::function<void()>&))
{
    const int argc = manual_argc(L);
    if (argc != 1)
        return manual_wrong_count(L, RK_MANUAL_COUNT_TEXT_BLANK, name, argc, 1);
    PhysicsWorld* world = worldSelf(L, binding);
    const int handler = toluafix_store_function(L, 2);
    // Zero stands for a value that is no function. The empty callback replaces the old one, whose
    // held function is released once the last copy of that callback is gone.
    if (!handler) {
        (world->*set)(nullptr);
        return manual_self(L);
    }
    // Shared because std::function needs a callable that can be copied, which HeldFunction is not.
    // All copies of the callback refer to one holder, and the last to go releases the script
    // function.
    auto held = std::make_shared<HeldFunction>(handler);
    (world->*set)([held]() {
        // The function may replace this callback: keep it until it returns.
        const std::shared_ptr<HeldFunction> keep = held;
        if (LuaStack* stack = engineStack())
            stack->executeFunctionByHandler(keep->handler, 0);
    });
    return manual_self(L);
}

int world_setPreUpdateCallback(lua_State* L)
{
    return updateCallbackRow(L, "rk.PhysicsWorld:setPreUpdateCallback",
                             "lua_rook_physics_PhysicsWorld_setPreUpdateCallback", &PhysicsWorld::setPreUpdateCallback);
}

int world_setPostUpdateCallback(lua_State* L)
{
    return updateCallbackRow(L, "rk.PhysicsWorld:setPostUpdateCallback",
                             "lua_rook_physics_PhysicsWorld_setPostUpdateCallback",
                             &PhysicsWorld::setPostUpdateCallback);
}

} // namespace

int register_all_rook_physics_manual(lua_State* L)
{
    // Remembers the slot on top at entry. As an absolute index it stays right whatever the calls
    // below push, and it serves both the test for the table and the final clean-up.
    const int globals = lua_gettop(L);
    manual_set_row(L, "rk.PhysicsBody", "getJoints", body_getJoints);
    manual_set_row(L, "rk.PhysicsBody", "createPolygon", body_createPolygon);
    manual_set_row(L, "rk.PhysicsBody", "createEdgeChain", body_createEdgeChain);
    manual_set_row(L, "rk.PhysicsBody", "createEdgePolygon", body_createEdgePolygon);
    manual_set_row(L, "rk.PhysicsShape", "recenterPoints", shape_recenterPoints);
    manual_set_row(L, "rk.PhysicsShape", "getPolygonCenter", shape_getPolygonCenter);
    // Both spellings lead to the same function, so scripts may use either; removing one row breaks
    // the scripts that call it by that name.
    manual_set_row(L, "rk.PhysicsShape", "getPolyonCenter", shape_getPolygonCenter);
    manual_set_row(L, "rk.PhysicsShapeBox", "getPoints", box_getPoints);
    manual_set_row(L, "rk.PhysicsShapeEdgeBox", "getPoints", edgeBox_getPoints);
    manual_set_row(L, "rk.PhysicsShapePolygon", "getPoints", polygon_getPoints);
    manual_set_row(L, "rk.PhysicsShapePolygon", "create", polygon_create);
    manual_set_row(L, "rk.PhysicsShapePolygon", "calculateArea", polygon_calculateArea);
    manual_set_row(L, "rk.PhysicsShapePolygon", "calculateMoment", polygon_calculateMoment);
    manual_set_row(L, "rk.PhysicsShapeEdgePolygon", "getPoints", edgePolygon_getPoints);
    manual_set_row(L, "rk.PhysicsShapeEdgePolygon", "create", edgePolygon_create);
    manual_set_row(L, "rk.PhysicsShapeEdgeChain", "getPoints", edgeChain_getPoints);
    manual_set_row(L, "rk.PhysicsShapeEdgeChain", "create", edgeChain_create);
    manual_set_row(L, "rk.PhysicsWorld", "getScene", world_getScene);
    manual_set_row(L, "rk.PhysicsWorld", "queryPoint", world_queryPoint);
    manual_set_row(L, "rk.PhysicsWorld", "queryRect", world_queryRect);
    manual_set_row(L, "rk.PhysicsWorld", "rayCast", world_rayCast);
    manual_set_row(L, "rk.PhysicsWorld", "setPreUpdateCallback", world_setPreUpdateCallback);
    manual_set_row(L, "rk.PhysicsWorld", "setPostUpdateCallback", world_setPostUpdateCallback);
    // The debug draw flags become plain number fields of the class, taken from the C++ constants,
    // so scripts and engine cannot drift apart when a value changes.
    setNumber(L, "rk.PhysicsWorld", "DEBUGDRAW_NONE", PhysicsWorld::DEBUGDRAW_NONE);
    setNumber(L, "rk.PhysicsWorld", "DEBUGDRAW_SHAPE", PhysicsWorld::DEBUGDRAW_SHAPE);
    setNumber(L, "rk.PhysicsWorld", "DEBUGDRAW_JOINT", PhysicsWorld::DEBUGDRAW_JOINT);
    setNumber(L, "rk.PhysicsWorld", "DEBUGDRAW_CONTACT", PhysicsWorld::DEBUGDRAW_CONTACT);
    setNumber(L, "rk.PhysicsWorld", "DEBUGDRAW_ALL", PhysicsWorld::DEBUGDRAW_ALL);
    manual_set_row(L, "rk.EventListenerPhysicsContact", "registerScriptHandler",
                   listener_registerScriptHandler);
    // The infinity goes into the table that was on top at entry and is left out when that slot
    // holds something else.
    if (lua_istable(L, globals)) {
        lua_pushnumber(L, PHYSICS_INFINITY);
        lua_setfield(L, globals, "PHYSICS_INFINITY");
    }
    // Drops whatever was left above the entry level, so the value that was on top then is also the
    // one returned.
    lua_settop(L, globals);
    return 1;
}

int registerPhysicsScriptModule(lua_State* L)
{
    // The generated classes come first: setNumber silently skips a class whose metatable is not
    // there yet, so in the other order the debug draw constants would be missing without an error.
    return manual_register_module(L, register_all_rook_physics, register_all_rook_physics_manual);
}
