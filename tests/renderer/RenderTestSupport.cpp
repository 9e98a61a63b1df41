/*
 * Gives each renderer test a fresh renderer on a cleared surface, and offers helpers that build
 * textures and quads or draw a rectangle without the renderer. Setup loads the projection and
 * modelview matrices into the shared Director. Teardown destroys the program caches, so program
 * states should be fetched anew in each test.
 */
#include "tests/renderer/RenderTestSupport.h"

#include "rook/foundation/Configuration.h"
#include "rook/foundation/Director.h"
#include "rook/foundation/math/Mat4.h"
#include "rook/renderer/GLProgram.h"
#include "rook/renderer/GLProgramCache.h"
#include "rook/renderer/GLProgramState.h"
#include "rook/renderer/GLStateCache.h"
#include "rook/renderer/RenderState.h"
#include "rook/renderer/Renderer.h"
#include "rook/renderer/Texture2D.h"

namespace rooktest {

using namespace rook;

void RendererTest::SetUp()
{
    HeadlessGLTest::SetUp();
    Configuration::getInstance()->gatherGPUInfo();
    RenderState::initialize();
    // The cache skips calls whose value it believes is set, so values remembered from an earlier
    // test must not survive.
    GL::invalidateStateCache();
    Mat4 ortho;
    // With the viewport below, one unit is one pixel and the origin is at the lower left, so
    // positions match readPixel coordinates.
    Mat4::createOrthographicOffCenter(0, kWidth, 0, kHeight, -1024, 1024, &ortho);
    Director::getInstance()->loadMatrix(MatrixStackType::MATRIX_STACK_PROJECTION, ortho);
    Director::getInstance()->loadIdentityMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW);
    glViewport(0, 0, kWidth, kHeight);
    renderer = std::make_unique<Renderer>();
    renderer->initGLView();
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void RendererTest::TearDown()
{
    // The renderer goes before the caches, and program states before the programs they use.
    renderer.reset();
    GLProgramStateCache::destroyInstance();
    GLProgramCache::destroyInstance();
    RenderState::finalize();
    HeadlessGLTest::TearDown();
}

Texture2D* makeSolidTexture(Color4B color)
{
    // The caller owns the new texture. Its single pixel gives the same colour at any texture
    // coordinate.
    auto* texture = new Texture2D();
    unsigned char pixel[4] = {color.r, color.g, color.b, color.a};
    texture->initWithData(pixel, 4, Texture2D::PixelFormat::RGBA8888, 1, 1, Size(1, 1));
    return texture;
}

SpriteQuad makeQuad(float x, float y, float w, float h, Color4B color)
{
    SpriteQuad q;
    // Positions grow upwards but v grows downwards: the top edge, y + h, has v 0.
    q.tl = VertexPosColorUV{Vec3(x, y + h, 0), color, Tex2F(0, 0)};
    q.bl = VertexPosColorUV{Vec3(x, y, 0), color, Tex2F(0, 1)};
    q.tr = VertexPosColorUV{Vec3(x + w, y + h, 0), color, Tex2F(1, 0)};
    q.br = VertexPosColorUV{Vec3(x + w, y, 0), color, Tex2F(1, 1)};
    return q;
}

void drawRect(GLProgramState* state, float x, float y, float w, float h, Color4B color)
{
    SpriteQuad q = makeQuad(x, y, w, h, color);
    state->setVertexAttribPointer(GLProgram::ATTRIBUTE_NAME_POSITION, 3, GL_FLOAT, GL_FALSE, sizeof(VertexPosColorUV),
                                  &q.tl.vertices);
    state->setVertexAttribPointer(GLProgram::ATTRIBUTE_NAME_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE,
                                  sizeof(VertexPosColorUV), &q.tl.colors);
    state->setVertexAttribPointer(GLProgram::ATTRIBUTE_NAME_TEX_COORD, 2, GL_FLOAT, GL_FALSE,
                                  sizeof(VertexPosColorUV), &q.tl.texCoords);
    // With no buffer bound, GL takes attribute pointers as client memory addresses, not buffer
    // offsets.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    state->apply(Mat4::IDENTITY);
    // Reads the local quad directly, so it must run before q goes out of scope.
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

GLProgramState* batchProgramState()
{
    return GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP);
}

} // namespace rooktest
