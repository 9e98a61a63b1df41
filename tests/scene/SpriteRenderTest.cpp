// Sprites drawn by the director on the real GL and read back: the texture's pixels at the
// sprite's place, mirrored when flipped, and a frame stored turned in its sheet shown upright.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "rook/foundation/Director.h"
#include "rook/renderer/Renderer.h"
#include "rook/renderer/Texture2D.h"
#include "rook/renderer/TextureCache.h"
#include "rook/scene/Scene.h"
#include "rook/scene/Sprite.h"
#include "rook/scene/Animation.h"
#include "rook/scene/AnimationCache.h"
#include "rook/scene/SpriteFrame.h"
#include "rook/scene/SpriteFrameCache.h"
#include "tests/support/SheetFiles.h"
#include "tests/support/DirectorFixture.h"
#include "tests/support/TempDir.h"

using namespace rook;
using rooktest::RGBA;

namespace {

// The picture the tests show: 4 x 2 texels, top row then bottom row.
const RGBA kTop[4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 0, 255}};
const RGBA kBottom[4] = {{0, 255, 255, 255}, {255, 0, 255, 255}, {255, 255, 255, 255}, {128, 64, 32, 255}};
const RGBA kFiller = {90, 90, 90, 255};

// Each texel is drawn as a kCell x kCell square.
constexpr float kCell = 20.0f;
const Vec2 kCentre(200.0f, 200.0f);

Texture2D* makeTexture(const std::vector<RGBA>& texels, int width, int height)
{
    auto* texture = new Texture2D();
    EXPECT_TRUE(texture->initWithData(texels.data(), static_cast<ssize_t>(texels.size() * 4),
                                      Texture2D::PixelFormat::RGBA8888, width, height,
                                      Size(static_cast<float>(width), static_cast<float>(height))));
    texture->setAliasTexParameters();
    texture->autorelease();
    return texture;
}

class SpriteRenderTest : public rooktest::DirectorFixture {
protected:
    // Shows the sprite alone, scaled so that each texel covers kCell points, centred at kCentre.
    void show(Sprite* sprite)
    {
        auto* scene = Scene::create();
        sprite->setPosition(kCentre);
        sprite->setScale(kCell);
        scene->addChild(sprite);
        director->setClearColor(Color4F(0, 0, 0, 1));
        director->runWithScene(scene);
        frame();
    }

    // The colour drawn at the middle of the displayed texel (column, row from the top) of a
    // 4 x 2 sprite centred at kCentre.
    RGBA cell(int column, int row)
    {
        const float left = kCentre.x - 2 * kCell, top = kCentre.y + kCell;
        return pixel(static_cast<int>(left + (column + 0.5f) * kCell), static_cast<int>(top - (row + 0.5f) * kCell));
    }

    void expectPicture(const RGBA (&top)[4], const RGBA (&bottom)[4])
    {
        // Nearest sampling of opaque texels: only rounding in the blend stage may differ.
        for (int c = 0; c < 4; ++c) {
            EXPECT_TRUE(rooktest::near(cell(c, 0), top[c], 2)) << "top " << c << ": " << cell(c, 0);
            EXPECT_TRUE(rooktest::near(cell(c, 1), bottom[c], 2)) << "bottom " << c << ": " << cell(c, 1);
        }
        // Outside the sprite the clear colour stays.
        EXPECT_TRUE(rooktest::near(pixel(static_cast<int>(kCentre.x - 2 * kCell - 5), static_cast<int>(kCentre.y)),
                                   RGBA{0, 0, 0, 255}, 1));
        EXPECT_TRUE(rooktest::near(pixel(static_cast<int>(kCentre.x), static_cast<int>(kCentre.y + kCell + 5)),
                                   RGBA{0, 0, 0, 255}, 1));
    }

    Texture2D* upright()
    {
        std::vector<RGBA> texels(kTop, kTop + 4);
        texels.insert(texels.end(), kBottom, kBottom + 4);
        return makeTexture(texels, 4, 2);
    }
};

} // namespace

