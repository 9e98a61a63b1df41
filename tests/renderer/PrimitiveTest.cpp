// Vertex and index buffers, vertex data streams and primitives drawn through a primitive command,
// indexed (32-bit) and not, read back from the surface.
#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include "rook/renderer/GLProgram.h"
#include "rook/renderer/GLProgramState.h"
#include "rook/renderer/IndexBuffer.h"
#include "rook/renderer/Primitive.h"
#include "rook/renderer/PrimitiveCommand.h"
#include "rook/renderer/VertexBuffer.h"
#include "rook/renderer/VertexData.h"
#include "tests/renderer/RenderTestSupport.h"

using namespace rook;
using rooktest::RGBA;
using rooktest::readPixel;

namespace {

using PrimitiveTest = rooktest::RendererTest;

// Builds a quad 32 wide and 64 high with its left edge at x. All four corners go into one
// interleaved buffer that both streams read, each at its own offset; the texture coordinates are
// uploaded too, but no stream describes them.
VertexData* quadData(float x, Color4B color)
{
    SpriteQuad q = rooktest::makeQuad(x, 0, 32, 64, color);
    VertexBuffer* vb = VertexBuffer::create(sizeof(VertexPosColorUV), 4);
    // Reads four vertices on from tl, so the corners must lie in memory as tl, bl, tr, br.
    EXPECT_TRUE(vb->updateVertices(&q.tl, 4, 0));
    VertexData* data = VertexData::create();
    VertexStreamAttribute position;
    position._semantic = GLProgram::VERTEX_ATTRIB_POSITION;
    position._type = GL_FLOAT;
    position._size = 3;
    position._offset = 0;
    VertexStreamAttribute colour;
    colour._semantic = GLProgram::VERTEX_ATTRIB_COLOR;
    colour._type = GL_UNSIGNED_BYTE;
    colour._size = 4;
    // The colour follows three position floats: 3 * 4 = 12 bytes. Normalizing turns a byte of 255
    // into 1.0 in the shader.
    colour._offset = 12;
    colour._normalize = true;
    EXPECT_TRUE(data->setStream(vb, position));
    EXPECT_TRUE(data->setStream(vb, colour));
    EXPECT_FALSE(data->setStream(nullptr, colour));
    return data;
}

} // namespace

TEST_F(PrimitiveTest, IndexedAndPlainPrimitivesDraw)
{
    GLProgramState* state = GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_COLOR);
    ASSERT_NE(state, nullptr);

    IndexBuffer* ib = IndexBuffer::create(IndexBuffer::IndexType::INDEX_TYPE_UINT_32, 6);
    ASSERT_NE(ib, nullptr);
    // Two triangles, tl bl tr and br tr bl, share the edge between bl and tr; both run
    // counterclockwise.
    const uint32_t indices[6] = {0, 1, 2, 3, 2, 1};
    ASSERT_TRUE(ib->updateIndices(indices, 6, 0));
    Primitive* indexed = Primitive::create(quadData(0, Color4B(255, 0, 0, 255)), ib, GL_TRIANGLES);
    ASSERT_NE(indexed, nullptr);
    indexed->setCount(6);

    // Without indices: tl, bl, tr, br as a strip.
    Primitive* plain = Primitive::create(quadData(32, Color4B(0, 0, 255, 255)), nullptr, GL_TRIANGLE_STRIP);
    ASSERT_NE(plain, nullptr);
    plain->setCount(4);
    EXPECT_EQ(nullptr, Primitive::create(nullptr, nullptr, GL_TRIANGLES));

    PrimitiveCommand a, b;
    a.init(0, 0, state, BlendFunc::DISABLE, indexed, Mat4::IDENTITY, 0);
    b.init(0, 0, state, BlendFunc::DISABLE, plain, Mat4::IDENTITY, 0);
    // Commands are queued by address, so both must live until render() has run. The quads span x 0
    // to 32 and 32 to 64, so neither covers the pixel read from the other.
    renderer->addCommand(&a);
    renderer->addCommand(&b);
    renderer->render();
    EXPECT_EQ((RGBA{255, 0, 0, 255}), readPixel(16, 32));
    EXPECT_EQ((RGBA{0, 0, 255, 255}), readPixel(48, 32));
}

TEST_F(PrimitiveTest, BufferUpdatesAreClampedToTheBuffer)
{
    VertexBuffer* vb = VertexBuffer::create(4, 10);
    ASSERT_NE(vb, nullptr);
    const uint32_t data[5] = {1, 2, 3, 4, 5};
    EXPECT_TRUE(vb->updateVertices(data, 5, -3));
    // Five vertices from 8 would end at 13 in a buffer of 10: only two fit, yet the call reports
    // success.
    EXPECT_TRUE(vb->updateVertices(data, 5, 8));
    EXPECT_FALSE(vb->updateVertices(nullptr, 5, 0));
    EXPECT_FALSE(vb->updateVertices(data, 0, 0));
    EXPECT_EQ(nullptr, VertexBuffer::create(0, 10));
    EXPECT_EQ(nullptr, IndexBuffer::create(IndexBuffer::IndexType::INDEX_TYPE_SHORT_16, 0));
    // GL records an error for a write outside a buffer's storage, so this also checks the ranges
    // that reached it.
    EXPECT_EQ(GL_NO_ERROR, glGetError());
}
