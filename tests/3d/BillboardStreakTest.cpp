// Billboards facing the camera in both modes (their transforms, and drawn from the side on the
// real GL), and the 3D motion streak: capacity, when points are appended and dropped, tinting,
// and the ribbon drawn and read back.
#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <cmath>

#include "rook/3d/BillBoard.h"
#include "rook/3d/MotionStreak3D.h"
#include "rook/foundation/Director.h"
#include "rook/renderer/Texture2D.h"
#include "rook/renderer/TextureCache.h"
#include "rook/scene/Camera.h"
#include "tests/3d/Sprite3DFixture.h"
#include "tests/support/ImageEncoders.h"

using namespace rook;
using rooktest::RGBA;
using rooktest::readPixel;

namespace {

class BillboardStreakTest : public rooktest::Sprite3DFixture {
protected:
    Texture2D* whiteTexture()
    {
        rooktest::Bytes pixels(4 * 4 * 4, 255);
        const rooktest::Bytes png = rooktest::encodePng(pixels, 4, 4, 4);
        const std::string path = dir.write("white.png", std::string(png.begin(), png.end()));
        return Director::getInstance()->getTextureCache()->addImage(path);
    }
    // The third column of the billboard's rebuilt transform, normalised: where its face points.
    static Vec3 facing(const BillBoard* billboard)
    {
        const Mat4& m = billboard->getModelViewTransform();
        Vec3 z(m.m[8], m.m[9], m.m[10]);
        z.normalize();
        return z;
    }
};

void expectNear(const Vec3& a, const Vec3& b, const char* what)
{
    EXPECT_NEAR(a.x, b.x, 1e-4) << what;
    EXPECT_NEAR(a.y, b.y, 1e-4) << what;
    EXPECT_NEAR(a.z, b.z, 1e-4) << what;
}

} // namespace

TEST_F(BillboardStreakTest, BillboardsFaceTheCamera)
{
    Texture2D* texture = whiteTexture();
    BillBoard* point = BillBoard::createWithTexture(texture, BillBoard::Mode::FaceCameraPoint);
    BillBoard* plane = BillBoard::createWithTexture(texture, BillBoard::Mode::FaceViewPlane);
    ASSERT_TRUE(point && plane);
    EXPECT_EQ(point->getAnchorPoint(), Vec2(0.5f, 0.5f));
    // 4 x 4 points scaled to half a unit across.
    for (BillBoard* b : {point, plane}) {
        b->setScale(0.125f);
        b->setRotation3D(Vec3(0, 30, 0)); // its own rotation is ignored
        scene->addChild(b);
    }
    camera->setPosition3D(Vec3(0, 0, 10));
    draw();
    expectNear(facing(point), Vec3(0, 0, 1), "point mode, camera ahead");
    expectNear(facing(plane), Vec3(0, 0, 1), "plane mode, camera ahead");

    // The camera moved aside without turning: the point mode turns 45 degrees towards it, the
    // plane mode keeps facing along the view axis.
    camera->setPosition3D(Vec3(10, 0, 10));
    draw();
    const float h = std::sqrt(0.5f);
    expectNear(facing(point), Vec3(h, 0, h), "point mode, camera aside");
    expectNear(facing(plane), Vec3(0, 0, 1), "plane mode, camera aside");
    // The scale is kept: the first column is 0.125 long.
    const Mat4& m = point->getModelViewTransform();
    EXPECT_NEAR(Vec3(m.m[0], m.m[1], m.m[2]).length(), 0.125f, 1e-5);

    // Seen from the side by a camera turned towards it, a point-mode billboard still shows its
    // whole face: a white square in the middle of the frame.
    plane->removeFromParent();
    camera->setPosition3D(Vec3(10, 0, 0));
    camera->setRotation3D(Vec3(0, 90, 0));
    draw();
    EXPECT_EQ(readPixel(32, 32), (RGBA{255, 255, 255, 255}));
    EXPECT_EQ(readPixel(32, 40), (RGBA{0, 0, 0, 255})) << "half a unit at 10 units is about 3 pixels each way";

    // A billboard at the camera's own position takes the camera's third axis (+x for this
    // camera) as its direction, its face the other way.
    point->setPosition3D(Vec3(10, 0, 0));
    draw();
    expectNear(facing(point), Vec3(-1, 0, 0), "at the camera");
}

