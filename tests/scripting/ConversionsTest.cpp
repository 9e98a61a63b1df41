// Conversions between engine and script values, driven by a table of cases in Lua: the
// script hands a literal to a reader and gets back whether it read and what it read.
#include <cstring>
#include <map>
#include <utility>

#include "rook/3d/Bundle3DData.h"
#include "rook/foundation/AffineTransform.h"
#include "rook/foundation/FontDefinition.h"
#include "rook/foundation/Geometry.h"
#include "rook/foundation/Types.h"
#include "rook/foundation/legacy/Array.h"
#include "rook/foundation/math/Mat4.h"
#include "rook/foundation/math/Quaternion.h"
#include "rook/foundation/math/Vec3.h"
#include "rook/foundation/math/Vec4.h"
#include "rook/renderer/GLProgram.h"
#include "rook/scene/Node.h"
#include "rook/scene/menu/MenuItem.h"
#include "rook/scripting/lua-bindings/manual/LuaBasicConversions.h"
#include "rook/scripting/lua-bindings/manual/LuaEngine.h"
#include "tests/scripting/ScriptFixture.h"

extern "C" {
#include "lauxlib.h"
}

// The TrueType configuration of labels is part of the engine now.
#include "rook/scene/label/TTFConfig.h"
// Guards both the "ttf" kind in convTestRead and the HAS_TTF_CONFIG flag that SetUp gives to the
// scripts, so the reader and the flag come and go together.
#define CONV_TEST_TTF 1

using rooktest::ScriptFixture;

