#include "game/protobuf/LuaProtobuf.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <new>
#include <string>

#include "game/protobuf/ProtoCompiledDecode.h"
#include "game/protobuf/ProtoCompiledEncode.h"
#include "game/protobuf/ProtoSchema.h"

extern "C" {
#include "lauxlib.h"
#include "lua.h"
}

namespace {

using pb::FieldSchema;
using pb::MessageSchema;

constexpr int kProtoMaxDepth = 64;
constexpr double kProtoExactLimit = 9007199254740992.0; // 2^53
const char* const kProtoRegistryMeta = "rook.protobuf.registry";

// The schemas of one script state, with the field names interned as script strings.
struct ProtoState {
    pb::SchemaRegistry registry;
    // The type found last and its name's script string, which the table of found types keeps
    // alive (it is one of its keys): a call naming the same string finds the type without a
    // table access.
    const char* lastName = nullptr;
    const MessageSchema* lastSchema = nullptr;
};

ProtoState* protoState(lua_State* L) { return static_cast<ProtoState*>(lua_touserdata(L, lua_upvalueindex(1))); }

int protoStateGc(lua_State* L)
{
    auto* state = static_cast<ProtoState*>(lua_touserdata(L, 1));
    state->~ProtoState();
    return 0;
}

void protoIntern(lua_State* L, ProtoState* state)
{
    for (MessageSchema* message : state->registry.takeNewMessages())
        for (FieldSchema& field : message->fields) {
            lua_pushlstring(L, field.name.data(), field.name.size());
            field.nameRef = luaL_ref(L, LUA_REGISTRYINDEX);
        }
    for (pb::EnumSchema* enumType : state->registry.takeNewEnums())
        for (const auto& value : enumType->values) {
            lua_pushlstring(L, value.second.data(), value.second.size());
            enumType->nameRefs.push_back(luaL_ref(L, LUA_REGISTRYINDEX));
        }
}

// ---- decoding ----

struct ProtoReader {
    const uint8_t* p;
    const uint8_t* end;
    std::string error;

    bool varint(uint64_t& out)
    {
        if (p < end && *p < 0x80) {
            out = *p++;
            return true;
        }
        uint64_t value = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            if (p >= end) {
                error = "truncated varint";
                return false;
            }
            const uint8_t byte = *p++;
            value |= static_cast<uint64_t>(byte & 0x7F) << shift;
            if (!(byte & 0x80)) {
                out = value;
                return true;
            }
        }
        error = "varint longer than 10 bytes";
        return false;
    }

    bool fixed(int bytes, uint64_t& out)
    {
        if (end - p < bytes) {
            error = "truncated fixed-width value";
            return false;
        }
        // Little-endian on the wire, as on the hosts.
        static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "fixed-width values are read in place");
        if (bytes == 8) {
            std::memcpy(&out, p, 8);
        } else {
            uint32_t value;
            std::memcpy(&value, p, 4);
            out = value;
        }
        p += bytes;
        return true;
    }

    bool length(const uint8_t*& start, size_t& size)
    {
        uint64_t n = 0;
        if (!varint(n))
            return false;
        if (n > static_cast<uint64_t>(end - p)) {
            error = "length-delimited value runs past the end";
            return false;
        }
        start = p;
        size = static_cast<size_t>(n);
        p += n;
        return true;
    }

    // Skips a value of the wire type (groups included, to their end tag).
    bool skip(uint32_t wireType, uint32_t number, int depth)
    {
        uint64_t ignored = 0;
        const uint8_t* start = nullptr;
        size_t size = 0;
        switch (wireType) {
        case 0:
            return varint(ignored);
        case 1:
            return fixed(8, ignored);
        case 2:
            return length(start, size);
        case 5:
            return fixed(4, ignored);
        case 3: {
            if (depth >= kProtoMaxDepth) {
                error = "message nested too deeply";
                return false;
            }
            for (;;) {
                uint64_t key = 0;
                if (!varint(key))
                    return false;
                const auto innerType = static_cast<uint32_t>(key & 7);
                const auto innerNumber = static_cast<uint32_t>(key >> 3);
                if (innerType == 4) {
                    if (innerNumber != number) {
                        error = "group ends with the wrong field number";
                        return false;
                    }
                    return true;
                }
                if (!skip(innerType, innerNumber, depth + 1))
                    return false;
            }
        }
        default:
            error = "invalid wire type " + std::to_string(wireType);
            return false;
        }
    }
};

