// The layout readers of armature nodes, TMX tile maps, bones and skeletons: editor XML written
// by the tests, serialized by our serializer and loaded by the layout loader; option tables
// written by hand for what the serializer never writes.
#include <gtest/gtest.h>

#include <flatbuffers/flatbuffers.h>

#include <string>
#include <vector>

#include "rook/editor-support/armature/Armature.h"
#include "rook/editor-support/armature/ArmatureAnimation.h"
#include "rook/editor-support/armature/loading/ArmatureDataManager.h"
#include "rook/editor-support/formats/ArmatureOptions_generated.h"
#include "rook/editor-support/loader/RSLoader.h"
#include "rook/editor-support/readers/nodes/ArmatureNodeReader.h"
#include "rook/editor-support/readers/nodes/BoneNodeReader.h"
#include "rook/editor-support/readers/nodes/GameMapReader.h"
#include "rook/editor-support/timeline/BoneNode.h"
#include "rook/editor-support/timeline/SkeletonNode.h"
#include "rook/foundation/AutoreleasePool.h"
#include "rook/platform-ios/FileUtils.h"
#include "rook/scene/SpriteFrameCache.h"
#include "rook/scene/label/Label.h"
#include "rook/scene/tilemap/TMXTiledMap.h"
#include "tests/support/ArmatureFiles.h"
#include "tests/editor-support/LayoutFiles.h"
#include "tests/support/DirectorFixture.h"
#include "tests/support/SheetFiles.h"
#include "tests/support/TempDir.h"

using namespace rookstudio;
using rook::RSLoader;

namespace fb = flatbuffers;

namespace {

// Gives each test a directory of its own with the hero files under rig/. Tests describe nodes as
// editor XML and pass them through load(), or build an option table by hand and call a reader
// directly. Relative names such as rig/hero.json are found because the directory is on the search
// path.
class LayoutReaders : public rooktest::DirectorFixture {
protected:
    void SetUp() override
    {
        DirectorFixture::SetUp();
        // Tests use the same relative names in different directories, so cached entries are
        // dropped before the new directory is added.
        rook::FileUtils::getInstance()->purgeCachedEntries();
        rook::FileUtils::getInstance()->addSearchPath(dir.path(), true);
        rooktest::writeHeroFiles(dir, "rig/");
    }
    void TearDown() override
    {
        // The base fixture goes down first, then the data manager and the frame cache. Both are
        // destroyed so that the next test loads its hero from its own directory and not from data
        // left here.
        DirectorFixture::TearDown();
        ArmatureDataManager::destroyInstance();
        rook::SpriteFrameCache::destroyInstance();
    }

    // The layout of the objects (AbstractNodeData elements) below a root node, loaded.
    rook::Node* load(const std::string& children)
    {
        // The children become the content of one root node. The XML is serialized to bytes,
        // written as Scene.rsb and read back by the loader, so a test covers serializer and reader
        // together.
        const std::string xml = rooktest::editorDocument(
            "<ObjectData Name=\"Scene\" ctype=\"GameNodeObjectData\"><Children>" + children + "</Children></ObjectData>");
        const rooktest::Bytes bytes = rooktest::serializeLayout(xml);
        // EXPECT and not ASSERT, because gtest's ASSERT macros need a function that returns void.
        // A failure therefore still returns, and callers check the root for null themselves.
        EXPECT_FALSE(bytes.empty());
        // The same file name for each call: a second load in one test replaces the first layout on
        // disk.
        dir.write("Scene.rsb", std::string(bytes.begin(), bytes.end()));
        rook::Node* root = RSLoader::createNode("Scene.rsb");
        EXPECT_NE(nullptr, root);
        return root;
    }

