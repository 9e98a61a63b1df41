/*
 * Converts between the editor's XML for a camera, a UserCameraProps table and a perspective
 * rook::Camera. Field of view and clipping planes are used when createNodeFromOptions makes the
 * camera, so applyOptions on an existing camera does not change them. applyOptions sets the camera
 * flag, passes the nested table to Node3DReader and then chooses the background brush. The six sky
 * box images keep one index order from the XML elements through the table to the brush.
 */
#include "rook/editor-support/readers/nodes/UserCameraReader.h"

#include <tinyxml2.h>

#include <array>
#include <cstring>
#include <new>
#include <string>

#include "rook/3d/CameraBackgroundSkyBoxBrush.h"
#include "rook/editor-support/formats/NameMatch.h"
#include "rook/editor-support/formats/Node3DOptions_generated.h"
#include "rook/editor-support/formats/RsbSerializer.h"
#include "rook/editor-support/formats/XmlValues.h"
#include "rook/editor-support/readers/nodes/GameNode3DReader.h"
#include "rook/editor-support/readers/nodes/Node3DReader.h"
#include "rook/foundation/Director.h"
#include "rook/foundation/ObjectFactory.h"
#include "rook/platform-ios/FileUtils.h"
#include "rook/scene/Camera.h"

namespace rookstudio {

namespace {
rook::ObjectFactory::TypeInfo s_registration("UserCameraReader", &UserCameraReader::createInstance);

const flatbuffers::UserCameraProps* props(const flatbuffers::Table* options)
{
    return reinterpret_cast<const flatbuffers::UserCameraProps*>(options);
}

// The sky box faces in the order left, right, up, down, forward, back.
constexpr const char* kFaceElements[6] = {"LeftImage", "RightImage", "UpImage", "DownImage", "ForwardImage", "BackImage"};

// Follows the order of kFaceElements, so an index means the same side in both: 4 is forward, 5 is
// back. Null p is not accepted.
std::array<const flatbuffers::ResourceRef*, 6> faces(const flatbuffers::UserCameraProps* p)
{
    return {p->leftFileData(), p->rightFileData(), p->upFileData(), p->downFileData(), p->forwardFileData(),
            p->backFileData()};
}
} // namespace

UserCameraReader* UserCameraReader::getInstance()
{
    static UserCameraReader* instance = new (std::nothrow) UserCameraReader();
    return instance;
}

rook::Ref* UserCameraReader::createInstance() { return getInstance(); }

int UserCameraReader::cameraFlagOf(const char* text)
{
    // The position of a name gives its bit, so the order matters: "USER3" stands at index 3 and
    // gives 1 << 3 = 8.
    static const char* const names[] = {"DEFAULT", "USER1", "USER2", "USER3", "USER4"};
    for (int i = 0; i < 5; ++i)
        if (text != nullptr && is(text, names[i]))
            return 1 << i;
    return 0;
}

flatbuffers::Offset<flatbuffers::Table> UserCameraReader::buildOptionsFromXml(const tinyxml2::XMLElement* object,
                                                                               flatbuffers::FlatBufferBuilder* builder)
{
    auto node3DOptions = Node3DReader::getInstance()->buildOptionsFromXml(object, builder);
    // These values hold when the XML lacks the attribute or the ClipPlane element.
    // createNodeFromOptions repeats the three numbers for null options, so both places need the
    // same change.
    float fov = 60, nearClip = 1, farClip = 1000;
    int cameraFlag = 0;
    bool skyBoxEnabled = false, skyBoxValid = true;
    for (const tinyxml2::XMLAttribute* a = object->FirstAttribute(); a != nullptr; a = a->Next()) {
        const char* key = a->Name();
        const char* value = a->Value();
        if (is(key, "Fov")) {
            fov = xml::toFloat(value);
        } else if (is(key, "UserCameraFlagMode")) {
            // The numeric CameraFlagData wins over the named mode in either attribute order: the
            // name is used only while the flag is 0, and a nonzero number overwrites it. With
            // "USER2" and 3 the result is 3; with "USER2" and 0 it is 4.
            if (cameraFlag == 0)
                cameraFlag = cameraFlagOf(value);
        } else if (is(key, "CameraFlagData")) {
            if (const int data = xml::toInt(value))
                cameraFlag = data;
        } else if (is(key, "SkyBoxEnabled")) {
            skyBoxEnabled = xml::toBool(value);
        } else if (is(key, "SkyBoxValid")) {
            skyBoxValid = xml::toBool(value);
        }
    }
    // One entry for each face, filled in whatever order the elements come. A face without an
    // element keeps empty strings and type 0.
    struct Face {
        std::string path, plist;
        int type = 0;
    } face[6];
    RsbSerializer* serializer = RsbSerializer::getInstance();
    for (const tinyxml2::XMLElement* child = object->FirstChildElement(); child != nullptr;
         child = child->NextSiblingElement()) {
        if (is(child->Name(), "ClipPlane")) {
            // X holds the near plane and Y the far one.
            nearClip = xml::toFloat(child->Attribute("X"));
            farClip = xml::toFloat(child->Attribute("Y"));
            continue;
        }
        for (int i = 0; i < 6; ++i) {
            if (!is(child->Name(), kFaceElements[i]))
                continue;
            face[i].path = xml::toText(child->Attribute("Path"));
            face[i].plist = xml::toText(child->Attribute("Plist"));
            const char* type = child->Attribute("Type");
            face[i].type = type != nullptr ? serializer->resourceTypeOf(type) : 0;
            // A face of type 1 has its sheet handed to the serializer, in addition to the plist
            // text kept in the table.
            if (face[i].type == 1)
                serializer->addPlist(face[i].plist);
        }
    }
    // The strings and the six references are made before the UserCameraPropsBuilder, because
    // FlatBuffers forbids creating strings or tables while another table is open. All six are
    // written, also those of absent faces, with an empty path that applyOptions takes as missing.
    flatbuffers::Offset<flatbuffers::ResourceRef> faceOffsets[6];
    for (int i = 0; i < 6; ++i) {
        auto path = builder->CreateString(face[i].path);
        auto plist = builder->CreateString(face[i].plist);
        faceOffsets[i] = flatbuffers::CreateResourceRef(*builder, path, plist, face[i].type);
    }
    // From here to Finish only fields may be added. Their order does not affect reading, since
    // each is found through the table's own index.
    flatbuffers::UserCameraPropsBuilder table(*builder);
    table.add_backFileData(faceOffsets[5]);
    table.add_forwardFileData(faceOffsets[4]);
    table.add_downFileData(faceOffsets[3]);
    table.add_upFileData(faceOffsets[2]);
    table.add_rightFileData(faceOffsets[1]);
    table.add_leftFileData(faceOffsets[0]);
    table.add_cameraFlag(cameraFlag);
    table.add_farClip(farClip);
    table.add_nearClip(nearClip);
    table.add_fov(fov);
    table.add_node3DOptions(flatbuffers::Offset<flatbuffers::Node3DProps>(node3DOptions.o));
    // Two attributes end in one field: the sky box counts as enabled only if SkyBoxEnabled is true
    // and SkyBoxValid is not false.
    table.add_skyBoxEnabled(skyBoxEnabled && skyBoxValid);
    return flatbuffers::Offset<flatbuffers::Table>(table.Finish().o);
}

bool UserCameraReader::verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const
{
    return verifier.VerifyTable(props(options));
}

void UserCameraReader::applyOptions(rook::Node* node, const flatbuffers::Table* options)
{
    const flatbuffers::UserCameraProps* p = props(options);
    auto* camera = dynamic_cast<rook::Camera*>(node);
    if (camera != nullptr && p != nullptr)
        camera->setCameraFlag(static_cast<unsigned int>(p->cameraFlag()));
    // Done for any node, camera or not, and with a null table when there are no options.
    Node3DReader::getInstance()->applyOptions(
        node, reinterpret_cast<const flatbuffers::Table*>(p != nullptr ? p->node3DOptions() : nullptr));
    // Null options end here, so such a camera does not get the scene's sky box either.
    if (camera == nullptr || p == nullptr)
        return;

    // The camera's own sky box when all six faces exist (a face without its table counts as
    // missing), else the scene's.
    bool complete = p->skyBoxEnabled();
    std::array<std::string, 6> paths;
    const auto refs = faces(p);
    // Stops at the first face that is missing. The later paths then stay empty, which does no harm
    // because paths is read only when complete is still true.
    for (size_t i = 0; complete && i < refs.size(); ++i) {
        const flatbuffers::ResourceRef* face = refs[i];
        paths[i] = face != nullptr && face->path() != nullptr ? face->path()->str() : std::string();
        complete = !paths[i].empty() && rook::FileUtils::getInstance()->isFileExist(paths[i]);
    }
    // A sky box that is disabled and one that lacks a face take the same branch to the scene's
    // brush. If there is none, the camera's background is not touched.
    if (complete) {
        camera->setBackgroundBrush(
            rook::CameraBackgroundSkyBoxBrush::create(paths[0], paths[1], paths[2], paths[3], paths[4], paths[5]));
    } else if (rook::CameraBackgroundSkyBoxBrush* scene = GameNode3DReader::getSceneSkyBoxBrush()) {
        camera->setBackgroundBrush(scene);
    }
}

rook::Node* UserCameraReader::createNodeFromOptions(const flatbuffers::Table* options)
{
    const flatbuffers::UserCameraProps* p = props(options);
    const float fov = p != nullptr ? p->fov() : 60;
    const float nearClip = p != nullptr ? p->nearClip() : 1;
    const float farClip = p != nullptr ? p->farClip() : 1000;
    const rook::Size window = rook::Director::getInstance()->getWinSize();
    // The aspect ratio is taken from the window at this moment: 1136 by 640 gives 1.775. Nothing
    // in this reader recomputes it when the window size changes.
    rook::Camera* camera = rook::Camera::createPerspective(fov, window.width / window.height, nearClip, farClip);
    if (camera != nullptr)
        applyOptions(camera, options);
    return camera;
}

} // namespace rookstudio