TEST_F(SpriteRenderTest, DrawsTheTexturePixelsAtItsPosition)
{
    Sprite* sprite = Sprite::createWithTexture(upright());
    ASSERT_NE(sprite, nullptr);
    EXPECT_TRUE(sprite->getContentSize().equals(Size(4, 2)));
    EXPECT_EQ(sprite->getBlendFunc(), BlendFunc::ALPHA_NON_PREMULTIPLIED);
    EXPECT_FALSE(sprite->isOpacityModifyRGB());
    show(sprite);
    expectPicture(kTop, kBottom);
}

TEST_F(SpriteRenderTest, FlippedSpritesAreMirrored)
{
    const RGBA mirroredTop[4] = {kTop[3], kTop[2], kTop[1], kTop[0]};
    const RGBA mirroredBottom[4] = {kBottom[3], kBottom[2], kBottom[1], kBottom[0]};

    Sprite* sprite = Sprite::createWithTexture(upright());
    ASSERT_NE(sprite, nullptr);
    sprite->setFlippedX(true);
    show(sprite);
    expectPicture(mirroredTop, mirroredBottom);

    sprite->setFlippedX(false);
    sprite->setFlippedY(true);
    frame();
    expectPicture(kBottom, kTop);

    sprite->setFlippedX(true);
    frame();
    expectPicture(mirroredBottom, mirroredTop);
}

TEST_F(SpriteRenderTest, SubRectangleShowsOnlyThatPart)
{
    // A 6 x 4 texture with the picture at (1, 1) and filler around it.
    std::vector<RGBA> texels(6 * 4, kFiller);
    for (int c = 0; c < 4; ++c) {
        texels[1 * 6 + 1 + c] = kTop[c];
        texels[2 * 6 + 1 + c] = kBottom[c];
    }
    Sprite* sprite = Sprite::createWithTexture(makeTexture(texels, 6, 4), Rect(1, 1, 4, 2));
    ASSERT_NE(sprite, nullptr);
    show(sprite);
    expectPicture(kTop, kBottom);
}

TEST_F(SpriteRenderTest, FrameStoredRotatedInItsSheetIsShownUpright)
{
    // A 4 x 4 sheet: filler on the left half, the picture turned by 90 degrees in columns 2 and 3
    // (the picture's bottom row runs down column 2, its top row down column 3).
    std::vector<RGBA> texels(4 * 4, kFiller);
    for (int y = 0; y < 4; ++y) {
        texels[y * 4 + 2] = kBottom[y];
        texels[y * 4 + 3] = kTop[y];
    }
    Texture2D* sheet = makeTexture(texels, 4, 4);
    SpriteFrame* frame = SpriteFrame::createWithTexture(sheet, Rect(2, 0, 4, 2), true, Vec2::ZERO, Size(4, 2));
    ASSERT_NE(frame, nullptr);
    Sprite* sprite = Sprite::createWithSpriteFrame(frame);
    ASSERT_NE(sprite, nullptr);
    EXPECT_TRUE(sprite->isTextureRectRotated());
    EXPECT_TRUE(sprite->getContentSize().equals(Size(4, 2)));
    EXPECT_TRUE(sprite->isFrameDisplayed(frame));
    show(sprite);
    expectPicture(kTop, kBottom);

    const RGBA mirroredTop[4] = {kTop[3], kTop[2], kTop[1], kTop[0]};
    const RGBA mirroredBottom[4] = {kBottom[3], kBottom[2], kBottom[1], kBottom[0]};
    sprite->setFlippedX(true);
    this->frame();
    expectPicture(mirroredTop, mirroredBottom);
}

