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

int fuzzProtobufMessage(const uint8_t* data, size_t size)
{
    static const std::string descriptors = gameFuzzDescriptorSet();
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    luaopen_protobuf_c(L);
    const int module = lua_gettop(L);
    lua_getfield(L, module, "register");
    lua_pushlstring(L, descriptors.data(), descriptors.size());
    lua_call(L, 1, 1);
    if (!lua_toboolean(L, -1))
        abort();
    lua_pop(L, 1);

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