void protoPushInt64(lua_State* L, int64_t value)
{
    const double d = static_cast<double>(value);
    if (std::fabs(d) <= kProtoExactLimit) {
        lua_pushnumber(L, d);
    } else {
        const std::string text = std::to_string(value);
        lua_pushlstring(L, text.data(), text.size());
    }
}

void protoPushUInt64(lua_State* L, uint64_t value)
{
    if (value <= static_cast<uint64_t>(kProtoExactLimit)) {
        lua_pushnumber(L, static_cast<double>(value));
    } else {
        const std::string text = std::to_string(value);
        lua_pushlstring(L, text.data(), text.size());
    }
}

void protoPushEnum(lua_State* L, const pb::EnumSchema* enumType, int32_t number)
{
    auto it = enumType->byNumber.find(number);
    if (it == enumType->byNumber.end() || it->second >= enumType->nameRefs.size())
        lua_pushnumber(L, number);
    else
        lua_rawgeti(L, LUA_REGISTRYINDEX, enumType->nameRefs[it->second]);
}

bool protoDecodeMessage(lua_State* L, const MessageSchema* schema, ProtoReader& in, int depth);

// Pushes one scalar (or message) value of the field read from `in`. Inlined into the message
// loop, which runs it for every field.
inline __attribute__((always_inline)) bool protoDecodeValue(lua_State* L, const FieldSchema& field,
                                                            ProtoReader& in, int depth)
{
    uint64_t raw = 0;
    switch (field.type) {
    case pb::kTypeDouble: {
        if (!in.fixed(8, raw))
            return false;
        double d;
        std::memcpy(&d, &raw, sizeof d);
        lua_pushnumber(L, d);
        return true;
    }
    case pb::kTypeFloat: {
        if (!in.fixed(4, raw))
            return false;
        const auto bits = static_cast<uint32_t>(raw);
        float f;
        std::memcpy(&f, &bits, sizeof f);
        lua_pushnumber(L, f);
        return true;
    }
    case pb::kTypeFixed64:
        if (!in.fixed(8, raw))
            return false;
        protoPushUInt64(L, raw);
        return true;
    case pb::kTypeSFixed64:
        if (!in.fixed(8, raw))
            return false;
        protoPushInt64(L, static_cast<int64_t>(raw));
        return true;
    case pb::kTypeFixed32:
        if (!in.fixed(4, raw))
            return false;
        lua_pushnumber(L, static_cast<uint32_t>(raw));
        return true;
    case pb::kTypeSFixed32:
        if (!in.fixed(4, raw))
            return false;
        lua_pushnumber(L, static_cast<int32_t>(static_cast<uint32_t>(raw)));
        return true;
    case pb::kTypeInt64:
        if (!in.varint(raw))
            return false;
        protoPushInt64(L, static_cast<int64_t>(raw));
        return true;
    case pb::kTypeUInt64:
        if (!in.varint(raw))
            return false;
        protoPushUInt64(L, raw);
        return true;
    case pb::kTypeSInt64:
        if (!in.varint(raw))
            return false;
        protoPushInt64(L, static_cast<int64_t>((raw >> 1) ^ (~(raw & 1) + 1)));
        return true;
    case pb::kTypeInt32:
        if (!in.varint(raw))
            return false;
        lua_pushnumber(L, static_cast<int32_t>(static_cast<uint32_t>(raw)));
        return true;
    case pb::kTypeUInt32:
        if (!in.varint(raw))
            return false;
        lua_pushnumber(L, static_cast<uint32_t>(raw));
        return true;
    case pb::kTypeSInt32: {
        if (!in.varint(raw))
            return false;
        const auto bits = static_cast<uint32_t>(raw);
        lua_pushnumber(L, static_cast<int32_t>((bits >> 1) ^ (~(bits & 1) + 1)));
        return true;
    }
    case pb::kTypeBool:
        if (!in.varint(raw))
            return false;
        lua_pushboolean(L, raw != 0);
        return true;
    case pb::kTypeEnum:
        if (!in.varint(raw))
            return false;
        protoPushEnum(L, field.enumType, static_cast<int32_t>(static_cast<uint32_t>(raw)));
        return true;
    case pb::kTypeString:
    case pb::kTypeBytes: {
        const uint8_t* start = nullptr;
        size_t size = 0;
        if (!in.length(start, size))
            return false;
        lua_pushlstring(L, reinterpret_cast<const char*>(start), size);
        return true;
    }
    case pb::kTypeMessage: {
        const uint8_t* start = nullptr;
        size_t size = 0;
        if (!in.length(start, size))
            return false;
        if (depth >= kProtoMaxDepth) {
            in.error = "message nested too deeply";
            return false;
        }
        ProtoReader inner{start, start + size, {}};
        if (!protoDecodeMessage(L, field.message, inner, depth + 1)) {
            in.error = field.name + "." + inner.error;
            return false;
        }
        return true;
    }
    default:
        in.error = "field " + field.name + " has an unsupported type";
        return false;
    }
}

