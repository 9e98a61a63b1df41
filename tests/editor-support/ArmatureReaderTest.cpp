// Armature data files in the editor's XML, its JSON export and that export in compact binary
// JSON: written by the tests, read through the data manager, synchronously and on the reader's
// loading thread.
#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>
#include <vector>

#include "rook/editor-support/armature/data/AnimationData.h"
#include "rook/editor-support/armature/data/ArmatureData.h"
#include "rook/editor-support/armature/data/TextureData.h"
#include "rook/editor-support/armature/loading/ArmatureDataManager.h"
#include "rook/editor-support/armature/loading/DataReaderHelper.h"
#include "rook/editor-support/armature/loading/SpriteFrameKeeper.h"
#include "rook/foundation/AutoreleasePool.h"
#include "rook/platform-ios/FileUtils.h"
#include "rook/scene/SpriteFrameCache.h"
#include "tests/editor-support/ArmatureDump.h"
#include "tests/support/ArmatureFiles.h"
#include "tests/support/CompactJson.h"
#include "tests/support/DirectorFixture.h"
#include "tests/support/SheetFiles.h"
#include "tests/support/TempDir.h"

using namespace rookstudio;

namespace {

// Base of the tests in this file. load() writes a document and reads it synchronously;
// asynchronous tests queue files with the manager and then run frames until the deliveries have
// come. Sheets, armatures and file records are shared state of singletons, which TearDown
// destroys.
class ArmatureFilesFixture : public rooktest::DirectorFixture {
protected:
    void SetUp() override
    {
        DirectorFixture::SetUp();
        // Tests write files under the same names again and again, so nothing cached from an
        // earlier test may answer for them.
        rook::FileUtils::getInstance()->purgeCachedEntries();
    }
    void TearDown() override
    {
        // The manager goes first, while the director is still up. Destroying it also drops loads
        // that are still queued, so a test that fails halfway does not leave them to the next one.
        ArmatureDataManager::destroyInstance();
        rook::SpriteFrameCache::destroyInstance();
        DirectorFixture::TearDown();
    }

    // Asked for on each use and not stored: a test may destroy the manager, and the next call here
    // then creates a new one.
    static ArmatureDataManager* manager() { return ArmatureDataManager::getInstance(); }

    // Loads a document written here under a file name of that extension; the track of the bone
    // of the first movement of the animation "a", or null.
    std::string load(const std::string& fileName, const std::string& text)
    {
        const std::string path = dir.write(fileName, text);
        // The manager records the file under this exact path. Removing it or asking for its record
        // needs the same string, which is why load() returns it.
        manager()->addArmatureFileInfo(path);
        return path;
    }
    static MovementBoneData* track(const std::string& movement, const std::string& bone,
                                   const std::string& animation = "a")
    {
        // A missing animation or movement gives null instead of a crash here; tests that go on to
        // use the track check it or rely on the document they wrote.
        AnimationData* data = manager()->getAnimationData(animation);
        MovementData* m = data != nullptr ? data->getMovement(movement) : nullptr;
        return m != nullptr ? m->getMovementBoneData(bone) : nullptr;
    }
    // A sheet <base>.plist / <base>.png of one 2 x 2 frame, with further entries in the plist.
    void writeSheet(const std::string& base, const std::string& frameName, const rook::ValueMap& extra)
    {
        // The frame covers the whole 2 x 2 image, hence the four pixels below.
        rooktest::SheetFrame frame;
        frame.name = frameName;
        frame.rect = rook::Rect(0, 0, 2, 2);
        frame.sourceSize = rook::Size(2, 2);
        rooktest::writePng(dir, base + ".png", std::vector<rooktest::RGBA>(4, rooktest::RGBA{1, 2, 3, 255}), 2, 2);
        rook::ValueMap sheet = rooktest::sheetDictionary(2, {frame});
        // Placed at the top level of the plist, where an entry with a key the sheet already has
        // replaces it. One test adds particleLifespan this way to make a sheet look like a
        // particle definition.
        for (const auto& entry : extra)
            sheet[entry.first] = entry.second;
        rooktest::writePlist(dir, base + ".plist", sheet);
    }
    // Runs frames (a millisecond apart, for the loading thread) until `done` holds; whether it
    // does. Bounded in time, not in frames: on a busy machine the loading thread may wait long
    // for its turn.
    bool framesUntil(const std::function<bool()>& done)
    {
        // A steady clock, so that a change of the system time neither ends the wait early nor
        // draws it out.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // The condition is asked before the first frame, so one that already holds runs no frame
        // at all.
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Asked once more after the loop, so a condition that came true in the last round still
        // counts. `done` is therefore called again after it has held and has to bear that.
        return done();
    }
    // Runs frames until every queued load is delivered; whether they all were.
    bool deliverQueuedLoads()
    {
        // Counts loads not yet delivered, whether or not the loading thread has parsed them, so
        // after true the data can be looked up.
        return framesUntil([] { return DataReaderHelper::getInstance()->getPendingCount() == 0; });
    }
    static std::vector<int> frameIndices(MovementBoneData* t)
    {
        // Includes the closing frame where the reader adds one, so two frames of durations 2 and 3
        // give 0, 2 and 5.
        std::vector<int> result;
        for (FrameData* f : t->frames)
            result.push_back(f->frameIndex);
        return result;
    }

    rooktest::TempDir dir;
};

// A JSON armature file of one armature "a" and its animation, of that data version; `bone` and
// `frames` are spliced in as the bone's members and the track's frames.
std::string jsonDocument(const std::string& version, const std::string& bone, const std::string& frames,
                         const std::string& extra = "")
{
    // The version goes in without quotes, as a JSON number. `bone` and `extra` follow an existing
    // member and so have to start with a comma; `frames` fills a list and must not. The movement
    // "m" has a duration of 10 unless a test replaces it.
    return "{\"armature_data\": [{\"name\": \"a\", \"version\": " + version +
           ", \"bone_data\": [{\"name\": \"b\"" + bone +
           "}]}], \"animation_data\": [{\"name\": \"a\", \"mov_data\": [{\"name\": \"m\", \"dr\": 10, "
           "\"mov_bone_data\": [{\"name\": \"b\", \"frame_data\": [" +
           frames + "]}]}]}]" + extra + "}";
}

} // namespace

// ---------------------------------------------------------------------------
// The three forms

