// The checked conversions: numbers that a library takes only within a range, and counts that size
// what a row reads or allocates. Where the plain readers (LuaBasicConversions.h) pass any number
// on as the engine's one conversion gives it, these raise a Lua error that names the value: the
// physics library aborts the process on NaN, infinities and some negative numbers, a cast of NaN
// or of a number beyond int is undefined, and a count beyond the table given makes a row allocate
// and read past what the script gave. Every row that hands such numbers on goes through one of
// these three.
#pragma once

#include <cfloat>
#include <climits>
#include <cstddef>

struct lua_State;

namespace rook {
class Vec2;
} // namespace rook

// value when it lies from min to max (NaN never does); otherwise the error
// "<what>: <value> is not a number from <min> to <max>". The default range is float's: 1e308,
// which a float turns into infinity, is refused.
double luaconv_check_number(lua_State* L, double value, const char* what, double min = -FLT_MAX,
                            double max = FLT_MAX);
// value without its fraction, when value lies from min to max; otherwise that error.
int luaconv_check_int(lua_State* L, double value, const char* what, int min = INT_MIN, int max = INT_MAX);
// count without its fraction, when count lies from 0 to available (what the table given holds);
// otherwise the error "<what>: a count of <count> is more than the <available> given".
size_t luaconv_check_count(lua_State* L, double count, size_t available, const char* what);

// Readers of arguments that go through luaconv_check_number, for the binding tables' value kinds
// among others: false for a value that is no number (no table for the vector), as the plain
// readers; a number out of the range raises the error, which names the row and the argument
// ("'setVelocity' argument #1 x").
bool luaconv_read_checked_number(lua_State* L, int lo, double min, double max, double* out);
bool luaconv_read_finite_float(lua_State* L, int lo, float* out);      // -FLT_MAX to FLT_MAX
bool luaconv_read_nonnegative_float(lua_State* L, int lo, float* out); // 0 to FLT_MAX
bool luaconv_read_limit_float(lua_State* L, int lo, float* out);       // 0 to infinity (no limit)
bool luaconv_read_finite_vec2(lua_State* L, int lo, rook::Vec2* out);  // {x, y} of finite floats

// What names argument lo of the function running in the errors above: "'name' argument #n", the
// object of a method not counted.
void luaconv_argument_name(lua_State* L, int lo, char* out, size_t size);