TEST_F(SpriteRenderTest, TrimmedFrameIsPlacedByItsOffsetAndColourTintsIt)
{
    // The 4 x 2 picture trimmed out of a 6 x 4 untrimmed frame, its centre one texel right and
    // one up of the untrimmed centre.
    SpriteFrame* frame = SpriteFrame::createWithTexture(upright(), Rect(0, 0, 4, 2), false, Vec2(1, 1), Size(6, 4));
    Sprite* sprite = Sprite::createWithSpriteFrame(frame);
    ASSERT_NE(sprite, nullptr);
    EXPECT_TRUE(sprite->getContentSize().equals(Size(6, 4)));
    EXPECT_TRUE(sprite->getOffsetPosition().equals(Vec2(2, 2)));
    auto* scene = Scene::create();
    sprite->setAnchorPoint(Vec2::ZERO);
    // The picture's bottom-left lands where a centred 4 x 2 sprite's would.
    sprite->setPosition(kCentre - Vec2(2 * kCell, kCell) - Vec2(2 * kCell, 2 * kCell));
    sprite->setScale(kCell);
    sprite->setColor(Color3B(255, 0, 255));
    scene->addChild(sprite);
    director->setClearColor(Color4F(0, 0, 0, 1));
    director->runWithScene(scene);
    this->frame();
    const RGBA tintedTop[4] = {{255, 0, 0, 255}, {0, 0, 0, 255}, {0, 0, 255, 255}, {255, 0, 0, 255}};
    const RGBA tintedBottom[4] = {{0, 0, 255, 255}, {255, 0, 255, 255}, {255, 0, 255, 255}, {128, 0, 32, 255}};
    expectPicture(tintedTop, tintedBottom);
}

TEST_F(SpriteRenderTest, UntexturedSpriteIsAWhiteRectangleTintedByItsColour)
{
    Sprite* sprite = Sprite::create();
    ASSERT_NE(sprite, nullptr);
    ASSERT_NE(sprite->getTexture(), nullptr);
    EXPECT_EQ(sprite->getTexture(), director->getTextureCache()->getTextureForKey(Sprite::WHITE_TEXTURE_KEY));
    sprite->setTextureRect(Rect(0, 0, 4, 2));
    sprite->setColor(Color3B(10, 200, 30));
    show(sprite);
    const RGBA c{10, 200, 30, 255};
    const RGBA row[4] = {c, c, c, c};
    expectPicture(row, row);
}

TEST_F(SpriteRenderTest, FrameGeometryInPixelsAndPoints)
{
    const float saved = director->getContentScaleFactor();
    director->setContentScaleFactor(2.0f);
    SpriteFrame* frame = SpriteFrame::createWithTexture(nullptr, Rect(0, 0, 32, 32));
    EXPECT_TRUE(frame->getRectInPixels().equals(Rect(0, 0, 64, 64)));
    EXPECT_TRUE(frame->getOriginalSizeInPixels().equals(Size(64, 64)));
    EXPECT_FALSE(frame->hasAnchorPoint());
    EXPECT_FALSE(frame->hasCenterRect());
    frame->setRectInPixels(Rect(10, 10, 20, 20));
    EXPECT_TRUE(frame->getRect().equals(Rect(5, 5, 10, 10)));
    frame->setOriginalSize(Size(7, 7));
    EXPECT_TRUE(frame->getOriginalSizeInPixels().equals(Size(64, 64)));
    frame->setAnchorPoint(Vec2(0.5f, 0.5f));
    frame->setCenterRectInPixels(Rect(2, 2, 4, 4));
    EXPECT_TRUE(frame->hasAnchorPoint());
    EXPECT_TRUE(frame->getCenterRect().equals(Rect(1, 1, 2, 2)));
    SpriteFrame* copy = frame->clone();
    EXPECT_FALSE(copy->hasAnchorPoint());
    EXPECT_FALSE(copy->hasCenterRect());
    EXPECT_TRUE(copy->getRectInPixels().equals(Rect(10, 10, 20, 20)));
    director->setContentScaleFactor(saved);

    EXPECT_NE(SpriteFrame::create("no/such/file.png", Rect(0, 0, 4, 4)), nullptr);
    EXPECT_EQ(SpriteFrame::create("no/such/file.png", Rect(0, 0, 4, 4), false, Vec2::ZERO, Size(4, 4)), nullptr);
    EXPECT_EQ(Sprite::create("no/such/file.png"), nullptr);
    EXPECT_EQ(Sprite::createWithSpriteFrame(nullptr), nullptr);
}

