/*
 * Moves values between the Lua stack and engine types in both directions. Readers check a stack
 * slot, write through an out pointer and answer with a bool; pushers leave one new value on top of
 * the stack. Both are built from small field helpers that expect an absolute index for reading, or
 * the target table on the stack top for writing. Generic values recurse: a table becomes a vector
 * or a map whose elements go through the same conversion, and the pushers mirror this. Two things
 * outlive a call: the set of interned glyph texts and the map from native type names to script
 * class names, which the object functions consult.
 */
#include "rook/scripting/lua-bindings/manual/LuaBasicConversions.h"

#include <cstdlib>
#include <cstring>
#include <limits>
#include <mutex>
#include <unordered_set>

#include "rook/3d/Bundle3DData.h"
#include "rook/foundation/AffineTransform.h"
#include "rook/foundation/FontDefinition.h"
#include "rook/foundation/Geometry.h"
#include "rook/foundation/Truncate.h"
#include "rook/foundation/Types.h"
#include "rook/foundation/math/Mat4.h"
#include "rook/foundation/math/Quaternion.h"
#include "rook/foundation/math/Vec2.h"
#include "rook/foundation/math/Vec3.h"
#include "rook/foundation/math/Vec4.h"
#include "rook/renderer/GLProgram.h"
#include "rook/scripting/lua-bindings/manual/tolua_fix.h"
// The TrueType configuration of labels is part of the engine now.
#include "rook/scene/label/TTFConfig.h"
// The reader and pusher of label font configurations below are compiled only while this is
// defined.
#define ROOK_CONV_HAS_TTF_CONFIG 1

namespace {

// ---- Narrowing ------------------------------------------------------------------------

// Script numbers become whole numbers through the engine's one conversion (truncated toward zero,
// saturating, NaN 0); the signed 32-bit read keeps one exception of its own.
int convToInt32(double n)
{
    // The unsigned pattern of -2147483648 arrives as 2147483648 from callers that store it so.
    if (n >= 2147483648.0 && n < 2147483649.0)
        return std::numeric_limits<int>::min();
    // For example 3.9 gives 3, -3.9 gives -3 and 3000000000 gives 2147483647. Without the case
    // above, 2147483648 would saturate to 2147483647 as well.
    return rook::truncateToInt(n);
}

// ---- Table fields -------------------------------------------------------------------------

// Pushes t[key] (metamethods apply); true when it is not nil. The caller pops.
bool convField(lua_State* L, int lo, const char* key)
{
    // lo must be absolute: once the key is pushed, an index of -1 would name the key and not the
    // table. One value is left on the stack whatever the result, so the caller pops after false
    // too.
    lua_pushstring(L, key);
    lua_gettable(L, lo);
    return !lua_isnil(L, -1);
}

float convFloatField(lua_State* L, int lo, const char* key) { return static_cast<float>(luaconv_number_field(L, lo, key)); }

// The target table must be on the stack top. With key and value pushed it sits at -3, and the raw
// set removes both, so calls can follow one another; metamethods are not run.
void convSetBool(lua_State* L, const char* key, bool value)
{
    lua_pushstring(L, key);
    lua_pushboolean(L, value);
    lua_rawset(L, -3);
}

void convSetString(lua_State* L, const char* key, const std::string& value)
{
    lua_pushstring(L, key);
    lua_pushstring(L, value.c_str());
    lua_rawset(L, -3);
}

// These are the two types lua_tolstring gives text for. For others it returns null, so the callers
// test here before they build a std::string.
bool convIsStringOrNumber(lua_State* L, int lo) { return lua_type(L, lo) == LUA_TSTRING || lua_type(L, lo) == LUA_TNUMBER; }

// The text of a number key as the runtime writes it, read from a copy so that lua_next
// keeps working on the original.
std::string convKeyText(lua_State* L, int lo)
{
    // The slot must hold a string or a number; for anything else the text pointer would be null.
    lua_pushvalue(L, lo);
    size_t size = 0;
    const char* s = lua_tolstring(L, -1, &size);
    std::string text(s, size);
    lua_pop(L, 1);
    return text;
}

bool convReadValueAt(lua_State* L, int lo, rook::Value* out);

} // namespace

// ---------------------------------------------------------------------------------------
// Scalars

bool luaconv_read_bool(lua_State* L, int lo, bool* out, const char*)
{
    if (!L || !out)
        return false;
    // Nil and a missing argument read successfully as false. Other non-booleans fail, so a
    // script's 0 or 1 is not taken as a truth value.
    if (lua_isnil(L, lo) || lua_isnone(L, lo)) {
        *out = false;
        return true;
    }
    if (!lua_isboolean(L, lo))
        return false;
    *out = lua_toboolean(L, lo) != 0;
    return true;
}

// The value of missing applies to a nil field only. A field that is present but not numeric gives
// 0: with missing 255, an absent field gives 255, "12" gives 12 and "x" gives 0. The index must be
// absolute, as for convField.
double luaconv_number_field(lua_State* L, int lo, const char* key, double missing)
{
    const double value = convField(L, lo, key) ? lua_tonumber(L, -1) : missing;
    lua_pop(L, 1);
    return value;
}

void luaconv_set_number_field(lua_State* L, const char* key, double value)
{
    lua_pushstring(L, key);
    lua_pushnumber(L, value);
    lua_rawset(L, -3);
}

// A field that is absent or neither string nor number gives the empty text, so the caller cannot
// tell these cases apart. A number comes back as its text, 12 as "12", and embedded zero bytes are
// kept because the length is passed along.
std::string luaconv_string_field(lua_State* L, int lo, const char* key)
{
    convField(L, lo, key);
    std::string text;
    if (convIsStringOrNumber(L, -1)) {
        size_t size = 0;
        const char* s = lua_tolstring(L, -1, &size);
        text.assign(s, size);
    }
    lua_pop(L, 1);
    return text;
}

// lua_isnumber also accepts text that converts, so "12" reads as 12. On failure out is not
// written, here and in the integer readers below, so a caller can preset a fallback and ignore the
// result.
bool luaconv_read_number(lua_State* L, int lo, double* out, const char*)
{
    if (!L || !out || !lua_isnumber(L, lo))
        return false;
    *out = lua_tonumber(L, lo);
    return true;
}

