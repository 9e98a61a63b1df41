// 3D particle nodes of editor layouts: the effect file's resource written from editor XML, and
// the node loaded from the binary layout as a started particle-universe system with its 3D
// node options, drawing where it stands; a missing effect leaves an empty system.
#include <gtest/gtest.h>

#include <flatbuffers/flatbuffers.h>

#include <string>

#include "rook/editor-support/formats/Node3DOptions_generated.h"
#include "rook/editor-support/formats/RsbLayout_generated.h"
#include "rook/editor-support/loader/RSLoader.h"
#include "rook/particle3d/pu/PUParticleSystem3D.h"
#include "rook/platform-ios/FileUtils.h"
#include "tests/editor-support/LayoutFiles.h"
#include "tests/support/InkCounter.h"
#include "tests/support/TempDir.h"

using rook::PUParticleSystem3D;
using rooktest::Bytes;

namespace fb = flatbuffers;

namespace {

// One technique whose point emitter keeps up to 10 white particles, 60 units across.
const char* const kEffect = R"(system glow
{
    technique core
    {
        visual_particle_quota 10
        default_particle_width 60
        default_particle_height 60
        emitter Point
        {
            emission_rate 100
            time_to_live 100
            velocity 0
        }
        renderer Billboard
        {
        }
    }
}
)";

// Drives the path from editor XML to pixels: a test wraps a particle element in a scene,
// serializes it, and then either inspects the returned bytes directly or loads the written file
// and draws it. The effect script is written once per test, where the layouts can name it.
class Particle3DNode : public rooktest::InkTest {
protected:
    void SetUp() override
    {
        InkTest::SetUp();
        // As a search path, the directory lets the tests load "Scene.rsb" and lets layouts name
        // "fx/scripts/glow.pu" without a full path.
        rook::FileUtils::getInstance()->addSearchPath(dir.path(), true);
        dir.write("fx/scripts/glow.pu", kEffect);
    }
    // A scene root holding the 3D particle element, serialized and written; its bytes.
    Bytes layout(const std::string& element)
    {
        const Bytes bytes = rooktest::serializeLayout(rooktest::editorDocument(
            "<ObjectData Name=\"Scene\" ctype=\"GameNodeObjectData\"><Children>" + element + "</Children></ObjectData>"));
        // The name is fixed, so a second call in the same test replaces the layout written before;
        // load one before writing the next.
        dir.write("Scene.rsb", std::string(bytes.begin(), bytes.end()));
        return bytes;
    }
    static const fb::Particle3DProps* propsOf(const Bytes& bytes)
    {
        // The result points into the given bytes, which must outlive it. The particle element is
        // the first child of the scene root.
        const fb::NodeEntry* child = fb::GetRsbDocument(bytes.data())->nodeTree()->children()->Get(0);
        EXPECT_STREQ("Particle3D", child->classname()->c_str());
        // The options are stored without their type; the class name checked above is what tells
        // which table they hold.
        return reinterpret_cast<const fb::Particle3DProps*>(child->options()->data());
    }

    rooktest::TempDir dir;
};

// The name "fx" and the camera flag 1 are what the loading tests look for. The file data may be
// empty or hold several elements.
std::string particleElement(const std::string& fileData, const std::string& extra = "")
{
    return "<AbstractNodeData Name=\"fx\" CameraFlagMode=\"1\" ctype=\"Particle3DObjectData\">" + extra + fileData +
           "</AbstractNodeData>";
}

} // namespace

