// The global legacy classes of the older script interface: RKPoint, RKRect and RKSize (their
// constructors give the plain value tables), RKArray over rook::__Array, RKString over
// rook::__String, the global kmGL matrix functions, and the cast of the table "tolua" that
// understands short and legacy class names.
//
// Unlike generated rows these check every argument with the binding runtime's tests and report
// a mismatch with its typed error ("error in function 'count'." followed by the argument
// found and the one expected). Index arguments are checked against the array: an index
// beyond the elements raises an error instead of reaching the engine.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <string>

#include "rook/foundation/Director.h"
#include "rook/foundation/Geometry.h"
#include "rook/foundation/Truncate.h"
#include "rook/foundation/math/Mat4.h"
#include "rook/foundation/legacy/Array.h"
#include "rook/foundation/legacy/String.h"
#include "rook/scripting/lua-bindings/manual/LuaManualSupport.h"
#include "rook/scripting/lua-bindings/manual/LuaTouchManual.h"

namespace {

// ---------------------------------------------------------------------------------------
// Argument checks

// Tests the arguments against `kinds`, one letter per argument from 1, and that nothing
// follows them:
//   C  the class table `type` (static rows and constructors)
//   S  an object of `type` (the row's self; nil passes here and is refused later)
//   o  an engine object (rk.Ref or derived; nil passes)
//   a  an array object (nil passes)
//   n  a number      s  a string (a number or nil passes)      t  a table
//   b  an optional boolean (absent or nil passes)
bool legacyTest(lua_State* L, const char* type, const char* kinds, tolua_Error* err)
{
    int lo = 1;
    for (const char* k = kinds; *k; ++k, ++lo) {
        bool ok = false;
        switch (*k) {
        case 'C': ok = tolua_isusertable(L, lo, type, 0, err); break;
        case 'S': ok = tolua_isusertype(L, lo, type, 0, err); break;
        case 'o': ok = tolua_isusertype(L, lo, "rk.Ref", 0, err); break;
        case 'a': ok = tolua_isusertype(L, lo, "RKArray", 0, err); break;
        case 'n': ok = tolua_isnumber(L, lo, 0, err); break;
        case 's': ok = tolua_isstring(L, lo, 0, err); break;
        case 't': ok = tolua_istable(L, lo, 0, err); break;
        case 'b': ok = tolua_isboolean(L, lo, 1, err); break;
        default: break;
        }
        if (!ok)
            return false;
    }
    return tolua_isnoobj(L, lo, err) != 0;
}

void legacyRequire(lua_State* L, const char* row, const char* type, const char* kinds)
{
    tolua_Error err;
    if (!legacyTest(L, type, kinds, &err))
        manual_argument_error(L, row, &err);
}

// The object in argument 1 after its check; raises the invalid-self error for nil or a dead
// object.
template <class T>
T* legacySelf(lua_State* L, const char* row)
{
    void* self = tolua_tousertype(L, 1, nullptr);
    if (!self)
        luaL_error(L, "invalid 'self' in function '%s'", row);
    return static_cast<T*>(static_cast<rook::Ref*>(self));
}

// A number argument truncated to unsigned 32 bits (-1 gives 4294967295).
uint32_t legacyUint32(lua_State* L, int lo)
{
    // Beyond 64 bits (and NaN) it is 0, not the low bits of the end reached.
    const double d = lua_tonumber(L, lo);
    return std::fabs(d) < 9.2e18 ? static_cast<uint32_t>(rook::truncateTo<int64_t>(d)) : 0;
}

// An optional boolean: true when absent or nil.
bool legacyOptionalBool(lua_State* L, int lo) { return lua_isnoneornil(L, lo) || lua_toboolean(L, lo) != 0; }

rook::Ref* legacyObject(lua_State* L, int lo) { return static_cast<rook::Ref*>(tolua_tousertype(L, lo, nullptr)); }

// An element argument: nil or a dead object is refused.
rook::Ref* legacyElement(lua_State* L, int lo, const char* row)
{
    rook::Ref* object = legacyObject(L, lo);
    if (!object)
        luaL_error(L, "nil object given as argument #%d in function '%s'", lo, row);
    return object;
}

// A string argument: nil is refused.
const char* legacyText(lua_State* L, int lo, const char* row)
{
    const char* text = lua_tostring(L, lo);
    if (!text)
        luaL_error(L, "nil given as argument #%d in function '%s': a string is expected", lo, row);
    return text;
}

// An index argument below `limit` (the element count, or the count + 1 for insertion).
ssize_t legacyIndex(lua_State* L, int lo, ssize_t limit, const char* row)
{
    const uint32_t index = legacyUint32(L, lo);
    if (static_cast<ssize_t>(index) >= limit)
        luaL_error(L, "index %u out of range in function '%s' (%d elements)", index, row, static_cast<int>(limit));
    return static_cast<ssize_t>(index);
}

// ---------------------------------------------------------------------------------------
// RKPoint, RKRect, RKSize

// Each tries the long form (class table and the numbers), then the class table alone.
int legacyPointNew(lua_State* L)
{
    tolua_Error err;
    if (legacyTest(L, "RKPoint", "Cnn", &err)) {
        luaconv_push_vec2(L, rook::Vec2(static_cast<float>(lua_tonumber(L, 2)), static_cast<float>(lua_tonumber(L, 3))));
        return 1;
    }
    legacyRequire(L, "new", "RKPoint", "C");
    luaconv_push_vec2(L, rook::Vec2());
    return 1;
}

int legacyRectNew(lua_State* L)
{
    tolua_Error err;
    if (legacyTest(L, "RKRect", "Cnnnn", &err)) {
        luaconv_push_rect(L, rook::Rect(static_cast<float>(lua_tonumber(L, 2)), static_cast<float>(lua_tonumber(L, 3)),
                                        static_cast<float>(lua_tonumber(L, 4)), static_cast<float>(lua_tonumber(L, 5))));
        return 1;
    }
    legacyRequire(L, "new", "RKRect", "C");
    luaconv_push_rect(L, rook::Rect());
    return 1;
}

int legacySizeNew(lua_State* L)
{
    tolua_Error err;
    if (legacyTest(L, "RKSize", "Cnn", &err)) {
        luaconv_push_size(L, rook::Size(static_cast<float>(lua_tonumber(L, 2)), static_cast<float>(lua_tonumber(L, 3))));
        return 1;
    }
    legacyRequire(L, "new", "RKSize", "C");
    luaconv_push_size(L, rook::Size());
    return 1;
}

// The rows never make RKPoint user data; one made elsewhere owns its point.
int legacyPointCollect(lua_State* L)
{
    delete static_cast<rook::Vec2*>(tolua_tousertype(L, 1, nullptr));
    return 0;
}

// ---------------------------------------------------------------------------------------
// RKArray

void legacyPushArray(lua_State* L, rook::__Array* array) { luaconv_push_object(L, "RKArray", array); }

int legacyArrayCreate(lua_State* L)
{
    legacyRequire(L, "create", "RKArray", "C");
    legacyPushArray(L, rook::__Array::create());
    return 1;
}

int legacyArrayCreateWithObject(lua_State* L)
{
    legacyRequire(L, "createWithObject", "RKArray", "Co");
    rook::Ref* object = legacyElement(L, 2, "createWithObject");
    legacyPushArray(L, rook::__Array::createWithObject(object));
    return 1;
}

int legacyArrayCreateWithArray(lua_State* L)
{
    legacyRequire(L, "createWithArray", "RKArray", "Ca");
    auto* other = static_cast<rook::__Array*>(legacyObject(L, 2));
    legacyPushArray(L, other ? rook::__Array::createWithArray(other) : nullptr);
    return 1;
}

int legacyArrayCreateWithCapacity(lua_State* L)
{
    legacyRequire(L, "createWithCapacity", "RKArray", "Cn");
    legacyPushArray(L, rook::__Array::createWithCapacity(static_cast<ssize_t>(legacyUint32(L, 2))));
    return 1;
}

int legacyArrayCreateWithContentsOfFile(lua_State* L)
{
    legacyRequire(L, "createWithContentsOfFile", "RKArray", "Cs");
    const char* file = legacyText(L, 2, "createWithContentsOfFile");
    legacyPushArray(L, rook::__Array::createWithContentsOfFile(file));
    return 1;
}

int legacyArrayCount(lua_State* L)
{
    legacyRequire(L, "count", "RKArray", "S");
    lua_pushnumber(L, static_cast<lua_Number>(legacySelf<rook::__Array>(L, "count")->count()));
    return 1;
}

int legacyArrayCapacity(lua_State* L)
{
    legacyRequire(L, "capacity", "RKArray", "S");
    lua_pushnumber(L, static_cast<lua_Number>(legacySelf<rook::__Array>(L, "capacity")->capacity()));
    return 1;
}

int legacyArrayIndexOfObject(lua_State* L)
{
    legacyRequire(L, "indexOfObject", "RKArray", "So");
    auto* self = legacySelf<rook::__Array>(L, "indexOfObject");
    const ssize_t index = self->getIndexOfObject(legacyObject(L, 2));
    lua_pushnumber(L, static_cast<lua_Number>(static_cast<uint32_t>(index)));
    return 1;
}

int legacyArrayObjectAtIndex(lua_State* L)
{
    legacyRequire(L, "objectAtIndex", "RKArray", "Sn");
    auto* self = legacySelf<rook::__Array>(L, "objectAtIndex");
    const ssize_t index = legacyIndex(L, 2, self->count(), "objectAtIndex");
    luaconv_push_object(L, "rk.Ref", self->getObjectAtIndex(index));
    return 1;
}

int legacyArrayLastObject(lua_State* L)
{
    legacyRequire(L, "lastObject", "RKArray", "S");
    luaconv_push_object(L, "rk.Ref", legacySelf<rook::__Array>(L, "lastObject")->getLastObject());
    return 1;
}

int legacyArrayRandomObject(lua_State* L)
{
    legacyRequire(L, "randomObject", "RKArray", "S");
    luaconv_push_object(L, "rk.Ref", legacySelf<rook::__Array>(L, "randomObject")->getRandomObject());
    return 1;
}

int legacyArrayIsEqualToArray(lua_State* L)
{
    legacyRequire(L, "isEqualToArray", "RKArray", "Sa");
    auto* self = legacySelf<rook::__Array>(L, "isEqualToArray");
    lua_pushboolean(L, self->isEqualToArray(static_cast<rook::__Array*>(legacyObject(L, 2))));
    return 1;
}

int legacyArrayContainsObject(lua_State* L)
{
    legacyRequire(L, "containsObject", "RKArray", "So");
    auto* self = legacySelf<rook::__Array>(L, "containsObject");
    rook::Ref* object = legacyObject(L, 2);
    lua_pushboolean(L, object && self->containsObject(object));
    return 1;
}

int legacyArrayAddObject(lua_State* L)
{
    legacyRequire(L, "addObject", "RKArray", "So");
    auto* self = legacySelf<rook::__Array>(L, "addObject");
    self->addObject(legacyElement(L, 2, "addObject"));
    return 0;
}

int legacyArrayAddObjectsFromArray(lua_State* L)
{
    legacyRequire(L, "addObjectsFromArray", "RKArray", "Sa");
    legacySelf<rook::__Array>(L, "addObjectsFromArray")->addObjectsFromArray(static_cast<rook::__Array*>(legacyObject(L, 2)));
    return 0;
}

int legacyArrayInsertObject(lua_State* L)
{
    legacyRequire(L, "insertObject", "RKArray", "Son");
    auto* self = legacySelf<rook::__Array>(L, "insertObject");
    rook::Ref* object = legacyElement(L, 2, "insertObject");
    self->insertObject(object, legacyIndex(L, 3, self->count() + 1, "insertObject"));
    return 0;
}

int legacyArrayRemoveLastObject(lua_State* L)
{
    legacyRequire(L, "removeLastObject", "RKArray", "Sb");
    legacySelf<rook::__Array>(L, "removeLastObject")->removeLastObject(legacyOptionalBool(L, 2));
    return 0;
}

int legacyArrayRemoveObject(lua_State* L)
{
    legacyRequire(L, "removeObject", "RKArray", "Sob");
    auto* self = legacySelf<rook::__Array>(L, "removeObject");
    if (rook::Ref* object = legacyObject(L, 2))
        self->removeObject(object, legacyOptionalBool(L, 3));
    return 0;
}

int legacyArrayRemoveObjectAtIndex(lua_State* L)
{
    legacyRequire(L, "removeObjectAtIndex", "RKArray", "Snb");
    auto* self = legacySelf<rook::__Array>(L, "removeObjectAtIndex");
    self->removeObjectAtIndex(legacyIndex(L, 2, self->count(), "removeObjectAtIndex"), legacyOptionalBool(L, 3));
    return 0;
}

int legacyArrayRemoveObjectsInArray(lua_State* L)
{
    legacyRequire(L, "removeObjectsInArray", "RKArray", "Sa");
    legacySelf<rook::__Array>(L, "removeObjectsInArray")->removeObjectsInArray(static_cast<rook::__Array*>(legacyObject(L, 2)));
    return 0;
}

int legacyArrayRemoveAllObjects(lua_State* L)
{
    legacyRequire(L, "removeAllObjects", "RKArray", "S");
    legacySelf<rook::__Array>(L, "removeAllObjects")->removeAllObjects();
    return 0;
}

int legacyArrayFastRemoveObject(lua_State* L)
{
    legacyRequire(L, "fastRemoveObject", "RKArray", "So");
    auto* self = legacySelf<rook::__Array>(L, "fastRemoveObject");
    if (rook::Ref* object = legacyObject(L, 2))
        self->fastRemoveObject(object);
    return 0;
}

int legacyArrayFastRemoveObjectAtIndex(lua_State* L)
{
    legacyRequire(L, "fastRemoveObjectAtIndex", "RKArray", "Sn");
    auto* self = legacySelf<rook::__Array>(L, "fastRemoveObjectAtIndex");
    self->fastRemoveObjectAtIndex(legacyIndex(L, 2, self->count(), "fastRemoveObjectAtIndex"));
    return 0;
}

int legacyArrayExchangeObject(lua_State* L)
{
    legacyRequire(L, "exchangeObject", "RKArray", "Soo");
    auto* self = legacySelf<rook::__Array>(L, "exchangeObject");
    rook::Ref* first = legacyObject(L, 2);
    rook::Ref* second = legacyObject(L, 3);
    if (first && second)
        self->exchangeObject(first, second);
    return 0;
}

int legacyArrayExchangeObjectAtIndex(lua_State* L)
{
    legacyRequire(L, "exchangeObjectAtIndex", "RKArray", "Snn");
    auto* self = legacySelf<rook::__Array>(L, "exchangeObjectAtIndex");
    const ssize_t first = legacyIndex(L, 2, self->count(), "exchangeObjectAtIndex");
    const ssize_t second = legacyIndex(L, 3, self->count(), "exchangeObjectAtIndex");
    self->exchangeObjectAtIndex(first, second);
    return 0;
}

int legacyArrayReverseObjects(lua_State* L)
{
    legacyRequire(L, "reverseObjects", "RKArray", "S");
    legacySelf<rook::__Array>(L, "reverseObjects")->reverseObjects();
    return 0;
}

int legacyArrayReduceMemoryFootprint(lua_State* L)
{
    legacyRequire(L, "reduceMemoryFootprint", "RKArray", "S");
    legacySelf<rook::__Array>(L, "reduceMemoryFootprint")->reduceMemoryFootprint();
    return 0;
}

int legacyArrayReplaceObjectAtIndex(lua_State* L)
{
    legacyRequire(L, "replaceObjectAtIndex", "RKArray", "Snob");
    auto* self = legacySelf<rook::__Array>(L, "replaceObjectAtIndex");
    const ssize_t index = legacyIndex(L, 2, self->count(), "replaceObjectAtIndex");
    rook::Ref* object = legacyElement(L, 3, "replaceObjectAtIndex");
    self->replaceObjectAtIndex(index, object, legacyOptionalBool(L, 4));
    return 0;
}

// ---------------------------------------------------------------------------------------
// RKString

void legacyPushString(lua_State* L, rook::__String* string) { luaconv_push_object(L, "RKString", string); }

rook::__String* legacyStringSelf(lua_State* L, const char* row)
{
    legacyRequire(L, row, "const RKString", "S");
    return legacySelf<rook::__String>(L, row);
}

int legacyStringIntValue(lua_State* L)
{
    lua_pushnumber(L, legacyStringSelf(L, "intValue")->intValue());
    return 1;
}

int legacyStringUintValue(lua_State* L)
{
    lua_pushnumber(L, legacyStringSelf(L, "uintValue")->uintValue());
    return 1;
}

int legacyStringFloatValue(lua_State* L)
{
    lua_pushnumber(L, legacyStringSelf(L, "floatValue")->floatValue());
    return 1;
}

int legacyStringDoubleValue(lua_State* L)
{
    lua_pushnumber(L, legacyStringSelf(L, "doubleValue")->doubleValue());
    return 1;
}

int legacyStringBoolValue(lua_State* L)
{
    lua_pushboolean(L, legacyStringSelf(L, "boolValue")->boolValue());
    return 1;
}

int legacyStringGetCString(lua_State* L)
{
    rook::__String* self = legacyStringSelf(L, "getCString");
    lua_pushlstring(L, self->_string.data(), self->_string.size());
    return 1;
}

int legacyStringLength(lua_State* L)
{
    lua_pushnumber(L, legacyStringSelf(L, "length")->length());
    return 1;
}

int legacyStringCompare(lua_State* L)
{
    legacyRequire(L, "compare", "const RKString", "Ss");
    auto* self = legacySelf<rook::__String>(L, "compare");
    lua_pushnumber(L, self->compare(legacyText(L, 2, "compare")));
    return 1;
}

// Any engine object may be compared; only a string object with the same text is equal.
int legacyStringIsEqual(lua_State* L)
{
    legacyRequire(L, "isEqual", "RKString", "So");
    auto* self = legacySelf<rook::__String>(L, "isEqual");
    rook::Ref* other = legacyObject(L, 2);
    lua_pushboolean(L, other && self->isEqual(other));
    return 1;
}

int legacyStringCreate(lua_State* L)
{
    legacyRequire(L, "create", "RKString", "Cs");
    legacyPushString(L, rook::__String::create(legacyText(L, 2, "create")));
    return 1;
}

// The first n bytes of the text (at most all of them).
int legacyStringCreateWithData(lua_State* L)
{
    legacyRequire(L, "createWithData", "RKString", "Csn");
    size_t length = 0;
    legacyText(L, 2, "createWithData");
    const char* text = lua_tolstring(L, 2, &length);
    const size_t n = std::min<size_t>(legacyUint32(L, 3), length);
    legacyPushString(L, rook::__String::createWithData(reinterpret_cast<const unsigned char*>(text), n));
    return 1;
}

int legacyStringCreateWithContentsOfFile(lua_State* L)
{
    legacyRequire(L, "createWithContentsOfFile", "RKString", "Cs");
    legacyPushString(L, rook::__String::createWithContentsOfFile(legacyText(L, 2, "createWithContentsOfFile")));
    return 1;
}

// ---------------------------------------------------------------------------------------
// kmGL functions on the director's model-view matrix stack

int legacyKmGLPushMatrix(lua_State* L)
{
    legacyRequire(L, "kmGLPushMatrix", "", "");
    rook::kmGLPushMatrix();
    return 0;
}

int legacyKmGLPopMatrix(lua_State* L)
{
    legacyRequire(L, "kmGLPopMatrix", "", "");
    rook::kmGLPopMatrix();
    return 0;
}

int legacyKmGLTranslatef(lua_State* L)
{
    legacyRequire(L, "kmGLTranslatef", "", "nnn");
    rook::kmGLTranslatef(static_cast<float>(lua_tonumber(L, 1)), static_cast<float>(lua_tonumber(L, 2)),
                         static_cast<float>(lua_tonumber(L, 3)));
    return 0;
}

// Up to 16 numbers in the matrix's storage order over the identity; a value that is no number,
// or more than 16 values, loads nothing and raises the row's error.
int legacyKmGLLoadMatrix(lua_State* L)
{
    legacyRequire(L, "kmGLLoadMatrix", "", "t");
    rook::Mat4 matrix;
    const int n = static_cast<int>(lua_objlen(L, 1));
    bool ok = n <= 16;
    for (int i = 1; ok && i <= n; ++i) {
        lua_pushnumber(L, i);
        lua_gettable(L, 1);
        ok = lua_isnumber(L, -1) != 0;
        if (ok)
            matrix.m[i - 1] = static_cast<float>(lua_tonumber(L, -1));
        lua_pop(L, 1);
    }
    if (!ok) {
        tolua_Error err;
        err.index = 1;
        err.array = 0;
        err.type = "table of at most 16 numbers";
        return manual_argument_error(L, "kmGLLoadMatrix", &err);
    }
    rook::kmGLLoadMatrix(&matrix);
    return 0;
}

// ---------------------------------------------------------------------------------------
// Registration

struct LegacyClass {
    const char* name;
    const char* base;
    lua_CFunction collector;
    const LuaClassRow* rows;
    int rowCount;
};

const LuaClassRow kLegacyPointRows[] = {{"new", legacyPointNew}, {"new_local", legacyPointNew}, {".call", legacyPointNew}};
const LuaClassRow kLegacyRectRows[] = {{"new", legacyRectNew}, {"new_local", legacyRectNew}, {".call", legacyRectNew}};
const LuaClassRow kLegacySizeRows[] = {{"new", legacySizeNew}, {"new_local", legacySizeNew}, {".call", legacySizeNew}};

const LuaClassRow kLegacyArrayRows[] = {
    {"create", legacyArrayCreate},
    {"createWithObject", legacyArrayCreateWithObject},
    {"createWithArray", legacyArrayCreateWithArray},
    {"createWithCapacity", legacyArrayCreateWithCapacity},
    {"createWithContentsOfFile", legacyArrayCreateWithContentsOfFile},
    {"count", legacyArrayCount},
    {"capacity", legacyArrayCapacity},
    {"indexOfObject", legacyArrayIndexOfObject},
    {"objectAtIndex", legacyArrayObjectAtIndex},
    {"lastObject", legacyArrayLastObject},
    {"randomObject", legacyArrayRandomObject},
    {"isEqualToArray", legacyArrayIsEqualToArray},
    {"containsObject", legacyArrayContainsObject},
    {"addObject", legacyArrayAddObject},
    {"addObjectsFromArray", legacyArrayAddObjectsFromArray},
    {"insertObject", legacyArrayInsertObject},
    {"removeLastObject", legacyArrayRemoveLastObject},
    {"removeObject", legacyArrayRemoveObject},
    {"removeObjectAtIndex", legacyArrayRemoveObjectAtIndex},
    {"removeObjectsInArray", legacyArrayRemoveObjectsInArray},
    {"removeAllObjects", legacyArrayRemoveAllObjects},
    {"fastRemoveObject", legacyArrayFastRemoveObject},
    {"fastRemoveObjectAtIndex", legacyArrayFastRemoveObjectAtIndex},
    {"exchangeObject", legacyArrayExchangeObject},
    {"exchangeObjectAtIndex", legacyArrayExchangeObjectAtIndex},
    {"reverseObjects", legacyArrayReverseObjects},
    {"reduceMemoryFootprint", legacyArrayReduceMemoryFootprint},
    {"replaceObjectAtIndex", legacyArrayReplaceObjectAtIndex},
};

const LuaClassRow kLegacyStringRows[] = {
    {"intValue", legacyStringIntValue},
    {"uintValue", legacyStringUintValue},
    {"floatValue", legacyStringFloatValue},
    {"doubleValue", legacyStringDoubleValue},
    {"boolValue", legacyStringBoolValue},
    {"getCString", legacyStringGetCString},
    {"length", legacyStringLength},
    {"compare", legacyStringCompare},
    {"isEqual", legacyStringIsEqual},
    {"create", legacyStringCreate},
    {"createWithData", legacyStringCreateWithData},
    {"createWithContentsOfFile", legacyStringCreateWithContentsOfFile},
};

#define RK_LEGACY_ROWS(rows) rows, static_cast<int>(sizeof(rows) / sizeof(rows[0]))
const LegacyClass kLegacyClasses[] = {
    {"RKPoint", "", legacyPointCollect, RK_LEGACY_ROWS(kLegacyPointRows)},
    {"RKRect", "", nullptr, RK_LEGACY_ROWS(kLegacyRectRows)},
    {"RKSize", "", nullptr, RK_LEGACY_ROWS(kLegacySizeRows)},
    {"RKArray", "RKObject", nullptr, RK_LEGACY_ROWS(kLegacyArrayRows)},
    {"RKString", "rk.Ref", nullptr, RK_LEGACY_ROWS(kLegacyStringRows)},
};
#undef RK_LEGACY_ROWS

} // namespace