TEST_F(ArmatureFilesFixture, TheSameArmatureFromEveryFormGivesEqualData)
{
    // Writes the same hero in all three forms, with its sheet beside them.
    const std::string folder = rooktest::writeHeroFiles(dir, "rig/");
    std::string dumps[3];
    const char* files[] = {"hero.xml", "hero.json", "hero.rsb"};
    for (int i = 0; i < 3; ++i) {
        // The sheet is handed over with the XML form; the two JSON forms list theirs in the file,
        // so the path is enough.
        if (i == 0)
            manager()->addArmatureFileInfo(folder + "hero.png", folder + "hero.plist", folder + files[i]);
        else
            manager()->addArmatureFileInfo(folder + files[i]);
        dumps[i] = rooktest::dumpArmatureData("hero");
        EXPECT_NE(nullptr, rook::SpriteFrameCache::getInstance()->getSpriteFrameByName("hand.png")) << files[i];
        // Each form is unloaded before the next is read. Otherwise the data of the form before
        // could stay in place and the dumps would agree without proof.
        manager()->removeArmatureFileInfo(folder + files[i]);
        EXPECT_EQ(nullptr, manager()->getArmatureData("hero")) << "the file unloads whole";
        EXPECT_EQ(nullptr, rook::SpriteFrameCache::getInstance()->getSpriteFrameByName("hand.png"));
    }
    EXPECT_EQ(dumps[0], dumps[1]) << "XML against JSON";
    EXPECT_EQ(dumps[1], dumps[2]) << "JSON against compact binary";

    // What the description says, as read: the bones in the parent's space, durations turned
    // into frame indices with a closing frame, the event, the skins and textures.
    const std::string& dump = dumps[0];
    // Pieces looked for in the dump. The body's track in walk shows the closing frame: frames at 0
    // and 10 last 10 each, which sums to 20, and the frame added at 20 repeats the position x 20
    // of the one before but not its event 'step'.
    const std::string expected[] = {
        " bone arm parent 'body' pose(0.000,0.000 z1 skew 0.000,0.000 scale 1.000,1.000 turns 0.000)\n"
        "  display 0 'arm_a.png' pose(0.000,0.000 z0 skew 0.000,0.000 scale 1.000,1.000 turns 0.000)\n"
        "  display 0 'arm_b.png'",
        "animation hero movements walk wave\n",
        " movement walk dr 20 scale 1.000 to 0 tween 20 loop 1 easing 0\n",
        "  track body delay 0.000 scale 1.000 duration 20.000\n"
        "   frame 0 dr 10 easing 0 params 0 tween 1 display 0 blend 1/771 event '' pose(0.000,0.000 z0",
        "   frame 10 dr 10 easing 0 params 0 tween 1 display 0 blend 1/771 event 'step' pose(20.000,0.000 z0",
        "   frame 20 dr 10 easing 0 params 0 tween 1 display 0 blend 1/771 event '' pose(20.000,0.000 z0",
        "   frame 10 dr 10 easing 0 params 0 tween 1 display 1 blend 1/771 event '' pose(10.000,15.000 z1",
        "   frame 10 dr 10 easing 0 params 0 tween 1 display 0 blend 1/771 event '' pose(12.000,0.000 z2 skew "
        "1.047,-1.047 scale 1.500,1.500",
        " movement wave dr 10 scale 1.000 to 5 tween 10 loop 0 easing 7\n",
        "   frame 5 dr 5 easing 0 params 0 tween 0 display 0 blend 770/1 event '' pose(10.000,25.000 z1",
        "texture arm_a size 0.000x0.000 pivot 0.500,0.250\n",
        "texture hand size 0.000x0.000 pivot 0.500,0.500\n"
        "  contour (-8.000,-8.000) (8.000,-8.000) (8.000,8.000) (-8.000,8.000)\n",
    };
    // Each piece is looked for by itself, so a failure names the piece and prints the whole dump
    // next to it.
    for (const std::string& part : expected)
        EXPECT_NE(std::string::npos, dump.find(part)) << part << "\nin\n" << dump;
}

TEST_F(ArmatureFilesFixture, ExtensionsAreComparedInSmallLetters)
{
    // The armature is named hero inside the document, so the lookup below does not depend on the
    // file name.
    const std::string json = rooktest::armatureJson(rooktest::heroArmature(), "none");
    load("Hero.ExportJSON", json);
    EXPECT_NE(nullptr, manager()->getArmatureData("hero"));
    manager()->removeArmatureFileInfo(dir.path() + "Hero.ExportJSON");

    // Any other extension reads nothing (the file is remembered all the same).
    const std::string other = load("hero.txt", json);
    // The text is the same as before; the extension alone makes the difference.
    EXPECT_EQ(nullptr, manager()->getArmatureData("hero"));
    EXPECT_TRUE(manager()->hasConfigFileRecord(other));
}

TEST_F(ArmatureFilesFixture, AFileIsReadOnceUntilItIsRemoved)
{
    // The version number serves as a mark: 0.5 in the first text and 0.6 in the second tell which
    // of them the data came from.
    const std::string path = load("a.json", jsonDocument("0.5", "", "{\"fi\": 0}"));
    ArmatureData* first = manager()->getArmatureData("a");
    ASSERT_NE(nullptr, first);
    dir.write("a.json", jsonDocument("0.6", "", "{\"fi\": 0}"));
    // With the cache dropped, a version of 0.5 below can only mean that the file was not read, not
    // that an old copy of it was.
    rook::FileUtils::getInstance()->purgeCachedEntries();
    manager()->addArmatureFileInfo(path);
    EXPECT_FLOAT_EQ(0.5f, manager()->getArmatureData("a")->dataVersion) << "not read again";

    // Removing the file deletes its record along with its data, so the add that follows is a first
    // one again.
    manager()->removeArmatureFileInfo(path);
    manager()->addArmatureFileInfo(path);
    ASSERT_NE(nullptr, manager()->getArmatureData("a"));
    EXPECT_FLOAT_EQ(0.6f, manager()->getArmatureData("a")->dataVersion) << "read again once removed";
}

// ---------------------------------------------------------------------------
// XML