    // A TMX map of 2 x 2 tiles of 8 x 8 over tiles.png, tile set from `firstGid`, with those tile
    // values in its one layer "ground".
    void writeMap(const std::string& name, int firstGid, const std::string& tiles)
    {
        // 16 x 8 pixels are 128 and hold two tiles of 8 x 8, so the valid tile values are firstGid
        // and firstGid + 1. With a firstGid of 5 these are 5 and 6.
        rooktest::writePng(dir, "tiles.png", std::vector<rooktest::RGBA>(128, rooktest::RGBA{0, 255, 0, 255}), 16, 8);
        dir.write(name, "<?xml version=\"1.0\"?>\n"
                        "<map version=\"1.0\" orientation=\"orthogonal\" width=\"2\" height=\"2\" tilewidth=\"8\" "
                        "tileheight=\"8\">\n"
                        " <tileset firstgid=\"" +
                            std::to_string(firstGid) +
                            "\" name=\"t\" tilewidth=\"8\" tileheight=\"8\"><image source=\"tiles.png\" width=\"16\" "
                            "height=\"8\"/></tileset>\n"
                            " <layer name=\"ground\" width=\"2\" height=\"2\"><data encoding=\"csv\">" +
                            tiles + "</data></layer>\n</map>\n");
    }

    // A member of the fixture object, which gtest makes anew for each test; the object outlives
    // TearDown, and so does the directory.
    rooktest::TempDir dir;
};

// A child of another type gives null, and a null passes through the cast as null, so one ASSERT_NE
// at the caller covers a missing child and a wrong type.
template <class T>
T* child(rook::Node* root, const std::string& name)
{
    return dynamic_cast<T*>(root->getChildByName(name));
}

// Steps the armature by hand at 60 updates a second. The loaded nodes are not put into a running
// scene here, so time passes for them through this call.
void tick(Armature* armature, int count)
{
    for (int i = 0; i < count; ++i)
        armature->update(1.0f / 60.0f);
}

} // namespace

// ---------------------------------------------------------------------------
// Armature nodes

TEST_F(LayoutReaders, ArmatureNodesPlayTheirMovementOrWaitAtItsFirstFrame)
{
    // Taken before loading, to be compared at the end of the test with the paths after it.
    const std::vector<std::string> searchPaths = rook::FileUtils::getInstance()->getSearchPaths();
    // Four nodes, each differing in one point: "looping" has both flags as True, "once" spells
    // IsLoop in small letters, "waiting" spells IsAutoPlay in small letters, and "missing" names a
    // file that was not written.
    rook::Node* root = load(R"(
      <AbstractNodeData Name="looping" Tag="4" IsLoop="True" IsAutoPlay="True" CurrentAnimationName="walk"
                        ctype="ArmatureNodeObjectData">
        <Position X="100" Y="200"/>
        <Size X="50" Y="60"/>
        <AnchorPoint ScaleX="0.5" ScaleY="0.5"/>
        <FileData Type="Normal" Path="rig/hero.json"/>
      </AbstractNodeData>
      <AbstractNodeData Name="once" IsLoop="true" IsAutoPlay="True" CurrentAnimationName="walk"
                        ctype="ArmatureNodeObjectData">
        <FileData Type="Normal" Path="rig/hero.json"/>
      </AbstractNodeData>
      <AbstractNodeData Name="waiting" IsLoop="True" IsAutoPlay="true" CurrentAnimationName="wave"
                        ctype="ArmatureNodeObjectData">
        <FileData Type="Normal" Path="rig/hero.json"/>
      </AbstractNodeData>
      <AbstractNodeData Name="missing" IsAutoPlay="True" CurrentAnimationName="walk" ctype="ArmatureNodeObjectData">
        <FileData Type="Normal" Path="rig/nobody.json"/>
      </AbstractNodeData>)");
    ASSERT_NE(nullptr, root);

    Armature* looping = child<Armature>(root, "looping");
    ASSERT_NE(nullptr, looping);
    EXPECT_EQ(3u, looping->getBoneDic().size()) << "named after its file: hero";
    EXPECT_EQ(rook::Vec2(100, 200), looping->getPosition()) << "the common options after its own";
    EXPECT_EQ(rook::Size(50, 60), looping->getContentSize());
    EXPECT_EQ(4, looping->getTag());
    EXPECT_EQ("walk", looping->getAnimation()->getCurrentMovementID());
    // The walk movement is 20 frames long, so 45 ticks run through it more than twice; without
    // looping it would have finished.
    tick(looping, 45);
    EXPECT_FALSE(looping->getAnimation()->isFinished()) << "IsLoop True";

    Armature* once = child<Armature>(root, "once");
    ASSERT_NE(nullptr, once);
    // 25 ticks are enough to pass the end of the 20 frames once.
    tick(once, 25);
    EXPECT_TRUE(once->getAnimation()->isFinished()) << "only the text True loops";

    Armature* waiting = child<Armature>(root, "waiting");
    ASSERT_NE(nullptr, waiting);
    // The movement is chosen but held: its name is set, its progress is 0, and the five ticks
    // below do not move it.
    EXPECT_TRUE(waiting->getAnimation()->isPaused()) << "only the text True plays by itself";
    EXPECT_EQ("wave", waiting->getAnimation()->getCurrentMovementID());
    EXPECT_EQ(0.0f, waiting->getAnimation()->getProgress());
    tick(waiting, 5);
    EXPECT_EQ(0.0f, waiting->getAnimation()->getProgress());

    Armature* missing = child<Armature>(root, "missing");
    ASSERT_NE(nullptr, missing) << "an empty armature stands in";
    EXPECT_TRUE(missing->getBoneDic().empty());

    EXPECT_EQ(searchPaths, rook::FileUtils::getInstance()->getSearchPaths()) << "the data's folder is not added";
    EXPECT_NE(nullptr, rook::SpriteFrameCache::getInstance()->getSpriteFrameByName("arm_b.png"))
        << "the sheet the data file names, found beside it";
}

