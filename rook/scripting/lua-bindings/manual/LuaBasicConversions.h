// Conversions between engine values and script values, used by every binding: readers take
// a value from the script stack into an engine value (true when they filled it; they raise
// no errors of their own), pushers leave exactly one new value on the stack. Engine value
// types travel as tables with fixed keys ({x, y}, {width, height}, {r, g, b, a}, ...),
// `Value` containers as arrays and string-keyed tables, engine objects as their script twins.
#pragma once

#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "rook/foundation/Value.h"
#include "rook/foundation/Vector.h"
#include "rook/scripting/lua-bindings/manual/LuaTypeNames.h"

extern "C" {
#include "lua.h"
}

namespace rook {
class Vec2;
class Vec3;
class Vec4;
class Quaternion;
class Size;
class Rect;
class Mat4;
class Ref;
struct Color3B;
struct Color4B;
struct Color4F;
struct BlendFunc;
struct AffineTransform;
struct FontDefinition;
struct Uniform;
struct VertexAttrib;
struct MeshVertexAttrib;
struct TTFConfig;
} // namespace rook

// Whether every read succeeded: luaconv_all({read(a), read(b), ...}) runs each reader, in order,
// before any failure is reported (a braced list is evaluated left to right).
inline bool luaconv_all(std::initializer_list<bool> reads)
{
    for (bool read : reads)
        if (!read)
            return false;
    return true;
}

// ---- Scalars --------------------------------------------------------------------------
bool luaconv_read_bool(lua_State* L, int lo, bool* out, const char* funcName = "");
bool luaconv_read_number(lua_State* L, int lo, double* out, const char* funcName = "");
bool luaconv_read_int32(lua_State* L, int lo, int* out, const char* funcName = "");
bool luaconv_read_uint32(lua_State* L, int lo, unsigned int* out, const char* funcName = "");
bool luaconv_read_uint16(lua_State* L, int lo, uint16_t* out, const char* funcName = "");
bool luaconv_read_long(lua_State* L, int lo, long long* out, const char* funcName = "");
bool luaconv_read_ssize(lua_State* L, int lo, long long* out, const char* funcName = "");
bool luaconv_read_string(lua_State* L, int lo, std::string* out, const char* funcName = "");
// The number under `key` of the table at absolute index `lo` (metamethods apply): `missing` when
// the field is nil, 0 when it holds something that is no number.
double luaconv_number_field(lua_State* L, int lo, const char* key, double missing = 0);
// Sets `key` of the table on top of the stack to the number (a raw set).
void luaconv_set_number_field(lua_State* L, const char* key, double value);
// The text under `key` of the table at absolute index `lo` (metamethods apply): strings and
// numbers as their text, anything else the empty text.
std::string luaconv_string_field(lua_State* L, int lo, const char* key);

// ---- Shape tables -----------------------------------------------------------------------
bool luaconv_read_vec2(lua_State* L, int lo, rook::Vec2* out, const char* funcName = "");
bool luaconv_read_vec3(lua_State* L, int lo, rook::Vec3* out, const char* funcName = "");
bool luaconv_read_vec4(lua_State* L, int lo, rook::Vec4* out, const char* funcName = "");
bool luaconv_read_quaternion(lua_State* L, int lo, rook::Quaternion* out, const char* funcName = "");
bool luaconv_read_size(lua_State* L, int lo, rook::Size* out, const char* funcName = "");
bool luaconv_read_rect(lua_State* L, int lo, rook::Rect* out, const char* funcName = "");
bool luaconv_read_color3b(lua_State* L, int lo, rook::Color3B* out, const char* funcName = "");
bool luaconv_read_color4b(lua_State* L, int lo, rook::Color4B* out, const char* funcName = "");
bool luaconv_read_color4f(lua_State* L, int lo, rook::Color4F* out, const char* funcName = "");
bool luaconv_read_blend_func(lua_State* L, int lo, rook::BlendFunc* out, const char* funcName = "");
// Destination: the renderer's texture parameters (min filter, mag filter, wrap S, wrap T).
struct LuaTexParams {
    unsigned int minFilter = 0, magFilter = 0, wrapS = 0, wrapT = 0;
};
bool luaconv_read_tex_params(lua_State* L, int lo, LuaTexParams* out, const char* funcName = "");
bool luaconv_read_affine_transform(lua_State* L, int lo, rook::AffineTransform* out, const char* funcName = "");
bool luaconv_read_mat4(lua_State* L, int lo, rook::Mat4* out, const char* funcName = "");
bool luaconv_read_font_definition(lua_State* L, int lo, rook::FontDefinition* out, const char* funcName = "");
// The custom glyph text is copied into storage that lives as long as the process (one copy
// per distinct text), so the configuration never points into a collected script string.
bool luaconv_read_ttf_config(lua_State* L, int lo, rook::TTFConfig* out, const char* funcName = "");

