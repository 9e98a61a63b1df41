// The script module "protobuf.c": protobuf messages for scripts.
//
//   ok, err    = protobuf.register(descriptorSetBytes)   a serialized FileDescriptorSet
//   bytes, err = protobuf.encode("pkg.Msg", table)
//   table, err = protobuf.decode("pkg.Msg", bytes [, into])
//   protobuf.has("pkg.Msg")
//   previous   = protobuf.setDecodeLimit(values)          the most values one decode makes
//   values     = protobuf.getDecodeLimit()
//
// Tables use the fields' names. Repeated fields are arrays; nested messages are tables; enums
// are their value names (numbers are accepted when encoding, and unknown numbers decode as
// numbers); 64-bit integers are numbers while exact (|v| <= 2^53) and decimal texts beyond;
// bytes and strings are script strings, the bytes as they come (texts are not checked for UTF-8
// either way). Decoding fills absent fields with their defaults
// (declared or zero; empty arrays for repeated fields), except nested messages and the members
// of a oneof, which stay nil. Given a table `into`, decode sets the message's fields in it as a
// new table would hold them (those a new table would not hold to nil; keys of no field stay) and
// returns it, and a message that fails leaves it as it was; nested messages and repeated fields
// still get tables of their own. Every failure (an unknown type, a malformed message, a value of the
// wrong kind) gives nil and a message, never a script error.
//
// A decode makes at most the decode limit's values (a million unless the script sets another):
// a message counts one and one for each of its fields (a default is a value too), an entry of a
// repeated field one; a message that would make more gives nil and a message, as one nested
// more than 64 levels deep does, so that no message of a frame costs the script heap and the
// frame much more than its size. The limit is the script state's; a wrong one (not a whole
// number from 1 to 2^53) is a script error.
#pragma once

struct lua_State;

// Registers the module as the global table "protobuf.c" (and as a loaded module) and leaves
// the table on the stack. Each script state has its own registered types.
extern "C" int luaopen_protobuf_c(lua_State* L);