TEST_F(ArmatureFilesFixture, XmlKeyFramesTurnIntoTheEnginesConventions)
{
    // One document for many rules. The track "b" has three frames of durations 2, 3 and 5, is
    // listed twice in the movement, and is the parent of "c"; the movement "n" covers the
    // defaults.
    load("a.xml", R"(<skeleton version="1.5">
      <armatures><armature name="a"><b name="b" z="3"><d name="s.png"/><d name="n" isArmature="1"/></b>
        <b name="c" parent="b"/></armature></armatures>
      <animations><animation name="a">
        <mov name="m" dr="10" to="2" drTW="8" lp="0" twE="2">
          <b name="b" sc="2" dl="1.5">
            <f x="5" y="10" kX="90" kY="90" cX="2" cY="3" dr="2" dI="1" z="4" twR="1" bd="8" twE="2" evt="e"
               mov="walk" sd="s" sdE="se" tweenFrame="false"><colorTransform aM="50"/></f>
            <f x="0" y="0" kX="171.887" kY="0" dr="3" bd="2" twE="NaN"/>
            <f x="0" y="0" kX="-171.887" dr="5" bd="3"/>
          </b>
          <b name="b" dr="99"><f x="99"/></b>
          <b name="c" dl="0.5"><f x="5" y="10" dr="4"/></b>
        </mov>
        <mov name="n" twE="NaN"><b name="b" dl="0"><f bd="5"/></b></mov>
      </animation></animations>
      <TextureAtlas><SubTexture name="s" pX="10" pY="30" width="40" height="60">
        <con><con_vt x="1" y="2"/><con_vt x="3" y="4"/></con></SubTexture></TextureAtlas>
    </skeleton>)");

    ArmatureData* armature = manager()->getArmatureData("a");
    ASSERT_NE(nullptr, armature);
    // The root element says 1.5, yet the data read from it is marked 0.1.
    EXPECT_FLOAT_EQ(0.1f, armature->dataVersion);
    BoneData* bone = armature->getBoneData("b");
    ASSERT_NE(nullptr, bone);
    EXPECT_EQ(3, bone->zOrder);
    ASSERT_EQ(2, bone->displays.size());
    EXPECT_EQ(DISPLAY_SPRITE, bone->getDisplayData(0)->displayType);
    EXPECT_EQ(DISPLAY_ARMATURE, bone->getDisplayData(1)->displayType);
    EXPECT_EQ("b", armature->getBoneData("c")->parentName);

    MovementData* movement = manager()->getAnimationData("a")->getMovement("m");
    EXPECT_EQ(10, movement->duration);
    EXPECT_EQ(2, movement->durationTo);
    EXPECT_EQ(8, movement->durationTween);
    EXPECT_FALSE(movement->loop);
    // The frame's twE of 2 becomes 3 further down as well, so movements and frames share this
    // conversion.
    EXPECT_EQ(3, movement->easing) << "the editor's 2 is sine in-out";
    EXPECT_EQ(0, manager()->getAnimationData("a")->getMovement("n")->easing) << "NaN is linear";

    MovementBoneData* b = track("m", "b");
    ASSERT_NE(nullptr, b);
    EXPECT_FLOAT_EQ(0.5f, b->delay) << "a delay above 0 loses 1";
    // 0.5 is above 0 too, so it loses 1 and turns negative; the rule is not a clamp.
    EXPECT_FLOAT_EQ(-0.5f, track("m", "c")->delay);
    EXPECT_FLOAT_EQ(0.0f, track("n", "b")->delay) << "one of 0 or less is kept";
    EXPECT_FLOAT_EQ(2.0f, b->scale);
    // Each index is the sum of the durations before it: 0, 2, 2 + 3, and 2 + 3 + 5 for the closing
    // frame.
    EXPECT_EQ((std::vector<int>{0, 2, 5, 10}), frameIndices(b)) << "durations 2, 3 and 5 and a closing frame";
    EXPECT_FLOAT_EQ(10.0f, b->duration);

    FrameData* f = b->getFrameData(0);
    EXPECT_FLOAT_EQ(5.0f, f->x);
    EXPECT_FLOAT_EQ(-10.0f, f->y) << "y points up";
    // 90 degrees, a turn down: the unwrapping of the later frames carried back to it.
    EXPECT_NEAR(1.5708f - 6.2831855f, f->skewX, 1e-4);
    // Degrees become radians with the sign reversed for this axis. The later frames have a kY of 0
    // or none, a difference of less than half a turn, so no turn is taken off here as it is for
    // skewX.
    EXPECT_NEAR(-1.5708f, f->skewY, 1e-4);
    EXPECT_EQ(2.0f, f->scaleX);
    EXPECT_EQ(1, f->displayIndex);
    EXPECT_EQ(4, f->zOrder);
    EXPECT_EQ(1.0f, f->tweenTurns);
    // The bd numbers of the file turn into pairs of source and destination: 8 gives the additive
    // pair, and 2, 3 and 5 are checked below.
    EXPECT_EQ(rook::BlendFunc::ADDITIVE, f->blendFunc);
    EXPECT_EQ(3, f->easing);
    EXPECT_EQ("e", f->eventName);
    EXPECT_EQ("walk", f->movementName);
    EXPECT_EQ("s", f->soundName);
    EXPECT_EQ("se", f->soundEffectName);
    EXPECT_FALSE(f->tweenFrame);
    EXPECT_TRUE(f->hasColor);
    // 2.55 x 50 is 127.5, and 100 more is 227.5, of which the fraction is cut off. Red has no
    // attribute in the element and comes out as 100.
    EXPECT_EQ(227, f->alpha) << "2.55 x 50 + 100";
    EXPECT_EQ(100, f->red);

    // Skews of 3.0 and -3.0 radians in a row: the earlier one moves a turn down.
    EXPECT_NEAR(3.0f - 6.2831855f, b->getFrameData(1)->skewX, 1e-3);
    // Worked from the last frame back: 3.0 against -3.0 differs by 6, more than half a turn, so it
    // becomes 3.0 - 6.283 = -3.283. The first frame's 1.571 then differs from that by 4.85 and
    // also goes a turn down, to -4.712.
    EXPECT_NEAR(-3.0f, b->getFrameData(2)->skewX, 1e-3);
    EXPECT_EQ((rook::BlendFunc{1, 771}), b->getFrameData(1)->blendFunc) << "mode 2 is normal";
    EXPECT_EQ((rook::BlendFunc{774, 771}), b->getFrameData(2)->blendFunc);
    const rook::BlendFunc screen{1, 769};
    EXPECT_EQ(screen, track("n", "b")->getFrameData(0)->blendFunc);
    // Placed at index 10 with the pose of the last listed frame. It also keeps that frame's
    // duration of 5, though no frame follows it.
    FrameData* closing = b->getFrameData(3);
    EXPECT_EQ(5, closing->duration);
    EXPECT_EQ(b->getFrameData(2)->skewX, closing->skewX);
    EXPECT_FALSE(b->getFrameData(1)->hasColor) << "no colour without its element";

    // The bone listed twice keeps its first track; the child's frame is relative to its parent.
    EXPECT_EQ(4u, b->frames.size());
    // Parent and child stand at the same point at index 0. Their difference is zero, so the
    // parent's turn and scale cannot change the result.
    FrameData* child = track("m", "c")->getFrameData(0);
    EXPECT_NEAR(0.0f, child->x, 1e-4);
    EXPECT_NEAR(0.0f, child->y, 1e-4) << "(5, -10) in the armature is the parent's own place";

    TextureData* texture = manager()->getTextureData("s");
    ASSERT_NE(nullptr, texture);
    // The pivot is stored as a share of the size: 10 of 40 is 0.25, and 30 of 60 is the middle,
    // 0.5.
    EXPECT_FLOAT_EQ(0.25f, texture->pivotX);
    EXPECT_FLOAT_EQ(0.5f, texture->pivotY);
    EXPECT_EQ(0.0f, texture->width) << "the size stays 0";
    ASSERT_EQ(1, texture->contours.size());
    // The y values change sign as positions do, and the points keep the order of the file, unlike
    // in the JSON forms.
    EXPECT_EQ((std::vector<rook::Vec2>{rook::Vec2(1, -2), rook::Vec2(3, -4)}), texture->getContourData(0)->vertices);
}

