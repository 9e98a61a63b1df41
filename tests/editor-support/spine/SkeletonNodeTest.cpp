// Skeleton nodes on the real renderer: the hero's bones at chosen times of its animations on the
// fixed-step clock, the regions read back from the frame, and nodes whose files are missing or
// that a listener removes while they report.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "rook/editor-support/spine/SkeletonAnimation.h"
#include "rook/platform-ios/FileUtils.h"
#include "rook/platform-ios/Image.h"
#include "rook/scene/Node.h"
#include "rook/scene/RenderTexture.h"
#include "tests/support/InkCounter.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SpineFiles.h"
#include "tests/support/TempDir.h"
#include "third_party/spine/AnimationState.h"
#include "third_party/spine/Skeleton.h"

namespace {

class SkeletonNode : public rooktest::InkTest {
protected:
    void SetUp() override
    {
        InkTest::SetUp();
        rooktest::writeSpineHero(dir, "spine/");
        rook::FileUtils::getInstance()->addSearchPath(dir.path(), true);
    }

    // The hero at the middle of the view.
    spine::SkeletonAnimation* hero()
    {
        auto* node = spine::SkeletonAnimation::createWithJsonFile("spine/hero.json", "spine/hero.atlas");
        node->setPosition(480, 320);
        return node;
    }

    rooktest::TempDir dir;
};

bool reddish(const rooktest::RGBA& c) { return c.r > 200 && c.g < 40 && c.b < 40; }
bool greenish(const rooktest::RGBA& c) { return c.g > 200 && c.r < 40 && c.b < 40; }

// The pose at a track time of an animation: the torso's place in the node and the head's turn
// and scale, and where the body and head regions show on screen (their centres).
struct Pose {
    const char* animation;
    float time;
    float torsoX, torsoY, headRotation, headScaleX;
};

const Pose kPoses[] = {
    {"walk", 0.25f, 25, 0, 45, 1},
    {"walk", 0.5f, 50, 0, 90, 1},
    {"walk", 0.75f, 75, 0, 45, 1},
    {"walk", 1, 100, 0, 0, 1},
    {"jump", 0.25f, 0, 0, 0, 1.25f},
    {"jump", 0.5f, 0, 50, 0, 1.5f},
    {"jump", 0.75f, 0, 25, 0, 1.75f},
};

} // namespace

TEST_F(SkeletonNode, BonesFollowTheTimelinesOnTheFixedStepClockAndTheFrameShowsTheRegions)
{
    spine::SkeletonAnimation* node = hero();
    ASSERT_NE(node->getSkeleton(), nullptr);
    show(node);
    // Setup pose: the red body around the node's origin, the green head 40 above it.
    EXPECT_TRUE(reddish(pixel(480, 320)));
    EXPECT_TRUE(greenish(pixel(480, 360)));
    EXPECT_EQ(ink(440, 290, 80, 110).count, 2 * 32 * 32);

    ASSERT_NE(node->setAnimation(0, "walk", false), nullptr);
    ASSERT_NE(node->addAnimation(0, "jump", false), nullptr);
    spine::Bone* torso = node->findBone("torso");
    spine::Bone* head = node->findBone("head");
    std::vector<bool> seen(std::size(kPoses), false);
    for (int i = 0; i < 24; ++i) {
        frame(0.125);
        const spine::TrackEntry* entry = node->getCurrent(0);
        ASSERT_NE(entry, nullptr);
        for (size_t p = 0; p < std::size(kPoses); ++p) {
            const Pose& pose = kPoses[p];
            if (entry->getAnimation()->getName() != pose.animation || std::fabs(entry->getTrackTime() - pose.time) > 1e-4)
                continue;
            seen[p] = true;
            const std::string where = std::string(pose.animation) + " at " + std::to_string(pose.time);
            EXPECT_NEAR(torso->worldX, pose.torsoX, 1e-3) << where;
            EXPECT_NEAR(torso->worldY, pose.torsoY, 1e-3) << where;
            EXPECT_NEAR(head->worldX, pose.torsoX, 1e-3) << where;
            EXPECT_NEAR(head->worldY, pose.torsoY + 40, 1e-3) << where;
            EXPECT_NEAR(std::remainder(head->getWorldRotationX() - pose.headRotation, 360.0f), 0, 1e-3) << where;
            EXPECT_NEAR(head->scaleX, pose.headScaleX, 1e-4) << where;
            // The frame drawn after this update: body and head where the bones put them.
            const int x = 480 + static_cast<int>(pose.torsoX), y = 320 + static_cast<int>(pose.torsoY);
            EXPECT_TRUE(reddish(pixel(x, y))) << where;
            EXPECT_TRUE(greenish(pixel(x, y + 40))) << where;
            EXPECT_EQ(ink(x - 14, y - 14, 28, 28, reddish).count, 28 * 28) << where;
        }
    }
    for (size_t p = 0; p < std::size(kPoses); ++p)
        EXPECT_TRUE(seen[p]) << kPoses[p].animation << " at " << kPoses[p].time << " was never reached";
}