bool luaconv_read_int32(lua_State* L, int lo, int* out, const char*)
{
    if (!L || !out || !lua_isnumber(L, lo))
        return false;
    *out = convToInt32(lua_tonumber(L, lo));
    return true;
}

// Saturating, so -1 gives 0 and 5000000000 gives 4294967295.
bool luaconv_read_uint32(lua_State* L, int lo, unsigned int* out, const char*)
{
    if (!L || !out || !lua_isnumber(L, lo))
        return false;
    *out = rook::truncateTo<unsigned int>(lua_tonumber(L, lo));
    return true;
}

// Keeps the low 16 bits, where the 32-bit readers saturate.
bool luaconv_read_uint16(lua_State* L, int lo, uint16_t* out, const char*)
{
    if (!L || !out || !lua_isnumber(L, lo))
        return false;
    *out = rook::truncateToLowBits<uint16_t>(lua_tonumber(L, lo));
    return true;
}

// The value arrives as a double, so whole numbers beyond 2^53 have already been rounded:
// 9007199254740993 reads as 9007199254740992.
bool luaconv_read_long(lua_State* L, int lo, long long* out, const char*)
{
    if (!L || !out || !lua_isnumber(L, lo))
        return false;
    *out = rook::truncateTo<long long>(lua_tonumber(L, lo));
    return true;
}

bool luaconv_read_ssize(lua_State* L, int lo, long long* out, const char* funcName)
{
    return luaconv_read_long(L, lo, out, funcName);
}

bool luaconv_read_string(lua_State* L, int lo, std::string* out, const char*)
{
    if (!L || !out)
        return false;
    // Nil and a missing argument count as the empty text and succeed, so true does not prove that
    // a string was passed.
    if (lua_isnil(L, lo) || lua_isnone(L, lo)) {
        out->clear();
        return true;
    }
    if (!convIsStringOrNumber(L, lo))
        return false;
    // lua_tolstring turns a number into a string in the stack slot itself. Do not use this reader
    // on a key during lua_next; convKeyText works on a copy for that purpose.
    size_t size = 0;
    const char* s = lua_tolstring(L, lo, &size);
    out->assign(s, size);
    return true;
}

// ---------------------------------------------------------------------------------------
// Shape tables

bool luaconv_read_vec2(lua_State* L, int lo, rook::Vec2* out, const char*)
{
    if (!L || !out || !lua_istable(L, lo))
        return false;
    // Each field read pushes a key, which would shift a relative index such as -1. The table
    // readers below fix the index first for the same reason. A missing coordinate does not make
    // the read fail; it takes the field helper's default.
    lo = toluafix_absolute_index(L, lo);
    out->x = convFloatField(L, lo, "x");
    out->y = convFloatField(L, lo, "y");
    return true;
}

bool luaconv_read_vec3(lua_State* L, int lo, rook::Vec3* out, const char*)
{
    if (!L || !out || !lua_istable(L, lo))
        return false;
    lo = toluafix_absolute_index(L, lo);
    out->x = convFloatField(L, lo, "x");
    out->y = convFloatField(L, lo, "y");
    out->z = convFloatField(L, lo, "z");
    return true;
}

bool luaconv_read_vec4(lua_State* L, int lo, rook::Vec4* out, const char*)
{
    if (!L || !out || !lua_istable(L, lo))
        return false;
    lo = toluafix_absolute_index(L, lo);
    out->x = convFloatField(L, lo, "x");
    out->y = convFloatField(L, lo, "y");
    out->z = convFloatField(L, lo, "z");
    out->w = convFloatField(L, lo, "w");
    return true;
}

bool luaconv_read_quaternion(lua_State* L, int lo, rook::Quaternion* out, const char*)
{
    if (!L || !out || !lua_istable(L, lo))
        return false;
    lo = toluafix_absolute_index(L, lo);
    out->x = convFloatField(L, lo, "x");
    out->y = convFloatField(L, lo, "y");
    out->z = convFloatField(L, lo, "z");
    out->w = convFloatField(L, lo, "w");
    return true;
}

bool luaconv_read_size(lua_State* L, int lo, rook::Size* out, const char*)
{
    if (!L || !out || !lua_istable(L, lo))
        return false;
    lo = toluafix_absolute_index(L, lo);
    out->width = convFloatField(L, lo, "width");
    out->height = convFloatField(L, lo, "height");
    return true;
}

// The script table is flat, with origin and size side by side as x, y, width and height, which is
// the form luaconv_push_rect writes.
bool luaconv_read_rect(lua_State* L, int lo, rook::Rect* out, const char*)
{
    if (!L || !out || !lua_istable(L, lo))
        return false;
    lo = toluafix_absolute_index(L, lo);
    out->origin.x = convFloatField(L, lo, "x");
    out->origin.y = convFloatField(L, lo, "y");
    out->size.width = convFloatField(L, lo, "width");
    out->size.height = convFloatField(L, lo, "height");
    return true;
}

// Components are doubles reduced to bytes by the low-bits conversion, so scripts should pass 0 to
// 255. A missing component is 0.
bool luaconv_read_color3b(lua_State* L, int lo, rook::Color3B* out, const char*)
{
    if (!L || !out || !lua_istable(L, lo))
        return false;
    lo = toluafix_absolute_index(L, lo);
    out->r = rook::truncateToLowBits<uint8_t>(luaconv_number_field(L, lo, "r", 0));
    out->g = rook::truncateToLowBits<uint8_t>(luaconv_number_field(L, lo, "g", 0));
    out->b = rook::truncateToLowBits<uint8_t>(luaconv_number_field(L, lo, "b", 0));
    return true;
}

bool luaconv_read_color4b(lua_State* L, int lo, rook::Color4B* out, const char*)
{
    if (!L || !out || !lua_istable(L, lo))
        return false;
    lo = toluafix_absolute_index(L, lo);
    out->r = rook::truncateToLowBits<uint8_t>(luaconv_number_field(L, lo, "r", 0));
    out->g = rook::truncateToLowBits<uint8_t>(luaconv_number_field(L, lo, "g", 0));
    out->b = rook::truncateToLowBits<uint8_t>(luaconv_number_field(L, lo, "b", 0));
    // Alpha is the one component with a default other than 0, so {r=255, g=0, b=0} is opaque red.
    // This covers an absent field only; an alpha that is present but not numeric becomes 0.
    out->a = rook::truncateToLowBits<uint8_t>(luaconv_number_field(L, lo, "a", 255));
    return true;
}