TEST_F(ArmatureFilesFixture, XmlOfVersionTwoTakesTheEnginesCoordinates)
{
    // Both kinds of coordinates are given with different values, so the result shows which were
    // read.
    load("a.xml", R"(<skeleton version="2.0">
      <animations><animation name="a"><mov name="m"><b name="b">
        <f x="1" y="2" rook_x="7" rook_y="8"/></b></mov></animation></animations>
      <TextureAtlas><SubTexture name="s" pX="1" pY="1" rook_pX="5" rook_pY="5" width="10" height="10"/></TextureAtlas>
    </skeleton>)");
    FrameData* f = track("m", "b")->getFrameData(0);
    EXPECT_EQ(7.0f, f->x);
    // The sign of y is reversed for these coordinates too, 8 to -8.
    EXPECT_EQ(-8.0f, f->y);
    // 5 of 10 is 0.5; the plain pX of 1 would have given 0.1.
    EXPECT_FLOAT_EQ(0.5f, manager()->getTextureData("s")->pivotX);
}

TEST_F(ArmatureFilesFixture, XmlChildFramesFollowTheParentFrameOfTheirTime)
{
    // The parent turns a quarter clockwise at frame 4; the child's frames at 0 and 4 sit at the
    // same place of the armature, so the second is relative to the turned parent.
    load("a.xml", R"(<skeleton>
      <armatures><armature name="a"><b name="p"/><b name="c" parent="p"/></armature></armatures>
      <animations><animation name="a"><mov name="m">
        <b name="c"><f x="0" y="-10" dr="4"/><f x="0" y="-10" dr="4"/></b>
        <b name="p"><f dr="4"/><f kX="90" kY="90" dr="4"/></b>
      </mov></animation></animations>
    </skeleton>)");
    // The child's track stands before its parent's in the movement, so the reader must not count
    // on parents coming first.
    MovementBoneData* child = track("m", "c");
    ASSERT_NE(nullptr, child);
    EXPECT_NEAR(0.0f, child->getFrameData(0)->x, 1e-5);
    EXPECT_NEAR(10.0f, child->getFrameData(0)->y, 1e-5);
    // Ten up in the armature is ten to the left for a parent turned a quarter clockwise: its own x
    // axis now points down and its y axis to the right. So (0, 10) becomes (-10, 0).
    EXPECT_NEAR(-10.0f, child->getFrameData(1)->x, 1e-4);
    EXPECT_NEAR(0.0f, child->getFrameData(1)->y, 1e-4);
}

TEST_F(ArmatureFilesFixture, BrokenXmlLoadsNothing)
{
    load("a.xml", "<skeleton><armatures><armature name=\"a\">");
    // The armature's opening tag is whole, but a document that breaks off later must not leave a
    // half-read armature behind.
    EXPECT_TRUE(manager()->getArmatureDatas().empty());
    load("b.xml", "");
    EXPECT_TRUE(manager()->getArmatureDatas().empty());
}

// ---------------------------------------------------------------------------
// JSON

TEST_F(ArmatureFilesFixture, JsonVersionsChooseHowFramesAndColoursRead)
{
    // What a version is expected to give: the frame indices, whether skews are unwrapped, and
    // whether colours are read.
    struct Row {
        const char* version;
        std::vector<int> indices;
        bool unwrapped;
        bool colour;
    };
    // The rows sit on both sides of each change: from 0.3 on the frames' own indices count instead
    // of summed durations, from 1.0 on skews stay as written, and from 1.1 on colours are read.
    const Row rows[] = {
        {"0.2", {0, 2, 5}, true, false},
        {"0.3", {7, 9}, true, false},
        {"0.9", {7, 9}, true, false},
        {"1.0", {7, 9}, false, false},
        {"1.1", {7, 9}, false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.version);
        const std::string bone = ", \"color\": {\"a\": 128}";
        // Both ways of placing frames are in the data and disagree: durations 2 and 3 give 0, 2
        // and 5, while the fi members give 7 and 9.
        const std::string frames = "{\"dr\": 2, \"fi\": 7, \"kX\": 3.0, \"color\": {\"r\": 9}}, "
                                   "{\"dr\": 3, \"fi\": 9, \"kX\": -3.0}";
        // A file name of its own for each version, because a name already on record is not read
        // again.
        const std::string path = load(std::string("v") + row.version + ".json", jsonDocument(row.version, bone, frames));
        MovementBoneData* t = track("m", "b");
        ASSERT_NE(nullptr, t);
        EXPECT_EQ(row.indices, frameIndices(t));
        EXPECT_FLOAT_EQ(row.indices.size() == 3 ? 5.0f : 0.0f, t->duration)
            << "summed when older; later the movement's, when it plays";
        // 3.0 and -3.0 are 6 radians apart, more than half a turn, so where unwrapping applies the
        // first becomes 3.0 - 6.283.
        EXPECT_NEAR(row.unwrapped ? 3.0f - 6.2831855f : 3.0f, t->getFrameData(0)->skewX, 1e-4);
        BoneData* b = manager()->getArmatureData("a")->getBoneData("b");
        EXPECT_EQ(row.colour, b->hasColor);
        if (row.colour) {
            EXPECT_EQ(128, b->alpha);
            // The bone's colour gives just its alpha; a channel left out is 255.
            EXPECT_EQ(255, b->red);
            EXPECT_EQ(9, t->getFrameData(0)->red);
        }
        // The next row uses the same armature name, so this one's data has to go first.
        manager()->removeArmatureFileInfo(path);
    }
}

