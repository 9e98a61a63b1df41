/*
 * Turns serialized protobuf descriptor sets into plain schema objects that are looked up by full
 * type name. registerDescriptorSet builds the files of a set into one descriptor pool, in as many
 * passes as their imports need, and then walks the types of the files built; messageFor and
 * enumFor make a schema for each type not yet known. The maps in Impl own the schemas, while
 * fields, the lists of new types and callers hold plain pointers to them. Each schema made is also
 * noted in a list, which takeNewMessages and takeNewEnums hand over and empty.
 */
#include "game/protobuf/ProtoSchema.h"

#include <algorithm>

#include <google/protobuf/descriptor.h>
#include <google/protobuf/descriptor.pb.h>

namespace pb {

namespace gp = google::protobuf;

namespace {

// Collects the first build error of a file as text.
class SchemaErrorCollector : public gp::DescriptorPool::ErrorCollector {
public:
    // Later errors leave the text alone, since it can no longer be empty once the separator is in
    // it. With an element the text reads like "a.proto: pkg.Type.field: message"; without one the
    // middle part is left out.
    void AddError(const std::string& filename, const std::string& element, const gp::Message*, ErrorLocation,
                  const std::string& message) override
    {
        if (text.empty())
            text = filename + ": " + (element.empty() ? "" : element + ": ") + message;
    }
    // Empty as long as no error was reported; registerDescriptorSet then falls back on a message
    // of its own.
    std::string text;
};

} // namespace

// Schemas are held through unique_ptr, so a plain pointer to one stays valid when a map rehashes,
// and no entry is removed while the registry lives. The descriptors in use belong to `pool`.
struct SchemaRegistry::Impl {
    // Keeps the files of all registrations, so a later set can import a file that an earlier one
    // brought.
    gp::DescriptorPool pool;
    // Keyed by the full name as protobuf gives it, without a leading dot; the find functions strip
    // one from the name they are asked for.
    std::unordered_map<std::string, std::unique_ptr<MessageSchema>> messages;
    std::unordered_map<std::string, std::unique_ptr<EnumSchema>> enums;
    // Schemas made since the last takeNewMessages, in the order they were first reached; owned by
    // the map above.
    std::vector<MessageSchema*> newMessages;
    std::vector<EnumSchema*> newEnums;
    // Schemas in the map whose fields are still to be set, each with its descriptor. messageFor
    // works the list down to empty before it returns.
    std::vector<std::pair<MessageSchema*, const gp::Descriptor*>> unfilled;

    // An enum refers to no other type, so its schema is completed at once and needs no waiting
    // list.
    EnumSchema* enumFor(const gp::EnumDescriptor* descriptor)
    {
        auto it = enums.find(descriptor->full_name());
        if (it != enums.end())
            return it->second.get();
        auto schema = std::make_unique<EnumSchema>();
        schema->fullName = descriptor->full_name();
        for (int i = 0; i < descriptor->value_count(); ++i) {
            const gp::EnumValueDescriptor* value = descriptor->value(i);
            // Stores the position the value is about to take in `values`, so this has to come
            // before the value is appended. For NONE = 0 and RED = 5 the entries are 0 to position
            // 0 and 5 to position 1.
            schema->byNumber.emplace(value->number(), schema->values.size());
            schema->byName.emplace(value->name(), value->number());
            schema->values.emplace_back(value->number(), value->name());
        }
        // Taken before the move below, which leaves `schema` null; the name used as the key is
        // read through this pointer.
        EnumSchema* raw = schema.get();
        enums.emplace(raw->fullName, std::move(schema));
        newEnums.push_back(raw);
        return raw;
    }

    // The schema of the type, made whole with every type it reaches that is new. The types that
    // its fields name and the types nested in it wait in a list of their own to be filled in,
    // rather than each being made by a nested call: a chain of types, each holding the next,
    // may be of any length.
    MessageSchema* messageFor(const gp::Descriptor* descriptor)
    {
        MessageSchema* schema = schemaFor(descriptor);
        // For a type A with a field of type B, and B with a field of type A: A is taken out and
        // filled, which queues B; B is filled and finds A in the map, so nothing is queued and the
        // loop ends. For a type already known the list is empty and the loop does not run.
        while (!unfilled.empty()) {
            // A copy, not a reference: the entry is removed before fill runs, and fill appends to
            // this same vector.
            const auto next = unfilled.back();
            unfilled.pop_back();
            fill(next.first, next.second);
        }
        return schema;
    }

