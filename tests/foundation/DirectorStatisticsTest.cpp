// The director's statistics drawn on the real GL and read back: three labels of our own glyph
// image in the bottom-left corner, which follow the frame rate and the scene's draw calls and are
// rebuilt for a new content scale factor.
#include <gtest/gtest.h>

#include "rook/foundation/Director.h"
#include "rook/scene/LayerColor.h"
#include "rook/scene/Scene.h"
#include "tests/support/InkCounter.h"

using namespace rook;
using rooktest::Ink;

namespace {

class DirectorStatisticsTest : public rooktest::InkTest {
protected:
    // The corner the statistics use: three rows 22 pixels apart, 32-pixel cells.
    Ink row(int index) { return ink(0, index * 22 + 5, 400, 17); }
    Ink corner() { return ink(0, 0, 400, 2 * 22 + 32); }
};

} // namespace

TEST_F(DirectorStatisticsTest, LabelsAppearInTheBottomLeftCornerOnlyWhenOn)
{
    director->setDisplayStats(false);
    show(Scene::create());
    EXPECT_EQ(ink(0, 0, kViewWidth, kViewHeight).count, 0);

    director->setDisplayStats(true);
    frame();
    const Ink all = corner();
    EXPECT_GT(all.count, 100);
    EXPECT_EQ(ink(0, 0, kViewWidth, kViewHeight).count, all.count);
    // "00.0", "000" and "00000": four, three and five cells wide.
    for (int index = 0; index < 3; ++index) {
        const Ink r = row(index);
        ASSERT_GT(r.count, 10) << "row " << index;
        const int cells = index == 0 ? 4 : (index == 1 ? 3 : 5);
        EXPECT_LE(r.maxX, cells * 12) << "row " << index;
        EXPECT_GT(r.maxX, (cells - 1) * 12) << "row " << index;
    }

    director->setDisplayStats(false);
    frame();
    EXPECT_EQ(ink(0, 0, kViewWidth, kViewHeight).count, 0);
}

TEST_F(DirectorStatisticsTest, TextsFollowTheFrameRateAndTheDrawCalls)
{
    director->setDisplayStats(true);
    auto* scene = Scene::create();
    auto* layer = LayerColor::create(Color4B(0, 0, 0, 255), 100, 100);
    layer->setPosition(Vec2(500, 300));
    scene->addChild(layer);
    show(scene);
    // One draw call now reads "GL calls:     1"; vertices likewise.
    EXPECT_GT(row(1).maxX, 14 * 12);
    EXPECT_GT(row(2).maxX, 14 * 12);
    // The frame rate changes after half a second: "60.0 / 0.0xx".
    EXPECT_LE(row(0).maxX, 4 * 12);
    for (int i = 0; i < 40; ++i)
        frame();
    EXPECT_GT(row(0).maxX, 10 * 12);
}

TEST_F(DirectorStatisticsTest, ContentScaleFactorRebuildsSmallerLabels)
{
    director->setDisplayStats(true);
    show(Scene::create());
    const Ink before = corner();
    director->setContentScaleFactor(2.0f);
    frame();
    const Ink after = corner();
    ASSERT_GT(after.count, 20);
    // Half the size and half the spacing.
    EXPECT_LE(after.maxX, before.maxX / 2 + 1);
    EXPECT_LE(after.maxY, 2 * 11 + 16);
}

// After a restart the labels come back in the corner and show the scene's counts, not their
// placeholders, even when the scene costs what it did before the restart.
TEST_F(DirectorStatisticsTest, AfterARestartTheLabelsShowTheCountsAgain)
{
    auto oneLayer = [] {
        auto* scene = Scene::create();
        auto* layer = LayerColor::create(Color4B(0, 0, 0, 255), 100, 100);
        layer->setPosition(Vec2(500, 300));
        scene->addChild(layer);
        return scene;
    };
    director->setDisplayStats(true);
    show(oneLayer());
    ASSERT_GT(row(1).maxX, 14 * 12);

    director->restart();
    frame();
    show(oneLayer());
    EXPECT_GT(row(1).maxX, 14 * 12);
    EXPECT_GT(row(2).maxX, 14 * 12);
    EXPECT_LE(row(0).maxX, 4 * 12);
    EXPECT_EQ(ink(0, 0, kViewWidth, kViewHeight).count, corner().count);
}
