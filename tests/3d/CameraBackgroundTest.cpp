// Camera background brushes painting a camera's pass on the real GL: a colour brush blending
// over the previous picture and writing depth, a depth brush writing depth alone and leaving the
// depth state as it found it, a sky box brush sampling the cube face the camera looks at, and
// the brushes' kinds and validity.
#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include "rook/3d/CameraBackgroundBrush.h"
#include "rook/3d/CameraBackgroundColorBrush.h"
#include "rook/3d/CameraBackgroundDepthBrush.h"
#include "rook/3d/CameraBackgroundSkyBoxBrush.h"
#include "rook/foundation/AutoreleasePool.h"
#include "rook/renderer/GLProgram.h"
#include "rook/renderer/GLStateCache.h"
#include "rook/renderer/TextureCube.h"
#include "rook/scene/Camera.h"
#include "tests/3d/CubeFaces.h"
#include "tests/scene/SceneRenderTest.h"
#include "tests/support/TempDir.h"

using namespace rook;
using rooktest::RGBA;
using rooktest::readPixel;

namespace {

class CameraBackgroundTest : public rooktest::SceneRenderTest {
protected:
    void TearDown() override
    {
        AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
        rooktest::SceneRenderTest::TearDown();
    }

    // Draws a green rectangle over the whole surface at normalised depth 0 with the depth test
    // on (GL_LESS): it shows only where the depth buffer holds more than the middle depth.
    static void drawGreenAtMiddleDepth()
    {
        GLProgram* program = GLProgram::createWithByteArrays(
            "attribute vec4 a_position; void main() { gl_Position = a_position; }",
            "void main() { gl_FragColor = vec4(0.0, 1.0, 0.0, 1.0); }");
        ASSERT_NE(program, nullptr);
        program->use();
        const GLfloat corners[] = {-1, -1, 0, 1, -1, 0, -1, 1, 0, 1, 1, 0};
        GL::enableVertexAttribs(GL::VERTEX_ATTRIB_FLAG_POSITION);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 0, corners);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        GL::blendFunc(GL_ONE, GL_ZERO);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        glDisable(GL_DEPTH_TEST);
    }

    static void clearDepthTo(float depth)
    {
        glDepthMask(GL_TRUE);
        glClearDepthf(depth);
        glClear(GL_DEPTH_BUFFER_BIT);
        glClearDepthf(1);
    }

    rooktest::TempDir dir;
};

} // namespace

TEST_F(CameraBackgroundTest, ColorBrushBlendsOverThePreviousPictureAndWritesDepth)
{
    Camera* camera = scene->getDefaultCamera();
    EXPECT_FALSE(camera->isBrushValid());

    // Half-transparent red over opaque black, depth 1 over a depth buffer of 0.
    CameraBackgroundColorBrush* brush = CameraBackgroundBrush::createColorBrush(Color4F(1, 0, 0, 0.5f), 1);
    ASSERT_NE(brush, nullptr);
    camera->setBackgroundBrush(brush);
    EXPECT_EQ(camera->getBackgroundBrush(), brush);
    EXPECT_TRUE(camera->isBrushValid());
    clearDepthTo(0);
    render();
    const RGBA pixel = readPixel(32, 32);
    EXPECT_NEAR(pixel.r, 127, 2);
    EXPECT_EQ(pixel.g, 0);
    EXPECT_EQ(pixel.b, 0);
    EXPECT_EQ(readPixel(0, 0), pixel);
    EXPECT_EQ(readPixel(63, 63), pixel);

    // The depth the brush wrote (1, the far end) lets a nearer rectangle through everywhere.
    drawGreenAtMiddleDepth();
    EXPECT_EQ(readPixel(10, 50), (RGBA{0, 255, 0, 255}));

    // A new colour is uploaded into the brush's quad.
    brush->setColor(Color4F(0, 0, 1, 1));
    clearSurface();
    render();
    EXPECT_EQ(readPixel(32, 32), (RGBA{0, 0, 255, 255}));

    camera->setBackgroundBrush(nullptr);
    EXPECT_FALSE(camera->isBrushValid());
    clearSurface();
    render();
    EXPECT_EQ(readPixel(32, 32), (RGBA{0, 0, 0, 255}));  // no brush, nothing painted
}

