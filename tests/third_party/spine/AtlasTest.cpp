// Atlas text: pages, regions, texture coordinates, the loader's part, and refused text.
#include <gtest/gtest.h>

#include "tests/third_party/spine/SpineTestSupport.h"
#include "third_party/spine/Atlas.h"
#include "third_party/spine/RegionAttachment.h"

using spine::Atlas;
using spine::AtlasFilter;
using spine::AtlasWrap;
using spinetest::RecordingLoader;

namespace {

// The records leave out different entries to reach the defaults: "turned" has no orig, "alone" no
// rotate or index, and the second page no size. The blank line ends the first page, so the next
// name starts a page and not a region.
const char* const kTwoPages = R"(
first.png
size: 100, 50
format: RGBA8888
filter: Linear, MipMapLinearLinear
repeat: xy
plain
  rotate: false
  xy: 10, 20
  size: 30, 20
  orig: 40, 24
  offset: 2, 3
  index: -1
turned
  rotate: true
  xy: 50, 0
  size: 20, 10
  index: 4

second.png
format: RGBA8888
filter: Nearest, Nearest
repeat: none
alone
  xy: 0, 0
  size: 64, 32
)";

} // namespace

TEST(SpineAtlas, PagesRegionsAndTextureCoordinates)
{
    // The test holds its own share of the loader, so the counts can still be read after the atlas
    // is gone.
    auto loader = std::make_shared<RecordingLoader>();
    std::string error;
    {
        // The atlas lives only in this inner block, and so do the pages and regions that the
        // references and pointers below refer to.
        std::shared_ptr<Atlas> atlas = Atlas::parse(kTwoPages, "dir/", loader, &error);
        ASSERT_TRUE(atlas) << error;
        // Parsing itself asks for the images, one per page in the order of the text, with the
        // directory put in front of the name.
        EXPECT_EQ(loader->loaded, (std::vector<std::string>{"dir/first.png", "dir/second.png"}));
        ASSERT_EQ(atlas->getPages().size(), 2u);
        const spine::AtlasPage& first = *atlas->getPages()[0];
        EXPECT_EQ(first.width, 100);
        EXPECT_EQ(first.height, 50);
        // The first filter named is for shrinking, the second for enlarging.
        EXPECT_EQ(first.minFilter, AtlasFilter::Linear);
        EXPECT_EQ(first.magFilter, AtlasFilter::MipMapLinearLinear);
        EXPECT_EQ(first.wrapU, AtlasWrap::Repeat);
        EXPECT_EQ(first.wrapV, AtlasWrap::Repeat);
        const spine::AtlasPage& second = *atlas->getPages()[1];
        EXPECT_EQ(second.width, loader->imageWidth) << "no size in the text: the image's";
        EXPECT_EQ(second.wrapU, AtlasWrap::ClampToEdge);

        const spine::AtlasRegion* plain = atlas->findRegion("plain");
        ASSERT_NE(plain, nullptr);
        EXPECT_EQ(plain->page, &first);
        EXPECT_FALSE(plain->rotate);
        EXPECT_EQ(plain->originalWidth, 40);
        EXPECT_EQ(plain->offsetY, 3);
        // Coordinates are pixels over the page size, with v running down: 10 / 100 and 20 / 50 for
        // the near corner, (10 + 30) / 100 and (20 + 20) / 50 for the far one. They span the
        // stored 30 x 20, not the original 40 x 24.
        EXPECT_FLOAT_EQ(plain->u, 0.1f);
        EXPECT_FLOAT_EQ(plain->v, 0.4f);
        EXPECT_FLOAT_EQ(plain->u2, 0.4f);
        EXPECT_FLOAT_EQ(plain->v2, 0.8f);

        const spine::AtlasRegion* turned = atlas->findRegion("turned");
        ASSERT_NE(turned, nullptr);
        EXPECT_TRUE(turned->rotate);
        EXPECT_EQ(turned->index, 4);
        EXPECT_EQ(turned->originalWidth, 20) << "no orig: the size";
        // Stored turned: 10 pixels wide and 20 high in the page.
        EXPECT_FLOAT_EQ(turned->u2, 0.6f);
        // Width and height change places for a turned region: u2 is (50 + 10) / 100 and v2 is (0 +
        // 20) / 50.
        EXPECT_FLOAT_EQ(turned->v2, 0.4f);

        const spine::AtlasRegion* alone = atlas->findRegion("alone");
        ASSERT_NE(alone, nullptr);
        EXPECT_EQ(alone->page, &second);
        // With no size in the text, the 64 pixels are divided by the width the loader reported, so
        // 0.5 holds only while that width is 128.
        EXPECT_FLOAT_EQ(alone->u2, 0.5f);
        EXPECT_EQ(atlas->findRegion("missing"), nullptr);
        EXPECT_EQ(loader->unloaded, 0);
    }
    EXPECT_EQ(loader->unloaded, 2) << "pages unloaded with the atlas";
}