bool luaconv_read_color4f(lua_State* L, int lo, rook::Color4F* out, const char*)
{
    if (!L || !out || !lua_istable(L, lo))
        return false;
    lo = toluafix_absolute_index(L, lo);
    out->r = convFloatField(L, lo, "r");
    out->g = convFloatField(L, lo, "g");
    out->b = convFloatField(L, lo, "b");
    // Alpha is treated like the other components here and does not default to opaque as it does in
    // luaconv_read_color4b.
    out->a = convFloatField(L, lo, "a");
    return true;
}

bool luaconv_read_blend_func(lua_State* L, int lo, rook::BlendFunc* out, const char*)
{
    if (!L || !out || !lua_istable(L, lo))
        return false;
    lo = toluafix_absolute_index(L, lo);
    // A missing factor is stored as 0 and does not keep what out held before; a negative one
    // saturates to 0.
    out->src = rook::truncateTo<unsigned int>(luaconv_number_field(L, lo, "src", 0));
    out->dst = rook::truncateTo<unsigned int>(luaconv_number_field(L, lo, "dst", 0));
    return true;
}

bool luaconv_read_tex_params(lua_State* L, int lo, LuaTexParams* out, const char*)
{
    if (!L || !out || !lua_istable(L, lo))
        return false;
    lo = toluafix_absolute_index(L, lo);
    // All four members are overwritten, so a table that names one of them sets the other three to
    // 0.
    out->minFilter = rook::truncateTo<unsigned int>(luaconv_number_field(L, lo, "minFilter", 0));
    out->magFilter = rook::truncateTo<unsigned int>(luaconv_number_field(L, lo, "magFilter", 0));
    out->wrapS = rook::truncateTo<unsigned int>(luaconv_number_field(L, lo, "wrapS", 0));
    out->wrapT = rook::truncateTo<unsigned int>(luaconv_number_field(L, lo, "wrapT", 0));
    return true;
}

bool luaconv_read_affine_transform(lua_State* L, int lo, rook::AffineTransform* out, const char*)
{
    if (!L || !out || !lua_istable(L, lo))
        return false;
    lo = toluafix_absolute_index(L, lo);
    // The two arrays are parallel: the key at position i fills the member at position i, so they
    // must be changed together.
    float* fields[] = {&out->a, &out->b, &out->c, &out->d, &out->tx, &out->ty};
    const char* keys[] = {"a", "b", "c", "d", "tx", "ty"};
    for (int i = 0; i < 6; ++i) {
        // Unlike the other shape readers, this one requires all its fields. The members before the
        // missing one are already written: without "tx", out has a new a, b, c and d when false is
        // returned. A present field that is not numeric counts as 0.
        if (!convField(L, lo, keys[i])) {
            lua_pop(L, 1);
            return false;
        }
        *fields[i] = static_cast<float>(lua_tonumber(L, -1));
        lua_pop(L, 1);
    }
    return true;
}

bool luaconv_read_mat4(lua_State* L, int lo, rook::Mat4* out, const char*)
{
    // The length must be exactly 16; a shorter or longer list is refused before anything is
    // written.
    if (!L || !out || lua_objlen(L, lo) != 16)
        return false;
    lo = toluafix_absolute_index(L, lo);
    for (int i = 0; i < 16; ++i) {
        // Script lists start at 1, so element 1 fills m[0] and element 16 fills m[15]. An element
        // that is not a number becomes 0 and does not fail the read.
        lua_pushnumber(L, i + 1);
        lua_gettable(L, lo);
        out->m[i] = lua_isnumber(L, -1) ? static_cast<float>(lua_tonumber(L, -1)) : 0.0f;
        lua_pop(L, 1);
    }
    return true;
}

bool luaconv_read_font_definition(lua_State* L, int lo, rook::FontDefinition* out, const char*)
{
    if (!L || !out)
        return false;
    lo = toluafix_absolute_index(L, lo);
    // These members are reset first because their fields may be absent. The dimensions are not
    // reset and keep what out held when the script gives none.
    out->_shadow._shadowEnabled = false;
    out->_stroke._strokeEnabled = false;
    out->_fontFillColor = rook::Color3B(255, 255, 255);

    // The first read raises the runtime's indexing error for a value that cannot be indexed.
    convField(L, lo, "fontName");
    // Three outcomes: text or a number is used as the name, an absent name becomes Arial, and a
    // value of another type gives an empty name.
    if (convIsStringOrNumber(L, -1))
        out->_fontName = lua_tostring(L, -1);
    else if (lua_isnil(L, -1))
        out->_fontName = "Arial";
    else
        out->_fontName.clear();
    lua_pop(L, 1);

    // 32 applies when the size is absent. A fraction is cut, so 20.7 gives 20.
    out->_fontSize = convToInt32(luaconv_number_field(L, lo, "fontSize", 32));
    out->_alignment = static_cast<rook::TextHAlignment>(convToInt32(luaconv_number_field(L, lo, "fontAlignmentH", 0)));
    out->_vertAlignment = static_cast<rook::TextVAlignment>(convToInt32(luaconv_number_field(L, lo, "fontAlignmentV", 0)));

    // A value that is no table is refused by the colour reader, which leaves the white set above.
    if (convField(L, lo, "fontFillColor"))
        luaconv_read_color3b(L, -1, &out->_fontFillColor);
    lua_pop(L, 1);
    if (convField(L, lo, "fontDimensions"))
        luaconv_read_size(L, -1, &out->_dimensions);
    lua_pop(L, 1);

    if (convField(L, lo, "shadowEnabled")) {
        // Only a boolean switches the shadow on. For another type the reader fails without writing
        // and the flag keeps the false set at the start.
        luaconv_read_bool(L, -1, &out->_shadow._shadowEnabled);
        // These defaults go in before the detail fields are read, so a script can override just
        // one of them and keep the rest.
        if (out->_shadow._shadowEnabled) {
            out->_shadow._shadowOffset = rook::Size(5, 5);
            out->_shadow._shadowBlur = 1;
            out->_shadow._shadowOpacity = 1;
        }
        // Each pop here removes the previous field before the next is pushed, so exactly one value
        // is on the stack at the end of the block, and the pop after it fits both the present and
        // the absent case. The details are read whenever shadowEnabled is present, even when it is
        // false.
        lua_pop(L, 1);
        if (convField(L, lo, "shadowOffset"))
            luaconv_read_size(L, -1, &out->_shadow._shadowOffset);
        lua_pop(L, 1);
        if (convField(L, lo, "shadowBlur"))
            out->_shadow._shadowBlur = static_cast<float>(lua_tonumber(L, -1));
        lua_pop(L, 1);
        if (convField(L, lo, "shadowOpacity"))
            out->_shadow._shadowOpacity = static_cast<float>(lua_tonumber(L, -1));
    }
    lua_pop(L, 1);

    if (convField(L, lo, "strokeEnabled")) {
        luaconv_read_bool(L, -1, &out->_stroke._strokeEnabled);
        // Unlike the shadow details, colour and size are read only when the stroke is on.
        // Otherwise the members keep what out held.
        if (out->_stroke._strokeEnabled) {
            out->_stroke._strokeColor = rook::Color3B(0, 0, 255);
            out->_stroke._strokeSize = 1;
            // Drops the flag so that the fields can take its place. The last one, or the flag
            // itself when the stroke is off, is removed by the pop after the block.
            lua_pop(L, 1);
            if (convField(L, lo, "strokeColor"))
                luaconv_read_color3b(L, -1, &out->_stroke._strokeColor);
            lua_pop(L, 1);
            if (convField(L, lo, "strokeSize"))
                out->_stroke._strokeSize = static_cast<float>(lua_tonumber(L, -1));
        }
    }
    lua_pop(L, 1);
    return true;
}

