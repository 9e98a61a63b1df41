// The sky box node drawn by a perspective camera on the real GL: the face the camera looks at,
// tinted by the node's colour; a wider lens reaching the neighbouring face; pixels already
// nearer than the far plane kept.
#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include "rook/3d/Skybox.h"
#include "rook/foundation/AutoreleasePool.h"
#include "rook/renderer/TextureCube.h"
#include "rook/scene/Camera.h"
#include "tests/3d/CubeFaces.h"
#include "tests/scene/SceneRenderTest.h"
#include "tests/support/TempDir.h"

using namespace rook;
using rooktest::RGBA;
using rooktest::readPixel;

namespace {

class SkyboxTest : public rooktest::SceneRenderTest {
protected:
    void SetUp() override
    {
        rooktest::SceneRenderTest::SetUp();
        camera = scene->getDefaultCamera();
        camera->initPerspective(90, 1, 1, 1000);
        glDepthMask(GL_TRUE);
        glClearDepthf(1);
        glClear(GL_DEPTH_BUFFER_BIT);
    }

    void TearDown() override
    {
        AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
        rooktest::SceneRenderTest::TearDown();
    }

    // -z white, so that the tint shows as it is.
    Skybox* makeSkybox()
    {
        const auto f = rooktest::writeCubeFaces(dir.path(), Color3B::WHITE);
        return Skybox::create(f[0], f[1], f[2], f[3], f[4], f[5]);
    }

    Camera* camera = nullptr;
    rooktest::TempDir dir;
};

bool near(const RGBA& a, const RGBA& b) { return rooktest::near(a, b, 1); }

} // namespace

TEST_F(SkyboxTest, ShowsTheFaceAheadTintedByTheNodeColour)
{
    Skybox* skybox = makeSkybox();
    ASSERT_NE(skybox->getTexture(), nullptr);
    scene->addChild(skybox);
    render();
    EXPECT_EQ(readPixel(32, 32), (RGBA{255, 255, 255, 255}));

    skybox->setColor(Color3B(255, 128, 0));
    render();
    EXPECT_TRUE(near(readPixel(32, 32), RGBA{255, 128, 0, 255})) << readPixel(32, 32);

    // Turned half way round, the +z face.
    skybox->setColor(Color3B::WHITE);
    camera->setRotation3D(Vec3(0, 180, 0));
    render();
    EXPECT_EQ(readPixel(32, 32), (RGBA{255, 0, 255, 255}));
}

TEST_F(SkyboxTest, AWiderLensSeesMoreOfTheCube)
{
    scene->addChild(makeSkybox());
    // At 60 degrees the right edge of the picture is still the -z face ahead.
    camera->initPerspective(60, 1, 1, 1000);
    render();
    EXPECT_EQ(readPixel(62, 32), (RGBA{255, 255, 255, 255}));
    // At 120 degrees it looks past 45 degrees to the right: the +x face.
    camera->initPerspective(120, 1, 1, 1000);
    render();
    EXPECT_EQ(readPixel(62, 32), (RGBA{255, 0, 0, 255}));
    EXPECT_EQ(readPixel(1, 32), (RGBA{0, 255, 0, 255}));
    EXPECT_EQ(readPixel(32, 32), (RGBA{255, 255, 255, 255}));
}

TEST_F(SkyboxTest, FillsOnlyPixelsStillAtTheFarPlane)
{
    // The left half already holds something nearer.
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 32, 64);
    glClearDepthf(0.5f);
    glClear(GL_DEPTH_BUFFER_BIT);
    glClearDepthf(1);
    glDisable(GL_SCISSOR_TEST);

    scene->addChild(makeSkybox());
    render();
    EXPECT_EQ(readPixel(10, 32), (RGBA{0, 0, 0, 255}));
    EXPECT_EQ(readPixel(50, 32), (RGBA{255, 255, 255, 255}));

    // Without its images the sky box still exists and shows nothing.
    clearSurface();
    glClear(GL_DEPTH_BUFFER_BIT);
    scene->removeAllChildren();
    Skybox* bare = Skybox::create(dir.path() + "none.png", dir.path() + "none.png", dir.path() + "none.png",
                                  dir.path() + "none.png", dir.path() + "none.png", dir.path() + "none.png");
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->getTexture(), nullptr);
    scene->addChild(bare);
    render();
    EXPECT_EQ(readPixel(50, 32), (RGBA{0, 0, 0, 255}));
}