namespace {

// A script-side description of a Value that keeps its kind: "D:1", "S:a", "B:true",
// {...} for vectors and maps (maps carry ["~"] = "MAP"), "I:3" for integer-keyed maps' keys.
void convTestDescribe(lua_State* L, const rook::Value& v)
{
    using T = rook::Value::Type;
    // Whichever case runs leaves exactly one new value on the stack. The recursive calls rely on
    // that, because the table being filled is addressed by its distance from the top.
    switch (v.getType()) {
    case T::DOUBLE:
        // Lua's own "%f" writes a number the way tostring does rather than with C's six decimals,
        // so 1.0 becomes "D:1" and 2.5 becomes "D:2.5".
        lua_pushfstring(L, "D:%f", v.asDouble());
        break;
    case T::STRING:
        lua_pushfstring(L, "S:%s", v.asString().c_str());
        break;
    case T::BOOLEAN:
        lua_pushstring(L, v.asBool() ? "B:true" : "B:false");
        break;
    case T::VECTOR: {
        lua_newtable(L);
        // Lua arrays start at 1. Once the element is described, the table lies just below it at
        // -2, and lua_rawseti pops the element again.
        int i = 1;
        for (const auto& e : v.asValueVector()) {
            convTestDescribe(L, e);
            lua_rawseti(L, -2, i++);
        }
        break;
    }
    case T::MAP: {
        lua_newtable(L);
        for (const auto& e : v.asValueMap()) {
            // With key and value pushed, the table is at -3. The key goes through c_str(), so it
            // ends at its first zero byte.
            lua_pushstring(L, e.first.c_str());
            convTestDescribe(L, e.second);
            lua_rawset(L, -3);
        }
        // The marker tells an empty map, {["~"] = "MAP"}, from an empty vector, {}. It is written
        // after the entries, so it replaces an entry whose own key is "~".
        lua_pushstring(L, "~");
        lua_pushstring(L, "MAP");
        lua_rawset(L, -3);
        break;
    }
    // A kind without a case above still yields one string, "?:" and the number of its type. The
    // script can see the kind but not the content.
    default:
        lua_pushfstring(L, "?:%d", static_cast<int>(v.getType()));
    }
}

// conv.read(kind, value): ok, what was read (nil when nothing was).
int convTestRead(lua_State* L)
{
    // A first argument that is neither a string nor a number raises a Lua error here, before
    // anything is read.
    const std::string kind = luaL_checkstring(L, 1);
    const int lo = 2;
    bool ok = false;
    // Captures ok by reference, so it has to be called after the read has set ok. The push
    // callback must leave exactly one value, since two results are always announced to Lua.
    auto result = [&](auto push) {
        lua_pushboolean(L, ok);
        if (ok)
            push();
        else
            lua_pushnil(L);
        return 2;
    };
    if (kind == "bool") {
        // Starts as true, so a script value that reads as false shows that the reader wrote it.
        bool v = true;
        ok = luaconv_read_bool(L, lo, &v);
        return result([&] { lua_pushboolean(L, v); });
    }
    if (kind == "number" || kind == "int32" || kind == "uint32" || kind == "uint16" || kind == "long") {
        // The integer kinds share one double for the way back. It holds every 32-bit and 16-bit
        // value exactly, while a long long beyond 2^53 may be rounded.
        double out = 0;
        if (kind == "number") {
            ok = luaconv_read_number(L, lo, &out);
        } else if (kind == "int32") {
            int v = 0;
            ok = luaconv_read_int32(L, lo, &v);
            out = v;
        } else if (kind == "uint32") {
            unsigned int v = 0;
            ok = luaconv_read_uint32(L, lo, &v);
            out = v;
        } else if (kind == "uint16") {
            uint16_t v = 0;
            ok = luaconv_read_uint16(L, lo, &v);
            out = v;
        } else {
            long long v = 0;
            ok = luaconv_read_long(L, lo, &v);
            out = static_cast<double>(v);
        }
        return result([&] { lua_pushnumber(L, out); });
    }
    if (kind == "string") {
        // The starting text would show up in the result if a read reported success without
        // writing.
        std::string v = "untouched";
        ok = luaconv_read_string(L, lo, &v);
        // Pushed with its length, so zero bytes inside the string reach the script.
        return result([&] { lua_pushlstring(L, v.data(), v.size()); });
    }
    if (kind == "vec2") {
        // Starts from values a case can tell from real input: a successful read that skips a field
        // would return -1 there. The 9s and 1s given to some kinds below serve in the same way.
        rook::Vec2 v(-1, -1);
        ok = luaconv_read_vec2(L, lo, &v);
        return result([&] { luaconv_push_vec2(L, v); });
    }
    if (kind == "vec3") {
        rook::Vec3 v;
        ok = luaconv_read_vec3(L, lo, &v);
        return result([&] { luaconv_push_vec3(L, v); });
    }
    if (kind == "vec4") {
        rook::Vec4 v;
        ok = luaconv_read_vec4(L, lo, &v);
        return result([&] { luaconv_push_vec4(L, v); });
    }
    if (kind == "quaternion") {
        rook::Quaternion v;
        ok = luaconv_read_quaternion(L, lo, &v);
        return result([&] { luaconv_push_quaternion(L, v); });
    }
    if (kind == "size") {
        rook::Size v;
        ok = luaconv_read_size(L, lo, &v);
        return result([&] { luaconv_push_size(L, v); });
    }
    if (kind == "rect") {
        rook::Rect v;
        ok = luaconv_read_rect(L, lo, &v);
        return result([&] { luaconv_push_rect(L, v); });
    }
    if (kind == "color3b") {
        rook::Color3B v(9, 9, 9);
        ok = luaconv_read_color3b(L, lo, &v);
        return result([&] { luaconv_push_color3b(L, v); });
    }
    if (kind == "color4b") {
        rook::Color4B v;
        ok = luaconv_read_color4b(L, lo, &v);
        return result([&] { luaconv_push_color4b(L, v); });
    }
    if (kind == "color4f") {
        rook::Color4F v;
        ok = luaconv_read_color4f(L, lo, &v);
        return result([&] { luaconv_push_color4f(L, v); });
    }
    if (kind == "blend") {
        rook::BlendFunc v{1, 1};
        ok = luaconv_read_blend_func(L, lo, &v);
        return result([&] { luaconv_push_blend_func(L, v); });
    }
    if (kind == "tex_params") {
        LuaTexParams v{9, 9, 9, 9};
        ok = luaconv_read_tex_params(L, lo, &v);
        return result([&] {
            lua_newtable(L);
            // Pairs each field with the key it is reported under. The values go back as numbers
            // because a double holds the whole unsigned 32-bit range exactly.
            const std::pair<const char*, unsigned int> fields[] = {
                {"minFilter", v.minFilter}, {"magFilter", v.magFilter}, {"wrapS", v.wrapS}, {"wrapT", v.wrapT}};
            for (const auto& f : fields) {
                lua_pushstring(L, f.first);
                lua_pushnumber(L, f.second);
                lua_rawset(L, -3);
            }
        });
    }
    if (kind == "affine") {
        // This kind does not use result(), because the transform is handed back even when the read
        // fails. Fields that were not written still show 9.
        rook::AffineTransform v{9, 9, 9, 9, 9, 9};
        ok = luaconv_read_affine_transform(L, lo, &v);
        // A failed read may have written the fields before the first missing key.
        lua_pushboolean(L, ok);
        luaconv_push_affine_transform(L, v);
        return 2;
    }
    if (kind == "mat4") {
        rook::Mat4 v;
        ok = luaconv_read_mat4(L, lo, &v);
        return result([&] { luaconv_push_mat4(L, v); });
    }
    if (kind == "font") {
        rook::FontDefinition v;
        ok = luaconv_read_font_definition(L, lo, &v);
        return result([&] { luaconv_push_font_definition(L, v); });
    }
#if defined(CONV_TEST_TTF)
    if (kind == "ttf") {
        rook::TTFConfig v;
        ok = luaconv_read_ttf_config(L, lo, &v);
        return result([&] { luaconv_push_ttf_config(L, v); });
    }
#endif
    if (kind == "vec2_array") {
        // The reader hands over an array that this function must free with delete[]. If the
        // pointer stays null, delete[] does nothing.
        rook::Vec2* points = nullptr;
        int count = -1;
        ok = luaconv_read_vec2_array(L, lo, &points, &count);
        lua_pushboolean(L, ok);
        // The points are copied into a Lua table before the array is freed below. The count
        // follows as a third result, so a script can check it apart from the table's length.
        luaconv_push_vec2_array(L, points, count);
        lua_pushinteger(L, count);
        delete[] points;
        return 3;
    }
    if (kind == "strings" || kind == "floats" || kind == "ints" || kind == "vec3s" || kind == "string_map") {
        if (kind == "strings") {
            std::vector<std::string> v;
            ok = luaconv_read_string_vector(L, lo, &v);
            return result([&] { luaconv_push_string_vector(L, v); });
        }
        if (kind == "floats") {
            std::vector<float> v;
            ok = luaconv_read_float_vector(L, lo, &v);
            return result([&] { luaconv_push_float_vector(L, v); });
        }
        if (kind == "ints") {
            std::vector<int> v;
            ok = luaconv_read_int_vector(L, lo, &v);
            // The ints travel back through the float pusher. A float holds whole numbers exactly
            // up to 2^24, so the cases need values within that range to compare equal.
            std::vector<float> asFloats(v.begin(), v.end());
            return result([&] { luaconv_push_float_vector(L, asFloats); });
        }
        if (kind == "vec3s") {
            std::vector<rook::Vec3> v;
            ok = luaconv_read_vec3_vector(L, lo, &v);
            return result([&] { luaconv_push_vec3_vector(L, v); });
        }
        // Reached for "string_map" alone, as the other four kinds of this group have returned by
        // now.
        std::map<std::string, std::string> v;
        ok = luaconv_read_string_map(L, lo, &v);
        return result([&] {
            lua_newtable(L);
            for (const auto& e : v) {
                lua_pushstring(L, e.first.c_str());
                lua_pushstring(L, e.second.c_str());
                lua_rawset(L, -3);
            }
        });
    }
    if (kind == "value") {
        rook::Value v;
        ok = luaconv_read_value(L, lo, &v);
        return result([&] {
            // A successful read of a null Value gives the string "none". That keeps it apart from
            // a refused read, which gives nil as its second result.
            if (v.isNull())
                lua_pushstring(L, "none");
            else
                convTestDescribe(L, v);
        });
    }
    if (kind == "value_vector" || kind == "value_map") {
        // Both containers are wrapped in a Value so that convTestDescribe can print them. The
        // temporary vector or map may go out of scope, because v holds its own content by then.
        rook::Value v;
        if (kind == "value_vector") {
            rook::ValueVector vv;
            ok = luaconv_read_value_vector(L, lo, &vv);
            v = rook::Value(vv);
        } else {
            rook::ValueMap vm;
            ok = luaconv_read_value_map(L, lo, &vm);
            v = rook::Value(vm);
        }
        return result([&] { convTestDescribe(L, v); });
    }
    if (kind == "int_key_map") {
        rook::ValueMapIntKey v;
        ok = luaconv_read_value_map_int_key(L, lo, &v);
        return result([&] {
            // Keys go back as Lua integers, and no "~" marker is added here, unlike for a map
            // inside a Value.
            lua_newtable(L);
            for (const auto& e : v) {
                lua_pushinteger(L, e.first);
                convTestDescribe(L, e.second);
                lua_rawset(L, -3);
            }
        });
    }
    if (kind == "node" || kind == "menu_item") {
        // Neither null nor a real object, so a null written by the reader can be told from the
        // starting value. This pointer must never be followed.
        rook::Node* node = reinterpret_cast<rook::Node*>(0x1);
        ok = luaconv_read_object(L, lo, kind == "node" ? "rk.Node" : "rk.MenuItem", &node);
        // There are three outcomes: an object when the read succeeded with one, "null" when it
        // succeeded with a null pointer, and "untouched" for a failed read, where the pointer is
        // not looked at. A menu item is also pushed under "rk.Node".
        lua_pushboolean(L, ok);
        if (ok && node)
            luaconv_push_object(L, "rk.Node", node);
        else
            lua_pushstring(L, ok ? "null" : "untouched");
        lua_pushvalue(L, lo); // the argument slot after the read
        return 3;
    }
    if (kind == "menu_items") {
        rook::Vector<rook::MenuItem*> items;
        ok = luaconv_read_object_vector(L, lo, "rk.MenuItem", &items);
        // The list is returned whatever ok says, so a script can see which items were collected
        // before a refusal.
        lua_pushboolean(L, ok);
        luaconv_push_ref_vector(L, items);
        return 2;
    }
    // A misspelt kind in the case table stops the script with an error instead of passing as a
    // failed read.
    return luaL_error(L, "unknown kind %s", kind.c_str());
}

// conv.read_variadic(ignored, ...): whether the arguments after the first read as Values, and
// their descriptions. The list is described even when the read fails.
int convTestReadVariadic(lua_State* L)
{
    // The ignored first argument is not counted: a call with (x, 1, 2) has a stack top of 3 and
    // gives argc 2. Calls must pass at least that argument, or argc would be -1.
    const int argc = lua_gettop(L) - 1;
    rook::ValueVector values;
    const bool ok = luaconv_read_variadic_value_vector(L, argc, &values);
    lua_pushboolean(L, ok);
    convTestDescribe(L, rook::Value(values));
    return 2;
}

// conv.read_objects(ignored, ...): whether the arguments after the first read as objects, and
// the objects read (an earlier object stays when a later argument is refused).
int convTestReadObjects(lua_State* L)
{
    // Counted as in convTestReadVariadic, so the ignored first argument is required here too.
    const int argc = lua_gettop(L) - 1;
    rook::Vector<rook::Ref*> objects;
    const bool ok = luaconv_read_variadic_object_vector(L, argc, &objects);
    lua_pushboolean(L, ok);
    luaconv_push_ref_vector(L, objects);
    return 2;
}

} // namespace