TEST_F(SkeletonNode, SlotColoursAttachmentsSkinsAndBlendingReachTheFrame)
{
    spine::SkeletonAnimation* node = hero();
    show(node);
    node->setAnimation(0, "blink", false);
    frame(0.125);
    // Head at three quarters of its alpha, drawn over black: green scaled by the alpha.
    const rooktest::RGBA fading = pixel(480, 360);
    EXPECT_NEAR(fading.g, 191, 4);
    frame(0.125);
    // From 0.25 the head slot shows the red region, at half alpha.
    const rooktest::RGBA alt = pixel(480, 360);
    EXPECT_NEAR(alt.r, 128, 4);
    EXPECT_LT(alt.g, 8);
    frame(0.25);
    EXPECT_EQ(ink(440, 340, 80, 40).count, 0) << "transparent at the end";

    node->clearTracks();
    node->setToSetupPose();
    EXPECT_TRUE(node->setSkin("red"));
    EXPECT_FALSE(node->setSkin("blue"));
    frame(0.125);
    EXPECT_TRUE(reddish(pixel(480, 360))) << "the red skin's head";

    // Opacity and colour of the node tint every slot.
    node->setOpacity(128);
    node->setColor(rook::Color3B(255, 0, 0));
    frame(0.125);
    const rooktest::RGBA tinted = pixel(480, 320);
    EXPECT_NEAR(tinted.r, 128, 4);
    node->setColor(rook::Color3B(0, 0, 255));
    frame(0.125);
    EXPECT_EQ(ink(440, 290, 80, 110).count, 0) << "blue light on red and green shows nothing";
}

TEST_F(SkeletonNode, MissingFilesLeaveANodeWithoutSkeleton)
{
    rooktest::LogCapture log;
    dir.write("spine/broken.json", "{\"bones\": [{\"name\": \"a\", \"parent\": \"b\"}]}");
    dir.write("spine/broken.atlas", "hero.png\nsize: 0, 0\n");
    struct Case {
        const char* data;
        const char* atlas;
        const char* logged;
    } cases[] = {
        {"spine/none.json", "spine/hero.atlas", "spine: skeleton data file 'spine/none.json' could not be read"},
        {"spine/hero.json", "spine/none.atlas", "spine: atlas file 'spine/none.atlas' could not be read"},
        {"spine/hero.json", "spine/broken.atlas", "spine: atlas file 'spine/broken.atlas': atlas line 2: bad page size"},
        {"spine/broken.json", "spine/hero.atlas",
         "spine: skeleton data file 'spine/broken.json': parent bone 'b' of 'a' does not come before it"},
    };
    for (const Case& c : cases) {
        auto* node = spine::SkeletonAnimation::createWithJsonFile(c.data, c.atlas);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->getSkeleton(), nullptr) << c.data;
        EXPECT_TRUE(log.contains(c.logged)) << c.logged;
        EXPECT_EQ(node->setAnimation(0, "walk", true), nullptr);
        node->clearTracks();
        show(node);
        EXPECT_EQ(ink(0, 0, 960, 640).count, 0);
    }
    auto* node = hero();
    EXPECT_EQ(node->setAnimation(0, "fly", true), nullptr);
    EXPECT_TRUE(log.contains("spine: animation 'fly' not found"));
}

