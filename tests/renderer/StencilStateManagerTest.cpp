// Stencil clipping drawn for real: the content shows only where the stencil shape covered (or
// only where it did not, inverted), nested layers intersect, and the GL stencil state and the
// layer counter are back to what they were afterwards.
#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include "rook/renderer/GLProgram.h"
#include "rook/renderer/GLProgramState.h"
#include "rook/renderer/GLStateCache.h"
#include "rook/renderer/RenderState.h"
#include "rook/renderer/StencilStateManager.h"
#include "tests/renderer/RenderTestSupport.h"

using namespace rook;
using rooktest::RGBA;
using rooktest::readPixel;

namespace {

// Red is the content's colour and black is the background where nothing was drawn.
const RGBA kRed{255, 0, 0, 255};
const RGBA kBlack{0, 0, 0, 255};

class StencilTest : public rooktest::RendererTest {
protected:
    void SetUp() override
    {
        RendererTest::SetUp();
        // A fatal failure in the base SetUp returns only from that function. Without this check
        // the lines below would go on with a context that may not exist.
        if (HasFatalFailure()) return;
        // Each nested layer takes a stencil bit of its own, and the deepest test here nests two.
        if (context->getActualAttributes().stencilBits < 2) GTEST_SKIP() << "no stencil buffer";
        glClearStencil(0);
        glClear(GL_STENCIL_BUFFER_BIT);
        state = GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_COLOR);
        ASSERT_NE(state, nullptr);
        // Replaces the target's colour outright, so the pixels read back equal the drawn colours
        // exactly.
        GL::blendFunc(GL_ONE, GL_ZERO);
    }

    // Drawn in blue, which no test expects to read: if the shape itself reached the colour buffer,
    // the pixel would match neither red nor black.
    void shape(float x, float y, float w, float h) { rooktest::drawRect(state, x, y, w, h, Color4B(0, 0, 255, 255)); }
    void content() { rooktest::drawRect(state, 0, 0, kWidth, kHeight, Color4B(255, 0, 0, 255)); }

    GLProgramState* state = nullptr;
};

} // namespace

TEST_F(StencilTest, ContentShowsOnlyInsideTheShape)
{
    StencilStateManager manager;
    // The layer counter is static, shared by all managers, and -1 means that no layer is open.
    EXPECT_EQ(-1, StencilStateManager::getCurrentLayer());
    manager.onBeforeVisit();
    EXPECT_EQ(0, StencilStateManager::getCurrentLayer());
    shape(0, 0, 32, 64);
    // Ends the drawing into the stencil and begins the testing against it. The content has to come
    // after this call and before onAfterVisit, or it would not be clipped.
    manager.onAfterDrawStencil();
    content();
    manager.onAfterVisit();

    // The shape covers x from 0 to 32 of the 64 pixels, so 16 and 48 lie in the middle of the
    // covered and the uncovered half.
    EXPECT_EQ(kRed, readPixel(16, 32));
    EXPECT_EQ(kBlack, readPixel(48, 32));
    EXPECT_EQ(-1, StencilStateManager::getCurrentLayer());
    EXPECT_FALSE(glIsEnabled(GL_STENCIL_TEST));
    GLint func = 0;
    glGetIntegerv(GL_STENCIL_FUNC, &func);
    EXPECT_EQ(GL_ALWAYS, func);
}

TEST_F(StencilTest, InvertedLayerDrawsOutsideTheShape)
{
    StencilStateManager manager;
    // Set before the visit begins, so the whole layer is handled as inverted.
    manager.setInverted(true);
    manager.onBeforeVisit();
    shape(0, 0, 32, 64);
    manager.onAfterDrawStencil();
    content();
    manager.onAfterVisit();

    EXPECT_EQ(kBlack, readPixel(16, 32));
    EXPECT_EQ(kRed, readPixel(48, 32));
}

TEST_F(StencilTest, NestedLayersIntersect)
{
    glEnable(GL_STENCIL_TEST);  // an enclosing user of the stencil keeps its test on
    StencilStateManager outer, inner;
    outer.onBeforeVisit();
    shape(0, 0, 32, 64);  // left half
    outer.onAfterDrawStencil();

    inner.onBeforeVisit();
    EXPECT_EQ(1, StencilStateManager::getCurrentLayer());
    shape(0, 0, 64, 32);  // bottom half
    inner.onAfterDrawStencil();
    GLint ref = 0, valueMask = 0;
    glGetIntegerv(GL_STENCIL_REF, &ref);
    glGetIntegerv(GL_STENCIL_VALUE_MASK, &valueMask);
    // Layer 0 has the bit 1 and layer 1 the bit 2, so the content is compared with 1 | 2 = 3 under
    // the mask 3. The pixel (16, 16) lies in both shapes and passes; (16, 48) and (48, 16) each
    // lie in only one and fail.
    EXPECT_EQ(3, ref);
    EXPECT_EQ(3, valueMask);
    content();
    // Layers close in the reverse of the order they were opened, since the shared counter goes
    // down by one with each.
    inner.onAfterVisit();
    outer.onAfterVisit();

    EXPECT_EQ(kRed, readPixel(16, 16));
    EXPECT_EQ(kBlack, readPixel(16, 48));
    EXPECT_EQ(kBlack, readPixel(48, 16));
    EXPECT_EQ(-1, StencilStateManager::getCurrentLayer());
    EXPECT_TRUE(glIsEnabled(GL_STENCIL_TEST));
    // The managers gave back the enabled test they found, so the test that enabled it has to turn
    // it off.
    glDisable(GL_STENCIL_TEST);
}

TEST_F(StencilTest, DepthWritesComeBackAfterTheShape)
{
    glDepthMask(GL_TRUE);
    StencilStateManager manager;
    manager.onBeforeVisit();
    // Starts as the opposite of what is expected next, so the query has to have written it.
    GLboolean mask = GL_TRUE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
    EXPECT_EQ(GL_FALSE, mask);
    manager.onAfterDrawStencil();
    glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
    EXPECT_EQ(GL_TRUE, mask);
    // The mirror has to agree with GL here. A later bind or restore goes by the mirror and could
    // otherwise skip a needed change.
    EXPECT_TRUE(RenderState::StateBlock::_defaultState->getDepthWrite());
    // Needed although nothing was drawn: it closes the layer, and the static counter would
    // otherwise stay raised for the tests that follow.
    manager.onAfterVisit();
}