#if defined(ROOK_CONV_HAS_TTF_CONFIG)
namespace {
// lua_tointeger's truncation to 64 bits, then the low 32 bits.
int convLuaInteger32(lua_State* L, int lo)
{
    if (!lua_isnumber(L, lo))
        return 0;
    // Wraps where convToInt32 saturates: 4294967297 gives 1 here and 2147483647 there. The steps
    // through unsigned types make the cut to 32 bits well defined.
    return static_cast<int>(static_cast<uint32_t>(static_cast<uint64_t>(rook::truncateTo<long long>(lua_tonumber(L, lo)))));
}

// Custom glyph texts handed over by scripts, one copy per distinct text for the life of the
// process: configurations point at them, never at a script string the collector may free.
const char* convInternGlyphs(const char* text, size_t size)
{
    // The elements of an unordered_set stay where they are when the table grows, so the returned
    // pointers remain valid as long as nothing is erased. A text seen before returns the pointer
    // of its first copy.
    static std::unordered_set<std::string> texts;
    return texts.emplace(text, size).first->c_str();
}
} // namespace

bool luaconv_read_ttf_config(lua_State* L, int lo, rook::TTFConfig* out, const char*)
{
    if (!L || !out || !lua_istable(L, lo))
        return false;
    lo = toluafix_absolute_index(L, lo);
    out->fontFilePath = luaconv_string_field(L, lo, "fontFilePath");
    // The result of convField is not needed: a nil value fails the type test that follows and
    // takes the fallback, and the value has to be popped either way. The fields below work alike.
    convField(L, lo, "fontSize");
    out->fontSize = lua_isnumber(L, -1) ? static_cast<float>(convLuaInteger32(L, -1)) : 0.0f;
    lua_pop(L, 1);
    convField(L, lo, "glyphs");
    // An absent or non-numeric value selects 1. Any other number is cast as it stands, without a
    // check that the enumeration has such a member.
    out->glyphs = static_cast<rook::GlyphCollection>(lua_isnumber(L, -1) ? convLuaInteger32(L, -1) : 1);
    lua_pop(L, 1);
    convField(L, lo, "customGlyphs");
    if (convIsStringOrNumber(L, -1)) {
        size_t size = 0;
        const char* text = lua_tolstring(L, -1, &size);
        out->customGlyphs = convInternGlyphs(text, size);
    } else {
        // Points at a literal, so after a successful read the member is never null and never
        // refers to the Lua stack.
        out->customGlyphs = "";
    }
    lua_pop(L, 1);
    convField(L, lo, "distanceFieldEnabled");
    // Only the boolean true counts; 1 or "true" leaves the option off.
    out->distanceFieldEnabled = lua_isboolean(L, -1) && lua_toboolean(L, -1);
    lua_pop(L, 1);
    convField(L, lo, "outlineSize");
    out->outlineSize = lua_isnumber(L, -1) ? convLuaInteger32(L, -1) : 0;
    lua_pop(L, 1);
    return true;
}

void luaconv_push_ttf_config(lua_State* L, const rook::TTFConfig& value)
{
    lua_newtable(L);
    convSetString(L, "fontFilePath", value.fontFilePath);
    luaconv_set_number_field(L, "fontSize", value.fontSize);
    luaconv_set_number_field(L, "glyphs", static_cast<int>(value.glyphs));
    // A null pointer is written as empty text, so the table always has this key.
    convSetString(L, "customGlyphs", value.customGlyphs ? value.customGlyphs : "");
    convSetBool(L, "distanceFieldEnabled", value.distanceFieldEnabled);
    luaconv_set_number_field(L, "outlineSize", value.outlineSize);
}
#endif

// ---------------------------------------------------------------------------------------
// Sequences and containers

bool luaconv_read_vec2_array(lua_State* L, int lo, rook::Vec2** points, int* count, const char*)
{
    // On success with elements, *points is a new[] array that the caller must delete[]. On failure
    // nothing is handed over.
    if (!L || !points || !count || !lua_istable(L, lo))
        return false;
    lo = toluafix_absolute_index(L, lo);
    const size_t n = lua_objlen(L, lo);
    // An empty table succeeds without touching *points or *count, so callers must set them to null
    // and 0 beforehand.
    if (n == 0)
        return true;
    auto* array = new rook::Vec2[n];
    for (size_t i = 0; i < n; ++i) {
        lua_pushnumber(L, static_cast<lua_Number>(i + 1));
        lua_gettable(L, lo);
        // One element that is no table fails the whole read, and the array is freed before
        // leaving. luaconv_read_vec3_vector skips such elements instead.
        if (!lua_istable(L, -1)) {
            lua_pop(L, 1);
            delete[] array;
            return false;
        }
        luaconv_read_vec2(L, -1, &array[i]);
        lua_pop(L, 1);
    }
    *points = array;
    *count = static_cast<int>(n);
    return true;
}

