// Armature nodes made from the test armature's files: bones and their displays, playback with
// its movement and frame events on a fixed-step clock, bone poses at chosen frames against the
// tween formulas, skins drawn into a frame and read back, colliders, child armatures and the
// batch node.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "rook/editor-support/armature/Armature.h"
#include "rook/editor-support/armature/ArmatureAnimation.h"
#include "rook/editor-support/armature/BatchNode.h"
#include "rook/editor-support/armature/Bone.h"
#include "rook/editor-support/armature/ColliderDetector.h"
#include "rook/editor-support/armature/DecorativeDisplay.h"
#include "rook/editor-support/armature/DisplayManager.h"
#include "rook/editor-support/armature/Skin.h"
#include "rook/editor-support/armature/Tween.h"
#include "rook/editor-support/armature/data/AnimationData.h"
#include "rook/editor-support/armature/data/ArmatureData.h"
#include "rook/editor-support/armature/data/TextureData.h"
#include "rook/editor-support/armature/loading/ArmatureDataManager.h"
#include "rook/foundation/AffineTransform.h"
#include "rook/foundation/AutoreleasePool.h"
#include "rook/foundation/Director.h"
#include "rook/platform-ios/FileUtils.h"
#include "rook/renderer/Texture2D.h"
#include "rook/scene/Scene.h"
#include "rook/scene/Sprite.h"
#include "rook/scene/SpriteFrameCache.h"
#include "rook/scene/actions/TweenFunction.h"
#include "rook/scene/particles/ParticleSystemQuad.h"
#include "tests/support/ArmatureFiles.h"
#include "tests/support/InkCounter.h"
#include "tests/support/SheetFiles.h"
#include "tests/support/TempDir.h"

using namespace rookstudio;

namespace {

// One data frame of the armature clock: the ticks below advance exactly one frame each.
constexpr float kTick = 1.0f / 60.0f;
// Bone poses hold their turns in radians while the expectations are thought out in degrees, so 60
// degrees enters a check as 60 * 0.0174533 = 1.0472.
constexpr float kDegrees = 0.017453292f;

// One line of the log that listen() writes. Movement events leave keyFrame and played at -1, so
// whole logs can be compared against literal lists.
struct Event {
    std::string what; // "started", "finished", "loop" or the frame event's name
    // For a frame event this holds the name of the bone that carried it, not a movement; see
    // listen().
    std::string movement;
    int keyFrame = -1;
    int played = -1;
    int tick = 0;
    // Compares the tick too, so an event that arrives one update early or late fails the
    // comparison even when the order is right.
    bool operator==(const Event& o) const
    {
        return what == o.what && movement == o.movement && keyFrame == o.keyFrame && played == o.played &&
               tick == o.tick;
    }
};

// Lets gtest print a mismatching log in readable form instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const Event& e)
{
    return os << "{" << e.what << " " << e.movement << " key " << e.keyFrame << " played " << e.played << " @"
              << e.tick << "}";
}

// Gives each test a freshly written and loaded "hero" and takes the shared singletons down
// afterwards, so armature data or sprite frames registered by one test can't be found by the next.
// Nodes made by a test have to be gone before those singletons are, which fixes the order in
// TearDown.
class Armatures : public rooktest::InkTest {
protected:
    void SetUp() override
    {
        InkTest::SetUp();
        // FileUtils is a shared singleton, so what it cached for an earlier test's files is
        // dropped before this test's files are written and looked up.
        rook::FileUtils::getInstance()->purgeCachedEntries();
        folder = rooktest::writeHeroFiles(dir, "rig/");
        // Loading the file registers the armature under the name "hero", which is what
        // Armature::create looks up in the tests below.
        ArmatureDataManager::getInstance()->addArmatureFileInfo(folder + "hero.json");
    }
    // Works from the users of the data down to the data: nodes leave the scene, the pool lets go
    // of its objects, then the data manager and the frame cache are destroyed, and the base
    // fixture comes last.
    void TearDown() override
    {
        // Many tests never run a scene, so the running scene may be null. The void() arm is there
        // because both arms of the conditional need the same type, and removeAllChildren is called
        // for its effect.
        rook::Director::getInstance()->getRunningScene() != nullptr
            ? rook::Director::getInstance()->getRunningScene()->removeAllChildren()
            : void();
        // The tests make armatures with create() and mostly never release them themselves.
        // Emptying the pool here drops those references while the data manager still exists.
        rook::AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
        ArmatureDataManager::destroyInstance();
        rook::SpriteFrameCache::destroyInstance();
        InkTest::TearDown();
    }

    // Records every event of the armature's animation with the tick it arrived in.
    void listen(Armature* armature)
    {
        // The callbacks capture the fixture and read its tick counter when the event fires. An
        // event raised inside play() therefore carries the number of ticks already run, and one
        // raised by an update carries that update's number.
        ArmatureAnimation* animation = armature->getAnimation();
        animation->setMovementEventCallFunc([this](Armature*, MovementEventType type, const std::string& name) {
            // Whatever is neither a start nor a finish is logged as "loop".
            const char* what = type == MOVEMENT_STARTED ? "started" : type == MOVEMENT_FINISHED ? "finished" : "loop";
            events.push_back(Event{what, name, -1, -1, ticks});
        });
        animation->setFrameEventCallFunc([this](Bone* bone, const std::string& name, int key, int played) {
            events.push_back(Event{name, bone->getName(), key, played, ticks});
        });
    }
    // Drives the armature directly, without a scene or scheduler, so frame numbers are exact.
    void tick(Armature* armature, int count)
    {
        for (int i = 0; i < count; ++i) {
            // Counted before the update, so events of the first update carry tick 1 and tick 0 is
            // left for what happens before any update.
            ++ticks;
            armature->update(kTick);
        }
    }
    static Bone* bone(Armature* armature, const std::string& name) { return armature->getBone(name); }
    // The bone must exist, since the lookup's result is used unchecked. The pointer leads to the
    // bone's own pose, so it has to be read before the armature is moved on if the earlier value
    // matters.
    static const BaseData* world(Armature* armature, const std::string& name)
    {
        return armature->getBone(name)->getWorldInfo();
    }

    rooktest::TempDir dir;
    std::string folder;
    std::vector<Event> events;
    // Runs on for the whole test. Clearing events doesn't reset it, so later expectations count
    // from the start of the test.
    int ticks = 0;
};

} // namespace

// ---------------------------------------------------------------------------
// The node

