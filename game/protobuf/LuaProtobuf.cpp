#include "game/protobuf/LuaProtobuf.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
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
// The most values one decode makes by default (protobuf.setDecodeLimit): each message counts one
// and one for each of its fields (their defaults make values too), each entry of a repeated
// field one.
constexpr double kProtoDefaultDecodeLimit = 1000000;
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
    // The decode limit: read in place by the decoders made in scripts (ProtoCompiledDecode.h).
    double decodeLimit = kProtoDefaultDecodeLimit;
};

ProtoState* protoState(lua_State* L) { return static_cast<ProtoState*>(lua_touserdata(L, lua_upvalueindex(1))); }

// The collector of the module's state; called by hand (the metatable is in the registry), it
// takes only a value of its own class.
int protoStateGc(lua_State* L)
{
    auto* state = static_cast<ProtoState*>(luaL_checkudata(L, 1, kProtoRegistryMeta));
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
    for (pb::EnumSchema* enumType : state->registry.takeNewEnums()) {
        for (const auto& value : enumType->values) {
            lua_pushlstring(L, value.second.data(), value.second.size());
            enumType->namePointers.push_back(lua_tostring(L, -1));
            enumType->nameRefs.push_back(luaL_ref(L, LUA_REGISTRYINDEX));
        }
        // The first name of each small number, by the number.
        for (size_t i = 0; i < enumType->values.size(); ++i) {
            const int32_t number = enumType->values[i].first;
            if (number < 0 || number >= pb::EnumSchema::kDirectNumbers)
                continue;
            if (static_cast<size_t>(number) >= enumType->refByNumber.size())
                enumType->refByNumber.resize(static_cast<size_t>(number) + 1, LUA_NOREF);
            if (enumType->refByNumber[static_cast<size_t>(number)] == LUA_NOREF)
                enumType->refByNumber[static_cast<size_t>(number)] = enumType->nameRefs[i];
        }
    }
}

// ---- decoding ----

// A varint read: its value and the position after it, or no position (null) when the bytes end
// first (value 0) or it runs past ten bytes (value 1).
struct ProtoVarint {
    uint64_t value;
    const uint8_t* next;
};

// Reads a varint of more than one byte at `p` (up to `end`), returned by value so that the
// callers' positions and values stay in registers.
__attribute__((noinline)) ProtoVarint protoVarintLong(const uint8_t* p, const uint8_t* end)
{
    uint64_t value = 0;
    if (end - p >= 10) {
        // Room for the longest: no check of the end per byte.
#pragma GCC unroll 10
        for (int i = 0; i < 10; ++i) {
            const uint64_t byte = p[i];
            value |= (byte & 0x7F) << (7 * i);
            if (byte < 0x80)
                return {value, p + i + 1};
        }
        return {1, nullptr};
    }
    for (int shift = 0; p < end; shift += 7) {
        const uint64_t byte = *p++;
        value |= (byte & 0x7F) << shift;
        if (byte < 0x80)
            return {value, p};
    }
    return {0, nullptr};
}

struct ProtoReader {
    const uint8_t* p;
    const uint8_t* end;
    std::string error;
    // The values the decode may still make, shared by the readers of its nested messages.
    int64_t* valuesLeft;

    // A varint: one byte at once, longer ones by protoVarintLong.
    bool varint(uint64_t& out)
    {
        if (__builtin_expect(p < end && *p < 0x80, 1)) {
            out = *p++;
            return true;
        }
        const ProtoVarint read = protoVarintLong(p, end);
        if (!read.next)
            return failed(read);
        out = read.value;
        p = read.next;
        return true;
    }

    // Says why a varint read gave none; false.
    bool failed(const ProtoVarint& read)
    {
        error = read.value ? "varint longer than 10 bytes" : "truncated varint";
        return false;
    }

    bool fixed(int bytes, uint64_t& out)
    {
        if (end - p < bytes) {
            error = "truncated fixed-width value";
            return false;
        }
        out = load(p, static_cast<size_t>(bytes));
        p += bytes;
        return true;
    }

