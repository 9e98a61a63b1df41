// The reader of the editor's cameras: options written from editor XML, cameras made from them
// with their projection, flag and sky box, and a layout of a camera, a model and a light drawn
// through the layout loader and read back from the frame.
#include <gtest/gtest.h>

#include <flatbuffers/flatbuffers.h>
#include <tinyxml2.h>

#include <cmath>
#include <string>
#include <vector>

#include "rook/3d/CameraBackgroundBrush.h"
#include "rook/3d/CameraBackgroundSkyBoxBrush.h"
#include "rook/3d/Sprite3D.h"
#include "rook/3d/Sprite3DCache.h"
#include "rook/3d/Sprite3DMaterial.h"
#include "rook/editor-support/formats/Node3DOptions_generated.h"
#include "rook/editor-support/loader/RSLoader.h"
#include "rook/editor-support/readers/nodes/GameNode3DReader.h"
#include "rook/editor-support/readers/nodes/UserCameraReader.h"
#include "rook/foundation/Director.h"
#include "rook/platform-ios/FileUtils.h"
#include "rook/scene/Camera.h"
#include "rook/scene/Scene.h"
#include "tests/editor-support/LayoutFiles.h"
#include "tests/support/Bundle3DFiles.h"
#include "tests/support/ImageEncoders.h"
#include "tests/support/InkCounter.h"
#include "tests/support/TempDir.h"

using namespace rookstudio;
using rook::RSLoader;

namespace fb = flatbuffers;

namespace {

class UserCameraReaderTest : public rooktest::InkTest {
protected:
    void SetUp() override
    {
        InkTest::SetUp();
        rook::FileUtils::getInstance()->addSearchPath(dir.path(), true);
        rooktest::writeCubeFiles(dir, "");
        // Sky faces: all six blue, and a set that lacks its "back" face.
        rooktest::Bytes blue;
        for (int i = 0; i < 16; ++i)
            blue.insert(blue.end(), {0, 0, 255, 255});
        const rooktest::Bytes png = rooktest::encodePng(blue, 4, 4, 4);
        for (const char* face : {"left", "right", "up", "down", "forward", "back"})
            dir.write(std::string("sky/") + face + ".png", std::string(png.begin(), png.end()));
        for (const char* face : {"left", "right", "up", "down", "forward"})
            dir.write(std::string("partial/") + face + ".png", std::string(png.begin(), png.end()));
    }

    void TearDown() override
    {
        GameNode3DReader::clearSceneSkyBoxBrush();
        rook::Sprite3DCache::destroyInstance();
        rook::Sprite3DMaterial::releaseBuiltInMaterial();
        rook::Sprite3DMaterial::releaseCachedMaterial();
        InkTest::TearDown();
    }

    // The camera's options table written from one element.
    struct Written {
        fb::FlatBufferBuilder builder;
        const fb::UserCameraProps* props = nullptr;
    };
    void write(const std::string& element, Written* out)
    {
        tinyxml2::XMLDocument document;
        ASSERT_EQ(tinyxml2::XML_SUCCESS, document.Parse(element.c_str()));
        auto offset = UserCameraReader::getInstance()->buildOptionsFromXml(document.RootElement(), &out->builder);
        out->builder.Finish(offset);
        out->props = fb::GetRoot<fb::UserCameraProps>(out->builder.GetBufferPointer());
    }

    // The sky faces of a directory as editor XML elements.
    static std::string faces(const std::string& folder)
    {
        std::string xml;
        for (const char* face : {"Left", "Right", "Up", "Down", "Forward", "Back"}) {
            std::string lower(face);
            lower[0] = static_cast<char>(std::tolower(lower[0]));
            xml += std::string("<") + face + "Image Type=\"Normal\" Path=\"" + folder + "/" + lower + ".png\" Plist=\"\"/>";
        }
        return xml;
    }

    // A layout whose root object has the attributes and child elements given, and the objects
    // below it, loaded.
    rook::Node* load(const std::string& rootAttributes, const std::string& children, const std::string& rootElements = "")
    {
        const std::string xml = rooktest::editorDocument("<ObjectData Name=\"Scene\" " + rootAttributes + ">" + rootElements +
                                                         "<Children>" + children + "</Children></ObjectData>");
        const rooktest::Bytes bytes = rooktest::serializeLayout(xml);
        EXPECT_FALSE(bytes.empty());
        dir.write("Cameras.rsb", std::string(bytes.begin(), bytes.end()));
        return RSLoader::createNode("Cameras.rsb");
    }

