// The rows of "rk.Properties": a parsed property tree read and written from scripts, with its
// typed getters and the static parsers of vector, colour and axis-angle texts.
//
// Property objects are not reference counted. A tree's root belongs to the script value made by
// createNonRefCounted and dies with it; the namespaces handed out here belong to that tree. So
// that a namespace object can never outlive its tree, each pushed namespace keeps the object it
// was reached from alive (a weak-keyed anchor table: namespace value -> parent value), up to the
// root.
#include <string>

#include "rook/foundation/Properties.h"
#include "rook/foundation/math/Mat4.h"
#include "rook/foundation/math/Quaternion.h"
#include "rook/foundation/math/Vec2.h"
#include "rook/foundation/math/Vec3.h"
#include "rook/foundation/math/Vec4.h"
#include "rook/scripting/lua-bindings/manual/LuaManualRows.h"
#include "rook/scripting/lua-bindings/manual/LuaManualSupport.h"
#include "rook/scripting/lua-bindings/manual/tolua_fix.h"

namespace {

constexpr const char* kPropertiesType = "rk.Properties";
constexpr const char* kPropertiesCountText = RK_MANUAL_COUNT_TEXT_BLANK;
constexpr const char* kPropertiesStaticCountText = "%s has wrong number of arguments: %d, was expecting %d\n ";
constexpr const char* kPropertiesOverloadCountText = "%s has wrong number of arguments: %d, was expecting %d";
const char kPropertiesAnchorKey = 0;

// The properties object of argument 1; raises the invalid-object error when argument 1 is none
// (another type, or a tree that is gone).
rook::Properties* propertiesSelf(lua_State* L, const char* binding)
{
    rook::Properties* self = nullptr;
    if (lua_type(L, 1) != LUA_TUSERDATA || !luaconv_read_nonref_object(L, 1, kPropertiesType, &self) || !self)
        luaL_error(L, "invalid 'cobj' in function '%s'", binding);
    return self;
}

int propertiesCount(lua_State* L, const char* row, int expected, const char* text = kPropertiesCountText)
{
    const std::string message = std::string(kPropertiesType) + ":" + row;
    return manual_wrong_count(L, text, message.c_str(), manual_argc(L), expected);
}

int propertiesInvalid(lua_State* L, const char* row)
{
    const std::string binding = std::string("lua_rook_Properties_") + row;
    return luaconv_invalid_arguments(L, binding.c_str());
}

// A name argument: the text, or null beyond the arguments given.
bool propertiesName(lua_State* L, int index, std::string* text, const char** name)
{
    *name = nullptr;
    if (index > lua_gettop(L))
        return true;
    if (!luaconv_read_string(L, index, text))
        return false;
    *name = text->c_str();
    return true;
}

void propertiesPushText(lua_State* L, const char* text)
{
    if (text)
        lua_pushstring(L, text);
    else
        lua_pushnil(L);
}

// Pushes a namespace of the tree that argument 1 belongs to, anchored to argument 1.
void propertiesPushNamespace(lua_State* L, rook::Properties* space)
{
    luaconv_push_nonref_object(L, kPropertiesType, space, typeid(rook::Properties));
    if (!space || lua_rawequal(L, -1, 1))
        return;
    lua_pushlightuserdata(L, const_cast<char*>(&kPropertiesAnchorKey));
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        toluafix_push_weak_table(L, "k");
        lua_pushlightuserdata(L, const_cast<char*>(&kPropertiesAnchorKey));
        lua_pushvalue(L, -2);
        lua_rawset(L, LUA_REGISTRYINDEX);
    }
    lua_pushvalue(L, -2);
    lua_pushvalue(L, 1);
    lua_rawset(L, -3);
    lua_pop(L, 1);
}

// Output arguments of a value type with no script class: only nil converts.
bool propertiesOutput(lua_State* L, int index) { return lua_isnil(L, index); }

} // namespace

// ---- Getters by name ---------------------------------------------------------------------------

