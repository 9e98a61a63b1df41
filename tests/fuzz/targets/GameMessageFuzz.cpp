// Fuzz entry points for what the game receives from its servers: the frame reader of the
// socket transport, and the protobuf decoder of the script module.
#include <google/protobuf/descriptor.pb.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "game/net/Frame.h"
#include "game/protobuf/LuaProtobuf.h"
#include "tests/fuzz/FuzzTargets.h"

extern "C" {
#include "lauxlib.h"
#include "lua.h"
#include "lualib.h"
}

namespace {

namespace gp = google::protobuf;

// A proto2 file with one message holding every field type, packed and unpacked repeated
// fields, an enum, and itself (singular and repeated).
std::string gameFuzzDescriptorSet()
{
    gp::FileDescriptorSet set;
    gp::FileDescriptorProto* file = set.add_file();
    file->set_name("fuzz.proto");
    file->set_package("fuzz");
    gp::EnumDescriptorProto* kind = file->add_enum_type();
    kind->set_name("Kind");
    for (int i = 0; i < 3; ++i) {
        gp::EnumValueDescriptorProto* value = kind->add_value();
        value->set_name("K" + std::to_string(i));
        value->set_number(i * 5);
    }
    gp::DescriptorProto* message = file->add_message_type();
    message->set_name("Msg");
    const gp::FieldDescriptorProto::Type types[] = {
        gp::FieldDescriptorProto::TYPE_INT32,   gp::FieldDescriptorProto::TYPE_INT64,
        gp::FieldDescriptorProto::TYPE_UINT32,  gp::FieldDescriptorProto::TYPE_UINT64,
        gp::FieldDescriptorProto::TYPE_SINT32,  gp::FieldDescriptorProto::TYPE_SINT64,
        gp::FieldDescriptorProto::TYPE_FIXED32, gp::FieldDescriptorProto::TYPE_FIXED64,
        gp::FieldDescriptorProto::TYPE_SFIXED32, gp::FieldDescriptorProto::TYPE_SFIXED64,
        gp::FieldDescriptorProto::TYPE_FLOAT,   gp::FieldDescriptorProto::TYPE_DOUBLE,
        gp::FieldDescriptorProto::TYPE_BOOL,    gp::FieldDescriptorProto::TYPE_STRING,
        gp::FieldDescriptorProto::TYPE_BYTES,   gp::FieldDescriptorProto::TYPE_ENUM,
    };
    int number = 1;
    auto add = [&](gp::FieldDescriptorProto::Type type, gp::FieldDescriptorProto::Label label, bool packed) {
        gp::FieldDescriptorProto* field = message->add_field();
        field->set_name("f" + std::to_string(number));
        field->set_number(number++);
        field->set_type(type);
        field->set_label(label);
        if (type == gp::FieldDescriptorProto::TYPE_ENUM)
            field->set_type_name(".fuzz.Kind");
        if (type == gp::FieldDescriptorProto::TYPE_MESSAGE)
            field->set_type_name(".fuzz.Msg");
        if (packed)
            field->mutable_options()->set_packed(true);
    };
    for (auto type : types)
        add(type, gp::FieldDescriptorProto::LABEL_OPTIONAL, false);
    for (auto type : types)
        add(type, gp::FieldDescriptorProto::LABEL_REPEATED,
            type != gp::FieldDescriptorProto::TYPE_STRING && type != gp::FieldDescriptorProto::TYPE_BYTES &&
                number % 2 == 0);
    add(gp::FieldDescriptorProto::TYPE_MESSAGE, gp::FieldDescriptorProto::LABEL_OPTIONAL, false);
    add(gp::FieldDescriptorProto::TYPE_MESSAGE, gp::FieldDescriptorProto::LABEL_REPEATED, false);
    std::string bytes;
    set.SerializeToString(&bytes);
    return bytes;
}

} // namespace

int fuzzGameFrames(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    // Byte 0: the maximum frame length (20 + byte * 4); byte 1: the size of each piece fed.
    net::FrameReader reader(20 + data[0] * 4u);
    const size_t piece = data[1] == 0 ? size : data[1];
    std::vector<net::Frame> frames;
    for (size_t at = 2; at < size; at += piece) {
        const size_t n = std::min(piece, size - at);
        if (reader.feed(reinterpret_cast<const char*>(data) + at, n, frames) != net::FrameReader::Status::Ok)
            break;
    }
    for (const net::Frame& frame : frames)
        if (frame.payload.size() + 20 > 20 + data[0] * 4u)
            abort();
    return 0;
}