TEST_F(ArmatureFilesFixture, JsonMembersAndTheirDefaults)
{
    // One display for each known type and one of type 5, which no constant in this test stands
    // for.
    const std::string bone = ", \"x\": 4, \"y\": 6, \"display_data\": ["
                             "{\"name\": \"s.png\", \"displayType\": 0, \"skin_data\": [{\"x\": 2, \"y\": 8}]},"
                             "{\"name\": \"n\", \"displayType\": 1},"
                             "{\"plist\": \"fire.plist\", \"name\": \"x\", \"displayType\": 2},"
                             "{\"name\": \"odd\", \"displayType\": 5}]";
    // tweenFrame is the number 1 rather than a boolean, the easing parameters contain a null, and
    // the blend function lacks its destination.
    const std::string frames = "{\"x\": 10, \"y\": 20, \"tweenFrame\": 1, \"twEP\": [0.5, null, 2], \"bd_src\": 770}";
    const std::string extra = ", \"content_scale\": 0.5, \"texture_data\": [{\"name\": \"s\", \"width\": 8, \"height\": 4, "
                              "\"pX\": 0.25, \"pY\": 0.75, \"contour_data\": [{\"vertex\": [{\"x\": 1}, {\"x\": 2}, "
                              "{\"x\": 3}]}]}]";
    std::string text = jsonDocument("0.5", bone, frames, extra);
    // Finds the first match, which is the movement's duration because the movement opens before
    // its frames. The 8 is the length of the replaced text, quotes and space included.
    text.replace(text.find("\"dr\": 10"), 8, "\"sc\": 2"); // scale without a duration
    // The text is preceded by a UTF-8 byte order mark, which the reader has to skip before
    // parsing. The subfolder is there for the relative plist path checked below.
    load("rig/a.json", "\xEF\xBB\xBF" + text);

    BoneData* b = manager()->getArmatureData("a")->getBoneData("b");
    ASSERT_NE(nullptr, b);
    EXPECT_EQ(2.0f, b->x) << "positions times the content scale";
    EXPECT_EQ(3.0f, b->y);
    ASSERT_EQ(4, b->displays.size());
    auto* sprite = dynamic_cast<SpriteDisplayData*>(b->getDisplayData(0));
    ASSERT_NE(nullptr, sprite);
    // The content scale applies to skins as well: 2 and 8 are halved to 1 and 4.
    EXPECT_EQ(1.0f, sprite->skinPose.x);
    EXPECT_EQ(4.0f, sprite->skinPose.y);
    EXPECT_EQ(1.0f, sprite->skinPose.skewX) << "a skin's missing skew is 1 radian";
    EXPECT_EQ(1.0f, sprite->skinPose.scaleX);
    EXPECT_EQ(DISPLAY_ARMATURE, b->getDisplayData(1)->displayType);
    EXPECT_EQ("n", b->getDisplayData(1)->displayName);
    EXPECT_EQ(DISPLAY_PARTICLE, b->getDisplayData(2)->displayType);
    EXPECT_EQ(dir.path() + "rig/fire.plist", b->getDisplayData(2)->displayName) << "beside the data file";
    // An unknown type is kept as its number, and the display is created as a sprite one.
    EXPECT_EQ(5, b->getDisplayData(3)->displayType);
    EXPECT_NE(nullptr, dynamic_cast<SpriteDisplayData*>(b->getDisplayData(3)));

    // The document does give sc as 2, but without dr it is not taken.
    EXPECT_EQ(1.0f, manager()->getAnimationData("a")->getMovement("m")->scale) << "no scale without a duration";
    FrameData* f = track("m", "b")->getFrameData(0);
    EXPECT_EQ(5.0f, f->x);
    EXPECT_EQ(10.0f, f->y);
    EXPECT_FALSE(f->tweenFrame) << "only true is true";
    ASSERT_EQ(3, f->easingParamCount);
    // The null keeps its place as 0, so the count stays 3 and the 2 after it remains at index 2.
    EXPECT_EQ(0.0f, f->easingParams[1]);
    EXPECT_EQ(2.0f, f->easingParams[2]);
    // The source comes from the file; the destination left out falls back to 771.
    EXPECT_EQ((rook::BlendFunc{770, 771}), f->blendFunc);

    TextureData* texture = manager()->getTextureData("s");
    EXPECT_EQ(8.0f, texture->width) << "texture sizes are not scaled";
    EXPECT_EQ(0.25f, texture->pivotX);
    // The points 1, 2, 3 come back as 3, 2, 1, and a y left out is 0.
    EXPECT_EQ((std::vector<rook::Vec2>{rook::Vec2(3, 0), rook::Vec2(2, 0), rook::Vec2(1, 0)}),
              texture->getContourData(0)->vertices)
        << "the file lists a contour last first";
}

TEST_F(ArmatureFilesFixture, JsonThatDoesNotParseLoadsNothing)
{
    // Cut off inside the first list, so the parser fails before there is a complete armature.
    load("a.json", "{\"armature_data\": [");
    EXPECT_TRUE(manager()->getArmatureDatas().empty());
}

TEST_F(ArmatureFilesFixture, JsonSheetsExistingAndNotParticlesAreLoaded)
{
    writeSheet("rig/skins", "skin.png", rook::ValueMap());
    rook::ValueMap particle;
    // This key marks a particle definition; the frame and the image are otherwise those of a
    // normal sheet.
    particle["particleLifespan"] = rook::Value(1.0f);
    writeSheet("rig/fire", "flame.png", particle); // a particle definition that looks like a sheet
    // The list mixes a particle definition, sheets without files and a null entry around the one
    // real sheet, and none of them may stop that one from loading.
    const std::string sheets = ", \"config_file_path\": [\"fire.png\", \"missing.png\", \"skins.png\", null, \"x.png\"]";
    const std::string path = load("rig/a.json", jsonDocument("0.5", "", "{}", sheets));
    EXPECT_NE(nullptr, rook::SpriteFrameCache::getInstance()->getSpriteFrameByName("skin.png"));
    EXPECT_EQ(nullptr, rook::SpriteFrameCache::getInstance()->getSpriteFrameByName("flame.png"));
    // The images are listed as .png, relative to the data file; the record holds the full path of
    // the .plist beside each sheet loaded.
    EXPECT_EQ(std::vector<std::string>{dir.path() + "rig/skins.plist"},
              manager()->getConfigFileRecord(path).plistFiles)
        << "neither the particle definition nor the missing sheet";
}

// ---------------------------------------------------------------------------
// Compact binary

