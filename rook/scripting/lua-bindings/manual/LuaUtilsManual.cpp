// The table "rk.utils" (screen capture, node search by name, the time of day, MD5 digests) and
// the global matrix and vector functions that the script-side math code calls. Matrices travel
// as arrays of exactly 16 numbers in storage order, vectors and quaternions as {x, y[, z[, w]]}
// tables. None of these raise errors of their own: a value that does not convert ends the call
// without a result.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "rook/foundation/Data.h"
#include "rook/foundation/Truncate.h"
#include "rook/foundation/Utils.h"
#include "rook/foundation/math/Mat4.h"
#include "rook/foundation/math/Quaternion.h"
#include "rook/foundation/math/Vec2.h"
#include "rook/foundation/math/Vec3.h"
#include "rook/foundation/math/Vec4.h"
#include "rook/scene/Node.h"
#include "rook/scripting/lua-bindings/manual/LuaCoreTypes.h"
#include "rook/scripting/lua-bindings/manual/LuaEngine.h"
#include "rook/scripting/lua-bindings/manual/LuaManualRows.h"
#include "rook/scripting/lua-bindings/manual/LuaManualSupport.h"

// ---- rk.utils ------------------------------------------------------------------------------------

namespace {

// rk.utils:captureScreen(callback, fileName): the callback gets (succeeded, path) once.
int utilsCaptureScreen(lua_State* L)
{
    // The colon call puts the rk.utils table at index 1, so the callback is at 2 and the file name
    // at 3. The callback is kept under a handler number because it can run after this C function
    // has returned and its stack slots are gone.
    const int handler = manual_store_function(L, 2);
    const std::string file = manual_string(L, 3, "");
    rook::utils::captureScreen(
        [L, handler](bool succeeded, const std::string& path) {
            // The lambda holds a bare state pointer, so it goes on only while an engine exists and
            // still runs that same state. Otherwise the handler number means nothing any more, and
            // both the call and the removal are left out.
            rook::LuaEngine* engine = rook::LuaEngine::peekInstance();
            if (!engine || engine->getLuaStack()->getLuaState() != L)
                return;
            if (handler) {
                // The 2 in the call below counts these two pushes; the handler gets them as its
                // arguments in this order.
                lua_pushboolean(L, succeeded);
                lua_pushstring(L, path.c_str());
                engine->getLuaStack()->executeFunctionByHandler(handler, 2);
            }
            // One capture answers once, so the stored callback is given up here; left in place it
            // would keep the script function and what it captures from being collected.
            engine->removeScriptHandler(handler);
        },
        file);
    return 0;
}

// Leaves one new table on the stack. The index moves on only for nodes that are pushed, so a null
// leaves no gap: {A, null, B} becomes [1] = A, [2] = B, and ipairs in the script sees both nodes.
void utilsPushNodes(lua_State* L, const std::vector<rook::Node*>& nodes)
{
    lua_newtable(L);
    int index = 1;
    for (rook::Node* node : nodes) {
        if (!node)
            continue;
        luaconv_push_object(L, "rk.Node", node);
        lua_rawseti(L, -2, index++);
    }
}

// rk.utils:findChildren(node, name): every descendant of that name (an empty table for a value
// that is no node).
int utilsFindChildren(lua_State* L)
{
    // The arguments start at 2 because of the colon call; findChild below is called with a dot and
    // starts at 1.
    auto* node = manual_object_as<rook::Node>(L, 2);
    const std::string name = manual_string(L, 3, "");
    utilsPushNodes(L, node ? rook::utils::findChildren(*node, name) : std::vector<rook::Node*>());
    return 1;
}

// rk.utils.findChild(node, name): the first one, or nil.
int utilsFindChild(lua_State* L)
{
    auto* node = manual_object_as<rook::Node>(L, 1);
    const std::string name = manual_string(L, 2, "");
    luaconv_push_object(L, "rk.Node", node ? rook::utils::findChild(node, name) : nullptr);
    return 1;
}

int utilsGettime(lua_State* L)
{
    lua_pushnumber(L, static_cast<int>(rook::utils::gettime()));
    return 1;
}

int utilsGetTimeInMilliseconds(lua_State* L)
{
    // There is no int step here as in gettime: 2147483647 milliseconds is under 25 days, so a
    // larger count would not fit.
    lua_pushnumber(L, static_cast<lua_Number>(rook::utils::getTimeInMilliseconds()));
    return 1;
}

// rk.utils.getMD5(text[, length]): the digest of the first length bytes (of the text up to its
// first zero byte when no length is given). A length beyond the text is cut to the text.
int utilsGetMD5(lua_State* L)
{
    // Strings and numbers are the two types lua_tolstring converts, so the text below cannot be
    // null for strlen. A number is digested as its text, 12 as the two characters "12".
    if (lua_type(L, 1) != LUA_TSTRING && lua_type(L, 1) != LUA_TNUMBER)
        return 0;
    size_t size = 0;
    const char* text = lua_tolstring(L, 1, &size);
    // For the five bytes a, b, zero, c, d the default length is 2, a given length of 4 takes in
    // the zero byte and the c, and a given 99 is cut to 5. The cut keeps the copy inside the
    // string that Lua holds.
    size_t length = std::strlen(text);
    if (lua_isnumber(L, 2)) {
        length = std::min(rook::truncateTo<size_t>(lua_tonumber(L, 2)), size);
    }
    rook::Data data;
    data.copy(reinterpret_cast<const unsigned char*>(text), static_cast<ssize_t>(length));
    lua_pushstring(L, rook::utils::getDataMD5Hash(data).c_str());
    return 1;
}

int utilsGetMD5File(lua_State* L)
{
    // The same type test as in getMD5 keeps a null path from the hash call; a number names a file
    // by its digits.
    if (lua_type(L, 1) != LUA_TSTRING && lua_type(L, 1) != LUA_TNUMBER)
        return 0;
    lua_pushstring(L, rook::utils::getFileMD5Hash(lua_tostring(L, 1)).c_str());
    return 1;
}

} // namespace