TEST_F(Particle3DNode, TheEffectFileIsWrittenWithTheTypeAsGiven)
{
    struct Case {
        const char* what;
        std::string fileData;
        std::string path;
        int type;
    };
    // "Normal" is written as 1 and "Default" as 0. In the third case the second element replaces
    // the path with "b.pu", while its unknown word leaves the 1 set by the first.
    const Case cases[] = {
        {"normal", "<FileData Type=\"Normal\" Path=\"fx/scripts/glow.pu\" Plist=\"sheet.plist\"/>", "fx/scripts/glow.pu", 1},
        {"default", "<FileData Type=\"Default\" Path=\"a.pu\"/>", "a.pu", 0},
        {"another word keeps the type", "<FileData Type=\"Normal\" Path=\"a.pu\"/><FileData Type=\"Marked\" Path=\"b.pu\"/>",
         "b.pu", 1},
        {"none", "", "", 0},
    };
    for (const Case& c : cases) {
        const Bytes bytes = layout(particleElement(c.fileData));
        ASSERT_FALSE(bytes.empty()) << c.what;
        fb::Verifier verifier(bytes.data(), bytes.size());
        EXPECT_TRUE(fb::VerifyRsbDocumentBuffer(verifier)) << c.what;
        const fb::Particle3DProps* p = propsOf(bytes);
        // The file record is present even when the XML has no file data; it then holds an empty
        // path and type 0.
        ASSERT_NE(p->fileData(), nullptr) << c.what;
        EXPECT_EQ(p->fileData()->path()->str(), c.path) << c.what;
        // This holds for the first case too, whose XML does name a sheet.
        EXPECT_EQ(p->fileData()->plistFile()->str(), "") << c.what << ": no sheet";
        EXPECT_EQ(p->fileData()->resourceType(), c.type) << c.what;
        EXPECT_NE(p->node3DOptions(), nullptr) << c.what;
        EXPECT_EQ(fb::GetRsbDocument(bytes.data())->textures()->size(), 0u) << c.what;
    }
}

TEST_F(Particle3DNode, LoadsAsAStartedSystemWhereTheNodeStandsAndDraws)
{
    // Both types lead to the same file, so the written type must not change whether the effect
    // loads.
    for (const char* type : {"Normal", "Default"}) {
        layout(particleElement(std::string("<FileData Type=\"") + type + "\" Path=\"fx/scripts/glow.pu\"/>",
                               "<Position3D X=\"480\" Y=\"320\" Z=\"0\"/><Scale3D X=\"1\" Y=\"1\" Z=\"1\"/>"));
        rook::Node* root = rook::RSLoader::createNode("Scene.rsb");
        ASSERT_NE(root, nullptr) << type;
        auto* system = dynamic_cast<PUParticleSystem3D*>(root->getChildByName("fx"));
        ASSERT_NE(system, nullptr) << type;
        EXPECT_EQ(system->getPosition3D(), rook::Vec3(480, 320, 0));
        EXPECT_EQ(system->getCameraMask(), 1);
        // The loaded system is a parent with one child system per technique, and the script has
        // the single technique "core".
        ASSERT_EQ(system->getChildrenCount(), 1u) << type;
        auto* technique = dynamic_cast<PUParticleSystem3D*>(system->getChildren().at(0));
        ASSERT_NE(technique, nullptr);
        EXPECT_EQ(technique->getName(), "core");
        EXPECT_EQ(system->getState(), rook::ParticleSystem3D::State::RUNNING);

        show(root);
        frame();
        // The particles are emitted as frames run, so they are counted after one. With no velocity
        // and a long life, they stay at the emitter.
        EXPECT_GT(technique->getAliveParticleCount(), 0) << type;
        // White particles 60 across about the node's place; nothing in the corners.
        EXPECT_GT(ink(470, 310, 20, 20).count, 300) << type;
        EXPECT_EQ(ink(0, 0, 200, 200).count, 0) << type;
    }
}

TEST_F(Particle3DNode, AMissingEffectLeavesAnEmptyStartedSystem)
{
    layout(particleElement("<FileData Type=\"Normal\" Path=\"fx/scripts/none.pu\"/>", "<Position3D X=\"1\" Y=\"2\" Z=\"3\"/>"));
    // A missing effect file does not fail the layout; the node is still made under its name.
    rook::Node* root = rook::RSLoader::createNode("Scene.rsb");
    ASSERT_NE(root, nullptr);
    auto* system = dynamic_cast<PUParticleSystem3D*>(root->getChildByName("fx"));
    ASSERT_NE(system, nullptr);
    // Techniques come from the script, so without one there are no child systems.
    EXPECT_EQ(system->getChildrenCount(), 0u);
    // Position and started state do not depend on the effect having loaded.
    EXPECT_EQ(system->getPosition3D(), rook::Vec3(1, 2, 3));
    EXPECT_EQ(system->getState(), rook::ParticleSystem3D::State::RUNNING);
}