// ---- Sequences and containers -------------------------------------------------------------
// A new array (release with delete[]) and its count; both untouched for an empty table.
bool luaconv_read_vec2_array(lua_State* L, int lo, rook::Vec2** points, int* count, const char* funcName = "");
bool luaconv_read_vec3_vector(lua_State* L, int lo, std::vector<rook::Vec3>* out, const char* funcName = "");
bool luaconv_read_string_vector(lua_State* L, int lo, std::vector<std::string>* out, const char* funcName = "");
bool luaconv_read_float_vector(lua_State* L, int lo, std::vector<float>* out, const char* funcName = "");
bool luaconv_read_int_vector(lua_State* L, int lo, std::vector<int>* out, const char* funcName = "");
bool luaconv_read_string_map(lua_State* L, int lo, std::map<std::string, std::string>* out,
                             const char* funcName = "");
bool luaconv_read_value_vector(lua_State* L, int lo, rook::ValueVector* out, const char* funcName = "");
bool luaconv_read_value_map(lua_State* L, int lo, rook::ValueMap* out, const char* funcName = "");
bool luaconv_read_value_map_int_key(lua_State* L, int lo, rook::ValueMapIntKey* out, const char* funcName = "");
bool luaconv_read_value(lua_State* L, int lo, rook::Value* out, const char* funcName = "");
// The call arguments 2 .. count+1.
bool luaconv_read_variadic_value_vector(lua_State* L, int argc, rook::ValueVector* out);

// Whether the value at lo is nil, an object of the script type (or a derived one), or a
// table whose ".c_instance" holds such an object (which then replaces the table in its slot).
bool luaconv_is_object(lua_State* L, int lo, const char* type);
// The object pointer carried by an accepted value (null for nil), as the engine's root class.
bool luaconv_read_ref(lua_State* L, int lo, const char* type, rook::Ref** out);

template <class T>
bool luaconv_read_object(lua_State* L, int lo, const char* type, T** out, const char* funcName = "")
{
    rook::Ref* object = nullptr;
    if (!L || !out || !luaconv_read_ref(L, lo, type, &object))
        return false;
    *out = static_cast<T*>(object);
    return true;
}

// The same values for a bound class not derived from the engine's root class (pushed with
// luaconv_push_nonref_object): the object pointer as the class's own type.
bool luaconv_read_nonref(lua_State* L, int lo, const char* type, void** out);

template <class T>
bool luaconv_read_nonref_object(lua_State* L, int lo, const char* type, T** out, const char* funcName = "")
{
    void* object = nullptr;
    if (!L || !out || !luaconv_read_nonref(L, lo, type, &object))
        return false;
    *out = static_cast<T*>(object);
    return true;
}

// Elements 1..n that are objects of `type` (or a derived class) are appended (retained);
// nil elements and other values are skipped. An object of another class is refused: the
// reader stops with false (elements appended before it stay).
bool luaconv_read_ref_list(lua_State* L, int lo, const char* type, std::vector<rook::Ref*>* out);

template <class T>
bool luaconv_read_object_vector(lua_State* L, int lo, const char* type, rook::Vector<T>* out,
                                const char* funcName = "")
{
    std::vector<rook::Ref*> objects;
    if (!L || !out)
        return false;
    const bool ok = luaconv_read_ref_list(L, lo, type, &objects);
    for (rook::Ref* object : objects)
        out->pushBack(static_cast<T>(object));
    return ok;
}

