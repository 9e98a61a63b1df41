// Motion streaks stepped on a fixed clock and drawn on the headless surface: the trail left
// behind a moving head, its fading with time, and the point bookkeeping.
#include <GLES2/gl2.h>

#include <vector>

#include "rook/foundation/Director.h"
#include "rook/renderer/Texture2D.h"
#include "rook/scene/MotionStreak.h"
#include "rook/renderer/TextureCache.h"
#include "tests/scene/SceneRenderTest.h"
#include "tests/support/ImageEncoders.h"
#include "tests/support/TempDir.h"

using namespace rook;
using rooktest::RGBA;

namespace {

constexpr float kStep = 1.0f / 60.0f;

class MotionStreakTest : public rooktest::SceneRenderTest {
protected:
    void SetUp() override
    {
        SceneRenderTest::SetUp();
        const std::vector<uint8_t> white(4 * 4 * 4, 255);
        texture = new Texture2D();
        ASSERT_TRUE(texture->initWithData(white.data(), static_cast<ssize_t>(white.size()),
                                          Texture2D::PixelFormat::RGBA8888, 4, 4, Size(4, 4)));
    }
    void TearDown() override
    {
        texture->release();
        SceneRenderTest::TearDown();
    }

    MotionStreak* addStreak(float fade, float minSeg = -1, float stroke = 8)
    {
        MotionStreak* streak = MotionStreak::create(fade, minSeg, stroke, Color3B(255, 0, 0), texture);
        scene->addChild(streak);
        return streak;
    }

    void draw()
    {
        clearSurface();
        render();
    }

    Texture2D* texture = nullptr;
};

} // namespace

TEST_F(MotionStreakTest, SizesFollowFadeAndStroke)
{
    ASSERT_FLOAT_EQ(Director::getInstance()->getAnimationInterval(), 1.0f / 60);
    MotionStreak* half = addStreak(0.5f, -1, 20);
    EXPECT_EQ(half->getMaxPoints(), 31u);
    EXPECT_FLOAT_EQ(half->getMinSegmentSquared(), 16.0f);
    EXPECT_TRUE(half->isFastMode());
    EXPECT_FALSE(half->isStartingPositionInitialized());
    EXPECT_EQ(addStreak(1.0f)->getMaxPoints(), 61u);
    EXPECT_EQ(half->getTexture(), texture);
    EXPECT_EQ(half->getBlendFunc(), BlendFunc::ALPHA_NON_PREMULTIPLIED);
    // Fades that are no positive time keep room for two points and age nothing on a zero step.
    MotionStreak* instant = addStreak(0.0f);
    EXPECT_EQ(instant->getMaxPoints(), 2u);
    instant->setPosition(5, 5);
    instant->update(0);
    EXPECT_EQ(instant->getPointCount(), 1u);
    instant->update(kStep);
    EXPECT_EQ(instant->getPointCount(), 1u); // the old point went, the head came back
    EXPECT_EQ(addStreak(-2.0f)->getMaxPoints(), 2u);
}

TEST_F(MotionStreakTest, PositionMovesTheHeadNotTheNode)
{
    MotionStreak* streak = addStreak(1.0f);
    streak->update(kStep);
    EXPECT_EQ(streak->getPointCount(), 0u); // frozen until a position is set
    streak->setPosition(100, 50);
    EXPECT_TRUE(streak->isStartingPositionInitialized());
    EXPECT_EQ(streak->getPosition(), Vec2(100, 50));
    EXPECT_FLOAT_EQ(streak->getPositionX(), 100);
    EXPECT_EQ(streak->getPosition3D(), Vec3(100, 50, 0));
    const Mat4& m = streak->getNodeToParentTransform();
    EXPECT_FLOAT_EQ(m.m[12], 0);
    EXPECT_FLOAT_EQ(m.m[13], 0);
    EXPECT_EQ(streak->getOpacity(), 0);
}

