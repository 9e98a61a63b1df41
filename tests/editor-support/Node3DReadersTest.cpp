// The readers of the editor's 3D nodes, 3D models and lights: editor XML written by the tests,
// serialized by our serializer and loaded by the layout loader; option tables written by hand
// for what the serializer never writes.
#include <gtest/gtest.h>

#include <flatbuffers/flatbuffers.h>

#include <cmath>
#include <string>
#include <vector>

#include "rook/3d/AmbientLight.h"
#include "rook/3d/BaseLight.h"
#include "rook/3d/DirectionLight.h"
#include "rook/3d/PointLight.h"
#include "rook/3d/SpotLight.h"
#include "rook/3d/Sprite3D.h"
#include "rook/3d/Sprite3DCache.h"
#include "rook/3d/Sprite3DMaterial.h"
#include "rook/editor-support/formats/Node3DOptions_generated.h"
#include "rook/editor-support/loader/RSLoader.h"
#include "rook/editor-support/readers/nodes/Light3DReader.h"
#include "rook/editor-support/scene/ComExtensionData.h"
#include "rook/foundation/ObjectFactory.h"
#include "rook/platform-ios/FileUtils.h"
#include "rook/renderer/Material.h"
#include "rook/renderer/RenderState.h"
#include "tests/editor-support/LayoutFiles.h"
#include "tests/support/Bundle3DFiles.h"
#include "tests/support/InkCounter.h"
#include "tests/support/TempDir.h"

using namespace rookstudio;
using rook::RSLoader;

namespace fb = flatbuffers;

namespace {

class Node3DReaders : public rooktest::InkTest {
protected:
    void SetUp() override
    {
        InkTest::SetUp();
        rook::FileUtils::getInstance()->addSearchPath(dir.path(), true);
        rooktest::writeCubeFiles(dir, "");
    }

    void TearDown() override
    {
        rook::Sprite3DCache::destroyInstance();
        rook::Sprite3DMaterial::releaseBuiltInMaterial();
        rook::Sprite3DMaterial::releaseCachedMaterial();
        InkTest::TearDown();
    }

    // The layout of the objects (AbstractNodeData elements) below a root node, loaded.
    rook::Node* load(const std::string& children)
    {
        const std::string xml = rooktest::editorDocument(
            "<ObjectData Name=\"Scene\" ctype=\"GameNodeObjectData\"><Children>" + children + "</Children></ObjectData>");
        const rooktest::Bytes bytes = rooktest::serializeLayout(xml);
        EXPECT_FALSE(bytes.empty());
        dir.write("Scene3D.rsb", std::string(bytes.begin(), bytes.end()));
        return RSLoader::createNode("Scene3D.rsb");
    }

    rooktest::TempDir dir;
};

rook::Vec3 scale3D(const rook::Node* node) { return rook::Vec3(node->getScaleX(), node->getScaleY(), node->getScaleZ()); }

} // namespace

TEST_F(Node3DReaders, PlainNodeTakesItsTransformCameraMaskAndCommonOptions)
{
    rook::Node* root = load(R"(
      <AbstractNodeData Name="n3" ActionTag="-7" Tag="12" Alpha="100" VisibleForFrame="False" UserData="data"
                        FrameEvent="evt" CameraFlagMode="4" ctype="Node3DObjectData">
        <Position3D X="1.5" Y="2" Z="-3"/>
        <Rotation3D X="10" Y="20" Z="30"/>
        <Scale3D X="2" Y="3" Z="4"/>
        <CColor A="255" R="10" G="20" B="30"/>
      </AbstractNodeData>)");
    ASSERT_NE(nullptr, root);
    rook::Node* node = root->getChildByName("n3");
    ASSERT_NE(nullptr, node);
    EXPECT_EQ(rook::Vec3(1.5f, 2, -3), node->getPosition3D());
    EXPECT_EQ(rook::Vec3(10, 20, 30), node->getRotation3D());
    EXPECT_EQ(rook::Vec3(2, 3, 4), scale3D(node));
    EXPECT_EQ(4, node->getCameraMask());
    EXPECT_EQ(12, node->getTag());
    EXPECT_EQ(100, node->getOpacity());
    EXPECT_FALSE(node->isVisible());
    EXPECT_EQ(rook::Color3B(10, 20, 30), node->getColor());
    EXPECT_EQ(rook::Vec2::ZERO, node->getAnchorPoint());
    EXPECT_EQ(rook::Size::ZERO, node->getContentSize());
    auto* data = dynamic_cast<ComExtensionData*>(node->getComponent("ComExtensionData"));
    ASSERT_NE(nullptr, data);
    EXPECT_EQ("data", data->getCustomProperty());
    EXPECT_EQ(-7, data->getActionTag());
}