namespace {
// Calls each(index of element on the stack top) for elements 1..n of the table at lo.
template <class F>
void convEachElement(lua_State* L, int lo, F each)
{
    // The callback finds its element at -1 and must leave the stack as it was, since the pop after
    // it removes exactly that element.
    lo = toluafix_absolute_index(L, lo);
    const size_t n = lua_objlen(L, lo);
    for (size_t i = 1; i <= n; ++i) {
        lua_pushnumber(L, static_cast<lua_Number>(i));
        lua_gettable(L, lo);
        each();
        lua_pop(L, 1);
    }
}

bool convSequenceReadable(lua_State* L, int lo)
{
    // The size test comes before lua_istable because a negative index below the bottom of the
    // stack must not be passed to the Lua API. Pseudo-indexes such as the registry are refused
    // too, as their magnitude exceeds the stack height.
    return L && std::abs(lo) <= lua_gettop(L) && lua_istable(L, lo);
}
} // namespace

bool luaconv_read_vec3_vector(lua_State* L, int lo, std::vector<rook::Vec3>* out, const char*)
{
    if (!out || !convSequenceReadable(L, lo))
        return false;
    // Results are appended, so a vector that already has content keeps it. Elements of the wrong
    // type are skipped, here and in the three readers below, so positions can shift: {v1, 5, v2}
    // appends two vectors.
    convEachElement(L, lo, [&] {
        if (lua_istable(L, -1)) {
            rook::Vec3 v;
            luaconv_read_vec3(L, -1, &v);
            out->push_back(v);
        }
    });
    return true;
}

bool luaconv_read_string_vector(lua_State* L, int lo, std::vector<std::string>* out, const char*)
{
    if (!out || !convSequenceReadable(L, lo))
        return false;
    convEachElement(L, lo, [&] {
        if (convIsStringOrNumber(L, -1)) {
            size_t size = 0;
            // The conversion of a number to text changes only the copy on the stack, not the
            // script's table.
            const char* s = lua_tolstring(L, -1, &size);
            out->emplace_back(s, size);
        }
    });
    return true;
}

bool luaconv_read_float_vector(lua_State* L, int lo, std::vector<float>* out, const char*)
{
    if (!out || !convSequenceReadable(L, lo))
        return false;
    convEachElement(L, lo, [&] {
        if (lua_isnumber(L, -1))
            out->push_back(static_cast<float>(lua_tonumber(L, -1)));
    });
    return true;
}

bool luaconv_read_int_vector(lua_State* L, int lo, std::vector<int>* out, const char*)
{
    if (!out || !convSequenceReadable(L, lo))
        return false;
    // Texts that convert count as numbers: {"7", 2.9, {}} appends 7 and 2.
    convEachElement(L, lo, [&] {
        if (lua_isnumber(L, -1))
            out->push_back(convToInt32(lua_tonumber(L, -1)));
    });
    return true;
}

bool luaconv_read_string_map(lua_State* L, int lo, std::map<std::string, std::string>* out, const char*)
{
    if (!out || !convSequenceReadable(L, lo))
        return false;
    lo = toluafix_absolute_index(L, lo);
    lua_pushnil(L);
    while (lua_next(L, lo) != 0) {
        // Pairs in which either side is neither text nor number are dropped: {[1]="a", b=2, c={}}
        // gives "1" with "a" and "b" with "2". The keys 1 and "1" land on the same entry, and the
        // one visited last stays.
        if (convIsStringOrNumber(L, -2) && convIsStringOrNumber(L, -1)) {
            const std::string key = convKeyText(L, -2);
            (*out)[key] = convKeyText(L, -1);
        }
        // Removes the value only; lua_next needs the key to find the following pair.
        lua_pop(L, 1);
    }
    return true;
}

namespace {

bool convReadValueAt(lua_State* L, int lo, rook::Value* out)
{
    lo = toluafix_absolute_index(L, lo);
    switch (lua_type(L, lo)) {
    case LUA_TTABLE: {
        // Element 1 decides the form. {10, x=5} becomes a vector and x is lost, {[2]="a"} becomes
        // a map with the key "2", and the empty table becomes an empty map.
        lua_pushnumber(L, 1);
        lua_gettable(L, lo);
        const bool isArray = !lua_isnil(L, -1);
        lua_pop(L, 1);
        if (isArray) {
            rook::ValueVector vector;
            luaconv_read_value_vector(L, lo, &vector);
            *out = rook::Value(std::move(vector));
        } else {
            rook::ValueMap map;
            luaconv_read_value_map(L, lo, &map);
            *out = rook::Value(std::move(map));
        }
        return true;
    }
    case LUA_TSTRING: {
        size_t size = 0;
        const char* s = lua_tolstring(L, lo, &size);
        *out = rook::Value(std::string(s, size));
        return true;
    }
    // lua_toboolean returns an int; the comparison makes it a bool, so the value is built as a
    // boolean and not as an integer.
    case LUA_TBOOLEAN:
        *out = rook::Value(lua_toboolean(L, lo) != 0);
        return true;
    // Numbers are stored as doubles even when whole, so an integer that is pushed to a script and
    // read back changes its type.
    case LUA_TNUMBER:
        *out = rook::Value(static_cast<double>(lua_tonumber(L, lo)));
        return true;
    // Nil, functions, userdata and threads have no counterpart. out is left alone, and the
    // container readers skip the element.
    default:
        return false;
    }
}

template <class Store>
void convEachPair(lua_State* L, int lo, Store store)
{
    lo = toluafix_absolute_index(L, lo);
    lua_pushnil(L);
    while (lua_next(L, lo) != 0) {
        // Keys of other types, such as booleans or objects, are passed over together with their
        // values.
        if (convIsStringOrNumber(L, -2)) {
            rook::Value value;
            // The nested read leaves the stack balanced, so the key is still at -2 when its text
            // is taken, even after a table value has been read recursively.
            if (convReadValueAt(L, -1, &value))
                store(convKeyText(L, -2), std::move(value));
        }
        lua_pop(L, 1);
    }
}

} // namespace