TEST_F(SpriteRenderTest, ContentSizeStretchesTheQuadUnlessStretchingIsOff)
{
    Sprite* sprite = Sprite::createWithTexture(upright());
    ASSERT_NE(sprite, nullptr);
    sprite->setContentSize(Size(8, 6));
    const SpriteQuad& q = sprite->getQuad();
    EXPECT_TRUE(Vec2(q.bl.vertices.x, q.bl.vertices.y).equals(Vec2(0, 0)));
    EXPECT_TRUE(Vec2(q.tr.vertices.x, q.tr.vertices.y).equals(Vec2(8, 6)));

    sprite->setStretchEnabled(false);
    // The texture rect's own size, centred in the content size.
    EXPECT_TRUE(Vec2(q.bl.vertices.x, q.bl.vertices.y).equals(Vec2(2, 2)));
    EXPECT_TRUE(Vec2(q.tr.vertices.x, q.tr.vertices.y).equals(Vec2(6, 4)));

    // Drawn stretched: every texel twice as wide and three times as high.
    sprite->setStretchEnabled(true);
    sprite->setContentSize(Size(8, 4));
    sprite->setScale(kCell / 2);
    auto* scene = Scene::create();
    sprite->setPosition(kCentre);
    scene->addChild(sprite);
    director->setClearColor(Color4F(0, 0, 0, 1));
    director->runWithScene(scene);
    frame();
    expectPicture(kTop, kBottom);
}

TEST_F(SpriteRenderTest, OpacityFadesTheSpriteOverTheBackground)
{
    Sprite* sprite = Sprite::createWithTexture(upright());
    ASSERT_NE(sprite, nullptr);
    sprite->setOpacity(128);
    show(sprite);
    // Non-premultiplied blending over opaque black: each colour channel times a = 128/255; the
    // frame buffer's alpha blends the same way, a * a + (1 - a) = 0.75 (191).
    RGBA top[4], bottom[4];
    auto faded = [](RGBA c) {
        auto f = [](uint8_t v) { return static_cast<uint8_t>(std::lround(v * 128 / 255.0)); };
        return RGBA{f(c.r), f(c.g), f(c.b), 191};
    };
    for (int c = 0; c < 4; ++c) {
        top[c] = faded(kTop[c]);
        bottom[c] = faded(kBottom[c]);
    }
    for (int c = 0; c < 4; ++c) {
        EXPECT_TRUE(rooktest::near(cell(c, 0), top[c], 3)) << cell(c, 0) << " vs " << top[c];
        EXPECT_TRUE(rooktest::near(cell(c, 1), bottom[c], 3)) << cell(c, 1) << " vs " << bottom[c];
    }
    // Opacity does not touch RGB of a non-premultiplied texture's vertices.
    EXPECT_EQ(sprite->getQuad().tl.colors.r, 255);
    EXPECT_EQ(sprite->getQuad().tl.colors.a, 128);
    sprite->setOpacityModifyRGB(true);
    EXPECT_EQ(sprite->getQuad().tl.colors.r, 128);
}