// The legacy label classes and the notification centre (their own files).
void lua_rook_openLegacyLabels(lua_State* L);
void lua_rook_openNotificationCenter(lua_State* L);

int lua_rook_openLegacy(lua_State* L)
{
    if (!L)
        return 0;
    tolua_open(L);
    tolua_module(L, nullptr, 0);
    tolua_beginmodule(L, nullptr);
    for (const LegacyClass& c : kLegacyClasses) {
        luaconv_register_usertype(L, c.name);
        luaconv_register_class(L, c.name, c.name, c.base, c.rows, c.rowCount, nullptr, c.collector);
    }

    lua_rook_openLegacyLabels(L);

    tolua_function(L, "kmGLPushMatrix", legacyKmGLPushMatrix);
    tolua_function(L, "kmGLTranslatef", legacyKmGLTranslatef);
    tolua_function(L, "kmGLPopMatrix", legacyKmGLPopMatrix);
    tolua_function(L, "kmGLLoadMatrix", legacyKmGLLoadMatrix);
    tolua_endmodule(L);
    lua_rook_openNotificationCenter(L);
    return 0;
}

// ---------------------------------------------------------------------------------------
// tolua.cast

namespace {

const char* const kLegacyCastKeptNames[] = {"RKBAnimationManager", "RKString", "RKPoint", "RKRect", "RKSize", "RKArray"};

// True when `type` is `base` or registered as derived from it.
bool legacyCastDerives(lua_State* L, const std::string& type, const std::string& base)
{
    if (type == base)
        return true;
    bool derives = false;
    lua_pushstring(L, "tolua_super");
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (lua_istable(L, -1)) {
        luaL_getmetatable(L, type.c_str());
        lua_rawget(L, -2);
        if (lua_istable(L, -1)) {
            lua_pushstring(L, base.c_str());
            lua_rawget(L, -2);
            derives = lua_toboolean(L, -1) != 0;
            lua_pop(L, 1);
        }
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    return derives;
}

// Whether the engine object may be seen as an object of `type`: the legacy classes by the
// object's own class; others by the most derived registered class of the object, or, for a
// class without a registration, along the line of the class its script value has now.
bool legacyCastAllowed(lua_State* L, rook::Ref* object, const std::string& current, const std::string& type)
{
    if (type == "RKString")
        return dynamic_cast<rook::__String*>(object) != nullptr;
    if (type == "RKArray")
        return dynamic_cast<rook::__Array*>(object) != nullptr;
    const auto registered = luaconv_native_type_map.find(typeid(*object).name());
    if (registered != luaconv_native_type_map.end())
        return legacyCastDerives(L, registered->second, type);
    return legacyCastDerives(L, current, type) || legacyCastDerives(L, type, current);
}

bool legacyCastRegistered(lua_State* L, const char* type)
{
    luaL_getmetatable(L, type);
    const bool registered = lua_istable(L, -1);
    lua_pop(L, 1);
    return registered;
}

// tolua.cast(value, name): the value as an object of the named class ("rk.Sprite", the short
// name "Sprite", or the legacy name "RKSprite"); nil when the value holds no object, the
// class is unknown, or the object is not of that class.
int legacyCast(lua_State* L)
{
    const char* given = (lua_type(L, 2) == LUA_TSTRING || lua_type(L, 2) == LUA_TNUMBER) ? lua_tostring(L, 2) : nullptr;
    if (!given) {
        lua_pushnil(L);
        return 1;
    }
    std::string name = given;
    bool legacyName = name.compare(0, 2, "RK") == 0;
    for (const char* kept : kLegacyCastKeptNames)
        legacyName = legacyName && name.find(kept) == std::string::npos;
    if (legacyName)
        name.erase(0, 2);
    auto mapped = luaconv_short_name_map.find(name);
    if (mapped != luaconv_short_name_map.end())
        name = mapped->second;

    void* pointer = nullptr;
    if (lua_islightuserdata(L, 1))
        pointer = lua_touserdata(L, 1);
    else if (toluafix_is_bound_value(L, 1)) // another library's userdata holds no object
        pointer = tolua_tousertype(L, 1, nullptr);
    if (!pointer || name.empty() || !legacyCastRegistered(L, name.c_str())) {
        lua_pushnil(L);
        return 1;
    }

    // An engine object goes through its one script value, and only to a class it belongs to.
    tolua_Error err;
    if (lua_type(L, 1) == LUA_TUSERDATA &&
        (tolua_isusertype(L, 1, "rk.Ref", 0, &err) || tolua_isusertype(L, 1, "RKArray", 0, &err))) {
        auto* object = static_cast<rook::Ref*>(pointer);
        const std::string current = tolua_typename(L, 1);
        lua_pop(L, 1); // the type name pushed by tolua_typename
        if (!legacyCastAllowed(L, object, current, name)) {
            lua_pushnil(L);
            return 1;
        }
        luaconv_push_object(L, name.c_str(), object);
        return 1;
    }
    tolua_pushusertype(L, pointer, name.c_str());
    return 1;
}

} // namespace

int lua_rook_openLegacyCast(lua_State* L)
{
    if (!L)
        return 0;
    lua_getglobal(L, "_G");
    if (lua_istable(L, -1)) {
        lua_getfield(L, -1, "tolua");
        if (lua_istable(L, -1)) {
            lua_pushstring(L, "cast");
            lua_pushcfunction(L, legacyCast);
            lua_rawset(L, -3);
        }
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    return 0;
}
