/*
 * Wraps the 3D node options and an effect script's file reference in a Particle3DProps table, and
 * builds a particle system from it. Both halves of the writing are done by Node3DReader, and so is
 * the applying, which gets the nested table. Creation has a fixed order: make the system, load the
 * script, apply the options, then start it.
 */
#include "rook/editor-support/readers/nodes/Particle3DReader.h"

#include <new>
#include <string>

#include "rook/editor-support/formats/Node3DOptions_generated.h"
#include "rook/editor-support/readers/nodes/Node3DReader.h"
#include "rook/foundation/ObjectFactory.h"
#include "rook/particle3d/pu/PUParticleSystem3D.h"
#include "rook/platform-ios/FileUtils.h"

namespace rookstudio {

namespace {
rook::ObjectFactory::TypeInfo s_registration("Particle3DReader", &Particle3DReader::createInstance);

const flatbuffers::Particle3DProps* props(const flatbuffers::Table* options)
{
    return reinterpret_cast<const flatbuffers::Particle3DProps*>(options);
}
} // namespace

Particle3DReader* Particle3DReader::getInstance()
{
    static Particle3DReader* instance = new (std::nothrow) Particle3DReader();
    return instance;
}

rook::Ref* Particle3DReader::createInstance() { return getInstance(); }

flatbuffers::Offset<flatbuffers::Table> Particle3DReader::buildOptionsFromXml(const tinyxml2::XMLElement* object,
                                                                               flatbuffers::FlatBufferBuilder* builder)
{
    // Both nested tables are finished before CreateParticle3DProps begins, because FlatBuffers
    // tables can't be built inside one another.
    auto node3DOptions = Node3DReader::getInstance()->buildOptionsFromXml(object, builder);
    // The effect script is a plain file, its type recorded as written.
    auto file = Node3DReader::writeFileData(object, builder);
    return flatbuffers::Offset<flatbuffers::Table>(
        flatbuffers::CreateParticle3DProps(*builder, flatbuffers::Offset<flatbuffers::Node3DProps>(node3DOptions.o), file)
            .o);
}

bool Particle3DReader::verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const
{
    return verifier.VerifyTable(props(options));
}

void Particle3DReader::applyOptions(rook::Node* node, const flatbuffers::Table* options)
{
    // A null table is passed on as null, and Node3DReader then returns without touching the node.
    const flatbuffers::Particle3DProps* p = options != nullptr ? props(options) : nullptr;
    Node3DReader::getInstance()->applyOptions(
        node, reinterpret_cast<const flatbuffers::Table*>(p != nullptr ? p->node3DOptions() : nullptr));
}

rook::Node* Particle3DReader::createNodeFromOptions(const flatbuffers::Table* options)
{
    const flatbuffers::Particle3DProps* p = options != nullptr ? props(options) : nullptr;
    const flatbuffers::ResourceRef* file = p != nullptr ? p->fileData() : nullptr;
    // The path is empty when the options, the file reference or its path string is missing, so one
    // test below covers all three cases.
    const std::string path = file != nullptr && file->path() != nullptr ? file->path()->str() : std::string();
    rook::PUParticleSystem3D* system = rook::PUParticleSystem3D::create();
    if (system == nullptr)
        return nullptr;
    // A missing effect leaves a system that was never initialised from a file.
    if (!path.empty() && rook::FileUtils::getInstance()->isFileExist(path))
        system->initWithFilePath(path);
    // The transform and visibility are set before the start, so the system begins running with
    // them in place.
    applyOptions(system, options);
    // The start is requested even when no script was loaded.
    system->startParticleSystem();
    return system;
}

} // namespace rookstudio