TEST_F(MotionStreakTest, MovingHeadLeavesATrailThatFadesOnTheClock)
{
    MotionStreak* streak = addStreak(1.0f);
    streak->setPosition(8, 32);
    streak->update(kStep);
    draw();
    EXPECT_EQ(rooktest::readPixel(32, 32), (RGBA{0, 0, 0, 255})); // one point draws nothing

    for (int x = 16; x <= 56; x += 8) {
        streak->setPosition(static_cast<float>(x), 32);
        streak->update(kStep);
    }
    EXPECT_EQ(streak->getPointCount(), 7u);
    draw();
    for (int x : {10, 32, 54}) {
        const RGBA p = rooktest::readPixel(x, 32);
        EXPECT_GE(p.r, 200) << x; // the oldest point has aged by a tenth
        EXPECT_EQ(p.g, 0) << x;
    }
    EXPECT_EQ(rooktest::readPixel(32, 40), (RGBA{0, 0, 0, 255})); // stroke 8: 28..36
    EXPECT_EQ(rooktest::readPixel(60, 32), (RGBA{0, 0, 0, 255})); // ahead of the head

    // The head stands still: no new point (minimum segment), and the old ones fade.
    for (int i = 0; i < 30; ++i)
        streak->update(kStep);
    EXPECT_EQ(streak->getPointCount(), 7u);
    const GLubyte newestAlpha = streak->getStripColors()[6 * 8 + 3];
    EXPECT_NEAR(newestAlpha, 127, 1);
    draw();
    const RGBA faded = rooktest::readPixel(54, 32);
    EXPECT_NEAR(faded.r, 127, 6);

    // Past a second after the last point was added every point has gone; the still head is
    // recorded anew, and one point draws nothing.
    for (int i = 0; i < 31; ++i)
        streak->update(kStep);
    EXPECT_EQ(streak->getPointCount(), 1u);
    EXPECT_FLOAT_EQ(streak->getPointStates()[0], 1.0f);
    draw();
    EXPECT_EQ(rooktest::readPixel(32, 32), (RGBA{0, 0, 0, 255}));
}

TEST_F(MotionStreakTest, ShortMovesAppendNothingAndFadedPointsCompact)
{
    MotionStreak* streak = addStreak(0.1f, 5, 8); // 25 squared
    streak->setPosition(0, 0);
    streak->update(kStep);
    streak->setPosition(4, 0); // closer than the minimum segment
    streak->update(kStep);
    EXPECT_EQ(streak->getPointCount(), 1u);
    streak->setPosition(10, 0);
    streak->update(kStep);
    EXPECT_EQ(streak->getPointCount(), 2u);
    streak->setPosition(20, 0);
    streak->update(kStep);
    ASSERT_EQ(streak->getPointCount(), 3u);

    // A step of 70% of the fade: the oldest point goes, the rest move down.
    streak->setPosition(20, 0);
    streak->update(0.1f * 0.7f);
    ASSERT_EQ(streak->getPointCount(), 2u);
    EXPECT_EQ(streak->getPointPositions()[0], Vec2(10, 0));
    EXPECT_EQ(streak->getPointPositions()[1], Vec2(20, 0));
    EXPECT_GT(streak->getPointStates()[1], streak->getPointStates()[0]);
    EXPECT_EQ(streak->getStripColors()[0], 255); // the moved point kept its colour
}

TEST_F(MotionStreakTest, TintKeepsAlphaAndResetEmptiesTheRibbon)
{
    for (bool fast : {true, false}) {
        SCOPED_TRACE(fast);
        MotionStreak* streak = addStreak(1.0f);
        streak->setFastMode(fast);
        streak->setPosition(8, 16);
        streak->update(kStep);
        streak->setPosition(56, 16);
        streak->update(kStep);
        for (int i = 0; i < 30; ++i)
            streak->update(kStep);
        const GLubyte alpha = streak->getStripColors()[3];

        streak->tintWithColor(Color3B(0, 0, 255));
        EXPECT_EQ(streak->getColor(), Color3B(0, 0, 255));
        EXPECT_EQ(streak->getStripColors()[0], 0);
        EXPECT_EQ(streak->getStripColors()[2], 255);
        EXPECT_EQ(streak->getStripColors()[3], alpha);
        draw();
        const RGBA p = rooktest::readPixel(32, 16);
        EXPECT_EQ(p.r, 0);
        EXPECT_GT(p.b, 100);

        streak->reset();
        EXPECT_EQ(streak->getPointCount(), 0u);
        draw();
        EXPECT_EQ(rooktest::readPixel(32, 16), (RGBA{0, 0, 0, 255}));
        streak->removeFromParent();
    }
}

TEST_F(MotionStreakTest, ImagePathTakesTheTextureFromTheCache)
{
    rooktest::TempDir dir;
    const rooktest::Bytes png = rooktest::encodePng(rooktest::Bytes(8 * 2 * 4, 255), 8, 2, 4);
    const std::string path = dir.write("streak.png", std::string(png.begin(), png.end()));
    MotionStreak* streak = MotionStreak::create(0.5f, -1, 10, Color3B(0, 255, 0), path);
    ASSERT_NE(streak, nullptr);
    ASSERT_NE(streak->getTexture(), nullptr);
    EXPECT_EQ(streak->getTexture()->getPixelsWide(), 8);
    EXPECT_EQ(streak->getTexture(), Director::getInstance()->getTextureCache()->addImage(path));

    // A missing file leaves the streak without a texture, but made.
    MotionStreak* bare = MotionStreak::create(0.5f, -1, 10, Color3B(0, 255, 0), dir.path() + "missing.png");
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->getTexture(), nullptr);
}
