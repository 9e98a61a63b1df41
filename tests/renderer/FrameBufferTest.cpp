// Off-screen frame buffers: clearing with their own values into their own target, and the
// binding found before apply is back after restore.
#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include "rook/foundation/AutoreleasePool.h"
#include "rook/renderer/FrameBuffer.h"
#include "tests/renderer/RenderTestSupport.h"

using namespace rook;
using namespace rook::experimental;
using rooktest::RGBA;

namespace {
using FrameBufferTest = rooktest::RendererTest;

GLint boundFramebuffer()
{
    // A failed query leaves the variable as it is, and -1 is never a real binding.
    GLint fbo = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &fbo);
    return fbo;
}
} // namespace

TEST_F(FrameBufferTest, ViewportDefaultsToTheWholeTarget)
{
    Viewport vp;
    // The values are fractions of the target, so 1 means its full width or height.
    EXPECT_EQ(0.f, vp._left);
    EXPECT_EQ(0.f, vp._bottom);
    EXPECT_EQ(1.f, vp._width);
    EXPECT_EQ(1.f, vp._height);
}

TEST_F(FrameBufferTest, ClearAllClearsEachBufferWithItsOwnColour)
{
    EXPECT_TRUE(FrameBuffer::getAllFrameBuffers().empty());
    FrameBuffer::clearAllFBOs();  // nothing to do

    FrameBuffer* fb = FrameBuffer::create(1, 8, 8);
    ASSERT_NE(fb, nullptr);
    // The reference from create belongs to the autorelease pool; this one keeps the buffer alive
    // until the release below.
    fb->retain();
    fb->attachDepthStencilTarget(RenderTargetDepthStencil::create(8, 8));
    fb->setClearColor(Color4F(0, 1, 0, 1));
    EXPECT_EQ(1u, FrameBuffer::getAllFrameBuffers().size());

    const GLint before = boundFramebuffer();
    FrameBuffer::clearAllFBOs();
    EXPECT_EQ(before, boundFramebuffer());
    // The view's buffer is untouched.
    EXPECT_EQ((RGBA{0, 0, 0, 255}), rooktest::readPixel(4, 4));

    // readPixel reads from the bound frame buffer, so between apply and restore it sees the
    // off-screen target, which clearAllFBOs has filled with green.
    fb->applyFBO();
    EXPECT_EQ(static_cast<GLint>(fb->getFBO()), boundFramebuffer());
    EXPECT_EQ(static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE), glCheckFramebufferStatus(GL_FRAMEBUFFER));
    EXPECT_EQ((RGBA{0, 255, 0, 255}), rooktest::readPixel(4, 4));
    fb->restoreFBO();
    EXPECT_EQ(before, boundFramebuffer());

    fb->release();
    // The pool still holds the last reference; clearing it destroys the buffer, which must then be
    // gone from the global list.
    rook::AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();  // end of frame
    EXPECT_TRUE(FrameBuffer::getAllFrameBuffers().empty());
}
