// The armature data model (poses and their differences, key frames, movements, displays), the
// data manager with its per-file records and kept sprite frames, and the pose arithmetic.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <thread>
#include <vector>

#include "rook/editor-support/armature/PoseMath.h"
#include "rook/editor-support/armature/data/AnimationData.h"
#include "rook/editor-support/armature/data/ArmatureData.h"
#include "rook/editor-support/armature/data/TextureData.h"
#include "rook/editor-support/armature/loading/ArmatureDataManager.h"
#include "rook/editor-support/armature/loading/SpriteFrameKeeper.h"
#include "rook/editor-support/formats/JsonValueHelper.h"
#include "rook/foundation/AffineTransform.h"
#include "rook/foundation/AutoreleasePool.h"
#include "rook/foundation/math/Mat4.h"
#include "rook/platform-ios/FileUtils.h"
#include "rook/scene/SpriteFrame.h"
#include "rook/scene/SpriteFrameCache.h"
#include "tests/support/CallsAtOnce.h"
#include "tests/support/DirectorFixture.h"
#include "tests/support/FreshProcess.h"
#include "tests/support/SheetFiles.h"
#include "tests/support/TempDir.h"

using namespace rookstudio;

namespace {

constexpr float kTwoPi = 6.2831855f;
constexpr int kIntMin = std::numeric_limits<int>::min();
constexpr int kIntMax = std::numeric_limits<int>::max();

// Holds the pose fields that the rows of the subtraction test vary. The defaults are those of an
// uncoloured, unturned pose, so {} stands for a neutral side. Rows fill it by position, which
// makes the order of the fields matter.
struct Pose {
    float skewX = 0, skewY = 0;
    bool hasColor = false;
    int alpha = 255, red = 255;
    float tweenTurns = 0;
};

// Position, scale, z order and the other two colour channels are left as BaseData sets them.
void set(BaseData* data, const Pose& p)
{
    data->skewX = p.skewX;
    data->skewY = p.skewY;
    data->hasColor = p.hasColor;
    data->alpha = p.alpha;
    data->red = p.red;
    data->tweenTurns = p.tweenTurns;
}

} // namespace

TEST(ArmatureData, NewPoseIsOpaqueWhiteWithoutColourAtScaleOne)
{
    BaseData pose;
    EXPECT_EQ(1.0f, pose.scaleX);
    EXPECT_EQ(1.0f, pose.scaleY);
    EXPECT_FALSE(pose.hasColor);
    const rook::Color4B white = pose.getColor();
    EXPECT_EQ(255, white.r);
    EXPECT_EQ(255, white.g);
    EXPECT_EQ(255, white.b);
    EXPECT_EQ(255, white.a);

    pose.setColor(rook::Color4B(10, 20, 30, 40));
    EXPECT_FALSE(pose.hasColor) << "setting the colour leaves the flag alone";
    EXPECT_EQ(40, pose.alpha);
    pose.red = 300; // a difference may leave the byte range: the colour keeps the low 8 bits
    // 300 is 256 + 44, so the low 8 bits leave 44.
    EXPECT_EQ(44, pose.getColor().r);
}