TEST_F(SpriteRenderTest, SpriteFrameDescribesWhatTheSpriteShows)
{
    Texture2D* texture = upright();
    Sprite* sprite = Sprite::createWithTexture(texture, Rect(1, 0, 2, 2));
    ASSERT_NE(sprite, nullptr);
    SpriteFrame* a = sprite->getSpriteFrame();
    SpriteFrame* b = sprite->getSpriteFrame();
    ASSERT_NE(a, nullptr);
    EXPECT_NE(a, b) << "a new frame each call while none was set";
    EXPECT_EQ(a->getTexture(), texture);
    EXPECT_TRUE(a->getRectInPixels().equals(Rect(1, 0, 2, 2)));
    EXPECT_TRUE(sprite->isFrameDisplayed(a));

    SpriteFrame* other = SpriteFrame::createWithTexture(texture, Rect(0, 0, 4, 2));
    sprite->setSpriteFrame(other);
    EXPECT_EQ(sprite->getSpriteFrame(), other);
    EXPECT_FALSE(sprite->isFrameDisplayed(a));
    // No frame: the sprite keeps showing the last one.
    sprite->setSpriteFrame(static_cast<SpriteFrame*>(nullptr));
    EXPECT_EQ(sprite->getSpriteFrame(), other);
    EXPECT_TRUE(sprite->getTextureRect().equals(Rect(0, 0, 4, 2)));
}

TEST_F(SpriteRenderTest, SliceNineKeepsCornersAndStretchesTheCentre)
{
    // A 3 x 3 texture: each texel is one slice.
    const RGBA colours[9] = {{255, 0, 0, 255},   {0, 255, 0, 255},   {0, 0, 255, 255},
                             {255, 255, 0, 255}, {0, 255, 255, 255}, {255, 0, 255, 255},
                             {255, 255, 255, 255}, {128, 64, 32, 255}, {32, 64, 128, 255}};
    Sprite* sprite = Sprite::createWithTexture(makeTexture(std::vector<RGBA>(colours, colours + 9), 3, 3));
    ASSERT_NE(sprite, nullptr);
    sprite->setCenterRectNormalized(Rect(1 / 3.0f, 1 / 3.0f, 1 / 3.0f, 1 / 3.0f));
    EXPECT_EQ(sprite->getRenderMode(), Sprite::RenderMode::SLICE9);
    const Rect centreRect = sprite->getCenterRect(); // thirds round-trip to within float rounding
    EXPECT_NEAR(centreRect.origin.x, 1, 1e-5f);
    EXPECT_NEAR(centreRect.origin.y, 1, 1e-5f);
    EXPECT_NEAR(centreRect.size.width, 1, 1e-5f);
    EXPECT_NEAR(centreRect.size.height, 1, 1e-5f);
    sprite->setContentSize(Size(6, 3));
    const TriangleData& mesh = sprite->getTriangles();
    ASSERT_EQ(mesh.vertCount, 16);
    ASSERT_EQ(mesh.indexCount, 54);
    const unsigned short centre[6] = {9, 5, 10, 6, 10, 5};
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(mesh.indices[24 + k], centre[k]);
    const float xs[4] = {0, 1, 5, 6};
    for (int c = 0; c < 4; ++c)
        EXPECT_NEAR(mesh.verts[c].vertices.x, xs[c], 1e-4f) << c;

    // Drawn 6 x 3 texels of kCell: corners one cell, the centre column four cells wide.
    auto* scene = Scene::create();
    sprite->setAnchorPoint(Vec2::ZERO);
    sprite->setPosition(Vec2(100, 100));
    sprite->setScale(kCell);
    scene->addChild(sprite);
    director->setClearColor(Color4F(0, 0, 0, 1));
    director->runWithScene(scene);
    frame();
    auto at = [&](float cx, float cy) {
        return pixel(static_cast<int>(100 + cx * kCell), static_cast<int>(100 + cy * kCell));
    };
    // Texture row 0 is the top: colours[0..2] across the top row of slices.
    EXPECT_TRUE(rooktest::near(at(0.5f, 2.5f), colours[0], 2)) << at(0.5f, 2.5f);
    EXPECT_TRUE(rooktest::near(at(3.0f, 2.5f), colours[1], 2)) << at(3.0f, 2.5f);
    EXPECT_TRUE(rooktest::near(at(5.5f, 2.5f), colours[2], 2)) << at(5.5f, 2.5f);
    EXPECT_TRUE(rooktest::near(at(1.5f, 1.5f), colours[4], 2)) << at(1.5f, 1.5f);
    EXPECT_TRUE(rooktest::near(at(4.5f, 1.5f), colours[4], 2)) << at(4.5f, 1.5f);
    EXPECT_TRUE(rooktest::near(at(5.5f, 0.5f), colours[8], 2)) << at(5.5f, 0.5f);

    // Flipped: the left cap shows on the right.
    sprite->setFlippedX(true);
    frame();
    EXPECT_TRUE(rooktest::near(at(5.5f, 2.5f), colours[0], 2)) << at(5.5f, 2.5f);
    EXPECT_TRUE(rooktest::near(at(0.5f, 0.5f), colours[8], 2)) << at(0.5f, 0.5f);

    sprite->setCenterRectNormalized(Rect(0, 0, 1, 1));
    EXPECT_EQ(sprite->getRenderMode(), Sprite::RenderMode::QUAD);
    EXPECT_EQ(sprite->getTriangles().vertCount, 4);
}