bool luaconv_read_value_vector(lua_State* L, int lo, rook::ValueVector* out, const char*)
{
    if (!L || !out || !lua_istable(L, lo))
        return false;
    // Elements that cannot be represented are left out without a gap: {1, print, 3} gives two
    // values, and the 3 moves to the second place.
    convEachElement(L, lo, [&] {
        rook::Value value;
        if (convReadValueAt(L, -1, &value))
            out->push_back(std::move(value));
    });
    return true;
}

bool luaconv_read_value_map(lua_State* L, int lo, rook::ValueMap* out, const char*)
{
    if (!L || !out || !lua_istable(L, lo))
        return false;
    // Entries merge into out: an existing key is overwritten and others stay. Numeric keys are
    // stored as text, 1 as "1".
    convEachPair(L, lo, [&](const std::string& key, rook::Value&& value) { (*out)[key] = std::move(value); });
    return true;
}

bool luaconv_read_value_map_int_key(lua_State* L, int lo, rook::ValueMapIntKey* out, const char*)
{
    if (!L || !out || !lua_istable(L, lo))
        return false;
    // Keys go through their text and atoi: 7 and "7" both give 7, and 2.5 gives 2. Text that does
    // not begin with a number gives 0, so several such keys share one entry.
    convEachPair(L, lo,
                 [&](const std::string& key, rook::Value&& value) { (*out)[std::atoi(key.c_str())] = std::move(value); });
    return true;
}

bool luaconv_read_value(lua_State* L, int lo, rook::Value* out, const char*)
{
    if (!L || !out)
        return false;
    // The result is dropped on purpose of the contract: true says that the pointers were usable,
    // not that a value was read. For nil or a function out keeps its former content.
    convReadValueAt(L, lo, out);
    return true;
}

bool luaconv_read_variadic_value_vector(lua_State* L, int argc, rook::ValueVector* out)
{
    if (!L || !out || argc == 0)
        return false;
    // Arguments start at index 2 because the receiver holds 1. Those that cannot be represented
    // are skipped, yet the call still succeeds.
    for (int i = 0; i < argc; ++i) {
        rook::Value value;
        if (convReadValueAt(L, i + 2, &value))
            out->push_back(std::move(value));
    }
    return true;
}

// ---------------------------------------------------------------------------------------
// Objects

bool luaconv_is_object(lua_State* L, int lo, const char* type)
{
    if (std::abs(lo) > lua_gettop(L))
        return false;
    lo = toluafix_absolute_index(L, lo);
    // Nil passes for every type; luaconv_read_ref and luaconv_read_nonref turn it into a null
    // pointer, so their callers must expect null after success.
    if (lua_isnil(L, lo))
        return true;
    if (lua_istable(L, lo)) {
        // A script object may be a table that keeps the native object under this key. Without
        // userdata there, it is an ordinary table and no match.
        lua_pushstring(L, ".c_instance");
        lua_gettable(L, lo);
        if (lua_type(L, -1) != LUA_TUSERDATA) {
            lua_pop(L, 1);
            return false;
        }
        // The binding runtime's type test needs an absolute index.
        tolua_Error err;
        if (!tolua_isusertype(L, lua_gettop(L), type, 0, &err)) {
            lua_pop(L, 1);
            return false;
        }
        // Puts the userdata in the place of the table, which also removes it from the top. The
        // readers can then take the pointer from the same index, but the caller's slot no longer
        // holds the table.
        lua_replace(L, lo);
        return true;
    }
    tolua_Error err;
    return lua_type(L, lo) == LUA_TUSERDATA && tolua_isusertype(L, lo, type, 0, &err);
}

bool luaconv_read_ref(lua_State* L, int lo, const char* type, rook::Ref** out)
{
    // The pointer is read only after the type test, which may have replaced a wrapping table in
    // the slot. The cast from void* adjusts nothing, so the userdata must hold the address of the
    // Ref part.
    if (!L || !out || !luaconv_is_object(L, lo, type))
        return false;
    *out = lua_isnil(L, lo) ? nullptr : static_cast<rook::Ref*>(tolua_tousertype(L, lo, nullptr));
    return true;
}

bool luaconv_read_nonref(lua_State* L, int lo, const char* type, void** out)
{
    if (!L || !out || !luaconv_is_object(L, lo, type))
        return false;
    *out = lua_isnil(L, lo) ? nullptr : tolua_tousertype(L, lo, nullptr);
    return true;
}

bool luaconv_read_ref_list(lua_State* L, int lo, const char* type, std::vector<rook::Ref*>* out)
{
    if (!L || !out || !lua_istable(L, lo))
        return false;
    // Turns false at the first userdata of another class and ends the loop. Objects collected
    // before it stay in out.
    bool ok = true;
    lo = toluafix_absolute_index(L, lo);
    const size_t n = lua_objlen(L, lo);
    for (size_t i = 1; i <= n && ok; ++i) {
        lua_pushnumber(L, static_cast<lua_Number>(i));
        lua_gettable(L, lo);
        // Elements that are not userdata, including tables wrapping an object, are skipped without
        // failing, and so is userdata whose pointer is null.
        if (lua_type(L, -1) == LUA_TUSERDATA) {
            tolua_Error err;
            if (!tolua_isusertype(L, lua_gettop(L), type, 0, &err))
                ok = false;
            else if (auto* object = static_cast<rook::Ref*>(tolua_tousertype(L, lua_gettop(L), nullptr)))
                out->push_back(object);
        }
        lua_pop(L, 1);
    }
    return ok;
}

bool luaconv_read_variadic_object_vector(lua_State* L, int argc, rook::Vector<rook::Ref*>* out)
{
    if (!L || !out || argc == 0)
        return false;
    for (int i = 0; i < argc; ++i) {
        const int lo = i + 2;
        // Skips plain values among the arguments, while userdata that is no "rk.Ref" fails the
        // call; objects added before that point remain in out.
        if (lua_type(L, lo) != LUA_TUSERDATA)
            continue;
        tolua_Error err;
        if (!tolua_isusertype(L, lo, "rk.Ref", 0, &err))
            return false;
        if (auto* object = static_cast<rook::Ref*>(tolua_tousertype(L, lo, nullptr)))
            out->pushBack(object);
    }
    return true;
}