void protoPushDefault(lua_State* L, const FieldSchema& field)
{
    switch (field.type) {
    case pb::kTypeDouble:
    case pb::kTypeFloat:
        lua_pushnumber(L, field.defaultNumber);
        break;
    case pb::kTypeInt64:
    case pb::kTypeSInt64:
    case pb::kTypeSFixed64:
    case pb::kTypeInt32:
    case pb::kTypeSInt32:
    case pb::kTypeSFixed32:
        protoPushInt64(L, field.defaultInt);
        break;
    case pb::kTypeUInt64:
    case pb::kTypeFixed64:
    case pb::kTypeUInt32:
    case pb::kTypeFixed32:
        protoPushUInt64(L, field.defaultUInt);
        break;
    case pb::kTypeBool:
        lua_pushboolean(L, field.defaultBool);
        break;
    case pb::kTypeEnum:
        protoPushEnum(L, field.enumType, field.defaultEnum);
        break;
    case pb::kTypeString:
    case pb::kTypeBytes:
        lua_pushlstring(L, field.defaultText.data(), field.defaultText.size());
        break;
    default:
        lua_pushnil(L);
        break;
    }
}

// Appends the value on top of the stack to the array in stack slot `slot`, made when the slot
// is still empty.
void protoAppend(lua_State* L, int slot)
{
    if (lua_isnil(L, slot)) {
        lua_newtable(L);
        lua_replace(L, slot);
    }
    lua_rawseti(L, slot, static_cast<int>(lua_objlen(L, slot)) + 1);
}

// Messages of up to this many fields get their tables from a script function made for them; the
// tables of larger ones are filled field by field.
constexpr size_t kProtoConstructorFields = 120;

// Pushes the script function that makes a table of the message's fields from as many arguments,
// in declaration order: a table constructor with constant keys, which the runtime builds from a
// template already holding every key, instead of inserting them one by one. Made on the first
// decode of the type; null (nothing pushed) when it cannot be made.
bool protoPushConstructor(lua_State* L, const MessageSchema* schema)
{
    if (schema->constructorRef == LUA_NOREF) {
        std::string source = "return function(";
        for (size_t i = 0; i < schema->fields.size(); ++i)
            source += (i ? ",a" : "a") + std::to_string(i);
        source += ") return {";
        for (size_t i = 0; i < schema->fields.size(); ++i) {
            // Field names are identifiers; the quoted form also takes the reserved words.
            source += "[\"" + schema->fields[i].name + "\"]=a" + std::to_string(i) + ",";
        }
        source += "} end";
        if (luaL_loadbuffer(L, source.data(), source.size(), "=protobuf") != 0 || lua_pcall(L, 0, 1, 0) != 0) {
            lua_pop(L, 1);
            schema->constructorRef = LUA_REFNIL;
            return false;
        }
        schema->constructorRef = luaL_ref(L, LUA_REGISTRYINDEX);
    }
    if (schema->constructorRef == LUA_REFNIL)
        return false;
    lua_rawgeti(L, LUA_REGISTRYINDEX, schema->constructorRef);
    return true;
}

// What a field's slot holds before a value of it is read: its default, or nothing for a
// message, a group, a repeated field (its array is made with its first value, or at the end) or
// a field without a default to fill.
void protoPushInitial(lua_State* L, const FieldSchema& field)
{
    if (field.repeated || field.type == pb::kTypeMessage || field.type == pb::kTypeGroup || !field.fillDefault)
        lua_pushnil(L);
    else
        protoPushDefault(L, field);
}

