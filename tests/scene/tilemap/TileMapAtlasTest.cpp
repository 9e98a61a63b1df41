// Tile-map atlases over TGA maps written by the test: each red cell drawn with its tile, cells
// read and changed, the picture following the changes, and the maps that do not load.
#include <gtest/gtest.h>

#include "rook/foundation/Director.h"
#include "rook/platform-ios/TgaImage.h"
#include "rook/renderer/TextureAtlas.h"
#include "rook/scene/Scene.h"
#include "rook/scene/tilemap/TileMapAtlas.h"
#include "tests/scene/tilemap/TmxFiles.h"
#include "tests/support/DirectorFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"
#include "tests/support/TextureFiles.h"

using namespace rook;
using rooktest::RGBA;

namespace {

constexpr float kScale = 4;
const Vec2 kOrigin(200, 100);

// A 3 x 2 map, bottom row first: red is the tile number (0: no tile), green and blue free.
const uint8_t kCells[2][3][3] = {{{1, 10, 20}, {0, 0, 0}, {5, 30, 40}}, {{7, 0, 0}, {2, 0, 9}, {0, 1, 1}}};

class TileMapAtlasTest : public rooktest::DirectorFixture {
protected:
    void SetUp() override
    {
        DirectorFixture::SetUp();
        scene = Scene::create();
        director->setClearColor(Color4F(0, 0, 0, 1));
        director->runWithScene(scene);
        tiles = rooktest::writeTilesetPng(dir, "tiles.png");
    }

    std::string writeMap(const std::string& name, int depth)
    {
        rooktest::Bytes pixels;
        for (const auto& row : kCells) {
            for (const auto& cell : row) {
                pixels.insert(pixels.end(), {cell[2], cell[1], cell[0]}); // blue, green, red
                if (depth == 32)
                    pixels.push_back(255);
            }
        }
        const rooktest::Bytes tga = rooktest::makeTga(2, 3, 2, static_cast<uint8_t>(depth), 0, pixels);
        return dir.write(name, std::string(tga.begin(), tga.end()));
    }

    TileMapAtlas* show(const std::string& map)
    {
        TileMapAtlas* atlas = TileMapAtlas::create(tiles, map, rooktest::kTileSide, rooktest::kTileSide);
        if (atlas) {
            atlas->setScale(kScale);
            atlas->setPosition(kOrigin);
            scene->addChild(atlas);
        }
        return atlas;
    }

    // Each quarter of cell (x, y) shows tile number `tile`, or black for none.
    void expectCell(int x, int y, int tile)
    {
        const float side = rooktest::kTileSide * kScale;
        for (int q = 0; q < 4; ++q) {
            const int u = q % 2, v = q / 2;
            RGBA got = pixel(static_cast<int>(kOrigin.x + x * side + u * side / 2 + side / 4),
                             static_cast<int>(kOrigin.y + y * side + (1 - v) * side / 2 + side / 4));
            got.a = 255;
            const RGBA expected = tile == 0 ? RGBA{0, 0, 0, 255} : rooktest::tileQuarter(tile, q);
            EXPECT_TRUE(rooktest::near(got, expected, 2))
                << "cell " << x << "," << y << " quarter " << q << ": " << got << " expected " << expected;
        }
    }

