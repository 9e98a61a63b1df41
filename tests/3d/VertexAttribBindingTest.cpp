// Vertex attribute bindings between mesh data and program states on the real GL: one binding
// per pair while it lives, attributes the program lacks skipped with the offsets after them
// kept, and meshes drawn through a material pass and read back, with and without vertex array
// objects.
#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <string>
#include <vector>

#include "rook/3d/Bundle3DData.h"
#include "rook/3d/MeshIndexData.h"
#include "rook/3d/MeshVertexData.h"
#include "rook/foundation/AutoreleasePool.h"
#include "rook/foundation/Configuration.h"
#include "rook/renderer/GLExtensions.h"
#include "rook/renderer/GLProgram.h"
#include "rook/renderer/GLProgramState.h"
#include "rook/renderer/GLStateCache.h"
#include "rook/renderer/IndexBuffer.h"
#include "rook/renderer/Material.h"
#include "rook/renderer/MeshCommand.h"
#include "rook/renderer/Pass.h"
#include "rook/renderer/Technique.h"
#include "rook/renderer/VertexAttribBinding.h"
#include "rook/renderer/VertexBuffer.h"
#include "tests/renderer/RenderTestSupport.h"

using namespace rook;
using rooktest::RGBA;
using rooktest::readPixel;

namespace {

const char* const kColorVert = "attribute vec4 a_position;\n"
                               "attribute vec4 a_color;\n"
                               "varying vec4 v_color;\n"
                               "void main() { gl_Position = RK_MVPMatrix * a_position; v_color = a_color; }\n";
const char* const kColorFrag = "varying vec4 v_color;\n"
                               "void main() { gl_FragColor = v_color; }\n";
const char* const kNormalVert = "attribute vec4 a_position;\n"
                                "attribute vec3 a_normal;\n"
                                "varying vec4 v_color;\n"
                                "void main() { gl_Position = RK_MVPMatrix * a_position; v_color = vec4(a_normal, 1.0); }\n";

MeshVertexAttrib attrib(int semantic, int components)
{
    MeshVertexAttrib a;
    a.size = components;
    a.type = GL_FLOAT;
    a.vertexAttrib = semantic;
    a.attribSizeBytes = components * 4;
    return a;
}

// Two quads side by side over the 64 x 64 surface, left red, right green, as sub-meshes "left"
// and "right". Each vertex: position, normal (0, 0, 1), one float of an attribute no program
// knows (slot -1), colour: 44 bytes. A reader that ignored the skipped attributes' sizes would
// take the normal for the colour and draw blue.
BundleMeshData twoQuadRecord()
{
    BundleMeshData record;
    record.attributes = {attrib(GLProgram::VERTEX_ATTRIB_POSITION, 3), attrib(GLProgram::VERTEX_ATTRIB_NORMAL, 3),
                         attrib(-1, 1), attrib(GLProgram::VERTEX_ATTRIB_COLOR, 4)};
    auto quad = [&record](float x0, float x1, float r, float g) {
        const float corners[4][2] = {{x0, 0}, {x1, 0}, {x1, 64}, {x0, 64}};
        for (const auto& c : corners) {
            const float v[11] = {c[0], c[1], 0, 0, 0, 1, 7, r, g, 0, 1};
            record.vertexData.insert(record.vertexData.end(), v, v + 11);
        }
    };
    quad(0, 32, 1, 0);
    quad(32, 64, 0, 1);
    record.partIndices = {{0, 1, 2, 0, 2, 3}, {4, 5, 6, 4, 6, 7}};
    record.partIds = {"left", "right"};
    return record;
}

class VertexAttribBindingTest : public rooktest::RendererTest {
protected:
    void TearDown() override
    {
        GL::setVertexArraysEnabled(-1);
        AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
        rooktest::RendererTest::TearDown();
    }

    static GLProgramState* stateFor(const char* vert, const char* frag)
    {
        GLProgram* program = GLProgram::createWithByteArrays(vert, frag);
        EXPECT_NE(program, nullptr);
        return program ? GLProgramState::create(program) : nullptr;
    }