// Decodes a message into one stack slot per field, in declaration order, then makes its table
// from them: the last value read of a field wins, a repeated field collects its values in an
// array, and a field never read gets its default (an empty array when repeated, nothing for a
// message). The slots are pushed as far as the fields read reach, those passed over with their
// defaults, so that fields that come in declaration order go straight into place.
bool protoDecodeMessage(lua_State* L, const MessageSchema* schema, ProtoReader& in, int depth)
{
    const size_t fieldCount = schema->fields.size();
    if (!lua_checkstack(L, static_cast<int>(fieldCount) + 8)) {
        in.error = "out of script stack";
        return false;
    }
    const bool constructor = fieldCount <= kProtoConstructorFields && protoPushConstructor(L, schema);
    const int first = lua_gettop(L) + 1;
    size_t reached = 0; // slots pushed
    const FieldSchema* fields = schema->fields.data();
    while (in.p < in.end) {
        // The common case first: the one-byte key of the next single field in declaration
        // order, its value going straight into its own slot.
        if (reached < fieldCount && *in.p == fields[reached].singleKey) {
            ++in.p;
            if (!protoDecodeValue(L, fields[reached], in, depth))
                return false;
            ++reached;
            continue;
        }
        uint64_t key = 0;
        if (!in.varint(key))
            return false;
        const auto wireType = static_cast<uint32_t>(key & 7);
        const auto number = static_cast<uint32_t>(key >> 3);
        if (number == 0) {
            in.error = "field number 0";
            return false;
        }
        if (wireType > 5) {
            in.error = "invalid wire type " + std::to_string(wireType);
            return false;
        }
        const FieldSchema* field = number == key >> 3 ? schema->find(number) : nullptr;
        if (!field || field->type == pb::kTypeGroup) {
            if (!in.skip(wireType, number, depth))
                return false;
            continue;
        }
        const size_t index = static_cast<size_t>(field - schema->fields.data());
        const int slot = first + static_cast<int>(index);
        const uint32_t expected = pb::wireTypeOf(field->type);
        const bool packed = field->repeated && wireType == 2 && expected != 2;
        if (!packed && wireType != expected) {
            in.error = "field " + field->name + " has wire type " + std::to_string(wireType) + ", expected " +
                       std::to_string(expected);
            return false;
        }
        for (; reached < index; ++reached)
            protoPushInitial(L, schema->fields[reached]);
        const bool fresh = reached == index; // the value is pushed into its own slot
        if (fresh && field->repeated) {
            lua_pushnil(L);
            ++reached;
        }
        if (packed) {
            // Packed scalars (accepted whatever the field declares).
            const uint8_t* start = nullptr;
            size_t size = 0;
            if (!in.length(start, size))
                return false;
            ProtoReader run{start, start + size, {}};
            while (run.p < run.end) {
                if (!protoDecodeValue(L, *field, run, depth)) {
                    in.error = field->name + ": " + run.error;
                    return false;
                }
                protoAppend(L, slot);
            }
            continue;
        }
        if (!protoDecodeValue(L, *field, in, depth))
            return false;
        if (field->repeated)
            protoAppend(L, slot);
        else if (fresh)
            ++reached;
        else
            lua_replace(L, slot);
    }
    for (; reached < fieldCount; ++reached)
        protoPushInitial(L, schema->fields[reached]);
    for (size_t i = 0; i < fieldCount; ++i) {
        const int slot = first + static_cast<int>(i);
        if (schema->fields[i].repeated && lua_isnil(L, slot)) {
            lua_newtable(L);
            lua_replace(L, slot);
        }
    }
    if (constructor) {
        lua_call(L, static_cast<int>(fieldCount), 1);
        return true;
    }
    lua_createtable(L, 0, static_cast<int>(fieldCount));
    const int table = lua_gettop(L);
    for (size_t i = 0; i < fieldCount; ++i) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, schema->fields[i].nameRef);
        lua_pushvalue(L, first + static_cast<int>(i));
        lua_rawset(L, table);
    }
    lua_replace(L, first);
    lua_settop(L, first);
    return true;
}

// ---- encoding ----

struct ProtoWriter {
    std::string out;
    std::string error;

    void varint(uint64_t value)
    {
        while (value >= 0x80) {
            out.push_back(static_cast<char>((value & 0x7F) | 0x80));
            value >>= 7;
        }
        out.push_back(static_cast<char>(value));
    }

