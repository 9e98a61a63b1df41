// Timelines posing the hero's bones and slots at chosen times, curves, and world transforms.
#include <cmath>

#include <gtest/gtest.h>

#include "tests/third_party/spine/SpineTestSupport.h"
#include "third_party/spine/Animation.h"
#include "third_party/spine/Skeleton.h"
#include "third_party/spine/SkeletonJson.h"

namespace {

// What the timelines set, per animation and time (alpha 1 over the setup pose).
struct Pose {
    const char* animation;
    float time;
    // Each row states all of these, including values its animation leaves alone, so a stray change
    // to another property fails the row too.
    float torsoX, torsoY, headRotation, headScaleX, headScaleY, headAlpha;
    const char* headAttachment;
};

// Rows between keys follow from straight-line mixing: walk moves the torso from 0 to 100 in one
// second, so 0.25 gives 25, and the head turns up to 90 at 0.5 and back to 0 at 1.
const Pose kPoses[] = {
    {"walk", 0, 0, 0, 0, 1, 1, 1, "head"},
    {"walk", 0.25f, 25, 0, 45, 1, 1, 1, "head"},
    {"walk", 0.5f, 50, 0, 90, 1, 1, 1, "head"},
    {"walk", 0.75f, 75, 0, 45, 1, 1, 1, "head"},
    {"walk", 1, 100, 0, 0, 1, 1, 1, "head"},
    {"walk", 3, 100, 0, 0, 1, 1, 1, "head"}, // past the end: the last keys
    {"jump", 0.25f, 0, 0, 0, 1.25f, 0.875f, 1, "head"}, // stepped: holds 0
    {"jump", 0.5f, 0, 50, 0, 1.5f, 0.75f, 1, "head"},
    {"jump", 0.75f, 0, 25, 0, 1.75f, 0.625f, 1, "head"},
    {"blink", 0.125f, 0, 0, 0, 1, 1, 0.75f, "head"},
    {"blink", 0.25f, 0, 0, 0, 1, 1, 0.5f, "alt"},
    {"blink", 0.5f, 0, 0, 0, 1, 1, 0, "alt"},
};

} // namespace

TEST(SpineAnimation, TimelinesPoseBonesAndSlotsAtChosenTimes)
{
    spinetest::Hero hero = spinetest::readHero();
    ASSERT_TRUE(hero.data);
    spine::Skeleton skeleton(hero.data);
    // The references are taken once and reused for every row, which works because posing changes
    // these same bones and slots in place.
    spine::Bone& torso = *skeleton.findBone("torso");
    spine::Bone& head = *skeleton.findBone("head");
    spine::Slot& headSlot = *skeleton.findSlot("head");
    for (const Pose& p : kPoses) {
        // Poses build on whatever the skeleton holds, so each row starts afresh. Otherwise the
        // head scale of 1.75 from the last jump row could still be there in the blink rows, which
        // expect 1.
        skeleton.setToSetupPose();
        // The result of the lookup is used directly, so a name added to the table must exist in
        // the hero's data.
        hero.data->findAnimation(p.animation)->apply(skeleton, p.time, 1);
        const std::string where = std::string(p.animation) + " at " + std::to_string(p.time);
        EXPECT_NEAR(torso.x, p.torsoX, 1e-4) << where;
        EXPECT_NEAR(torso.y, p.torsoY, 1e-4) << where;
        EXPECT_NEAR(head.rotation, p.headRotation, 1e-4) << where;
        EXPECT_NEAR(head.scaleX, p.headScaleX, 1e-4) << where;
        EXPECT_NEAR(head.scaleY, p.headScaleY, 1e-4) << where;
        EXPECT_NEAR(headSlot.a, p.headAlpha, 1e-4) << where;
        // The slot keeps both a name and the attachment found for it. Both are checked, since a
        // timeline that changed only one would leave them disagreeing.
        EXPECT_EQ(headSlot.attachmentName, p.headAttachment) << where;
        ASSERT_NE(headSlot.attachment, nullptr) << where;
        EXPECT_EQ(headSlot.attachment->getName(), p.headAttachment) << where;
    }
}