    rooktest::TempDir dir;
};

} // namespace

TEST_F(UserCameraReaderTest, EditorAttributesWriteTheOptions)
{
    struct Case {
        const char* element;
        float fov, nearClip, farClip;
        int flag;
        bool skyBox;
    } cases[] = {
        {"<AbstractNodeData ctype=\"UserCameraObjectData\"/>", 60, 1, 1000, 0, false},
        {"<AbstractNodeData Fov=\"45.5\"><ClipPlane X=\"0.5\" Y=\"200\"/></AbstractNodeData>", 45.5f, 0.5f, 200, 0, false},
        // A clip plane without its far value: 0.
        {"<AbstractNodeData><ClipPlane X=\"5\"/></AbstractNodeData>", 60, 5, 0, 0, false},
        {"<AbstractNodeData UserCameraFlagMode=\"USER2\" CameraFlagData=\"0\"/>", 60, 1, 1000, 4, false},
        {"<AbstractNodeData UserCameraFlagMode=\"USER2\" CameraFlagData=\"8\"/>", 60, 1, 1000, 8, false},
        {"<AbstractNodeData CameraFlagData=\"8\" UserCameraFlagMode=\"USER2\"/>", 60, 1, 1000, 8, false},
        {"<AbstractNodeData UserCameraFlagMode=\"DEFAULT\"/>", 60, 1, 1000, 1, false},
        {"<AbstractNodeData UserCameraFlagMode=\"USER9\"/>", 60, 1, 1000, 0, false},
        {"<AbstractNodeData SkyBoxEnabled=\"True\" SkyBoxValid=\"False\"/>", 60, 1, 1000, 0, false},
        {"<AbstractNodeData SkyBoxEnabled=\"True\"/>", 60, 1, 1000, 0, true},
        {"<AbstractNodeData SkyBoxEnabled=\"true\" SkyBoxValid=\"True\"/>", 60, 1, 1000, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element);
        Written w;
        write(c.element, &w);
        ASSERT_NE(nullptr, w.props);
        EXPECT_EQ(c.fov, w.props->fov());
        EXPECT_EQ(c.nearClip, w.props->nearClip());
        EXPECT_EQ(c.farClip, w.props->farClip());
        EXPECT_EQ(c.flag, w.props->cameraFlag());
        EXPECT_EQ(c.skyBox, w.props->skyBoxEnabled());
        ASSERT_NE(nullptr, w.props->node3DOptions());
        // All six faces are always written (empty when the element gives none).
        ASSERT_NE(nullptr, w.props->backFileData());
        EXPECT_STREQ("", w.props->backFileData()->path()->c_str());
    }
}

// The projection from the table and the window's size; the flag always set; the own sky box only
// when all six faces exist, else the scene's, else the camera's background as it was.
TEST_F(UserCameraReaderTest, CamerasTakeTheirProjectionFlagAndSkyBox)
{
    Written w;
    write("<AbstractNodeData Fov=\"90\" UserCameraFlagMode=\"USER3\" SkyBoxEnabled=\"True\">"
          "<Position3D X=\"1\" Y=\"2\" Z=\"3\"/><Scale3D X=\"1\" Y=\"1\" Z=\"1\"/><ClipPlane X=\"2\" Y=\"50\"/>" +
              faces("sky") + "</AbstractNodeData>",
          &w);
    auto* camera = dynamic_cast<rook::Camera*>(
        UserCameraReader::getInstance()->createNodeFromOptions(reinterpret_cast<const fb::Table*>(w.props)));
    ASSERT_NE(nullptr, camera);
    EXPECT_EQ(rook::Camera::Type::PERSPECTIVE, camera->getType());
    const rook::Mat4& projection = camera->getProjectionMatrix();
    EXPECT_NEAR(1.0f, projection.m[5], 1e-5) << "90 degrees: 1 / tan(45)";
    EXPECT_NEAR(640.0f / 960.0f, projection.m[0], 1e-5) << "the window's aspect ratio";
    EXPECT_FLOAT_EQ(2, camera->getNearPlane());
    EXPECT_FLOAT_EQ(50, camera->getFarPlane());
    EXPECT_EQ(8u, camera->getCameraFlag());
    EXPECT_EQ(rook::Vec3(1, 2, 3), camera->getPosition3D());
    ASSERT_NE(nullptr, camera->getBackgroundBrush());
    EXPECT_EQ(rook::CameraBackgroundBrush::BrushType::SkyBox, camera->getBackgroundBrush()->getBrushType());

    // Five faces of six: the camera keeps its background (a new camera has no brush) when the
    // scene has none.
    Written partial;
    write("<AbstractNodeData SkyBoxEnabled=\"True\" SkyBoxValid=\"True\">" + faces("partial") + "</AbstractNodeData>",
          &partial);
    auto* plain = dynamic_cast<rook::Camera*>(
        UserCameraReader::getInstance()->createNodeFromOptions(reinterpret_cast<const fb::Table*>(partial.props)));
    ASSERT_NE(nullptr, plain);
    EXPECT_EQ(0u, plain->getCameraFlag());
    EXPECT_EQ(nullptr, plain->getBackgroundBrush());
}