TEST(ArmatureData, SubtractMakesTheSpanDifference)
{
    // The field limit is passed on as the last argument of subtract and decides whether skew
    // differences are wrapped; the fields after it are the expected difference.
    struct Row {
        const char* what;
        Pose from, to;
        bool limit;
        float skewX, skewY;
        bool hasColor;
        int alpha;
    };
    // From -3 to 3 the difference is 6, more than pi, so one turn comes off and about -0.283 is
    // left. From -3 to 7 it is 10, and with a single turn taken off about 3.717 remains, still
    // above pi. Extra turns are added after the wrapping, which would otherwise remove them again,
    // and with opposite signs for the two skews. One flagged side is enough for a colour
    // difference: 255 - 100 = 155. In the last row -2 - kIntMax lies one below kIntMin and is held
    // there.
    const Row rows[] = {
        {"no colour on either side", {}, {}, true, 0, 0, false, 0},
        {"colour only on from", {0, 0, true, 100, 50}, {}, true, 0, 0, true, 155},
        {"wrapped into -pi..pi", {-3.0f, 0}, {3.0f, 0}, true, 6.0f - kTwoPi, 0, false, 0},
        {"not wrapped without the limit", {-3.0f, 0}, {3.0f, 0}, false, 6.0f, 0, false, 0},
        {"one turn at most", {-3.0f, 0}, {7.0f, 0}, true, 10.0f - kTwoPi, 0, false, 0},
        {"negative side", {3.0f, 2.0f}, {-3.0f, -2.0f}, true, kTwoPi - 6.0f, -4.0f + kTwoPi, false, 0},
        {"extra turns of the target", {}, {0, 0, false, 255, 255, 1.0f}, true, kTwoPi, -kTwoPi, false, 0},
        // Channels of a damaged file: the difference is kept within int instead of overflowing.
        {"channels far apart upwards", {0, 0, true, kIntMin}, {0, 0, true, kIntMax}, true, 0, 0, true, kIntMax},
        {"channels far apart downwards", {0, 0, true, kIntMax}, {0, 0, true, -2}, true, 0, 0, true, kIntMin},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        BaseData from, to, delta;
        set(&from, row.from);
        set(&to, row.to);
        // A value other than the default, so that any write to the field by subtract would show.
        delta.zOrder = 7;
        delta.subtract(&from, &to, row.limit);
        EXPECT_NEAR(row.skewX, delta.skewX, 1e-5);
        EXPECT_NEAR(row.skewY, delta.skewY, 1e-5);
        EXPECT_EQ(row.hasColor, delta.hasColor);
        EXPECT_EQ(row.alpha, delta.alpha);
        EXPECT_EQ(7, delta.zOrder) << "the z order is not part of the difference";

        // The same difference made in place, as a tween does with its span delta.
        BaseData inPlace;
        inPlace.copy(&to);
        // Target and result are the same object here, so subtract must not overwrite a field of
        // the target that it still has to read. The row with extra turns also relies on copy
        // having brought tweenTurns along.
        inPlace.subtract(&from, &inPlace, row.limit);
        EXPECT_NEAR(delta.skewX, inPlace.skewX, 1e-6);
        EXPECT_EQ(delta.alpha, inPlace.alpha);
    }
}

TEST(ArmatureData, FrameCopyTakesTheTweenPartsWithItsOwnEasingParameters)
{
    FrameData source;
    source.x = 3;
    source.displayIndex = 2;
    source.duration = 4;
    source.easing = 5;
    source.tweenFrame = false;
    source.blendFunc = rook::BlendFunc::ADDITIVE;
    const float params[] = {0.25f, 0.75f};
    // The count goes in with the array, and both must agree with what the copy reports below.
    source.setEasingParams(params, 2);

    FrameData copy;
    // These two are set before the copy, so that the checks at the end can tell a field left alone
    // from one that was overwritten.
    copy.frameIndex = 9;
    copy.eventName = "kept";
    copy.copy(&source);
    EXPECT_EQ(3.0f, copy.x);
    EXPECT_EQ(2, copy.displayIndex);
    EXPECT_EQ(4, copy.duration);
    EXPECT_EQ(5, copy.easing);
    EXPECT_FALSE(copy.tweenFrame);
    EXPECT_EQ(rook::BlendFunc::ADDITIVE, copy.blendFunc);
    ASSERT_EQ(2, copy.easingParamCount);
    EXPECT_NE(source.easingParams, copy.easingParams) << "an array of its own";
    EXPECT_EQ(0.75f, copy.easingParams[1]);
    EXPECT_EQ(9, copy.frameIndex) << "the frame index is not copied";
    EXPECT_EQ("kept", copy.eventName) << "nor the names";

    FrameData plain;
    // Copying from a frame without easing parameters must drop the ones already held; otherwise
    // the frame would keep the curve of its former source.
    copy.copy(&plain);
    EXPECT_EQ(nullptr, copy.easingParams);
    EXPECT_EQ(0, copy.easingParamCount);

    copy.setEasingParams(params, 2);
    // Source and target share one parameter array here, so a copy that released the old array
    // before reading the source would lose the values.
    copy.copy(&copy); // a tween copies a span start into itself
    ASSERT_EQ(2, copy.easingParamCount);
    EXPECT_EQ(0.25f, copy.easingParams[0]);

    // From a plain pose only the pose comes.
    BaseData pose;
    pose.y = 8;
    // A plain pose has no easing parameters to give, so the two set above stay, unlike after
    // copying a frame that has none.
    copy.copy(&pose);
    EXPECT_EQ(8.0f, copy.y);
    EXPECT_EQ(2, copy.easingParamCount);
}

