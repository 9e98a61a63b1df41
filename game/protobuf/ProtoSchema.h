// Message schemas for the script protobuf runtime: what the wire codec needs of each message
// type (fields by number, their types, labels, packing, defaults, nested and enum types), built
// once from descriptor sets that libprotobuf parses and checks.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace pb {

// Field types, numbered as in descriptor.proto.
enum FieldType : uint8_t {
    kTypeDouble = 1,
    kTypeFloat = 2,
    kTypeInt64 = 3,
    kTypeUInt64 = 4,
    kTypeInt32 = 5,
    kTypeFixed64 = 6,
    kTypeFixed32 = 7,
    kTypeBool = 8,
    kTypeString = 9,
    kTypeGroup = 10,
    kTypeMessage = 11,
    kTypeBytes = 12,
    kTypeUInt32 = 13,
    kTypeEnum = 14,
    kTypeSFixed32 = 15,
    kTypeSFixed64 = 16,
    kTypeSInt32 = 17,
    kTypeSInt64 = 18,
};

// The wire type a field of the type is written with (0 varint, 1 fixed 64-bit, 2 length-delimited,
// 3 group, 5 fixed 32-bit).
inline uint32_t wireTypeOf(FieldType type)
{
    switch (type) {
    case kTypeDouble:
    case kTypeFixed64:
    case kTypeSFixed64:
        return 1;
    case kTypeFloat:
    case kTypeFixed32:
    case kTypeSFixed32:
        return 5;
    case kTypeString:
    case kTypeBytes:
    case kTypeMessage:
        return 2;
    case kTypeGroup:
        return 3;
    default:
        return 0;
    }
}

struct EnumSchema {
    std::string fullName;
    std::vector<std::pair<int32_t, std::string>> values; // declaration order
    std::unordered_map<int32_t, size_t> byNumber;         // first value of each number
    std::unordered_map<std::string, int32_t> byName;
    std::vector<int> nameRefs; // script strings of the names (parallel to values), when interned
    // The text of those script strings (parallel to values): a script string equal to a name is
    // that very string, so a name is found by its pointer.
    std::vector<const char*> namePointers;
    // The script string of the first name of each number from 0 to kDirectNumbers - 1, by the
    // number, as far as the largest such number (a registry reference, or -2 where none).
    static constexpr int32_t kDirectNumbers = 256;
    std::vector<int> refByNumber;
};

struct MessageSchema;

struct FieldSchema {
    std::string name;
    uint32_t number = 0;
    FieldType type = kTypeInt32;
    bool repeated = false;
    bool packed = false;   // repeated scalars written packed
    bool required = false;
    bool single = true;      // neither repeated nor a group: one value of the field's type
    bool fillDefault = true; // decoding gives the default when the field is absent
    const MessageSchema* message = nullptr;
    const EnumSchema* enumType = nullptr;
    // The default value (of the matching kind).
    double defaultNumber = 0;
    int64_t defaultInt = 0;
    uint64_t defaultUInt = 0;
    bool defaultBool = false;
    std::string defaultText;
    int32_t defaultEnum = 0;
    int nameRef = 0; // script string of the name, when interned
    // The key of a single (not repeated) field that fits one byte (number below 16, not a
    // group), else kNoSingleKey: a byte equal to it starts a value of this field.
    static constexpr uint16_t kNoSingleKey = 0xFFFF;
    uint16_t singleKey = kNoSingleKey;
    // The bytes of the key a value of the field is written with (its number and declared wire
    // type; a packed run has its own), padded with zeros, and how many they are.
    uint8_t keyBytes[8] = {};
    uint8_t keyLength = 0;
};

struct MessageSchema {
    std::string fullName;
    // The script functions that the codec makes for the message type in the script state
    // (registry references, made on first use; -2, no reference, until then, -1 when one cannot
    // be made): the one that makes a decoded table from the fields' values, the one that sets
    // them in a given table, and the one that gives the fields' values of a table to encode.
    mutable int constructorRef = -2;
    mutable int fillerRef = -2;
    mutable int getterRef = -2;
    std::vector<FieldSchema> fields; // declaration order
    std::vector<uint32_t> numberOrder; // indices of the fields by ascending number (the order written)
    std::vector<uint32_t> repeatedFields; // indices of the repeated fields
    // The fields' single keys (FieldSchema::singleKey) in declaration order, and one more that
    // no byte equals: the decoder's look at the next field in order.
    std::vector<uint16_t> singleKeys;
    // Field index by number: a direct table for small numbers, a map for the rest.
    std::vector<int16_t> byNumber;
    std::unordered_map<uint32_t, int> byLargeNumber;

    const FieldSchema* find(uint32_t number) const
    {
        if (number < byNumber.size()) {
            const int index = byNumber[number];
            return index < 0 ? nullptr : &fields[static_cast<size_t>(index)];
        }
        auto it = byLargeNumber.find(number);
        return it == byLargeNumber.end() ? nullptr : &fields[static_cast<size_t>(it->second)];
    }
};

class SchemaRegistry {
public:
    SchemaRegistry();
    ~SchemaRegistry();
    SchemaRegistry(const SchemaRegistry&) = delete;
    SchemaRegistry& operator=(const SchemaRegistry&) = delete;

    // Adds every file of a serialized FileDescriptorSet (files already known are kept; a file
    // may come before the files it imports). False with the reason in `error` when the bytes
    // are no descriptor set or a file does not build; files built before the failure stay.
    bool registerDescriptorSet(const void* data, size_t size, std::string& error);

    // A message type by full name ("pkg.Msg", a leading "." allowed), or null.
    const MessageSchema* findMessage(const std::string& name);
    const EnumSchema* findEnum(const std::string& name);

    // Schemas made since the last call (to intern their names in a script state).
    std::vector<MessageSchema*> takeNewMessages();
    std::vector<EnumSchema*> takeNewEnums();

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

} // namespace pb
