// Frame animations on a sprite: played by the director on a fixed-step clock and read back from
// the view, and stepped by hand for loops, large steps and reversal.
#include <GLES2/gl2.h>

#include <string>
#include <vector>

#include "rook/foundation/Director.h"
#include "rook/foundation/EventCustom.h"
#include "rook/foundation/EventDispatcher.h"
#include "rook/foundation/EventListenerCustom.h"
#include "rook/renderer/Texture2D.h"
#include "rook/scene/Animation.h"
#include "rook/scene/AnimationFrame.h"
#include "rook/scene/Sprite.h"
#include "rook/scene/SpriteFrame.h"
#include "rook/scene/actions/Animate.h"
#include "tests/scene/NodeDrawTest.h"
#include "tests/support/LogCapture.h"

using namespace rook;
using rooktest::RGBA;

namespace {

const RGBA kColours[] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255},
                         {255, 255, 0, 255}};
const int kStill = 4; // the frame the sprite shows before it is animated

class AnimateTest : public rooktest::NodeDrawTest {
protected:
    void SetUp() override
    {
        NodeDrawTest::SetUp();
        Texture2D* texture = makeTexture(std::vector<RGBA>(std::begin(kColours), std::end(kColours)), 5, 1);
        for (int i = 0; i < 5; ++i) {
            frames.push_back(SpriteFrame::createWithTexture(texture, Rect(static_cast<float>(i), 0, 1, 1)));
            frames.back()->retain();
        }
        sprite = Sprite::createWithSpriteFrame(frames[kStill]);
        sprite->retain();
        sprite->setAnchorPoint(Vec2::ZERO);
        sprite->setPosition(100, 100);
        sprite->setScale(100);
    }

    void TearDown() override
    {
        sprite->release();
        for (SpriteFrame* f : frames)
            f->release();
        NodeDrawTest::TearDown();
    }

    // Frames 0, 1, 2, ... of the given delay units, each with user info {"index": i}.
    Animation* animation(const std::vector<float>& units, float delayPerUnit, unsigned int loops = 1)
    {
        Vector<AnimationFrame*> list;
        for (size_t i = 0; i < units.size(); ++i) {
            ValueMap info;
            info["index"] = Value(static_cast<int>(i));
            list.pushBack(AnimationFrame::create(frames[i], units[i], info));
        }
        return Animation::create(list, delayPerUnit, loops);
    }

    // The index of the frame the sprite shows (-1 for none of ours).
    int shownFrame() const
    {
        for (size_t i = 0; i < frames.size(); ++i) {
            if (sprite->getSpriteFrame() == frames[i])
                return static_cast<int>(i);
        }
        return -1;
    }

    // Records the index in the user info of every frame-displayed event.
    void listen()
    {
        director->getEventDispatcher()->addCustomEventListener(
            "RKAnimationFrameDisplayedNotification", [this](EventCustom* event) {
                auto* info = static_cast<Animate::FrameDisplayedInfo*>(event->getUserData());
                EXPECT_EQ(info->target, sprite);
                announced.push_back(info->userInfo->at("index").asInt());
            });
    }

    std::vector<SpriteFrame*> frames;
    Sprite* sprite = nullptr;
    std::vector<int> announced;
};

} // namespace

// Frames of 1, 3 and 2 units of 0.1 s, stepped every 0.03 s: frame 0 until 0.1 s, frame 1
// until 0.4 s, frame 2 until the end at 0.6 s; then the sprite's own frame comes back (or,
// without restoring, the last frame stays). The blend function is never touched.
TEST_F(AnimateTest, FramesChangeAtTheirUnitsOnAFixedStepClock)
{
    for (bool restore : {true, false}) {
        SCOPED_TRACE(restore ? "restoring" : "not restoring");
        announced.clear();
        sprite->setSpriteFrame(frames[kStill]);
        const BlendFunc additive = {GL_ONE, GL_ONE};
        sprite->setBlendFunc(additive);
        sprite->removeFromParent();
        show(sprite);
        listen();

        Animation* anim = animation({1, 3, 2}, 0.1f);
        anim->setRestoreOriginalFrame(restore);
        Animate* animate = Animate::create(anim);
        EXPECT_FLOAT_EQ(animate->getDuration(), 0.6f);
        sprite->runAction(animate);

        for (int k = 0; k < 20; ++k) {
            frame(0.03);
            const float elapsed = 0.03f * static_cast<float>(k);
            const int expected = elapsed < 0.1f ? 0 : elapsed < 0.4f ? 1 : 2;
            EXPECT_EQ(shownFrame(), expected) << "step " << k;
            expectNear(pixel(150, 150), kColours[expected]);
            EXPECT_EQ(animate->getCurrentFrameIndex(), expected);
        }
        frame(0.03); // 0.6 s: the end
        EXPECT_EQ(sprite->getNumberOfRunningActions(), 0);
        const int last = restore ? kStill : 2;
        EXPECT_EQ(shownFrame(), last);
        frame(0.03);
        expectNear(pixel(150, 150), kColours[last]);
        EXPECT_EQ(sprite->getBlendFunc().src, additive.src);
        EXPECT_EQ(sprite->getBlendFunc().dst, additive.dst);
        EXPECT_EQ(announced, (std::vector<int>{0, 1, 2}));
        director->getEventDispatcher()->removeCustomEventListeners("RKAnimationFrameDisplayedNotification");
    }
}

