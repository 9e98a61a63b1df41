// Animations built by hand and loaded from animation files of formats 1 and 2 that the tests
// write, with the sprite sheets they name loaded first.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rook/foundation/AutoreleasePool.h"
#include "rook/renderer/Texture2D.h"
#include "rook/scene/Animation.h"
#include "rook/scene/AnimationCache.h"
#include "rook/scene/AnimationFrame.h"
#include "rook/scene/SpriteFrame.h"
#include "rook/scene/SpriteFrameCache.h"
#include "tests/support/SheetFiles.h"
#include "tests/support/DirectorFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

using namespace rook;
using rooktest::RGBA;
using rooktest::SheetFrame;

namespace {

// Plists hold frame and sheet names as arrays of Value, so each string is wrapped on its own and
// the order is kept; an empty list gives an empty array.
ValueVector strings(const std::vector<std::string>& items)
{
    ValueVector v;
    for (const std::string& s : items)
        v.push_back(Value(s));
    return v;
}

class AnimationCacheTest : public rooktest::DirectorFixture {
protected:
    // The base fixture is set up first. The sheet is a 4 x 4 image with three frames that share
    // one 2 x 2 rect, so the tests tell frames apart by the object the cache returns, never by
    // geometry.
    void SetUp() override
    {
        DirectorFixture::SetUp();
        rooktest::writePng(dir, "anims/sheets/walk.png", std::vector<RGBA>(16, RGBA{1, 2, 3, 255}), 4, 4);
        std::vector<SheetFrame> frames;
        for (const char* name : {"w1", "w2", "w3"}) {
            SheetFrame f;
            f.name = name;
            f.rect = Rect(0, 0, 2, 2);
            f.sourceSize = Size(2, 2);
            frames.push_back(f);
        }
        // The alias gives the third frame a second name, so an animation asking for "w3-alias"
        // must end up with the same sprite frame object as "w3".
        frames[2].aliases = {"w3-alias"};
        sheet = rooktest::writePlist(dir, "anims/sheets/walk.plist", rooktest::sheetDictionary(3, frames));
    }
    // Both caches are singletons that would carry their entries into the next test, where counts
    // of 0 and lookups that must fail depend on an empty start. They go before the base fixture is
    // torn down, the reverse of the setup.
    void TearDown() override
    {
        AnimationCache::destroyInstance();
        SpriteFrameCache::destroyInstance();
        DirectorFixture::TearDown();
    }

    // Writes the file into anims/, so the relative name "sheets/walk.plist" has to be resolved
    // against the animation file's own directory. Without properties neither a format nor a sheet
    // is written: `format` is then ignored and the caller must load the sheet itself. The counter
    // gives each call a new name (anim1.plist, anim2.plist), so a second file in one test never
    // overwrites the first.
    std::string writeAnimations(const ValueMap& animations, int format, bool withProperties = true)
    {
        ValueMap file;
        file["animations"] = Value(animations);
        if (withProperties) {
            ValueMap properties;
            properties["format"] = Value(format);
            properties["spritesheets"] = Value(strings({"sheets/walk.plist"}));
            file["properties"] = Value(properties);
        }
        return rooktest::writePlist(dir, "anims/anim" + std::to_string(++files) + ".plist", file);
    }

    // One frame of a format 2 animation. A null notification leaves the key out altogether, which
    // is a different case from a key holding a value of the wrong type.
    static ValueMap frameEntry(const std::string& name, float units, const Value& notification = Value())
    {
        ValueMap f;
        f["spriteframe"] = Value(name);
        f["delayUnits"] = Value(units);
        if (!notification.isNull())
            f["notification"] = notification;
        return f;
    }

    rooktest::TempDir dir;
    std::string sheet;
    int files = 0;
};

} // namespace