    // The type's schema; a new one is in the map (so that recursive types find themselves) and
    // waits in `unfilled` for its fields.
    MessageSchema* schemaFor(const gp::Descriptor* descriptor)
    {
        auto it = messages.find(descriptor->full_name());
        if (it != messages.end())
            return it->second.get();
        auto owned = std::make_unique<MessageSchema>();
        MessageSchema* schema = owned.get();
        schema->fullName = descriptor->full_name();
        // The move hands over ownership only; the schema stays where it is on the heap, so
        // `schema` remains good.
        messages.emplace(schema->fullName, std::move(owned));
        newMessages.push_back(schema);
        unfilled.emplace_back(schema, descriptor);
        return schema;
    }

    // Sets the fields first and then derives the lookup tables from them. It must run once per
    // schema, because the key bytes, repeatedFields and singleKeys are appended to; schemaFor
    // ensures this by queuing a type only when it creates it.
    void fill(MessageSchema* schema, const gp::Descriptor* descriptor)
    {
        // Sized once up front, so the references to fields taken below stay valid; a field's
        // position here is the index that all the tables below use.
        schema->fields.resize(static_cast<size_t>(descriptor->field_count()));
        for (int i = 0; i < descriptor->field_count(); ++i) {
            const gp::FieldDescriptor* fd = descriptor->field(i);
            FieldSchema& field = schema->fields[static_cast<size_t>(i)];
            field.name = fd->name();
            field.number = static_cast<uint32_t>(fd->number());
            // The cast relies on FieldType having the same numbers as protobuf's own field types.
            field.type = static_cast<FieldType>(fd->type());
            field.repeated = fd->is_repeated();
            // The effective setting, which includes the syntax's default: in proto3 a repeated
            // numeric field is packed without saying so.
            field.packed = fd->is_packed();
            field.required = fd->is_required();
            field.single = !field.repeated && field.type != kTypeGroup;
            // False for members of a oneof written in the schema. The oneof that protobuf makes up
            // for a proto3 `optional` field does not count as real, so such a field gets true.
            field.fillDefault = fd->real_containing_oneof() == nullptr;
            // Each accessor fits one C++ type only, so the choice goes by cpp_type, which joins
            // field types stored alike: sint32 and sfixed32 come under INT32, and bytes under
            // STRING. Without a default in the schema the accessors give zero, false or empty
            // text.
            switch (fd->cpp_type()) {
            case gp::FieldDescriptor::CPPTYPE_INT32:
                field.defaultInt = fd->default_value_int32();
                break;
            case gp::FieldDescriptor::CPPTYPE_INT64:
                field.defaultInt = fd->default_value_int64();
                break;
            case gp::FieldDescriptor::CPPTYPE_UINT32:
                field.defaultUInt = fd->default_value_uint32();
                break;
            case gp::FieldDescriptor::CPPTYPE_UINT64:
                field.defaultUInt = fd->default_value_uint64();
                break;
            case gp::FieldDescriptor::CPPTYPE_DOUBLE:
                field.defaultNumber = fd->default_value_double();
                break;
            case gp::FieldDescriptor::CPPTYPE_FLOAT:
                field.defaultNumber = fd->default_value_float();
                break;
            case gp::FieldDescriptor::CPPTYPE_BOOL:
                field.defaultBool = fd->default_value_bool();
                break;
            case gp::FieldDescriptor::CPPTYPE_STRING:
                field.defaultText = fd->default_value_string();
                break;
            case gp::FieldDescriptor::CPPTYPE_ENUM:
                field.enumType = enumFor(fd->enum_type());
                // Without a default in the schema this is the first value listed, whose number
                // need not be 0 in proto2.
                field.defaultEnum = fd->default_value_enum()->number();
                break;
            case gp::FieldDescriptor::CPPTYPE_MESSAGE:
                // Groups come here too. The schema may still be without fields at this point; only
                // its address is needed, and messageFor's loop fills it later.
                field.message = schemaFor(fd->message_type());
                break;
            }
        }
        for (size_t i = 0; i < schema->fields.size(); ++i) {
            FieldSchema& field = schema->fields[i];
            // Below 16 the key fits in one byte: number 15 with wire type 2 gives 15 * 8 + 2 =
            // 122, while number 16 would start at 128. Other fields keep the value that singleKey
            // starts with.
            if (!field.repeated && field.type != kTypeGroup && field.number < 16)
                field.singleKey = static_cast<uint16_t>(field.number << 3 | wireTypeOf(field.type));
            // Writes the key as a varint, low seven bits first, with the high bit set on all bytes
            // but the last. Number 100 with wire type 2 gives 802, stored as 0xA2 0x06. The wire
            // type comes from the field type alone, so for a packed field these bytes hold the key
            // of a single element, not that of the packed block.
            for (uint64_t key = static_cast<uint64_t>(field.number) << 3 | wireTypeOf(field.type);;) {
                field.keyBytes[field.keyLength++] = static_cast<uint8_t>(key < 0x80 ? key : (key & 0x7F) | 0x80);
                if ((key >>= 7) == 0)
                    break;
            }
            if (field.repeated)
                schema->repeatedFields.push_back(static_cast<uint32_t>(i));
            // One entry for each field, whether it has a one-byte key or not, so that positions
            // match those in `fields`.
            schema->singleKeys.push_back(field.singleKey);
        }
        // An extra entry behind the last field: reading the key at position fields.size() stays
        // within the vector and gives the value for no key.
        schema->singleKeys.push_back(FieldSchema::kNoSingleKey);
        schema->numberOrder.resize(schema->fields.size());
        for (size_t i = 0; i < schema->fields.size(); ++i)
            schema->numberOrder[i] = static_cast<uint32_t>(i);
        // Sorts positions and leaves `fields` in declaration order: fields numbered 5, 1, 3 give
        // the order 1, 2, 0. Numbers are unique within a type, so no ties arise.
        std::sort(schema->numberOrder.begin(), schema->numberOrder.end(), [schema](uint32_t a, uint32_t b) {
            return schema->fields[a].number < schema->fields[b].number;
        });
        // One past the largest field number below 1024, or 0 when there is none. Fields numbered
        // 1, 3 and 2000 give 4: byNumber becomes -1, 0, -1, 1, and 2000 goes to byLargeNumber with
        // position 2.
        uint32_t smallTop = 0;
        for (const FieldSchema& field : schema->fields)
            if (field.number < 1024)
                smallTop = std::max(smallTop, field.number + 1);
        // Sized to the numbers in use rather than to 1024; -1 marks a number that no field has.
        schema->byNumber.assign(smallTop, -1);
        for (size_t i = 0; i < schema->fields.size(); ++i) {
            const uint32_t number = schema->fields[i].number;
            // The same test as number < 1024, because smallTop lies past each such number and is
            // at most 1024.
            if (number < smallTop)
                schema->byNumber[number] = static_cast<int16_t>(i);
            else
                schema->byLargeNumber[number] = static_cast<int>(i);
        }
        // Nested types get a schema even when no field names them, so that they can be found by
        // name. They are only queued here, and messageFor's loop reaches them.
        for (int i = 0; i < descriptor->nested_type_count(); ++i)
            schemaFor(descriptor->nested_type(i));
        for (int i = 0; i < descriptor->enum_type_count(); ++i)
            enumFor(descriptor->enum_type(i));
    }
};

// Defined here, as is the destructor, because unique_ptr needs the whole of Impl to destroy it.
SchemaRegistry::SchemaRegistry() : _impl(std::make_unique<Impl>()) {}

// Frees the schemas along with the pool, so pointers obtained from the find and take functions
// must not be used afterwards.
SchemaRegistry::~SchemaRegistry() = default;

// On failure `error` says why and the result is false; on success `error` is left as it was. An
// empty set succeeds and adds nothing.
bool SchemaRegistry::registerDescriptorSet(const void* data, size_t size, std::string& error)
{
    gp::FileDescriptorSet set;
    // The size is checked first because ParseFromArray takes an int, and a larger value would not
    // survive the cast.
    if (size > static_cast<size_t>(INT32_MAX) || !set.ParseFromArray(data, static_cast<int>(size))) {
        error = "not a serialized descriptor set";
        return false;
    }
    // Files may come in any order: each pass builds the files whose imports are known.
    std::vector<const gp::FileDescriptorProto*> waiting;
    // A file is known by its name alone: one already in the pool is skipped without comparing
    // contents, so registering the same set again adds nothing. The pointers kept refer into
    // `set`, which has to outlive them.
    for (const gp::FileDescriptorProto& file : set.file())
        if (!_impl->pool.FindFileByName(file.name()))
            waiting.push_back(&file);
    std::vector<const gp::FileDescriptor*> built;
    // For a set listing c (imports b), b (imports a) and a, the first pass builds a, the second b
    // and the third c. In the order a, b, c one pass is enough, as a file can be used as soon as
    // it is built.
    while (!waiting.empty()) {
        std::vector<const gp::FileDescriptorProto*> later;
        for (const gp::FileDescriptorProto* file : waiting) {
            bool ready = true;
            for (const std::string& dependency : file->dependency())
                if (!_impl->pool.FindFileByName(dependency))
                    ready = false;
            if (!ready) {
                later.push_back(file);
                continue;
            }
            // A new collector for each file, so the text can only come from the file being built.
            SchemaErrorCollector errors;
            const gp::FileDescriptor* done = _impl->pool.BuildFileCollectingErrors(*file, &errors);
            if (!done) {
                error = errors.text.empty() ? file->name() + ": does not build" : errors.text;
                return false;
            }
            built.push_back(done);
        }
        // A pass that built nothing would repeat forever, so it ends the call. Files that import
        // each other in a circle also end up here.
        if (later.size() == waiting.size()) {
            error = later.front()->name() + ": imports a file that the set does not hold";
            return false;
        }
        waiting.swap(later);
    }
    // Reached only when every waiting file was built, so a call that fails makes no schemas and
    // adds nothing to the lists of new types. A type already reached through another one's field
    // is found in the map and not made again.
    for (const gp::FileDescriptor* file : built) {
        for (int i = 0; i < file->message_type_count(); ++i)
            _impl->messageFor(file->message_type(i));
        for (int i = 0; i < file->enum_type_count(); ++i)
            _impl->enumFor(file->enum_type(i));
    }
    return true;
}

// Takes ".pkg.Type" as well as "pkg.Type"; one leading dot is dropped to match the map's keys.
// Gives null for an unknown name, the empty one included.
const MessageSchema* SchemaRegistry::findMessage(const std::string& name)
{
    const std::string key = !name.empty() && name[0] == '.' ? name.substr(1) : name;
    auto it = _impl->messages.find(key);
    return it == _impl->messages.end() ? nullptr : it->second.get();
}

const EnumSchema* SchemaRegistry::findEnum(const std::string& name)
{
    const std::string key = !name.empty() && name[0] == '.' ? name.substr(1) : name;
    auto it = _impl->enums.find(key);
    return it == _impl->enums.end() ? nullptr : it->second.get();
}

// The swap leaves the member list empty, so each schema is handed out once. The pointers are still
// owned by the registry and must not be deleted.
std::vector<MessageSchema*> SchemaRegistry::takeNewMessages()
{
    std::vector<MessageSchema*> out;
    out.swap(_impl->newMessages);
    return out;
}

// Works like takeNewMessages; the list holds enums named by fields as well as those declared in a
// file or a message, each once.
std::vector<EnumSchema*> SchemaRegistry::takeNewEnums()
{
    std::vector<EnumSchema*> out;
    out.swap(_impl->newEnums);
    return out;
}

} // namespace pb
