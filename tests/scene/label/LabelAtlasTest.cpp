// Character-map labels and their atlas node, drawn by the director and read back: each
// character shows its cell of a map generated here, from a texture, an image file or a
// property list describing the map.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rook/foundation/Director.h"
#include "rook/renderer/Texture2D.h"
#include "rook/renderer/TextureAtlas.h"
#include "rook/scene/AtlasNode.h"
#include "rook/scene/label/Label.h"
#include "rook/scene/label/LabelAtlas.h"
#include "tests/support/InkCounter.h"
#include "tests/support/ImageEncoders.h"
#include "tests/support/TempDir.h"

using namespace rook;
using rooktest::RGBA;

namespace {

// The map: 2 x 2 cells of 8 x 8 texels for '0', '1' (top row) and '2', '3' (bottom row).
constexpr int kCellSize = 8;
const RGBA kCells[4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 0, 255}};
const RGBA kBlack{0, 0, 0, 255};

// Each texel is drawn kZoom x kZoom pixels.
constexpr float kZoom = 4.0f;
const Vec2 kOrigin(100.0f, 200.0f);

std::vector<unsigned char> mapTexels()
{
    std::vector<unsigned char> texels;
    for (int y = 0; y < 2 * kCellSize; ++y) {
        for (int x = 0; x < 2 * kCellSize; ++x) {
            const RGBA& c = kCells[(y / kCellSize) * 2 + x / kCellSize];
            texels.insert(texels.end(), {c.r, c.g, c.b, c.a});
        }
    }
    return texels;
}

Texture2D* mapTexture()
{
    const std::vector<unsigned char> texels = mapTexels();
    auto* texture = new Texture2D();
    EXPECT_TRUE(texture->initWithData(texels.data(), static_cast<ssize_t>(texels.size()),
                                      Texture2D::PixelFormat::RGBA8888, 2 * kCellSize, 2 * kCellSize,
                                      Size(2 * kCellSize, 2 * kCellSize)));
    texture->autorelease();
    return texture;
}

class LabelAtlasTest : public rooktest::InkTest {
protected:
    void place(LabelAtlas* label)
    {
        ASSERT_NE(label, nullptr);
        label->getTexture()->setAliasTexParameters();
        label->setAnchorPoint(Vec2::ZERO);
        label->setPosition(kOrigin);
        label->setScale(kZoom);
    }
    // The colour drawn in the middle of the n-th character's cell.
    RGBA cellColour(int n)
    {
        const float cell = kCellSize * kZoom;
        return pixel(static_cast<int>(kOrigin.x + (n + 0.5f) * cell), static_cast<int>(kOrigin.y + cell / 2));
    }
    void expectCells(const std::vector<RGBA>& expected)
    {
        for (size_t i = 0; i < expected.size(); ++i)
            EXPECT_TRUE(rooktest::near(cellColour(static_cast<int>(i)), expected[i], 2))
                << "character " << i << ": " << cellColour(static_cast<int>(i));
    }

    rooktest::TempDir dir;
};

} // namespace

TEST_F(LabelAtlasTest, EachCharacterShowsItsCellAndUnknownOnesStayEmpty)
{
    LabelAtlas* label = LabelAtlas::create();
    ASSERT_NE(label, nullptr);
    ASSERT_TRUE(label->initWithString("3201", mapTexture(), kCellSize, kCellSize, '0'));
    EXPECT_EQ(label->getItemsPerRow(), 2);
    EXPECT_EQ(label->getItemsPerColumn(), 2);
    EXPECT_TRUE(label->getContentSize().equals(Size(4 * kCellSize, kCellSize)));
    place(label);
    show(label);
    expectCells({kCells[3], kCells[2], kCells[0], kCells[1]});

    // Longer than the atlas was made for; characters before and after the map draw nothing.
    label->setString("1 0/3x4");
    EXPECT_EQ(label->getString(), "1 0/3x4");
    EXPECT_TRUE(label->getContentSize().equals(Size(7 * kCellSize, kCellSize)));
    EXPECT_GE(label->getTextureAtlas()->getCapacity(), 7);
    EXPECT_EQ(label->getQuadsToDraw(), 7);
    frame();
    expectCells({kCells[1], kBlack, kCells[0], kBlack, kCells[3], kBlack, kBlack});

    // Colour tints the quads (the texture is not premultiplied: the colour is used as set).
    label->setColor(Color3B(255, 0, 0));
    frame();
    expectCells({kBlack, kBlack, kCells[0], kBlack, RGBA{255, 0, 0, 255}});
}

TEST_F(LabelAtlasTest, MapFromAnImageFileAndFromAPropertyList)
{
    const rooktest::Bytes png = rooktest::encodePng(mapTexels(), 2 * kCellSize, 2 * kCellSize, 4);
    const std::string image = dir.write("maps/digits.png", std::string(png.begin(), png.end()));

    LabelAtlas* fromFile = LabelAtlas::create("0123", image, kCellSize, kCellSize, '0');
    place(fromFile);
    show(fromFile);
    expectCells({kCells[0], kCells[1], kCells[2], kCells[3]});

    const std::string plist = dir.write("maps/digits.plist", R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
    <key>version</key><integer>1</integer>
    <key>textureFilename</key><string>digits.png</string>
    <key>itemWidth</key><integer>8</integer>
    <key>itemHeight</key><integer>8</integer>
    <key>firstChar</key><integer>49</integer>
</dict>
</plist>
)");
    // The first cell is '1' here.
    LabelAtlas* fromPlist = LabelAtlas::create("3210", plist);
    ASSERT_NE(fromPlist, nullptr);
    EXPECT_EQ(fromPlist->getStartCharMap(), '1');
    place(fromPlist);
    show(fromPlist);
    expectCells({kCells[2], kCells[1], kCells[0], kBlack});
}