TEST_F(SpriteRenderTest, SpritesMadeFromFrameNamesDrawTheSheetPictures)
{
    // An 8 x 4 sheet file: the picture at the top-left, its mirror image below it, the picture
    // stored turned in columns 4 and 5, filler in columns 6 and 7.
    std::vector<RGBA> texels(8 * 4, kFiller);
    for (int c = 0; c < 4; ++c) {
        texels[0 * 8 + c] = kTop[c];
        texels[1 * 8 + c] = kBottom[c];
        texels[2 * 8 + c] = kTop[3 - c];
        texels[3 * 8 + c] = kBottom[3 - c];
        texels[c * 8 + 4] = kBottom[c];
        texels[c * 8 + 5] = kTop[c];
    }
    rooktest::TempDir dir;
    rooktest::writePng(dir, "sheet.png", texels, 8, 4);
    rooktest::SheetFrame up, mirrored, turned;
    up.name = "up";
    up.rect = Rect(0, 0, 4, 2);
    up.sourceSize = Size(4, 2);
    mirrored = up;
    mirrored.name = "mirrored";
    mirrored.rect = Rect(0, 2, 4, 2);
    turned = up;
    turned.name = "turned";
    turned.rect = Rect(4, 0, 4, 2);
    turned.rotated = true;
    turned.aliases = {"turned-alias"};
    auto* cache = SpriteFrameCache::getInstance();
    const ValueMap texture{{"textureFileName", Value("sheet.png")}};
    cache->addSpriteFramesWithFile(
        rooktest::writePlist(dir, "a.plist", rooktest::sheetDictionary(2, {up, mirrored}, texture)));
    cache->addSpriteFramesWithFile(rooktest::writePlist(dir, "b.plist", rooktest::sheetDictionary(3, {turned}, texture)));
    ASSERT_NE(cache->getSpriteFrameByName("up"), nullptr);
    cache->getSpriteFrameByName("up")->getTexture()->setAliasTexParameters();

    EXPECT_EQ(Sprite::createWithSpriteFrameName("no such frame"), nullptr);
    Sprite* sprite = Sprite::createWithSpriteFrameName("up");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getSpriteFrame(), cache->getSpriteFrameByName("up"));
    show(sprite);
    expectPicture(kTop, kBottom);

    const RGBA mirroredTop[4] = {kTop[3], kTop[2], kTop[1], kTop[0]};
    const RGBA mirroredBottom[4] = {kBottom[3], kBottom[2], kBottom[1], kBottom[0]};
    sprite->setSpriteFrame("mirrored");
    frame();
    expectPicture(mirroredTop, mirroredBottom);

    // Through an alias, stored turned in the sheet.
    sprite->setSpriteFrame("turned-alias");
    EXPECT_TRUE(sprite->isTextureRectRotated());
    frame();
    expectPicture(kTop, kBottom);

    // An unknown name leaves the sprite as it is.
    sprite->setSpriteFrame("no such frame");
    EXPECT_EQ(sprite->getSpriteFrame(), cache->getSpriteFrameByName("turned"));
    frame();
    expectPicture(kTop, kBottom);

    // Frames of a cached animation by index; unknown animations and indices change nothing.
    AnimationCache::getInstance()->addAnimation(
        Animation::createWithSpriteFrames({cache->getSpriteFrameByName("up"), cache->getSpriteFrameByName("mirrored")}),
        "flip");
    sprite->setDisplayFrameWithAnimationName("flip", 1);
    frame();
    expectPicture(mirroredTop, mirroredBottom);
    sprite->setDisplayFrameWithAnimationName("flip", 2);
    sprite->setDisplayFrameWithAnimationName("flip", -1);
    sprite->setDisplayFrameWithAnimationName("no such animation", 0);
    EXPECT_EQ(sprite->getSpriteFrame(), cache->getSpriteFrameByName("mirrored"));
    sprite->setDisplayFrameWithAnimationName("flip", 0);
    frame();
    expectPicture(kTop, kBottom);
}

