// State blocks against the default block that mirrors GL: override bits, restore, bind, the
// text form of material files, and inheritance from parent render states.
#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include "rook/renderer/RenderState.h"
#include "tests/renderer/RenderTestSupport.h"

using namespace rook;
using SB = RenderState::StateBlock;

namespace {

using StateBlockTest = rooktest::RendererTest;

// Asks GL itself, so a test sees what a bind really did and not what a block believes. The mask
// starts as GL_FALSE, so a query that wrote nothing could not pass for enabled depth writes.
GLboolean depthWriteMask()
{
    GLboolean mask = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
    return mask;
}

// RenderState has a protected constructor; the material classes derive from it.
class TestRenderState : public RenderState {
public:
    TestRenderState() = default;
};

} // namespace

TEST(StateBlockText, SetStateParsesMaterialFileValues)
{
    SB block;
    block.setState("blendSrc", "one_minus_src_alpha");
    EXPECT_EQ(static_cast<GLenum>(GL_ONE_MINUS_SRC_ALPHA), block.getBlendFunc().src);
    EXPECT_TRUE(block.getOverrideBits() & SB::RS_BLEND_FUNC);
    // A name that is no blend factor does not keep the earlier value: the source goes back to
    // GL_ONE, and the override bit set by the valid name above is cleared again.
    block.setState("blendSrc", "NOT_A_FACTOR");
    EXPECT_EQ(static_cast<GLenum>(GL_ONE), block.getBlendFunc().src);
    EXPECT_FALSE(block.getOverrideBits() & SB::RS_BLEND_FUNC);

    block.setState("depthTest", "TRUE");  // only "true" counts
    EXPECT_FALSE(block.getDepthTest());
    // The bit is set although the value is false. The bits tell whether a block says anything
    // about a state, and "false" is also something said.
    EXPECT_TRUE(block.getOverrideBits() & SB::RS_DEPTH_TEST);

    block.setState("depthFunc", "lequal");
    EXPECT_EQ(static_cast<GLenum>(GL_LEQUAL), block.getDepthFunction());
    block.setState("cullFaceSide", "front_and_back");
    EXPECT_EQ(static_cast<GLenum>(GL_FRONT_AND_BACK), block.getCullFaceSide());
    block.setState("frontFace", "cw");
    EXPECT_EQ(static_cast<GLenum>(GL_CW), block.getFrontFace());
    EXPECT_TRUE(block.getOverrideBits() & SB::RS_FRONT_FACE);
    // The unknown key has to pass without an error. The hash is compared with a fixed number after
    // all the settings above, so a hash computed from the states would fail here.
    block.setState("noSuchKey", "true");
    EXPECT_EQ(0x12345678u, block.getHash());
}

TEST_F(StateBlockTest, BindRestoresWhatThePreviousBlockChanged)
{
    SB* d = SB::_defaultState;
    // The default block is static and may carry bits from earlier binds. With none set, it says
    // that GL is at its defaults.
    d->_bits = 0;
    SB cull;
    cull.setCullFace(true);
    cull.bind();
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));

    SB write;
    write.setDepthWrite(true);
    write.bind();
    // The second block says nothing about culling, so binding it has to undo what the first one
    // enabled. The bits of the default block follow: culling is dropped and depth writing is
    // added.
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
    EXPECT_EQ(GL_TRUE, depthWriteMask());
    EXPECT_TRUE(d->getOverrideBits() & SB::RS_DEPTH_WRITE);
    EXPECT_FALSE(d->getOverrideBits() & SB::RS_CULL_FACE);
}

TEST_F(StateBlockTest, RestoreWithNoOverridesPutsGLBackToDefaults)
{
    SB* d = SB::_defaultState;
    d->_bits = 0;
    // The mirror and GL are changed together by hand, as if a block with culling had been bound
    // before. restore(0) names no state to keep, so both have to come back.
    d->setCullFace(true);
    glEnable(GL_CULL_FACE);
    SB::restore(0);
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
    EXPECT_EQ(0, d->getOverrideBits());
}

TEST_F(StateBlockTest, PassInheritsTechniqueStates)
{
    SB::_defaultState->_bits = 0;
    // Depth writes are off in GL and in the mirror alike, so GL_TRUE at the end can only come from
    // the technique's block.
    glDepthMask(GL_FALSE);
    SB::_defaultState->setDepthWrite(false);

    auto* technique = new TestRenderState();
    auto* pass = new TestRenderState();
    pass->setParent(technique);
    // Set after the parent link is made, so the value reaches the pass only if bind looks up the
    // chain at that moment; a copy taken in setParent would miss it.
    technique->getStateBlock()->setDepthWrite(true);
    pass->bind(nullptr);
    EXPECT_EQ(GL_TRUE, depthWriteMask());
    // getTopmost climbs from the pass and stops below the given state. Null means climbing to the
    // root, the technique; stopping at the technique leaves the pass; starting at the stop itself
    // leaves nothing.
    EXPECT_EQ(technique, pass->getTopmost(nullptr));
    EXPECT_EQ(pass, pass->getTopmost(technique));
    EXPECT_EQ(nullptr, pass->getTopmost(pass));
    // The child goes first, so its parent pointer never names a deleted object.
    pass->release();
    technique->release();
}

TEST_F(StateBlockTest, TheLowestBlockSettingAStateWinsUpTheChain)
{
    // A pass under a technique under a material: the material's depth function gives way to the
    // technique's, its depth writes (set by nobody below it) hold, and the pass's culled face
    // over the material's.
    SB::restore(0);
    auto* material = new TestRenderState();
    auto* technique = new TestRenderState();
    auto* pass = new TestRenderState();
    technique->setParent(material);
    pass->setParent(technique);
    material->getStateBlock()->setDepthFunction(GL_GREATER);
    material->getStateBlock()->setDepthWrite(true);
    material->getStateBlock()->setCullFaceSide(GL_FRONT_AND_BACK);
    technique->getStateBlock()->setDepthFunction(GL_LEQUAL);
    pass->getStateBlock()->setCullFaceSide(GL_FRONT);
    pass->bind(nullptr);
    // Zero is neither GL_LEQUAL nor GL_FRONT, so a query that wrote nothing would fail the checks
    // below.
    GLint func = 0, face = 0;
    glGetIntegerv(GL_DEPTH_FUNC, &func);
    glGetIntegerv(GL_CULL_FACE_MODE, &face);
    EXPECT_EQ(GL_LEQUAL, func);
    EXPECT_EQ(GL_TRUE, depthWriteMask());
    EXPECT_EQ(GL_FRONT, face);
    // Undoes the bound states while the three objects still exist, so they do not linger in GL or
    // in the default block.
    SB::restore(0);
    pass->release();
    technique->release();
    material->release();
}