// A listener that takes the node out of the scene while the node's update reports: the node lives
// until the frame's end instead of being freed under its own update.
TEST_F(SkeletonNode, AListenerMayRemoveTheNodeWhileItReports)
{
    rook::Node* holder = rook::Node::create();
    spine::SkeletonAnimation* node = hero();
    holder->addChild(node);
    show(holder);
    int completes = 0;
    node->setCompleteListener([&](spine::TrackEntry*) {
        ++completes;
        node->removeFromParent();
    });
    node->setAnimation(0, "blink", false);
    frame(0.5);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(holder->getChildrenCount(), 0);
    frame(0.125);
    EXPECT_EQ(ink(440, 290, 80, 110).count, 0);
}

// Drawn twice in one frame, into a render texture in its own colours and on screen tinted blue:
// each draw keeps its vertices until the frame is rendered.
TEST_F(SkeletonNode, TwoDrawsInOneFrameKeepTheirOwnVertices)
{
    rook::Node* holder = rook::Node::create();
    spine::SkeletonAnimation* node = hero();
    holder->addChild(node);
    show(holder);
    rook::RenderTexture* target = rook::RenderTexture::create(64, 64);
    ASSERT_NE(target, nullptr);
    target->retain();
    target->beginWithClear(0, 0, 0, 1);
    node->setPosition(32, 16);
    node->visit();
    target->end();
    node->setPosition(480, 320);
    node->setColor(rook::Color3B(0, 0, 255));
    frame(0.125);
    EXPECT_EQ(ink(440, 290, 80, 110).count, 0) << "on screen: blue light on red and green";
    rook::Image* image = target->newImage(false);
    ASSERT_NE(image, nullptr);
    const unsigned char* body = image->getData() + (static_cast<size_t>(16) * image->getWidth() + 32) * 4;
    EXPECT_EQ(body[0], 255) << "the render texture keeps the red body of the first draw";
    EXPECT_EQ(body[2], 0);
    image->release();
    target->release();
}

// Listeners of one entry hear it before the node's listeners; an entry's listener of one kind
// leaves its other kinds to the node.
TEST_F(SkeletonNode, ListenersOfOneEntry)
{
    spine::SkeletonAnimation* node = hero();
    show(node);
    std::vector<std::string> heard;
    node->setStartListener([&](spine::TrackEntry* e) { heard.push_back("node start " + e->getAnimation()->getName()); });
    node->setCompleteListener([&](spine::TrackEntry* e) { heard.push_back("node complete " + e->getAnimation()->getName()); });
    node->setEventListener([&](spine::TrackEntry*, spine::Event* e) { heard.push_back("node event " + e->data->name); });
    spine::TrackEntry* blink = node->setAnimation(0, "blink", false);
    node->setTrackCompleteListener(blink, [&](spine::TrackEntry*) { heard.push_back("entry complete"); });
    node->setTrackEventListener(blink, [&](spine::TrackEntry*, spine::Event* e) { heard.push_back("entry event " + e->data->name); });
    node->setTrackCompleteListener(blink, [&](spine::TrackEntry*) { heard.push_back("entry complete again"); });
    frame(0.5);
    const std::vector<std::string> expected = {"node start blink", "entry event tick", "node event tick", "entry complete again",
                                               "node complete blink"};
    EXPECT_EQ(heard, expected);
    node->setTrackStartListener(nullptr, [&](spine::TrackEntry*) {}); // no entry: nothing
}