TEST_F(CameraBackgroundTest, DepthBrushWritesDepthAloneAndRestoresTheDepthState)
{
    Camera* camera = scene->getDefaultCamera();

    // Depth 1 over a depth buffer of 0: colour untouched, the nearer rectangle shows.
    camera->setBackgroundBrush(CameraBackgroundBrush::createDepthBrush(1));
    clearDepthTo(0);
    render();
    EXPECT_EQ(readPixel(32, 32), (RGBA{0, 0, 0, 255}));
    drawGreenAtMiddleDepth();
    EXPECT_EQ(readPixel(32, 32), (RGBA{0, 255, 0, 255}));

    // Depth -1 (the near end): the same rectangle is hidden.
    clearSurface();
    camera->setBackgroundBrush(CameraBackgroundBrush::createDepthBrush(-1));
    clearDepthTo(1);
    render();
    drawGreenAtMiddleDepth();
    EXPECT_EQ(readPixel(32, 32), (RGBA{0, 0, 0, 255}));

    // Whatever the depth state was, it is so again after the brush.
    glDisable(GL_DEPTH_TEST);
    glDepthFunc(GL_GEQUAL);
    glDepthMask(GL_FALSE);
    camera->clearBackground();
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    GLint func = 0;
    glGetIntegerv(GL_DEPTH_FUNC, &func);
    EXPECT_EQ(func, GL_GEQUAL);
    GLboolean mask = GL_TRUE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
    EXPECT_EQ(mask, GL_FALSE);
    GLboolean colorMask[4] = {GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE};
    glGetBooleanv(GL_COLOR_WRITEMASK, colorMask);
    EXPECT_TRUE(colorMask[0] && colorMask[1] && colorMask[2] && colorMask[3]);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    camera->clearBackground();
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    glGetIntegerv(GL_DEPTH_FUNC, &func);
    EXPECT_EQ(func, GL_LESS);
    glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
    EXPECT_EQ(mask, GL_TRUE);
}

TEST_F(CameraBackgroundTest, SkyBoxBrushShowsTheFaceTheCameraLooksAt)
{
    const auto f = rooktest::writeCubeFaces(dir.path());
    CameraBackgroundSkyBoxBrush* brush = CameraBackgroundBrush::createSkyboxBrush(f[0], f[1], f[2], f[3], f[4], f[5]);
    ASSERT_NE(brush, nullptr);
    ASSERT_NE(brush->getTexture(), nullptr);
    EXPECT_TRUE(brush->isValid());

    Camera* camera = scene->getDefaultCamera();
    camera->setBackgroundBrush(brush);
    EXPECT_TRUE(camera->isBrushValid());

    // Looking down -z, the middle of the picture is the -z face.
    render();
    EXPECT_EQ(readPixel(32, 32), (RGBA{0, 255, 255, 255}));

    // Turned half way round, the +z face.
    camera->setRotation3D(Vec3(0, 180, 0));
    clearSurface();
    render();
    EXPECT_EQ(readPixel(32, 32), (RGBA{255, 0, 255, 255}));

    // An inactive brush is invalid and paints nothing.
    brush->setActived(false);
    EXPECT_FALSE(brush->isValid());
    EXPECT_FALSE(camera->isBrushValid());
    clearSurface();
    render();
    EXPECT_EQ(readPixel(32, 32), (RGBA{0, 0, 0, 255}));

    EXPECT_EQ(CameraBackgroundBrush::createSkyboxBrush(f[0], f[1], f[2], f[3], f[4], dir.path() + "missing.png"), nullptr);
}

TEST_F(CameraBackgroundTest, BrushKinds)
{
    CameraBackgroundBrush* none = CameraBackgroundBrush::createNoneBrush();
    CameraBackgroundDepthBrush* depth = CameraBackgroundBrush::createDepthBrush(0.5f);
    CameraBackgroundColorBrush* color = CameraBackgroundBrush::createColorBrush(Color4F(1, 1, 1, 1), 0);
    CameraBackgroundSkyBoxBrush* sky = CameraBackgroundSkyBoxBrush::create();
    ASSERT_TRUE(none && depth && color && sky);
    EXPECT_EQ(none->getBrushType(), CameraBackgroundBrush::BrushType::None);
    EXPECT_EQ(depth->getBrushType(), CameraBackgroundBrush::BrushType::Depth);
    EXPECT_EQ(color->getBrushType(), CameraBackgroundBrush::BrushType::Color);
    EXPECT_EQ(sky->getBrushType(), CameraBackgroundBrush::BrushType::SkyBox);
    EXPECT_EQ(static_cast<int>(sky->getBrushType()), 3);
    EXPECT_EQ(depth->getDepth(), 0.5f);
    EXPECT_EQ(CameraBackgroundBrush::createDepthBrush()->getDepth(), 1.0f) << "the far plane by default";
    EXPECT_TRUE(none->isValid() && depth->isValid() && color->isValid() && sky->isValid());
    EXPECT_EQ(sky->getTexture(), nullptr);
    sky->setTextureValid(false);
    EXPECT_FALSE(sky->isTextureValid());
    EXPECT_TRUE(sky->isValid());

    // A camera with the plain brush paints nothing.
    Camera* camera = scene->getDefaultCamera();
    camera->setBackgroundBrush(none);
    EXPECT_TRUE(camera->isBrushValid());
    render();
    EXPECT_EQ(readPixel(32, 32), (RGBA{0, 0, 0, 255}));
}