    void fixed(uint64_t value, int bytes)
    {
        for (int i = 0; i < bytes; ++i)
            out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    }

    void key(uint32_t number, uint32_t wireType) { varint((static_cast<uint64_t>(number) << 3) | wireType); }
};

// The error for a value of the wrong script type: "field <name> expects <what>, got <type>".
std::string protoTypeError(lua_State* L, int index, const FieldSchema& field, const char* what)
{
    return "field " + field.name + " expects " + what + ", got " + lua_typename(L, lua_type(L, index));
}

// A whole number from a script number or decimal text, within [low, high].
bool protoWhole(lua_State* L, int index, const FieldSchema& field, double low, double high, bool isUnsigned,
                int64_t& asSigned, uint64_t& asUnsigned, std::string& error)
{
    if (lua_type(L, index) == LUA_TNUMBER) {
        const double d = lua_tonumber(L, index);
        if (std::floor(d) != d || !(d >= low && d <= high)) {
            error = "field " + field.name + " expects a whole number in its type's range";
            return false;
        }
        // 2^63 and 2^64 themselves are out of range.
        if (isUnsigned) {
            if (d >= 18446744073709551616.0) {
                error = "field " + field.name + " is out of range";
                return false;
            }
            asUnsigned = static_cast<uint64_t>(d);
        } else {
            if (d >= 9223372036854775808.0) {
                error = "field " + field.name + " is out of range";
                return false;
            }
            asSigned = static_cast<int64_t>(d);
        }
        return true;
    }
    if (lua_type(L, index) == LUA_TSTRING && high > kProtoExactLimit) {
        const char* text = lua_tostring(L, index);
        char* end = nullptr;
        errno = 0;
        if (isUnsigned) {
            if (*text == '-') {
                error = "field " + field.name + " is out of range";
                return false;
            }
            asUnsigned = strtoull(text, &end, 10);
        } else {
            asSigned = strtoll(text, &end, 10);
        }
        if (errno != 0 || end == text || *end != '\0') {
            error = "field " + field.name + " expects a whole number";
            return false;
        }
        return true;
    }
    error = protoTypeError(L, index, field, "a number");
    return false;
}

bool protoEncodeMessage(lua_State* L, const MessageSchema* schema, int table, ProtoWriter& w, int depth);

