/*
 * Follows an image from base64 text to a sprite's texture, with and without the texture cache. The
 * helpers build a PNG in memory and encode it, so no image file is needed. The uncached path must
 * leave the texture to the sprite alone, while the cached path must file it under the caller's key
 * and reuse it. Text that yields no image must give null on both paths and leave the cache without
 * an entry.
 */
#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <cstdlib>
#include <string>

#include "rook/foundation/Base64.h"
#include "rook/foundation/Director.h"
#include "rook/foundation/Utils.h"
#include "rook/renderer/Texture2D.h"
#include "rook/renderer/TextureCache.h"
#include "rook/scene/Sprite.h"
#include "tests/support/DirectorFixture.h"
#include "tests/support/ImageEncoders.h"

using namespace rook;

namespace {

std::string base64Of(const rooktest::Bytes& bytes)
{
    // base64Encode allocates the text and the caller frees it, so it is copied into a string
    // first.
    char* text = nullptr;
    int length = base64Encode(bytes.data(), static_cast<unsigned int>(bytes.size()), &text);
    std::string out(text, length);
    std::free(text);
    return out;
}

// A width x height RGBA PNG of one colour, as base64 text.
std::string pngBase64(int width, int height)
{
    rooktest::Bytes pixels;
    for (int i = 0; i < width * height; ++i)
        pixels.insert(pixels.end(), {200, 100, 50, 255});
    return base64Of(rooktest::encodePng(pixels, width, height, 4));
}

GLint magFilterOf(Texture2D* texture)
{
    // The filter is read from whichever texture is bound, so this one is bound first, and it stays
    // bound afterwards.
    glBindTexture(GL_TEXTURE_2D, texture->getName());
    GLint filter = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &filter);
    return filter;
}

class SpriteFromBase64Test : public rooktest::DirectorFixture {
protected:
};

} // namespace

TEST_F(SpriteFromBase64Test, SpriteShowsTheDecodedImageWithNearestSamplingAndNothingCached)
{
    // Unequal sides, so that a swap of width and height would show.
    const std::string text = pngBase64(6, 4);
    Sprite* sprite = utils::createSpriteFromBase64(text.c_str());
    ASSERT_NE(sprite, nullptr);
    Texture2D* texture = sprite->getTexture();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getPixelsWide(), 6);
    EXPECT_EQ(texture->getPixelsHigh(), 4);
    EXPECT_EQ(texture->getReferenceCount(), 1u) << "held by the sprite alone";
    EXPECT_EQ(magFilterOf(texture), GL_NEAREST);
    EXPECT_TRUE(sprite->getContentSize().equals(Size(6, 4)));
    const std::string info = director->getTextureCache()->getCachedTextureInfo();
    EXPECT_NE(info.find("dumpDebugInfo: 0 textures"), std::string::npos) << info;
}

TEST_F(SpriteFromBase64Test, CachedSpritesShareTheTextureUnderTheKey)
{
    TextureCache* cache = director->getTextureCache();
    ASSERT_NE(cache, nullptr);
    const std::string text = pngBase64(3, 5);
    Sprite* first = utils::createSpriteFromBase64Cached(text.c_str(), "avatar");
    ASSERT_NE(first, nullptr);
    Texture2D* cached = cache->getTextureForKey("avatar");
    ASSERT_NE(cached, nullptr);
    EXPECT_EQ(first->getTexture(), cached);
    EXPECT_EQ(cached->getPixelsWide(), 3);

    // Under a known key the text is not even decoded.
    Sprite* second = utils::createSpriteFromBase64Cached("not base64 at all", "avatar");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->getTexture(), cached);
}

TEST_F(SpriteFromBase64Test, UndecodableTextGivesNull)
{
    // The same key serves each bad text: had one failure stored something under it, the next
    // cached call would find that and return a sprite instead of null.
    const char* bad[] = {"", "@@@@", "aGVsbG8gd29ybGQ=" /* "hello world": no image */, "QQ=" /* dangling */};
    for (const char* text : bad) {
        EXPECT_EQ(utils::createSpriteFromBase64(text), nullptr) << text;
        EXPECT_EQ(utils::createSpriteFromBase64Cached(text, "key"), nullptr) << text;
    }
    EXPECT_EQ(utils::createSpriteFromBase64(nullptr), nullptr);
    EXPECT_EQ(director->getTextureCache()->getTextureForKey("key"), nullptr);
}
