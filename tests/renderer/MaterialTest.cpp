// Materials read from a generated material file: techniques and passes, uniforms and render
// states from the file, drawing pass by pass through a mesh command on Mesa, switching the
// technique, cloning, and files that cannot be read.
#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <functional>
#include <string>

#include "rook/foundation/Director.h"
#include "rook/renderer/CustomCommand.h"
#include "rook/renderer/GLProgramState.h"
#include "rook/renderer/GLStateCache.h"
#include "rook/renderer/Material.h"
#include "rook/renderer/MeshCommand.h"
#include "rook/renderer/Pass.h"
#include "rook/renderer/Technique.h"
#include "tests/renderer/RenderTestSupport.h"
#include "tests/support/TempDir.h"

using namespace rook;
using rooktest::RGBA;
using rooktest::readPixel;

namespace {

class MaterialTest : public rooktest::RendererTest {
protected:
    std::string writeMaterial()
    {
        const std::string vert = dir.write("plain.vert", "attribute vec4 a_position;\n"
                                                         "void main() { gl_Position = RK_MVPMatrix * a_position; }\n");
        const std::string frag = dir.write("plain.frag", "uniform vec4 u_color;\n"
                                                         "void main() { gl_FragColor = u_color; }\n");
        const std::string shader = "vertexShader = " + vert + "\nfragmentShader = " + frag + "\n";
        return dir.write("demo.material",
                         "material demo\n{\n"
                         "    technique first\n    {\n"
                         "        pass\n        {\n            shader\n            {\n" + shader +
                         "                u_color = 1, 0, 0, 1\n            }\n        }\n"
                         "        pass\n        {\n            renderState\n            {\n"
                         "                blend = true\n                blendSrc = ONE\n                blendDst = ONE\n"
                         "            }\n            shader\n            {\n" + shader +
                         "                u_color = 0, 0, 1, 1\n                u_unused = MODEL_VIEW_MATRIX\n"
                         "            }\n        }\n    }\n"
                         "    technique second\n    {\n"
                         "        renderState\n        {\n            cullFace = false\n        }\n"
                         "        pass\n        {\n            shader\n            {\n" + shader +
                         "                u_color = 0, 1, 0, 1\n            }\n        }\n    }\n"
                         "}\n");
    }

    // Draws a full-surface quad from a GL buffer with the material through a mesh command; `then`
    // runs, when given, as a custom command queued after it in the same group.
    void drawWith(Material* material, std::function<void()> then = nullptr)
    {
        const GLfloat corners[] = {0, 0, 0, kWidth, 0, 0, kWidth, kHeight, 0, 0, kHeight, 0};
        const GLushort indices[] = {0, 1, 2, 0, 2, 3};
        GLuint buffers[2];
        glGenBuffers(2, buffers);
        glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
        glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof(indices), indices, GL_STATIC_DRAW);
        // The attribute stream every pass reads (vertex attribute bindings come with meshes).
        GL::enableVertexAttribs(1);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);

        MeshCommand cmd;
        cmd.init(0, material, buffers[0], buffers[1], GL_TRIANGLES, GL_UNSIGNED_SHORT, 6, Mat4::IDENTITY, 0);
        cmd.setSkipBatching(true);
        renderer->addCommand(&cmd);
        CustomCommand after;
        if (then) {
            after.init(0, Mat4::IDENTITY, 0);
            after.set3D(true);  // transparent as the mesh command: the same group, after it
            after.func = then;
            renderer->addCommand(&after);
        }
        renderer->render();
        glDeleteBuffers(2, buffers);
    }

    rooktest::TempDir dir;
};

} // namespace