int tolua_rook_Properties_getString(lua_State* L)
{
    rook::Properties* self = propertiesSelf(L, "lua_rook_Properties_getString");
    const int argc = manual_argc(L);
    if (argc > 2)
        return propertiesCount(L, "getString", 0);
    std::string nameText, defaultText;
    const char *name = nullptr, *fallback = nullptr;
    if (!propertiesName(L, 2, &nameText, &name) || !propertiesName(L, 3, &defaultText, &fallback))
        return propertiesInvalid(L, "getString");
    propertiesPushText(L, self->getString(name, fallback));
    return 1;
}

int tolua_rook_Properties_getVariable(lua_State* L)
{
    rook::Properties* self = propertiesSelf(L, "lua_rook_Properties_getVariable");
    const int argc = manual_argc(L);
    if (argc < 1 || argc > 2)
        return propertiesCount(L, "getVariable", 1);
    std::string nameText, defaultText;
    const char *name = nullptr, *fallback = nullptr;
    if (!propertiesName(L, 2, &nameText, &name) || !propertiesName(L, 3, &defaultText, &fallback))
        return propertiesInvalid(L, "getVariable");
    propertiesPushText(L, self->getVariable(name, fallback));
    return 1;
}

namespace {
// getLong, getInt, getFloat and getType: an optional name, a number.
template <class Read>
int propertiesNumberRow(lua_State* L, const char* row, Read read)
{
    const std::string binding = std::string("lua_rook_Properties_") + row;
    rook::Properties* self = propertiesSelf(L, binding.c_str());
    if (manual_argc(L) > 1)
        return propertiesCount(L, row, 0);
    std::string nameText;
    const char* name = nullptr;
    if (!propertiesName(L, 2, &nameText, &name))
        return propertiesInvalid(L, row);
    lua_pushnumber(L, static_cast<lua_Number>(read(self, name)));
    return 1;
}
} // namespace

int tolua_rook_Properties_getLong(lua_State* L)
{
    return propertiesNumberRow(L, "getLong", [](rook::Properties* p, const char* name) { return p->getLong(name); });
}

int tolua_rook_Properties_getInt(lua_State* L)
{
    return propertiesNumberRow(L, "getInt", [](rook::Properties* p, const char* name) { return p->getInt(name); });
}

int tolua_rook_Properties_getFloat(lua_State* L)
{
    return propertiesNumberRow(L, "getFloat", [](rook::Properties* p, const char* name) { return p->getFloat(name); });
}

int tolua_rook_Properties_getType(lua_State* L)
{
    return propertiesNumberRow(L, "getType",
                               [](rook::Properties* p, const char* name) { return static_cast<int>(p->getType(name)); });
}

int tolua_rook_Properties_getBool(lua_State* L)
{
    rook::Properties* self = propertiesSelf(L, "lua_rook_Properties_getBool");
    const int argc = manual_argc(L);
    if (argc > 2)
        return propertiesCount(L, "getBool", 0);
    std::string nameText;
    const char* name = nullptr;
    bool fallback = false;
    if (!propertiesName(L, 2, &nameText, &name) || (argc == 2 && !luaconv_read_bool(L, 3, &fallback)))
        return propertiesInvalid(L, "getBool");
    lua_pushboolean(L, self->getBool(name, fallback));
    return 1;
}

// ---- Namespaces and iteration ----------------------------------------------------------------

int tolua_rook_Properties_getNamespace(lua_State* L)
{
    rook::Properties* self = propertiesSelf(L, "lua_rook_Properties_getNamespace");
    const int argc = manual_argc(L);
    if (argc == 0) {
        lua_pushstring(L, self->getNamespace());
        return 1;
    }
    std::string id;
    bool searchNames = false, recurse = true;
    if (argc > 3 || !luaconv_read_string(L, 2, &id) || (argc >= 2 && !luaconv_read_bool(L, 3, &searchNames)) ||
        (argc >= 3 && !luaconv_read_bool(L, 4, &recurse)))
        return propertiesCount(L, "getNamespace", 1);
    propertiesPushNamespace(L, self->getNamespace(id.c_str(), searchNames, recurse));
    return 1;
}