// What an element leaves out: the 3D table's vectors start at zero (no scale either), the camera
// mask is 0 on the node and on the children it already has (a light's holder and its light).
TEST_F(Node3DReaders, ElementsWithoutAttributesOrChildren)
{
    rook::Node* root = load(R"(
      <AbstractNodeData Name="bare" ctype="Node3DObjectData"/>
      <AbstractNodeData Name="lamp" ctype="Light3DObjectData"/>
      <AbstractNodeData Name="onlyScale" ctype="Node3DObjectData"><Scale3D X="2"/></AbstractNodeData>)");
    ASSERT_NE(nullptr, root);
    rook::Node* bare = root->getChildByName("bare");
    ASSERT_NE(nullptr, bare);
    EXPECT_EQ(rook::Vec3::ZERO, bare->getPosition3D());
    EXPECT_EQ(rook::Vec3::ZERO, bare->getRotation3D());
    EXPECT_EQ(rook::Vec3::ZERO, scale3D(bare));
    EXPECT_EQ(0, bare->getCameraMask());
    EXPECT_TRUE(bare->isVisible());
    EXPECT_EQ(255, bare->getOpacity());
    EXPECT_EQ(rook::Color3B::WHITE, bare->getColor());

    rook::Node* lamp = root->getChildByName("lamp");
    ASSERT_NE(nullptr, lamp);
    ASSERT_EQ(1, lamp->getChildrenCount());
    EXPECT_EQ(0, lamp->getCameraMask());
    EXPECT_EQ(0, lamp->getChildren().at(0)->getCameraMask());

    // A scale element with X alone: Y and Z stay 0.
    EXPECT_EQ(rook::Vec3(2, 0, 0), scale3D(root->getChildByName("onlyScale")));
}