TEST_F(LayoutReaders, ArmatureTablesWithoutFlagsPlayInALoop)
{
    // Built by hand so that both flags are absent from the table. The file is the hero's compact
    // binary form this time.
    fb::FlatBufferBuilder builder;
    auto path = builder.CreateString("rig/hero.rsb");
    auto file = fb::CreateArmatureFileRef(builder, 0, path);
    auto name = builder.CreateString("walk");
    // FlatBuffers forbids creating strings or other tables while a table is being built, so path,
    // file and name have to exist before this builder starts.
    fb::ArmatureNodePropsBuilder props(builder);
    props.add_fileData(file);
    props.add_currentAnimationName(name);
    builder.Finish(props.Finish());
    const auto* table = fb::GetRoot<fb::Table>(builder.GetBufferPointer());
    // CheckField tells an absent field from one written with some value. Without these two checks
    // the test could pass without reaching the defaults it is about.
    ASSERT_FALSE(table->CheckField(fb::ArmatureNodeProps::VT_ISLOOP));
    ASSERT_FALSE(table->CheckField(fb::ArmatureNodeProps::VT_ISAUTOPLAY));

    auto* armature = dynamic_cast<Armature*>(ArmatureNodeReader::getInstance()->createNodeFromOptions(table));
    ASSERT_NE(nullptr, armature);
    EXPECT_EQ("walk", armature->getAnimation()->getCurrentMovementID());
    tick(armature, 45);
    EXPECT_FALSE(armature->getAnimation()->isFinished());
}

TEST_F(LayoutReaders, ArmatureNamesComeFromTheFileName)
{
    // The name starts after the last separator, / or \, and ends before the last dot behind it. So
    // the dot of the folder c.d does not count, and hero.v2.json loses just .json and gives
    // hero.v2.
    const std::pair<const char*, const char*> rows[] = {
        {"rig/hero.json", "hero"}, {"rig\\sub\\hero.ExportJson", "hero"}, {"a/b\\c.d/hero", "hero"},
        {"hero", "hero"}, {"rig/hero.v2.json", "hero.v2"}};
    for (const auto& row : rows)
        EXPECT_EQ(row.second, ArmatureNodeReader::armatureNameOf(row.first)) << row.first;
}