    rooktest::TempDir dir;
    std::string tiles;
    Scene* scene = nullptr;
};

TEST_F(TileMapAtlasTest, RedCellsShowTheirTilesAndChangesRedraw)
{
    for (int depth : {24, 32}) {
        SCOPED_TRACE(depth);
        TileMapAtlas* atlas = show(writeMap("map" + std::to_string(depth) + ".tga", depth));
        ASSERT_NE(atlas, nullptr);
        EXPECT_EQ(atlas->getContentSize(), Size(3 * rooktest::kTileSide, 2 * rooktest::kTileSide));
        EXPECT_EQ(atlas->getTextureAtlas()->getTotalQuads(), 4);
        EXPECT_EQ(atlas->getTileAt(Vec2(2, 0)), Color3B(5, 30, 40));
        EXPECT_EQ(atlas->getTileAt(Vec2(1, 1)), Color3B(2, 0, 9));
        frame();
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
                expectCell(x, y, kCells[y][x][0]);

        atlas->setTile(Color3B(6, 1, 2), Vec2(0, 0));
        EXPECT_EQ(atlas->getTileAt(Vec2(0, 0)), Color3B(6, 1, 2));
        // A cell without a tile stays without one.
        atlas->setTile(Color3B(3, 0, 0), Vec2(1, 0));
        EXPECT_EQ(atlas->getTileAt(Vec2(1, 0)), Color3B(0, 0, 0));
        frame();
        expectCell(0, 0, 6);
        expectCell(1, 0, 0);
        expectCell(2, 0, 5);

        // Outside the map: black, and nothing changes.
        for (const Vec2& cell : {Vec2(-1, 0), Vec2(3, 0), Vec2(0, 2), Vec2(0, -0.5f)}) {
            EXPECT_EQ(atlas->getTileAt(cell), Color3B(0, 0, 0));
            atlas->setTile(Color3B(1, 1, 1), cell);
        }
        atlas->releaseMap();
        EXPECT_EQ(atlas->getTileAt(Vec2(0, 0)), Color3B(0, 0, 0));
        atlas->setTile(Color3B(1, 1, 1), Vec2(0, 0));
        frame();
        expectCell(0, 0, 6); // the quads stay
        scene->removeChild(atlas);
    }
}

TEST_F(TileMapAtlasTest, MapsThatDoNotLoadGiveNull)
{
    rooktest::Bytes grey(6, 3);
    const rooktest::Bytes greyTga = rooktest::makeTga(3, 3, 2, 8, 0, grey);
    EXPECT_EQ(show(dir.write("grey.tga", std::string(greyTga.begin(), greyTga.end()))), nullptr);
    EXPECT_EQ(show(dir.write("junk.tga", "not a picture")), nullptr);
    EXPECT_EQ(show(dir.path() + "absent.tga"), nullptr);
    EXPECT_EQ(TileMapAtlas::create(dir.path() + "absent.png", writeMap("ok.tga", 24), 8, 8), nullptr);
}

// A map's declared size is checked on its header: no more cells than a TMX map may have, and
// for run-length data at least a packet of a byte and a pixel for each 128 cells.
TEST_F(TileMapAtlasTest, DeclaredSizesBeyondWhatTheMapCanHoldDoNotLoad)
{
    struct Case {
        const char* name;
        uint8_t type;
        uint16_t width, height;
        rooktest::Bytes data;
        const char* logged;   // empty: the map loads
    };
    const rooktest::Bytes run = {0x80 | 127, 0, 0, 1};   // 128 cells of tile 1
    rooktest::Bytes fourRuns;
    for (int i = 0; i < 4; ++i)
        fourRuns.insert(fourRuns.end(), run.begin(), run.end());
    const Case cases[] = {
        {"16384 x 16384 cells", 10, 16384, 16384, run, "declares 268435456 cells, more than a map may have"},
        {"16384 x 16384 raw cells", 2, 16384, 16384, run, "declares 268435456 cells, more than a map may have"},
        {"4096 x 4096 cells of one packet", 10, 4096, 4096, run, "is too short for the 16777216 cells it declares"},
        {"512 cells of three packets", 10, 32, 16, rooktest::Bytes(fourRuns.begin(), fourRuns.end() - 4),
         "is too short for the 512 cells it declares"},
        {"512 cells of four packets", 10, 32, 16, fourRuns, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rooktest::LogCapture log;
        const rooktest::Bytes tga = rooktest::makeTga(c.type, c.width, c.height, 24, 0, c.data);
        TileMapAtlas* atlas = show(dir.write("declared.tga", std::string(tga.begin(), tga.end())));
        if (*c.logged == 0) {
            ASSERT_NE(atlas, nullptr);
            EXPECT_EQ(atlas->getTileAt(Vec2(31, 15)), Color3B(1, 0, 0));
            scene->removeChild(atlas);
        } else {
            EXPECT_EQ(atlas, nullptr);
            EXPECT_TRUE(log.contains(std::string("TileMapAtlas: \"") + dir.path() + "declared.tga\" " + c.logged));
        }
    }
}

} // namespace