    // Draws one sub-mesh with a material whose single pass carries the binding.
    void drawPart(MeshIndexData* part, GLProgramState* state)
    {
        VertexAttribBinding* binding = VertexAttribBinding::create(part, state);
        ASSERT_NE(binding, nullptr);
        Material* material = Material::createWithGLStateProgram(state);
        ASSERT_NE(material, nullptr);
        Pass* pass = material->getTechnique()->getPassByIndex(0);
        pass->setVertexAttribBinding(binding);
        EXPECT_EQ(pass->getVertexAttributeBinding(), binding);

        MeshCommand command;
        command.init(0, material, part->getVertexBuffer()->getVBO(), part->getIndexBuffer()->getVBO(), GL_TRIANGLES,
                     GL_UNSIGNED_SHORT, part->getIndexBuffer()->getIndexNumber(), Mat4::IDENTITY, 0);
        command.setSkipBatching(true);
        renderer->addCommand(&command);
        renderer->render();
    }
};

const RGBA kBlack{0, 0, 0, 255};
const RGBA kRed{255, 0, 0, 255};
const RGBA kGreen{0, 255, 0, 255};

} // namespace

TEST_F(VertexAttribBindingTest, OneBindingPerPairWhileItLives)
{
    MeshVertexData* data = MeshVertexData::create(twoQuadRecord());
    MeshIndexData* left = data->getMeshIndexDataById("left");
    MeshIndexData* right = data->getMeshIndexDataById("right");
    GLProgramState* colorState = stateFor(kColorVert, kColorFrag);
    GLProgramState* normalState = stateFor(kNormalVert, kColorFrag);
    ASSERT_TRUE(colorState && normalState);

    VertexAttribBinding* first = VertexAttribBinding::create(left, colorState);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(VertexAttribBinding::create(left, colorState), first);
    EXPECT_EQ(first->getMeshIndexData(), left);
    EXPECT_EQ(first->getGLProgramState(), colorState);

    VertexAttribBinding* otherPart = VertexAttribBinding::create(right, colorState);
    VertexAttribBinding* otherState = VertexAttribBinding::create(left, normalState);
    EXPECT_NE(otherPart, first);
    EXPECT_NE(otherState, first);
    EXPECT_NE(otherState, otherPart);

    // Flags hold the locations the program gives the attributes it reads: position and colour
    // for one, position and normal for the other; the unknown slot enables nothing.
    GLProgram* colorProgram = colorState->getGLProgram();
    GLProgram* normalProgram = normalState->getGLProgram();
    const uint32_t colorFlags = (1u << colorProgram->getVertexAttrib("a_position")->index)
                                | (1u << colorProgram->getVertexAttrib("a_color")->index);
    EXPECT_EQ(first->getVertexAttribsFlags(), colorFlags);
    EXPECT_EQ(otherState->getVertexAttribsFlags(),
              (1u << normalProgram->getVertexAttrib("a_position")->index)
                  | (1u << normalProgram->getVertexAttrib("a_normal")->index));

    // The binding keeps its mesh data and program state alive.
    EXPECT_GE(left->getReferenceCount(), 2u);
    EXPECT_GE(colorState->getReferenceCount(), 2u);

    EXPECT_EQ(VertexAttribBinding::create(nullptr, colorState), nullptr);
    EXPECT_EQ(VertexAttribBinding::create(left, nullptr), nullptr);
}