// ---------------------------------------------------------------------------
// Tile maps

TEST_F(LayoutReaders, TileMapsWithSoundLayersAreMapsAndOthersPlaceholders)
{
    // Two maps that load and two that do not: good.tmx uses both tiles, flipped.tmx has a flag in
    // the top bit above tile 1, empty.tmx has no tile at all, and below.tmx uses value 3 where the
    // tile set starts at 5.
    writeMap("good.tmx", 1, "1,2,2,1");
    writeMap("flipped.tmx", 1, "2147483649,0,0,0"); // 0x80000001: tile 1 flipped
    writeMap("empty.tmx", 1, "0,0,0,0");
    writeMap("below.tmx", 5, "3,0,0,0");
    // A size of 100 x 100 and a scale of 2 on each node, neither of which a map has by itself, so
    // that the checks can tell which common options were applied.
    auto map = [](const char* name, const char* file) {
        return std::string("<AbstractNodeData Name=\"") + name +
               "\" ctype=\"GameMapObjectData\"><Size X=\"100\" Y=\"100\"/><Scale ScaleX=\"2\" ScaleY=\"2\"/>"
               "<FileData Type=\"Normal\" Path=\"" + file + "\" Plist=\"\"/></AbstractNodeData>";
    };
    rook::Node* root = load(map("good", "good.tmx") + map("flipped", "flipped.tmx") + map("empty", "empty.tmx") +
                            map("below", "below.tmx") + map("missing", "missing.tmx"));
    ASSERT_NE(nullptr, root);

    for (const char* name : {"good", "flipped"}) {
        auto* tiles = child<rook::TMXTiledMap>(root, name);
        ASSERT_NE(nullptr, tiles) << name;
        // Two tiles of 8 each way make 16 x 16, so the 100 x 100 of the layout was not taken,
        // while its scale was.
        EXPECT_EQ(rook::Size(16, 16), tiles->getContentSize()) << "the map keeps its own size";
        EXPECT_EQ(2.0f, tiles->getScaleX());
    }
    for (const char* name : {"empty", "below"}) {
        rook::Node* placeholder = root->getChildByName(name);
        ASSERT_NE(nullptr, placeholder) << name;
        EXPECT_EQ(nullptr, dynamic_cast<rook::TMXTiledMap*>(placeholder));
        EXPECT_EQ(1.0f, placeholder->getScaleX()) << "the label is shown at its size";
        // The label is the placeholder's single child, and its text names the layer at fault.
        ASSERT_EQ(1u, placeholder->getChildrenCount());
        auto* label = dynamic_cast<rook::Label*>(placeholder->getChildren().front());
        ASSERT_NE(nullptr, label);
        EXPECT_EQ("Some error of gid are in TMX Layer 'ground'", label->getString());
    }
    rook::Node* missing = root->getChildByName("missing");
    ASSERT_NE(nullptr, missing);
    // A file that does not exist gives neither a map nor a label, in contrast to a file that loads
    // with bad tile values.
    EXPECT_EQ(0u, missing->getChildrenCount());
    EXPECT_EQ(2.0f, missing->getScaleX()) << "a plain node with the common options";
}

TEST_F(LayoutReaders, TileMapResourcesOfAnotherKindAndMapsThatDoNotLoad)
{
    writeMap("good.tmx", 1, "1,2,2,1");
    dir.write("broken.tmx", "<map width=\"2\"><layer name=\"l\"><data>garbage");
    // The returned table points into the builder's buffer, so the builder has to outlive it. That
    // is why the two calls below use two builders declared in the test.
    auto table = [](fb::FlatBufferBuilder& builder, const char* path, int type) {
        auto p = builder.CreateString(path);
        auto plist = builder.CreateString("");
        auto file = fb::CreateResourceRef(builder, p, plist, type);
        builder.Finish(fb::CreateGameMapProps(builder, 0, file));
        return fb::GetRoot<fb::Table>(builder.GetBufferPointer());
    };
    fb::FlatBufferBuilder sheet, broken;
    // The file itself loads as a map; the type 1 alone makes the reader return a plain node.
    rook::Node* node = GameMapReader::getInstance()->createNodeFromOptions(table(sheet, "good.tmx", 1));
    ASSERT_NE(nullptr, node);
    EXPECT_EQ(nullptr, dynamic_cast<rook::TMXTiledMap*>(node)) << "only a plain file is a map";
    // With type 0 the file is tried as a map, and when it does not parse the result is null, not a
    // placeholder.
    EXPECT_EQ(nullptr, GameMapReader::getInstance()->createNodeFromOptions(table(broken, "broken.tmx", 0)));
}