TEST_F(Armatures, MadeByNameWithItsBonesAndTheFirstMovementsDisplays)
{
    // Nothing is played here: the parents, displays and order checked below must all be in place
    // when create() returns.
    Armature* hero = Armature::create("hero");
    ASSERT_NE(nullptr, hero);
    EXPECT_EQ("hero", hero->getName());
    EXPECT_EQ(3u, hero->getBoneDic().size());
    ASSERT_EQ(1, hero->getTopBones().size());
    EXPECT_EQ("body", hero->getTopBones().at(0)->getName());
    EXPECT_EQ(bone(hero, "body"), bone(hero, "arm")->getParentBone());
    EXPECT_EQ(bone(hero, "arm"), bone(hero, "hand")->getParentBone());
    EXPECT_EQ(3u, hero->getChildrenCount()) << "every bone is a node child";
    EXPECT_EQ(hero, bone(hero, "hand")->getParent());

    // Each bone shows the display of its first key frame of the first movement ("walk").
    EXPECT_EQ(0, bone(hero, "arm")->getDisplayManager()->getCurrentDisplayIndex());
    // The render node is handed out as a plain node. The cast proves that a sprite display is
    // wrapped in a Skin, and the null check guards the uses that follow.
    auto* skin = dynamic_cast<Skin*>(bone(hero, "arm")->getDisplayRenderNode());
    ASSERT_NE(nullptr, skin);
    EXPECT_EQ("arm_a.png", skin->getDisplayName());
    EXPECT_EQ(DISPLAY_SPRITE, bone(hero, "body")->getDisplayRenderNodeType());
    EXPECT_EQ(rook::Vec2(0.5f, 0.25f), skin->getAnchorPoint()) << "the texture's pivot";
    // Both of the arm's displays, arm_a.png and arm_b.png, are made up front, although one is
    // shown at a time.
    EXPECT_EQ(2, bone(hero, "arm")->getDisplayManager()->getDecorativeDisplayList().size());
    EXPECT_EQ(1, bone(hero, "arm")->getLocalZOrder());
    EXPECT_EQ(nullptr, hero->getBone("leg"));
}

TEST_F(Armatures, WithoutANameEmptyAndWithAnUnknownNameNotAtAll)
{
    // An armature without a name still gets entries in the data manager, under the stand-by name
    // "new_armature", so that it has animation data to ask when play() is called.
    Armature* empty = Armature::create();
    ASSERT_NE(nullptr, empty);
    EXPECT_EQ("new_armature", empty->getName());
    EXPECT_TRUE(empty->getBoneDic().empty());
    EXPECT_NE(nullptr, ArmatureDataManager::getInstance()->getArmatureData("new_armature"));
    EXPECT_NE(nullptr, ArmatureDataManager::getInstance()->getAnimationData("new_armature"));
    empty->getAnimation()->play("walk"); // no such movement: nothing starts
    EXPECT_TRUE(empty->getAnimation()->isFinished());

    EXPECT_EQ(nullptr, Armature::create("villain"));
    // Calls init on an armature that is already set up. The unknown name has to be noticed before
    // bones or the name are touched, which the next check relies on.
    EXPECT_FALSE(empty->init("villain"));
    EXPECT_EQ("new_armature", empty->getName()) << "a failed init changes nothing";
    // The same node can be initialised again with a known name and then carries that armature's
    // three bones.
    EXPECT_TRUE(empty->init("hero"));
    EXPECT_EQ(3u, empty->getBoneDic().size());
}

TEST_F(Armatures, BoneTransformsFollowTheTweenFormulas)
{
    // walk: the body moves 20 to the right over frames 0-10; the arm rises 10 over the same
    // frames; the hand turns 60 degrees and grows to 1.5, eased by its first key frame's quadratic
    // in. Every bone is placed in its parent's space.
    struct Row {
        // The frame to seek to, followed by the values worked out by hand for it.
        int frame;
        float bodyX, armY;
        float handEase; // the hand's eased share of its turn
        int armDisplay;
    };
    // Halfway through the ten-frame span the quadratic ease-in gives 0.5 * 0.5 = 0.25 of the turn,
    // where a linear blend would give half.
    const float q = 0.5f * 0.5f;
    // Frame 3 is 0.3 of the way: the body is at 20 * 0.3 = 6, the arm at 5 + 10 * 0.3 = 8 and the
    // hand at 0.3 * 0.3 = 0.09 of its turn. Frames 10 and 15 share their values because the pose
    // holds after the second key frame. The arm's display is not blended: it stays 0 up to that
    // key frame and is 1 from there on.
    const Row rows[] = {
        {0, 0, 5, 0, 0}, {3, 6, 8, 0.09f, 0}, {5, 10, 10, q, 0}, {10, 20, 15, 1, 1}, {15, 20, 15, 1, 1},
    };
    Armature* hero = Armature::create("hero");
    ASSERT_NE(nullptr, hero);
    hero->getAnimation()->play("walk");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.frame);
        // Seeking poses the bones at once, without an update in between, so the rows don't depend
        // on each other or on their order.
        hero->getAnimation()->gotoAndPause(row.frame);
        const BaseData* body = world(hero, "body");
        EXPECT_NEAR(row.bodyX, body->x, 1e-4);
        EXPECT_NEAR(0.0f, body->y, 1e-4);
        const BaseData* arm = world(hero, "arm");
        // The arm sits 10 to the right of its parent, the body, so it travels along with the body
        // although its own x never changes.
        EXPECT_NEAR(row.bodyX + 10.0f, arm->x, 1e-4);
        EXPECT_NEAR(row.armY, arm->y, 1e-4);
        const BaseData* hand = world(hero, "hand");
        // Offsets add up along the chain: 10 from body to arm and 12 from arm to hand make 22. The
        // hand has no height of its own over the arm, so both share armY.
        EXPECT_NEAR(row.bodyX + 22.0f, hand->x, 1e-4);
        EXPECT_NEAR(row.armY, hand->y, 1e-4);
        EXPECT_NEAR(60.0f * kDegrees * row.handEase, hand->skewX, 1e-5);
        // A plain rotation is stored as two skews of equal size and opposite sign. Equal signs
        // would shear the hand instead of turning it.
        EXPECT_NEAR(-60.0f * kDegrees * row.handEase, hand->skewY, 1e-5);
        EXPECT_NEAR(1.0f + 0.5f * row.handEase, hand->scaleX, 1e-5);
        EXPECT_EQ(row.armDisplay, bone(hero, "arm")->getDisplayManager()->getCurrentDisplayIndex());

        // The bone's transform is its world pose as a matrix.
        const rook::Mat4& m = bone(hero, "hand")->getNodeToArmatureTransform();
        // The matrix is stored by columns: m[0] and m[1] are the turned and scaled x axis, m[12]
        // and m[13] the position. At frame 10 that gives 1.5 * cos 60 = 0.75 and -1.5 * sin 60 =
        // -1.299, the minus sign being a clockwise turn.
        const float turn = 60.0f * kDegrees * row.handEase;
        EXPECT_NEAR((1.0f + 0.5f * row.handEase) * std::cos(turn), m.m[0], 1e-5);
        EXPECT_NEAR(-(1.0f + 0.5f * row.handEase) * std::sin(turn), m.m[1], 1e-5);
        EXPECT_NEAR(hand->x, m.m[12], 1e-5);
        EXPECT_NEAR(hand->y, m.m[13], 1e-5);
    }
    EXPECT_TRUE(hero->getAnimation()->isPaused());
}