TEST_F(VertexAttribBindingTest, PassesShareTheirBindingWhenCloned)
{
    MeshVertexData* data = MeshVertexData::create(twoQuadRecord());
    GLProgramState* state = stateFor(kColorVert, kColorFrag);
    VertexAttribBinding* binding = VertexAttribBinding::create(data->getMeshIndexDataById("left"), state);
    Material* material = Material::createWithGLStateProgram(state);
    Pass* pass = material->getTechnique()->getPassByIndex(0);
    pass->setVertexAttribBinding(binding);
    const unsigned held = binding->getReferenceCount();
    pass->setVertexAttribBinding(binding);
    EXPECT_EQ(binding->getReferenceCount(), held);

    Material* copy = material->clone();
    Pass* copied = copy->getTechnique()->getPassByIndex(0);
    EXPECT_NE(copied, pass);
    EXPECT_EQ(copied->getVertexAttributeBinding(), binding);
    EXPECT_NE(copied->getGLProgramState(), state);

    pass->setVertexAttribBinding(nullptr);
    EXPECT_EQ(pass->getVertexAttributeBinding(), nullptr);
    EXPECT_EQ(copied->getVertexAttributeBinding(), binding);
}

// Two meshes drawn one after the other in one run of mesh commands share the vertex array object
// of their pair: the first one's end leaves the object whole for the second.
TEST_F(VertexAttribBindingTest, AVertexArrayObjectLeftBoundStaysWholeForTheNextMesh)
{
    GL::setVertexArraysEnabled(1);
    MeshVertexData* data = MeshVertexData::create(twoQuadRecord());
    GLProgramState* state = stateFor(kColorVert, kColorFrag);
    ASSERT_NE(state, nullptr);
    MeshIndexData* left = data->getMeshIndexDataById("left");
    VertexAttribBinding* binding = VertexAttribBinding::create(left, state);
    ASSERT_NE(binding->getVAO(), 0u);
    Material* material = Material::createWithGLStateProgram(state);
    material->getTechnique()->getPassByIndex(0)->setVertexAttribBinding(binding);

    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    MeshCommand commands[2];
    for (MeshCommand& command : commands) {
        command.init(0, material, left->getVertexBuffer()->getVBO(), left->getIndexBuffer()->getVBO(), GL_TRIANGLES,
                     GL_UNSIGNED_SHORT, left->getIndexBuffer()->getIndexNumber(), Mat4::IDENTITY, 0);
        command.setSkipBatching(true);
        renderer->addCommand(&command);
    }
    renderer->render();
    EXPECT_EQ(readPixel(8, 32), kRed);

    // The next frame draws the pair again through the same object.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    for (MeshCommand& command : commands)
        renderer->addCommand(&command);
    renderer->render();
    EXPECT_EQ(readPixel(8, 32), kRed);
    EXPECT_EQ(readPixel(40, 32), kBlack);
    GLint elements = -1;
    GL::bindVAO(binding->getVAO());
    glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &elements);
    GL::bindVAO(0);
    EXPECT_EQ(static_cast<GLuint>(elements), left->getIndexBuffer()->getVBO());
}

TEST_F(VertexAttribBindingTest, DrawsMeshPartsWithAndWithoutVertexArrayObjects)
{
    // Mesa offers vertex array objects, so both paths run here.
    EXPECT_TRUE(Configuration::getInstance()->supportsVertexArrayObject());
    for (int useVAO : {1, 0}) {
        SCOPED_TRACE(useVAO ? "with vertex array objects" : "without vertex array objects");
        GL::setVertexArraysEnabled(useVAO);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

        MeshVertexData* data = MeshVertexData::create(twoQuadRecord());
        GLProgramState* state = stateFor(kColorVert, kColorFrag);
        ASSERT_NE(state, nullptr);
        MeshIndexData* left = data->getMeshIndexDataById("left");
        EXPECT_EQ(VertexAttribBinding::create(left, state)->getVAO() != 0, GL::useVertexArrays());

        drawPart(left, state);
        EXPECT_EQ(readPixel(8, 32), kRed);
        EXPECT_EQ(readPixel(24, 60), kRed);
        EXPECT_EQ(readPixel(40, 32), kBlack);  // the other part is not drawn

        drawPart(data->getMeshIndexDataById("right"), state);
        EXPECT_EQ(readPixel(40, 32), kGreen);
        EXPECT_EQ(readPixel(60, 4), kGreen);
        EXPECT_EQ(readPixel(8, 32), kRed);

        AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
    }
}
