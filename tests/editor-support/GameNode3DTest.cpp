// Roots of the editor's 3D scenes: their options written from editor XML (name, mask, the sky
// box's faces and flags, user data), and loaded from the binary layout as a named node with
// its extension data and, when all six faces exist, the scene's sky box.
#include <gtest/gtest.h>

#include <flatbuffers/flatbuffers.h>

#include <string>
#include <vector>

#include "rook/3d/CameraBackgroundSkyBoxBrush.h"
#include "rook/editor-support/formats/NodeOptions_generated.h"
#include "rook/editor-support/formats/RsbLayout_generated.h"
#include "rook/editor-support/loader/RSLoader.h"
#include "rook/editor-support/readers/nodes/GameNode3DReader.h"
#include "rook/editor-support/scene/ComExtensionData.h"
#include "rook/platform-ios/FileUtils.h"
#include "rook/scene/Node.h"
#include "tests/editor-support/LayoutFiles.h"
#include "tests/support/InkCounter.h"
#include "tests/support/SheetFiles.h"
#include "tests/support/TempDir.h"

using namespace rookstudio;
using rooktest::Bytes;

namespace fb = flatbuffers;

namespace {

// The position in this array is the index that faces() takes, so {5} means only BackImage and {0,
// 1, 2, 3, 4} leaves BackImage out; changing the order changes what the cases mean. The same
// strings are the element names and the stems of the files that writeFaces() writes.
const char* const FACES[] = {"LeftImage", "RightImage", "UpImage", "DownImage", "ForwardImage", "BackImage"};

// The root object of a 3D scene with the attributes (text as written) and face elements.
std::string gameNode(const std::string& attributes, const std::string& faces = "")
{
    // Attributes and faces are pasted in as they are, so they must already be valid XML. The fixed
    // child lets a loading test see that the root's children were read too.
    return "<ObjectData ctype=\"GameNode3DObjectData\" " + attributes + ">" + faces +
           "<Children><AbstractNodeData Name=\"child\" ctype=\"SingleNodeObjectData\" /></Children></ObjectData>";
}

// Face elements naming <prefix><face>.png of the type, for the faces given by index.
std::string faces(const std::vector<int>& which, const std::string& type = "Normal", const std::string& prefix = "")
{
    // A "Normal" face has an empty Plist, and a face of another type names faces.plist. For
    // example faces({0}, "Normal", "no") gives the path noLeftImage.png, a file that writeFaces()
    // does not write.
    std::string text;
    for (int i : which)
        text += std::string("<") + FACES[i] + " Type=\"" + type + "\" Path=\"" + prefix + FACES[i] + ".png\" Plist=\"" +
                (type == "Normal" ? "" : "faces.plist") + "\" />";
    return text;
}

// Each test gets its own directory, in which layout() and writeFaces() put their files, and
// propsOf() reads the options back from the serialized bytes without loading a node.
class GameNode3DTest : public rooktest::InkTest {
protected:
    void SetUp() override
    {
        InkTest::SetUp();
        // Layouts and images are named without a directory, so createNode("scene.rsb") finds them
        // only through this search path.
        rook::FileUtils::getInstance()->addSearchPath(dir.path(), true);
    }
    void TearDown() override
    {
        // The brush is reached through static calls and outlives the root that made it, so it is
        // cleared here to keep it out of the next test.
        GameNode3DReader::clearSceneSkyBoxBrush();
        InkTest::TearDown();
    }
    void writeFaces()
    {
        // The 16 pixels have to match the 4 by 4 size given after them.
        for (const char* face : FACES)
            rooktest::writePng(dir, std::string(face) + ".png",
                               std::vector<rooktest::RGBA>(16, rooktest::RGBA{0, 0, 255, 255}), 4, 4);
    }
    // The binary layout of the root object, written as <name>.rsb; its bytes.
    Bytes layout(const std::string& name, const std::string& object)
    {
        // When the serializer refuses the object the bytes are empty and so is the written file; a
        // caller that reads the bytes has to check for that first.
        Bytes bytes = rooktest::serializeLayout(rooktest::editorDocument(object));
        dir.write(name + ".rsb", std::string(bytes.begin(), bytes.end()));
        return bytes;
    }
    static const fb::GameNode3DProps* propsOf(const Bytes& bytes)
    {
        // The result points into the given bytes, so they must outlive it. The options are stored
        // as raw data, and the cast is right only for the class name checked here; that check
        // reports a mismatch but does not stop the cast.
        const fb::NodeEntry* root = fb::GetRsbDocument(bytes.data())->nodeTree();
        EXPECT_STREQ("GameNode3D", root->classname()->c_str());
        return reinterpret_cast<const fb::GameNode3DProps*>(root->options()->data());
    }