int tolua_rook_Properties_getNextNamespace(lua_State* L)
{
    rook::Properties* self = propertiesSelf(L, "lua_rook_Properties_getNextNamespace");
    if (manual_argc(L) != 0)
        return propertiesCount(L, "getNextNamespace", 0);
    propertiesPushNamespace(L, self->getNextNamespace());
    return 1;
}

int tolua_rook_Properties_getNextProperty(lua_State* L)
{
    rook::Properties* self = propertiesSelf(L, "lua_rook_Properties_getNextProperty");
    if (manual_argc(L) != 0)
        return propertiesCount(L, "getNextProperty", 0);
    propertiesPushText(L, self->getNextProperty());
    return 1;
}

int tolua_rook_Properties_getId(lua_State* L)
{
    rook::Properties* self = propertiesSelf(L, "lua_rook_Properties_getId");
    if (manual_argc(L) != 0)
        return propertiesCount(L, "getId", 0);
    lua_pushstring(L, self->getId());
    return 1;
}

int tolua_rook_Properties_rewind(lua_State* L)
{
    rook::Properties* self = propertiesSelf(L, "lua_rook_Properties_rewind");
    if (manual_argc(L) != 0)
        return propertiesCount(L, "rewind", 0);
    self->rewind();
    return manual_self(L);
}

// ---- Presence and writes -----------------------------------------------------------------------

int tolua_rook_Properties_exists(lua_State* L)
{
    rook::Properties* self = propertiesSelf(L, "lua_rook_Properties_exists");
    if (manual_argc(L) != 1)
        return propertiesCount(L, "exists", 1);
    std::string name;
    if (!luaconv_read_string(L, 2, &name))
        return propertiesInvalid(L, "exists");
    lua_pushboolean(L, self->exists(name.c_str()));
    return 1;
}

int tolua_rook_Properties_setString(lua_State* L)
{
    rook::Properties* self = propertiesSelf(L, "lua_rook_Properties_setString");
    if (manual_argc(L) != 2)
        return propertiesCount(L, "setString", 2);
    std::string name, value;
    if (!luaconv_read_string(L, 2, &name) || !luaconv_read_string(L, 3, &value))
        return propertiesInvalid(L, "setString");
    lua_pushboolean(L, self->setString(name.c_str(), value.c_str()));
    return 1;
}

int tolua_rook_Properties_setVariable(lua_State* L)
{
    rook::Properties* self = propertiesSelf(L, "lua_rook_Properties_setVariable");
    if (manual_argc(L) != 2)
        return propertiesCount(L, "setVariable", 2);
    std::string name, value;
    if (!luaconv_read_string(L, 2, &name) || !luaconv_read_string(L, 3, &value))
        return propertiesInvalid(L, "setVariable");
    self->setVariable(name.c_str(), value.c_str());
    return manual_self(L);
}

int tolua_rook_Properties_getPath(lua_State* L)
{
    propertiesSelf(L, "lua_rook_Properties_getPath");
    if (manual_argc(L) != 2)
        return propertiesCount(L, "getPath", 2);
    // The output path has no script form: the call always fails after reading the name.
    std::string name;
    luaconv_read_string(L, 2, &name);
    return propertiesInvalid(L, "getPath");
}

// ---- Typed values into output arguments ----------------------------------------------------

namespace {
// getVec2, getVec3, getVec4, getQuaternionFromAxisAngle and getMat4 (name, output), and the
// static parsers (text, output). The value is parsed into a local: only whether it parses is
// reported, since no output object can be given.
template <class T>
int propertiesValueRow(lua_State* L, const char* row, bool isStatic, bool (*parse)(const rook::Properties*, const char*, T*))
{
    const std::string binding = std::string("lua_rook_Properties_") + row;
    const rook::Properties* self = isStatic ? nullptr : propertiesSelf(L, binding.c_str());
    if (manual_argc(L) != 2)
        return propertiesCount(L, row, 2, isStatic ? kPropertiesStaticCountText : kPropertiesCountText);
    std::string text;
    if (!luaconv_read_string(L, 2, &text) || !propertiesOutput(L, 3))
        return propertiesInvalid(L, row);
    T value;
    lua_pushboolean(L, parse(self, text.c_str(), &value));
    return 1;
}
} // namespace