    // The value of 4 or 8 bytes at `at`: little-endian on the wire, as on the hosts.
    static uint64_t load(const uint8_t* at, size_t bytes)
    {
        static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "fixed-width values are read in place");
        if (bytes == 8) {
            uint64_t value;
            std::memcpy(&value, at, 8);
            return value;
        }
        uint32_t value;
        std::memcpy(&value, at, 4);
        return value;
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

// A 64-bit value beyond what a script number holds exactly: its decimal text.
template <class Whole>
__attribute__((noinline)) void protoPushDecimal(lua_State* L, Whole value)
{
    const std::string text = std::to_string(value);
    lua_pushlstring(L, text.data(), text.size());
}

inline void protoPushInt64(lua_State* L, int64_t value)
{
    const double d = static_cast<double>(value);
    if (std::fabs(d) <= kProtoExactLimit)
        lua_pushnumber(L, d);
    else
        protoPushDecimal(L, value);
}

inline void protoPushUInt64(lua_State* L, uint64_t value)
{
    if (value <= static_cast<uint64_t>(kProtoExactLimit))
        lua_pushnumber(L, static_cast<double>(value));
    else
        protoPushDecimal(L, value);
}

void protoPushEnum(lua_State* L, const pb::EnumSchema* enumType, int32_t number)
{
    if (static_cast<uint32_t>(number) < enumType->refByNumber.size()) {
        const int ref = enumType->refByNumber[static_cast<uint32_t>(number)];
        if (ref != LUA_NOREF) {
            lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
            return;
        }
    }
    auto it = enumType->byNumber.find(number);
    if (it == enumType->byNumber.end() || it->second >= enumType->nameRefs.size())
        lua_pushnumber(L, number);
    else
        lua_rawgeti(L, LUA_REGISTRYINDEX, enumType->nameRefs[it->second]);
}

bool protoDecodeMessage(lua_State* L, const MessageSchema* schema, ProtoReader& in, int depth, int into = 0);

// Pushes one scalar (or message) value of the field read from the bytes at `p` (up to `end`),
// moving `p` past it; false with the reason in `in.error` when the bytes do not hold one. The
// position is a local of the caller's loop, kept out of `in` (which its slow paths use), so that
// the calls into the script state between values need not read it back from memory. Inlined into
// the loops, which run it for every field.
inline __attribute__((always_inline)) bool protoDecodeValue(lua_State* L, const FieldSchema& field,
                                                            ProtoReader& in, const uint8_t*& p,
                                                            const uint8_t* end, int depth)
{
    uint64_t raw = 0;
    // A varint: one byte at once, longer ones by the reader.
    auto varint = [&]() __attribute__((always_inline)) {
        if (__builtin_expect(p < end && *p < 0x80, 1)) {
            raw = *p++;
            return true;
        }
        const ProtoVarint read = protoVarintLong(p, end);
        if (__builtin_expect(!read.next, 0))
            return in.failed(read);
        raw = read.value;
        p = read.next;
        return true;
    };
    auto fixed = [&](size_t bytes) __attribute__((always_inline)) {
        if (static_cast<size_t>(end - p) < bytes) {
            in.error = "truncated fixed-width value";
            return false;
        }
        raw = ProtoReader::load(p, bytes);
        p += bytes;
        return true;
    };
    // A length-delimited value: its start is p, its size raw, p moved past it.
    const uint8_t* start = nullptr;
    auto length = [&]() __attribute__((always_inline)) {
        if (!varint())
            return false;
        if (raw > static_cast<uint64_t>(end - p)) {
            in.error = "length-delimited value runs past the end";
            return false;
        }
        start = p;
        p += raw;
        return true;
    };
    switch (field.type) {
    case pb::kTypeDouble: {
        if (!fixed(8))
            return false;
        double d;
        std::memcpy(&d, &raw, sizeof d);
        lua_pushnumber(L, d);
        return true;
    }
    case pb::kTypeFloat: {
        if (!fixed(4))
            return false;
        const auto bits = static_cast<uint32_t>(raw);
        float f;
        std::memcpy(&f, &bits, sizeof f);
        lua_pushnumber(L, f);
        return true;
    }
    case pb::kTypeFixed64:
        if (!fixed(8))
            return false;
        protoPushUInt64(L, raw);
        return true;
    case pb::kTypeSFixed64:
        if (!fixed(8))
            return false;
        protoPushInt64(L, static_cast<int64_t>(raw));
        return true;
    case pb::kTypeFixed32:
        if (!fixed(4))
            return false;
        lua_pushnumber(L, static_cast<uint32_t>(raw));
        return true;
    case pb::kTypeSFixed32:
        if (!fixed(4))
            return false;
        lua_pushnumber(L, static_cast<int32_t>(static_cast<uint32_t>(raw)));
        return true;
    case pb::kTypeInt64:
        if (!varint())
            return false;
        protoPushInt64(L, static_cast<int64_t>(raw));
        return true;
    case pb::kTypeUInt64:
        if (!varint())
            return false;
        protoPushUInt64(L, raw);
        return true;
    case pb::kTypeSInt64:
        if (!varint())
            return false;
        protoPushInt64(L, static_cast<int64_t>((raw >> 1) ^ (~(raw & 1) + 1)));
        return true;
    case pb::kTypeInt32:
        if (!varint())
            return false;
        lua_pushnumber(L, static_cast<int32_t>(static_cast<uint32_t>(raw)));
        return true;
    case pb::kTypeUInt32:
        if (!varint())
            return false;
        lua_pushnumber(L, static_cast<uint32_t>(raw));
        return true;
    case pb::kTypeSInt32: {
        if (!varint())
            return false;
        const auto bits = static_cast<uint32_t>(raw);
        lua_pushnumber(L, static_cast<int32_t>((bits >> 1) ^ (~(bits & 1) + 1)));
        return true;
    }
    case pb::kTypeBool:
        if (!varint())
            return false;
        lua_pushboolean(L, raw != 0);
        return true;
    case pb::kTypeEnum:
        if (!varint())
            return false;
        protoPushEnum(L, field.enumType, static_cast<int32_t>(static_cast<uint32_t>(raw)));
        return true;
    case pb::kTypeString:
    case pb::kTypeBytes:
        if (!length())
            return false;
        lua_pushlstring(L, reinterpret_cast<const char*>(start), static_cast<size_t>(raw));
        return true;
    case pb::kTypeMessage: {
        if (!length())
            return false;
        if (depth >= kProtoMaxDepth) {
            in.error = "message nested too deeply";
            return false;
        }
        ProtoReader inner{start, start + raw, {}, in.valuesLeft};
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

// The same, reading from and moving `in.p`.
inline bool protoDecodeValue(lua_State* L, const FieldSchema& field, ProtoReader& in, int depth)
{
    const uint8_t* p = in.p;
    const bool ok = protoDecodeValue(L, field, in, p, in.end, depth);
    in.p = p;
    return ok;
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

// Messages of up to this many fields get their tables from script functions made for them; the
// tables of larger ones are filled, and read to encode, field by field.
constexpr size_t kProtoMadeFields = 120;

// The script functions made per message type (MessageSchema's references): what each does with
// the fields (by their declaration order, or by their number order, as they are written).
enum class ProtoMade {
    // (a1, ..., an): a new table of the fields' values, from a table constructor with constant
    // keys, which the runtime builds from a template already holding every key instead of
    // inserting them one by one.
    Constructor,
    // (t, a1, ..., an): sets the fields' values in t (a table without a metatable) and gives t.
    Filler,
    // (t): the values of the fields of t (a table without a metatable) in number order: the
    // interpreter reads a table's fields faster than the calls of the C interface do.
    Getter,
};

// Makes the script function of the kind for the message type, keeping its reference in `ref`
// (LUA_REFNIL when it cannot be made or the type has more than kProtoMadeFields fields).
__attribute__((noinline)) void protoMakeMade(lua_State* L, const MessageSchema* schema, ProtoMade kind, int& ref)
{
    if (schema->fields.size() > kProtoMadeFields)
        ref = LUA_REFNIL;
    if (ref == LUA_NOREF) {
        const size_t n = schema->fields.size();
        // Field names are identifiers; the quoted form also takes the reserved words.
        auto key = [&](size_t i) { return "[\"" + schema->fields[i].name + "\"]"; };
        std::string source = kind == ProtoMade::Getter ? "return function(t) return " : "return function(";
        if (kind == ProtoMade::Filler)
            source += n ? "t," : "t";
        if (kind != ProtoMade::Getter) {
            for (size_t i = 0; i < n; ++i)
                source += (i ? ",a" : "a") + std::to_string(i);
            source += ") ";
        }
        if (kind == ProtoMade::Constructor) {
            source += "return {";
            for (size_t i = 0; i < n; ++i)
                source += key(i) + "=a" + std::to_string(i) + ",";
            source += "} end";
        } else if (kind == ProtoMade::Filler) {
            for (size_t i = 0; i < n; ++i)
                source += "t" + key(i) + "=a" + std::to_string(i) + " ";
            source += "return t end";
        } else {
            for (size_t i = 0; i < n; ++i)
                source += (i ? ",t" : "t") + key(schema->numberOrder[i]);
            source += n ? " end" : "nil end";
        }
        if (luaL_loadbuffer(L, source.data(), source.size(), "=protobuf") != 0 || lua_pcall(L, 0, 1, 0) != 0) {
            lua_pop(L, 1);
            ref = LUA_REFNIL;
            return;
        }
        ref = luaL_ref(L, LUA_REGISTRYINDEX);
    }
}

// Pushes the script function of the kind made for the message type, made on first use; false
// (nothing pushed) when it cannot be made or the type has more than kProtoMadeFields fields.
inline bool protoPushMade(lua_State* L, const MessageSchema* schema, ProtoMade kind)
{
    int& ref = kind == ProtoMade::Constructor ? schema->constructorRef
               : kind == ProtoMade::Filler    ? schema->fillerRef
                                              : schema->getterRef;
    if (__builtin_expect(ref == LUA_NOREF, 0))
        protoMakeMade(L, schema, kind, ref);
    if (ref == LUA_REFNIL)
        return false;
    lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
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

// Reads one field of the message at `in.p` that is not the next single field in declaration
// order (see protoDecodeMessage): a field out of order, repeated or packed, unknown (passed
// over) or with a key of more than one byte; `reached` is the number of slots pushed, from stack
// slot `first` on. The number of slots pushed then, or kProtoFailed.
constexpr size_t kProtoFailed = ~size_t(0);

__attribute__((noinline)) size_t protoDecodeOther(lua_State* L, const MessageSchema* schema, ProtoReader& in,
                                                  int depth, int first, size_t reached)
{
    uint64_t key = 0;
    if (!in.varint(key))
        return kProtoFailed;
    const auto wireType = static_cast<uint32_t>(key & 7);
    const auto number = static_cast<uint32_t>(key >> 3);
    if (number == 0) {
        in.error = "field number 0";
        return kProtoFailed;
    }
    if (wireType > 5) {
        in.error = "invalid wire type " + std::to_string(wireType);
        return kProtoFailed;
    }
    const FieldSchema* field = number == key >> 3 ? schema->find(number) : nullptr;
    if (!field || field->type == pb::kTypeGroup)
        return in.skip(wireType, number, depth) ? reached : kProtoFailed;
    const size_t index = static_cast<size_t>(field - schema->fields.data());
    const int slot = first + static_cast<int>(index);
    const uint32_t expected = pb::wireTypeOf(field->type);
    const bool packed = field->repeated && wireType == 2 && expected != 2;
    if (!packed && wireType != expected) {
        in.error = "field " + field->name + " has wire type " + std::to_string(wireType) + ", expected " +
                   std::to_string(expected);
        return kProtoFailed;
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
            return kProtoFailed;
        ProtoReader run{start, start + size, {}, in.valuesLeft};
        while (run.p < run.end) {
            if (!protoDecodeValue(L, *field, run, depth)) {
                in.error = field->name + ": " + run.error;
                return kProtoFailed;
            }
            protoAppend(L, slot);
            --*in.valuesLeft;
        }
        return reached;
    }
    if (!protoDecodeValue(L, *field, in, depth))
        return kProtoFailed;
    if (field->repeated) {
        protoAppend(L, slot);
        --*in.valuesLeft;
    }
    else if (fresh)
        ++reached;
    else
        lua_replace(L, slot);
    return reached;
}

// Says that the decode made more values than its limit allows; false.
__attribute__((noinline)) bool protoOverLimit(lua_State* L, ProtoReader& in)
{
    char text[96];
    std::snprintf(text, sizeof text, "message decodes to more than %.0f values (protobuf.setDecodeLimit)",
                  protoState(L)->decodeLimit);
    in.error = text;
    return false;
}

// Decodes a message into one stack slot per field, in declaration order, then makes its table
// from them: the last value read of a field wins, a repeated field collects its values in an
// array, and a field never read gets its default (an empty array when repeated, nothing for a
// message). The slots are pushed as far as the fields read reach, those passed over with their
// defaults, so that fields that come in declaration order go straight into place. With `into`
// (the stack index of a table; 0 for none) the fields are set in that table instead, once the
// whole message has been read: a message that fails to decode leaves it as it was.
bool protoDecodeMessage(lua_State* L, const MessageSchema* schema, ProtoReader& in, int depth, int into)
{
    const size_t fieldCount = schema->fields.size();
    // The message and its fields count against the limit now, the entries of its repeated
    // fields as they are read and checked at its end.
    *in.valuesLeft -= static_cast<int64_t>(fieldCount) + 1;
    if (__builtin_expect(*in.valuesLeft < 0, 0))
        return protoOverLimit(L, in);
    // A function called from a script has LUA_MINSTACK free slots: the outermost message of a
    // type of few fields needs no more.
    if ((depth > 0 || fieldCount + 8 > LUA_MINSTACK) && !lua_checkstack(L, static_cast<int>(fieldCount) + 8)) {
        in.error = "out of script stack";
        return false;
    }
    // What makes the table from the slots: the constructor (below them), the filler with the
    // table (below them), or, where neither serves, sets one by one.
    bool made = false;
    if (!into) {
        made = protoPushMade(L, schema, ProtoMade::Constructor);
    } else if (!lua_getmetatable(L, into)) {
        made = protoPushMade(L, schema, ProtoMade::Filler);
        if (made)
            lua_pushvalue(L, into);
    } else {
        lua_pop(L, 1);
    }
    const int first = lua_gettop(L) + 1;
    size_t reached = 0; // slots pushed
    const FieldSchema* fields = schema->fields.data();
    const uint16_t* singleKeys = schema->singleKeys.data();
    const uint8_t* p = in.p;
    const uint8_t* const end = in.end;
    while (p < end) {
        // The common case first: the one-byte key of the next single field in declaration
        // order, its value going straight into its own slot.
        if (*p == singleKeys[reached]) {
            ++p;
            if (!protoDecodeValue(L, fields[reached], in, p, end, depth))
                return false;
            ++reached;
            continue;
        }
        in.p = p;
        reached = protoDecodeOther(L, schema, in, depth, first, reached);
        if (reached == kProtoFailed)
            return false;
        p = in.p;
    }
    in.p = p;
    if (__builtin_expect(*in.valuesLeft < 0, 0))
        return protoOverLimit(L, in);
    for (; reached < fieldCount; ++reached)
        protoPushInitial(L, fields[reached]);
    for (const uint32_t i : schema->repeatedFields) {
        const int slot = first + static_cast<int>(i);
        if (lua_isnil(L, slot)) {
            lua_newtable(L);
            lua_replace(L, slot);
        }
    }
    if (made) {
        lua_call(L, static_cast<int>(fieldCount) + (into ? 1 : 0), 1);
        return true;
    }
    if (!into)
        lua_createtable(L, 0, static_cast<int>(fieldCount));
    else
        lua_pushvalue(L, into);
    const int table = lua_gettop(L);
    for (size_t i = 0; i < fieldCount; ++i) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, fields[i].nameRef);
        lua_pushvalue(L, first + static_cast<int>(i));
        lua_rawset(L, table);
    }
    lua_replace(L, first);
    lua_settop(L, first);
    return true;
}

// ---- encoding ----

// The bytes being written, in one buffer that every encode of the thread reuses, written through
// a pointer into room made first.
struct ProtoWriter {
    uint8_t* data = nullptr;
    size_t size = 0;
    size_t capacity = 0;
    std::string error;

    ProtoWriter() = default;
    ProtoWriter(const ProtoWriter&) = delete;
    ProtoWriter& operator=(const ProtoWriter&) = delete;
    ~ProtoWriter() { std::free(data); }

    // Where `bytes` more bytes go; they count once `size` is moved past them.
    uint8_t* room(size_t bytes)
    {
        if (capacity - size < bytes)
            grow(bytes);
        return data + size;
    }

    void grow(size_t bytes)
    {
        size_t capacity2 = capacity ? capacity * 2 : 256;
        while (capacity2 - size < bytes)
            capacity2 *= 2;
        auto* data2 = static_cast<uint8_t*>(std::realloc(data, capacity2));
        if (!data2)
            throw std::bad_alloc();
        data = data2;
        capacity = capacity2;
    }

    static size_t putVarint(uint8_t* p, uint64_t value)
    {
        size_t n = 0;
        while (value >= 0x80) {
            p[n++] = static_cast<uint8_t>(value | 0x80);
            value >>= 7;
        }
        p[n++] = static_cast<uint8_t>(value);
        return n;
    }

    void varint(uint64_t value)
    {
        uint8_t* p = room(10);
        if (value < 0x80) {
            *p = static_cast<uint8_t>(value);
            ++size;
        } else {
            size += putVarint(p, value);
        }
    }

    // Little-endian on the wire, as on the hosts.
    void fixed(uint64_t value, int bytes)
    {
        static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "fixed-width values are written in place");
        std::memcpy(room(8), &value, static_cast<size_t>(bytes));
        size += static_cast<size_t>(bytes);
    }

    void append(const char* bytes, size_t n)
    {
        std::memcpy(room(n), bytes, n);
        size += n;
    }

    void key(uint32_t number, uint32_t wireType) { varint((static_cast<uint64_t>(number) << 3) | wireType); }

    // A length-delimited value: open() keeps one byte for its length and answers where the
    // value starts; close() writes the length there, moving the value when it takes more.
    size_t open()
    {
        room(1);
        return ++size;
    }

    void close(size_t start)
    {
        const size_t length = size - start;
        if (length < 0x80) {
            data[start - 1] = static_cast<uint8_t>(length);
            return;
        }
        uint8_t prefix[10];
        const size_t n = putVarint(prefix, length);
        room(n - 1);
        std::memmove(data + start + n - 1, data + start, length);
        std::memcpy(data + start - 1, prefix, n);
        size += n - 1;
    }
};

// The error for a value of the wrong script type: "field <name> expects <what>, got <type>".
std::string protoTypeError(lua_State* L, int index, const FieldSchema& field, const char* what)
{
    return "field " + field.name + " expects " + what + ", got " + lua_typename(L, lua_type(L, index));
}

// A whole number read: whether there is one, and it (in the member of its kind).
struct ProtoWholeNumber {
    bool ok = false;
    int64_t asSigned = 0;
    uint64_t asUnsigned = 0;
};

// A whole number from a script number or decimal text (the value at `index`, of script type
// `type`), within [low, high]; given by value, so that the callers' numbers stay in registers.
ProtoWholeNumber protoWhole(lua_State* L, int index, int type, const FieldSchema& field, double low, double high,
                            bool isUnsigned, std::string& error)
{
    ProtoWholeNumber out;
    int64_t& asSigned = out.asSigned;
    uint64_t& asUnsigned = out.asUnsigned;
    if (type == LUA_TNUMBER) {
        const double d = lua_tonumber(L, index);
        if (std::floor(d) != d || !(d >= low && d <= high)) {
            error = "field " + field.name + " expects a whole number in its type's range";
            return out;
        }
        // 2^63 and 2^64 themselves are out of range.
        if (isUnsigned) {
            if (d >= 18446744073709551616.0) {
                error = "field " + field.name + " is out of range";
                return out;
            }
            asUnsigned = static_cast<uint64_t>(d);
        } else {
            if (d >= 9223372036854775808.0) {
                error = "field " + field.name + " is out of range";
                return out;
            }
            asSigned = static_cast<int64_t>(d);
        }
        out.ok = true;
        return out;
    }
    if (type == LUA_TSTRING && high > kProtoExactLimit) {
        const char* text = lua_tostring(L, index);
        char* end = nullptr;
        errno = 0;
        if (isUnsigned) {
            if (*text == '-') {
                error = "field " + field.name + " is out of range";
                return out;
            }
            asUnsigned = strtoull(text, &end, 10);
        } else {
            asSigned = strtoll(text, &end, 10);
        }
        if (errno != 0 || end == text || *end != '\0') {
            error = "field " + field.name + " expects a whole number";
            return out;
        }
        out.ok = true;
        return out;
    }
    error = protoTypeError(L, index, field, "a number");
    return out;
}

// The number of the enum's value named by the script string `name`, or null. Names are found by
// the strings' pointers (see EnumSchema::namePointers), by text in large enums.
const int32_t* protoEnumNumber(const pb::EnumSchema& enumType, const char* name)
{
    constexpr size_t kScanned = 16;
    if (enumType.namePointers.size() == enumType.values.size() && enumType.values.size() <= kScanned) {
        for (size_t i = 0; i < enumType.values.size(); ++i)
            if (enumType.namePointers[i] == name)
                return &enumType.values[i].first;
        return nullptr;
    }
    auto it = enumType.byName.find(name);
    return it == enumType.byName.end() ? nullptr : &it->second;
}

bool protoEncodeMessage(lua_State* L, const MessageSchema* schema, int table, ProtoWriter& w, int depth);

// The room a key and a value of fixed or varint width take: the key's padded bytes, written
// whole, and the longest value after the longest key.
constexpr size_t kProtoScalarRoom = sizeof(FieldSchema::keyBytes) + 10;

inline uint8_t* protoPutVarint(uint8_t* p, uint64_t value)
{
    while (value >= 0x80) {
        *p++ = static_cast<uint8_t>(value | 0x80);
        value >>= 7;
    }
    *p++ = static_cast<uint8_t>(value);
    return p;
}

inline uint8_t* protoPutFixed(uint8_t* p, uint64_t value, size_t bytes)
{
    static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "fixed-width values are written in place");
    std::memcpy(p, &value, bytes);
    return p + bytes;
}

// The whole number of a field from a script number within its type's range (32-bit, or 64-bit
// and exact), without the general checks of protoWhole (which also takes decimal texts and says
// what is wrong with any other value).
inline bool protoWhole32(lua_State* L, int index, int type, bool isUnsigned, int64_t& out)
{
    if (type != LUA_TNUMBER)
        return false;
    const double d = lua_tonumber(L, index);
    if (isUnsigned ? !(d >= 0 && d <= 4294967295.0) : !(d >= -2147483648.0 && d <= 2147483647.0))
        return false;
    out = static_cast<int64_t>(d);
    return static_cast<double>(out) == d;
}

inline bool protoWhole64(lua_State* L, int index, int type, bool isUnsigned, int64_t& out)
{
    if (type != LUA_TNUMBER)
        return false;
    const double d = lua_tonumber(L, index);
    if (!(d >= (isUnsigned ? 0 : -kProtoExactLimit) && d <= kProtoExactLimit))
        return false;
    out = static_cast<int64_t>(d);
    return static_cast<double>(out) == d;
}

// Writes the value at `index` (of script type `type`) for the field, after its key when `keyed`
// (not for the values of a packed run), at `p` in the writer's buffer, where the caller made
// room for kProtoScalarRoom bytes (strings and nested messages make their own); the position
// after it, or null with the reason in `w.error`. The position is the caller's local, `w.size`
// being brought up to it only where the writer itself writes. Inlined into the loops, which run
// it for every value.
inline __attribute__((always_inline)) uint8_t* protoEncodeValue(lua_State* L, const FieldSchema& field, int index,
                                                                int type, bool keyed, ProtoWriter& w, uint8_t* p,
                                                                int depth)
{
    int64_t s = 0;
    uint64_t u = 0;
    // The general reading of a whole number, which says what is wrong with any other value.
    auto whole = [&](double low, double high, bool isUnsigned) {
        const ProtoWholeNumber n = protoWhole(L, index, type, field, low, high, isUnsigned, w.error);
        s = n.asSigned;
        u = n.asUnsigned;
        return n.ok;
    };
    const size_t keyLength = keyed ? field.keyLength : 0;
    // The key, written whole with its padding (which the value then covers or which lies past
    // the end).
    auto scalar = [&] {
        std::memcpy(p, field.keyBytes, sizeof field.keyBytes);
        p += keyLength;
    };
    switch (field.type) {
    case pb::kTypeDouble:
    case pb::kTypeFloat: {
        if (type != LUA_TNUMBER) {
            w.error = protoTypeError(L, index, field, "a number");
            return nullptr;
        }
        const double d = lua_tonumber(L, index);
        scalar();
        if (field.type == pb::kTypeDouble) {
            uint64_t bits;
            std::memcpy(&bits, &d, sizeof bits);
            p = protoPutFixed(p, bits, 8);
        } else {
            const float f = static_cast<float>(d);
            uint32_t bits;
            std::memcpy(&bits, &f, sizeof bits);
            p = protoPutFixed(p, bits, 4);
        }
        break;
    }
    case pb::kTypeInt32:
    case pb::kTypeSInt32:
    case pb::kTypeSFixed32:
        if (!protoWhole32(L, index, type, false, s) &&
            !whole(-2147483648.0, 2147483647.0, false))
            return nullptr;
        scalar();
        if (field.type == pb::kTypeInt32)
            p = protoPutVarint(p, static_cast<uint64_t>(s)); // negative numbers take ten bytes, as the format says
        else if (field.type == pb::kTypeSInt32)
            p = protoPutVarint(p, (static_cast<uint32_t>(s) << 1) ^ static_cast<uint32_t>(static_cast<int32_t>(s) >> 31));
        else
            p = protoPutFixed(p, static_cast<uint32_t>(s), 4);
        break;
    case pb::kTypeUInt32:
    case pb::kTypeFixed32:
        if (protoWhole32(L, index, type, true, s))
            u = static_cast<uint64_t>(s);
        else if (!whole(0, 4294967295.0, true))
            return nullptr;
        scalar();
        p = field.type == pb::kTypeUInt32 ? protoPutVarint(p, u) : protoPutFixed(p, u, 4);
        break;
    case pb::kTypeInt64:
    case pb::kTypeSInt64:
    case pb::kTypeSFixed64:
        if (!protoWhole64(L, index, type, false, s) &&
            !whole(-9223372036854775808.0, 9223372036854775808.0, false))
            return nullptr;
        scalar();
        if (field.type == pb::kTypeInt64)
            p = protoPutVarint(p, static_cast<uint64_t>(s));
        else if (field.type == pb::kTypeSInt64)
            p = protoPutVarint(p, (static_cast<uint64_t>(s) << 1) ^ static_cast<uint64_t>(s >> 63));
        else
            p = protoPutFixed(p, static_cast<uint64_t>(s), 8);
        break;
    case pb::kTypeUInt64:
    case pb::kTypeFixed64:
        if (protoWhole64(L, index, type, true, s))
            u = static_cast<uint64_t>(s);
        else if (!whole(0, 18446744073709551616.0, true))
            return nullptr;
        scalar();
        p = field.type == pb::kTypeUInt64 ? protoPutVarint(p, u) : protoPutFixed(p, u, 8);
        break;
    case pb::kTypeBool:
        if (type != LUA_TBOOLEAN) {
            w.error = protoTypeError(L, index, field, "a boolean");
            return nullptr;
        }
        scalar();
        *p++ = lua_toboolean(L, index) ? 1 : 0;
        break;
    case pb::kTypeEnum:
        if (type == LUA_TSTRING) {
            const char* name = lua_tostring(L, index);
            const int32_t* number = protoEnumNumber(*field.enumType, name);
            if (!number) {
                w.error = "field " + field.name + ": " + name + " is no value of " + field.enumType->fullName;
                return nullptr;
            }
            s = *number;
        } else if (!protoWhole32(L, index, type, false, s) &&
                   !whole(-2147483648.0, 2147483647.0, false)) {
            return nullptr;
        }
        scalar();
        p = protoPutVarint(p, static_cast<uint64_t>(s));
        break;
    case pb::kTypeString:
    case pb::kTypeBytes: {
        if (type != LUA_TSTRING) {
            w.error = protoTypeError(L, index, field, "a string");
            return nullptr;
        }
        size_t size = 0;
        const char* text = lua_tolstring(L, index, &size);
        w.size = static_cast<size_t>(p - w.data);
        p = w.room(sizeof field.keyBytes + 10 + size);
        std::memcpy(p, field.keyBytes, sizeof field.keyBytes);
        p = protoPutVarint(p + keyLength, size);
        std::memcpy(p, text, size);
        return p + size;
    }
    case pb::kTypeMessage: {
        if (type != LUA_TTABLE) {
            w.error = protoTypeError(L, index, field, "a table");
            return nullptr;
        }
        if (depth >= kProtoMaxDepth) {
            w.error = "message nested too deeply (a table that holds itself?)";
            return nullptr;
        }
        w.size = static_cast<size_t>(p - w.data);
        w.append(reinterpret_cast<const char*>(field.keyBytes), keyLength);
        const size_t start = w.open();
        if (!protoEncodeMessage(L, field.message, index, w, depth + 1)) {
            w.error = field.name + "." + w.error;
            return nullptr;
        }
        w.close(start);
        return w.data + w.size;
    }
    default:
        w.error = "field " + field.name + " has an unsupported type";
        return nullptr;
    }
    return p;
}

// Writes a field that is not single from the value at `value` (of script type `type`, not nil)
// at `p`: a repeated field's values from the array there (a group is refused unless it holds
// nothing); the position after them, or null with the reason in `w.error`.
__attribute__((noinline)) uint8_t* protoEncodeOther(lua_State* L, const FieldSchema& field, int value, int type,
                                                    ProtoWriter& w, uint8_t* p, int depth)
{
    if (field.type == pb::kTypeGroup) {
        // Groups are not written; a repeated one that holds nothing, as decoding leaves it, has
        // nothing to write.
        if (field.repeated && type == LUA_TTABLE && lua_objlen(L, value) == 0)
            return p;
        w.error = "field " + field.name + " is a group, which is not supported";
        return nullptr;
    }
    if (type != LUA_TTABLE) {
        w.error = "repeated field " + field.name + " expects a table";
        return nullptr;
    }
    const int count = static_cast<int>(lua_objlen(L, value));
    w.size = static_cast<size_t>(p - w.data);
    const bool packed = field.packed && count > 0;
    size_t start = 0;
    if (packed) {
        w.key(field.number, 2);
        start = w.open();
    }
    for (int i = 1; i <= count; ++i) {
        lua_rawgeti(L, value, i);
        p = protoEncodeValue(L, field, lua_gettop(L), lua_type(L, -1), !packed, w, w.room(kProtoScalarRoom), depth);
        if (!p)
            return nullptr;
        w.size = static_cast<size_t>(p - w.data);
        lua_pop(L, 1);
    }
    if (packed)
        w.close(start);
    return w.data + w.size;
}

// Writes the fields of a message in number order, their values at stack slots from `first` on
// (kGot: in number order, as the type's getter gives them) or read one by one from the table at
// `table` (rawget). The write position and the end of the buffer are kept in locals, room for
// a scalar made by comparing them.
template <bool kGot>
bool protoEncodeFields(lua_State* L, const MessageSchema* schema, int table, int first, ProtoWriter& w, int depth)
{
    const FieldSchema* fields = schema->fields.data();
    const uint32_t* order = schema->numberOrder.data();
    const int fieldCount = static_cast<int>(schema->fields.size());
    uint8_t* p = w.data + w.size;
    uint8_t* limit = w.data + w.capacity;
    for (int k = 0; k < fieldCount; ++k) {
        const FieldSchema& field = fields[order[k]];
        int value = first + k;
        if (!kGot) {
            lua_rawgeti(L, LUA_REGISTRYINDEX, field.nameRef);
            lua_rawget(L, table);
            value = lua_gettop(L);
        }
        const int type = lua_type(L, value);
        if (type == LUA_TNIL) {
            if (field.required) {
                w.error = "required field " + field.name + " is missing";
                return false;
            }
        } else {
            if (__builtin_expect(field.single, 1)) {
                if (__builtin_expect(static_cast<size_t>(limit - p) < kProtoScalarRoom, 0)) {
                    w.size = static_cast<size_t>(p - w.data);
                    p = w.room(kProtoScalarRoom);
                }
                p = protoEncodeValue(L, field, value, type, true, w, p, depth);
            } else {
                p = protoEncodeOther(L, field, value, type, w, p, depth);
            }
            if (!p)
                return false;
            limit = w.data + w.capacity; // strings, messages and arrays may have moved the buffer
        }
        if (!kGot)
            lua_pop(L, 1);
    }
    w.size = static_cast<size_t>(p - w.data);
    return true;
}

// Writes the fields of the table at `table` in number order. The values of a table without a
// metatable come from the message type's getter (ProtoMade::Getter) in one call; else, or where
// the type has none, each is read by itself (rawget).
bool protoEncodeMessage(lua_State* L, const MessageSchema* schema, int table, ProtoWriter& w, int depth)
{
    const int fieldCount = static_cast<int>(schema->fields.size());
    // A function called from a script has LUA_MINSTACK free slots: the outermost message of a
    // type of few fields needs no more.
    if ((depth > 0 || fieldCount + 8 > LUA_MINSTACK) && !lua_checkstack(L, fieldCount + 8)) {
        w.error = "out of script stack";
        return false;
    }
    const int top = lua_gettop(L);
    bool ok;
    if (!lua_getmetatable(L, table) && protoPushMade(L, schema, ProtoMade::Getter)) {
        lua_pushvalue(L, table);
        lua_call(L, 1, fieldCount);
        ok = protoEncodeFields<true>(L, schema, table, top + 1, w, depth);
    } else {
        lua_settop(L, top);
        ok = protoEncodeFields<false>(L, schema, table, top + 1, w, depth);
    }
    if (!ok)
        return false;
    lua_settop(L, top);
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
    // One buffer reused by every call of this thread.
    static thread_local ProtoWriter writer;
    writer.size = 0;
    writer.room(1); // a buffer from the first call on, also for an empty message
    writer.error.clear();
    if (!protoEncodeMessage(L, schema, 2, writer, 0))
        return protoFail(L, base, writer.error);
    lua_settop(L, base);
    lua_pushlstring(L, reinterpret_cast<const char*>(writer.data), writer.size);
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
    int64_t valuesLeft = static_cast<int64_t>(state->decodeLimit);
    ProtoReader in{bytes, bytes + size, {}, &valuesLeft};
    // A table as the third argument is decoded into; anything else there is no concern of ours.
    const int into = base >= 3 && lua_type(L, 3) == LUA_TTABLE ? 3 : 0;
    if (!protoDecodeMessage(L, schema, in, 0, into))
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

// setDecodeLimit(values): the most values one decode may make (see kProtoDefaultDecodeLimit), a
// whole number from 1 to 2^53; a message that would make more gives nil and a message. Returns
// the limit it replaced. getDecodeLimit(): the limit.
int protoSetDecodeLimit(lua_State* L)
{
    ProtoState* state = protoState(L);
    const double values = luaL_checknumber(L, 1);
    if (!(values >= 1 && values <= kProtoExactLimit) || values != std::floor(values))
        return luaL_argerror(L, 1, "a whole number of values from 1 to 2^53 expected");
    lua_pushnumber(L, state->decodeLimit);
    state->decodeLimit = values;
    return 1;
}

int protoGetDecodeLimit(lua_State* L)
{
    lua_pushnumber(L, protoState(L)->decodeLimit);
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
        {"setDecodeLimit", protoSetDecodeLimit},
        {"getDecodeLimit", protoGetDecodeLimit},
        {nullptr, nullptr},
    };
    lua_newtable(L);
    const int module = lua_gettop(L);
    void* memory = lua_newuserdata(L, sizeof(ProtoState));
    auto* state = new (memory) ProtoState();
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
    pb::installCompiledDecode(L, module, -1, &state->decodeLimit);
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