// A camera without a complete sky box of its own takes the one of the 3D scene read before it in
// the same layout; a scene without one leaves the camera's background as it was.
TEST_F(UserCameraReaderTest, CamerasWithoutASkyBoxTakeTheScenes)
{
    const std::string camera =
        "<AbstractNodeData Name=\"camera\" ctype=\"UserCameraObjectData\" SkyBoxEnabled=\"True\">" + faces("partial") +
        "</AbstractNodeData>";
    rook::Node* root = load("ctype=\"GameNode3DObjectData\" SkyBoxEnabled=\"True\"", camera, faces("sky"));
    ASSERT_NE(nullptr, root);
    rook::CameraBackgroundSkyBoxBrush* sceneBrush = GameNode3DReader::getSceneSkyBoxBrush();
    ASSERT_NE(nullptr, sceneBrush);
    auto* taken = dynamic_cast<rook::Camera*>(root->getChildByName("camera"));
    ASSERT_NE(nullptr, taken);
    EXPECT_EQ(sceneBrush, taken->getBackgroundBrush());

    root = load("ctype=\"GameNode3DObjectData\"", camera);
    ASSERT_NE(nullptr, root);
    EXPECT_EQ(nullptr, GameNode3DReader::getSceneSkyBoxBrush());
    auto* kept = dynamic_cast<rook::Camera*>(root->getChildByName("camera"));
    ASSERT_NE(nullptr, kept);
    EXPECT_EQ(nullptr, kept->getBackgroundBrush());
}

// A layout of a camera with its sky, a model and a light, loaded and drawn: the camera (flag
// USER1, 3 units in front of the model) sees the model's red front face lit by the light turned
// to shine along -z at half intensity (128 of 255), and the blue sky around it; the default
// camera sees none of it.
TEST_F(UserCameraReaderTest, LayoutOfACameraAModelAndALightDraws)
{
    rook::Node* root = load("ctype=\"GameNodeObjectData\"", R"(
      <AbstractNodeData Name="camera" ctype="UserCameraObjectData" UserCameraFlagMode="USER1" SkyBoxEnabled="True"
                        SkyBoxValid="True" Fov="60">
        <Position3D X="0" Y="0" Z="3"/><Scale3D X="1" Y="1" Z="1"/><ClipPlane X="0.1" Y="100"/>)" + faces("sky") + R"(
      </AbstractNodeData>
      <AbstractNodeData Name="model" ctype="Sprite3DObjectData" CameraFlagMode="2" LightFlag="LIGHT0">
        <Scale3D X="1" Y="1" Z="1"/><FileData Type="Normal" Path="plain.r3t"/>
      </AbstractNodeData>
      <AbstractNodeData Name="sun" ctype="Light3DObjectData" Type="DIRECTIONAL" Flag="LIGHT0" Intensity="0.5">
        <Rotation3D Y="180"/><Scale3D X="1" Y="1" Z="1"/>
      </AbstractNodeData>)");
    ASSERT_NE(nullptr, root);
    show(root);
    frame();
    const rooktest::RGBA face = pixel(480, 320);
    EXPECT_NEAR(128, face.r, 2) << face;
    EXPECT_EQ(0, face.g);
    EXPECT_EQ(0, face.b);
    EXPECT_EQ((rooktest::RGBA{0, 0, 255, 255}), pixel(40, 40)) << "the sky";
}