TEST_F(AnimationCacheTest, FormatOneNamesFramesOfOneUnit)
{
    // The file written below has no properties and so names no sheet; the frames must be in the
    // cache before the animations look them up.
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet);
    ValueMap walk;
    // The unknown name is skipped and the alias resolves to w3, which leaves two frames of one
    // unit each: 2 units x 0.25 s = 0.5 s.
    walk["frames"] = Value(strings({"w1", "missing", "w3-alias"}));
    walk["delay"] = Value(0.25f);
    ValueMap ghost;
    ghost["frames"] = Value(strings({"x", "y", "z"}));
    ghost["delay"] = Value(0.5f);
    ValueMap empty;
    empty["frames"] = Value(ValueVector());
    empty["delay"] = Value(0.5f);
    AnimationCache* cache = AnimationCache::getInstance();
    cache->addAnimationsWithFile(writeAnimations({{"walk", Value(walk)}, {"ghost", Value(ghost)},
                                                  {"empty", Value(empty)}},
                                                 1, false));

    Animation* animation = cache->getAnimation("walk");
    ASSERT_NE(animation, nullptr);
    ASSERT_EQ(animation->getFrames().size(), 2);
    EXPECT_EQ(animation->getFrames().at(0)->getSpriteFrame(), SpriteFrameCache::getInstance()->getSpriteFrameByName("w1"));
    EXPECT_EQ(animation->getFrames().at(1)->getSpriteFrame(), SpriteFrameCache::getInstance()->getSpriteFrameByName("w3"));
    EXPECT_FLOAT_EQ(animation->getDelayPerUnit(), 0.25f);
    EXPECT_FLOAT_EQ(animation->getTotalDelayUnits(), 2);
    EXPECT_FLOAT_EQ(animation->getDuration(), 0.5f);
    EXPECT_EQ(animation->getLoops(), 1u);
    EXPECT_FALSE(animation->getRestoreOriginalFrame());
    EXPECT_EQ(cache->getAnimation("ghost"), nullptr) << "no frame found: not added";
    EXPECT_EQ(cache->getAnimation("empty"), nullptr);
}

TEST_F(AnimationCacheTest, FormatTwoLoadsItsSheetsAndKeepsUnitsLoopsAndNotifications)
{
    ValueMap notification;
    notification["step"] = Value(2);
    ValueMap run;
    // The frame that is not found takes its 5 units with it, so the total is 1 + 3 + 2 = 6 and the
    // duration 6 x 0.1 = 0.6 s. The last frame's notification is a plain number, to be dropped
    // while the frame itself stays.
    run["frames"] = Value(ValueVector{Value(frameEntry("w1", 1)), Value(frameEntry("w2", 3, Value(notification))),
                                      Value(frameEntry("nope", 5)), Value(frameEntry("w3", 2, Value(7)))});
    run["delayPerUnit"] = Value(0.1f);
    run["restoreOriginalFrame"] = Value(true);
    // Differs from run only in an explicit loop count of 0, which must be kept and not be taken
    // for a missing key, whose default is 1.
    ValueMap once = run;
    once["loops"] = Value(0);
    ValueMap ghost;
    ghost["frames"] = Value(ValueVector{Value(frameEntry("x", 1))});
    AnimationCache* cache = AnimationCache::getInstance();
    // No sheet is loaded by hand here: the frames can be found only if the sheets listed in the
    // properties are loaded before the animations are built.
    cache->addAnimationsWithFile(
        writeAnimations({{"run", Value(run)}, {"once", Value(once)}, {"ghost", Value(ghost)}}, 2));

    EXPECT_TRUE(SpriteFrameCache::getInstance()->isSpriteFramesWithFileLoaded(dir.path() + "anims/sheets/walk.plist"));
    Animation* animation = cache->getAnimation("run");
    ASSERT_NE(animation, nullptr);
    ASSERT_EQ(animation->getFrames().size(), 3);
    EXPECT_FLOAT_EQ(animation->getTotalDelayUnits(), 6);
    EXPECT_FLOAT_EQ(animation->getDuration(), 0.6f);
    EXPECT_EQ(animation->getLoops(), 1u) << "no loops: once";
    EXPECT_TRUE(animation->getRestoreOriginalFrame());
    EXPECT_TRUE(animation->getFrames().at(0)->getUserInfo().empty());
    EXPECT_EQ(animation->getFrames().at(1)->getUserInfo().at("step").asInt(), 2);
    EXPECT_TRUE(animation->getFrames().at(2)->getUserInfo().empty()) << "a notification that is no dictionary";
    ASSERT_NE(cache->getAnimation("once"), nullptr);
    EXPECT_EQ(cache->getAnimation("once")->getLoops(), 0u);
    ASSERT_NE(cache->getAnimation("ghost"), nullptr) << "format 2 keeps animations without frames";
    EXPECT_TRUE(cache->getAnimation("ghost")->getFrames().empty());
}

