/*
 * Turns an armature object's XML into a FlatBuffers table, and that table into a live scene node.
 * buildOptionsFromXml writes the table; createNodeFromOptions makes an armature from it, with
 * applyOptions loading the data file and starting the movement, and NodeReader supplying the
 * common node properties. The reader keeps no state between calls, so one shared instance serves
 * both getInstance and the object factory.
 */
#include "rook/editor-support/readers/nodes/ArmatureNodeReader.h"

#include <tinyxml2.h>

#include <cstring>
#include <new>

#include "rook/editor-support/armature/Armature.h"
#include "rook/editor-support/armature/ArmatureAnimation.h"
#include "rook/editor-support/armature/loading/ArmatureDataManager.h"
#include "rook/editor-support/formats/ArmatureOptions_generated.h"
#include "rook/editor-support/formats/XmlValues.h"
#include "rook/editor-support/readers/nodes/NodeReader.h"
#include "rook/foundation/ObjectFactory.h"
#include "rook/platform-ios/FileUtils.h"

namespace rookstudio {

namespace {
rook::ObjectFactory::TypeInfo s_registration("ArmatureNodeReader", &ArmatureNodeReader::createInstance);

// An unchecked cast: a generic table does not know its own type, so callers must pass one laid out
// as ArmatureNodeProps. Null stays null.
const flatbuffers::ArmatureNodeProps* props(const flatbuffers::Table* options)
{
    return reinterpret_cast<const flatbuffers::ArmatureNodeProps*>(options);
}
} // namespace

ArmatureNodeReader* ArmatureNodeReader::getInstance()
{
    static ArmatureNodeReader* instance = new (std::nothrow) ArmatureNodeReader();
    return instance;
}

rook::Ref* ArmatureNodeReader::createInstance() { return getInstance(); }

std::string ArmatureNodeReader::armatureNameOf(const std::string& path)
{
    // The folders go first, so that a dot in a folder name cannot cut the result: "v1.2/hero"
    // gives "hero". Only the last dot counts after that, so "anim/hero.boss.json" gives
    // "hero.boss".
    const size_t slash = path.find_last_of("/\\");
    const std::string fileName = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = fileName.find_last_of('.');
    return dot == std::string::npos ? fileName : fileName.substr(0, dot);
}

flatbuffers::Offset<flatbuffers::Table> ArmatureNodeReader::buildOptionsFromXml(const tinyxml2::XMLElement* object,
                                                                                 flatbuffers::FlatBufferBuilder* builder)
{
    auto nodeOptions = NodeReader::getInstance()->buildOptionsFromXml(object, builder);
    const bool isLoop = xml::toBool(object->Attribute("IsLoop"));
    const bool isAutoPlay = xml::toBool(object->Attribute("IsAutoPlay"));
    const std::string animationName = xml::toText(object->Attribute("CurrentAnimationName"));
    std::string path;
    // The loop does not stop at a match: with several FileData elements the last one wins, and
    // with none the path stays empty.
    for (const tinyxml2::XMLElement* child = object->FirstChildElement(); child != nullptr;
         child = child->NextSiblingElement())
        if (std::strcmp(child->Name(), "FileData") == 0)
            path = xml::toText(child->Attribute("Path"));

    // FlatBuffers cannot start a string or table while another table is open, so the strings and
    // the file reference are finished before the options table that points at them.
    auto pathOffset = builder->CreateString(path);
    auto file = flatbuffers::CreateArmatureFileRef(*builder, 0, pathOffset);
    auto animationOffset = builder->CreateString(animationName);
    auto options = flatbuffers::CreateArmatureNodeProps(*builder,
                                                        flatbuffers::Offset<flatbuffers::WidgetProps>(nodeOptions.o),
                                                        file, isLoop, isAutoPlay, animationOffset);
    return flatbuffers::Offset<flatbuffers::Table>(options.o);
}

bool ArmatureNodeReader::verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const
{
    return verifier.VerifyTable(props(options));
}

void ArmatureNodeReader::applyOptions(rook::Node* node, const flatbuffers::Table* options)
{
    // The cast gives null for a null node as well as for one that is no Armature, so the check
    // below covers both.
    auto* armature = dynamic_cast<Armature*>(node);
    const flatbuffers::ArmatureNodeProps* p = props(options);
    if (armature == nullptr || p == nullptr)
        return;
    const flatbuffers::ArmatureFileRef* file = p->fileData();
    const std::string path = file != nullptr && file->path() != nullptr ? file->path()->str() : std::string();
    rook::FileUtils* files = rook::FileUtils::getInstance();
    if (path.empty() || !files->isFileExist(path))
        return;

    // The data file is registered by its full path, so everything it names is found beside it:
    // the search paths are left as the game set them.
    ArmatureDataManager::getInstance()->addArmatureFileInfo(files->fullPathForFilename(path));
    // The name is taken from the file, so the data must hold an armature of that name:
    // "anim/hero.json" is initialised as "hero". The file has to be registered before this call,
    // and nothing is played if it fails.
    if (!armature->init(armatureNameOf(path)))
        return;
    const std::string animationName = p->currentAnimationName() != nullptr ? p->currentAnimationName()->str() : "";
    ArmatureAnimation* animation = armature->getAnimation();
    if (p->isAutoPlay()) {
        animation->play(animationName, -1, p->isLoop() ? 1 : 0);
    } else {
        // The movement is started first so that gotoAndPause has one to hold at frame 0.
        animation->play(animationName, -1, -1);
        animation->gotoAndPause(0);
    }
}

rook::Node* ArmatureNodeReader::createNodeFromOptions(const flatbuffers::Table* options)
{
    Armature* armature = Armature::create();
    if (armature == nullptr)
        return nullptr;
    // Own options go on before the common ones, so nothing that init or play sets on the node can
    // override the editor's values. The common ones are applied even when applyOptions returned
    // early.
    applyOptions(armature, options);
    const flatbuffers::ArmatureNodeProps* p = props(options);
    NodeReader::getInstance()->applyNodeOptions(armature, p != nullptr ? p->nodeOptions() : nullptr);
    return armature;
}

} // namespace rookstudio
