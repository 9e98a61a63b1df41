/*
 * Checks numbers taken from a script before they are narrowed to float, int or size_t, and raises
 * a Lua error quoting the value when one is out of range. The argument readers fetch the number
 * with the plain conversion, build a name for it with luaconv_argument_name and hand both to
 * luaconv_check_number, where the comparison is made; the three float readers differ in their
 * bounds alone. A value of the wrong kind gives false, while a number out of range leaves through
 * luaL_error and does not come back to the caller.
 */
#include "rook/scripting/lua-bindings/manual/LuaCheckedNumbers.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "rook/foundation/math/Vec2.h"
#include "rook/scripting/lua-bindings/manual/LuaBasicConversions.h"

extern "C" {
#include "lauxlib.h"
}

namespace {

// The script runtime's own formatting knows no precision: the text is made here.
[[noreturn]] void checkedError(lua_State* L, const char* text)
{
    luaL_error(L, "%s", text);
    std::abort(); // luaL_error does not return
}

[[noreturn]] void checkedOutOfRange(lua_State* L, const char* what, double value, double min, double max)
{
    char text[256];
    if (std::isnan(value)) // of either sign: "nan"
        std::snprintf(text, sizeof text, "%s: nan is not a number from %.9g to %.9g", what, min, max);
    else
        std::snprintf(text, sizeof text, "%s: %.9g is not a number from %.9g to %.9g", what, value, min, max);
    checkedError(L, text);
}

// The number at lo through luaconv_check_number, as a float; false for no number.
bool checkedReadFloat(lua_State* L, int lo, float* out, double min, double max)
{
    double value = 0;
    if (!out || !luaconv_read_checked_number(L, lo, min, max, &value))
        return false;
    *out = static_cast<float>(value);
    return true;
}

} // namespace

double luaconv_check_number(lua_State* L, double value, const char* what, double min, double max)
{
    // Written as a negated "inside" test because each comparison with NaN is false: value < min ||
    // value > max would let NaN pass.
    if (!(value >= min && value <= max))
        checkedOutOfRange(L, what, value, min, max);
    return value;
}

int luaconv_check_int(lua_State* L, double value, const char* what, int min, int max)
{
    // The range is tested before the fraction goes: with a max of 3, 3.9 raises instead of
    // becoming 3.
    return static_cast<int>(luaconv_check_number(L, value, what, min, max));
}

size_t luaconv_check_count(lua_State* L, double count, size_t available, const char* what)
{
    if (!(count >= 0))
        checkedOutOfRange(L, what, count, 0, static_cast<double>(available));
    // The limit is available + 1 since the fraction is dropped below: with 4 available, 4.7 passes
    // and gives 4, while 5 raises.
    if (count >= static_cast<double>(available) + 1) {
        char text[256];
        std::snprintf(text, sizeof text, "%s: a count of %.9g is more than the %zu given", what, count, available);
        checkedError(L, text);
    }
    return static_cast<size_t>(count);
}

bool luaconv_read_checked_number(lua_State* L, int lo, double min, double max, double* out)
{
    if (!out || !luaconv_read_number(L, lo, out))
        return false;
    char what[96];
    luaconv_argument_name(L, lo, what, sizeof what);
    luaconv_check_number(L, *out, what, min, max);
    return true;
}

bool luaconv_read_finite_float(lua_State* L, int lo, float* out)
{
    return checkedReadFloat(L, lo, out, -FLT_MAX, FLT_MAX);
}

bool luaconv_read_nonnegative_float(lua_State* L, int lo, float* out)
{
    return checkedReadFloat(L, lo, out, 0, FLT_MAX);
}

bool luaconv_read_limit_float(lua_State* L, int lo, float* out)
{
    // With infinity as the upper bound, math.huge passes here, though the two readers above refuse
    // it; NaN and negative numbers still raise.
    return checkedReadFloat(L, lo, out, 0, std::numeric_limits<double>::infinity());
}

bool luaconv_read_finite_vec2(lua_State* L, int lo, rook::Vec2* out)
{
    if (!luaconv_read_vec2(L, lo, out))
        return false;
    char argument[96];
    luaconv_argument_name(L, lo, argument, sizeof argument);
    char what[112];
    std::snprintf(what, sizeof what, "%s x", argument);
    luaconv_check_number(L, out->x, what);
    std::snprintf(what, sizeof what, "%s y", argument);
    luaconv_check_number(L, out->y, what);
    return true;
}

void luaconv_argument_name(lua_State* L, int lo, char* out, size_t size)
{
    lua_Debug ar;
    const char* name = "?";
    if (lua_getstack(L, 0, &ar) && lua_getinfo(L, "n", &ar)) {
        if (ar.name)
            name = ar.name;
        // A method's receiver takes slot 1, so in body:setVelocity(v) the vector at lo 2 is
        // reported as #1.
        if (ar.namewhat && std::strcmp(ar.namewhat, "method") == 0)
            --lo;
    }
    std::snprintf(out, size, "'%s' argument #%d", name, lo);
}