TEST_F(SpriteRenderTest, PolygonFrameOfASheetDrawsOnlyItsMesh)
{
    // A red 8 x 4 sheet; the frame's mesh is the top-left half of its 4 x 4 rect.
    rooktest::TempDir dir;
    rooktest::writePng(dir, "poly.png", std::vector<RGBA>(32, RGBA{255, 0, 0, 255}), 8, 4);
    rooktest::SheetFrame tri;
    tri.name = "tri";
    tri.rect = Rect(0, 0, 4, 4);
    tri.sourceSize = Size(4, 4);
    tri.vertices = "0 0 4 0 0 4";
    tri.verticesUV = "0 0 4 0 0 4";
    tri.triangles = "0 1 2";
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile(
        rooktest::writePlist(dir, "poly.plist", rooktest::sheetDictionary(3, {tri}, ValueMap{{"size", Value("{8,4}")}})));
    Sprite* sprite = Sprite::createWithSpriteFrameName("tri");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getRenderMode(), Sprite::RenderMode::POLYGON);
    show(sprite);
    // The sprite covers 160..240 in both directions.
    const RGBA red{255, 0, 0, 255}, black{0, 0, 0, 255};
    EXPECT_TRUE(rooktest::near(pixel(170, 230), red, 2)) << pixel(170, 230);
    EXPECT_TRUE(rooktest::near(pixel(230, 170), black, 1)) << pixel(230, 170);
    EXPECT_TRUE(rooktest::near(pixel(165, 215), red, 2)) << pixel(165, 215);

    sprite->setFlippedX(true);
    frame();
    EXPECT_TRUE(rooktest::near(pixel(230, 230), red, 2)) << pixel(230, 230);
    EXPECT_TRUE(rooktest::near(pixel(170, 170), black, 1)) << pixel(170, 170);
    EXPECT_TRUE(rooktest::near(pixel(165, 215), black, 1)) << pixel(165, 215);
}

// A sprite outside the visible area is culled, also in the frame after a culling test made
// outside any camera's pass: that test's verdict belonged to no pass.
TEST_F(SpriteRenderTest, ACullingTestOutsideAPassDoesNotDecideTheNextFrame)
{
    Sprite* inside = Sprite::createWithTexture(upright());
    show(inside);
    Sprite* outside = Sprite::createWithTexture(makeTexture({kFiller, kFiller}, 2, 1));
    outside->setPosition(Vec2(-5000, -5000));
    inside->getParent()->addChild(outside);
    frame();
    Renderer* renderer = director->getRenderer();
    const uint64_t culled = renderer->getDrawnBatches();
    EXPECT_EQ(culled, 1u) << "the sprite far outside is culled";

    // Between frames, no camera visits: nothing is culled, and nothing is remembered.
    EXPECT_TRUE(renderer->checkVisibility(outside->getNodeToWorldTransform(), outside->getContentSize()));
    frame();
    EXPECT_EQ(renderer->getDrawnBatches(), culled);
}