TEST(SpineAnimation, WorldTransformsFollowTheParents)
{
    spinetest::Hero hero = spinetest::readHero();
    spine::Skeleton skeleton(hero.data);
    // This shifts the whole skeleton, so every expected x below includes 10: a head swung 40 to
    // the left lands at 10 - 40 = -30.
    skeleton.x = 10;
    spine::Bone& torso = *skeleton.findBone("torso");
    spine::Bone& head = *skeleton.findBone("head");
    struct Case {
        float torsoRotation, torsoScaleX, torsoScaleY;
        float headWorldX, headWorldY, headWorldRotation;
    } cases[] = {
        {0, 1, 1, 10, 40, 0},
        {90, 1, 1, -30, 0, 90},   // the head, 40 up the torso's y axis, swings to the left
        {0, 1, 0.5f, 10, 20, 0},  // the torso's y scale shortens the way up
        {-90, 2, 1, 50, 0, -90},
    };
    for (const Case& c : cases) {
        // The reset covers the bones and slots but not skeleton.x, which stays 10 for every case.
        skeleton.setToSetupPose();
        torso.rotation = c.torsoRotation, torso.scaleX = c.torsoScaleX, torso.scaleY = c.torsoScaleY;
        // The assignments above touch only local values; worldX, worldY and the world rotation are
        // stale until this call. In the last case the head ends at 10 + 40 = 50: it lies on the
        // torso's y axis, so the x scale of 2 does not move it.
        skeleton.updateWorldTransform();
        EXPECT_NEAR(head.worldX, c.headWorldX, 1e-4) << c.torsoRotation;
        EXPECT_NEAR(head.worldY, c.headWorldY, 1e-4) << c.torsoRotation;
        EXPECT_NEAR(head.getWorldRotationX(), c.headWorldRotation, 1e-3) << c.torsoRotation;
    }
    // The head's corners: its 32 x 32 region around the bone's origin, turned with the torso.
    skeleton.setToSetupPose();
    torso.rotation = 90;
    skeleton.updateWorldTransform();
    float world[8];
    spinetest::asRegion(skeleton.findSlot("head")->attachment)->computeWorldVertices(head, world);
    // Pairs of x and y, from bottom-left through top-left and top-right to bottom-right. The
    // head's origin is at (-30, 0) and a quarter turn takes (x, y) to (-y, x), so the corner (-16,
    // -16) lands at (16 - 30, -16) = (-14, -16).
    const float expected[8] = {-14, -16, -46, -16, -46, 16, -14, 16};
    for (int i = 0; i < 8; ++i)
        EXPECT_NEAR(world[i], expected[i], 1e-4) << i;
}

