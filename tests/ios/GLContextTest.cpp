/*
 * Checks a headless OpenGL ES context through the fixture's `context`: its buffer sizes and
 * version string, then the pixels that a full clear and a scissored clear leave behind.
 */
#include <GLES2/gl2.h>

#include "tests/support/HeadlessGL.h"

using rooktest::RGBA;

class GLContextTest : public rooktest::HeadlessGLTest {};

TEST_F(GLContextTest, HeadlessContextHasRequestedBuffers)
{
    const auto& a = context->getActualAttributes();
    EXPECT_EQ(a.redBits, 8);
    EXPECT_EQ(a.alphaBits, 8);
    EXPECT_GE(a.depthBits, 24);
    EXPECT_EQ(a.stencilBits, 8);
    EXPECT_TRUE(context->isCurrent());
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    // Building a std::string from a null pointer is undefined, so a null version has to end the
    // test here.
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(std::string(version).rfind("OpenGL ES", 0), 0u) << version;
}

TEST_F(GLContextTest, ClearReadsBackTheColour)
{
    glViewport(0, 0, kWidth, kHeight);
    glClearColor(1.0f, 0.5f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    const RGBA c = rooktest::readPixel(kWidth / 2, kHeight / 2);
    // 0.5 * 255 is 127.5, which may be stored as 127 or 128; hence the tolerance of 1.
    EXPECT_TRUE(rooktest::near(c, RGBA{255, 128, 0, 255}, 1)) << c;

    // Scissored clear touches only its rectangle.
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 8, 8);
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    EXPECT_EQ(rooktest::readPixel(2, 2), (RGBA{0, 0, 255, 255}));
    EXPECT_TRUE(rooktest::near(rooktest::readPixel(20, 20), RGBA{255, 128, 0, 255}, 1));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}