// ---------------------------------------------------------------------------
// Bones and skeletons

TEST_F(LayoutReaders, BonesAndSkeletonsTakeTheirLengthAndBlendFunction)
{
    // "upper" has a length, a blend function and a position; "lower", nested in it, has none of
    // them and shows the defaults. "bare" does the same for a skeleton.
    rook::Node* root = load(R"(
      <AbstractNodeData Name="skeleton" Length="12.9" ctype="SkeletonNodeObjectData">
        <Children>
          <AbstractNodeData Name="upper" Length="37.5" ctype="BoneNodeObjectData">
            <BlendFunc Src="770" Dst="1"/>
            <Position X="5" Y="6"/>
            <Children>
              <AbstractNodeData Name="lower" ctype="BoneNodeObjectData"/>
            </Children>
          </AbstractNodeData>
        </Children>
      </AbstractNodeData>
      <AbstractNodeData Name="bare" ctype="SkeletonNodeObjectData"/>)");
    ASSERT_NE(nullptr, root);
    auto* skeleton = child<timeline::SkeletonNode>(root, "skeleton");
    ASSERT_NE(nullptr, skeleton);
    EXPECT_EQ(12.0f, skeleton->getDebugDrawLength()) << "truncated";
    auto* upper = dynamic_cast<timeline::BoneNode*>(skeleton->getChildByName("upper"));
    ASSERT_NE(nullptr, upper);
    EXPECT_EQ(37.0f, upper->getDebugDrawLength());
    EXPECT_EQ(rook::BlendFunc::ADDITIVE, upper->getBlendFunc());
    EXPECT_EQ(rook::Vec2(5, 6), upper->getPosition());
    auto* lower = dynamic_cast<timeline::BoneNode*>(upper->getChildByName("lower"));
    ASSERT_NE(nullptr, lower);
    EXPECT_EQ(0.0f, lower->getDebugDrawLength()) << "no length: 0";
    EXPECT_EQ((rook::BlendFunc{1, 771}), lower->getBlendFunc()) << "no blend function: 1 and 771";
    // "lower" is a grandchild of the skeleton, so this holds only if bones below other bones are
    // registered with the skeleton at the top as well.
    EXPECT_EQ(lower, skeleton->getBoneNode("lower")) << "the skeleton knows the bones added below it";
    EXPECT_EQ(skeleton, lower->getRootSkeletonNode());

    auto* bare = child<timeline::SkeletonNode>(root, "bare");
    ASSERT_NE(nullptr, bare);
    EXPECT_EQ(0.0f, bare->getDebugDrawLength()) << "the table's length replaces the skeleton's own";

    // A length past the int range is kept at its end.
    rook::Node* far = load(R"(<AbstractNodeData Name="far" Length="3e9" ctype="SkeletonNodeObjectData"/>)");
    ASSERT_NE(nullptr, far);
    auto* farSkeleton = child<timeline::SkeletonNode>(far, "far");
    ASSERT_NE(nullptr, farSkeleton);
    // 3e9 is above the largest int, 2147483647, and is held there. As a float that number rounds
    // up to 2147483648, the nearest value a float can represent.
    EXPECT_EQ(2147483648.0f, farSkeleton->getDebugDrawLength());
}