TEST(SpineAtlas, RefusedTextNamesItsLine)
{
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {"p.png\nsize: 0, 5\n", "atlas line 2: bad page size"},
        {"p.png\nsize: a, b\n", "atlas line 2: bad page size"},
        {"p.png\nsize: 4, 4, 4\n", "atlas line 2: bad page size"},
        {"p.png\nfilter: Linear\n", "atlas line 2: bad filter"},
        {"p.png\nfilter: Soft, Linear\n", "atlas line 2: bad filter"},
        {"p.png\nr\n  xy: 1\n", "atlas line 3: bad position"},
        {"p.png\nr\n  xy: -1, 0\n", "atlas line 3: bad position"},
        {"p.png\nr\n  size: -1, 2\n", "atlas line 3: bad size"},
        {"p.png\nr\n  orig: 99999999999, 2\n", "atlas line 3: bad orig"},
        {"p.png\nr\n  index: x\n", "atlas line 3: bad index"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(Atlas::parse(c.text, "", nullptr, &error), nullptr) << c.text;
        // Searching backwards from position 0 can match only at the very start, so this is a
        // prefix test: the message may go on with further detail.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.text << " gave " << error;
    }
    std::string error;
    auto empty = Atlas::parse("", "", nullptr, &error);
    ASSERT_TRUE(empty);
    // An atlas without pages is a valid result, so a non-null pointer alone does not promise a
    // page to index.
    EXPECT_TRUE(empty->getPages().empty());
}

// Corners of region attachments in their bone's space, for regions whose blank borders the atlas
// cut off, scaled and turned attachments, and their texture coordinates.
TEST(SpineAtlas, RegionAttachmentCornersAndCoordinates)
{
    std::string error;
    // The page size is in the text, so texture coordinates can be worked out without a loader.
    auto atlas = Atlas::parse(R"(p.png
size: 64, 64
full
  xy: 0, 0
  size: 32, 32
trimmed
  xy: 32, 0
  size: 16, 8
  orig: 32, 32
  offset: 4, 20
turned
  rotate: true
  xy: 0, 32
  size: 32, 16
)",
                              "", nullptr, &error);
    ASSERT_TRUE(atlas) << error;
    struct Case {
        const char* region;
        // Width and height are the size of the whole untrimmed image before scaling. In the second
        // case the half width is 16 * 2 = 32 around x = 5, giving -27 and 37, and the half height
        // is 16 * 0.5 = 8 around y = -5, giving -13 and 3.
        float x, y, rotation, scaleX, scaleY, width, height;
        float corners[8]; // bottom-left, top-left, top-right, bottom-right
    } cases[] = {
        {"full", 0, 0, 0, 1, 1, 32, 32, {-16, -16, -16, 16, 16, 16, 16, -16}},
        {"full", 5, -5, 0, 2, 0.5f, 32, 32, {-27, -13, -27, 3, 37, 3, 37, -13}},
        {"full", 0, 0, 90, 1, 1, 20, 10, {5, -10, -5, -10, -5, 10, 5, 10}},
        // 64 x 64 on screen for a 32 x 32 image: two units a pixel; the kept 16 x 8 pixels start
        // 4 from the left and 20 from the bottom.
        {"trimmed", 0, 0, 0, 1, 1, 64, 64, {-24, 8, -24, 24, 8, 24, 8, 8}},
    };
    for (const Case& c : cases) {
        spine::RegionAttachment attachment(c.region);
        attachment.x = c.x, attachment.y = c.y, attachment.rotation = c.rotation;
        attachment.scaleX = c.scaleX, attachment.scaleY = c.scaleY;
        attachment.width = c.width, attachment.height = c.height;
        // The region is set after the placement fields and the corners are read after both, with
        // no separate update call between. For "trimmed" the left edge is -32 + 4 * 2 = -24 and
        // the bottom -32 + 20 * 2 = 8.
        attachment.setRegion(atlas->findRegion(c.region));
        for (int i = 0; i < 8; ++i)
            EXPECT_NEAR(attachment.getOffset()[i], c.corners[i], 1e-4) << c.region << " rotation " << c.rotation << " value " << i;
    }
    spine::RegionAttachment plain("full");
    plain.setRegion(atlas->findRegion("full"));
    // Same corner order as above, so the bottom-left comes first and has the larger v: 32 / 64 =
    // 0.5.
    const float plainUVs[8] = {0, 0.5f, 0, 0, 0.5f, 0, 0.5f, 0.5f};
    spine::RegionAttachment turned("turned");
    turned.setRegion(atlas->findRegion("turned"));
    // Stored a quarter turn counter-clockwise in 16 x 32 pixels at (0, 32): the image's
    // bottom-left corner is the stored rectangle's bottom-right, its top-left the stored
    // bottom-left.
    const float turnedUVs[8] = {0.25f, 1, 0, 1, 0, 0.5f, 0.25f, 0.5f};
    for (int i = 0; i < 8; ++i) {
        EXPECT_FLOAT_EQ(plain.getUVs()[i], plainUVs[i]) << i;
        EXPECT_FLOAT_EQ(turned.getUVs()[i], turnedUVs[i]) << i;
    }
}