TEST(ArmatureData, ContainersKeepOneEntryPerNameAndListMovementsAsAdded)
{
    AnimationData* animation = AnimationData::create();
    MovementData* first = MovementData::create();
    MovementData* second = MovementData::create();
    first->name = second->name = "run";
    animation->addMovement(first);
    animation->addMovement(second);
    // The count goes by distinct names while movementNames grows with every call, so the two may
    // differ: 1 against 2 entries here.
    EXPECT_EQ(1, animation->getMovementCount());
    EXPECT_EQ(second, animation->getMovement("run"));
    EXPECT_EQ((std::vector<std::string>{"run", "run"}), animation->movementNames);
    EXPECT_EQ(nullptr, animation->getMovement("walk"));

    ArmatureData* armature = ArmatureData::create();
    BoneData* a = BoneData::create();
    BoneData* b = BoneData::create();
    a->name = b->name = "arm";
    // Counts are compared with this starting value rather than with fixed numbers: one more while
    // the armature holds the bone, and back to the start once another bone takes its name.
    const unsigned before = a->getReferenceCount();
    armature->addBoneData(a);
    EXPECT_EQ(before + 1, a->getReferenceCount());
    armature->addBoneData(b);
    EXPECT_EQ(before, a->getReferenceCount()) << "the replaced bone is released";
    EXPECT_EQ(b, armature->getBoneData("arm"));

    BoneData* bone = BoneData::create();
    bone->addDisplayData(SpriteDisplayData::create());
    EXPECT_NE(nullptr, bone->getDisplayData(0));
    // With one display the only valid index is 0. The index just past the end and a negative one
    // both give null, so callers can probe without asking for the count first.
    EXPECT_EQ(nullptr, bone->getDisplayData(1));
    EXPECT_EQ(nullptr, bone->getDisplayData(-1));

    TextureData* texture = TextureData::create();
    ContourData* contour = ContourData::create();
    contour->addVertex(rook::Vec2(1, 2));
    texture->addContourData(contour);
    EXPECT_EQ(contour, texture->getContourData(0));
    EXPECT_EQ(0.5f, texture->pivotX);
    // Objects from create() are held by the autorelease pool; clearing it here keeps them from
    // living on into later tests.
    rook::AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
}

TEST(ArmatureData, DisplayNamesLoseTheirLastExtension)
{
    // Only the part from the last dot on is cut, so "a.b.png" keeps its first dot. Names without a
    // dot, the empty one included, come back unchanged.
    const std::pair<const char*, const char*> rows[] = {
        {"arm.png", "arm"}, {"a.b.png", "a.b"}, {"body/arm.png", "body/arm"}, {"arm", "arm"}, {"", ""}};
    for (const auto& row : rows)
        EXPECT_EQ(row.second, DisplayData::changeDisplayToTexture(row.first)) << row.first;

    SpriteDisplayData sprite;
    sprite.displayName = "s";
    sprite.skinPose.x = 4;
    SpriteDisplayData copy;
    copy.copy(&sprite);
    EXPECT_EQ(DISPLAY_SPRITE, copy.displayType);
    EXPECT_EQ(4.0f, copy.skinPose.x);
    ArmatureDisplayData nested;
    nested.displayName = "n";
    // The object is still a SpriteDisplayData afterwards, although its type field now says
    // armature: the field follows the source of the last copy, not the class of the object.
    copy.copy(&nested);
    EXPECT_EQ(DISPLAY_ARMATURE, copy.displayType) << "the type comes along";
    EXPECT_EQ(4.0f, copy.skinPose.x) << "a display of another kind leaves the skin pose";
}

// ---------------------------------------------------------------------------
// The data manager

class ArmatureManager : public ::testing::Test {
protected:
    // The manager outlives a single test, so it is emptied here. The pool is cleared after it,
    // which drops the last references to objects that only the manager and the pool were holding.
    void TearDown() override
    {
        ArmatureDataManager::destroyInstance();
        rook::AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
    }
    // Fetched once for each test. The pointer stays good across destroyInstance because the
    // instance is emptied and not replaced.
    ArmatureDataManager* manager = ArmatureDataManager::getInstance();
};