// ---------------------------------------------------------------------------------------
// Pushers

void luaconv_push_vec2(lua_State* L, const rook::Vec2& value)
{
    // The keys are the ones luaconv_read_vec2 looks up, so a pushed table can be handed back
    // unchanged. The other shape pushers pair with their readers in the same way.
    lua_newtable(L);
    luaconv_set_number_field(L, "x", value.x);
    luaconv_set_number_field(L, "y", value.y);
}

void luaconv_push_vec3(lua_State* L, const rook::Vec3& value)
{
    lua_newtable(L);
    luaconv_set_number_field(L, "x", value.x);
    luaconv_set_number_field(L, "y", value.y);
    luaconv_set_number_field(L, "z", value.z);
}

void luaconv_push_vec4(lua_State* L, const rook::Vec4& value)
{
    lua_newtable(L);
    luaconv_set_number_field(L, "x", value.x);
    luaconv_set_number_field(L, "y", value.y);
    luaconv_set_number_field(L, "z", value.z);
    luaconv_set_number_field(L, "w", value.w);
}

void luaconv_push_quaternion(lua_State* L, const rook::Quaternion& value)
{
    // Both types use the keys x, y, z and w, so the four-component table also suits
    // luaconv_read_quaternion.
    luaconv_push_vec4(L, rook::Vec4(value.x, value.y, value.z, value.w));
}

void luaconv_push_size(lua_State* L, const rook::Size& value)
{
    lua_newtable(L);
    luaconv_set_number_field(L, "width", value.width);
    luaconv_set_number_field(L, "height", value.height);
}

void luaconv_push_rect(lua_State* L, const rook::Rect& value)
{
    lua_newtable(L);
    luaconv_set_number_field(L, "x", value.origin.x);
    luaconv_set_number_field(L, "y", value.origin.y);
    luaconv_set_number_field(L, "width", value.size.width);
    luaconv_set_number_field(L, "height", value.size.height);
}

void luaconv_push_color3b(lua_State* L, const rook::Color3B& value)
{
    lua_newtable(L);
    luaconv_set_number_field(L, "r", value.r);
    luaconv_set_number_field(L, "g", value.g);
    luaconv_set_number_field(L, "b", value.b);
}

void luaconv_push_color4b(lua_State* L, const rook::Color4B& value)
{
    lua_newtable(L);
    luaconv_set_number_field(L, "r", value.r);
    luaconv_set_number_field(L, "g", value.g);
    luaconv_set_number_field(L, "b", value.b);
    luaconv_set_number_field(L, "a", value.a);
}

void luaconv_push_color4f(lua_State* L, const rook::Color4F& value)
{
    lua_newtable(L);
    luaconv_set_number_field(L, "r", value.r);
    luaconv_set_number_field(L, "g", value.g);
    luaconv_set_number_field(L, "b", value.b);
    luaconv_set_number_field(L, "a", value.a);
}

void luaconv_push_blend_func(lua_State* L, const rook::BlendFunc& value)
{
    lua_newtable(L);
    luaconv_set_number_field(L, "src", value.src);
    luaconv_set_number_field(L, "dst", value.dst);
}

void luaconv_push_affine_transform(lua_State* L, const rook::AffineTransform& value)
{
    lua_newtable(L);
    luaconv_set_number_field(L, "a", value.a);
    luaconv_set_number_field(L, "b", value.b);
    luaconv_set_number_field(L, "c", value.c);
    luaconv_set_number_field(L, "d", value.d);
    luaconv_set_number_field(L, "tx", value.tx);
    luaconv_set_number_field(L, "ty", value.ty);
}

void luaconv_push_mat4(lua_State* L, const rook::Mat4& value)
{
    lua_newtable(L);
    // m[0] becomes element 1, the order in which luaconv_read_mat4 reads it back. The table lies
    // below the pushed number, hence index -2.
    for (int i = 0; i < 16; ++i) {
        lua_pushnumber(L, value.m[i]);
        lua_rawseti(L, -2, i + 1);
    }
}

void luaconv_push_vec2_array(lua_State* L, const rook::Vec2* points, int count)
{
    lua_newtable(L);
    // A null pointer or a count of 0 gives an empty table, never nil.
    for (int i = 0; points && i < count; ++i) {
        luaconv_push_vec2(L, points[i]);
        lua_rawseti(L, -2, i + 1);
    }
}

void luaconv_push_vec3_vector(lua_State* L, const std::vector<rook::Vec3>& values)
{
    lua_newtable(L);
    int index = 1;
    for (const auto& v : values) {
        luaconv_push_vec3(L, v);
        lua_rawseti(L, -2, index++);
    }
}

void luaconv_push_string_vector(lua_State* L, const std::vector<std::string>& values)
{
    lua_newtable(L);
    int index = 1;
    for (const auto& s : values) {
        lua_pushstring(L, s.c_str());
        lua_rawseti(L, -2, index++);
    }
}

void luaconv_push_float_vector(lua_State* L, const std::vector<float>& values)
{
    lua_newtable(L);
    int index = 1;
    for (float f : values) {
        lua_pushnumber(L, f);
        lua_rawseti(L, -2, index++);
    }
}

