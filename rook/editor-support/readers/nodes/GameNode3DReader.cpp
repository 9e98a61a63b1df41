/*
 * Turns the XML of a 3D scene's root into a table, and the table into a plain node plus one shared
 * sky box. Unlike readers that delegate to NodeReader, it reads the root's name and user data
 * itself. applyOptions replaces the sky box held in s_sceneSkyBox on each call, and
 * getSceneSkyBoxBrush hands it out, so the root must be read before whoever wants its sky box.
 */
#include "rook/editor-support/readers/nodes/GameNode3DReader.h"

#include <cstring>
#include <new>
#include <string>

#include "rook/3d/CameraBackgroundSkyBoxBrush.h"
#include "rook/editor-support/formats/NodeOptions_generated.h"
#include "rook/editor-support/formats/XmlValues.h"
#include "rook/editor-support/readers/CommonOptions.h"
#include "rook/editor-support/scene/ComExtensionData.h"
#include "rook/foundation/ObjectFactory.h"
#include "rook/platform-ios/FileUtils.h"
#include "rook/scene/Node.h"

#include <tinyxml2.h>

namespace rookstudio {

namespace {
rook::ObjectFactory::TypeInfo s_registration("GameNode3DReader", &GameNode3DReader::createInstance);

// One per process, not per reader or scene. It owns one reference while non-null, so each change
// has to go through a matching retain or release.
rook::CameraBackgroundSkyBoxBrush* s_sceneSkyBox = nullptr;   // retained

const flatbuffers::GameNode3DProps* props(const flatbuffers::Table* options)
{
    return reinterpret_cast<const flatbuffers::GameNode3DProps*>(options);
}

std::string pathOf(const flatbuffers::ResourceRef* resource)
{
    return resource != nullptr && resource->path() != nullptr ? resource->path()->str() : std::string();
}

// The faces' element names, in the table's order (left, right, up, down, forward, back).
const char* const FACES[] = {"LeftImage", "RightImage", "UpImage", "DownImage", "ForwardImage", "BackImage"};
} // namespace

GameNode3DReader* GameNode3DReader::getInstance()
{
    static GameNode3DReader* instance = new (std::nothrow) GameNode3DReader();
    return instance;
}

rook::Ref* GameNode3DReader::createInstance() { return getInstance(); }

// The pointer is lent without a new reference; a caller that keeps it past the next root node must
// retain it.
rook::CameraBackgroundSkyBoxBrush* GameNode3DReader::getSceneSkyBoxBrush() { return s_sceneSkyBox; }

// Clearing the pointer after the release makes repeated calls harmless and keeps the getter from
// returning a freed brush.
void GameNode3DReader::clearSceneSkyBoxBrush()
{
    if (s_sceneSkyBox) {
        s_sceneSkyBox->release();
        s_sceneSkyBox = nullptr;
    }
}

flatbuffers::Offset<flatbuffers::Table> GameNode3DReader::buildOptionsFromXml(const tinyxml2::XMLElement* object,
                                                                               flatbuffers::FlatBufferBuilder* builder)
{
    std::string name, userData, frameEvent;
    // skyBoxValid starts as true so that XML without that attribute leaves the decision to
    // SkyBoxEnabled alone.
    bool useDefaultLight = false, skyBoxEnabled = false, skyBoxValid = true;
    int skyBoxMask = 1;
    for (const tinyxml2::XMLAttribute* a = object->FirstAttribute(); a != nullptr; a = a->Next()) {
        // Names are matched exactly, including the small first letter of skyBoxMask. Other
        // attributes are ignored, and absent ones keep the defaults above.
        const std::string attribute = a->Name();
        if (attribute == "Name")
            name = a->Value();
        else if (attribute == "UseDefaultLight")
            useDefaultLight = xml::toBool(a->Value());
        else if (attribute == "SkyBoxEnabled")
            skyBoxEnabled = xml::toBool(a->Value());
        else if (attribute == "SkyBoxValid")
            skyBoxValid = xml::toBool(a->Value());
        else if (attribute == "skyBoxMask")
            skyBoxMask = xml::toInt(a->Value());
        else if (attribute == "UserData")
            userData = a->Value();
        else if (attribute == "FrameEvent")
            frameEvent = a->Value();
    }
    // A face without an element keeps its default values and is still written, so the table always
    // gets six face references.
    ResourceValues faces[6];
    for (const tinyxml2::XMLElement* child = object->FirstChildElement(); child != nullptr;
         child = child->NextSiblingElement()) {
        // The index ties everything together: faces[i] belongs to FACES[i], and the offsets are
        // passed to the table in that same order. Reordering the names alone would swap the sides
        // of the box.
        for (size_t i = 0; i < 6; ++i)
            if (std::strcmp(child->Name(), FACES[i]) == 0)
                faces[i] = ResourceValues(child, true);
    }

    auto nameOffset = builder->CreateString(name);
    flatbuffers::Offset<flatbuffers::ResourceRef> faceOffsets[6];
    for (size_t i = 0; i < 6; ++i)
        faceOffsets[i] = faces[i].write(builder);
    auto frameEventOffset = builder->CreateString(frameEvent);
    auto userDataOffset = builder->CreateString(userData);
    // The two flags are merged here: enabled but not valid is stored as disabled, and applyOptions
    // sees only the result.
    return flatbuffers::Offset<flatbuffers::Table>(
        flatbuffers::CreateGameNode3DProps(*builder, nameOffset, skyBoxMask, skyBoxEnabled && skyBoxValid,
                                           faceOffsets[0], faceOffsets[1], faceOffsets[2], faceOffsets[3],
                                           faceOffsets[4], faceOffsets[5], frameEventOffset, userDataOffset,
                                           useDefaultLight)
            .o);
}

bool GameNode3DReader::verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const
{
    return verifier.VerifyTable(props(options));
}

void GameNode3DReader::applyOptions(rook::Node* node, const flatbuffers::Table* options)
{
    const flatbuffers::GameNode3DProps* p = options != nullptr ? props(options) : nullptr;
    // This return comes before the sky box is touched, so a null node leaves the current one in
    // place.
    if (node == nullptr)
        return;
    node->setName(p != nullptr && p->name() != nullptr ? p->name()->str() : std::string());

    // Done before the enabled test, so that a scene without a sky box does not keep the one from
    // the scene before.
    clearSceneSkyBoxBrush();
    if (p != nullptr && p->skyBoxEnabled()) {
        // Same order as FACES, which is also the order in which the brush takes its arguments
        // below.
        const std::string paths[6] = {pathOf(p->leftFileData()), pathOf(p->rightFileData()),
                                      pathOf(p->upFileData()),   pathOf(p->downFileData()),
                                      pathOf(p->forwardFileData()), pathOf(p->backFileData())};
        // All or nothing: with five files present and one missing, no brush is made and the scene
        // has no sky box.
        bool all = true;
        for (const std::string& path : paths) {
            if (!rook::FileUtils::getInstance()->isFileExist(path)) {
                all = false;
                break;
            }
        }
        if (all) {
            s_sceneSkyBox =
                rook::CameraBackgroundSkyBoxBrush::create(paths[0], paths[1], paths[2], paths[3], paths[4], paths[5]);
            // Without this reference the brush would go with the autorelease pool, and
            // s_sceneSkyBox would be left dangling.
            if (s_sceneSkyBox)
                s_sceneSkyBox->retain();
        }
    }

    // Attached even when the table has no user data, in which case the property is an empty
    // string.
    ComExtensionData* data = ComExtensionData::create();
    data->setCustomProperty(p != nullptr && p->customProperty() != nullptr ? p->customProperty()->str() : std::string());
    // Components are looked up by name, so an earlier one of the same name is removed first.
    // Applying options twice to one node thus replaces its data rather than adding a second
    // component.
    if (node->getComponent(data->getName()) != nullptr)
        node->removeComponent(data->getName());
    node->addComponent(data);
}

rook::Node* GameNode3DReader::createNodeFromOptions(const flatbuffers::Table* options)
{
    rook::Node* node = rook::Node::create();
    if (node != nullptr)
        applyOptions(node, options);
    return node;
}

} // namespace rookstudio
