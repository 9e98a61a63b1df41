// Texture atlases: quads written, moved and removed by index, resizing, and a run of quads drawn
// with one call through a batch command and read back.
#include <gtest/gtest.h>

#include <string>

#include "rook/renderer/BatchCommand.h"
#include "rook/renderer/GLProgram.h"
#include "rook/renderer/GLProgramCache.h"
#include "rook/renderer/Texture2D.h"
#include "rook/renderer/TextureAtlas.h"
#include "tests/renderer/RenderTestSupport.h"

using namespace rook;
using rooktest::RGBA;
using rooktest::readPixel;

namespace {

using TextureAtlasTest = rooktest::RendererTest;

// A quad tagged by its first x coordinate.
SpriteQuad tagged(float tag) { return rooktest::makeQuad(tag, 0, 1, 1); }

std::string order(TextureAtlas& atlas)
{
    std::string s;
    for (int64_t i = 0; i < atlas.getTotalQuads(); ++i) s += static_cast<char>('A' + static_cast<int>(atlas.getQuads()[i].bl.vertices.x));
    return s;
}

} // namespace

TEST_F(TextureAtlasTest, QuadsAreWrittenMovedAndRemovedByIndex)
{
    TextureAtlas atlas;
    ASSERT_TRUE(atlas.initWithTexture(nullptr, 10));
    for (int i = 0; i < 5; ++i) {
        SpriteQuad q = tagged(static_cast<float>(i));
        atlas.updateQuad(&q, i);
    }
    EXPECT_EQ("ABCDE", order(atlas));
    atlas.moveQuadBlock(3, 1, 1);
    EXPECT_EQ("ADBCE", order(atlas));
    atlas.moveQuadBlock(1, 1, 3);
    EXPECT_EQ("ABCDE", order(atlas));
    atlas.moveQuadBlock(1, 1, 3);
    EXPECT_EQ("ACDBE", order(atlas));

    SpriteQuad z = tagged(25);
    atlas.insertQuad(&z, 0);
    EXPECT_EQ("ZACDBE", order(atlas));
    atlas.removeQuadAtIndex(0);
    atlas.removeQuadsAtIndex(1, 2);
    EXPECT_EQ("ABE", order(atlas));

    SpriteQuad f = tagged(5);
    atlas.updateQuad(&f, 5);
    EXPECT_EQ(6, atlas.getTotalQuads());

    ASSERT_TRUE(atlas.resizeCapacity(4));
    EXPECT_EQ(4, atlas.getCapacity());
    EXPECT_EQ(4, atlas.getTotalQuads());
    EXPECT_EQ(13, atlas.getIndices()[23]);  // quad 3: 12, 13, 14, 15, 14, 13

    TextureAtlas empty;
    EXPECT_TRUE(empty.initWithTexture(nullptr, 0));
    EXPECT_EQ("<TextureAtlas | totalQuads = 0>", empty.getDescription());
}

// An atlas holds at most 2^24 quads: one more is refused, at the start and by a resize, which
// leaves the atlas as it was. (2^24 itself is 1.5 GiB of quads, too much to ask in a test.)
TEST_F(TextureAtlasTest, OneQuadPastTheMostIsRefused)
{
    const int64_t onePast = (int64_t{1} << 24) + 1;
    TextureAtlas refused;
    EXPECT_FALSE(refused.initWithTexture(nullptr, onePast));
    EXPECT_EQ(0, refused.getCapacity());

    TextureAtlas atlas;
    ASSERT_TRUE(atlas.initWithTexture(nullptr, 3));
    for (int i = 0; i < 3; ++i) {
        SpriteQuad q = tagged(static_cast<float>(i));
        atlas.updateQuad(&q, i);
    }
    EXPECT_FALSE(atlas.resizeCapacity(onePast));
    EXPECT_EQ(3, atlas.getCapacity());
    EXPECT_EQ("ABC", order(atlas));
    EXPECT_EQ(9, atlas.getIndices()[17]); // quad 2: 8, 9, 10, 11, 10, 9
    ASSERT_TRUE(atlas.resizeCapacity(4));
    EXPECT_EQ("ABC", order(atlas));
}

TEST_F(TextureAtlasTest, BatchCommandDrawsTheAtlasInOneCall)
{
    Texture2D* red = rooktest::makeSolidTexture(Color4B(255, 0, 0, 255));
    TextureAtlas atlas;
    ASSERT_TRUE(atlas.initWithTexture(red, 4));
    SpriteQuad left = rooktest::makeQuad(0, 0, 16, 16);
    SpriteQuad right = rooktest::makeQuad(48, 48, 16, 16);
    atlas.updateQuad(&left, 0);
    atlas.updateQuad(&right, 1);

    GLProgram* program = GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR);
    BatchCommand cmd;
    cmd.init(0, program, BlendFunc::DISABLE, &atlas, Mat4::IDENTITY, 0);
    renderer->addCommand(&cmd);
    renderer->render();
    EXPECT_EQ((RGBA{255, 0, 0, 255}), readPixel(8, 8));
    EXPECT_EQ((RGBA{255, 0, 0, 255}), readPixel(56, 56));
    EXPECT_EQ((RGBA{0, 0, 0, 255}), readPixel(32, 32));

    atlas.removeAllQuads();
    glClear(GL_COLOR_BUFFER_BIT);
    renderer->addCommand(&cmd);
    renderer->render();
    EXPECT_EQ((RGBA{0, 0, 0, 255}), readPixel(8, 8));
    red->release();
}
