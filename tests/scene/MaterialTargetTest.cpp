// A material's pass without a program state of its own draws with the program state of the
// node the material belongs to; drawn on the real GL and read back.
#include <GLES2/gl2.h>

#include "rook/foundation/math/Vec4.h"
#include "rook/renderer/GLProgram.h"
#include "rook/renderer/GLProgramCache.h"
#include "rook/renderer/GLProgramState.h"
#include "rook/renderer/GLStateCache.h"
#include "rook/renderer/Material.h"
#include "rook/renderer/Pass.h"
#include "rook/renderer/RenderState.h"
#include "rook/renderer/Technique.h"
#include "rook/scene/Node.h"
#include "tests/support/HeadlessGL.h"

using namespace rook;
using rooktest::RGBA;

namespace {

class MaterialTargetTest : public rooktest::HeadlessGLTest {
protected:
    void SetUp() override
    {
        HeadlessGLTest::SetUp();
        if (HasFatalFailure()) return;
        // The context is new: a default render state left by a director run earlier in the process
        // mirrors the state of that director's context, not of this one.
        RenderState::finalize();
        RenderState::initialize();
        GL::invalidateStateCache();
        glViewport(0, 0, kWidth, kHeight);
    }

    void TearDown() override
    {
        GLProgramStateCache::destroyInstance();
        GLProgramCache::destroyInstance();
        RenderState::finalize();
        HeadlessGLTest::TearDown();
    }

    // A program state filling with one colour, whatever the model-view.
    static GLProgramState* solidState(const Vec4& color)
    {
        GLProgram* program = GLProgram::createWithByteArrays(
            "attribute vec4 a_position;\nvoid main() { gl_Position = a_position; }\n",
            "uniform vec4 u_color;\nvoid main() { gl_FragColor = u_color; }\n");
        EXPECT_NE(nullptr, program);
        if (!program) return nullptr;
        GLProgramState* state = GLProgramState::create(program);
        state->setUniformVec4("u_color", color);
        return state;
    }

    // Binds the pass and draws a quad over the whole surface; returns the centre pixel.
    static RGBA drawWith(Pass* pass)
    {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        static const GLfloat corners[] = {-1, -1, 1, -1, -1, 1, 1, 1};
        pass->bind(Mat4::IDENTITY);
        GL::enableVertexAttribs(1 << GLProgram::VERTEX_ATTRIB_POSITION);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 2, GL_FLOAT, GL_FALSE, 0, corners);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        pass->unbind();
        return rooktest::readPixel(kWidth / 2, kHeight / 2);
    }
};

const RGBA kRed{255, 0, 0, 255};
const RGBA kGreen{0, 255, 0, 255};

} // namespace

TEST_F(MaterialTargetTest, PassWithoutProgramStateDrawsWithTheTargetNodes)
{
    GLProgramState* own = solidState(Vec4(1, 0, 0, 1));
    GLProgramState* nodes = solidState(Vec4(0, 1, 0, 1));
    ASSERT_TRUE(own && nodes);

    Material* material = Material::createWithGLStateProgram(own);
    ASSERT_NE(nullptr, material);
    Pass* ownPass = material->getTechnique()->getPassByIndex(0);
    Technique* technique = material->getTechnique();
    Pass* bare = Pass::create(technique);
    technique->addPass(bare);
    ASSERT_EQ(nullptr, bare->getGLProgramState());

    // No target yet: binding the bare pass makes no program current.
    GL::useProgram(0);
    bare->bind(Mat4::IDENTITY);
    bare->unbind();
    GLint current = -1;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    EXPECT_EQ(0, current);

    Node* node = Node::create();
    node->setGLProgramState(nodes);
    material->setTarget(node);
    EXPECT_EQ(kGreen, drawWith(bare));
    // A pass with its own program state keeps it.
    EXPECT_EQ(kRed, drawWith(ownPass));
    // The bare pass follows the node's current program state.
    node->setGLProgramState(own);
    EXPECT_EQ(kRed, drawWith(bare));

    material->setTarget(nullptr);
}