TEST_F(ArmatureFilesFixture, BinaryMembersByPositionAndTheirTexts)
{
    // The order of members matters in this document. content_scale stands after the armatures and
    // before the animations, and the third display has its type before its name. The version of
    // 0.2 makes the frames count by durations.
    const char* text = R"({
      "armature_data": [{"remark": "", "version": 0.2, "name": "a", "bone_data": [
        {"name": "b", "x": 10, "display_data": [
          {"name": "s.png", "displayType": 0, "skin_data": [{"x": 4, "kY": 2}]},
          {"name": "n", "displayType": 1},
          {"displayType": 0, "name": "rejected"}]}]}],
      "content_scale": 0.5,
      "animation_data": [{"name": "a", "mov_data": [
        {"name": "m", "lp": "0", "dr": 5, "sc": 2, "mov_bone_data": [{"name": "b", "frame_data": [
          {"dr": 2, "x": 10, "twEP": [1, 2, 3], "tweenFrame": 1}, {"dr": 3, "kX": 1, "tweenFrame": true}]}]},
        {"name": "n", "lp": "1"}, {"name": "o", "lp": "true"}]}],
      "texture_data": [{"name": "s", "contour_data": [{"vertex": [{"x": 1, "y": 1}, {"x": 2, "y": 2},
        {"x": 3, "y": 3}]}]}]})";
    const rooktest::Bytes bytes = rooktest::encodeCompactJson(text, true);
    load("a.rsb", std::string(bytes.begin(), bytes.end()));

    BoneData* b = manager()->getArmatureData("a")->getBoneData("b");
    ASSERT_NE(nullptr, b);
    // 10 stays 10 here, while the frame's x of 10 comes out as 5 below, because the scale was
    // known by then.
    EXPECT_EQ(10.0f, b->x) << "read before the content scale";
    ASSERT_EQ(2, b->displays.size()) << "a display whose second member is not its type is left out";
    auto* sprite = dynamic_cast<SpriteDisplayData*>(b->getDisplayData(0));
    EXPECT_EQ(4.0f, sprite->skinPose.x);
    EXPECT_EQ(0.0f, sprite->skinPose.skewX) << "a missing skew is 0 here";
    EXPECT_EQ(2.0f, sprite->skinPose.skewY);
    EXPECT_EQ("n", b->getDisplayData(1)->displayName);

    AnimationData* animation = manager()->getAnimationData("a");
    // The flag is written as a text in this form: "0", "1" and "true" on the three movements.
    EXPECT_FALSE(animation->getMovement("m")->loop);
    EXPECT_TRUE(animation->getMovement("n")->loop);
    EXPECT_FALSE(animation->getMovement("o")->loop) << "only the text 1 loops";
    EXPECT_EQ(2.0f, animation->getMovement("m")->scale);
    MovementBoneData* t = track("m", "b");
    EXPECT_EQ((std::vector<int>{0, 2, 5}), frameIndices(t));
    FrameData* first = t->getFrameData(0);
    EXPECT_EQ(5.0f, first->x) << "read after the content scale";
    // The number 1 counts as true here, whereas the text JSON test above gets false from it.
    EXPECT_TRUE(first->tweenFrame);
    ASSERT_EQ(3, first->easingParamCount);
    // A copied frame has to carry the easing parameters along and not just their count.
    FrameData copy;
    copy.copy(first);
    EXPECT_EQ(3.0f, copy.easingParams[2]);
    EXPECT_EQ((std::vector<rook::Vec2>{rook::Vec2(3, 3), rook::Vec2(2, 2), rook::Vec2(1, 1)}),
              manager()->getTextureData("s")->getContourData(0)->vertices);
}

TEST_F(ArmatureFilesFixture, BinaryThatIsNoDocumentLoadsNothing)
{
    // Three kinds of wrong input: text too short for a document, 200 zero bytes that are long
    // enough but have no valid header, and a well-formed document whose root is a list instead of
    // an object.
    load("a.rsb", "not a document at all, and far too short for one");
    std::string header(200, '\0');
    load("b.rsb", header);
    const rooktest::Bytes array = rooktest::encodeCompactJson("[{\"armature_data\": []}]");
    load("c.rsb", std::string(array.begin(), array.end()));
    // Checked once at the end: had one of the three left an armature, it would still be here.
    EXPECT_TRUE(manager()->getArmatureDatas().empty());
}

// ---------------------------------------------------------------------------
// Loading on the loading thread

namespace {

// Records the progress it is told and on which thread.
class ProgressTarget : public rook::Ref {
public:
    // Called through the selector on whatever thread reports progress. The lists have no lock, so
    // the tests rely on this being the engine thread and compare the recorded ids with it.
    void progress(float value)
    {
        values.push_back(value);
        threads.push_back(std::this_thread::get_id());
    }
    std::vector<float> values;
    std::vector<std::thread::id> threads;
};

// Every test here that wants to be told passes this selector together with a ProgressTarget, since
// the member it points to belongs to that class.
rook::SEL_SCHEDULE progressSelector() { return RK_SCHEDULE_SELECTOR(ProgressTarget::progress); }

// Counts the times files are opened, as the kernel reports them (inotify): how often a file is
// read and whether it has been read yet. Closes are watched too, so that two opens in a row are
// never merged into one event.
class FileOpenCounter {
public:
    // Non-blocking, so that the read in opens() returns when no event is waiting instead of
    // hanging the test.
    FileOpenCounter() : _fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {}
    ~FileOpenCounter()
    {
        if (_fd >= 0)
            close(_fd);
    }
    // False if inotify is not available or the path cannot be watched, for instance because it
    // does not exist yet. Counting starts with this call, so write the file first and its own
    // writing is not counted.
    bool watch(const std::string& path)
    {
        const int wd = _fd >= 0 ? inotify_add_watch(_fd, path.c_str(), IN_OPEN | IN_CLOSE) : -1;
        if (wd < 0)
            return false;
        _paths[wd] = path;
        _opens[path] = 0;
        return true;
    }
    // Takes in the events that have come since the last call and returns the total since watch().
    // It can be asked repeatedly, before and after a step.
    int opens(const std::string& path)
    {
        // The events are read in place from this buffer through a cast, so it needs the alignment
        // of the event struct.
        alignas(inotify_event) char buffer[4096];
        for (ssize_t n; (n = read(_fd, buffer, sizeof buffer)) > 0;) {
            for (char* at = buffer; at < buffer + n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(at);
                // Closes are watched too but not counted; the descriptor in the event leads back
                // to the path it was watched under.
                if ((event->mask & IN_OPEN) != 0)
                    ++_opens[_paths[event->wd]];
                // An event is a fixed header followed by `len` bytes of name, so the next one
                // starts after both.
                at += sizeof(inotify_event) + event->len;
            }
        }
        return _opens[path];
    }

private:
    // Negative if inotify could not be started; watch() then returns false, and tests stop at
    // their ASSERT on it.
    int _fd;
    std::map<int, std::string> _paths;
    std::map<std::string, int> _opens;
};

} // namespace