namespace {

// A state with the module and the fuzz message registered; with the trace compiler switched off
// when `compiler` is false, so that only the decoder in C runs. The module is left on the stack.
lua_State* protobufFuzzState(bool compiler)
{
    static const std::string descriptors = gameFuzzDescriptorSet();
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    if (!compiler && luaL_dostring(L, "jit.off()") != 0)
        abort();
    luaopen_protobuf_c(L);
    lua_getfield(L, -1, "register");
    lua_pushlstring(L, descriptors.data(), descriptors.size());
    lua_call(L, 1, 1);
    if (!lua_toboolean(L, -1))
        abort();
    lua_pop(L, 1);
    return L;
}

// The outcome of decoding the bytes as text: "ok" and the table (keys sorted, numbers to 17
// digits), or "error" and the message. Decoding into a table (one of defaults with a key of no
// field) gives the same: the table itself with the same fields and the key kept, or the same
// failure with the table as it was; aborts where it does not.
std::string protobufFuzzOutcome(lua_State* L, const uint8_t* data, size_t size)
{
    static const char* const show = R"(
        local function canonical(v)
            if type(v) == "number" then return string.format("%.17g", v) end
            if type(v) == "string" then return string.format("%q", v) end
            if type(v) ~= "table" then return tostring(v) end
            local keys = {}
            for k in pairs(v) do keys[#keys + 1] = k end
            table.sort(keys, function(a, b) return tostring(a) < tostring(b) end)
            local parts = {}
            for _, k in ipairs(keys) do parts[#parts + 1] = tostring(k) .. "=" .. canonical(v[k]) end
            return "{" .. table.concat(parts, ",") .. "}"
        end
        local decode, bytes = ...
        local t, err = decode("fuzz.Msg", bytes)
        local into = assert(decode("fuzz.Msg", ""))
        into[" no field"] = "kept"
        local before = canonical(into)
        local u, err2 = decode("fuzz.Msg", bytes, into)
        local alike
        if t then
            into[" no field"] = nil
            alike = rawequal(u, into) and canonical(into) == canonical(t)
        else
            alike = u == nil and err2 == err and canonical(into) == before
        end
        return t and "ok " .. canonical(t) or "error " .. tostring(err), alike
    )";
    if (luaL_loadstring(L, show) != 0)
        abort();
    lua_getfield(L, -2, "decode");
    lua_pushlstring(L, reinterpret_cast<const char*>(data), size);
    lua_call(L, 2, 2);
    if (!lua_toboolean(L, -1))
        abort();
    std::string outcome = lua_tostring(L, -2);
    lua_pop(L, 2);
    return outcome;
}

} // namespace

int fuzzProtobufMessage(const uint8_t* data, size_t size)
{
    // The decoders made in scripts (where the trace compiler runs) and the decoder in C decode
    // every input alike.
    lua_State* plain = protobufFuzzState(false);
    const std::string expected = protobufFuzzOutcome(plain, data, size);
    lua_close(plain);
    lua_State* L = protobufFuzzState(true);
    if (protobufFuzzOutcome(L, data, size) != expected)
        abort();
    const int module = lua_gettop(L);

    // Decode; what decodes must encode and decode again.
    lua_getfield(L, module, "decode");
    lua_pushliteral(L, "fuzz.Msg");
    lua_pushlstring(L, reinterpret_cast<const char*>(data), size);
    lua_call(L, 2, 2);
    if (lua_istable(L, -2)) {
        lua_pop(L, 1);
        const int table = lua_gettop(L);
        lua_getfield(L, module, "encode");
        lua_pushliteral(L, "fuzz.Msg");
        lua_pushvalue(L, table);
        lua_call(L, 2, 2);
        if (!lua_isstring(L, -2))
            abort();
        lua_pop(L, 1);
        lua_getfield(L, module, "decode");
        lua_pushliteral(L, "fuzz.Msg");
        lua_pushvalue(L, -3);
        lua_call(L, 2, 2);
        if (!lua_istable(L, -2))
            abort();
    } else if (!lua_isstring(L, -1)) {
        abort(); // a failure always says why
    }
    lua_close(L);
    return 0;
}