// Adds a global table "conv" to the script fixture. Its functions let a Lua case table call the
// C++ readers and compare what comes back.
class ConversionsTest : public ScriptFixture {
protected:
    void SetUp() override
    {
        ScriptFixture::SetUp();
        // The pair of null pointers ends the list, so new functions must be added before it.
        static const luaL_Reg conv[] = {{"read", convTestRead}, {"read_variadic", convTestReadVariadic},
                                        {"read_objects", convTestReadObjects}, {nullptr, nullptr}};
        luaL_register(L(), "conv", conv);
        // luaL_register leaves the library table on the stack. Popping it lets each test begin
        // without a leftover value.
        lua_pop(L(), 1);
#if defined(CONV_TEST_TTF)
        // Scripts can test this global before they use the "ttf" kind. Without the macro it is
        // never set and reads as nil.
        lua_pushboolean(L(), 1);
        lua_setglobal(L(), "HAS_TTF_CONFIG");
#endif
    }
};

// The reading direction. The cases live in the script, which needs a real node and a real menu
// item for the object kinds, so both are set as globals before it runs.
TEST_F(ConversionsTest, ScriptValuesReadIntoEngineValues)
{
    auto* node = rook::Node::create();
    auto* item = rook::MenuItem::create();
    stack->pushObject(node, "rk.Node");
    lua_setglobal(L(), "node");
    stack->pushObject(item, "rk.MenuItem");
    lua_setglobal(L(), "item");
    EXPECT_SCRIPT_OK(runScript("conversions/read_cases.lua"));
}