// Checks three routes to the same point: the armature's transform applied to a known place, the
// bone's world transform, and the skin's. They agree only if the armature's transform enters each
// of them exactly once.
TEST_F(Armatures, BonesAndSkinsKnowWhereTheyAreInTheWorld)
{
    // A turned and scaled armature: the hand's place in the world is its place in the armature
    // through the armature's own transform.
    Armature* hero = Armature::create("hero");
    // The scene is never run. It merely serves as the root of the world transforms, which are
    // computed when asked for.
    auto* scene = rook::Scene::create();
    scene->addChild(hero);
    hero->setPosition(100, 50);
    hero->setRotation(90);
    hero->setScale(2);
    hero->getAnimation()->play("walk");
    hero->getAnimation()->gotoAndPause(0);
    // At frame 0 the hand is at (22, 5). Doubled this is (44, 10), a quarter turn clockwise makes
    // it (10, -44), and adding the position (100, 50) gives (110, 6).
    const rook::Vec2 expected = rook::PointApplyTransform(rook::Vec2(22, 5), hero->getNodeToWorldTransform());
    EXPECT_NEAR(110.0f, expected.x, 1e-3) << "turned a quarter clockwise and doubled";
    EXPECT_NEAR(6.0f, expected.y, 1e-3);

    const rook::Mat4 bone = hero->getBone("hand")->getNodeToWorldTransform();
    EXPECT_NEAR(expected.x, bone.m[12], 1e-3);
    EXPECT_NEAR(expected.y, bone.m[13], 1e-3);
    auto* skin = dynamic_cast<Skin*>(hero->getBone("hand")->getDisplayRenderNode());
    ASSERT_NE(nullptr, skin);
    // The AR variant measures from the anchor point, the plain one further down from the skin's
    // lower left corner. Mixing them up would shift the result by half a skin.
    const rook::Mat4 anchored = skin->getNodeToWorldTransformAR();
    EXPECT_NEAR(expected.x, anchored.m[12], 1e-3) << "the skin's anchor sits on its bone";
    EXPECT_NEAR(expected.y, anchored.m[13], 1e-3);
    // The hand's skin is 16 x 16 with its anchor in the middle, so the corner is (-8, -8) from the
    // bone. Doubled and turned clockwise, (-16, -16) becomes (-16, 16).
    const rook::Vec2 corner = rook::PointApplyTransform(rook::Vec2(0, 0), skin->getNodeToWorldTransform());
    EXPECT_NEAR(expected.x - 16.0f, corner.x, 1e-3) << "its corner half a skin away, doubled and turned";
    EXPECT_NEAR(expected.y + 16.0f, corner.y, 1e-3);
}

// Two ticks of a four-frame blend are half the way, and sin(45 degrees) = 0.7071, so the hand
// stands at about -21.2 degrees where a linear blend would have it at -15.
TEST_F(Armatures, BlendingInEasesByAQuarterSine)
{
    Armature* hero = Armature::create("hero");
    // Puts the hand into a known pose first, since a blend-in starts from wherever the bone is.
    hero->getAnimation()->play("walk");
    // wave blends in over 4 frames from where walk left the hand (unturned) to its own first key
    // frame, turned -30 degrees.
    hero->getAnimation()->play("wave", 4);
    EXPECT_NEAR(0.0f, world(hero, "hand")->skewX, 1e-6);
    tick(hero, 2);
    const float share = static_cast<float>(std::sin(0.5 * M_PI / 2));
    EXPECT_NEAR(-30.0f * kDegrees * share, world(hero, "hand")->skewX, 1e-5);
    tick(hero, 2);
    EXPECT_NEAR(-30.0f * kDegrees, world(hero, "hand")->skewX, 1e-5);
}

// The log is compared as a whole, so a doubled, missing or reordered event fails as well as a late
// one.
TEST_F(Armatures, EventsReachTheirListenersOnceAndInOrder)
{
    Armature* hero = Armature::create("hero");
    listen(hero);
    hero->getAnimation()->play("walk");
    EXPECT_EQ(std::vector<Event>({{"started", "walk", -1, -1, 0}}), events)
        << "without a blend-in the start is told before play returns";
    // Walk is 20 frames long and loops at ticks 20 and 40. Its "step" sits on the key frame at 10
    // and is told at tick 11, in the update after that frame is reached, and again a pass later at
    // 31. The 45 ticks end before a third one.
    tick(hero, 45);
    const std::vector<Event> walk = {
        {"started", "walk", -1, -1, 0},
        {"step", "body", 10, 10, 11},
        {"loop", "walk", -1, -1, 20},
        {"step", "body", 10, 10, 31},
        {"loop", "walk", -1, -1, 40},
    };
    EXPECT_EQ(walk, events);

    events.clear();
    // With a blend-in the start is told when the blend is over. Play is called at tick 45, so
    // "started" comes at 45 + 5 = 50 and "finished" 10 ticks later, at 60.
    hero->getAnimation()->play("wave"); // played once, after a blend-in of 5 frames
    EXPECT_EQ(nullptr, bone(hero, "body")->getDisplayRenderNode()) << "wave leaves the body out: hidden";
    // Runs to tick 65, a few past the end, to show that nothing more is told once the movement has
    // finished.
    tick(hero, 20);
    EXPECT_EQ(std::vector<Event>({{"started", "wave", -1, -1, 50}, {"finished", "wave", -1, -1, 60}}), events);
    EXPECT_TRUE(hero->getAnimation()->isFinished());
    EXPECT_EQ("", hero->getAnimation()->getCurrentMovementID());
}

// Follows one armature through changes of its clock. The parts build on each other: the seek
// starts from the running walk, and resuming needs the pause that the seek leaves behind.
TEST_F(Armatures, SpeedAndStallsAndSeeking)
{
    Armature* hero = Armature::create("hero");
    listen(hero);
    hero->getAnimation()->setSpeedScale(2);
    hero->getAnimation()->play("walk");
    EXPECT_EQ("walk", hero->getAnimation()->getCurrentMovementID());
    tick(hero, 20);
    int loops = 0;
    for (const Event& e : events) {
        if (e.what != "loop")
            continue;
        ++loops;
        // Twenty frames at speed 2 take ten ticks, so the 20 ticks above hold passes ending at 10
        // and 20.
        EXPECT_EQ(0, e.tick % 10) << "a pass every 10 ticks at twice the speed";
    }
    EXPECT_EQ(2, loops);

    const float progress = hero->getAnimation()->getProgress();
    // An update this long, 90 frames at once, would otherwise run through several passes. It is
    // discarded whole, so progress stays exactly equal and no tolerance is needed.
    hero->update(1.5f); // a stall: dropped
    EXPECT_EQ(progress, hero->getAnimation()->getProgress());

    // Seeking mutes the frame events it passes and pauses.
    events.clear();
    hero->getAnimation()->setSpeedScale(1);
    hero->getAnimation()->gotoAndPause(12);
    // Progress is measured from the first frame to the last. Twenty frames are numbered 0 to 19,
    // so frame 12 is 12/19 and not 12/20.
    EXPECT_FLOAT_EQ(12.0f / 19.0f, hero->getAnimation()->getProgress());
    EXPECT_NEAR(20.0f, world(hero, "body")->x, 1e-4);
    tick(hero, 5);
    // The seek went past the "step" at frame 10 and five ticks followed while paused. Neither may
    // leave an event.
    EXPECT_TRUE(events.empty());
    EXPECT_FLOAT_EQ(12.0f / 19.0f, hero->getAnimation()->getProgress()) << "paused";
    hero->getAnimation()->resume();
    tick(hero, 1);
    EXPECT_GT(hero->getAnimation()->getProgress(), 12.0f / 19.0f);
    hero->getAnimation()->gotoAndPlay(25); // outside the movement: ignored
    hero->getAnimation()->stop();
    EXPECT_TRUE(hero->getAnimation()->isFinished());
}

