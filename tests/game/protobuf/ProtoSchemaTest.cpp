// Schemas built from descriptor sets: a chain of types of any length, on a thread with the 1 MB
// stack of the phone's main thread.
#include <gtest/gtest.h>

#include <google/protobuf/descriptor.pb.h>
#include <pthread.h>

#include <string>

#include "game/protobuf/ProtoSchema.h"

namespace {

namespace gp = google::protobuf;

// A set of one file of `length` types, each holding the next in a field.
std::string chainOfTypes(int length)
{
    gp::FileDescriptorSet set;
    gp::FileDescriptorProto* file = set.add_file();
    file->set_name("chain.proto");
    for (int i = 0; i < length; ++i) {
        gp::DescriptorProto* type = file->add_message_type();
        type->set_name("L" + std::to_string(i));
        gp::FieldDescriptorProto* value = type->add_field();
        value->set_name("value");
        value->set_number(1);
        value->set_type(gp::FieldDescriptorProto::TYPE_INT32);
        value->set_label(gp::FieldDescriptorProto::LABEL_OPTIONAL);
        if (i + 1 < length) {
            gp::FieldDescriptorProto* next = type->add_field();
            next->set_name("next");
            next->set_number(2);
            next->set_type(gp::FieldDescriptorProto::TYPE_MESSAGE);
            next->set_label(gp::FieldDescriptorProto::LABEL_OPTIONAL);
            next->set_type_name(".L" + std::to_string(i + 1));
        }
    }
    std::string bytes;
    set.SerializeToString(&bytes);
    return bytes;
}

struct Registration {
    const std::string* bytes;
    pb::SchemaRegistry* registry;
    bool registered;
    std::string error;
};

} // namespace

// 20,000 types (600 KB), each holding the next: before, each type's schema was made by a nested
// call for its field, and the stack ran out.
TEST(ProtoSchema, LongChainsOfTypesRegisterOnAPhoneStack)
{
    const std::string bytes = chainOfTypes(20000);
    pb::SchemaRegistry registry;
    Registration job{&bytes, &registry, false, {}};
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, 1 << 20);
    pthread_t thread;
    ASSERT_EQ(0, pthread_create(&thread, &attributes,
                                [](void* argument) -> void* {
                                    auto* r = static_cast<Registration*>(argument);
                                    r->registered = r->registry->registerDescriptorSet(r->bytes->data(), r->bytes->size(),
                                                                                       r->error);
                                    return nullptr;
                                },
                                &job));
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
    ASSERT_TRUE(job.registered) << job.error;
    const pb::MessageSchema* first = registry.findMessage("L0");
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(registry.findMessage("L1"), first->fields[1].message);
    // Every link is whole, the last too.
    const pb::MessageSchema* last = registry.findMessage("L19999");
    ASSERT_NE(nullptr, last);
    ASSERT_EQ(1u, last->fields.size());
    EXPECT_EQ(1u, last->find(1) ? last->find(1)->number : 0u);
    EXPECT_EQ(20000u, registry.takeNewMessages().size());
}