// Builds rk.utils from the global table downwards. tolua_module makes a table or keeps the one
// already there, and tolua_beginmodule puts it on the stack for the rows that follow. Each begin
// needs its end, four of each here, or the stack would not come out as it went in.
int lua_rook_openUtilsModule(lua_State* L)
{
    if (!L)
        return 0;
    tolua_open(L);
    tolua_module(L, nullptr, 0);
    tolua_beginmodule(L, nullptr);
    tolua_module(L, "rk", 0);
    tolua_beginmodule(L, "rk");
    tolua_module(L, "utils", 0);
    tolua_beginmodule(L, "utils");
    tolua_function(L, "captureScreen", utilsCaptureScreen);
    tolua_function(L, "findChildren", utilsFindChildren);
    tolua_function(L, "findChild", utilsFindChild);
    tolua_function(L, "gettime", utilsGettime);
    tolua_function(L, "getTimeInMilliseconds", utilsGetTimeInMilliseconds);
    tolua_function(L, "getMD5", utilsGetMD5);
    tolua_function(L, "getMD5File", utilsGetMD5File);
    tolua_endmodule(L);
    // There is no tolua_module call for EventDispatcher, so that class must already be registered
    // in rk when this runs; the row is added to its existing table. It opens after utils is
    // closed, since it lies beside utils and not inside it.
    tolua_beginmodule(L, "EventDispatcher");
    tolua_function(L, "addCustomEventListener", tolua_rook_EventDispatcher_addCustomEventListener);
    tolua_endmodule(L);
    tolua_endmodule(L);
    tolua_endmodule(L);
    return 0;
}

// ---- Global matrix and vector functions ----------------------------------------------------------

namespace {

// Reads a matrix argument for the functions below. The table test comes first, so
// luaconv_read_mat4 is reached with a table only; use the matrix only when the answer is true.
bool mathMatrix(lua_State* L, int index, rook::Mat4* out)
{
    return lua_istable(L, index) && luaconv_read_mat4(L, index, out);
}

// Answers 1, the count of results, so that a caller can return this call directly.
int mathPushMatrix(lua_State* L, const rook::Mat4& m)
{
    luaconv_push_mat4(L, m);
    return 1;
}

int mathGetInversed(lua_State* L)
{
    rook::Mat4 m;
    if (!mathMatrix(L, 1, &m))
        return 0;
    return mathPushMatrix(L, m.getInversed());
}

// The argument count picks the form. Two or three mean (matrix, vector) and answer a four-part
// vector; five or six mean (matrix, x, y, z, w) and answer a three-part one. The third or sixth
// argument is never read, and any other count, such as 4, ends without a result.
int mathTransformVector(lua_State* L)
{
    const int argc = lua_gettop(L);
    rook::Mat4 m;
    if (argc == 2 || argc == 3) {
        rook::Vec4 v, out;
        if (!mathMatrix(L, 1, &m) || !luaconv_read_vec4(L, 2, &v))
            return 0;
        m.transformVector(v, &out);
        luaconv_push_vec4(L, out);
        return 1;
    }
    if (argc == 5 || argc == 6) {
        double x = 0, y = 0, z = 0, w = 0;
        if (!mathMatrix(L, 1, &m) || !luaconv_read_number(L, 2, &x) || !luaconv_read_number(L, 3, &y) ||
            !luaconv_read_number(L, 4, &z) || !luaconv_read_number(L, 5, &w))
            return 0;
        rook::Vec3 out;
        m.transformVector(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z), static_cast<float>(w),
                          &out);
        luaconv_push_vec3(L, out);
        return 1;
    }
    return 0;
}