// The pushing direction. Each pusher fills one field of a table that becomes the global "pushed",
// and the script then checks the fields by name.
TEST_F(ConversionsTest, EngineValuesAsScriptsSeeThem)
{
    lua_State* state = L();
    lua_newtable(state);
    // Expects the table on top of the stack and a callback that pushes exactly one value. Key and
    // value then lie above the table at -3, and lua_rawset pops both, ready for the next field.
    auto field = [&](const char* key, auto push) {
        lua_pushstring(state, key);
        push();
        lua_rawset(state, -3);
    };
    field("vec2", [&] { luaconv_push_vec2(state, rook::Vec2(1.5f, -2)); });
    field("vec3", [&] { luaconv_push_vec3(state, rook::Vec3(1, 2, 3)); });
    field("vec4", [&] { luaconv_push_vec4(state, rook::Vec4(1, 2, 3, 4)); });
    field("quaternion", [&] { luaconv_push_quaternion(state, rook::Quaternion(0, 0, 0, 1)); });
    field("size", [&] { luaconv_push_size(state, rook::Size(30, 40)); });
    field("rect", [&] { luaconv_push_rect(state, rook::Rect(1, 2, 3, 4)); });
    field("color3b", [&] { luaconv_push_color3b(state, rook::Color3B(1, 2, 3)); });
    field("color4b", [&] { luaconv_push_color4b(state, rook::Color4B(1, 2, 3, 4)); });
    field("color4f", [&] { luaconv_push_color4f(state, rook::Color4F(0.5f, 0.25f, 1, 0)); });
    field("blend", [&] { luaconv_push_blend_func(state, rook::BlendFunc{770, 771}); });
    field("affine", [&] { luaconv_push_affine_transform(state, rook::AffineTransform{1, 2, 3, 4, 5, 6}); });
    field("mat4", [&] { luaconv_push_mat4(state, rook::Mat4()); });
    field("points", [&] {
        const rook::Vec2 p[] = {rook::Vec2(1, 2), rook::Vec2(3, 4)};
        luaconv_push_vec2_array(state, p, 2);
    });
    // An empty array given as a null pointer with count 0, which still has to push one value.
    field("no_points", [&] { luaconv_push_vec2_array(state, nullptr, 0); });
    // The explicit length 3 keeps the zero byte and the "c". Built from the bare literal, the
    // string would end after "b".
    field("strings", [&] { luaconv_push_string_vector(state, {"a", std::string("b\0c", 3)}); });
    rook::Uniform uniform;
    uniform.location = 3;
    uniform.size = 1;
    uniform.type = 0x8B5C;
    uniform.name = "u_mvp";
    field("uniform", [&] { luaconv_push_uniform(state, uniform); });
    rook::VertexAttrib attrib;
    attrib.index = 1;
    attrib.size = 4;
    attrib.type = 0x1406;
    attrib.name = "a_color";
    field("attrib", [&] { luaconv_push_vertex_attrib(state, attrib); });
    rook::MeshVertexAttrib meshAttrib;
    meshAttrib.size = 3;
    meshAttrib.type = 0x1406;
    meshAttrib.vertexAttrib = 0;
    meshAttrib.attribSizeBytes = 12;
    field("mesh_attrib", [&] { luaconv_push_mesh_vertex_attrib(state, meshAttrib); });
    rook::FontDefinition font;
    font._fontName = "Marker";
    font._fontSize = 20;
    font._stroke._strokeEnabled = true;
    font._stroke._strokeColor = rook::Color3B(1, 2, 3);
    font._stroke._strokeSize = 2;
    field("font", [&] { luaconv_push_font_definition(state, font); });

    // One entry holds a null Value, so the script can see how a map with such an entry arrives.
    rook::ValueMap inner{{"k", rook::Value(3)}, {"gone", rook::Value()}};
    rook::ValueMapIntKey intKeys{{7, rook::Value("seven")}, {-3, rook::Value(true)}};
    // Null sits in second place with other kinds after it, so the script can see what becomes of
    // the later positions. The list also nests both kinds of map.
    rook::ValueVector values{rook::Value(1), rook::Value(), rook::Value("a"), rook::Value(2.5f), rook::Value(inner),
                             rook::Value(intKeys), rook::Value(static_cast<unsigned char>(4))};
    field("values", [&] { luaconv_push_value_vector(state, values); });
    // Even a null Value must push something, or lua_rawset would take the wrong slots. The field
    // set right after this one shows that the table is still where field() expects it.
    field("none", [&] { luaconv_push_value(state, rook::Value()); });
    field("after_none", [&] { lua_pushstring(state, "next"); });

    auto* sprite = rook::MenuItem::create();
    auto* plain = rook::Node::create();
    auto* unregistered = rook::__Array::create();
    rook::Vector<rook::Ref*> objects;
    // The __Array stands between the two nodes, so the script can tell how it is treated and
    // whether the element after it still arrives.
    objects.pushBack(sprite);
    objects.pushBack(unregistered);
    objects.pushBack(plain);
    field("objects", [&] { luaconv_push_ref_vector(state, objects); });
    field("null_object", [&] { luaconv_push_object(state, "rk.Node", nullptr); });
    // The same objects by name, with a null pointer as one more entry.
    const std::map<std::string, rook::Ref*> named{
        {"item", sprite}, {"array", unregistered}, {"none", nullptr}, {"node", plain}};
    field("object_map", [&] { luaconv_push_ref_map(state, named); });
    // Takes the finished table off the stack, so field() must not be called after this.
    lua_setglobal(state, "pushed");
    // Pushed by name only after the lists and the map, so those pushes are the first to hand these
    // two objects to Lua. The script can then compare its list entries with these globals.
    stack->pushObject(sprite, "rk.Node");
    lua_setglobal(state, "sprite");
    stack->pushObject(plain, "rk.Node");
    lua_setglobal(state, "plain");
    EXPECT_SCRIPT_OK(runScript("conversions/push_cases.lua"));
}