TEST(SpineAnimation, CurvesRotationsAndBlending)
{
    // No atlas is needed, as the data has bones and animations but no attachments.
    spine::SkeletonJson json(nullptr);
    // Key values are offsets from the setup pose: an angle of 180 on this bone, set up at 10,
    // gives 190. The Bezier curve is written in both accepted forms, an array in "ease" and
    // separate c2 to c4 entries in "late".
    auto data = json.readSkeletonData(R"({"bones": [{"name": "b", "rotation": 10}],
        "animations": {
          "turn": {"bones": {"b": {"rotate": [{"time": 0, "angle": 170}, {"time": 1, "angle": -170}]}}},
          "flip": {"bones": {"b": {"rotate": [{"time": 0, "angle": 0}, {"time": 1, "angle": 180}]}}},
          "ease": {"bones": {"b": {"translate": [{"time": 0, "x": 0, "curve": [0.5, 0, 0.5, 1]}, {"time": 1, "x": 100}]}}},
          "late": {"bones": {"b": {"translate": [{"time": 0.5, "x": 8, "curve": 0.25, "c2": 0, "c3": 0.75, "c4": 1}, {"time": 1, "x": 16}]}}}
        }})");
    ASSERT_TRUE(data) << json.getError();
    spine::Skeleton skeleton(data);
    spine::Bone& bone = *skeleton.getBones()[0];
    struct Case {
        const char* animation;
        float time, alpha;
        float rotation, x;
    } cases[] = {
        {"turn", 0.5f, 1, 190, 0},  // the short way from 170 to -170 passes 180
        {"turn", 0.25f, 1, 185, 0},
        {"turn", 0.25f, 0.5f, 97.5f, 0}, // half way from the setup 10 to 185
        // Half a turn either way is taken clockwise: between keys, and from the pose to a key.
        {"flip", 0.5f, 1, -80, 0},
        {"flip", 1, 0.5f, -80, 0},
        {"ease", 0.5f, 1, 10, 50},  // symmetric easing: half way at half time
        {"ease", 1, 1, 10, 100},
        {"ease", 1, 0.25f, 10, 25},
        {"late", 0.25f, 1, 10, 0},  // before the first key nothing changes
        {"late", 0.75f, 1, 10, 12},
    };
    for (const Case& c : cases) {
        // Alpha mixes from the current pose, so leftovers would change the result: the first
        // "late" row expects 0 but would keep the 25 of the row before it.
        skeleton.setToSetupPose();
        data->findAnimation(c.animation)->apply(skeleton, c.time, c.alpha);
        // The remainder folds the difference into -180 to 180, so angles a full turn apart, such
        // as 190 and -170, count as equal.
        EXPECT_NEAR(std::remainder(bone.rotation - c.rotation, 360.0f), 0, 1e-3) << c.animation << " " << c.time;
        EXPECT_NEAR(bone.x, c.x, 1e-3) << c.animation << " " << c.time;
    }
    spine::Curve ease{spine::Curve::Bezier, 0.5f, 0, 0.5f, 1};
    EXPECT_LT(ease.apply(0.25f), 0.25f) << "slow at the start";
    EXPECT_GT(ease.apply(0.75f), 0.75f) << "fast in the middle";
    EXPECT_NEAR(ease.apply(0), 0, 1e-5);
    EXPECT_NEAR(ease.apply(1), 1, 1e-5);
    spine::Curve stepped{spine::Curve::Stepped};
    // A stepped curve holds the earlier key right up to the next one, hence the exact 0 even at
    // 0.99.
    EXPECT_EQ(stepped.apply(0.99f), 0);
}

TEST(SpineAnimation, SkinsAndAttachments)
{
    spinetest::Hero hero = spinetest::readHero();
    spine::Skeleton skeleton(hero.data);
    spine::Slot& head = *skeleton.findSlot("head");
    const spine::AtlasRegion* red = hero.atlas->findRegion("body");
    const spine::AtlasRegion* green = hero.atlas->findRegion("head");
    EXPECT_EQ(spinetest::asRegion(head.attachment)->getRegion(), green);
    // Changing the skin swaps the attachment already shown, without a reset to the setup pose. The
    // steps of this test build on each other, so their order matters.
    EXPECT_TRUE(skeleton.setSkin("red"));
    EXPECT_EQ(spinetest::asRegion(head.attachment)->getRegion(), red) << "the skin's attachment of the same name";
    EXPECT_FALSE(skeleton.setSkin("blue"));
    EXPECT_EQ(skeleton.getSkin()->getName(), "red") << "an unknown skin changes nothing";
    EXPECT_TRUE(skeleton.setAttachment("head", "alt"));
    EXPECT_EQ(head.attachment->getName(), "alt") << "the default skin serves what the skin lacks";
    EXPECT_FALSE(skeleton.setAttachment("head", "nothing"));
    EXPECT_FALSE(skeleton.setAttachment("tail", "alt"));
    EXPECT_TRUE(skeleton.setAttachment("head", ""));
    EXPECT_EQ(head.attachment, nullptr);
    EXPECT_TRUE(skeleton.setSkin(""));
    // The slot was emptied above, so the reset has to put its setup attachment back, now no longer
    // taken from the red skin.
    skeleton.setSlotsToSetupPose();
    EXPECT_EQ(spinetest::asRegion(head.attachment)->getRegion(), green);
}