TEST_F(ArmatureManager, IsOneObjectUntilDestroyed)
{
    EXPECT_EQ(manager, ArmatureDataManager::getInstance());
    manager->addArmatureData("a", ArmatureData::create(), "file");
    ArmatureDataManager::destroyInstance();
    manager = ArmatureDataManager::getInstance();
    // Both the entries and the records by file must be gone; a record left over would still name
    // ids that no longer exist.
    EXPECT_TRUE(manager->getArmatureDatas().empty());
    EXPECT_FALSE(manager->hasConfigFileRecord("file"));
}

// The loading thread enters data through the manager while the engine thread may destroy it (a
// game's restart does): destroyInstance empties the one instance in place, under the data lock.
TEST_F(ArmatureManager, DestroyInstanceEmptiesTheOneInstanceInPlace)
{
    ArmatureData* data = ArmatureData::create(); // the autorelease pool holds it too
    manager->addArmatureData("a", data, "file");
    manager->addAnimationData("a", AnimationData::create(), "file");
    manager->addTextureData("a", TextureData::create(), "file");
    // One reference belongs to the pool and one to the manager. After destroyInstance the pool's
    // alone is left, which also keeps data valid for the last check.
    ASSERT_EQ(data->getReferenceCount(), 2u);
    ArmatureDataManager* before = manager;
    ArmatureDataManager::destroyInstance();
    // The address must not change, since another thread may still hold the pointer it got before
    // the call.
    EXPECT_EQ(ArmatureDataManager::getInstance(), before);
    EXPECT_TRUE(before->getArmatureDatas().empty());
    EXPECT_TRUE(before->getAnimationDatas().empty());
    EXPECT_TRUE(before->getTextureDatas().empty());
    EXPECT_FALSE(before->hasConfigFileRecord("file"));
    EXPECT_FALSE(before->isAutoLoadSpriteFile());
    EXPECT_EQ(data->getReferenceCount(), 1u) << "the manager let its data go";
}

// The first calls of the getInstance of the manager and of the JSON helper that its parsers read
// through, from many threads at once, make one instance of each (in a process of its own, where
// none has been made yet), and destroyInstance keeps it.
TEST(LastingArmatureSingletons, FirstCallsFromManyThreadsAtOnceMakeOneInstance)
{
    rooktest::inFreshProcess([] {
        rooktest::expectOneInstanceMadeAtOnceAndKept(
            "armature data manager", [] { return ArmatureDataManager::getInstance(); },
            [] { ArmatureDataManager::destroyInstance(); });
        rooktest::expectOneInstanceMadeAtOnceAndKept(
            "JSON helper", [] { return rookstudio::JsonValueHelper::getInstance(); },
            [] { rookstudio::JsonValueHelper::destroyInstance(); });
    });
}

TEST_F(ArmatureManager, LaterFileWinsAnIdAndBothRecordsListIt)
{
    ArmatureData* a = ArmatureData::create();
    ArmatureData* b = ArmatureData::create();
    // A reference of the test's own keeps a alive for the count checks whatever the manager does
    // with it; the release further down balances it.
    a->retain();
    const unsigned before = a->getReferenceCount();
    manager->addArmatureData("hero", a, "one.json");
    // The second add replaces the entry in the map but does not touch the record of one.json, so
    // two records now name the same id.
    manager->addArmatureData("hero", b, "two.json");
    EXPECT_EQ(b, manager->getArmatureData("hero"));
    EXPECT_EQ(before, a->getReferenceCount()) << "the map let the first one go";
    EXPECT_EQ(std::vector<std::string>{"hero"}, manager->getConfigFileRecord("one.json").armatures);
    EXPECT_EQ(std::vector<std::string>{"hero"}, manager->getConfigFileRecord("two.json").armatures);

    // Removal goes by the ids in the file's record, not by which file supplied the current entry.
    // Here it takes out b, which came from two.json, and the record of two.json goes on listing an
    // id that the map no longer has.
    manager->removeArmatureFileInfo("one.json");
    EXPECT_EQ(nullptr, manager->getArmatureData("hero")) << "the first file's record names the id";
    EXPECT_FALSE(manager->hasConfigFileRecord("one.json"));
    EXPECT_TRUE(manager->hasConfigFileRecord("two.json"));
    a->release();

    // Dropping an unknown file must do nothing; a lookup that creates missing entries, as
    // operator[] of a standard map does, would leave an empty record.
    manager->removeArmatureFileInfo("never.json");
    EXPECT_FALSE(manager->hasConfigFileRecord("never.json")) << "no record is left behind";

    manager->addAnimationData("walk", AnimationData::create(), "three.json");
    manager->addTextureData("skin", TextureData::create(), "three.json");
    manager->removeAnimationData("walk");
    EXPECT_EQ(nullptr, manager->getAnimationData("walk"));
    // A record tells what a file once brought in, not what is still loaded, so an id listed there
    // may be absent from the maps.
    EXPECT_EQ(std::vector<std::string>{"walk"}, manager->getConfigFileRecord("three.json").animations)
        << "removing an entry leaves the record";
    EXPECT_NE(nullptr, manager->getTextureData("skin"));
}

