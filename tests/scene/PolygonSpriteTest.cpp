// Polygon sprites drawn by the director on the real GL and read back: only the mesh is drawn,
// textured through its coordinates; flips mirror it; a mesh made by AutoPolygon shows every
// opaque pixel of its image.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "rook/foundation/Director.h"
#include "rook/renderer/Texture2D.h"
#include "rook/renderer/TextureCache.h"
#include "rook/scene/AutoPolygon.h"
#include "rook/scene/PolygonInfo.h"
#include "rook/scene/Scene.h"
#include "rook/scene/SpriteBatchNode.h"
#include "rook/scene/Sprite.h"
#include "tests/support/DirectorFixture.h"
#include "tests/support/PaintedImage.h"
#include "tests/support/TempDir.h"

using namespace rook;
using rooktest::RGBA;

namespace {

const RGBA kRed{255, 0, 0, 255};
const RGBA kGreen{0, 255, 0, 255};
const RGBA kBlack{0, 0, 0, 255};
const Vec2 kCentre(200.0f, 200.0f);

std::string writeImage(const rooktest::TempDir& dir, const std::string& name, int width, int height,
                       const rooktest::Painter& paint)
{
    return rooktest::writePaintedPng(dir, name, width, height, paint);
}

class PolygonSpriteTest : public rooktest::DirectorFixture {
protected:
    void SetUp() override
    {
        DirectorFixture::SetUp();
        director->setContentScaleFactor(1.0f);
    }

    // Shows the sprite alone, centred at kCentre and scaled by `scale`, sampled without
    // filtering so that each texel reads back as it is.
    void show(Sprite* sprite, float scale)
    {
        sprite->getTexture()->setAliasTexParameters();
        auto* scene = Scene::create();
        sprite->setPosition(kCentre);
        sprite->setScale(scale);
        scene->addChild(sprite);
        _scale = scale;
        _origin = kCentre - Vec2(sprite->getContentSize().width, sprite->getContentSize().height) * (scale / 2);
        director->setClearColor(Color4F(0, 0, 0, 1));
        director->runWithScene(scene);
        frame();
    }

    // The pixel drawn at a point of the sprite (its own coordinates, y upwards).
    RGBA at(float x, float y)
    {
        return pixel(static_cast<int>(_origin.x + x * _scale), static_cast<int>(_origin.y + y * _scale));
    }

    float _scale = 1.0f;
    Vec2 _origin;
    rooktest::TempDir dir;
};

// One triangle over the lower-left half of a 16 x 16 image (left half red, right half green).
PolygonInfo halfTriangle(const std::string& file)
{
    PolygonInfo info;
    info.triangles.verts = new VertexPosColorUV[3];
    info.triangles.indices = new unsigned short[3]{0, 1, 2};
    info.triangles.vertCount = 3;
    info.triangles.indexCount = 3;
    const Vec2 corners[3] = {Vec2(0, 0), Vec2(16, 0), Vec2(0, 16)};
    for (int i = 0; i < 3; ++i) {
        VertexPosColorUV& v = info.triangles.verts[i];
        v.vertices = Vec3(corners[i].x, corners[i].y, 0);
        v.colors = Color4B(255, 255, 255, 255);
        v.texCoords = Tex2F(corners[i].x / 16, (16 - corners[i].y) / 16);
    }
    info.setRect(Rect(0, 0, 16, 16));
    info.setFilename(file);
    return info;
}

} // namespace