TEST_F(ArmatureFilesFixture, AsynchronousLoadsReportProgressOneFilePerFrame)
{
    const std::string folder = rooktest::writeHeroFiles(dir, "rig/");
    dir.write("a.json", jsonDocument("0.5", "", "{}"));
    dir.write("b.xml", "<skeleton><armatures><armature name=\"b\"/></armatures></skeleton>");
    // Created with one reference, which the test holds until its release() at the end. Three
    // queued loads add one each, which makes the 4 below.
    auto* target = new ProgressTarget();
    manager()->addArmatureFileInfoAsync(folder + "hero.rsb", target, progressSelector());
    manager()->addArmatureFileInfoAsync(dir.path() + "a.json", target, progressSelector());
    manager()->addArmatureFileInfoAsync(dir.path() + "b.xml", target, progressSelector());
    EXPECT_EQ(4u, target->getReferenceCount()) << "held while queued";
    EXPECT_TRUE(target->values.empty()) << "nothing before a frame";

    std::vector<size_t> seen; // after each frame
    // The condition doubles as a probe: it runs before each frame, so neighbouring entries in
    // `seen` are one frame apart. The extra call at the end repeats the last size, a difference of
    // 0.
    framesUntil([&] {
        seen.push_back(target->values.size());
        return target->values.size() >= 3;
    });
    // Each delivery reports the share of the three queued files that is done, so the last one
    // reports 1.
    ASSERT_EQ((std::vector<float>{1.0f / 3.0f, 2.0f / 3.0f, 1.0f}), target->values);
    for (size_t i = 1; i < seen.size(); ++i)
        EXPECT_LE(seen[i] - seen[i - 1], 1u) << "one delivery a frame";
    for (std::thread::id thread : target->threads)
        EXPECT_EQ(std::this_thread::get_id(), thread) << "told on the engine thread";
    // Each delivery has dropped the reference its load held; the test's own is left.
    EXPECT_EQ(1u, target->getReferenceCount());
    EXPECT_NE(nullptr, manager()->getArmatureData("hero"));
    EXPECT_NE(nullptr, manager()->getArmatureData("a"));
    EXPECT_NE(nullptr, manager()->getArmatureData("b"));
    EXPECT_NE(nullptr, rook::SpriteFrameCache::getInstance()->getSpriteFrameByName("body.png"))
        << "the sheet the binary file names, beside it";
    EXPECT_EQ(std::vector<std::string>{folder + "hero.plist"},
              manager()->getConfigFileRecord(folder + "hero.rsb").plistFiles);

    // A later load counts from nothing again; one loaded before is told at once.
    dir.write("c.json", jsonDocument("0.5", "", "{}"));
    manager()->addArmatureFileInfoAsync(dir.path() + "c.json", target, progressSelector());
    framesUntil([&] { return target->values.size() >= 4; });
    ASSERT_EQ(4u, target->values.size());
    // One file queued, one delivered: the share is 1 of 1 and does not include the three before.
    EXPECT_EQ(1.0f, target->values[3]);
    manager()->addArmatureFileInfoAsync(dir.path() + "c.json", target, progressSelector());
    // No frame has run since the call, so the target was told within it.
    ASSERT_EQ(5u, target->values.size());
    EXPECT_EQ(1.0f, target->values[4]);
    target->release();
}

TEST_F(ArmatureFilesFixture, AFileLoadedBeforeIsToldTheShareDone)
{
    for (const char* name : {"a", "b", "c"})
        dir.write(std::string(name) + ".json", jsonDocument("0.5", "", "{}"));
    // Two targets: one is told its progress, the other is passed without a selector and is there
    // for its reference count.
    auto* target = new ProgressTarget();
    auto* quiet = new ProgressTarget();
    manager()->addArmatureFileInfoAsync(dir.path() + "a.json", target, progressSelector());
    manager()->addArmatureFileInfoAsync(dir.path() + "b.json", target, progressSelector());
    manager()->addArmatureFileInfoAsync(dir.path() + "c.json", quiet, nullptr);
    EXPECT_EQ(2u, quiet->getReferenceCount()) << "a target without a selector is held too";
    // Stops at the first report. With one delivery a frame, b.json and c.json are still waiting at
    // this point.
    framesUntil([&] { return !target->values.empty(); });
    ASSERT_EQ(1u, target->values.size());
    manager()->addArmatureFileInfoAsync(dir.path() + "a.json", target, progressSelector());
    ASSERT_EQ(2u, target->values.size());
    // One of three files is done, and the repeated request neither joins the queue nor changes the
    // count, so it gets the same third.
    EXPECT_FLOAT_EQ(1.0f / 3.0f, target->values[1]);
    // c.json has to be delivered before the quiet target's reference count is checked.
    deliverQueuedLoads();
    EXPECT_TRUE(quiet->values.empty());
    EXPECT_EQ(1u, quiet->getReferenceCount()) << "let go on delivery";
    target->release();
    quiet->release();
}

TEST_F(ArmatureFilesFixture, AsynchronousLoadsQueueTheSheetsTheFileNames)
{
    rook::ValueMap particle;
    particle["particleLifespan"] = rook::Value(1.0f);
    writeSheet("rig/fire", "flame.png", particle);
    // The listed sheet is the same kind of particle definition that a synchronous load leaves out.
    const std::string path = dir.write("rig/a.json", jsonDocument("0.5", "", "{}", ", \"config_file_path\": [\"fire.png\"]"));
    // Named under another extension: read as XML, which it is not.
    const std::string other = dir.write("rig/b.data", "<skeleton><armatures><armature name=\"x\"/></armatures></skeleton>");
    // A load may be queued without a target; success then shows in the data and in the pending
    // count.
    manager()->addArmatureFileInfoAsync(path, nullptr, nullptr);
    manager()->addArmatureFileInfoAsync(other, nullptr, nullptr);
    ASSERT_TRUE(deliverQueuedLoads());
    EXPECT_EQ(std::vector<std::string>{dir.path() + "rig/fire.plist"}, manager()->getConfigFileRecord(path).plistFiles)
        << "queued and loaded without the particle test of synchronous loads";
    EXPECT_NE(nullptr, rook::SpriteFrameCache::getInstance()->getSpriteFrameByName("flame.png"));
    // The armature arrives although the extension is neither an XML nor a JSON one, because a
    // queued file with an unknown extension goes to the XML reader.
    EXPECT_NE(nullptr, manager()->getArmatureData("x"));
}