TEST_F(ArmatureManager, FileFormsSetTheAutoLoadSwitch)
{
    // The form with only a configuration file turns the switch on, the form that names an image
    // and a plist turns it off. There is one switch for the whole manager, so the latest call
    // decides. None of these files has to exist for its record to be made.
    manager->addArmatureFileInfo("missing.json");
    EXPECT_TRUE(manager->isAutoLoadSpriteFile());
    manager->addArmatureFileInfo("missing.png", "missing.plist", "missing2.json");
    EXPECT_FALSE(manager->isAutoLoadSpriteFile());
    EXPECT_TRUE(manager->hasConfigFileRecord("missing.json"));
    EXPECT_EQ(std::vector<std::string>{"missing.plist"}, manager->getConfigFileRecord("missing2.json").plistFiles);
}

class ArmatureSheets : public rooktest::DirectorFixture {
protected:
    // The manager goes first because emptying it also takes the keeper's sheets out of the sprite
    // frame cache, which has to be there for that. The base fixture is torn down last.
    void TearDown() override
    {
        ArmatureDataManager::destroyInstance();
        rook::SpriteFrameCache::destroyInstance();
        DirectorFixture::TearDown();
    }

    static ArmatureDataManager* manager() { return ArmatureDataManager::getInstance(); }

    // A sheet of two 4 x 4 frames, a.png and b.png.
    std::string writeSheet(const std::string& name)
    {
        std::vector<rooktest::SheetFrame> frames(2);
        frames[0].name = "a.png";
        frames[0].rect = rook::Rect(0, 0, 4, 4);
        frames[0].sourceSize = rook::Size(4, 4);
        // Starting from a copy carries the source size over, so only the name and the rectangle
        // need changing.
        frames[1] = frames[0];
        frames[1].name = "b.png";
        frames[1].rect = rook::Rect(4, 0, 4, 4);
        // The picture is 8 x 4, hence 32 pixels: a.png covers the left half and b.png the right
        // half.
        rooktest::writePng(dir, name + ".png", std::vector<rooktest::RGBA>(32, rooktest::RGBA{255, 0, 0, 255}), 8, 4);
        return rooktest::writePlist(dir, name + ".plist", rooktest::sheetDictionary(2, frames));
    }

    rooktest::TempDir dir;
};

TEST_F(ArmatureSheets, KeeperHoldsASheetsFramesOnceAndLetsThemGo)
{
    const std::string plist = writeSheet("sheet");
    SpriteFrameKeeper* keeper = SpriteFrameKeeper::getInstance();
    keeper->addSheet(plist, dir.path() + "sheet.png");
    // Adding the same sheet again must not add to the list: it still has 2 entries below, not 4.
    keeper->addSheet(plist, dir.path() + "sheet.png");
    rook::SpriteFrame* a = rook::SpriteFrameCache::getInstance()->getSpriteFrameByName("a.png");
    ASSERT_NE(nullptr, a);
    // Taken while both the cache and the keeper hold the frame, so a purge of the cache must lower
    // it by exactly one.
    const unsigned held = a->getReferenceCount();
    ASSERT_NE(nullptr, keeper->getHeldFrames(plist));
    EXPECT_EQ(2u, keeper->getHeldFrames(plist)->size());

    // Purging the cache leaves the kept frames alive.
    rook::SpriteFrameCache::getInstance()->removeSpriteFrames();
    EXPECT_EQ(held - 1, a->getReferenceCount());
    // The keeper's hold is what kept the frame alive after the purge, so a must not be used from
    // here on.
    keeper->dropFrames(plist);
    EXPECT_EQ(nullptr, keeper->getHeldFrames(plist));

    // A sheet not held: removing it still takes its frames out of the cache.
    rook::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(plist, dir.path() + "sheet.png");
    // The keeper has nothing listed for this plist any more, so the names of the frames to remove
    // cannot come from its own list.
    keeper->removeSheet(plist);
    EXPECT_EQ(nullptr, rook::SpriteFrameCache::getInstance()->getSpriteFrameByName("b.png"));
}

