// The bytes that encoding gives, set beside the C++ protobuf library's for the same message, for
// every kind of field: each case is a script table and the same message in the library's text
// format, encoded by the script module with the trace compiler on (its encoders made in
// scripts) and off (the encoder in C), and by the library from a dynamic message of the same
// descriptor set.
#include <gtest/gtest.h>

#include <google/protobuf/descriptor.h>
#include <google/protobuf/descriptor.pb.h>
#include <google/protobuf/dynamic_message.h>
#include <google/protobuf/io/coded_stream.h>
#include <google/protobuf/io/zero_copy_stream_impl_lite.h>
#include <google/protobuf/text_format.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "game/protobuf/LuaProtobuf.h"

extern "C" {
#include "lauxlib.h"
#include "lua.h"
#include "lualib.h"
}

namespace {

namespace gp = google::protobuf;

std::string readFixture(const std::string& name)
{
    std::ifstream file(std::string(ROOK_PROTO_FIXTURES) + name, std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

// The library's side: the descriptor sets in a pool, messages parsed from text and serialized
// (map entries in key order, as the scripts list them).
class Reference {
public:
    Reference()
    {
        for (const char* name : {"kinds.pb", "move.pb"}) {
            gp::FileDescriptorSet set;
            EXPECT_TRUE(set.ParseFromString(readFixture(name))) << name;
            for (const gp::FileDescriptorProto& file : set.file())
                EXPECT_NE(_pool.BuildFile(file), nullptr) << file.name();
        }
    }

    std::string encode(const std::string& type, const std::string& text)
    {
        const gp::Descriptor* descriptor = _pool.FindMessageTypeByName(type);
        EXPECT_NE(descriptor, nullptr) << type;
        if (!descriptor)
            return {};
        std::unique_ptr<gp::Message> message(_factory.GetPrototype(descriptor)->New());
        EXPECT_TRUE(gp::TextFormat::ParseFromString(text, message.get())) << text;
        std::string out;
        {
            gp::io::StringOutputStream stream(&out);
            gp::io::CodedOutputStream coded(&stream);
            coded.SetSerializationDeterministic(true);
            message->SerializeToCodedStream(&coded);
        }
        return out;
    }

private:
    gp::DescriptorPool _pool;
    gp::DynamicMessageFactory _factory{&_pool};
};

// The script side: a state with the module and the same descriptor sets.
class ScriptEncoder {
public:
    explicit ScriptEncoder(bool compiler)
    {
        L = luaL_newstate();
        luaL_openlibs(L);
        if (!compiler)
            luaL_dostring(L, "jit.off()");
        luaopen_protobuf_c(L);
        lua_setglobal(L, "pb");
        for (const char* name : {"kinds.pb", "move.pb"}) {
            const std::string bytes = readFixture(name);
            lua_getglobal(L, "pb");
            lua_getfield(L, -1, "register");
            lua_pushlstring(L, bytes.data(), bytes.size());
            lua_call(L, 1, 1);
            EXPECT_TRUE(lua_toboolean(L, -1)) << name;
            lua_settop(L, 0);
        }
    }
    ~ScriptEncoder() { lua_close(L); }
    ScriptEncoder(const ScriptEncoder&) = delete;
    ScriptEncoder& operator=(const ScriptEncoder&) = delete;

    // The bytes of the table (a script expression), or "error: ..." with the reason.
    std::string encode(const std::string& type, const std::string& table)
    {
        const std::string chunk = "local t = " + table + "\nreturn pb.encode(" + "'" + type + "', t)";
        if (luaL_dostring(L, chunk.c_str()) != 0) {
            const std::string error = std::string("error: ") + lua_tostring(L, -1);
            lua_settop(L, 0);
            return error;
        }
        std::string out;
        size_t size = 0;
        if (const char* bytes = lua_tolstring(L, 1, &size); bytes && lua_type(L, 1) == LUA_TSTRING)
            out.assign(bytes, size);
        else
            out = std::string("error: ") + (lua_tostring(L, 2) ? lua_tostring(L, 2) : "no bytes");
        lua_settop(L, 0);
        return out;
    }

    lua_State* L = nullptr;
};

std::string hex(const std::string& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
        out += ' ';
    }
    return out;
}

struct EncodeCase {
    const char* what;
    const char* type;
    const char* table; // a script expression
    const char* text;  // the library's text format; null: longTexts()
};

// The text of the case whose texts are too long to write out.
std::string longTexts()
{
    return "inner { b: \"" + std::string(300, 'z') + "\" } child { s: \"" + std::string(20000, 'y') + "\" } u32: 1";
}

const EncodeCase kEncodeCases[] = {
    {"nothing set", "kinds.All", "{}", ""},
    {"every scalar", "kinds.All",
     "{d = 1.5, f = 0.25, i64 = 1234567890123, u64 = 9007199254740992, i32 = 300, fx64 = 1099511627776, "
     "fx32 = 4000000000, b = true, s = 'h\\195\\169llo', by = '\\0\\1\\255', u32 = 4294967295, colour = 'BLUE', "
     "sfx32 = -7, sfx64 = -8, si32 = -3, si64 = -9000000000}",
     "d: 1.5 f: 0.25 i64: 1234567890123 u64: 9007199254740992 i32: 300 fx64: 1099511627776 fx32: 4000000000 "
     "b: true s: \"h\\303\\251llo\" by: \"\\000\\001\\377\" u32: 4294967295 colour: BLUE sfx32: -7 sfx64: -8 "
     "si32: -3 si64: -9000000000"},
    {"negative int32 and enum values take ten bytes", "kinds.All",
     "{i32 = -1, colour = 'NEGATIVE', with_default = -2147483648}",
     "i32: -1 colour: NEGATIVE with_default: -2147483648"},
    {"an enum given by number", "kinds.All", "{colour = 2}", "colour: BLUE"},
    {"zeros and defaults that are set are written", "kinds.All",
     "{d = 0, f = 0, i64 = 0, u64 = 0, i32 = 0, b = false, s = '', by = '', colour = 'RED', si32 = 0, "
     "with_default = 7}",
     "d: 0 f: 0 i64: 0 u64: 0 i32: 0 b: false s: \"\" by: \"\" colour: RED si32: 0 with_default: 7"},
    {"varint lengths at their edges", "kinds.All",
     "{u32 = 127, i32 = 128, u64 = 16383, i64 = 16384, fx32 = 2097151, sfx32 = 2147483647, si32 = 2147483647, "
     "two_byte_key = 268435455}",
     "u32: 127 i32: 128 u64: 16383 i64: 16384 fx32: 2097151 sfx32: 2147483647 si32: 2147483647 "
     "two_byte_key: 268435455"},
    {"64-bit extremes", "kinds.All",
     "{i64 = -9223372036854775808, u64 = 18446744073709549568, sfx64 = -9223372036854775808, "
     "si64 = 4503599627370496, fx64 = 9007199254740993}",
     "i64: -9223372036854775808 u64: 18446744073709549568 sfx64: -9223372036854775808 si64: 4503599627370496 "
     "fx64: 9007199254740992"},
    {"64-bit values as decimal texts", "kinds.All",
     "{u64 = '18446744073709551615', i64 = '-9223372036854775807', fx64 = '18446744073709551615', "
     "si64 = '-9223372036854775807', sfx64 = '9223372036854775807'}",
     "u64: 18446744073709551615 i64: -9223372036854775807 fx64: 18446744073709551615 "
     "si64: -9223372036854775807 sfx64: 9223372036854775807"},
    {"zigzag 64-bit beyond 2^52", "kinds.All", "{si64 = -9007199254740994}", "si64: -9007199254740994"},
    {"floating-point edges", "kinds.All", "{d = -0.0, f = 1e40, packed_d = {1/0, -1/0, 5e-324}}",
     "d: -0 f: inf packed_d: [inf, -inf, 5e-324]"},
    {"nested messages", "kinds.All",
     "{inner = {a = 1, b = 'x'}, child = {child = {i32 = 5, inner = {}}, s = 'mid'}}",
     "inner { a: 1 b: \"x\" } child { child { i32: 5 inner { } } s: \"mid\" }"},
    {"a nested message longer than 127 bytes", "kinds.All",
     "{inner = {b = string.rep('z', 300)}, child = {s = string.rep('y', 20000)}, u32 = 1}", nullptr},
    {"repeated fields packed and not", "kinds.All",
     "{packed_i32 = {1, -1, 300}, plain_i32 = {1, 2}, packed_d = {1.5, -2}, names = {'a', '', 'c'}, "
     "inners = {{a = 1}, {b = 'q'}, {}}, packed_si64 = {-1, 1, -4503599627370496}, "
     "colours = {'RED', 'BLUE', 'NEGATIVE', 1}, flags = {true, false, true}, packed_fx32 = {1, 4294967295}, "
     "plain_u64 = {0, 18446744073709549568}}",
     "packed_i32: [1, -1, 300] plain_i32: [1, 2] packed_d: [1.5, -2] names: [\"a\", \"\", \"c\"] "
     "inners { a: 1 } inners { b: \"q\" } inners { } packed_si64: [-1, 1, -4503599627370496] "
     "colours: [RED, BLUE, NEGATIVE, GREEN] flags: [true, false, true] packed_fx32: [1, 4294967295] "
     "plain_u64: [0, 18446744073709549568]"},
    {"empty repeated fields write nothing", "kinds.All", "{packed_i32 = {}, names = {}, inners = {}}", ""},
    {"maps as arrays of entries", "kinds.All",
     "{counts = {{key = 'a', value = 1}, {key = 'b', value = 0}}, by_id = {{key = -1, value = {a = 2}}, "
     "{key = 7, value = {}}}}",
     "counts { key: \"a\" value: 1 } counts { key: \"b\" value: 0 } by_id { key: -1 value { a: 2 } } "
     "by_id { key: 7 value { } }"},
    {"a oneof member set to zero", "kinds.All", "{pick_number = 0}", "pick_number: 0"},
    {"a oneof message member", "kinds.All", "{pick_inner = {}}", "pick_inner { }"},
    {"fields written in number order, keys of two and five bytes", "kinds.All",
     "{declared_first = 'first', five_byte_key = 'far', two_byte_key = 1, d = 2}",
     "d: 2 declared_first: \"first\" two_byte_key: 1 five_byte_key: \"far\""},
    {"proto3: packed by default and a oneof member", "game3.Move",
     "{x = 3, y = -4, path = {1, 2, 300}, who = 'me', npc = 0}",
     "x: 3 y: -4 path: [1, 2, 300] who: \"me\" npc: 0"},
    {"proto3: ten fields", "game3.Chat",
     "{id = 42, sender = 1234567890123, sender_name = 'Ada', text = 'meet at the gate', channel = 3, "
     "kind = 'KIND_CHAT', sent_at = 1700000000.5, urgent = true, mood = -2, extra = '\\1\\2\\3'}",
     "id: 42 sender: 1234567890123 sender_name: \"Ada\" text: \"meet at the gate\" channel: 3 kind: KIND_CHAT "
     "sent_at: 1700000000.5 urgent: true mood: -2 extra: \"\\001\\002\\003\""},
};

TEST(ProtobufEncodeBytes, EveryKindOfFieldEncodesAsTheCppLibraryDoes)
{
    Reference reference;
    ScriptEncoder compiled(true), inC(false);
    for (const EncodeCase& c : kEncodeCases) {
        const std::string text = c.text ? c.text : longTexts();
        const std::string expected = reference.encode(c.type, text);
        ASSERT_EQ(expected.empty(), text.empty()) << c.what;
        const std::string fromScripts = compiled.encode(c.type, c.table);
        const std::string fromC = inC.encode(c.type, c.table);
        EXPECT_EQ(hex(fromScripts), hex(expected)) << c.what << " (compiler on)";
        EXPECT_EQ(hex(fromC), hex(expected)) << c.what << " (compiler off)";
    }
}

// Tables that both encoders refuse: the same reason either way (the encoders made in scripts
// give them to the encoder in C, which says what is wrong).
TEST(ProtobufEncodeBytes, RefusalsAreTheSameWithAndWithoutTheCompiler)
{
    const char* const tables[] = {
        "{i32 = 1.5}",           "{i32 = 2147483648}",  "{u32 = -1}",          "{u64 = 18446744073709551616}",
        "{i64 = 'x'}",           "{b = 1}",             "{s = 5}",             "{colour = 'PURPLE'}",
        "{inner = 'x'}",         "{inner = {a = true}}", "{packed_i32 = {1, 'x'}}", "{names = 5}",
        "{d = '1'}",             "{f = {}}",            "{inners = {{a = 1}, 7}}", "{fx32 = 4294967296}",
        "{si32 = -2147483649}",  "{i32 = 0/0}",         "{u32 = 1/0}",
    };
    ScriptEncoder compiled(true), inC(false);
    for (const char* table : tables) {
        const std::string a = compiled.encode("kinds.All", table);
        const std::string b = inC.encode("kinds.All", table);
        EXPECT_EQ(a.rfind("error: ", 0), 0u) << table << " gave bytes " << hex(a);
        EXPECT_EQ(a, b) << table;
    }
}

// A table with a metatable is encoded from its own fields alone, as a plain table holding the
// same: what its metamethods would give is not read, at the top, in a nested message and in a
// repeated field, by both encoders.
TEST(ProtobufEncodeBytes, TablesWithMetatablesGiveTheirOwnFieldsOnly)
{
    const char* const given = "local function hiding(t) return setmetatable(t, {__index = function(_, k) "
                              "return k == 'i32' and 7 or k == 'a' and 8 or 'hidden' end, "
                              "__metatable = 'locked'}) end\n";
    struct Case {
        const char* withMetatables;
        const char* plain;
    };
    const Case cases[] = {
        {"hiding({s = 'own', d = 1.5})", "{s = 'own', d = 1.5}"},
        {"hiding({})", "{}"},
        {"{inner = hiding({b = 'x'}), i32 = 3}", "{inner = {b = 'x'}, i32 = 3}"},
        {"{names = hiding({'x', 'y'}), inners = {hiding({b = 'z'})}}", "{names = {'x', 'y'}, inners = {{b = 'z'}}}"},
        {"{packed_i32 = hiding({1, 2, 3})}", "{packed_i32 = {1, 2, 3}}"},
    };
    ScriptEncoder compiled(true), inC(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.withMetatables);
        const std::string plain = inC.encode("kinds.All", c.plain);
        ASSERT_NE(plain.rfind("error: ", 0), 0u) << plain;
        const std::string table = std::string("(function() ") + given + "return " + c.withMetatables + " end)()";
        for (ScriptEncoder* side : {&compiled, &inC})
            EXPECT_EQ(hex(side->encode("kinds.All", table)), hex(plain)) << (side == &inC ? "in C" : "compiled");
    }
}

// In a loop that the trace compiler compiles, messages whose whole numbers take every length of
// varint (from one byte to ten, at each length's edges, positive and negative), with texts of
// lengths on both sides of the one-byte length prefix, in packed runs and in nested messages,
// come out of the encoders made in scripts as the encoder in C writes them, message for message:
// the compiled code takes them along other paths than those it was made for.
TEST(ProtobufEncodeBytes, CompiledLoopsEncodeValuesOfEveryLengthAsTheEncoderInC)
{
    ScriptEncoder side(true);
    const char* script = R"(
        assert(jit.status(), "the trace compiler runs")
        local cencode
        for i = 1, 16 do
            local name, value = debug.getupvalue(pb.encode, i)
            if name == "cencode" then cencode = value end
        end
        local unsigned = {0, 1, 127, 128, 16383, 16384, 2097151, 2097152, 268435455, 268435456, 2147483647,
                          2147483648, 4294967295}
        local signed = {0, 1, -1, 63, 64, -64, -65, 8191, 8192, -8193, 1048575, 1048576, -1048577, 2147483647,
                        -2147483648}
        local function hex(s) return (s:gsub(".", function(c) return string.format("%02x ", c:byte()) end)) end
        for round = 1, 400 do
            for k = 1, #unsigned do
                local u, s = unsigned[(k + round) % #unsigned + 1], signed[(k * 7 + round) % #signed + 1]
                local t = {u32 = u, i32 = s, si32 = signed[(k + round * 3) % #signed + 1],
                           colour = k % 2 == 0 and "NEGATIVE" or "BLUE", s = string.rep("x", (k * 37 + round) % 300),
                           packed_i32 = {s, u % 2147483648}, inner = {a = s, b = string.rep("y", round % 130)}}
                local a, b = pb.encode("kinds.All", t), cencode("kinds.All", t)
                if a ~= b then
                    error(string.format("round %d, u32 %d, i32 %d: %s against %s", round, u, s, hex(a or "nil"),
                                        hex(b or "nil")))
                end
            end
        end
        return true
    )";
    EXPECT_EQ(luaL_dostring(side.L, script), 0) << lua_tostring(side.L, -1);
}

// The common forms are encoded by the encoders made in scripts; the encoder in C runs only for
// what they give up on, and for everything while the compiler is switched off.
TEST(ProtobufEncodeBytes, ScriptEncodersTakeWellFormedMessagesThemselves)
{
    ScriptEncoder side(true);
    const char* script = R"(
        local cencode
        for i = 1, 16 do
            local name, value = debug.getupvalue(pb.encode, i)
            if name == "cencode" then cencode = value end
        end
        assert(cencode, "the encoder in C behind encode")
        local function calls(name, t)
            local n = 0
            debug.sethook(function() if debug.getinfo(2, "f").func == cencode then n = n + 1 end end, "c")
            local bytes, err = pb.encode(name, t)
            debug.sethook()
            return n, bytes, err
        end
        local all = {d = 1, i32 = -5, s = "s", inner = {a = 1}, packed_i32 = {1, 2}, names = {"x"},
                     counts = {{key = "k", value = 1}}, colour = "NEGATIVE", u64 = 5, si64 = -7}
        local n, bytes = calls("kinds.All", all)
        assert(bytes and n == 0, "a well-formed message went to the encoder in C")
        n, bytes = calls("kinds.All", {u64 = "18446744073709551615"})
        assert(bytes and n == 1, "a decimal text goes to the encoder in C")
        local err
        n, bytes, err = calls("kinds.All", {i32 = "x"})
        assert(not bytes and err and n == 1, "a wrong value goes to the encoder in C")
        jit.off()
        n, bytes = calls("kinds.All", all)
        assert(bytes and n == 1, "the encoder in C while the compiler is off")
        jit.on()
        n, bytes = calls("kinds.All", all)
        assert(bytes and n == 0, "the script encoders with the compiler back on")
        -- Registering types forgets the encoders made, which are made again.
        assert(pb.register(pb_bytes))
        n, bytes = calls("kinds.All", all)
        assert(bytes and n == 0, "the script encoders after a registration")
        return true
    )";
    const std::string kinds = readFixture("kinds.pb");
    lua_pushlstring(side.L, kinds.data(), kinds.size());
    lua_setglobal(side.L, "pb_bytes");
    EXPECT_EQ(luaL_dostring(side.L, script), 0) << lua_tostring(side.L, -1);
}

} // namespace