TEST_F(PolygonSpriteTest, DrawsOnlyTheMeshTexturedThroughItsCoordinates)
{
    const std::string file = writeImage(dir, "halves.png", 16, 16, [](int x, int) { return x < 8 ? kRed : kGreen; });
    PolygonInfo info = halfTriangle(file);
    Sprite* sprite = Sprite::create(info);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getRenderMode(), Sprite::RenderMode::POLYGON);
    EXPECT_TRUE(sprite->getContentSize().equals(Size(16, 16)));
    // The sprite keeps its own copy.
    EXPECT_NE(sprite->getPolygonInfo().triangles.verts, info.triangles.verts);
    info.triangles.verts[1].vertices.x = 1;
    EXPECT_EQ(sprite->getTriangles().vertCount, 3);
    EXPECT_EQ(sprite->getTriangles().verts[1].vertices.x, 16.0f);

    show(sprite, 8.0f);
    EXPECT_TRUE(rooktest::near(at(2.5f, 2.5f), kRed, 2)) << at(2.5f, 2.5f);
    EXPECT_TRUE(rooktest::near(at(2.5f, 12.5f), kRed, 2)) << at(2.5f, 12.5f);
    EXPECT_TRUE(rooktest::near(at(10.5f, 2.5f), kGreen, 2)) << at(10.5f, 2.5f);
    // Above the diagonal nothing is drawn, though the texture is opaque there.
    EXPECT_TRUE(rooktest::near(at(10.5f, 10.5f), kBlack, 1)) << at(10.5f, 10.5f);
    EXPECT_TRUE(rooktest::near(at(5.5f, 13.5f), kBlack, 1)) << at(5.5f, 13.5f);

    // Flipped horizontally the triangle covers the lower-right half, mirrored.
    sprite->setFlippedX(true);
    frame();
    EXPECT_TRUE(rooktest::near(at(13.5f, 2.5f), kRed, 2)) << at(13.5f, 2.5f);
    EXPECT_TRUE(rooktest::near(at(5.5f, 2.5f), kGreen, 2)) << at(5.5f, 2.5f);
    EXPECT_TRUE(rooktest::near(at(2.5f, 12.5f), kBlack, 1)) << at(2.5f, 12.5f);

    // Colour reaches every vertex of the mesh.
    sprite->setColor(Color3B(0, 255, 255));
    for (int i = 0; i < sprite->getTriangles().vertCount; ++i)
        EXPECT_EQ(sprite->getTriangles().verts[i].colors, Color4B(0, 255, 255, 255));
    frame();
    EXPECT_TRUE(rooktest::near(at(5.5f, 2.5f), kGreen, 2)) << at(5.5f, 2.5f);
    EXPECT_TRUE(rooktest::near(at(13.5f, 2.5f), kBlack, 2)) << at(13.5f, 2.5f);
}

TEST_F(PolygonSpriteTest, FlippingTwiceRestoresTheVertices)
{
    const std::string file = writeImage(dir, "plain.png", 16, 16, [](int, int) { return kRed; });
    Sprite* sprite = Sprite::create(halfTriangle(file));
    ASSERT_NE(sprite, nullptr);
    const PolygonInfo before = sprite->getPolygonInfo();
    sprite->setFlippedX(true);
    sprite->setFlippedY(true);
    EXPECT_EQ(sprite->getTriangles().verts[0].vertices, Vec3(16, 16, 0));
    sprite->setFlippedX(false);
    sprite->setFlippedY(false);
    for (int i = 0; i < before.getVertCount(); ++i)
        EXPECT_EQ(sprite->getTriangles().verts[i].vertices, before.triangles.verts[i].vertices);
    // Slice-9 does not apply to a polygon sprite.
    sprite->setCenterRectNormalized(Rect(0.25f, 0.25f, 0.5f, 0.5f));
    EXPECT_EQ(sprite->getRenderMode(), Sprite::RenderMode::POLYGON);
    EXPECT_EQ(sprite->getTriangles().vertCount, 3);
}

TEST_F(PolygonSpriteTest, AutomaticMeshShowsEveryOpaquePixel)
{
    // A red disc on a transparent 32 x 32 image.
    const auto inDisc = [](int x, int y) { return std::hypot(x + 0.5 - 16, y + 0.5 - 16) <= 11; };
    const std::string file =
        writeImage(dir, "disc.png", 32, 32, [&](int x, int y) { return inDisc(x, y) ? kRed : RGBA{0, 0, 0, 0}; });
    const PolygonInfo info = AutoPolygon::generatePolygon(file);
    ASSERT_GT(info.getTrianglesCount(), 0);
    EXPECT_LT(info.getArea(), 32.0f * 32.0f);
    Sprite* sprite = Sprite::create(info);
    ASSERT_NE(sprite, nullptr);
    show(sprite, 4.0f);
    int wrong = 0;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            const RGBA expected = inDisc(x, y) ? kRed : kBlack;
            const RGBA got = at(x + 0.5f, 32 - y - 0.5f);
            if (!rooktest::near(got, expected, 2)) {
                ++wrong;
                ADD_FAILURE() << "texel " << x << "," << y << ": " << got;
            }
        }
    }
    EXPECT_EQ(wrong, 0);
}