// mat4_decompose(matrix, scale, rotation, translation): a nil part is not wanted; any other value
// (an absent one too) asks for that part and must convert.
int mathDecompose(lua_State* L)
{
    rook::Mat4 m;
    if (!mathMatrix(L, 1, &m))
        return 0;
    // For (m, s, nil, t) the answer is a table with the keys scale and translation. Three nils
    // leave nothing to answer, so the call ends without a result.
    const bool wantScale = lua_type(L, 2) != LUA_TNIL;
    const bool wantRotation = lua_type(L, 3) != LUA_TNIL;
    const bool wantTranslation = lua_type(L, 4) != LUA_TNIL;
    if (!wantScale && !wantRotation && !wantTranslation)
        return 0;
    rook::Vec3 scale, translation;
    rook::Quaternion rotation;
    // The passed values land in locals that decompose then writes to, so the parts reach the
    // script in a new table and not through the tables it passed.
    if ((wantScale && !luaconv_read_vec3(L, 2, &scale)) || (wantRotation && !luaconv_read_quaternion(L, 3, &rotation)) ||
        (wantTranslation && !luaconv_read_vec3(L, 4, &translation)))
        return 0;
    m.decompose(wantScale ? &scale : nullptr, wantRotation ? &rotation : nullptr,
                wantTranslation ? &translation : nullptr);
    lua_newtable(L);
    if (wantScale) {
        luaconv_push_vec3(L, scale);
        lua_setfield(L, -2, "scale");
    }
    if (wantRotation) {
        luaconv_push_quaternion(L, rotation);
        lua_setfield(L, -2, "rotation");
    }
    if (wantTranslation) {
        luaconv_push_vec3(L, translation);
        lua_setfield(L, -2, "translation");
    }
    return 1;
}

int mathMultiply(lua_State* L)
{
    rook::Mat4 a, b;
    if (!mathMatrix(L, 1, &a) || !mathMatrix(L, 2, &b))
        return 0;
    // The product replaces a, which is a local copy, so the script's tables stay as they were. The
    // first argument is the left-hand object of the call; swapping the two gives another result in
    // general.
    a.multiply(b);
    return mathPushMatrix(L, a);
}

int mathTranslate(lua_State* L)
{
    rook::Mat4 m;
    rook::Vec3 t;
    if (lua_gettop(L) != 2 || !mathMatrix(L, 1, &m) || !luaconv_read_vec3(L, 2, &t))
        return 0;
    // This changes the local copy, so the script has to use the returned matrix.
    m.translate(t);
    return mathPushMatrix(L, m);
}

// The first argument must convert to a matrix, but its numbers do not enter the result: the
// rotation is built in a matrix of its own and returned.
int mathCreateRotationZ(lua_State* L)
{
    rook::Mat4 m;
    double angle = 0;
    if (lua_gettop(L) != 2 || !mathMatrix(L, 1, &m) || !luaconv_read_number(L, 2, &angle))
        return 0;
    rook::Mat4 out;
    rook::Mat4::createRotationZ(static_cast<float>(angle), &out);
    return mathPushMatrix(L, out);
}

// Like createRotationZ, this demands a matrix and then answers one that does not depend on its
// contents.
int mathSetIdentity(lua_State* L)
{
    rook::Mat4 m;
    if (lua_gettop(L) != 1 || !mathMatrix(L, 1, &m))
        return 0;
    return mathPushMatrix(L, rook::Mat4::IDENTITY);
}