TEST_F(MaterialTest, FileWithTwoTechniquesDrawsPassByPass)
{
    Material* material = Material::createWithFilename(writeMaterial());
    ASSERT_NE(material, nullptr);
    EXPECT_EQ("demo", material->getName());
    ASSERT_EQ(2, material->getTechniqueCount());
    Technique* first = material->getTechnique();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ("first", first->getName());
    ASSERT_EQ(2, first->getPassCount());
    ASSERT_NE(nullptr, first->getPassByIndex(0)->getGLProgramState());
    // A word value is only an auto-binding.
    EXPECT_EQ("MODEL_VIEW_MATRIX", first->getPassByIndex(1)->getGLProgramState()->getAutoBindings().at("u_unused"));
    // The technique's render state went to the material.
    EXPECT_TRUE(material->getStateBlock()->getOverrideBits() == 0);
    EXPECT_TRUE(first->getPassByIndex(1)->getStateBlock()->getOverrideBits() & RenderState::StateBlock::RS_BLEND_FUNC);

    Renderer* counting = Director::getInstance()->getRenderer();
    const uint64_t before = counting ? counting->getDrawnBatches() : 0;
    drawWith(material);
    if (counting) {
        EXPECT_EQ(before + 2, counting->getDrawnBatches());
    }
    // Red, then blue added on top.
    EXPECT_EQ((RGBA{255, 0, 255, 255}), readPixel(32, 32));

    material->setTechnique("nothing");
    EXPECT_EQ(first, material->getTechnique());
    material->setTechnique("second");
    EXPECT_EQ("second", material->getTechnique()->getName());
    glClear(GL_COLOR_BUFFER_BIT);
    drawWith(material);
    EXPECT_EQ((RGBA{0, 255, 0, 255}), readPixel(32, 32));

    Material* copy = material->clone();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ("", copy->getName());
    EXPECT_EQ("second", copy->getTechnique()->getName());
    EXPECT_NE(material->getTechnique(), copy->getTechnique());
    EXPECT_NE(material->getTechnique()->getPassByIndex(0)->getGLProgramState(),
              copy->getTechnique()->getPassByIndex(0)->getGLProgramState());
}

TEST_F(MaterialTest, UnreadableOrMissingFilesGiveNoMaterial)
{
    EXPECT_EQ(nullptr, Material::createWithFilename(dir.path() + "missing.material"));
    EXPECT_EQ(nullptr, Material::createWithFilename(dir.write("empty.material", "")));
    EXPECT_EQ(nullptr, Material::createWithFilename(dir.path()));  // a directory
}

// A pass puts every state it set back to the defaults once it has drawn; what runs after the
// mesh command in the same group (here a custom command) finds GL so, and a second draw with
// the same material sets its states again.
TEST_F(MaterialTest, StatesOfAPassAreBackToTheDefaultsForWhatFollows)
{
    const std::string vert = dir.write("plain.vert", "attribute vec4 a_position;\n"
                                                     "void main() { gl_Position = RK_MVPMatrix * a_position; }\n");
    const std::string frag = dir.write("plain.frag", "uniform vec4 u_color;\nvoid main() { gl_FragColor = u_color; }\n");
    Material* material = Material::createWithFilename(
        dir.write("states.material", "material states\n{\n    technique only\n    {\n        pass\n        {\n"
                                     "            renderState\n            {\n"
                                     "                cullFace = true\n                depthWrite = true\n"
                                     "                depthFunc = ALWAYS\n                blendSrc = ONE\n"
                                     "                blendDst = ONE\n            }\n"
                                     "            shader\n            {\n                vertexShader = " + vert +
                                     "\n                fragmentShader = " + frag +
                                     "\n                u_color = 0, 0.5, 0, 1\n            }\n        }\n    }\n}\n"));
    ASSERT_NE(material, nullptr);

    bool cull = true, blend = true;
    GLboolean depthWrite = GL_TRUE;
    GLint depthFunc = 0;
    const auto look = [&] {
        cull = glIsEnabled(GL_CULL_FACE);
        blend = glIsEnabled(GL_BLEND);
        glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrite);
        glGetIntegerv(GL_DEPTH_FUNC, &depthFunc);
    };
    drawWith(material, look);
    EXPECT_EQ((RGBA{0, 128, 0, 255}), readPixel(32, 32)) << "drawn with its states";
    EXPECT_FALSE(cull);
    EXPECT_FALSE(blend) << "the blend function back to one and zero: blending off";
    EXPECT_EQ(GL_FALSE, depthWrite);
    EXPECT_EQ(GL_LESS, depthFunc);

    // The same again on top: the states reach GL again (adding one to one gives 255).
    drawWith(material, look);
    EXPECT_EQ((RGBA{0, 255, 0, 255}), readPixel(32, 32)) << "blended one to one onto the first";
    EXPECT_FALSE(cull);
    EXPECT_EQ(GL_LESS, depthFunc);
}

