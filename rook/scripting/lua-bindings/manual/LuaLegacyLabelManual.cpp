// The older label classes for scripts: rk.LabelBMFont (bitmap fonts) and rk.LabelTTF (system
// fonts). The rows count their arguments like generated ones; an argument that does not
// convert makes the row return nothing (only setBlendFunc raises), rows without a result
// return nothing, and the static creators report any failure with the wrong-count text.
#include "rook/foundation/Types.h"
#include "rook/scene/Sprite.h"
#include "rook/scene/label/LabelBMFont.h"
#include "rook/scene/label/LabelTTF.h"
#include "rook/scripting/lua-bindings/manual/LuaManualSupport.h"

// The wrong-count text of single-signature static rows.
#define RK_LEGACY_LABEL_STATIC_TEXT "%s has wrong number of arguments: %d, was expecting %d\n "
// The wrong-count text of overloaded static rows.
#define RK_LEGACY_LABEL_OVERLOAD_TEXT "%s has wrong number of arguments: %d, was expecting %d"

namespace {

// One cache for each class, shared by that class's instance rows through the two self helpers
// below. They stay separate because each helper pairs its cache with its own native type and
// script type name.
LuaSelfCache s_legacyBMFontSelf;
LuaSelfCache s_legacyTTFSelf;

// Instance rows call this before they check the argument count. `binding` is the name of the
// calling row and is handed on with the request for the object. The type name must be the one used
// when the class is registered and when its objects are pushed.
rook::LabelBMFont* legacyBMFontSelf(lua_State* L, const char* binding)
{
    return luaconv_self<rook::LabelBMFont>(L, "rk.LabelBMFont", s_legacyBMFontSelf, binding);
}

// Works as legacyBMFontSelf does, with the TTF type name and cache. Mixing the two caches or names
// would look up one class with the other's data.
rook::LabelTTF* legacyTTFSelf(lua_State* L, const char* binding)
{
    return luaconv_self<rook::LabelTTF>(L, "rk.LabelTTF", s_legacyTTFSelf, binding);
}

// Raises the instance wrong-count text unless the row got `expected` arguments.
void legacyLabelCount(lua_State* L, const char* message, int expected)
{
    // The count leaves out the object or class table at stack index 1, so argument n sits at index
    // n + 1. Callers go straight on to read their arguments after this check and have no return
    // path of their own for a wrong count.
    if (manual_argc(L) != expected)
        manual_wrong_count(L, RK_MANUAL_COUNT_TEXT_BLANK, message, manual_argc(L), expected);
}

// Counts from `least` to `most` are accepted; the error names `least`.
void legacyLabelCountRange(lua_State* L, const char* message, int least, int most)
{
    // Both bounds are inclusive. setFntFile passes 1 and 2, so a call with 3 arguments is refused
    // with a text that reports 3 and expects 1, although 2 would also have been accepted.
    const int argc = manual_argc(L);
    if (argc < least || argc > most)
        manual_wrong_count(L, RK_MANUAL_COUNT_TEXT_BLANK, message, argc, least);
}

// The returned 1 is the number of Lua results, not the value. Rows can therefore end with `return
// legacyLabelPushBool(...)` and hand both the value and the count back to Lua.
int legacyLabelPushBool(lua_State* L, bool value)
{
    lua_pushboolean(L, value);
    return 1;
}

int legacyLabelPushString(lua_State* L, const std::string& value)
{
    // The length is passed explicitly, so text with embedded zero bytes reaches the script whole
    // rather than being cut at the first zero.
    lua_pushlstring(L, value.data(), value.size());
    return 1;
}

// Shared body of both `new` rows. It runs only the default constructor and calls no init method,
// so a script that wants text and a font set has to follow with initWithString or the setters.
// `message` names the row in the count error, while `type` is the script type given to the pushed
// object.
template <class Label>
int legacyLabelNew(lua_State* L, const char* message, const char* type)
{
    // The count is checked before the allocation, so a wrong call leaves no label behind.
    legacyLabelCount(L, message, 0);
    auto* label = new Label();
    // Gives the reference from `new` to the autorelease pool, so this row has nothing left to
    // release after the push.
    label->autorelease();
    luaconv_push_object(L, type, label);
    return 1;
}

// ---------------------------------------------------------------------------------------
// rk.LabelBMFont

// The arguments 2.. of create and initWithString: text, font file, then optional width,
// alignment and image offset.
struct LegacyBMFontArguments {
    std::string text, fntFile;
    // These initial values are what the label receives when the optional arguments are left out:
    // width 0, the alignment whose number is 0, and a default-constructed offset.
    double width = 0;
    int alignment = 0;
    rook::Vec2 offset;
};

// Expects the caller to have limited the count to 2 to 5. It reads the two strings unconditionally
// and then one optional value for each further argument, stopping at the first that does not
// convert. On failure `out` may be partly filled, so callers drop it.
bool legacyBMFontReadArguments(lua_State* L, LegacyBMFontArguments* out)
{
    const int argc = manual_argc(L);
    bool ok = luaconv_read_string(L, 2, &out->text) && luaconv_read_string(L, 3, &out->fntFile);
    // Argument 3 is at stack index 4 because index 1 holds the object or class. With create(text,
    // file, 200) the count is 3: index 4 gives the width 200, and the next two tests fail, so
    // alignment and offset keep their defaults.
    if (ok && argc >= 3)
        ok = luaconv_read_number(L, 4, &out->width);
    if (ok && argc >= 4)
        ok = luaconv_read_int32(L, 5, &out->alignment);
    // Optional arguments are positional. An offset can be given only together with a width and an
    // alignment, since a count of 5 also makes the two reads above run.
    if (ok && argc >= 5)
        ok = luaconv_read_vec2(L, 6, &out->offset);
    return ok;
}

int legacyBMFontNew(lua_State* L) { return legacyLabelNew<rook::LabelBMFont>(L, "rk.LabelBMFont:new", "rk.LabelBMFont"); }

// Static row with two forms: no arguments, or 2 to 5 arguments. A single argument fits neither and
// is reported as an error.
int legacyBMFontCreate(lua_State* L)
{
    const int argc = manual_argc(L);
    // The empty form is handled first because the shared reader always needs a text and a font
    // file.
    if (argc == 0) {
        luaconv_push_object(L, "rk.LabelBMFont", rook::LabelBMFont::create());
        return 1;
    }
    LegacyBMFontArguments a;
    // The count tests come first, so the reader runs only for 2 to 5 arguments. A failed
    // conversion takes the same exit: three arguments with an unreadable width are reported as 3
    // where 2 was expected, so the numbers in that text do not always point at the cause.
    if (argc < 2 || argc > 5 || !legacyBMFontReadArguments(L, &a))
        return manual_wrong_count(L, RK_LEGACY_LABEL_OVERLOAD_TEXT, "rk.LabelBMFont:create", argc, 2);
    luaconv_push_object(L, "rk.LabelBMFont",
                        rook::LabelBMFont::create(a.text, a.fntFile, static_cast<float>(a.width),
                                                  static_cast<rook::TextHAlignment>(a.alignment), a.offset));
    return 1;
}

// Sets up an existing object, for example one made by `new`, with the same argument layout as
// create but without its empty form. The script gets the method's boolean, or no value when an
// argument could not be read, so nil and false mean different things.
int legacyBMFontInitWithString(lua_State* L)
{
    rook::LabelBMFont* self = legacyBMFontSelf(L, "lua_rook_LabelBMFont_initWithString");
    legacyLabelCountRange(L, "rk.LabelBMFont:initWithString", 2, 5);
    LegacyBMFontArguments a;
    if (!legacyBMFontReadArguments(L, &a))
        return 0;
    return legacyLabelPushBool(L, self->initWithString(a.text, a.fntFile, static_cast<float>(a.width),
                                                 static_cast<rook::TextHAlignment>(a.alignment), a.offset));
}

// The font file is required and the image offset optional. Both are read before the label is
// touched, so an unreadable offset leaves the current font in place.
int legacyBMFontSetFntFile(lua_State* L)
{
    rook::LabelBMFont* self = legacyBMFontSelf(L, "lua_rook_LabelBMFont_setFntFile");
    legacyLabelCountRange(L, "rk.LabelBMFont:setFntFile", 1, 2);
    std::string file;
    // Passed on in its default-constructed state when only the file is given; the previous offset
    // is not looked up.
    rook::Vec2 offset;
    // The count test guards the second read, so index 3 is looked at only when the script supplied
    // it.
    if (!luaconv_read_string(L, 2, &file) || (manual_argc(L) == 2 && !luaconv_read_vec2(L, 3, &offset)))
        return 0;
    self->setFntFile(file, offset);
    return 0;
}

int legacyBMFontGetFntFile(lua_State* L)
{
    rook::LabelBMFont* self = legacyBMFontSelf(L, "lua_rook_LabelBMFont_getFntFile");
    legacyLabelCount(L, "rk.LabelBMFont:getFntFile", 0);
    return legacyLabelPushString(L, self->getFntFile());
}

int legacyBMFontGetLetter(lua_State* L)
{
    rook::LabelBMFont* self = legacyBMFontSelf(L, "lua_rook_LabelBMFont_getLetter");
    legacyLabelCount(L, "rk.LabelBMFont:getLetter", 1);
    int index = 0;
    // The index goes to getLetter as it is, with no bounds check or shift between Lua's counting
    // from 1 and the native index.
    if (!luaconv_read_int32(L, 2, &index))
        return 0;
    luaconv_push_object(L, "rk.Sprite", self->getLetter(index));
    return 1;
}

int legacyBMFontGetBlendFunc(lua_State* L)
{
    rook::LabelBMFont* self = legacyBMFontSelf(L, "lua_rook_LabelBMFont_getBlendFunc");
    legacyLabelCount(L, "rk.LabelBMFont:getBlendFunc", 0);
    luaconv_push_blend_func(L, self->getBlendFunc());
    return 1;
}

int legacyBMFontSetBlendFunc(lua_State* L)
{
    rook::LabelBMFont* self = legacyBMFontSelf(L, "lua_rook_LabelBMFont_setBlendFunc");
    legacyLabelCount(L, "rk.LabelBMFont:setBlendFunc", 1);
    rook::BlendFunc blend;
    // Unlike the other setters, this one reports a value that does not convert, under the same
    // binding name as the self lookup.
    if (!luaconv_read_blend_func(L, 2, &blend))
        return luaconv_invalid_arguments(L, "lua_rook_LabelBMFont_setBlendFunc");
    self->setBlendFunc(blend);
    return 0;
}

int legacyBMFontSetAlignment(lua_State* L)
{
    rook::LabelBMFont* self = legacyBMFontSelf(L, "lua_rook_LabelBMFont_setAlignment");
    legacyLabelCount(L, "rk.LabelBMFont:setAlignment", 1);
    // The 0 is only a start value for the reader and is not applied when the read fails; the label
    // then keeps its alignment. A number that does convert is cast to the enum without a range
    // check.
    int alignment = 0;
    if (luaconv_read_int32(L, 2, &alignment))
        self->setAlignment(static_cast<rook::TextHAlignment>(alignment));
    return 0;
}

int legacyBMFontSetWidth(lua_State* L)
{
    rook::LabelBMFont* self = legacyBMFontSelf(L, "lua_rook_LabelBMFont_setWidth");
    legacyLabelCount(L, "rk.LabelBMFont:setWidth", 1);
    // Read as double, the usual Lua number type, and narrowed to float for the label, so large or
    // very fine values can lose precision.
    double width = 0;
    if (luaconv_read_number(L, 2, &width))
        self->setWidth(static_cast<float>(width));
    return 0;
}

int legacyBMFontSetLineBreakWithoutSpace(lua_State* L)
{
    rook::LabelBMFont* self = legacyBMFontSelf(L, "lua_rook_LabelBMFont_setLineBreakWithoutSpace");
    legacyLabelCount(L, "rk.LabelBMFont:setLineBreakWithoutSpace", 1);
    // The false is not a fallback. If the argument does not convert, the setter is not called and
    // the label keeps its current setting.
    bool value = false;
    if (luaconv_read_bool(L, 2, &value))
        self->setLineBreakWithoutSpace(value);
    return 0;
}

int legacyBMFontIsOpacityModifyRGB(lua_State* L)
{
    rook::LabelBMFont* self = legacyBMFontSelf(L, "lua_rook_LabelBMFont_isOpacityModifyRGB");
    legacyLabelCount(L, "rk.LabelBMFont:isOpacityModifyRGB", 0);
    return legacyLabelPushBool(L, self->isOpacityModifyRGB());
}

int legacyBMFontSetOpacityModifyRGB(lua_State* L)
{
    rook::LabelBMFont* self = legacyBMFontSelf(L, "lua_rook_LabelBMFont_setOpacityModifyRGB");
    legacyLabelCount(L, "rk.LabelBMFont:setOpacityModifyRGB", 1);
    bool value = false;
    if (luaconv_read_bool(L, 2, &value))
        self->setOpacityModifyRGB(value);
    return 0;
}

int legacyBMFontGetString(lua_State* L)
{
    rook::LabelBMFont* self = legacyBMFontSelf(L, "lua_rook_LabelBMFont_getString");
    legacyLabelCount(L, "rk.LabelBMFont:getString", 0);
    return legacyLabelPushString(L, self->getString());
}

int legacyBMFontSetString(lua_State* L)
{
    rook::LabelBMFont* self = legacyBMFontSelf(L, "lua_rook_LabelBMFont_setString");
    legacyLabelCount(L, "rk.LabelBMFont:setString", 1);
    std::string text;
    if (luaconv_read_string(L, 2, &text))
        self->setString(text);
    return 0;
}

// Maps the script method names to the functions above. A function without an entry here cannot be
// reached from scripts. The length is computed from the array at registration, so adding an entry
// needs no separate count.
const LuaClassRow kLegacyBMFontRows[] = {
    {"new", legacyBMFontNew},
    {"setLineBreakWithoutSpace", legacyBMFontSetLineBreakWithoutSpace},
    {"getBlendFunc", legacyBMFontGetBlendFunc},
    {"isOpacityModifyRGB", legacyBMFontIsOpacityModifyRGB},
    {"getLetter", legacyBMFontGetLetter},
    {"getString", legacyBMFontGetString},
    {"setBlendFunc", legacyBMFontSetBlendFunc},
    {"setString", legacyBMFontSetString},
    {"initWithString", legacyBMFontInitWithString},
    {"setOpacityModifyRGB", legacyBMFontSetOpacityModifyRGB},
    {"getFntFile", legacyBMFontGetFntFile},
    {"setFntFile", legacyBMFontSetFntFile},
    {"setAlignment", legacyBMFontSetAlignment},
    {"setWidth", legacyBMFontSetWidth},
    {"create", legacyBMFontCreate},
};

// ---------------------------------------------------------------------------------------
// rk.LabelTTF

// The arguments 2.. of create and initWithString: text, font name, size, then optional
// dimensions and the two alignments.
struct LegacyTTFArguments {
    std::string text, fontName;
    // The alignments start at 0 and the dimensions are default-constructed. initWithString uses
    // these values for omitted arguments, while create replaces the horizontal one before it
    // reads.
    double fontSize = 0;
    rook::Size dimensions;
    int hAlignment = 0;
    int vAlignment = 0;
};

// Same scheme as the bitmap font reader, but with three required values, so the caller must have
// limited the count to 3 to 6. Each optional value is read only if everything before it converted.
bool legacyTTFReadArguments(lua_State* L, LegacyTTFArguments* out)
{
    const int argc = manual_argc(L);
    bool ok = luaconv_read_string(L, 2, &out->text) && luaconv_read_string(L, 3, &out->fontName) &&
              luaconv_read_number(L, 4, &out->fontSize);
    // With four arguments the dimensions are read from index 5 and both alignments keep what the
    // caller put in `out`. Six arguments fill every field, the last from index 7.
    if (ok && argc >= 4)
        ok = luaconv_read_size(L, 5, &out->dimensions);
    if (ok && argc >= 5)
        ok = luaconv_read_int32(L, 6, &out->hAlignment);
    if (ok && argc >= 6)
        ok = luaconv_read_int32(L, 7, &out->vAlignment);
    return ok;
}

int legacyTTFNew(lua_State* L) { return legacyLabelNew<rook::LabelTTF>(L, "rk.LabelTTF:new", "rk.LabelTTF"); }

// Accepts no arguments or 3 to 6. Counts of 1 and 2 are errors, since text, font name and size
// belong together.
int legacyTTFCreate(lua_State* L)
{
    const int argc = manual_argc(L);
    if (argc == 0) {
        luaconv_push_object(L, "rk.LabelTTF", rook::LabelTTF::create());
        return 1;
    }
    LegacyTTFArguments a;
    // Must be set before the reader runs, which overwrites it only when a fifth argument is
    // present. Labels from create are thus centred horizontally by default, whereas initWithString
    // starts from alignment number 0.
    a.hAlignment = static_cast<int>(rook::TextHAlignment::CENTER);
    // As in the bitmap font create, the count is tested before anything is read, and an unreadable
    // argument shares the count error: four arguments with bad dimensions are reported as 4 where
    // 3 was expected.
    if (argc < 3 || argc > 6 || !legacyTTFReadArguments(L, &a))
        return manual_wrong_count(L, RK_LEGACY_LABEL_OVERLOAD_TEXT, "rk.LabelTTF:create", argc, 3);
    luaconv_push_object(L, "rk.LabelTTF",
                        rook::LabelTTF::create(a.text, a.fontName, static_cast<float>(a.fontSize), a.dimensions,
                                               static_cast<rook::TextHAlignment>(a.hAlignment),
                                               static_cast<rook::TextVAlignment>(a.vAlignment)));
    return 1;
}

// Takes the arguments of create's longer form on an existing label and returns the method's
// boolean. An unreadable argument gives no value at all and leaves the label uninitialised by this
// call.
int legacyTTFInitWithString(lua_State* L)
{
    rook::LabelTTF* self = legacyTTFSelf(L, "lua_rook_LabelTTF_initWithString");
    legacyLabelCountRange(L, "rk.LabelTTF:initWithString", 3, 6);
    LegacyTTFArguments a;
    if (!legacyTTFReadArguments(L, &a))
        return 0;
    return legacyLabelPushBool(L, self->initWithString(a.text, a.fontName, static_cast<float>(a.fontSize), a.dimensions,
                                                 static_cast<rook::TextHAlignment>(a.hAlignment),
                                                 static_cast<rook::TextVAlignment>(a.vAlignment)));
}

// Has a single form, so the count must be exactly 2: the text at index 2 and the font definition
// at index 3.
int legacyTTFCreateWithFontDefinition(lua_State* L)
{
    const int argc = manual_argc(L);
    std::string text;
    rook::FontDefinition definition;
    // The tests run left to right, so nothing is read on a wrong count. Two arguments of which one
    // does not convert are reported as 2 where 2 was expected, which signals a bad type rather
    // than a bad count.
    if (argc != 2 || !luaconv_read_string(L, 2, &text) || !luaconv_read_font_definition(L, 3, &definition))
        return manual_wrong_count(L, RK_LEGACY_LABEL_STATIC_TEXT, "rk.LabelTTF:createWithFontDefinition", argc, 2);
    luaconv_push_object(L, "rk.LabelTTF", rook::LabelTTF::createWithFontDefinition(text, definition));
    return 1;
}

// Instance counterpart of createWithFontDefinition. Here an unreadable argument does not produce
// the count error; the row ends before the label is touched.
int legacyTTFInitWithStringAndTextDefinition(lua_State* L)
{
    rook::LabelTTF* self = legacyTTFSelf(L, "lua_rook_LabelTTF_initWithStringAndTextDefinition");
    legacyLabelCount(L, "rk.LabelTTF:initWithStringAndTextDefinition", 2);
    std::string text;
    rook::FontDefinition definition;
    if (!luaconv_read_string(L, 2, &text) || !luaconv_read_font_definition(L, 3, &definition))
        return 0;
    return legacyLabelPushBool(L, self->initWithStringAndTextDefinition(text, definition));
}

int legacyTTFSetTextDefinition(lua_State* L)
{
    rook::LabelTTF* self = legacyTTFSelf(L, "lua_rook_LabelTTF_setTextDefinition");
    legacyLabelCount(L, "rk.LabelTTF:setTextDefinition", 1);
    // Filled from the script value and applied as a whole. If the conversion fails, the partly
    // read definition is discarded and the label keeps its own.
    rook::FontDefinition definition;
    if (luaconv_read_font_definition(L, 2, &definition))
        self->setTextDefinition(definition);
    return 0;
}

int legacyTTFGetTextDefinition(lua_State* L)
{
    rook::LabelTTF* self = legacyTTFSelf(L, "lua_rook_LabelTTF_getTextDefinition");
    legacyLabelCount(L, "rk.LabelTTF:getTextDefinition", 0);
    luaconv_push_font_definition(L, self->getTextDefinition());
    return 1;
}

// The optional update flag after `required` arguments: true when absent.
bool legacyTTFReadUpdate(lua_State* L, int required, bool* update)
{
    *update = true;
    // Required arguments fill indexes 2 to required + 1, so the flag is at required + 2. For
    // enableShadow, with 3 required, that is index 5. When the flag is absent the read is skipped
    // and the result is still success; false means a flag was given but did not convert.
    return manual_argc(L) <= required || luaconv_read_bool(L, required + 2, update);
}

// Needs offset, opacity and blur; the update flag may follow. The native call is made only after
// all of them have been read, so a bad last argument does not leave a half-applied shadow.
int legacyTTFEnableShadow(lua_State* L)
{
    rook::LabelTTF* self = legacyTTFSelf(L, "lua_rook_LabelTTF_enableShadow");
    legacyLabelCountRange(L, "rk.LabelTTF:enableShadow", 3, 4);
    // The shadow offset is read as a Size, not as a Vec2 like the bitmap font's image offset, so
    // scripts must pass the form that luaconv_read_size accepts.
    rook::Size offset;
    double opacity = 0, blur = 0;
    bool update = true;
    if (!luaconv_read_size(L, 2, &offset) || !luaconv_read_number(L, 3, &opacity) || !luaconv_read_number(L, 4, &blur) ||
        !legacyTTFReadUpdate(L, 3, &update))
        return 0;
    self->enableShadow(offset, static_cast<float>(opacity), static_cast<float>(blur), update);
    return 0;
}

int legacyTTFEnableStroke(lua_State* L)
{
    rook::LabelTTF* self = legacyTTFSelf(L, "lua_rook_LabelTTF_enableStroke");
    legacyLabelCountRange(L, "rk.LabelTTF:enableStroke", 2, 3);
    rook::Color3B color;
    double size = 0;
    bool update = true;
    // Two required arguments put the optional flag at index 4. The order of the tests follows the
    // stack, and the first failure ends the row with the stroke unchanged.
    if (!luaconv_read_color3b(L, 2, &color) || !luaconv_read_number(L, 3, &size) || !legacyTTFReadUpdate(L, 2, &update))
        return 0;
    self->enableStroke(color, static_cast<float>(size), update);
    return 0;
}

int legacyTTFSetFontFillColor(lua_State* L)
{
    rook::LabelTTF* self = legacyTTFSelf(L, "lua_rook_LabelTTF_setFontFillColor");
    legacyLabelCountRange(L, "rk.LabelTTF:setFontFillColor", 1, 2);
    rook::Color3B color;
    bool update = true;
    // One required argument puts the optional flag at index 3.
    if (!luaconv_read_color3b(L, 2, &color) || !legacyTTFReadUpdate(L, 1, &update))
        return 0;
    self->setFontFillColor(color, update);
    return 0;
}

int legacyTTFDisableEffects(lua_State* L, const char* binding, const char* message)
{
    rook::LabelTTF* self = legacyTTFSelf(L, binding);
    legacyLabelCountRange(L, message, 0, 1);
    bool update = true;
    if (!legacyTTFReadUpdate(L, 0, &update))
        return 0;
    self->disableShadow(update);
    return 0;
}

int legacyTTFDisableShadow(lua_State* L)
{
    return legacyTTFDisableEffects(L, "lua_rook_LabelTTF_disableShadow", "rk.LabelTTF:disableShadow");
}

int legacyTTFDisableStroke(lua_State* L)
{
    return legacyTTFDisableEffects(L, "lua_rook_LabelTTF_disableStroke", "rk.LabelTTF:disableStroke");
}

int legacyTTFGetDimensions(lua_State* L)
{
    rook::LabelTTF* self = legacyTTFSelf(L, "lua_rook_LabelTTF_getDimensions");
    legacyLabelCount(L, "rk.LabelTTF:getDimensions", 0);
    luaconv_push_size(L, self->getDimensions());
    return 1;
}

int legacyTTFSetDimensions(lua_State* L)
{
    rook::LabelTTF* self = legacyTTFSelf(L, "lua_rook_LabelTTF_setDimensions");
    legacyLabelCount(L, "rk.LabelTTF:setDimensions", 1);
    // Filled completely before the label is changed; a value that does not read as a size leaves
    // the dimensions as they were.
    rook::Size size;
    if (luaconv_read_size(L, 2, &size))
        self->setDimensions(size);
    return 0;
}

int legacyTTFGetFontSize(lua_State* L)
{
    rook::LabelTTF* self = legacyTTFSelf(L, "lua_rook_LabelTTF_getFontSize");
    legacyLabelCount(L, "rk.LabelTTF:getFontSize", 0);
    lua_pushnumber(L, self->getFontSize());
    return 1;
}

int legacyTTFSetFontSize(lua_State* L)
{
    rook::LabelTTF* self = legacyTTFSelf(L, "lua_rook_LabelTTF_setFontSize");
    legacyLabelCount(L, "rk.LabelTTF:setFontSize", 1);
    // Read as double and narrowed to float, as create and initWithString do with their size
    // argument.
    double size = 0;
    if (luaconv_read_number(L, 2, &size))
        self->setFontSize(static_cast<float>(size));
    return 0;
}

int legacyTTFGetBlendFunc(lua_State* L)
{
    rook::LabelTTF* self = legacyTTFSelf(L, "lua_rook_LabelTTF_getBlendFunc");
    legacyLabelCount(L, "rk.LabelTTF:getBlendFunc", 0);
    luaconv_push_blend_func(L, self->getBlendFunc());
    return 1;
}

int legacyTTFSetBlendFunc(lua_State* L)
{
    rook::LabelTTF* self = legacyTTFSelf(L, "lua_rook_LabelTTF_setBlendFunc");
    legacyLabelCount(L, "rk.LabelTTF:setBlendFunc", 1);
    rook::BlendFunc blend;
    // Raises on a bad value, matching the bitmap font row, where the other TTF setters simply
    // leave the label unchanged.
    if (!luaconv_read_blend_func(L, 2, &blend))
        return luaconv_invalid_arguments(L, "lua_rook_LabelTTF_setBlendFunc");
    self->setBlendFunc(blend);
    return 0;
}

int legacyTTFGetHorizontalAlignment(lua_State* L)
{
    rook::LabelTTF* self = legacyTTFSelf(L, "lua_rook_LabelTTF_getHorizontalAlignment");
    legacyLabelCount(L, "rk.LabelTTF:getHorizontalAlignment", 0);
    // The enum goes out as its plain number, the same form setHorizontalAlignment reads, so a
    // script can store the value and pass it back.
    lua_pushnumber(L, static_cast<int>(self->getHorizontalAlignment()));
    return 1;
}

int legacyTTFSetHorizontalAlignment(lua_State* L)
{
    rook::LabelTTF* self = legacyTTFSelf(L, "lua_rook_LabelTTF_setHorizontalAlignment");
    legacyLabelCount(L, "rk.LabelTTF:setHorizontalAlignment", 1);
    // As with the bitmap font alignment, a failed read skips the setter, and a number outside the
    // enum's named values is not filtered here.
    int alignment = 0;
    if (luaconv_read_int32(L, 2, &alignment))
        self->setHorizontalAlignment(static_cast<rook::TextHAlignment>(alignment));
    return 0;
}

int legacyTTFGetVerticalAlignment(lua_State* L)
{
    rook::LabelTTF* self = legacyTTFSelf(L, "lua_rook_LabelTTF_getVerticalAlignment");
    legacyLabelCount(L, "rk.LabelTTF:getVerticalAlignment", 0);
    // Vertical alignment has its own enum, so this number belongs to setVerticalAlignment and is
    // not interchangeable with the horizontal one.
    lua_pushnumber(L, static_cast<int>(self->getVerticalAlignment()));
    return 1;
}

int legacyTTFSetVerticalAlignment(lua_State* L)
{
    rook::LabelTTF* self = legacyTTFSelf(L, "lua_rook_LabelTTF_setVerticalAlignment");
    legacyLabelCount(L, "rk.LabelTTF:setVerticalAlignment", 1);
    int alignment = 0;
    if (luaconv_read_int32(L, 2, &alignment))
        self->setVerticalAlignment(static_cast<rook::TextVAlignment>(alignment));
    return 0;
}

int legacyTTFGetString(lua_State* L)
{
    rook::LabelTTF* self = legacyTTFSelf(L, "lua_rook_LabelTTF_getString");
    legacyLabelCount(L, "rk.LabelTTF:getString", 0);
    // Goes through the shared helper, so the script receives the full length of the stored text.
    return legacyLabelPushString(L, self->getString());
}

int legacyTTFSetString(lua_State* L)
{
    rook::LabelTTF* self = legacyTTFSelf(L, "lua_rook_LabelTTF_setString");
    legacyLabelCount(L, "rk.LabelTTF:setString", 1);
    std::string text;
    if (luaconv_read_string(L, 2, &text))
        self->setString(text);
    return 0;
}

int legacyTTFGetFontName(lua_State* L)
{
    rook::LabelTTF* self = legacyTTFSelf(L, "lua_rook_LabelTTF_getFontName");
    legacyLabelCount(L, "rk.LabelTTF:getFontName", 0);
    return legacyLabelPushString(L, self->getFontName());
}

int legacyTTFSetFontName(lua_State* L)
{
    rook::LabelTTF* self = legacyTTFSelf(L, "lua_rook_LabelTTF_setFontName");
    legacyLabelCount(L, "rk.LabelTTF:setFontName", 1);
    // An unreadable name skips the setter, so the label keeps the font it had.
    std::string name;
    if (luaconv_read_string(L, 2, &name))
        self->setFontName(name);
    return 0;
}

int legacyTTFSetFlippedX(lua_State* L)
{
    rook::LabelTTF* self = legacyTTFSelf(L, "lua_rook_LabelTTF_setFlippedX");
    legacyLabelCount(L, "rk.LabelTTF:setFlippedX", 1);
    bool value = false;
    if (luaconv_read_bool(L, 2, &value))
        self->setFlippedX(value);
    return 0;
}

int legacyTTFSetFlippedY(lua_State* L)
{
    rook::LabelTTF* self = legacyTTFSelf(L, "lua_rook_LabelTTF_setFlippedY");
    legacyLabelCount(L, "rk.LabelTTF:setFlippedY", 1);
    bool value = false;
    if (luaconv_read_bool(L, 2, &value))
        self->setFlippedY(value);
    return 0;
}

// The TTF counterpart of the table above, holding instance and static rows together. A static row
// differs only in its function, which does not ask for a self object. The names are what scripts
// call and must be kept when a function is renamed.
const LuaClassRow kLegacyTTFRows[] = {
    {"new", legacyTTFNew},
    {"enableShadow", legacyTTFEnableShadow},
    {"setDimensions", legacyTTFSetDimensions},
    {"getFontSize", legacyTTFGetFontSize},
    {"getString", legacyTTFGetString},
    {"setFlippedY", legacyTTFSetFlippedY},
    {"setFlippedX", legacyTTFSetFlippedX},
    {"setTextDefinition", legacyTTFSetTextDefinition},
    {"setFontName", legacyTTFSetFontName},
    {"getHorizontalAlignment", legacyTTFGetHorizontalAlignment},
    {"initWithStringAndTextDefinition", legacyTTFInitWithStringAndTextDefinition},
    {"setString", legacyTTFSetString},
    {"initWithString", legacyTTFInitWithString},
    {"setFontFillColor", legacyTTFSetFontFillColor},
    {"getBlendFunc", legacyTTFGetBlendFunc},
    {"enableStroke", legacyTTFEnableStroke},
    {"getDimensions", legacyTTFGetDimensions},
    {"setVerticalAlignment", legacyTTFSetVerticalAlignment},
    {"setFontSize", legacyTTFSetFontSize},
    {"getVerticalAlignment", legacyTTFGetVerticalAlignment},
    {"getTextDefinition", legacyTTFGetTextDefinition},
    {"setBlendFunc", legacyTTFSetBlendFunc},
    {"getFontName", legacyTTFGetFontName},
    {"setHorizontalAlignment", legacyTTFSetHorizontalAlignment},
    {"disableShadow", legacyTTFDisableShadow},
    {"disableStroke", legacyTTFDisableStroke},
    {"create", legacyTTFCreate},
    {"createWithFontDefinition", legacyTTFCreateWithFontDefinition},
};

} // namespace