TEST_F(BillboardStreakTest, StreakPointsComeAndGo)
{
    MotionStreak3D* streak = MotionStreak3D::create(0.5f, -1, 10, Color3B::WHITE, whiteTexture());
    ASSERT_NE(streak, nullptr);
    EXPECT_FLOAT_EQ(streak->getMinSegmentSquared(), 4);
    EXPECT_EQ(streak->getMaxPoints(), 32u);

    // Nothing happens before a position is set.
    streak->update(0.1f);
    EXPECT_EQ(streak->getPointCount(), 0u);
    streak->setRotation3D(Vec3(10, 20, 30));
    EXPECT_EQ(streak->getRotation3D(), Vec3());

    struct Step {
        const char* what;
        Vec3 position;
        float dt;
        unsigned int points;
    };
    // minSeg 2: a point is appended 2 or more from the last one and 2.83 or more from the one
    // before.
    const Step steps[] = {
        {"the first point", Vec3(0, 0, 0), 0.01f, 1},
        {"too near the last", Vec3(1.9f, 0, 0), 0.01f, 1},
        {"far enough", Vec3(2, 0, 0), 0.01f, 2},
        {"far from the last, near the one before", Vec3(1.5f, 2, 0), 0.01f, 2},
        {"far from both", Vec3(4, 2, 0), 0.01f, 3},
    };
    for (const Step& s : steps) {
        streak->setPosition3D(s.position);
        streak->update(s.dt);
        EXPECT_EQ(streak->getPointCount(), s.points) << s.what;
    }
    // Vertices lie half the stroke along the sweep axis on each side.
    EXPECT_EQ(*streak->getVertex(1), Vec3(2, 5, 0));
    EXPECT_EQ(*(streak->getVertex(1) + 1), Vec3(2, -5, 0));

    // Tinting keeps each vertex's fading.
    const unsigned char alpha = streak->getVertexColors(0)[3];
    EXPECT_LT(alpha, 255);
    streak->tintWithColor(Color3B(10, 20, 30));
    EXPECT_EQ(streak->getVertexColors(0)[0], 10);
    EXPECT_EQ(streak->getVertexColors(0)[3], alpha);

    // Standing still, every point fades out once the fade time has passed since it came.
    for (int i = 0; i < 50; ++i)
        streak->update(0.01f);
    EXPECT_EQ(streak->getPointCount(), 1u) << "only the newest point (re-added where it stands) is left";
    streak->update(0.5f);
    EXPECT_EQ(streak->getPointCount(), 1u);
    streak->reset();
    EXPECT_EQ(streak->getPointCount(), 0u);
}

TEST_F(BillboardStreakTest, AStreakIsDrawnAlongItsPath)
{
    MotionStreak3D* streak = MotionStreak3D::create(1, 0.1f, 0.5f, Color3B::WHITE, whiteTexture());
    ASSERT_NE(streak, nullptr);
    scene->addChild(streak);
    // A horizontal ribbon across the view at the origin, half a unit high.
    streak->setSweepAxis(Vec3(0, 2, 0));
    EXPECT_EQ(streak->getSweepAxis(), Vec3(0, 1, 0));
    for (float x = -2; x <= 2.01f; x += 0.5f) {
        streak->setPosition3D(Vec3(x, 0, 0));
        streak->update(0.001f);
    }
    EXPECT_EQ(streak->getPointCount(), 9u);
    draw();
    // The newest points are near full alpha: white where the ribbon is, black above and below.
    const RGBA middle = readPixel(50, 32);
    EXPECT_GT(middle.r, 200) << middle;
    EXPECT_EQ(readPixel(50, 45), (RGBA{0, 0, 0, 255}));
    EXPECT_EQ(readPixel(50, 20), (RGBA{0, 0, 0, 255}));
}