    rooktest::TempDir dir;
};

} // namespace

TEST_F(GameNode3DTest, EditorAttributesBecomeTheOptionsTable)
{
    // The fields up to faceElements are the input and those after it the expected options. The
    // rows below fill them by position.
    struct Case {
        const char* what;
        std::string attributes;
        std::string faceElements;
        std::string name;
        int mask;
        bool skyBox;
        std::string userData, frameEvent;
        bool light;
    };
    // The rows also fix the defaults: without attributes the mask is 1 and both flags are off.
    // SkyBoxEnabled needs SkyBoxValid not to be "False", and "true" or "1" counts as off because
    // only the exact text "True" is on.
    const Case cases[] = {
        {"no attributes", "", "", "", 1, false, "", "", false},
        {"named, with its data", "Name=\"World\" UserData=\"{x}\" FrameEvent=\"go\" UseDefaultLight=\"True\"", "",
         "World", 1, false, "{x}", "go", true},
        {"a mask", "skyBoxMask=\"6\"", "", "", 6, false, "", "", false},
        {"sky box on (valid unless said)", "SkyBoxEnabled=\"True\"", faces({0, 1, 2, 3, 4, 5}), "", 1, true, "", "", false},
        {"sky box on but not valid", "SkyBoxEnabled=\"True\" SkyBoxValid=\"False\"", faces({5}), "", 1, false, "", "", false},
        {"only \"True\" is true", "SkyBoxEnabled=\"true\" UseDefaultLight=\"1\"", "", "", 1, false, "", "", false},
    };
    for (const Case& c : cases) {
        const Bytes bytes = layout("scene", gameNode(c.attributes, c.faceElements));
        ASSERT_FALSE(bytes.empty()) << c.what;
        // The verifier checks the buffer's offsets and bounds; the accessors used after it do no
        // such checks.
        fb::Verifier verifier(bytes.data(), bytes.size());
        EXPECT_TRUE(fb::VerifyRsbDocumentBuffer(verifier)) << c.what;
        const fb::GameNode3DProps* p = propsOf(bytes);
        EXPECT_EQ(p->name()->str(), c.name) << c.what;
        EXPECT_EQ(p->skyBoxMask(), c.mask) << c.what;
        EXPECT_EQ(p->skyBoxEnabled(), c.skyBox) << c.what;
        EXPECT_EQ(p->customProperty()->str(), c.userData) << c.what;
        EXPECT_EQ(p->frameEvent()->str(), c.frameEvent) << c.what;
        EXPECT_EQ(p->useDefaultLight(), c.light) << c.what;
        // Every face is written, empty when the element is absent.
        ASSERT_NE(p->backFileData(), nullptr) << c.what;
        // Both rows that have face elements include index 5, so the back path is BackImage.png
        // there and empty in the others.
        EXPECT_EQ(p->backFileData()->path()->str(), c.faceElements.empty() ? "" : "BackImage.png") << c.what;
    }
}

TEST_F(GameNode3DTest, FacesOfSpriteSheetsJoinTheLayoutsSheetList)
{
    // Only the left and right faces are given, both from a sheet; the up face is left out to show
    // that an absent element reads as type 0 and not 1.
    const Bytes bytes = layout("sheet", gameNode("SkyBoxEnabled=\"True\"", faces({0, 1}, "PlistSubImage")));
    const fb::GameNode3DProps* p = propsOf(bytes);
    EXPECT_EQ(p->leftFileData()->resourceType(), 1);
    EXPECT_EQ(p->rightFileData()->plistFile()->str(), "faces.plist");
    EXPECT_EQ(p->upFileData()->resourceType(), 0);
    const fb::RsbDocument* doc = fb::GetRsbDocument(bytes.data());
    // Two faces naming one sheet give two entries in the list.
    ASSERT_EQ(doc->textures()->size(), 2u);
    EXPECT_STREQ(doc->textures()->Get(0)->c_str(), "faces.plist");
}