// Writes the value at `index` (without its key) for the field.
bool protoEncodeValue(lua_State* L, const FieldSchema& field, int index, ProtoWriter& w, int depth)
{
    int64_t s = 0;
    uint64_t u = 0;
    switch (field.type) {
    case pb::kTypeDouble:
    case pb::kTypeFloat: {
        if (lua_type(L, index) != LUA_TNUMBER) {
            w.error = protoTypeError(L, index, field, "a number");
            return false;
        }
        const double d = lua_tonumber(L, index);
        if (field.type == pb::kTypeDouble) {
            uint64_t bits;
            std::memcpy(&bits, &d, sizeof bits);
            w.fixed(bits, 8);
        } else {
            const float f = static_cast<float>(d);
            uint32_t bits;
            std::memcpy(&bits, &f, sizeof bits);
            w.fixed(bits, 4);
        }
        return true;
    }
    case pb::kTypeInt32:
        if (!protoWhole(L, index, field, -2147483648.0, 2147483647.0, false, s, u, w.error))
            return false;
        w.varint(static_cast<uint64_t>(s)); // negative numbers take ten bytes, as the format says
        return true;
    case pb::kTypeSInt32:
        if (!protoWhole(L, index, field, -2147483648.0, 2147483647.0, false, s, u, w.error))
            return false;
        w.varint((static_cast<uint32_t>(s) << 1) ^ static_cast<uint32_t>(static_cast<int32_t>(s) >> 31));
        return true;
    case pb::kTypeSFixed32:
        if (!protoWhole(L, index, field, -2147483648.0, 2147483647.0, false, s, u, w.error))
            return false;
        w.fixed(static_cast<uint32_t>(s), 4);
        return true;
    case pb::kTypeUInt32:
        if (!protoWhole(L, index, field, 0, 4294967295.0, true, s, u, w.error))
            return false;
        w.varint(u);
        return true;
    case pb::kTypeFixed32:
        if (!protoWhole(L, index, field, 0, 4294967295.0, true, s, u, w.error))
            return false;
        w.fixed(u, 4);
        return true;
    case pb::kTypeInt64:
    case pb::kTypeSInt64:
    case pb::kTypeSFixed64:
        if (!protoWhole(L, index, field, -9223372036854775808.0, 9223372036854775808.0, false, s, u, w.error))
            return false;
        if (field.type == pb::kTypeInt64)
            w.varint(static_cast<uint64_t>(s));
        else if (field.type == pb::kTypeSInt64)
            w.varint((static_cast<uint64_t>(s) << 1) ^ static_cast<uint64_t>(s >> 63));
        else
            w.fixed(static_cast<uint64_t>(s), 8);
        return true;
    case pb::kTypeUInt64:
    case pb::kTypeFixed64:
        if (!protoWhole(L, index, field, 0, 18446744073709551616.0, true, s, u, w.error))
            return false;
        if (field.type == pb::kTypeUInt64)
            w.varint(u);
        else
            w.fixed(u, 8);
        return true;
    case pb::kTypeBool:
        if (lua_type(L, index) != LUA_TBOOLEAN) {
            w.error = protoTypeError(L, index, field, "a boolean");
            return false;
        }
        w.varint(lua_toboolean(L, index) ? 1 : 0);
        return true;
    case pb::kTypeEnum: {
        if (lua_type(L, index) == LUA_TSTRING) {
            auto it = field.enumType->byName.find(lua_tostring(L, index));
            if (it == field.enumType->byName.end()) {
                w.error = "field " + field.name + ": " + lua_tostring(L, index) + " is no value of " +
                          field.enumType->fullName;
                return false;
            }
            w.varint(static_cast<uint64_t>(static_cast<int64_t>(it->second)));
            return true;
        }
        if (!protoWhole(L, index, field, -2147483648.0, 2147483647.0, false, s, u, w.error))
            return false;
        w.varint(static_cast<uint64_t>(s));
        return true;
    }
    case pb::kTypeString:
    case pb::kTypeBytes: {
        if (lua_type(L, index) != LUA_TSTRING) {
            w.error = protoTypeError(L, index, field, "a string");
            return false;
        }
        size_t size = 0;
        const char* text = lua_tolstring(L, index, &size);
        w.varint(size);
        w.out.append(text, size);
        return true;
    }
    case pb::kTypeMessage: {
        if (!lua_istable(L, index)) {
            w.error = protoTypeError(L, index, field, "a table");
            return false;
        }
        if (depth >= kProtoMaxDepth) {
            w.error = "message nested too deeply (a table that holds itself?)";
            return false;
        }
        // The length goes before the body: write the body, then move it behind its length.
        const size_t start = w.out.size();
        if (!protoEncodeMessage(L, field.message, index, w, depth + 1)) {
            w.error = field.name + "." + w.error;
            return false;
        }
        const size_t bodySize = w.out.size() - start;
        ProtoWriter length;
        length.varint(bodySize);
        w.out.insert(start, length.out);
        return true;
    }
    default:
        w.error = "field " + field.name + " has an unsupported type";
        return false;
    }
}

bool protoEncodeMessage(lua_State* L, const MessageSchema* schema, int table, ProtoWriter& w, int depth)
{
    if (!lua_checkstack(L, 8)) {
        w.error = "out of script stack";
        return false;
    }
    for (const uint32_t index : schema->numberOrder) {
        const FieldSchema& field = schema->fields[index];
        lua_rawgeti(L, LUA_REGISTRYINDEX, field.nameRef);
        lua_rawget(L, table);
        const int value = lua_gettop(L);
        if (lua_isnil(L, value)) {
            lua_pop(L, 1);
            if (field.required) {
                w.error = "required field " + field.name + " is missing";
                return false;
            }
            continue;
        }
        const uint32_t wireType = pb::wireTypeOf(field.type);
        if (field.type == pb::kTypeGroup) {
            w.error = "field " + field.name + " is a group, which is not supported";
            return false;
        }
        if (field.repeated) {
            if (!lua_istable(L, value)) {
                w.error = "repeated field " + field.name + " expects a table";
                return false;
            }
            const int count = static_cast<int>(lua_objlen(L, value));
            if (field.packed && count > 0) {
                w.key(field.number, 2);
                const size_t start = w.out.size();
                for (int i = 1; i <= count; ++i) {
                    lua_rawgeti(L, value, i);
                    if (!protoEncodeValue(L, field, lua_gettop(L), w, depth))
                        return false;
                    lua_pop(L, 1);
                }
                ProtoWriter length;
                length.varint(w.out.size() - start);
                w.out.insert(start, length.out);
            } else {
                for (int i = 1; i <= count; ++i) {
                    w.key(field.number, wireType);
                    lua_rawgeti(L, value, i);
                    if (!protoEncodeValue(L, field, lua_gettop(L), w, depth))
                        return false;
                    lua_pop(L, 1);
                }
            }
        } else {
            w.key(field.number, wireType);
            if (!protoEncodeValue(L, field, value, w, depth))
                return false;
        }
        lua_pop(L, 1);
    }
    return true;
}