TEST_F(LabelAtlasTest, BadMapsMakeNoLabel)
{
    EXPECT_EQ(LabelAtlas::create("1", dir.path() + "missing.png", 8, 8, '0'), nullptr);
    EXPECT_EQ(LabelAtlas::create("1", dir.path() + "missing.plist"), nullptr);
    const std::string wrongVersion = dir.write("v2.plist", R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>version</key><integer>2</integer>
<key>textureFilename</key><string>digits.png</string><key>itemWidth</key><integer>8</integer>
<key>itemHeight</key><integer>8</integer><key>firstChar</key><integer>48</integer></dict></plist>
)");
    EXPECT_EQ(LabelAtlas::create("1", wrongVersion), nullptr);
    LabelAtlas* label = LabelAtlas::create();
    EXPECT_FALSE(label->initWithString("1", mapTexture(), 0, 8, '0'));
    EXPECT_FALSE(label->initWithString("1", static_cast<Texture2D*>(nullptr), 8, 8, '0'));
    // An uninitialised label keeps its text and draws nothing.
    label->setString("12");
    EXPECT_EQ(label->getString(), "12");
    label->setPosition(kOrigin);
    show(label);
    EXPECT_EQ(ink(0, 0, kViewWidth, kViewHeight).count, 0);
    EXPECT_EQ(AtlasNode::create(dir.path() + "missing.png", 8, 8, 4), nullptr);
}

TEST_F(LabelAtlasTest, AtlasNodeCountsItemsAndPremultipliesItsColour)
{
    std::vector<unsigned char> texels(256 * 64 * 4, 255);
    auto* texture = new Texture2D();
    ASSERT_TRUE(texture->initWithData(texels.data(), static_cast<ssize_t>(texels.size()),
                                      Texture2D::PixelFormat::RGBA8888, 256, 64, Size(256, 64)));
    texture->autorelease();
    LabelAtlas* node = LabelAtlas::create();
    ASSERT_TRUE(node->initWithString("", texture, 24, 32, ' '));
    EXPECT_EQ(node->getItemsPerRow(), 10);
    EXPECT_EQ(node->getItemsPerColumn(), 2);
    EXPECT_EQ(node->getBlendFunc(), BlendFunc::ALPHA_NON_PREMULTIPLIED);
    EXPECT_FALSE(node->isOpacityModifyRGB());

    // As with a premultiplied texture: the colour given to the node is scaled by the opacity.
    node->setOpacityModifyRGB(true);
    node->setOpacity(128);
    node->setColor(Color3B(255, 255, 255));
    EXPECT_EQ(node->getColor(), Color3B(255, 255, 255));
    EXPECT_EQ(node->getDisplayedColor(), Color3B(128, 128, 128));
    node->setOpacity(255);
    EXPECT_EQ(node->getDisplayedColor(), Color3B(255, 255, 255));
    node->setOpacityModifyRGB(false);
    node->setOpacity(128);
    EXPECT_EQ(node->getDisplayedColor(), Color3B(255, 255, 255));
}

TEST_F(LabelAtlasTest, LabelDrawsFromACharacterMapUntilGivenASystemFont)
{
    Texture2D* texture = mapTexture();
    texture->setAliasTexParameters();
    Label* label = Label::createWithCharMap(texture, kCellSize, kCellSize, '0');
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getLabelType(), Label::LabelType::CHARMAP);
    label->setString("213");
    EXPECT_TRUE(label->getContentSize().equals(Size(3 * kCellSize, kCellSize)));
    EXPECT_EQ(label->getRenderingFontSize(), kCellSize);
    label->setAnchorPoint(Vec2::ZERO);
    label->setPosition(kOrigin);
    label->setScale(kZoom);
    show(label);
    expectCells({kCells[2], kCells[1], kCells[3]});
    // Its letters come from the map's atlas like any atlas-drawn label's; one outside the map
    // keeps its cell empty.
    ASSERT_NE(label->getFontAtlas(), nullptr);
    EXPECT_NE(label->getLetter(2), nullptr);
    label->setString("2x3");
    EXPECT_TRUE(label->getContentSize().equals(Size(3 * kCellSize, kCellSize)));
    EXPECT_EQ(label->getLetter(1), nullptr);
    frame();
    expectCells({kCells[2], kBlack, kCells[3]});

    label->setSystemFontName("Arial");
    EXPECT_EQ(label->getLabelType(), Label::LabelType::STRING_TEXTURE);
    frame();
    // Now drawn as white text: no map colours remain.
    EXPECT_EQ(ink(0, 0, kViewWidth, kViewHeight, [](const RGBA& p) { return p.r != p.g || p.g != p.b; }).count, 0);
    EXPECT_GT(ink(0, 0, kViewWidth, kViewHeight).count, 20);

    EXPECT_EQ(Label::createWithCharMap(dir.path() + "missing.png", 8, 8, '0'), nullptr);
    EXPECT_EQ(Label::createWithCharMap(dir.path() + "missing.plist"), nullptr);
    // A failed switch keeps the label as it was.
    EXPECT_FALSE(label->setCharMap(static_cast<Texture2D*>(nullptr), 8, 8, '0'));
    EXPECT_EQ(label->getLabelType(), Label::LabelType::STRING_TEXTURE);
}