// In a list, a movement that would loop by itself, such as walk, ends after one pass so that the
// next gets its turn. With the loop flag the list starts over after its last entry.
TEST_F(Armatures, MovementListsPlayEachOnceInTurn)
{
    struct Case {
        bool loop;
        std::vector<std::string> expected;
    };
    // The looping case is cut off by the tick count: the second round has begun its walk but not
    // finished it, so the list ends on a start.
    const Case cases[] = {
        {false, {"started wave", "finished wave", "started walk", "finished walk"}},
        {true,
         {"started wave", "finished wave", "started walk", "finished walk", "started wave", "finished wave",
          "started walk"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.loop);
        Armature* hero = Armature::create("hero");
        std::vector<std::string> seen;
        // Every type other than a start is written as "finished", so a stray loop event would
        // appear as an extra entry and fail the comparison.
        hero->getAnimation()->setMovementEventCallFunc([&](Armature*, MovementEventType type, const std::string& name) {
            seen.push_back(std::string(type == MOVEMENT_STARTED ? "started " : "finished ") + name);
        });
        hero->getAnimation()->playWithNames({"wave", "walk"}, -1, c.loop);
        tick(hero, 60);
        EXPECT_EQ(c.expected, seen);
    }

    // By index: the movements in the order the file lists them.
    Armature* hero = Armature::create("hero");
    // Index 0 is walk and index 1 is wave. The list form takes the same numbers.
    hero->getAnimation()->playWithIndex(1);
    EXPECT_EQ("wave", hero->getAnimation()->getCurrentMovementID());
    EXPECT_EQ(2, hero->getAnimation()->getMovementCount());
    hero->getAnimation()->playWithIndexes({0});
    EXPECT_EQ("walk", hero->getAnimation()->getCurrentMovementID());
}

namespace {

// An armature "still" built through the data classes: one bone "b" showing "body.png", its
// movements given as (frame index, x, display, easing) key frames.
struct Key {
    // Frame number within the movement. The callers list their keys in rising order from frame 0.
    int index;
    float x;
    // Slot among the bone's displays. Slot 0 is the one there is, and -1 shows none.
    int display;
    int easing;
};

// Each entry is a movement's name, its length in frames and its key frames. The armature and its
// animation are registered under the same name, which is how Armature::create("still") comes by
// both.
void addStill(const std::vector<std::pair<std::string, std::pair<int, std::vector<Key>>>>& movements)
{
    ArmatureDataManager* manager = ArmatureDataManager::getInstance();
    ArmatureData* armature = ArmatureData::create();
    armature->name = "still";
    BoneData* bone = BoneData::create();
    bone->name = "b";
    SpriteDisplayData* display = SpriteDisplayData::create();
    display->displayName = "body.png";
    bone->addDisplayData(display);
    armature->addBoneData(bone);
    manager->addArmatureData("still", armature);
    AnimationData* animation = AnimationData::create();
    animation->name = "still";
    for (const auto& m : movements) {
        MovementData* movement = MovementData::create();
        movement->name = m.first;
        movement->duration = m.second.first;
        MovementBoneData* track = MovementBoneData::create();
        // A track belongs to a bone by name, so this has to match the "b" given above.
        track->name = "b";
        for (const Key& k : m.second.second) {
            FrameData* frame = FrameData::create();
            frame->frameIndex = k.index;
            frame->x = k.x;
            frame->displayIndex = k.display;
            frame->easing = k.easing;
            track->addFrameData(frame);
        }
        movement->addMovementBoneData(track);
        animation->addMovement(movement);
    }
    manager->addAnimationData("still", animation);
}

} // namespace

TEST_F(Armatures, KeyFrameKindsOfDataBuiltByHand)
{
    // The lengths are part of the cases: 0 frames and 1 frame are the edge cases, while the
    // 20-frame movements have a first span of ten frames with room for a second.
    addStill({
        {"frozen", {0, {{0, 7, 0, 0}}}},
        {"single", {1, {{0, 5, 0, 0}}}},
        {"unblended", {20, {{0, 0, 0, 10000}, {10, 100, 0, 0}, {19, 100, 0, 0}}}},
        {"hidden", {20, {{0, 0, -1, 0}, {10, 100, 0, 0}, {19, 100, 0, 0}}}},
    });
    Armature* still = Armature::create("still");
    ASSERT_NE(nullptr, still);
    listen(still);
    Bone* b = bone(still, "b");

    // A movement without frames is posed once by play and never advances nor tells anything.
    b->getTweenData()->x = 3;
    // Blending in over five frames begins at the pose the bone has, so play() itself must leave
    // the 3 set above in place.
    still->getAnimation()->play("frozen", 5);
    EXPECT_EQ(3.0f, b->getTweenData()->x) << "blending in from where the bone is";
    still->getAnimation()->play("frozen", 0);
    EXPECT_EQ(7.0f, b->getTweenData()->x) << "at once at its key frame";
    // Not even a start is told for such a movement, and the pose stays at its key frame.
    tick(still, 5);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(7.0f, b->getTweenData()->x);

    // A movement of one frame seeks to that frame.
    still->getAnimation()->play("single", 0);
    // With a single frame the distance from first to last frame is zero, so a seek can't work by
    // dividing by it. The key frame's 5 has to come out, not a NaN.
    still->getAnimation()->gotoAndPause(0);
    EXPECT_EQ(5.0f, b->getTweenData()->x);

    // A key frame of easing 10000 leaves the pose alone for its span.
    still->getAnimation()->play("unblended", 0);
    // A linear blend would have reached 50 after five of the ten frames. The unblended span stays
    // at its own key's 0.
    tick(still, 5);
    EXPECT_EQ(0.0f, b->getTweenData()->x);
    // Frame 13 lies between the keys at 10 and 19. Both hold 100, so blending there gives 100.
    tick(still, 8);
    EXPECT_GT(b->getTweenData()->x, 99.0f) << "the next span blends again";

    // A key frame of display -1 hides the bone; the span towards a shown one keeps its pose.
    still->getAnimation()->play("hidden", 0);
    EXPECT_EQ(nullptr, b->getDisplayRenderNode());
    // The pose is already the 100 of the coming key frame, not the 50 of a blend, so the bone
    // won't be seen sliding in from where it was hidden.
    tick(still, 5);
    EXPECT_EQ(100.0f, b->getTweenData()->x);
    // Frame 13 is past the key frame at 10, whose display 0 brings the skin back.
    tick(still, 8);
    EXPECT_NE(nullptr, b->getDisplayRenderNode());
}

// A bone's display can be chosen by its key frames or by the caller. The flag passed with the
// caller's choice decides whether key frames may change it again.
TEST_F(Armatures, DisplaysSwitchUnlessPinned)
{
    Armature* hero = Armature::create("hero");
    Bone* arm = bone(hero, "arm");
    hero->getAnimation()->play("walk");
    arm->changeDisplayWithIndex(1, true);
    // Seeking to frame 2 applies the first key frame, which asks for display 0. The pinned 1 has
    // to survive that.
    hero->getAnimation()->gotoAndPlay(2);
    EXPECT_EQ(1, arm->getDisplayManager()->getCurrentDisplayIndex()) << "pinned";
    arm->changeDisplayWithIndex(1, false);
    EXPECT_FALSE(arm->getDisplayManager()->isForceChangeDisplay()) << "the same index updates the flag only";
    // The same seek again, now unpinned: the key frame's display 0 takes over.
    hero->getAnimation()->gotoAndPlay(2);
    EXPECT_EQ(0, arm->getDisplayManager()->getCurrentDisplayIndex());

    arm->changeDisplayWithName("arm_b.png", false);
    EXPECT_EQ(1, arm->getDisplayManager()->getCurrentDisplayIndex());
    // An unknown name, like the missing slot further down, leaves the current display alone
    // instead of hiding the bone.
    arm->changeDisplayWithName("leg.png", false);
    EXPECT_EQ(1, arm->getDisplayManager()->getCurrentDisplayIndex());
    arm->changeDisplayWithIndex(7, false); // no such slot
    EXPECT_EQ(1, arm->getDisplayManager()->getCurrentDisplayIndex());

    // A display added over the current slot shows at once; a skin node takes the slot's pose.
    Skin* other = Skin::createWithSpriteFrameName("hand.png");
    ASSERT_NE(nullptr, other);
    arm->addDisplay(other, 1);
    EXPECT_EQ(other, arm->getDisplayRenderNode());
    EXPECT_EQ(arm, other->getBone());
    // Index -1 appends, making a third slot. What is shown doesn't change.
    arm->addDisplay(rook::Sprite::create(), -1);
    EXPECT_EQ(3, arm->getDisplayManager()->getDecorativeDisplayList().size());
    // Slot 1 is the one on show, so removing it leaves the bone without a display at index -1. It
    // does not fall back to a neighbouring slot.
    arm->removeDisplay(1);
    EXPECT_EQ(nullptr, arm->getDisplayRenderNode());
    EXPECT_EQ(-1, arm->getDisplayManager()->getCurrentDisplayIndex());

    // Visibility only with a display.
    arm->getDisplayManager()->setVisible(false);
    EXPECT_TRUE(arm->getDisplayManager()->isVisible());
    arm->changeDisplayWithIndex(0, false);
    arm->getDisplayManager()->setVisible(false);
    EXPECT_FALSE(arm->getDisplayRenderNode()->isVisible());
}

TEST_F(Armatures, AMovementHidesTheBonesItLeavesOutUnlessTheyIgnoreIt)
{
    // wave animates the arm and the hand, not the body.
    Armature* hero = Armature::create("hero");
    Bone* body = bone(hero, "body");
    hero->getAnimation()->play("walk");
    ASSERT_NE(nullptr, body->getDisplayRenderNode());
    hero->getAnimation()->play("wave", 0);
    EXPECT_EQ(nullptr, body->getDisplayRenderNode());
    EXPECT_EQ(-1, body->getDisplayManager()->getCurrentDisplayIndex());
    EXPECT_TRUE(body->getTween()->isFinished()) << "its tween stops";
    // The list of running tweens holds the arm's and the hand's. The body's must not remain in it,
    // or it would go on being updated.
    EXPECT_EQ(2u, hero->getAnimation()->getTweens().size());
    EXPECT_NE(nullptr, bone(hero, "arm")->getDisplayRenderNode());

    body->setIgnoreMovementBoneData(true);
    EXPECT_TRUE(body->getIgnoreMovementBoneData());
    // Wave had hidden the body, so walk is played again to give it a display before the flag is
    // tried. Comparing the node itself afterwards shows that it wasn't swapped for another.
    hero->getAnimation()->play("walk");
    rook::Node* shown = body->getDisplayRenderNode();
    ASSERT_NE(nullptr, shown);
    hero->getAnimation()->play("wave", 0);
    EXPECT_EQ(shown, body->getDisplayRenderNode()) << "left as it was";
    EXPECT_FALSE(body->getTween()->isFinished());
}

// Poses hold radians and give the two skews opposite signs for a plain turn; nodes hold degrees
// and give them the same sign. 0.5 radians are 28.64789 degrees, and the sign of the y skew is
// flipped on the way into the node, while the stored pose keeps its own.
TEST_F(Armatures, ASkinTakesItsPoseAsItsNodesTransform)
{
    BaseData pose;
    pose.x = 3.0f;
    pose.y = -4.0f;
    pose.scaleX = 2.0f;
    pose.scaleY = 0.5f;
    pose.skewX = 0.5f;
    pose.skewY = 0.5f;
    Skin* skin = Skin::create();
    ASSERT_NE(nullptr, skin);
    skin->setSkinPose(&pose);
    EXPECT_NEAR(28.64789f, skin->getRotationSkewX(), 1e-4) << "radians to degrees";
    EXPECT_NEAR(-28.64789f, skin->getRotationSkewY(), 1e-4) << "and the y skew turned the other way";
    EXPECT_EQ(rook::Vec2(3.0f, -4.0f), skin->getPosition());
    EXPECT_FLOAT_EQ(2.0f, skin->getScaleX());
    EXPECT_FLOAT_EQ(0.5f, skin->getScaleY());
    EXPECT_FLOAT_EQ(0.5f, skin->getSkinPose().skewY) << "kept as given";
    // Without a bone the skin's transform is its pose's.
    EXPECT_NEAR(3.0f, skin->getNodeToParentTransform().m[12], 1e-5);
    EXPECT_NEAR(-4.0f, skin->getNodeToParentTransform().m[13], 1e-5);
}

// Takes bones off, puts them back elsewhere and deletes one, all while walk is playing, since the
// tweens hold on to bones as well as the hierarchy does.
TEST_F(Armatures, BonesLeaveTheHierarchy)
{
    Armature* hero = Armature::create("hero");
    hero->getAnimation()->play("walk");
    Bone* body = bone(hero, "body");
    Bone* arm = bone(hero, "arm");
    Bone* hand = bone(hero, "hand");
    // With the second argument true the removal goes down through the arm to the hand, which loses
    // its parent and display too.
    body->removeChildBone(arm, true);
    EXPECT_EQ(nullptr, arm->getParentBone());
    EXPECT_EQ(nullptr, hand->getParentBone()) << "the whole subtree comes off";
    EXPECT_EQ(nullptr, arm->getDisplayRenderNode());
    EXPECT_EQ(nullptr, hand->getDisplayRenderNode());
    EXPECT_TRUE(body->getChildBones().empty());

    // Moved under another bone, a bone is updated through it once a frame.
    hero->changeBoneParent(arm, "body");
    EXPECT_EQ(body, arm->getParentBone());
    hero->changeBoneParent(hand, "");
    EXPECT_EQ(2, hero->getTopBones().size());
    hero->changeBoneParent(hand, "");
    EXPECT_EQ(2, hero->getTopBones().size()) << "a top bone is listed once";

    // A bone taken out while its movement plays is no longer animated.
    hero->removeBone(hand, true);
    EXPECT_EQ(nullptr, hero->getBone("hand"));
    EXPECT_EQ(2u, hero->getChildrenCount());
    // Thirty ticks run past the end of walk's 20 frames, so the removed hand is shown to stay out
    // across a loop as well.
    tick(hero, 30);
    EXPECT_EQ(2u, hero->getAnimation()->getTweens().size());
}

// ---------------------------------------------------------------------------
// On screen

TEST_F(Armatures, SkinsAreDrawnWhereTheirBonesAre)
{
    Armature* hero = Armature::create("hero");
    // Bone positions are relative to this point, so the pixels below are (480, 320) plus the
    // offset in the armature.
    hero->setPosition(480, 320);
    hero->getAnimation()->play("walk");
    hero->getAnimation()->gotoAndPause(0);
    show(hero);
    // body: red 32 x 32 around (480, 320); arm: green 16 x 32 above (490, 325), its anchor a
    // quarter up; hand: white 16 x 16 around (502, 325), drawn on top.
    EXPECT_EQ((rooktest::RGBA{255, 0, 0, 255}), pixel(470, 310));
    EXPECT_EQ((rooktest::RGBA{0, 255, 0, 255}), pixel(490, 345));
    EXPECT_EQ((rooktest::RGBA{255, 255, 255, 255}), pixel(504, 325));
    EXPECT_EQ((rooktest::RGBA{0, 0, 0, 255}), pixel(520, 300));

    // Frame 15: the body has moved 20 right, the arm shows its second skin (blue).
    hero->getAnimation()->gotoAndPause(15);
    // Seeking changes the poses but draws nothing, so a new frame is needed before the pixels are
    // read again.
    frame();
    EXPECT_EQ((rooktest::RGBA{255, 0, 0, 255}), pixel(490, 310));
    // The arm stands at (510, 335) and reaches from 327 to 359 up. The hand, grown to 24 and
    // turned around (522, 335), ends near 351, so at 355 the arm's blue isn't covered.
    EXPECT_EQ((rooktest::RGBA{0, 0, 255, 255}), pixel(510, 355));
    EXPECT_EQ((rooktest::RGBA{0, 0, 0, 255}), pixel(470, 310)) << "the body has left";

    // The box of the displays, in the parent's space.
    const rook::Rect box = hero->getBoundingBox();
    EXPECT_TRUE(box.containsPoint(rook::Vec2(490, 310)));
    EXPECT_FALSE(box.containsPoint(rook::Vec2(470, 310)));
}

TEST_F(Armatures, TheBoxOfTheDisplaysIsTheContentAndTheAnchorKeepsTheOrigin)
{
    // At frame 0 the body's skin spans -16..16 and the hand's reaches 30 across and 21 up... the
    // arm's skin reaches 5 + 24 = 29 up: the box is (-16, -16) to (30, 29).
    Armature* hero = Armature::create("hero");
    // The offset is the distance from the box's lower left corner to the bones' origin, the corner
    // (-16, -16) with its signs turned. The size is 30 + 16 = 46 by 29 + 16 = 45.
    const rook::Vec2 offset = hero->getOffsetPoints();
    EXPECT_NEAR(16.0f, offset.x, 1e-3);
    EXPECT_NEAR(16.0f, offset.y, 1e-3);
    const rook::Size size = hero->getContentSize();
    EXPECT_NEAR(46.0f, size.width, 1e-3);
    EXPECT_NEAR(45.0f, size.height, 1e-3);
    EXPECT_EQ(rook::Vec2(0, 0), rook::Vec2(hero->getNodeToParentTransform().m[12], hero->getNodeToParentTransform().m[13]))
        << "the bones' origin stays at the position";

    // A centred anchor lies at (23, 22.5) in the box, which is (7, 6.5) from the bones' origin.
    // With the position at (100, 100) the origin therefore lands at (93, 93.5).
    hero->setAnchorPoint(rook::Vec2(0.5f, 0.5f));
    EXPECT_EQ(rook::Vec2(size.width * 0.5f, size.height * 0.5f), hero->getAnchorPointInPoints());
    hero->setPosition(100, 100);
    const rook::Mat4& t = hero->getNodeToParentTransform();
    EXPECT_NEAR(100.0f - (size.width * 0.5f - offset.x), t.m[12], 1e-3);
    EXPECT_NEAR(100.0f - (size.height * 0.5f - offset.y), t.m[13], 1e-3);
}

// The order tried is the bone's own blend function, then the armature's, then the default for the
// texture. The test sets them from the last to the first, so each setting has to win over what was
// there before.
TEST_F(Armatures, SkinsBlendByTheFirstRuleThatApplies)
{
    Armature* hero = Armature::create("hero");
    hero->setPosition(480, 320);
    show(hero);
    auto* body = dynamic_cast<Skin*>(bone(hero, "body")->getDisplayRenderNode());
    ASSERT_NE(nullptr, body);
    // The default depends on how the texture's alpha was loaded, so it is asked for rather than
    // assumed.
    const bool premultiplied = body->getTexture()->hasPremultipliedAlpha();
    EXPECT_EQ(premultiplied ? rook::BlendFunc::ALPHA_PREMULTIPLIED : rook::BlendFunc::ALPHA_NON_PREMULTIPLIED,
              body->getBlendFunc());

    hero->setBlendFunc(rook::BlendFunc{774, 771});
    // The skin takes over the rule while a frame is made, not when the setter is called.
    frame();
    EXPECT_EQ((rook::BlendFunc{774, 771}), body->getBlendFunc()) << "the armature's own";

    bone(hero, "body")->setBlendFunc(rook::BlendFunc::ADDITIVE);
    // The flag marks that the bone has a blend function of its own, which then goes before the
    // armature's.
    EXPECT_TRUE(bone(hero, "body")->isBlendDirty());
    frame();
    EXPECT_EQ(rook::BlendFunc::ADDITIVE, body->getBlendFunc()) << "the bone's first";

    // Key frames set the bone's: wave's arm goes additive at frame 5.
    hero->getAnimation()->play("wave", 0);
    // Frame 6 is just past the key frame, so the change must come from playing the data and not
    // from a setter.
    hero->getAnimation()->gotoAndPause(6);
    frame();
    auto* arm = dynamic_cast<Skin*>(bone(hero, "arm")->getDisplayRenderNode());
    EXPECT_EQ(rook::BlendFunc::ADDITIVE, arm->getBlendFunc());
}

TEST_F(Armatures, BonesAreFoundByPointsOnTheirSkins)
{
    Armature* hero = Armature::create("hero");
    hero->setPosition(480, 320);
    show(hero);
    EXPECT_EQ(bone(hero, "hand"), hero->getBoneAtPoint(504, 325)) << "the hand is drawn over the arm";
    // At y = 345 the point is above the body, which ends at 336, and above the hand, which ends at
    // 333. The one further down lies left of both arm and hand.
    EXPECT_EQ(bone(hero, "arm"), hero->getBoneAtPoint(490, 345));
    EXPECT_EQ(bone(hero, "body"), hero->getBoneAtPoint(470, 310));
    EXPECT_EQ(nullptr, hero->getBoneAtPoint(100, 100));
    bone(hero, "hand")->getDisplayManager()->setVisible(false);
    EXPECT_EQ(bone(hero, "arm"), hero->getBoneAtPoint(492, 325)) << "an invisible display holds no point";
}

namespace {

// Whether two convex polygons overlap (separating axes).
bool overlap(const std::vector<rook::Vec2>& a, const std::vector<rook::Vec2>& b)
{
    // Tries the directions across p's edges only, which is why the result below asks both ways
    // round: the direction that parts two shapes may belong to an edge of either.
    auto separated = [](const std::vector<rook::Vec2>& p, const std::vector<rook::Vec2>& q) {
        for (size_t i = 0; i < p.size(); ++i) {
            // The index wraps so that the last corner is joined to the first.
            const rook::Vec2 edge = p[(i + 1) % p.size()] - p[i];
            // The axis isn't brought to unit length. Both shapes are projected on the same one, so
            // their ranges are stretched alike and the comparison holds.
            const rook::Vec2 axis(-edge.y, edge.x);
            float minP = 1e9f, maxP = -1e9f, minQ = 1e9f, maxQ = -1e9f;
            for (const rook::Vec2& v : p)
                minP = std::min(minP, v.dot(axis)), maxP = std::max(maxP, v.dot(axis));
            for (const rook::Vec2& v : q)
                minQ = std::min(minQ, v.dot(axis)), maxQ = std::max(maxQ, v.dot(axis));
            // Strictly smaller, so shapes that just touch count as overlapping. An empty q keeps
            // its inverted starting range and counts as apart from a p with corners.
            if (maxP < minQ || maxQ < minP)
                return true;
        }
        return false;
    };
    return !separated(a, b) && !separated(b, a);
}

// Returns a copy of the corners in world coordinates, which a caller can keep while the armature
// moves on. It is empty when the bone has no detector or the detector no body, so callers can
// check the size.
std::vector<rook::Vec2> handShape(Armature* armature)
{
    ColliderDetector* detector = armature->getBone("hand")->getColliderDetector();
    return detector != nullptr && !detector->getBodies().empty() ? detector->getBodies().at(0)->getWorldVertices()
                                                                  : std::vector<rook::Vec2>();
}

} // namespace

TEST_F(Armatures, CollidersReportContactsOfOverlappingShapes)
{
    Armature* left = Armature::create("hero");
    Armature* right = Armature::create("hero");
    auto* scene = rook::Scene::create();
    scene->addChild(left);
    scene->addChild(right);
    // The scene has to run, because the shapes are brought up to date by the bones' updates and
    // frame() drives those through the scene.
    director->runWithScene(scene);
    left->setPosition(100, 100);

    EXPECT_EQ(nullptr, left->getBone("body")->getColliderDetector()) << "the body's texture has no contour";
    ColliderDetector* detector = left->getBone("hand")->getColliderDetector();
    ASSERT_NE(nullptr, detector);
    ASSERT_EQ(1, detector->getBodies().size());
    EXPECT_EQ(4u, detector->getBodies().at(0)->getWorldVertices().size());
    EXPECT_TRUE(detector->isTracking());

    struct Case {
        float x;
        bool contact;
    };
    // The left hand spans 114 to 130. At x = 110 the right one spans 124 to 140 and overlaps; at
    // 140 it starts at 154 and is clear; at 113 it starts at 127 and overlaps by 3. Going in and
    // out twice shows that no old shape is kept.
    for (const Case& c : {Case{110, true}, Case{140, false}, Case{113, true}, Case{300, false}}) {
        right->setPosition(c.x, 100);
        // The bones see that their armature moved in the update after its transform was made.
        frame();
        frame();
        // The hand's square: 16 wide around (x + 22, 105) in the scene.
        const std::vector<rook::Vec2> shape = handShape(right);
        ASSERT_EQ(4u, shape.size());
        // The first corner is the square's lower left, 8 less than the centre in both directions.
        EXPECT_NEAR(c.x + 22.0f - 8.0f, shape[0].x, 1e-3);
        EXPECT_NEAR(105.0f - 8.0f, shape[0].y, 1e-3);
        EXPECT_EQ(c.contact, overlap(handShape(left), shape)) << c.x;
    }

    // A detector that does not track keeps its last shape.
    const std::vector<rook::Vec2> before = handShape(right);
    // Two frames were enough to move the shape in every case above, so the unchanged corners after
    // the move below are due to the tracking flag.
    right->getBone("hand")->getColliderDetector()->setTracking(false);
    right->setPosition(400, 400);
    frame();
    frame();
    EXPECT_EQ(before, handShape(right));
    right->drawColliderOutlines();
}

// Here the scheduler calls update, unlike in the tests that use tick().
TEST_F(Armatures, APlayingArmatureInTheSceneAdvancesEachFrame)
{
    Armature* hero = Armature::create("hero");
    hero->setPosition(300, 300);
    show(hero);
    listen(hero);
    hero->getAnimation()->play("walk");
    // Twenty-five frames lie well between the loop near 20 and the second step near 31, so a clock
    // that is off by one frame still gives one of each.
    for (int i = 0; i < 25; ++i)
        frame(1.0 / 60.0);
    // The scheduler's clock may differ from the data's by a rounding: within a frame.
    int steps = 0, loops = 0;
    for (const Event& e : events)
        steps += e.what == "step", loops += e.what == "loop";
    EXPECT_EQ(1, steps);
    EXPECT_EQ(1, loops);

    // Keeps the armature alive after it leaves its parent, so that its progress can still be read.
    hero->retain();
    hero->removeFromParent();
    const float progress = hero->getAnimation()->getProgress();
    frame();
    EXPECT_EQ(progress, hero->getAnimation()->getProgress()) << "off the scene, not updated";
    hero->release();
}

// A group is an unbroken stretch of armatures in drawing order. Any other kind of child ends the
// stretch.
TEST_F(Armatures, ABatchNodeDrawsEachRunOfArmaturesInOneGroup)
{
    BatchNode* batch = BatchNode::create();
    Armature* a = Armature::create("hero");
    Armature* b = Armature::create("hero");
    a->setPosition(200, 200);
    b->setPosition(400, 200);
    batch->addChild(a);
    batch->addChild(b);
    EXPECT_EQ(batch, a->getBatchNode());
    rook::Sprite* sprite = rook::Sprite::createWithSpriteFrameName("body.png");
    sprite->setPosition(600, 200);
    batch->addChild(sprite);
    show(batch);
    // All three children share a z order, so they are drawn as added: two armatures in a row, then
    // the sprite, which makes one group.
    EXPECT_EQ(1, batch->getGroupCount());
    // Ten left of and below each body's centre, where neither the arm nor the hand covers the red.
    EXPECT_EQ((rooktest::RGBA{255, 0, 0, 255}), pixel(190, 190));
    EXPECT_EQ((rooktest::RGBA{255, 0, 0, 255}), pixel(390, 190));
    EXPECT_EQ((rooktest::RGBA{255, 0, 0, 255}), pixel(600, 200));

    sprite->setLocalZOrder(-1);
    b->setLocalZOrder(-2);
    a->setLocalZOrder(1); // armature, sprite, armature: two runs
    frame();
    // The order is now b at -2, the sprite at -1 and a at 1, so the sprite parts the armatures.
    // The unchanged pixels show that regrouping loses neither of them.
    EXPECT_EQ(2, batch->getGroupCount());
    EXPECT_EQ((rooktest::RGBA{255, 0, 0, 255}), pixel(190, 190));
    EXPECT_EQ((rooktest::RGBA{255, 0, 0, 255}), pixel(390, 190));

    // Removal may drop the last reference, and the armature is still needed to see that its link
    // to the batch node was cleared.
    a->retain();
    batch->removeChild(a, true);
    EXPECT_EQ(nullptr, a->getBatchNode());
    a->release();
}

// ---------------------------------------------------------------------------
// Nested displays

TEST_F(Armatures, ABoneShowsAChildArmatureItDrives)
{
    // "outer" shows the hero that SetUp loaded, found by its armature name. "mirror" names itself
    // as its own display. The two key frames last 5 frames each, so the second one starts at frame
    // 5.
    dir.write("rig/outer.xml", R"(<skeleton>
      <armatures>
        <armature name="outer"><b name="slot"><d name="hero" isArmature="1"/></b></armature>
        <armature name="mirror"><b name="slot"><d name="mirror" isArmature="1"/></b></armature>
      </armatures>
      <animations><animation name="outer"><mov name="hold" dr="10" lp="1">
        <b name="slot"><f x="40" dr="5"/><f x="40" dr="5" mov="wave"/></b></mov></animation></animations>
    </skeleton>)");
    ArmatureDataManager::getInstance()->addArmatureFileInfo(folder + "outer.xml");
    Armature* outer = Armature::create("outer");
    ASSERT_NE(nullptr, outer);
    Bone* slot = outer->getBone("slot");
    Armature* inner = slot->getChildArmature();
    ASSERT_NE(nullptr, inner);
    EXPECT_EQ("hero", inner->getName());
    EXPECT_EQ(slot, inner->getParentBone());
    EXPECT_EQ(DISPLAY_ARMATURE, slot->getDisplayRenderNodeType());
    // The child's bones can reach the bone that carries their whole armature, not just their
    // parents within it.
    EXPECT_EQ(slot, inner->getBone("body")->getArmatureParentBone());

    outer->setPosition(480, 320);
    outer->getAnimation()->play("hold");
    outer->getAnimation()->setSpeedScale(2);
    EXPECT_EQ(2.0f, inner->getAnimation()->getSpeedScale()) << "passed on to the child";
    show(outer);
    // The child's body is drawn at the slot: 40 to the right.
    EXPECT_EQ((rooktest::RGBA{255, 0, 0, 255}), pixel(520, 310));

    // The key frame at 5 names a movement for the child armature.
    outer->getAnimation()->setSpeedScale(1);
    // Frame 6 lies past the second key frame, so the seek itself has to hand the movement name
    // down to the child.
    outer->getAnimation()->gotoAndPlay(6);
    EXPECT_EQ("wave", inner->getAnimation()->getCurrentMovementID());

    // A bone's armature display that would show its own armature again is not made (it would
    // go on without end); the armature itself is.
    Armature* mirror = Armature::create("mirror");
    ASSERT_NE(nullptr, mirror);
    EXPECT_EQ(nullptr, mirror->getBone("slot")->getChildArmature());
    EXPECT_EQ(nullptr, mirror->getBone("slot")->getDisplayRenderNode());
}

TEST_F(Armatures, AParticleDisplayFollowsItsBone)
{
    // Sixteen yellow pixels make the 4 x 4 image that the particle file names; both files lie in
    // the same folder.
    rooktest::writePng(dir, "rig/spark.png", std::vector<rooktest::RGBA>(16, rooktest::RGBA{255, 255, 0, 255}), 4, 4);
    rook::ValueMap particles;
    particles["maxParticles"] = rook::Value(20);
    particles["duration"] = rook::Value(-1.0);
    particles["particleLifespan"] = rook::Value(1.0);
    particles["emissionRate"] = rook::Value(20.0);
    particles["startParticleSize"] = rook::Value(4.0);
    particles["finishParticleSize"] = rook::Value(4.0);
    particles["emitterType"] = rook::Value(0);
    particles["textureFileName"] = rook::Value("spark.png");
    // All colour channels are 1 at birth and at death, so a spark neither fades nor changes its
    // tint before the ink is counted.
    for (const char* channel : {"startColorRed", "startColorGreen", "startColorBlue", "startColorAlpha",
                                "finishColorRed", "finishColorGreen", "finishColorBlue", "finishColorAlpha"})
        particles[channel] = rook::Value(1.0);
    rooktest::writePlist(dir, "rig/sparks.plist", particles);
    // The display type and the plist name make this slot a particle display. The single key frame
    // holds the bone at (30, 40) for the whole movement.
    dir.write("rig/torch.json", R"({"armature_data": [{"name": "torch", "version": 0.5, "bone_data": [
        {"name": "flame", "display_data": [{"displayType": 2, "plist": "sparks.plist"}]}]}],
      "animation_data": [{"name": "torch", "mov_data": [{"name": "burn", "dr": 10, "mov_bone_data": [
        {"name": "flame", "frame_data": [{"fi": 0, "x": 30, "y": 40}]}]}]}]})");
    ArmatureDataManager::getInstance()->addArmatureFileInfo(folder + "torch.json");
    Armature* torch = Armature::create("torch");
    ASSERT_NE(nullptr, torch);
    auto* system = dynamic_cast<rook::ParticleSystemQuad*>(torch->getBone("flame")->getDisplayRenderNode());
    ASSERT_NE(nullptr, system);
    EXPECT_EQ(torch, system->getParent()) << "placed in the armature without being its child";
    torch->getAnimation()->play("burn");
    // Ten ticks are a sixth of a second, and at 20 particles a second about three are out. The
    // system isn't in a running scene yet, so its time comes from the armature's update.
    tick(torch, 10);
    EXPECT_EQ(rook::Vec2(30, 40), system->getPosition());
    EXPECT_GT(system->getParticleCount(), 0) << "the bone advances it";
    torch->setPosition(480, 320);
    show(torch);
    for (int i = 0; i < 30; ++i)
        frame();
    // The bone is at (480 + 30, 320 + 40) = (510, 360), the middle of this 40 x 40 area. A count
    // above zero is enough, as the sparks' exact places aren't fixed here.
    EXPECT_GT(ink(490, 340, 40, 40).count, 0) << "sparks around the flame bone";
}