// ---- script functions ----

int protoFail(lua_State* L, int base, const std::string& message)
{
    lua_settop(L, base);
    lua_pushnil(L);
    lua_pushlstring(L, message.data(), message.size());
    return 2;
}

// The schema of the type named by argument 1. Names already found are cached in a script table
// (upvalue 2, name -> schema), which keeps the lookup to one table access, and the last one
// found needs none; schemas live as long as the state's registry, so cached entries never go
// stale.
const MessageSchema* protoFindType(lua_State* L, ProtoState* state, std::string& error)
{
    if (lua_type(L, 1) != LUA_TSTRING) {
        error = "message type name expected";
        return nullptr;
    }
    // Script strings are unique by content and do not move, so equal names are one pointer.
    const char* name = lua_tostring(L, 1);
    if (name == state->lastName)
        return state->lastSchema;
    lua_pushvalue(L, 1);
    lua_rawget(L, lua_upvalueindex(2));
    const auto* schema = static_cast<const MessageSchema*>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    if (!schema) {
        schema = state->registry.findMessage(name);
        if (!schema) {
            error = std::string("unknown message type ") + name;
            return nullptr;
        }
        lua_pushvalue(L, 1);
        lua_pushlightuserdata(L, const_cast<MessageSchema*>(schema));
        lua_rawset(L, lua_upvalueindex(2));
    }
    state->lastName = name;
    state->lastSchema = schema;
    return schema;
}

int protoRegister(lua_State* L)
{
    ProtoState* state = protoState(L);
    const int base = lua_gettop(L);
    if (lua_type(L, 1) != LUA_TSTRING)
        return protoFail(L, base, "descriptor set bytes expected");
    size_t size = 0;
    const char* bytes = lua_tolstring(L, 1, &size);
    std::string error;
    const bool ok = state->registry.registerDescriptorSet(bytes, size, error);
    protoIntern(L, state);
    if (!ok)
        return protoFail(L, base, error);
    lua_pushboolean(L, 1);
    return 1;
}

int protoEncode(lua_State* L)
{
    ProtoState* state = protoState(L);
    const int base = lua_gettop(L);
    std::string error;
    const MessageSchema* schema = protoFindType(L, state, error);
    if (!schema)
        return protoFail(L, base, error);
    if (!lua_istable(L, 2))
        return protoFail(L, base, "message table expected");
    // One buffer reused by every call of this state.
    static thread_local ProtoWriter writer;
    writer.out.clear();
    writer.error.clear();
    if (!protoEncodeMessage(L, schema, 2, writer, 0))
        return protoFail(L, base, writer.error);
    lua_settop(L, base);
    lua_pushlstring(L, writer.out.data(), writer.out.size());
    return 1;
}

int protoDecode(lua_State* L)
{
    ProtoState* state = protoState(L);
    const int base = lua_gettop(L);
    std::string error;
    const MessageSchema* schema = protoFindType(L, state, error);
    if (!schema)
        return protoFail(L, base, error);
    if (lua_type(L, 2) != LUA_TSTRING)
        return protoFail(L, base, "message bytes expected");
    size_t size = 0;
    const auto* bytes = reinterpret_cast<const uint8_t*>(lua_tolstring(L, 2, &size));
    ProtoReader in{bytes, bytes + size, {}};
    if (!protoDecodeMessage(L, schema, in, 0))
        return protoFail(L, base, in.error);
    return 1;
}