// What is changed between two draws in the states of a pass, of its technique or of its
// material, or in which blocks and parents they have, reaches the second draw (a pass's states
// are folded with those above it once and kept while none of them changes). The first technique
// of the demo file draws red, then blue added one to one. A block and a technique that draw
// nothing (depth function "never") are made before the first draw, for the cases that hand them
// over.
TEST_F(MaterialTest, StatesChangedBetweenDrawsReachTheNextDraw)
{
    using Block = RenderState::StateBlock;
    struct Case {
        const char* what;
        std::function<void(Material*, Block* never, Technique* neverTechnique)> change;
        RGBA wanted;
    } cases[] = {
        {"the blue pass's blend function", [](Material* m, Block*, Technique*) {
             m->getTechnique()->getPassByIndex(1)->getStateBlock()->setBlendFunc({GL_ZERO, GL_ONE});
         }, RGBA{255, 0, 0, 255}},
        {"the blue pass's blend function back to one and zero", [](Material* m, Block*, Technique*) {
             m->getTechnique()->getPassByIndex(1)->getStateBlock()->setBlendFunc({GL_ONE, GL_ZERO});
         }, RGBA{0, 0, 255, 255}},
        {"the blue pass's depth function", [](Material* m, Block*, Technique*) {
             m->getTechnique()->getPassByIndex(1)->getStateBlock()->setDepthFunction(GL_NEVER);
         }, RGBA{255, 0, 0, 255}},
        {"the technique's culled face", [](Material* m, Block*, Technique*) {
             Block* block = m->getTechnique()->getStateBlock();
             block->setCullFace(true);
             block->setCullFaceSide(GL_FRONT_AND_BACK);
         }, RGBA{0, 0, 0, 255}},
        {"the material's depth test", [](Material* m, Block*, Technique*) {
             m->getStateBlock()->setDepthFunction(GL_NEVER);
         }, RGBA{0, 0, 0, 255}},
        {"the material's front face", [](Material* m, Block*, Technique*) {
             Block* block = m->getStateBlock();
             block->setCullFace(true);
             block->setFrontFace(GL_CW);
         }, RGBA{0, 0, 0, 255}},
        {"another block for the blue pass", [](Material* m, Block* never, Technique*) {
             m->getTechnique()->getPassByIndex(1)->setStateBlock(never);
         }, RGBA{255, 0, 0, 255}},
        {"no block for the blue pass", [](Material* m, Block*, Technique*) {
             m->getTechnique()->getPassByIndex(1)->setStateBlock(nullptr);
         }, RGBA{0, 0, 255, 255}},
        {"the blue pass under another technique", [](Material* m, Block*, Technique* neverTechnique) {
             m->getTechnique()->getPassByIndex(1)->setParent(neverTechnique);
         }, RGBA{255, 0, 0, 255}},
    };
    for (const Case& c : cases) {
        Material* material = Material::createWithFilename(writeMaterial());
        ASSERT_NE(material, nullptr);
        Block* never = Block::create();
        never->setDepthFunction(GL_NEVER);
        Technique* neverTechnique = Technique::create(material);
        neverTechnique->getStateBlock()->setDepthFunction(GL_NEVER);
        material->addTechnique(neverTechnique);
        glClear(GL_COLOR_BUFFER_BIT);
        drawWith(material);
        EXPECT_EQ((RGBA{255, 0, 255, 255}), readPixel(32, 32)) << c.what << ": before";
        c.change(material, never, neverTechnique);
        glClear(GL_COLOR_BUFFER_BIT);
        drawWith(material);
        EXPECT_EQ(c.wanted, readPixel(32, 32)) << c.what;
    }
}

// A pass that sets no blend function, drawn after one that set its own, draws with the default
// factors (one and zero: its colour replaces what is there), not with those the other pass left
// in GL when it put its states back.
TEST_F(MaterialTest, APassAfterOneWithItsOwnBlendFunctionDrawsWithTheDefaultFactors)
{
    const std::string vert = dir.write("plain.vert", "attribute vec4 a_position;\n"
                                                     "void main() { gl_Position = RK_MVPMatrix * a_position; }\n");
    const std::string frag = dir.write("plain.frag", "uniform vec4 u_color;\nvoid main() { gl_FragColor = u_color; }\n");
    const auto material = [&](const char* name, const char* states, const char* color) {
        return Material::createWithFilename(dir.write(
            std::string(name) + ".material",
            std::string("material m\n{\n    technique only\n    {\n        pass\n        {\n") + states +
                "            shader\n            {\n                vertexShader = " + vert +
                "\n                fragmentShader = " + frag + "\n                u_color = " + color +
                "\n            }\n        }\n    }\n}\n"));
    };
    Material* adding = material("adding", "            renderState\n            {\n"
                                          "                blendSrc = ONE\n                blendDst = ONE\n"
                                          "            }\n", "0, 0.5, 0, 1");
    Material* plain = material("plain", "", "1, 0, 0, 1");
    ASSERT_TRUE(adding && plain);
    drawWith(adding);
    drawWith(adding);
    EXPECT_EQ((RGBA{0, 255, 0, 255}), readPixel(32, 32)) << "green added to green";
    drawWith(plain);
    EXPECT_EQ((RGBA{255, 0, 0, 255}), readPixel(32, 32)) << "red in place of the green";
}