TEST_F(ArmatureSheets, AFrameTheCacheLacksIsHeldAsNothing)
{
    const std::string plist = writeSheet("sheet");
    SpriteFrameKeeper* keeper = SpriteFrameKeeper::getInstance();
    // The frames are held without the sheet being in the cache: both entries are null.
    keeper->holdFrames(plist);
    ASSERT_NE(nullptr, keeper->getHeldFrames(plist));
    // The list keeps one entry for each frame named in the plist, found or not, so code that walks
    // it has to expect null.
    EXPECT_EQ((std::vector<rook::SpriteFrame*>{nullptr, nullptr}), *keeper->getHeldFrames(plist));
    keeper->dropFrames(plist);
    keeper->holdFrames(dir.path() + "absent.plist");
    // An unreadable plist is still entered, with an empty list. That differs from a sheet that is
    // not held, for which getHeldFrames gives null.
    EXPECT_TRUE(keeper->getHeldFrames(dir.path() + "absent.plist")->empty());
}

TEST_F(ArmatureSheets, RemovingAFileUnloadsItsSheets)
{
    const std::string plist = writeSheet("sheet");
    // The last argument files the sheet under rig.json, and this link is what lets the removal of
    // rig.json find the sheet again.
    manager()->addSpriteFrameFromFile(plist, dir.path() + "sheet.png", "rig.json");
    ASSERT_NE(nullptr, rook::SpriteFrameCache::getInstance()->getSpriteFrameByName("a.png"));
    manager()->removeArmatureFileInfo("rig.json");
    EXPECT_EQ(nullptr, rook::SpriteFrameCache::getInstance()->getSpriteFrameByName("a.png"));
    EXPECT_EQ(nullptr, SpriteFrameKeeper::getInstance()->getHeldFrames(plist));

    // Destroying the manager unloads what the keeper holds.
    manager()->addSpriteFrameFromFile(plist, dir.path() + "sheet.png", "rig.json");
    // No file is named this time: the sheets have to be found without a call for each
    // configuration file.
    ArmatureDataManager::destroyInstance();
    EXPECT_EQ(nullptr, rook::SpriteFrameCache::getInstance()->getSpriteFrameByName("b.png"));
}

// ---------------------------------------------------------------------------
// Pose arithmetic

TEST(ArmaturePoseMath, MatricesAndPosesConvertBothWays)
{
    BaseData pose;
    pose.scaleX = 2;
    pose.scaleY = 3;
    pose.x = 5;
    pose.y = 7;
    rook::Mat4 m;
    PoseMath::poseToMatrix(&pose, m);
    // The matrix is stored by columns: 0 and 5 hold the scales, 12 and 13 the position, while 1
    // and 4 stay zero as long as there is no skew.
    EXPECT_EQ(2.0f, m.m[0]);
    EXPECT_EQ(3.0f, m.m[5]);
    EXPECT_EQ(5.0f, m.m[12]);
    EXPECT_EQ(7.0f, m.m[13]);
    EXPECT_EQ(0.0f, m.m[1]);
    EXPECT_EQ(0.0f, m.m[4]);

    rook::AffineTransform t;
    PoseMath::poseToAffine(&pose, t);
    BaseData back;
    PoseMath::affineToPose(t, &back);
    EXPECT_NEAR(0.0f, back.skewX, 1e-6);
    EXPECT_NEAR(0.0f, back.skewY, 1e-6);
    EXPECT_FLOAT_EQ(2.0f, back.scaleX);
    EXPECT_FLOAT_EQ(3.0f, back.scaleY);
    EXPECT_EQ(5.0f, back.x);

    // A turn: skewX = -skewY; the x axis goes to (cos skewY, sin skewY).
    BaseData turned;
    turned.skewX = 0.5f;
    turned.skewY = -0.5f;
    PoseMath::poseToMatrix(&turned, m);
    // With skewY = -0.5 the x axis becomes (0.878, -0.479), stored in elements 0 and 1. Element 4
    // is the sine of skewX, 0.479.
    EXPECT_NEAR(std::cos(0.5), m.m[0], 1e-6);
    EXPECT_NEAR(-std::sin(0.5), m.m[1], 1e-6);
    EXPECT_NEAR(std::sin(0.5), m.m[4], 1e-6);
    // back still holds the result of the unturned pose, so the skews checked next must have been
    // written by this call.
    PoseMath::matrixToPose(m, &back);
    EXPECT_NEAR(0.5f, back.skewX, 1e-6);
    EXPECT_NEAR(-0.5f, back.skewY, 1e-6);

    BaseData sum;
    // A new pose has scale 1, so adding scale 2 gives 3 and subtracting it gives 1 again. It
    // follows that a fresh BaseData is not a neutral thing to add, since its own scale of 1 would
    // count.
    PoseMath::addPose(&sum, &pose);
    EXPECT_EQ(3.0f, sum.scaleX) << "scales add too";
    PoseMath::subtractPose(&sum, &pose);
    EXPECT_EQ(1.0f, sum.scaleX);
}

