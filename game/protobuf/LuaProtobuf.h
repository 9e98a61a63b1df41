// The script module "protobuf.c": protobuf messages for scripts.
//
//   ok, err    = protobuf.register(descriptorSetBytes)   a serialized FileDescriptorSet
//   bytes, err = protobuf.encode("pkg.Msg", table)
//   table, err = protobuf.decode("pkg.Msg", bytes [, into])
//   protobuf.has("pkg.Msg")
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
#pragma once

struct lua_State;

// Registers the module as the global table "protobuf.c" (and as a loaded module) and leaves
// the table on the stack. Each script state has its own registered types.
extern "C" int luaopen_protobuf_c(lua_State* L);