TEST_F(SpriteRenderTest, ModelViewAndOwnTransformMatchANodeMovedAlike)
{
    // A plain sprite without children is visited by a shorter path than other nodes; whatever
    // it was given, its matrices after a visit are, bit for bit, those of a node given the same.
    struct Case {
        const char* name;
        std::function<void(Node*)> setup;
    };
    const std::vector<Case> cases = {
        {"position alone", [](Node* n) { n->setPosition(10.3f, 20.7f); }},
        {"anchored and scaled",
         [](Node* n) {
             n->setAnchorPoint(Vec2(0.25f, 0.75f));
             n->setPosition(11, 7);
             n->setScale(2.5f, -3);
         }},
        {"anchor ignored",
         [](Node* n) {
             n->setIgnoreAnchorPointForPosition(true);
             n->setPosition(-4, 9);
         }},
        {"depth", [](Node* n) { n->setPosition3D(Vec3(1, 2, 3)); n->setScaleZ(-2); }},
        {"rotated", [](Node* n) { n->setRotation(33); n->setPosition(5, 6); }},
        {"rotated in 3D", [](Node* n) { n->setRotation3D(Vec3(10, 20, 30)); }},
        {"skewed", [](Node* n) { n->setSkewX(12); n->setSkewY(-7); n->setScale(1.5f); }},
        {"turned by two angles", [](Node* n) { n->setRotationSkewX(15); n->setRotationSkewY(40); }},
        {"extra transform",
         [](Node* n) {
             n->setPosition(3, 4);
             Mat4 extra;
             Mat4::createScale(2, 0.5f, 1, &extra);
             n->setAdditionalTransform(&extra);
         }},
    };
    Renderer* renderer = director->getRenderer();
    auto expectSame = [](const Mat4& got, const Mat4& want) {
        EXPECT_EQ(std::memcmp(got.m, want.m, sizeof want.m), 0) << got.m[12] << "," << got.m[13] << " against "
                                                                 << want.m[12] << "," << want.m[13];
    };
    for (bool movedParent : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (movedParent ? ", under a moved parent" : ""));
            Node* parent = Node::create();
            if (movedParent) {
                parent->setPosition(100, 50);
                parent->setScale(0.5f);
            }
            Sprite* sprite = Sprite::createWithTexture(upright());
            Node* node = Node::create();
            node->setContentSize(sprite->getContentSize());
            node->setAnchorPoint(sprite->getAnchorPoint());
            for (Node* n : {static_cast<Node*>(sprite), node}) {
                c.setup(n);
                parent->addChild(n);
            }
            parent->visit(renderer, Mat4::IDENTITY, FLAGS_TRANSFORM_DIRTY);
            expectSame(sprite->getModelViewTransform(), node->getModelViewTransform());
            expectSame(sprite->getNodeToParentTransform(), node->getNodeToParentTransform());
            expectSame(sprite->getParentToNodeTransform(), node->getParentToNodeTransform());

            // Moved again, and given an extra transform after the visit: the next visit follows.
            for (Node* n : {static_cast<Node*>(sprite), node}) {
                n->setPosition(n->getPosition() + Vec2(1.5f, -2));
                parent->visit(renderer, Mat4::IDENTITY, 0);
                Mat4 extra;
                Mat4::createTranslation(0.25f, 8, 0, &extra);
                n->setAdditionalTransform(&extra);
            }
            parent->visit(renderer, Mat4::IDENTITY, 0);
            expectSame(sprite->getModelViewTransform(), node->getModelViewTransform());
            expectSame(sprite->getNodeToParentTransform(), node->getNodeToParentTransform());
            renderer->clean();
        }
    }
}