TEST(ArmaturePoseMath, PoseRelativeToATurnedParent)
{
    // The parent is turned a quarter clockwise (its x axis points down); a child at (0, 10) in
    // the armature's space lies at (-10, 0) in the parent's, turned back a quarter.
    BaseData parent;
    parent.skewX = 1.5707964f;
    parent.skewY = -1.5707964f;
    BaseData child;
    child.y = 10;
    PoseMath::poseRelativeToParent(&child, &parent);
    // The parent's x axis is (0, -1) and its y axis (1, 0), so (0, 10) is -10 times the first and
    // 0 times the second.
    EXPECT_NEAR(-10.0f, child.x, 1e-5);
    EXPECT_NEAR(0.0f, child.y, 1e-5);
    // Angles come back within a turn of the expected ones.
    auto sameAngle = [](float expected, float actual) {
        // The remainder brings the gap between two angles into -pi..pi, so -pi/2 and 3 pi/2 count
        // as the same direction.
        return std::fabs(std::remainder(static_cast<double>(actual) - expected, 2 * M_PI)) < 1e-5;
    };
    // The child has no skew of its own, so what remains is the parent's turn with its sign
    // reversed.
    EXPECT_TRUE(sameAngle(-1.5707964f, child.skewX)) << child.skewX;
    EXPECT_TRUE(sameAngle(1.5707964f, child.skewY)) << child.skewY;
    EXPECT_NEAR(1.0f, child.scaleX, 1e-6);
}

TEST(ArmaturePoseMath, ThreadsComputeApart)
{
    // The data reader's loading thread converts poses while the engine thread poses bones: each
    // thread's results are its own.
    auto work = [](float offset, bool* sound) {
        *sound = true;
        // Many rounds give the two threads time to overlap, and the loop ends at the first wrong
        // result so that a later good one cannot hide it.
        for (int i = 0; i < 20000 && *sound; ++i) {
            BaseData parent, child;
            parent.x = offset;
            parent.skewX = 0.25f;
            parent.skewY = -0.25f;
            child.x = offset + 10.0f;
            // The child lies 10 to the right of its parent whatever the offset, so both threads
            // expect about (9.689, 2.474). A parent matrix mixed up between the threads would
            // shift the result by about 400, far beyond the tolerance.
            PoseMath::poseRelativeToParent(&child, &parent);
            *sound = std::fabs(child.x - 10.0f * std::cos(0.25f)) < 1e-3f &&
                     std::fabs(child.y - 10.0f * std::sin(0.25f)) < 1e-3f;
        }
    };
    // Both start as false, so a worker that never ran would fail the test too.
    bool first = false, second = false;
    std::thread a(work, 100.0f, &first);
    std::thread b(work, -300.0f, &second);
    // The results may be read only after both joins, which end the threads' writes to these two
    // variables.
    a.join();
    b.join();
    EXPECT_TRUE(first);
    EXPECT_TRUE(second);
}
