// Terrain from a 33 x 33 height map written by the test: heights and normals at positions
// (a table including the edges), chunks and sizes refused, the index lists of each level of
// detail and crack fix, and the terrain drawn on the real GL (lit, culled, levels chosen only
// when the camera moves).
#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <cmath>
#include <functional>
#include <limits>

#include "rook/3d/Terrain.h"
#include "rook/3d/TerrainChunk.h"
#include "rook/foundation/Director.h"
#include "rook/renderer/Renderer.h"
#include "rook/scene/Camera.h"
#include "tests/3d/Sprite3DFixture.h"
#include "tests/support/ImageEncoders.h"

using namespace rook;
using rooktest::RGBA;
using rooktest::readPixel;

namespace {

class TerrainTest : public rooktest::Sprite3DFixture {
protected:
    // A grey height map of width x height pixels with the values given per pixel.
    std::string heightMap(const std::string& name, int width, int height, const std::function<int(int, int)>& value)
    {
        rooktest::Bytes pixels;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x)
                pixels.push_back(static_cast<uint8_t>(value(x, y)));
        }
        const rooktest::Bytes png = rooktest::encodePng(pixels, width, height, 1);
        return dir.write(name, std::string(png.begin(), png.end()));
    }
    std::string whiteTexture()
    {
        rooktest::Bytes pixels(8 * 8 * 4, 255);
        const rooktest::Bytes png = rooktest::encodePng(pixels, 8, 8, 4);
        return dir.write("white.png", std::string(png.begin(), png.end()));
    }
    Terrain::TerrainData data(const std::string& map, float mapHeight = 10, float mapScale = 1)
    {
        Terrain::TerrainData d(map, whiteTexture(), Size(16, 16), mapHeight, mapScale);
        return d;
    }
};

} // namespace

TEST_F(TerrainTest, HeightsAndNormalsFollowTheHeightMap)
{
    // A ramp along x: pixel value 8 per column (column 32 is 255), the same on every row.
    const std::string ramp = heightMap("ramp.png", 33, 33, [](int x, int) { return std::min(255, 8 * x); });
    Terrain* terrain = Terrain::create(data(ramp));
    ASSERT_NE(terrain, nullptr);
    EXPECT_EQ(terrain->getTerrainSize(), Size(33, 33));
    auto h = [](int value) { return static_cast<float>(value / 255.0 * 10 - 5); };
    EXPECT_FLOAT_EQ(terrain->getMinHeight(), h(0));
    EXPECT_FLOAT_EQ(terrain->getMaxHeight(), h(255));
    EXPECT_FLOAT_EQ(terrain->getImageHeight(4, 7), h(32));

    // World x of column j is j - 16 (scale 1, the map centred on the lower half).
    const float slope = static_cast<float>(8 / 255.0 * 10); // per column
    struct Case {
        const char* what;
        float x, z;
        float height;
    };
    const Case cases[] = {
        {"on a vertex", -12, 3, h(32)},
        {"half way between two columns", -11.5f, 0, (h(32) + h(40)) / 2},
        {"the first vertex", -16, -16, h(0)},
        {"the last column", 16, 0, 0},
        {"the last row", 0, 16, 0},
        {"left of the map", -16.5f, 0, 0},
        {"behind the map", 0, -17, 0},
    };
    for (const Case& c : cases) {
        Vec3 normal(9, 9, 9);
        EXPECT_NEAR(terrain->getHeight(c.x, c.z, &normal), c.height, 1e-4) << c.what;
        if (c.height == 0) {
            EXPECT_EQ(normal, Vec3()) << c.what;
        } else {
            // Rising along +x by `slope` per unit: the normal leans towards -x.
            Vec3 expected(-slope, 1, 0);
            expected.normalize();
            EXPECT_NEAR(normal.x, expected.x, 1e-5) << c.what;
            EXPECT_NEAR(normal.y, expected.y, 1e-5) << c.what;
            EXPECT_NEAR(normal.z, 0, 1e-5) << c.what;
        }
    }
    EXPECT_EQ(terrain->getNormal(32, 0), Vec3()) << "no cell right of the last column";
    // Pixels at the end of int (where a script's huge number saturates) have no cell either.
    const int last = std::numeric_limits<int>::max();
    EXPECT_EQ(terrain->getNormal(last, last), Vec3());
    EXPECT_EQ(terrain->getNormal(last, 0), Vec3());

    // Moving the node up changes nothing; moving it along x shifts the sampled position.
    terrain->setPosition3D(Vec3(0, 10, 0));
    EXPECT_NEAR(terrain->getHeight(-12, 3), h(32), 1e-4);
    terrain->setPosition3D(Vec3(5, 0, 0));
    EXPECT_NEAR(terrain->getHeight(-7, 3), h(32), 1e-4);
    EXPECT_EQ(terrain->convertToTerrainSpace(Vec2(-7, 3)), Vec2(4, 19));
    // The node's Y scale scales the heights.
    terrain->setScaleY(2);
    EXPECT_NEAR(terrain->getHeight(-7, 3), 2 * h(32), 1e-4);

    // A flat map of 128: the height of 128 everywhere inside, the normal straight up.
    Terrain* flat = Terrain::create(data(heightMap("flat.png", 33, 33, [](int, int) { return 128; })));
    ASSERT_NE(flat, nullptr);
    Vec3 up;
    EXPECT_NEAR(flat->getHeight(0, 0, &up), (128 / 255.0 - 0.5) * 10, 1e-5);
    EXPECT_EQ(up, Vec3(0, 1, 0));
    EXPECT_EQ(flat->getHeightData().size(), 33u * 33u);
}