#undef RK_LEGACY_LABEL_STATIC_TEXT
#undef RK_LEGACY_LABEL_OVERLOAD_TEXT

// Declares both classes in the module "rk" (an existing class of the same name keeps its
// table and gets these rows).
void lua_rook_openLegacyLabels(lua_State* L)
{
    // One entry for each class, so both go through the same registration steps. The array itself
    // is gone when the function returns, but what its pointers refer to (string literals, type
    // information and the row tables) has static storage and lives on.
    struct {
        const char* shortName;
        const char* scriptName;
        const std::type_info* native;
        // The rows and their count travel together, because the array length is lost once the
        // table is held as a pointer.
        const LuaClassRow* rows;
        int rowCount;
    } const classes[] = {
        {"LabelBMFont", "rk.LabelBMFont", &typeid(rook::LabelBMFont), kLegacyBMFontRows,
         static_cast<int>(sizeof(kLegacyBMFontRows) / sizeof(kLegacyBMFontRows[0]))},
        {"LabelTTF", "rk.LabelTTF", &typeid(rook::LabelTTF), kLegacyTTFRows,
         static_cast<int>(sizeof(kLegacyTTFRows) / sizeof(kLegacyTTFRows[0]))},
    };
    // For each class the type name is registered before the class that uses it. The short name is
    // the key inside the module and the full name is the type that self lookups and object pushes
    // refer to, so the two spellings must stay in step.
    for (const auto& c : classes) {
        luaconv_register_usertype(L, c.scriptName);
        // The module has to exist before it can be opened on the next line. Each pass opens and
        // closes it again, so the class is added inside "rk" rather than among the globals.
        tolua_module(L, "rk", 0);
        tolua_beginmodule(L, "rk");
        // Both classes are registered with "rk.Node" as their base, so that type should already be
        // known when this function runs.
        luaconv_register_class(L, c.shortName, c.scriptName, "rk.Node", c.rows, c.rowCount, c.native);
        // Takes the module table off the stack again. Without it each pass would leave one entry
        // behind, and the next class would start from inside the module.
        tolua_endmodule(L);
    }
}