TEST_F(AnimationCacheTest, UnknownFormatsAndMissingFilesAddNothing)
{
    rooktest::LogCapture log;
    // Taken before anything is logged; the checks at the end rely on this reference showing the
    // lines captured later.
    const std::vector<std::string>& lines = log.lines();
    ValueMap walk;
    walk["frames"] = Value(strings({"w1"}));
    walk["delay"] = Value(0.25f);
    AnimationCache* cache = AnimationCache::getInstance();
    // Format 3 is not known, so the animation is refused although its content would do for format
    // 1.
    cache->addAnimationsWithFile(writeAnimations({{"walk", Value(walk)}}, 3));
    EXPECT_EQ(cache->getAnimationCount(), 0u);
    EXPECT_NE(SpriteFrameCache::getInstance()->getSpriteFrameByName("w1"), nullptr) << "the sheets load all the same";

    cache->addAnimationsWithFile("");
    cache->addAnimationsWithFile(dir.path() + "none.plist");
    EXPECT_EQ(cache->getAnimationCount(), 0u);
    // Guards the index below: with fewer than two lines, size() - 2 would wrap around. Counting
    // from the end ignores whatever was logged earlier.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], "addAnimationsWithFile error:file name is empty!\n");
    EXPECT_EQ(lines.back(), "AnimationCache::addAnimationsWithFile error:" + dir.path() + "none.plist not exist!\n");
}

TEST_F(AnimationCacheTest, AnimationsCountUnitsCloneAndReplace)
{
    Vector<SpriteFrame*> spriteFrames;
    for (int i = 0; i < 4; ++i)
        spriteFrames.pushBack(SpriteFrame::createWithTexture(nullptr, Rect(0, 0, 1, 1)));
    Animation* four = Animation::createWithSpriteFrames(spriteFrames, 0.1f);
    EXPECT_FLOAT_EQ(four->getTotalDelayUnits(), 4);
    EXPECT_FLOAT_EQ(four->getDuration(), 0.4f);
    EXPECT_EQ(four->getLoops(), 1u);

    Vector<AnimationFrame*> frames;
    // Units of 1, 2 and 3 add up to 6, so at 0.5 s per unit the animation lasts 3 s.
    for (int units = 1; units <= 3; ++units)
        frames.pushBack(AnimationFrame::create(spriteFrames.at(0), static_cast<float>(units), ValueMap()));
    Animation* six = Animation::create(frames, 0.5f, 2);
    EXPECT_FLOAT_EQ(six->getTotalDelayUnits(), 6);
    // The one frame left has 1 unit, yet the total stays 6: a duration worked out again from the
    // frames would be 0.5 s.
    six->setFrames(Vector<AnimationFrame*>{frames.at(0)});
    EXPECT_FLOAT_EQ(six->getDuration(), 3.0f) << "replacing the frames leaves the units";
    // Handing the animation its own list back must not lose the frame while the old list is being
    // replaced.
    six->setFrames(six->getFrames());
    EXPECT_EQ(six->getFrames().size(), 1);

    six->setRestoreOriginalFrame(true);
    Animation* copy = six->clone();
    EXPECT_EQ(copy->getFrames().at(0), six->getFrames().at(0)) << "clones share their frames";
    EXPECT_TRUE(copy->getRestoreOriginalFrame());
    EXPECT_EQ(copy->getLoops(), 2u);
    // Unlike the animation's clone, a cloned frame gets a sprite frame of its own with an equal
    // rect.
    AnimationFrame* frameCopy = frames.at(0)->clone();
    EXPECT_NE(frameCopy->getSpriteFrame(), frames.at(0)->getSpriteFrame());
    EXPECT_TRUE(frameCopy->getSpriteFrame()->getRect().equals(Rect(0, 0, 1, 1)));

    Animation* animation = Animation::create();
    animation->addSpriteFrameWithTexture(nullptr, Rect(0, 0, 2, 2));
    animation->addSpriteFrameWithFile(dir.path() + "anims/sheets/walk.png");
    // A file that cannot be loaded adds no frame, so three calls leave two frames; the one made
    // from walk.png spans the whole 4 x 4 image.
    animation->addSpriteFrameWithFile(dir.path() + "nothing.png");
    ASSERT_EQ(animation->getFrames().size(), 2);
    EXPECT_TRUE(animation->getFrames().at(1)->getSpriteFrame()->getRect().equals(Rect(0, 0, 4, 4)));

    AnimationCache* cache = AnimationCache::getInstance();
    // Keeps the object alive for the counts below: its creation reference, still pending in the
    // autorelease pool, plus this one and the cache's make 3. Replacing it under the same key
    // drops only the cache's, leaving 2.
    four->retain();
    cache->addAnimation(four, "a");
    EXPECT_EQ(four->getReferenceCount(), 3u);
    cache->addAnimation(six, "a");
    EXPECT_EQ(four->getReferenceCount(), 2u) << "the replaced animation is released";
    EXPECT_EQ(cache->getAnimation("a"), six);
    cache->removeAnimation("a");
    EXPECT_EQ(cache->getAnimation("a"), nullptr);
    four->release();
}