TEST_F(TerrainTest, SizesAndChunks)
{
    struct Case {
        int width, height;
        bool accepted;
    };
    const Case cases[] = {{33, 33, true}, {32, 32, true}, {32, 33, false}, {30, 30, false}, {17, 33, true}};
    for (const Case& c : cases) {
        const std::string map = heightMap("size.png", c.width, c.height, [](int, int) { return 0; });
        Terrain* terrain = Terrain::create(data(map));
        EXPECT_EQ(terrain != nullptr, c.accepted) << c.width << " x " << c.height;
    }
    Terrain* terrain = Terrain::create(data(heightMap("grid.png", 33, 33, [](int, int) { return 0; })));
    ASSERT_NE(terrain, nullptr);
    EXPECT_EQ(terrain->getChunkRows(), 2);
    EXPECT_EQ(terrain->getChunkColumns(), 2);
    EXPECT_EQ(terrain->getChunk(0, 0)->_right, terrain->getChunk(0, 1));
    EXPECT_EQ(terrain->getChunk(0, 0)->_front, terrain->getChunk(1, 0));
    EXPECT_EQ(terrain->getChunk(0, 0)->_left, nullptr);
    // A chunk of zero cells or a map of a missing file is refused.
    Terrain::TerrainData zero = data(heightMap("zero.png", 33, 33, [](int, int) { return 0; }));
    zero._chunkSize = Size(0, 0);
    EXPECT_EQ(Terrain::create(zero), nullptr);
    // So are chunks of sizes that are not numbers or lie beyond int.
    for (float side : {std::numeric_limits<float>::quiet_NaN(), 1e30f, -1e30f}) {
        zero._chunkSize = Size(side, side);
        EXPECT_EQ(Terrain::create(zero), nullptr) << side;
    }
    EXPECT_EQ(Terrain::create(data(dir.path() + "none.png")), nullptr);
}

TEST(TerrainIndices, ListsPerLevelAndCrackFix)
{
    const int offsets[4] = {25, 30, 35, 40};
    struct Case {
        const char* what;
        std::vector<uint16_t> list;
        size_t count;
        std::vector<uint16_t> begins; // the first indices
        size_t at;                    // where `part` starts
        std::vector<uint16_t> part;
    };
    const int none[4] = {-1, -1, -1, -1};
    const int leftCoarser[4] = {1, -1, -1, -1};
    const int allCoarser[4] = {1, 1, 1, 1};
    const Case cases[] = {
        {"skirt, level 0", TerrainChunk::skirtIndices(4, 4, 0, offsets), 192, {0, 5, 1, 1, 5, 6, 1, 6, 2}, 96,
         {4, 9, 25, 25, 9, 26}},
        {"skirt, level 0, front and left skirts", TerrainChunk::skirtIndices(4, 4, 0, offsets), 192, {0, 5, 1}, 120,
         {20, 30, 21, 21, 30, 31}},
        {"skirt, level 0, back skirt", TerrainChunk::skirtIndices(4, 4, 0, offsets), 192, {0, 5, 1}, 168,
         {1, 40, 0, 41, 40, 1, 2, 41, 1}},
        {"skirt, level 1", TerrainChunk::skirtIndices(4, 4, 1, offsets), 72, {0, 10, 2, 2, 10, 12, 2, 12, 4, 4, 12, 14, 10, 20, 12},
         24, {4, 14, 25, 25, 14, 27, 14, 24, 27, 27, 24, 29}},
        {"stitch, no coarser neighbour", TerrainChunk::stitchIndices(4, 4, 0, none), 96, {0, 5, 1}, 0, {}},
        {"stitch, left coarser", TerrainChunk::stitchIndices(4, 4, 0, leftCoarser), 90,
         {6, 11, 7, 7, 11, 12, 7, 12, 8, 8, 12, 13, 11, 16, 12, 12, 16, 17, 12, 17, 13, 13, 17, 18}, 24,
         {1, 0, 10, 1, 10, 6, 6, 10, 11, 11, 10, 20, 11, 20, 16, 16, 20, 21, 4, 3, 8, 4, 8, 9, 9, 8, 13, 9, 13, 14, 14,
          13, 18, 14, 18, 19, 19, 18, 23, 19, 23, 24, 16, 21, 17, 17, 21, 22, 17, 22, 18, 18, 22, 23, 1, 6, 7, 1, 7, 2,
          2, 7, 8, 2, 8, 3}},
        {"stitch, all coarser", TerrainChunk::stitchIndices(4, 4, 0, allCoarser), 96, {6, 11, 7}, 42,
         {4, 3, 8, 4, 8, 13, 4, 13, 14, 14, 13, 18, 14, 18, 23, 14, 23, 24, 15, 20, 16, 16, 20, 22, 16, 22, 17, 17, 22,
          18, 18, 22, 24, 18, 24, 19, 0, 5, 6, 0, 6, 2, 2, 6, 7, 2, 7, 8, 2, 8, 4, 4, 8, 9}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.list.size(), c.count) << c.what;
        ASSERT_GE(c.list.size(), c.begins.size()) << c.what;
        EXPECT_EQ(std::vector<uint16_t>(c.list.begin(), c.list.begin() + long(c.begins.size())), c.begins) << c.what;
        ASSERT_GE(c.list.size(), c.at + c.part.size()) << c.what;
        EXPECT_EQ(std::vector<uint16_t>(c.list.begin() + long(c.at), c.list.begin() + long(c.at + c.part.size())), c.part)
            << c.what;
    }
    // A coarser neighbour only counts when it is coarser: finer or equal ones give the grid.
    const int finer[4] = {0, 0, -1, 0};
    EXPECT_EQ(TerrainChunk::stitchIndices(4, 4, 1, finer), TerrainChunk::gridIndices(4, 4, 1));
}