// The call arguments 2 .. count+1 that are user data, each an object of "rk.Ref" or derived.
bool luaconv_read_variadic_object_vector(lua_State* L, int argc, rook::Vector<rook::Ref*>* out);

// ---- Pushers ------------------------------------------------------------------------------
void luaconv_push_vec2(lua_State* L, const rook::Vec2& value);
void luaconv_push_vec3(lua_State* L, const rook::Vec3& value);
void luaconv_push_vec4(lua_State* L, const rook::Vec4& value);
void luaconv_push_quaternion(lua_State* L, const rook::Quaternion& value);
void luaconv_push_size(lua_State* L, const rook::Size& value);
void luaconv_push_rect(lua_State* L, const rook::Rect& value);
void luaconv_push_color3b(lua_State* L, const rook::Color3B& value);
void luaconv_push_color4b(lua_State* L, const rook::Color4B& value);
void luaconv_push_color4f(lua_State* L, const rook::Color4F& value);
void luaconv_push_blend_func(lua_State* L, const rook::BlendFunc& value);
void luaconv_push_affine_transform(lua_State* L, const rook::AffineTransform& value);
void luaconv_push_mat4(lua_State* L, const rook::Mat4& value);
void luaconv_push_vec2_array(lua_State* L, const rook::Vec2* points, int count);
void luaconv_push_vec3_vector(lua_State* L, const std::vector<rook::Vec3>& values);
void luaconv_push_string_vector(lua_State* L, const std::vector<std::string>& values);
void luaconv_push_float_vector(lua_State* L, const std::vector<float>& values);
void luaconv_push_font_definition(lua_State* L, const rook::FontDefinition& value);
void luaconv_push_ttf_config(lua_State* L, const rook::TTFConfig& value);
void luaconv_push_uniform(lua_State* L, const rook::Uniform& value);
void luaconv_push_vertex_attrib(lua_State* L, const rook::VertexAttrib& value);
void luaconv_push_mesh_vertex_attrib(lua_State* L, const rook::MeshVertexAttrib& value);
// One value; kinds without a script form (NONE, BYTE, UNSIGNED) push nil, so that a caller
// that returns one result always has one.
void luaconv_push_value(lua_State* L, const rook::Value& value);
void luaconv_push_value_vector(lua_State* L, const rook::ValueVector& values);
void luaconv_push_value_map(lua_State* L, const rook::ValueMap& values);
void luaconv_push_value_map_int_key(lua_State* L, const rook::ValueMapIntKey& values);

// The object's one script twin, typed by its most derived registered class; nil for null.
void luaconv_push_object(lua_State* L, const char* type, rook::Ref* object);
// An object of a bound class not derived from the engine's root class (not owned by scripts).
void luaconv_push_nonref_object(lua_State* L, const char* type, void* object, const std::type_info& dynamicType);
// Whether the object's class is registered (so that it can be pushed as itself).
bool luaconv_is_registered_object(rook::Ref* object);

// An array of the objects of a container of engine object pointers (rook::Vector, std::vector).
template <class Container>
void luaconv_push_ref_vector(lua_State* L, const Container& values)
{
    lua_newtable(L);
    int index = 1;
    for (auto element : values) {
        auto* object = static_cast<rook::Ref*>(element);
        if (!object || !luaconv_is_registered_object(object))
            continue;
        lua_pushnumber(L, index++);
        luaconv_push_object(L, "rk.Ref", object);
        lua_rawset(L, -3);
    }
}

// A table keyed by the names of a container of (name, engine object pointer) pairs
// (std::map, rook::Map), in the container's order; null objects and objects of unregistered
// classes are left out.
template <class Container>
void luaconv_push_ref_map(lua_State* L, const Container& values)
{
    lua_newtable(L);
    for (const auto& entry : values) {
        auto* object = static_cast<rook::Ref*>(entry.second);
        if (!object || !luaconv_is_registered_object(object))
            continue;
        lua_pushlstring(L, entry.first.data(), entry.first.size());
        luaconv_push_object(L, "rk.Ref", object);
        lua_rawset(L, -3);
    }
}