TEST_F(GameNode3DTest, LoadedRootsCarryTheirNameDataAndTheScenesSkyBox)
{
    // The images must exist before any layout loads, since a root gets its brush only when all six
    // files are found.
    writeFaces();
    struct Case {
        const char* what;
        std::string object;
        bool brush;
    };
    const Case cases[] = {
        {"all six faces", gameNode("Name=\"sky\" SkyBoxEnabled=\"True\" UserData=\"data\"", faces({0, 1, 2, 3, 4, 5})), true},
        {"one face missing", gameNode("Name=\"sky\" SkyBoxEnabled=\"True\"", faces({0, 1, 2, 3, 4})), false},
        {"a face file missing", gameNode("Name=\"sky\" SkyBoxEnabled=\"True\"", faces({0, 1, 2, 3, 4, 5}, "Normal", "no")),
         false},
        {"sky box off", gameNode("Name=\"sky\"", faces({0, 1, 2, 3, 4, 5})), false},
    };
    for (const Case& c : cases) {
        // A brush left from an earlier root is replaced or cleared by this one.
        layout("first", gameNode("SkyBoxEnabled=\"True\"", faces({0, 1, 2, 3, 4, 5})));
        // This root puts a brush in place, and the check after it makes sure of that; without it
        // the cases that expect no brush would pass even if nothing had been cleared.
        ASSERT_NE(rook::RSLoader::createNode("first.rsb"), nullptr);
        ASSERT_NE(GameNode3DReader::getSceneSkyBoxBrush(), nullptr);

        layout("scene", c.object);
        rook::Node* root = rook::RSLoader::createNode("scene.rsb");
        ASSERT_NE(root, nullptr) << c.what;
        EXPECT_EQ(root->getName(), "sky") << c.what;
        EXPECT_NE(root->getChildByName("child"), nullptr) << c.what;
        auto* data = dynamic_cast<ComExtensionData*>(root->getComponent("ComExtensionData"));
        ASSERT_NE(data, nullptr) << c.what;
        // The only case with a brush is also the only one with UserData, so the flag picks the
        // expected text; the others still get the component, with empty data.
        EXPECT_EQ(data->getCustomProperty(), c.brush ? "data" : "") << c.what;
        EXPECT_EQ(GameNode3DReader::getSceneSkyBoxBrush() != nullptr, c.brush) << c.what;
    }
}

TEST_F(GameNode3DTest, ExtensionDataIsReplacedNotAdded)
{
    const Bytes bytes = layout("scene", gameNode("UserData=\"second\""));
    // applyOptions() takes the generic table type. The pointer leads into bytes, which therefore
    // has to stay alive until the call is done.
    const auto* options = reinterpret_cast<const fb::Table*>(propsOf(bytes));
    rook::Node* node = rook::Node::create();
    ComExtensionData* first = ComExtensionData::create();
    first->setCustomProperty("first");
    // The component is attached before the options are applied, so the reader meets a node that
    // already has one under the same name.
    node->addComponent(first);
    GameNode3DReader::getInstance()->applyOptions(node, options);
    auto* data = dynamic_cast<ComExtensionData*>(node->getComponent("ComExtensionData"));
    ASSERT_NE(data, nullptr);
    EXPECT_NE(data, first);
    EXPECT_EQ(data->getCustomProperty(), "second");
    node->removeComponent("ComExtensionData");
    EXPECT_EQ(node->getComponent("ComExtensionData"), nullptr) << "only one was there";
    // No table: an empty name and empty data.
    rook::Node* bare = GameNode3DReader::getInstance()->createNodeFromOptions(nullptr);
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->getName(), "");
    EXPECT_NE(bare->getComponent("ComExtensionData"), nullptr);
}