TEST_F(TerrainTest, DrawnLitCulledAndKeptWhileTheCameraStands)
{
    Terrain* terrain = Terrain::create(data(heightMap("flat.png", 33, 33, [](int, int) { return 128; })));
    ASSERT_NE(terrain, nullptr);
    scene->addChild(terrain);
    // Looking straight down at the flat terrain from 20 units up.
    camera->setPosition3D(Vec3(0, 20, 0));
    camera->setRotation3D(Vec3(-90, 0, 0));
    Renderer* stats = Director::getInstance()->getRenderer();
    stats->clearDrawStats();
    draw();
    // The default light (-1, -1, 0) on normals (0, 1, 0): factor 1, the white texture as it is.
    EXPECT_EQ(readPixel(32, 32), (RGBA{255, 255, 255, 255}));
    EXPECT_EQ(stats->getDrawnBatches(), 4u) << "four chunks, one draw each";

    // A light from below: factor -1, black (the alpha too: texture alpha times the factor).
    terrain->setLightDir(Vec3(0, 1, 0));
    draw();
    EXPECT_EQ(readPixel(32, 32), (RGBA{0, 0, 0, 0}));
    terrain->setLightDir(Vec3(-1, -1, 0));

    // Looking away over the +x half only: the chunks of the -x half are culled; with culling
    // off all four are drawn again.
    camera->setPosition3D(Vec3(12, 4, 0));
    camera->setRotation3D(Vec3(-90, 0, 0));
    stats->clearDrawStats();
    draw();
    EXPECT_EQ(stats->getDrawnBatches(), 2u);
    terrain->setIsEnableFrustumCull(false);
    camera->setPosition3D(Vec3(12, 4, 0.01f));
    stats->clearDrawStats();
    draw();
    EXPECT_EQ(stats->getDrawnBatches(), 4u);

    // Levels: the camera right above chunk (0, 1)'s centre. Distance limits 16, 32, 48.
    camera->setPosition3D(Vec3(8, 30, -8));
    draw();
    EXPECT_EQ(terrain->getChunk(0, 1)->getCurrentLod(), 0);
    EXPECT_EQ(terrain->getChunk(1, 0)->getCurrentLod(), 1);
    // A camera standing still re-chooses nothing, even after levels were changed by hand.
    terrain->getChunk(1, 0)->setCurrentLod(3);
    draw();
    EXPECT_EQ(terrain->getChunk(1, 0)->getCurrentLod(), 3);
}

TEST_F(TerrainTest, SkirtTerrainsShareOneListPerLevel)
{
    Terrain* terrain = Terrain::create(data(heightMap("hills.png", 33, 33, [](int x, int y) { return (x * y) % 256; })),
                                       Terrain::CrackFixType::Skirt);
    ASSERT_NE(terrain, nullptr);
    scene->addChild(terrain);
    camera->setPosition3D(Vec3(0, 40, 0));
    camera->setRotation3D(Vec3(-90, 0, 0));
    draw();
    // The camera at the centre, 40 up: every chunk's centre is about 11 away (level 0).
    for (int m = 0; m < 2; ++m) {
        for (int n = 0; n < 2; ++n)
            EXPECT_EQ(terrain->getChunk(m, n)->getIndices()._indices, terrain->getChunk(0, 0)->getIndices()._indices);
    }
    EXPECT_EQ(terrain->getIndexCacheSize(), 1u);
    EXPECT_EQ(terrain->getChunk(0, 0)->getIndices()._size, 16 * 16 * 6 + 4 * 16 * 6);
    EXPECT_FALSE(readPixel(32, 32) == (RGBA{0, 0, 0, 255}));
}