// Takes one vector table or three separate numbers. The table must convert, while lua_tonumber
// turns a value that is no number into 0, so ("a", 2, 3) gives the translation (0, 2, 3).
int mathCreateTranslation(lua_State* L)
{
    rook::Mat4 out;
    const int argc = lua_gettop(L);
    if (argc == 1) {
        rook::Vec3 t;
        if (!luaconv_read_vec3(L, 1, &t))
            return 0;
        rook::Mat4::createTranslation(t, &out);
    } else if (argc == 3) {
        auto f = [L](int i) { return static_cast<float>(lua_tonumber(L, i)); };
        rook::Mat4::createTranslation(f(1), f(2), f(3), &out);
    } else {
        return 0;
    }
    return mathPushMatrix(L, out);
}

// Two arguments are an axis and an angle, a single one is a quaternion; any other count ends
// without a result.
int mathCreateRotation(lua_State* L)
{
    rook::Mat4 out;
    const int argc = lua_gettop(L);
    if (argc == 2) {
        rook::Vec3 axis;
        double angle = 0;
        if (!luaconv_read_vec3(L, 1, &axis) || !luaconv_read_number(L, 2, &angle))
            return 0;
        rook::Mat4::createRotation(axis, static_cast<float>(angle), &out);
    } else if (argc == 1) {
        rook::Quaternion q;
        if (!luaconv_read_quaternion(L, 1, &q))
            return 0;
        rook::Mat4::createRotation(q, &out);
    } else {
        return 0;
    }
    return mathPushMatrix(L, out);
}

// A third argument may be passed and must then be a vector, but it is not used; the product comes
// back as a new table. For (1, 0, 0) and (0, 1, 0) the parts are 0, 0 and 1 * 1 - 0 * 0 = 1, so
// (0, 0, 1); swapping the two flips the sign.
int mathCross(lua_State* L)
{
    const int argc = lua_gettop(L);
    rook::Vec3 a, b, unused;
    if ((argc != 2 && argc != 3) || !luaconv_read_vec3(L, 1, &a) || !luaconv_read_vec3(L, 2, &b) ||
        (argc == 3 && !luaconv_read_vec3(L, 3, &unused)))
        return 0;
    luaconv_push_vec3(L, rook::Vec3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x));
    return 1;
}

// With any count but 4 the script still gets three results, false, 0 and 0. With 4 arguments of
// which one does not convert it gets none.
int mathIsLineIntersect(lua_State* L)
{
    bool hit = false;
    float s = 0.f, t = 0.f;
    if (lua_gettop(L) == 4) {
        rook::Vec2 a, b, c, d;
        if (!luaconv_read_vec2(L, 1, &a) || !luaconv_read_vec2(L, 2, &b) || !luaconv_read_vec2(L, 3, &c) ||
            !luaconv_read_vec2(L, 4, &d))
            return 0;
        hit = rook::Vec2::isLineIntersect(a, b, c, d, &s, &t);
    }
    lua_pushboolean(L, hit);
    lua_pushnumber(L, s);
    lua_pushnumber(L, t);
    return 3;
}

int mathRandom(lua_State* L)
{
    // The divisor is 2 to the power 31. Where RAND_MAX is 2147483647 the results run from 0 to 1,
    // and 1 itself can occur, because that largest value rounds up to 2147483648 as a float.
    const float scale = 1.0f / 2147483648.0f;
    lua_pushnumber(L, static_cast<float>(std::rand()) * scale);
    return 1;
}

} // namespace

// With just the nameless module open, the rows become globals and replace any global of the same
// name.
int lua_rook_openMathFunctions(lua_State* L)
{
    if (!L)
        return 0;
    tolua_open(L);
    tolua_module(L, nullptr, 0);
    tolua_beginmodule(L, nullptr);
    tolua_function(L, "mat4_getInversed", mathGetInversed);
    tolua_function(L, "mat4_transformVector", mathTransformVector);
    tolua_function(L, "mat4_decompose", mathDecompose);
    tolua_function(L, "mat4_multiply", mathMultiply);
    tolua_function(L, "mat4_translate", mathTranslate);
    tolua_function(L, "mat4_createRotationZ", mathCreateRotationZ);
    tolua_function(L, "mat4_setIdentity", mathSetIdentity);
    tolua_function(L, "mat4_createTranslation", mathCreateTranslation);
    tolua_function(L, "mat4_createRotation", mathCreateRotation);
    tolua_function(L, "vec3_cross", mathCross);
    tolua_function(L, "vec2_isLineIntersect", mathIsLineIntersect);
    tolua_function(L, "rk_mathutils_random", mathRandom);
    tolua_endmodule(L);
    return 0;
}