TEST_F(PolygonSpriteTest, NoTextureForTheFileGivesNoSprite)
{
    PolygonInfo info = halfTriangle(dir.path() + "missing.png");
    EXPECT_EQ(Sprite::create(info), nullptr);
}

// The polygon info a sprite reports describes what it draws, whether it was asked for before or
// after the sprite changed: the quad, the slices of slice-9 (both borrowed, with no rect or
// file), or its own copy of a polygon mesh with the mesh's rect and file.
TEST_F(PolygonSpriteTest, PolygonInfoShowsWhatTheSpriteDraws)
{
    const std::string file = writeImage(dir, "info.png", 16, 16, [](int, int) { return kRed; });
    struct Case {
        const char* name;
        std::function<void(Sprite*)> change; // null: nothing changes
        Sprite::RenderMode mode;
        int vertCount;
        int indexCount;
    };
    const std::vector<Case> cases = {
        {"quad", nullptr, Sprite::RenderMode::QUAD, 4, 6},
        {"file", [&file](Sprite* s) { s->setTexture(file); }, Sprite::RenderMode::QUAD, 4, 6},
        {"slice-9", [](Sprite* s) { s->setCenterRectNormalized(Rect(0.25f, 0.25f, 0.5f, 0.5f)); },
         Sprite::RenderMode::SLICE9, 16, 54},
        {"slice-9 and back",
         [](Sprite* s) {
             s->setCenterRectNormalized(Rect(0.25f, 0.25f, 0.5f, 0.5f));
             s->setCenterRectNormalized(Rect(0, 0, 1, 1));
         },
         Sprite::RenderMode::QUAD, 4, 6},
        {"polygon", [&file](Sprite* s) { s->setPolygonInfo(halfTriangle(file)); },
         Sprite::RenderMode::POLYGON, 3, 3},
        {"polygon twice",
         [&file](Sprite* s) {
             s->setPolygonInfo(halfTriangle(file));
             s->setPolygonInfo(halfTriangle(file));
         },
         Sprite::RenderMode::POLYGON, 3, 3},
        {"polygon, batched and drawn alone again",
         [&file](Sprite* s) {
             s->setPolygonInfo(halfTriangle(file));
             s->setBatchNode(SpriteBatchNode::createWithTexture(s->getTexture()));
             s->setBatchNode(nullptr);
         },
         Sprite::RenderMode::QUAD, 4, 6},
    };
    Texture2D* texture = director->getTextureCache()->addImage(file);
    ASSERT_NE(texture, nullptr);
    for (const Case& c : cases) {
        for (bool askedFirst : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (askedFirst ? ", asked for first" : ""));
            Sprite* sprite = Sprite::createWithTexture(texture);
            if (askedFirst)
                sprite->getPolygonInfo();
            if (c.change)
                c.change(sprite);
            const PolygonInfo& info = sprite->getPolygonInfo();
            const bool polygon = c.mode == Sprite::RenderMode::POLYGON;
            EXPECT_EQ(sprite->getRenderMode(), c.mode);
            EXPECT_EQ(info.triangles.verts, sprite->getTriangles().verts);
            EXPECT_EQ(info.triangles.indices, sprite->getTriangles().indices);
            EXPECT_EQ(info.triangles.vertCount, c.vertCount);
            EXPECT_EQ(sprite->getTriangles().vertCount, c.vertCount);
            EXPECT_EQ(info.triangles.indexCount, c.indexCount);
            EXPECT_EQ(sprite->getTriangles().indexCount, c.indexCount);
            EXPECT_EQ(info.triangles.verts == &sprite->getQuad().tl, c.mode == Sprite::RenderMode::QUAD);
            EXPECT_EQ(info.isVertsOwner(), polygon);
            EXPECT_TRUE(info.getRect().equals(polygon ? Rect(0, 0, 16, 16) : Rect::ZERO));
            EXPECT_EQ(info.getFilename(), polygon ? file : "");
            // A colour reaches the vertices drawn, which the info shows.
            sprite->setColor(Color3B(0, 0, 255));
            EXPECT_EQ(info.triangles.verts[c.vertCount - 1].colors, Color4B(0, 0, 255, 255));
        }
    }
}