TEST_F(AnimateTest, SplitTimesLoopsAndLargeSteps)
{
    listen();
    // Four frames of one unit: splits at the quarters. One update from 0 to 0.9 shows all four,
    // in order, each announced.
    Animate* animate = Animate::create(animation({1, 1, 1, 1}, 0.1f));
    EXPECT_FLOAT_EQ(animate->getDuration(), 0.4f);
    animate->startWithTarget(sprite);
    animate->update(0.f);
    EXPECT_EQ(announced, (std::vector<int>{0}));
    animate->update(0.9f);
    EXPECT_EQ(announced, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(shownFrame(), 3);

    // Units (1, 3): the second frame starts a quarter into the loop.
    announced.clear();
    animate = Animate::create(animation({1, 3}, 0.5f));
    animate->startWithTarget(sprite);
    animate->update(0.24f);
    EXPECT_EQ(shownFrame(), 0);
    animate->update(0.26f);
    EXPECT_EQ(shownFrame(), 1);

    // Two loops of three frames: the frames start over at t = 0.5, and t = 1 ends on the last.
    announced.clear();
    animate = Animate::create(animation({1, 1, 1}, 0.1f, 2));
    EXPECT_FLOAT_EQ(animate->getDuration(), 0.6f);
    animate->startWithTarget(sprite);
    for (float t : {0.f, 0.2f, 0.4f, 0.5f, 0.7f, 1.f})
        animate->update(t);
    EXPECT_EQ(announced, (std::vector<int>{0, 1, 2, 0, 1, 2}));
    EXPECT_EQ(shownFrame(), 2);

    // A frame added after the action was made has no split time and is not shown.
    announced.clear();
    Animation* growing = animation({1, 1}, 0.1f);
    animate = Animate::create(growing);
    growing->addSpriteFrame(frames[3]);
    animate->startWithTarget(sprite);
    animate->update(1.f);
    EXPECT_EQ(shownFrame(), 1);

    // Any other node than a sprite shows nothing and does not crash.
    Node* plain = Node::create();
    animate = Animate::create(animation({1, 1}, 0.1f));
    animate->startWithTarget(plain);
    animate->update(0.7f);
    animate->stop();

    rooktest::LogCapture capture;
    EXPECT_EQ(Animate::create(nullptr), nullptr);
    EXPECT_TRUE(capture.contains("Animate::initWithAnimation: argument Animation must be non-nullptr"));
}

TEST_F(AnimateTest, ReverseAndClone)
{
    Animation* anim = animation({1, 2, 3}, 0.2f, 3);
    anim->setRestoreOriginalFrame(true);
    Animate* forward = Animate::create(anim);
    Animate* backward = forward->reverse();
    ASSERT_NE(backward, nullptr);
    Animation* reversed = backward->getAnimation();
    EXPECT_FLOAT_EQ(reversed->getDelayPerUnit(), 0.2f);
    EXPECT_EQ(reversed->getLoops(), 3u);
    EXPECT_TRUE(reversed->getRestoreOriginalFrame());
    EXPECT_FLOAT_EQ(backward->getDuration(), forward->getDuration());
    ASSERT_EQ(reversed->getFrames().size(), 3);
    // C, B, A with their own units and colours.
    const float units[] = {3, 2, 1};
    const int colours[] = {2, 1, 0};
    for (int i = 0; i < 3; ++i) {
        AnimationFrame* f = reversed->getFrames().at(i);
        EXPECT_FLOAT_EQ(f->getDelayUnits(), units[i]);
        EXPECT_EQ(f->getUserInfo().at("index").asInt(), colours[i]);
        EXPECT_EQ(f->getSpriteFrame()->getRect(), frames[static_cast<size_t>(colours[i])]->getRect());
    }

    Animate* copy = forward->clone();
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy->getAnimation(), anim);
    EXPECT_FLOAT_EQ(copy->getDuration(), forward->getDuration());
}