TEST_F(Node3DReaders, ModelsLoadPlayFlipAndTakeTheirLightMask)
{
    struct Case {
        const char* attributes;
        const char* file;
        bool loaded;
        unsigned int lightMask;
        bool animated;
        bool frontCulled;
    } cases[] = {
        {R"(LightFlag="LIGHT3")", "cube.r3t", true, 8, false, false},
        {R"(LightFlag="LIGHT12" RunAction3D="True")", "cube.r3t", true, 4096, true, false},
        {R"(LightFlag="LIGHT13" IsFlipped="True")", "cube.r3t", true, 1, false, true},
        {R"(LightFlag="light2")", "plain.r3t", true, 1, false, false},
        {R"(RunAction3D="True")", "plain.r3t", true, 1, true, false},
        // A missing file gives an empty sprite, with its options all the same.
        {R"(RunAction3D="True" LightFlag="LIGHT1")", "missing.r3t", false, 2, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        rook::Node* root = load(std::string("<AbstractNodeData Name=\"model\" ctype=\"Sprite3DObjectData\" ") +
                                c.attributes + "><Position3D X=\"1\" Y=\"2\" Z=\"3\"/><Scale3D X=\"1\" Y=\"1\" Z=\"1\"/>" +
                                "<FileData Type=\"Normal\" Path=\"" + c.file + "\"/></AbstractNodeData>");
        ASSERT_NE(nullptr, root);
        auto* sprite = dynamic_cast<rook::Sprite3D*>(root->getChildByName("model"));
        ASSERT_NE(nullptr, sprite);
        EXPECT_EQ(c.loaded, sprite->getMeshCount() > 0);
        EXPECT_EQ(c.lightMask, sprite->getLightMask());
        EXPECT_EQ(c.animated, sprite->getNumberOfRunningActions() == 1);
        for (rook::Mesh* mesh : sprite->getMeshes()) {
            rook::RenderState::StateBlock* state = mesh->getMaterial()->getStateBlock();
            // Models cull back faces unless flipped.
            EXPECT_TRUE(state->getCullFace());
            EXPECT_EQ(GLenum(c.frontCulled ? GL_FRONT : GL_BACK), state->getCullFaceSide());
        }
        EXPECT_EQ(rook::Vec3(1, 2, 3), sprite->getPosition3D());
        EXPECT_EQ(rook::Vec3(1, 1, 1), scale3D(sprite));
    }
}

TEST_F(Node3DReaders, ModelColourAndOpacityComeFromTheCommonOptions)
{
    rook::Node* root = load(R"(
      <AbstractNodeData Name="tinted" ctype="Sprite3DObjectData">
        <CColor A="128" R="255" G="0" B="64"/>
        <FileData Type="Default" Path="plain.r3t"/>
      </AbstractNodeData>)");
    ASSERT_NE(nullptr, root);
    rook::Node* tinted = root->getChildByName("tinted");
    ASSERT_NE(nullptr, tinted);
    EXPECT_EQ(rook::Color3B(255, 0, 64), tinted->getColor());
    EXPECT_EQ(128, tinted->getOpacity());
}

TEST_F(Node3DReaders, LightsOfEveryKindUnderTheirHolder)
{
    struct Case {
        const char* attributes;
        rook::LightType type;
        float intensity;
        bool enabled;
        unsigned int flag;
        float range;      // point and spot lights
        float outerAngle; // spot lights, radians
    } cases[] = {
        // The editor's defaults: an enabled directional light of intensity 1 and flag 0.
        {"", rook::LightType::DIRECTIONAL, 1, true, 0, 0, 0},
        {R"(Type="POINT" Range="12" Flag="LIGHT2" Intensity="0.5")", rook::LightType::POINT, 0.5f, true, 4, 12, 0},
        {R"(Type="POINT")", rook::LightType::POINT, 1, true, 0, 5, 0},
        // Half the editor's angle, in radians: 30 degrees give 15.
        {R"(Type="SPOT" Enable="False")", rook::LightType::SPOT, 1, false, 0, 5, 0.2617994f},
        {R"(Type="SPOT" OuterAngle="90" Range="3" Flag="LIGHT0")", rook::LightType::SPOT, 1, true, 1, 3, 0.7853982f},
        {R"(Type="AMBIENT" Enable="True" Intensity="2")", rook::LightType::AMBIENT, 2, true, 0, 0, 0},
        {R"(Type="SUN" Flag="LIGHT")", rook::LightType::DIRECTIONAL, 1, true, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        rook::Node* root = load(std::string("<AbstractNodeData Name=\"lamp\" ctype=\"Light3DObjectData\" ") +
                                c.attributes + "><Position3D X=\"4\" Y=\"5\" Z=\"6\"/></AbstractNodeData>");
        ASSERT_NE(nullptr, root);
        rook::Node* holder = root->getChildByName("lamp");
        ASSERT_NE(nullptr, holder);
        EXPECT_EQ(nullptr, dynamic_cast<rook::BaseLight*>(holder));
        EXPECT_EQ(rook::Vec3(4, 5, 6), holder->getPosition3D());
        ASSERT_EQ(1, holder->getChildrenCount());
        auto* light = dynamic_cast<rook::BaseLight*>(holder->getChildren().at(0));
        ASSERT_NE(nullptr, light);
        EXPECT_EQ(c.type, light->getLightType());
        EXPECT_FLOAT_EQ(c.intensity, light->getIntensity());
        EXPECT_EQ(c.enabled, light->isEnabled());
        EXPECT_EQ(c.flag, static_cast<unsigned int>(light->getLightFlag()));
        EXPECT_EQ(rook::Color3B::WHITE, light->getColor());
        EXPECT_EQ(rook::Vec3::ZERO, light->getPosition3D());
        if (auto* point = dynamic_cast<rook::PointLight*>(light)) {
            EXPECT_FLOAT_EQ(c.range, point->getRange());
        }
        if (auto* spot = dynamic_cast<rook::SpotLight*>(light)) {
            EXPECT_FLOAT_EQ(c.range, spot->getRange());
            EXPECT_NEAR(c.outerAngle, spot->getOuterAngle(), 1e-6);
            EXPECT_EQ(0.0f, spot->getInnerAngle());
            EXPECT_NEAR(0, (spot->getDirection() - rook::Vec3(0, 0, 1)).length(), 1e-5);
        }
        if (auto* direction = dynamic_cast<rook::DirectionLight*>(light)) {
            EXPECT_NEAR(0, (direction->getDirection() - rook::Vec3(0, 0, 1)).length(), 1e-5);
        }
    }
}

// Tables that the serializer never writes: one without the intensity (the table's default 0),
// one of a light type that does not exist (the holder alone).
TEST_F(Node3DReaders, LightTablesWrittenByHand)
{
    struct Case {
        int type;
        bool writeIntensity;
        bool hasLight;
        float intensity;
    } cases[] = {{3, false, true, 0}, {1, true, true, 0.25f}, {7, true, false, 0}, {-1, false, false, 0}};
    Light3DReader* reader = Light3DReader::getInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        fb::FlatBufferBuilder builder;
        const fb::Vector3XYZ position(1, 0, 0);
        auto node3D = fb::CreateNode3DProps(builder, 0, &position);
        fb::Light3DPropsBuilder light(builder);
        light.add_node3DOptions(node3D);
        light.add_type(c.type);
        light.add_enabled(true);
        if (c.writeIntensity)
            light.add_intensity(0.25f);
        builder.Finish(light.Finish());
        const auto* table = fb::GetRoot<fb::Table>(builder.GetBufferPointer());
        fb::Verifier verifier(builder.GetBufferPointer(), builder.GetSize());
        ASSERT_TRUE(reader->verifyOptions(verifier, table));

        rook::Node* holder = reader->createNodeFromOptions(table);
        ASSERT_NE(nullptr, holder);
        EXPECT_EQ(rook::Vec3(1, 0, 0), holder->getPosition3D());
        ASSERT_EQ(c.hasLight ? 1 : 0, holder->getChildrenCount());
        if (c.hasLight) {
            EXPECT_EQ(c.intensity, static_cast<rook::BaseLight*>(holder->getChildren().at(0))->getIntensity());
        }
    }
}

// The readers are found by the names the serializer and the loader ask for.
TEST_F(Node3DReaders, RegisteredUnderTheirEditorNames)
{
    RSLoader::getInstance();
    for (const char* name : {"Node3DReader", "Sprite3DReader", "Light3DReader"})
        EXPECT_NE(nullptr, dynamic_cast<NodeReaderProtocol*>(rook::ObjectFactory::getInstance()->createObject(name))) << name;
}
