/*
 * Stores a particle file and a blend pair beside the common options in a ParticleProps table, and
 * makes the matching node. When the file can be used the result is a ParticleSystemQuad, otherwise
 * a plain node, and both go through the same applyOptions. That method therefore checks the node's
 * real type before it sets the blend function, and hands the rest to NodeReader.
 */
#include "rook/editor-support/readers/nodes/ParticleReader.h"

#include <new>

#include "rook/editor-support/formats/NodeOptions_generated.h"
#include "rook/editor-support/readers/CommonOptions.h"
#include "rook/editor-support/readers/nodes/NodeReader.h"
#include "rook/foundation/ObjectFactory.h"
#include "rook/platform-ios/FileUtils.h"
#include "rook/scene/particles/ParticleSystemQuad.h"

namespace rookstudio {

namespace {
rook::ObjectFactory::TypeInfo s_registration("ParticleReader", &ParticleReader::createInstance);

const flatbuffers::ParticleProps* props(const flatbuffers::Table* options)
{
    return reinterpret_cast<const flatbuffers::ParticleProps*>(options);
}
} // namespace

ParticleReader* ParticleReader::getInstance()
{
    static ParticleReader* instance = new (std::nothrow) ParticleReader();
    return instance;
}

rook::Ref* ParticleReader::createInstance() { return getInstance(); }

flatbuffers::Offset<flatbuffers::Table> ParticleReader::buildOptionsFromXml(const tinyxml2::XMLElement* object,
                                                                             flatbuffers::FlatBufferBuilder* builder)
{
    // The common table is written first and complete, so that the outer table can refer to it by
    // offset.
    auto nodeOptions = NodeReader::getInstance()->buildOptionsFromXml(object, builder);
    // Particle files are plain files, whatever type the editor gives.
    const ResourceElements elements(object, ResourceElements::TypeRule::Ignored);
    auto file = elements.resource.write(builder);
    // A struct stored inline in the table; its address has to stay valid until the create call
    // below returns.
    const flatbuffers::BlendPair blend(elements.blendSource, elements.blendDestination);
    return flatbuffers::Offset<flatbuffers::Table>(
        flatbuffers::CreateParticleProps(*builder, flatbuffers::Offset<flatbuffers::WidgetProps>(nodeOptions.o), file, &blend).o);
}

bool ParticleReader::verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const
{
    return verifier.VerifyTable(props(options));
}

void ParticleReader::applyOptions(rook::Node* node, const flatbuffers::Table* options)
{
    const flatbuffers::ParticleProps* p = options != nullptr ? props(options) : nullptr;
    // The cast gives null for the plain node made when the file is missing, so the blend pair is
    // skipped there while the common options still apply.
    if (auto* particles = dynamic_cast<rook::ParticleSystemQuad*>(node)) {
        // A table without a blend pair leaves the blend function that the particle file set up.
        if (p != nullptr && p->blendFunc() != nullptr)
            particles->setBlendFunc(rook::BlendFunc{uint32_t(p->blendFunc()->src()), uint32_t(p->blendFunc()->dst())});
    }
    NodeReader::getInstance()->applyNodeOptions(node, p != nullptr ? p->nodeOptions() : nullptr);
}

rook::Node* ParticleReader::createNodeFromOptions(const flatbuffers::Table* options)
{
    const flatbuffers::ParticleProps* p = options != nullptr ? props(options) : nullptr;
    const flatbuffers::ResourceRef* file = p != nullptr ? p->fileNameData() : nullptr;
    const std::string path = file != nullptr && file->path() != nullptr ? file->path()->str() : std::string();
    // Type 0 is the plain file kind. Any other type, an empty path or a file that isn't found
    // leads to the plain node below, which keeps the object's place, name and tags in the scene.
    if (file != nullptr && file->resourceType() == 0 && !path.empty() &&
        rook::FileUtils::getInstance()->isFileExist(path)) {
        rook::ParticleSystemQuad* particles = rook::ParticleSystemQuad::create(path);
        // A file that exists but gives no particle system ends in null, not in the plain node.
        if (particles == nullptr)
            return nullptr;
        applyOptions(particles, options);
        // Set after loading, so it replaces any position type the system had from its creation.
        particles->setPositionType(rook::ParticleSystem::PositionType::GROUPED);
        return particles;
    }
    rook::Node* node = rook::Node::create();
    if (node != nullptr)
        applyOptions(node, options);
    return node;
}

} // namespace rookstudio