int tolua_rook_Properties_getVec2(lua_State* L)
{
    return propertiesValueRow<rook::Vec2>(
        L, "getVec2", false, [](const rook::Properties* p, const char* n, rook::Vec2* out) { return p->getVec2(n, out); });
}

int tolua_rook_Properties_getVec3(lua_State* L)
{
    return propertiesValueRow<rook::Vec3>(
        L, "getVec3", false, [](const rook::Properties* p, const char* n, rook::Vec3* out) { return p->getVec3(n, out); });
}

int tolua_rook_Properties_getVec4(lua_State* L)
{
    return propertiesValueRow<rook::Vec4>(
        L, "getVec4", false, [](const rook::Properties* p, const char* n, rook::Vec4* out) { return p->getVec4(n, out); });
}

int tolua_rook_Properties_getQuaternionFromAxisAngle(lua_State* L)
{
    return propertiesValueRow<rook::Quaternion>(L, "getQuaternionFromAxisAngle", false,
                                                [](const rook::Properties* p, const char* n, rook::Quaternion* out) {
                                                    return p->getQuaternionFromAxisAngle(n, out);
                                                });
}

int tolua_rook_Properties_getMat4(lua_State* L)
{
    return propertiesValueRow<rook::Mat4>(
        L, "getMat4", false, [](const rook::Properties* p, const char* n, rook::Mat4* out) { return p->getMat4(n, out); });
}

int tolua_rook_Properties_parseVec2(lua_State* L)
{
    return propertiesValueRow<rook::Vec2>(
        L, "parseVec2", true, [](const rook::Properties*, const char* s, rook::Vec2* out) { return rook::Properties::parseVec2(s, out); });
}

int tolua_rook_Properties_parseVec3(lua_State* L)
{
    return propertiesValueRow<rook::Vec3>(
        L, "parseVec3", true, [](const rook::Properties*, const char* s, rook::Vec3* out) { return rook::Properties::parseVec3(s, out); });
}

int tolua_rook_Properties_parseVec4(lua_State* L)
{
    return propertiesValueRow<rook::Vec4>(
        L, "parseVec4", true, [](const rook::Properties*, const char* s, rook::Vec4* out) { return rook::Properties::parseVec4(s, out); });
}

int tolua_rook_Properties_parseAxisAngle(lua_State* L)
{
    return propertiesValueRow<rook::Quaternion>(L, "parseAxisAngle", true,
                                                [](const rook::Properties*, const char* s, rook::Quaternion* out) {
                                                    return rook::Properties::parseAxisAngle(s, out);
                                                });
}

namespace {
// getColor and parseColor: the four-component form first; nil as output selects it. Any other
// output fails both forms, which ends with the count text.
int propertiesColorRow(lua_State* L, const char* row, bool isStatic)
{
    const std::string binding = std::string("lua_rook_Properties_") + row;
    const rook::Properties* self = isStatic ? nullptr : propertiesSelf(L, binding.c_str());
    const char* text = isStatic ? kPropertiesOverloadCountText : kPropertiesCountText;
    std::string value;
    if (manual_argc(L) != 2 || !luaconv_read_string(L, 2, &value) || !propertiesOutput(L, 3))
        return propertiesCount(L, row, 2, text);
    rook::Vec4 color;
    lua_pushboolean(L, isStatic ? rook::Properties::parseColor(value.c_str(), &color) : self->getColor(value.c_str(), &color));
    return 1;
}
} // namespace

int tolua_rook_Properties_getColor(lua_State* L) { return propertiesColorRow(L, "getColor", false); }

int tolua_rook_Properties_parseColor(lua_State* L) { return propertiesColorRow(L, "parseColor", true); }
