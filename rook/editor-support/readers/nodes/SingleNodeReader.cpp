/*
 * Handles nodes that have nothing beyond the common options, kept in a SingleNodeProps table that
 * wraps the WidgetProps one. NodeReader writes and applies the inner table, while this reader adds
 * and removes the wrapper.
 */
#include "rook/editor-support/readers/nodes/SingleNodeReader.h"

#include <new>

#include "rook/editor-support/formats/NodeOptions_generated.h"
#include "rook/editor-support/readers/nodes/NodeReader.h"
#include "rook/foundation/ObjectFactory.h"
#include "rook/scene/Node.h"

namespace rookstudio {

namespace {
rook::ObjectFactory::TypeInfo s_registration("SingleNodeReader", &SingleNodeReader::createInstance);

const flatbuffers::SingleNodeProps* props(const flatbuffers::Table* options)
{
    // An unchecked change of type, valid only for a table written by this reader's
    // buildOptionsFromXml or one of the same layout.
    return reinterpret_cast<const flatbuffers::SingleNodeProps*>(options);
}
} // namespace

SingleNodeReader* SingleNodeReader::getInstance()
{
    static SingleNodeReader* instance = new (std::nothrow) SingleNodeReader();
    return instance;
}

rook::Ref* SingleNodeReader::createInstance() { return getInstance(); }

flatbuffers::Offset<flatbuffers::Table> SingleNodeReader::buildOptionsFromXml(const tinyxml2::XMLElement* object,
                                                                               flatbuffers::FlatBufferBuilder* builder)
{
    auto nodeOptions = NodeReader::getInstance()->buildOptionsFromXml(object, builder);
    // The inner offset is cast back to its real type, which the protocol's return type had hidden.
    return flatbuffers::Offset<flatbuffers::Table>(
        flatbuffers::CreateSingleNodeProps(*builder, flatbuffers::Offset<flatbuffers::WidgetProps>(nodeOptions.o)).o);
}

bool SingleNodeReader::verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const
{
    return verifier.VerifyTable(props(options));
}

void SingleNodeReader::applyOptions(rook::Node* node, const flatbuffers::Table* options)
{
    // The null test comes before the field access, since reading nodeOptions through a null table
    // would be invalid.
    NodeReader::getInstance()->applyNodeOptions(node, options != nullptr ? props(options)->nodeOptions() : nullptr);
}

rook::Node* SingleNodeReader::createNodeFromOptions(const flatbuffers::Table* options)
{
    rook::Node* node = rook::Node::create();
    // Options are applied only to a node that was made; a failed creation is returned as null.
    if (node != nullptr)
        applyOptions(node, options);
    return node;
}

} // namespace rookstudio