TEST_F(ArmatureFilesFixture, AnotherExtensionIsReadByNothingWhenSynchronousAndAsXmlWhenQueued)
{
    const std::string xml = "<skeleton><armatures><armature name=\"x\"/></armatures></skeleton>";
    // Same text, two ways of loading. Each round removes its file at the end, so the armature x of
    // one round cannot stand in for the other.
    for (const bool async : {false, true}) {
        SCOPED_TRACE(async ? "asynchronous" : "synchronous");
        const std::string path = dir.write(async ? "rig/b.data" : "rig/b.txt", xml);
        // Created after the file was written and before it is loaded, so the count covers the load
        // alone.
        FileOpenCounter opens;
        ASSERT_TRUE(opens.watch(path));
        auto* target = new ProgressTarget();
        if (async) {
            manager()->addArmatureFileInfoAsync(path, target, progressSelector());
            ASSERT_TRUE(deliverQueuedLoads());
            EXPECT_EQ(std::vector<float>{1.0f}, target->values);
            EXPECT_NE(nullptr, manager()->getArmatureData("x")) << "read as XML";
            EXPECT_EQ(1, opens.opens(path));
        } else {
            manager()->addArmatureFileInfo(path);
            EXPECT_EQ(nullptr, manager()->getArmatureData("x"));
            EXPECT_EQ(0, opens.opens(path)) << "not even opened";
        }
        // Holds in both rounds: the synchronous load was not given the target, and the queued one
        // has let it go on delivery.
        EXPECT_EQ(1u, target->getReferenceCount());
        target->release();
        EXPECT_TRUE(manager()->hasConfigFileRecord(path));
        manager()->removeArmatureFileInfo(path);
    }
}

TEST_F(ArmatureFilesFixture, AnAsynchronousLoadReadsItsFileDuringTheCall)
{
    // Both text and binary are covered, since the two forms are read in different ways.
    const std::string first = dir.write("first.json", jsonDocument("0.5", "", "{}"));
    const std::string second = rooktest::writeHeroFiles(dir, "rig/") + "hero.rsb"; // the binary form
    FileOpenCounter opens;
    ASSERT_TRUE(opens.watch(first));
    ASSERT_TRUE(opens.watch(second));
    {
        // While this thread holds the data lock, the loading thread cannot enter the first file's
        // armature, so it cannot come to the second file: whatever reads the second file now is
        // the call.
        std::lock_guard<std::recursive_mutex> lock(ArmatureDataManager::dataMutex());
        // The mutex is recursive, so the manager may take it again inside this call on the same
        // thread without blocking.
        manager()->addArmatureFileInfoAsync(first, nullptr, nullptr);
        EXPECT_EQ(1, opens.opens(first));
        manager()->addArmatureFileInfoAsync(second, nullptr, nullptr);
        EXPECT_EQ(1, opens.opens(second));
        // Gone before the loading thread comes to them: what was read is parsed all the same.
        ASSERT_EQ(0, std::remove(first.c_str()));
        // With both files gone, the loads below can succeed only from the bytes read during the
        // calls.
        ASSERT_EQ(0, std::remove(second.c_str()));
    }
    // Has to stand outside the block above: the loading thread needs the data lock to parse, so
    // waiting here while holding it would run into the time limit.
    ASSERT_TRUE(deliverQueuedLoads());
    EXPECT_NE(nullptr, manager()->getArmatureData("a"));
    EXPECT_NE(nullptr, manager()->getArmatureData("hero"));
    // Still 1 after parsing and delivery, the same count as right after the call.
    EXPECT_EQ(1, opens.opens(first)) << "nor read when parsed or delivered";
    EXPECT_EQ(1, opens.opens(second));
}

TEST_F(ArmatureFilesFixture, ASpriteSheetIsReadOncePerAdd)
{
    const std::string folder = rooktest::writeHeroFiles(dir, "rig/");
    const std::string plist = folder + "hero.plist";
    const std::string png = folder + "hero.png";
    // `reads` is how many times the sheet's plist may be opened during one load; `callersSheet`
    // passes the sheet as arguments instead of leaving it to the data file.
    struct Case {
        const char* file;
        bool async;
        bool callersSheet;
        int reads; // the caller's sheet of an asynchronous load is added when called and again when delivered
    };
    const Case cases[] = {
        {"hero.json", false, false, 1}, // the listed sheet, tested for being a particle definition first
        {"hero.rsb", false, false, 1},
        {"hero.json", true, false, 1},
        {"hero.xml", false, true, 1},
        {"hero.xml", true, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + (c.async ? " asynchronous" : " synchronous") +
                     (c.callersSheet ? " with the caller's sheet" : ""));
        const std::string path = folder + c.file;
        // A fresh counter for each case, so the reads of earlier cases do not add up.
        FileOpenCounter opens;
        ASSERT_TRUE(opens.watch(plist));
        if (c.async && c.callersSheet)
            manager()->addArmatureFileInfoAsync(png, plist, path, nullptr, nullptr);
        else if (c.async)
            manager()->addArmatureFileInfoAsync(path, nullptr, nullptr);
        else if (c.callersSheet)
            manager()->addArmatureFileInfo(png, plist, path);
        else
            manager()->addArmatureFileInfo(path);
        // True at once for the synchronous cases, which queue nothing, so one path serves them
        // all.
        ASSERT_TRUE(deliverQueuedLoads());
        EXPECT_NE(nullptr, manager()->getArmatureData("hero"));
        EXPECT_NE(nullptr, rook::SpriteFrameCache::getInstance()->getSpriteFrameByName("hand.png"));
        // An ASSERT, because the next line uses the pointer.
        ASSERT_NE(nullptr, SpriteFrameKeeper::getInstance()->getHeldFrames(plist));
        EXPECT_EQ(4u, SpriteFrameKeeper::getInstance()->getHeldFrames(plist)->size()) << "the four skins held";
        EXPECT_EQ(c.reads, opens.opens(plist));
        // Frees the sheet and the data, so that the next case has to read the plist anew; the
        // check below confirms that the frames have left the cache.
        manager()->removeArmatureFileInfo(path);
        EXPECT_EQ(nullptr, rook::SpriteFrameCache::getInstance()->getSpriteFrameByName("hand.png"));
    }
}

TEST_F(ArmatureFilesFixture, AReaderDestroyedWithLoadsPendingCallsNobodyAfterwards)
{
    const std::string folder = rooktest::writeHeroFiles(dir, "");
    auto* target = new ProgressTarget();
    manager()->addArmatureFileInfoAsync(folder + "hero.json", target, progressSelector());
    manager()->addArmatureFileInfoAsync(folder + "hero.xml", target, progressSelector());
    // No frame has run since the two calls, so neither load has been delivered, whatever the
    // loading thread has done with them by now.
    ArmatureDataManager::destroyInstance();
    EXPECT_EQ(1u, target->getReferenceCount()) << "the undelivered loads let their target go";
    // Gives a late callback ten frames to show itself; the list of values has to stay empty.
    for (int i = 0; i < 10; ++i)
        frame();
    EXPECT_TRUE(target->values.empty());

    // A new reader starts afresh: the files can be loaded again.
    manager()->addArmatureFileInfoAsync(folder + "hero.json", target, progressSelector());
    framesUntil([&] { return !target->values.empty(); });
    // 1 and not a third: the two loads given up with the old reader are no longer part of the
    // count.
    EXPECT_EQ(std::vector<float>{1.0f}, target->values);
    EXPECT_NE(nullptr, manager()->getArmatureData("hero"));
    target->release();
}