// A message type's fields for the decoders and encoders made in scripts (ProtoCompiledDecode.h,
// ProtoCompiledEncode.h): nil for an unknown type, else {n = count, [k] = {name, number, type,
// repeated, packed, required, default, enum, values, message}} in declaration order, the
// default being what decoding gives an absent field (nil for repeated fields, messages and
// fields without one), enum mapping numbers to the names decoding gives them and values every
// name of the enum to its number.
int protoDescribe(lua_State* L)
{
    ProtoState* state = protoState(L);
    std::string error;
    const MessageSchema* schema = protoFindType(L, state, error);
    if (!schema) {
        lua_pushnil(L);
        return 1;
    }
    lua_createtable(L, static_cast<int>(schema->fields.size()), 1);
    lua_pushnumber(L, static_cast<double>(schema->fields.size()));
    lua_setfield(L, -2, "n");
    for (size_t i = 0; i < schema->fields.size(); ++i) {
        const FieldSchema& field = schema->fields[i];
        lua_createtable(L, 0, 10);
        lua_pushlstring(L, field.name.data(), field.name.size());
        lua_setfield(L, -2, "name");
        lua_pushnumber(L, field.number);
        lua_setfield(L, -2, "number");
        lua_pushnumber(L, field.type);
        lua_setfield(L, -2, "type");
        lua_pushboolean(L, field.repeated);
        lua_setfield(L, -2, "repeated");
        lua_pushboolean(L, field.packed);
        lua_setfield(L, -2, "packed");
        lua_pushboolean(L, field.required);
        lua_setfield(L, -2, "required");
        if (!field.repeated) {
            protoPushInitial(L, field);
            lua_setfield(L, -2, "default");
        }
        if (field.enumType) {
            lua_newtable(L);
            for (const auto& entry : field.enumType->byNumber) {
                const std::string& name = field.enumType->values[entry.second].second;
                lua_pushlstring(L, name.data(), name.size());
                lua_rawseti(L, -2, entry.first);
            }
            lua_setfield(L, -2, "enum");
            lua_createtable(L, 0, static_cast<int>(field.enumType->byName.size()));
            for (const auto& entry : field.enumType->byName) {
                lua_pushlstring(L, entry.first.data(), entry.first.size());
                lua_pushnumber(L, entry.second);
                lua_rawset(L, -3);
            }
            lua_setfield(L, -2, "values");
        }
        if (field.message) {
            lua_pushlstring(L, field.message->fullName.data(), field.message->fullName.size());
            lua_setfield(L, -2, "message");
        }
        lua_rawseti(L, -2, static_cast<int>(i) + 1);
    }
    return 1;
}

int protoHas(lua_State* L)
{
    ProtoState* state = protoState(L);
    lua_pushboolean(L, lua_type(L, 1) == LUA_TSTRING && state->registry.findMessage(lua_tostring(L, 1)) != nullptr);
    return 1;
}

} // namespace

extern "C" int luaopen_protobuf_c(lua_State* L)
{
    static const luaL_Reg functions[] = {
        {"register", protoRegister},
        {"encode", protoEncode},
        {"decode", protoDecode},
        {"has", protoHas},
        {nullptr, nullptr},
    };
    lua_newtable(L);
    const int module = lua_gettop(L);
    void* memory = lua_newuserdata(L, sizeof(ProtoState));
    new (memory) ProtoState();
    if (luaL_newmetatable(L, kProtoRegistryMeta)) {
        lua_pushcfunction(L, protoStateGc);
        lua_setfield(L, -2, "__gc");
    }
    lua_setmetatable(L, -2);
    lua_newtable(L); // the cache of found types
    for (const luaL_Reg* f = functions; f->name; ++f) {
        lua_pushvalue(L, -2);
        lua_pushvalue(L, -2);
        lua_pushcclosure(L, f->func, 2);
        lua_setfield(L, module, f->name);
    }
    lua_pushcclosure(L, protoDescribe, 2);
    pb::installCompiledDecode(L, module, -1);
    pb::installCompiledEncode(L, module, -1);
    lua_pop(L, 1);
    lua_pushvalue(L, module);
    lua_setglobal(L, "protobuf.c");
    lua_getglobal(L, "package");
    if (lua_istable(L, -1)) {
        lua_getfield(L, -1, "loaded");
        if (lua_istable(L, -1)) {
            lua_pushvalue(L, module);
            lua_setfield(L, -2, "protobuf.c");
        }
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    return 1;
}