void luaconv_push_font_definition(lua_State* L, const rook::FontDefinition& value)
{
    lua_newtable(L);
    convSetString(L, "fontName", value._fontName);
    luaconv_set_number_field(L, "fontSize", value._fontSize);
    luaconv_set_number_field(L, "fontAlignmentH", static_cast<int>(value._alignment));
    luaconv_set_number_field(L, "fontAlignmentV", static_cast<int>(value._vertAlignment));
    // For a nested table the key goes first and the pusher adds the finished value above it, which
    // gives the raw set its key and value in order.
    lua_pushstring(L, "fontFillColor");
    luaconv_push_color3b(L, value._fontFillColor);
    lua_rawset(L, -3);
    lua_pushstring(L, "fontDimensions");
    luaconv_push_size(L, value._dimensions);
    lua_rawset(L, -3);
    // Shadow and stroke details are written whether or not the effect is on. When the table is
    // read back, the stroke details are ignored if strokeEnabled is false, while the shadow
    // details are still taken.
    convSetBool(L, "shadowEnabled", value._shadow._shadowEnabled);
    lua_pushstring(L, "shadowOffset");
    luaconv_push_size(L, value._shadow._shadowOffset);
    lua_rawset(L, -3);
    luaconv_set_number_field(L, "shadowBlur", value._shadow._shadowBlur);
    luaconv_set_number_field(L, "shadowOpacity", value._shadow._shadowOpacity);
    convSetBool(L, "strokeEnabled", value._stroke._strokeEnabled);
    lua_pushstring(L, "strokeColor");
    luaconv_push_color3b(L, value._stroke._strokeColor);
    lua_rawset(L, -3);
    luaconv_set_number_field(L, "strokeSize", value._stroke._strokeSize);
}

void luaconv_push_uniform(lua_State* L, const rook::Uniform& value)
{
    lua_newtable(L);
    luaconv_set_number_field(L, "location", value.location);
    luaconv_set_number_field(L, "size", value.size);
    luaconv_set_number_field(L, "type", value.type);
    convSetString(L, "name", value.name);
}

void luaconv_push_vertex_attrib(lua_State* L, const rook::VertexAttrib& value)
{
    lua_newtable(L);
    luaconv_set_number_field(L, "index", value.index);
    luaconv_set_number_field(L, "size", value.size);
    luaconv_set_number_field(L, "type", value.type);
    convSetString(L, "name", value.name);
}

void luaconv_push_mesh_vertex_attrib(lua_State* L, const rook::MeshVertexAttrib& value)
{
    lua_newtable(L);
    luaconv_set_number_field(L, "size", value.size);
    luaconv_set_number_field(L, "type", value.type);
    luaconv_set_number_field(L, "vertexAttrib", value.vertexAttrib);
    luaconv_set_number_field(L, "attribSizeBytes", value.attribSizeBytes);
}

namespace {
bool convPushable(const rook::Value& value)
{
    // Must agree with the default branch of luaconv_push_value: types listed here have no case
    // there and would be pushed as nil. A type added in one place needs the other changed too.
    switch (value.getType()) {
    case rook::Value::Type::NONE:
    case rook::Value::Type::BYTE:
    case rook::Value::Type::UNSIGNED:
        return false;
    default:
        return true;
    }
}
} // namespace

void luaconv_push_value(lua_State* L, const rook::Value& value)
{
    switch (value.getType()) {
    case rook::Value::Type::INTEGER:
        lua_pushinteger(L, value.asInt());
        break;
    // Both floating types are pushed through asDouble, as Lua has a single number type for them.
    case rook::Value::Type::FLOAT:
    case rook::Value::Type::DOUBLE:
        lua_pushnumber(L, value.asDouble());
        break;
    case rook::Value::Type::BOOLEAN:
        lua_pushboolean(L, value.asBool());
        break;
    case rook::Value::Type::STRING:
        lua_pushstring(L, value.asString().c_str());
        break;
    case rook::Value::Type::VECTOR:
        luaconv_push_value_vector(L, value.asValueVector());
        break;
    case rook::Value::Type::MAP:
        luaconv_push_value_map(L, value.asValueMap());
        break;
    case rook::Value::Type::INT_KEY_MAP:
        luaconv_push_value_map_int_key(L, value.asIntKeyMap());
        break;
    // Types without a script form push nil, so exactly one value is pushed in each case, as the
    // callers' raw sets require.
    default:
        lua_pushnil(L);
        break;
    }
}

void luaconv_push_value_vector(lua_State* L, const rook::ValueVector& values)
{
    lua_newtable(L);
    int index = 1;
    for (const auto& value : values) {
        // A skipped value uses up no index, so the list stays without holes and its length is well
        // defined: 1, an empty value, 3 becomes {1, 3}.
        if (!convPushable(value))
            continue;
        luaconv_push_value(L, value);
        lua_rawseti(L, -2, index++);
    }
}

void luaconv_push_value_map(lua_State* L, const rook::ValueMap& values)
{
    lua_newtable(L);
    for (const auto& entry : values) {
        // The test comes before the key is pushed, so skipping an entry leaves nothing behind on
        // the stack.
        if (!convPushable(entry.second))
            continue;
        lua_pushstring(L, entry.first.c_str());
        luaconv_push_value(L, entry.second);
        lua_rawset(L, -3);
    }
}

void luaconv_push_value_map_int_key(lua_State* L, const rook::ValueMapIntKey& values)
{
    lua_newtable(L);
    for (const auto& entry : values) {
        if (!convPushable(entry.second))
            continue;
        // Integer keys are written as decimal text: the entry 5 is found at t["5"], and t[5] is
        // nil. luaconv_read_value_map_int_key restores the integers, whereas luaconv_read_value
        // finds no element 1 and gives a map with text keys.
        lua_pushstring(L, std::to_string(entry.first).c_str());
        luaconv_push_value(L, entry.second);
        lua_rawset(L, -3);
    }
}

void luaconv_push_object(lua_State* L, const char* type, rook::Ref* object)
{
    // Null becomes nil, so a creator can pass its result straight on without testing it.
    if (!object) {
        lua_pushnil(L);
        return;
    }
    toluafix_push_ref_object(L, object->_ID, &object->_luaID, object, type);
}

void luaconv_push_nonref_object(lua_State* L, const char* type, void* object, const std::type_info& dynamicType)
{
    if (!object) {
        lua_pushnil(L);
        return;
    }
    // A void pointer carries no class, so the caller supplies the dynamic type. When it is
    // registered, the script gets the object under its own class; otherwise the given type is
    // used.
    auto it = luaconv_native_type_map.find(dynamicType.name());
    tolua_pushusertype(L, object, it == luaconv_native_type_map.end() ? type : it->second.c_str());
}

bool luaconv_is_registered_object(rook::Ref* object)
{
    // The null test must come first, because typeid on a dereferenced null pointer throws. For a
    // live object it yields the actual class, not Ref, and count looks it up without adding an
    // entry.
    return object && luaconv_native_type_map.count(typeid(*object).name()) != 0;
}
