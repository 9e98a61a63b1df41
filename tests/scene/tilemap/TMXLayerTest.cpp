// Both tile layer implementations (the sprite-batch TMXLayer and the buffered
// experimental::TMXLayer), through their maps, on the real GL with read-back: every cell drawn
// with its flips, tiles set, replaced and removed, cells turned into sprites, cells outside the
// layer, positions and drawing for every orientation, and the map's queries.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "rook/foundation/Director.h"
#include "rook/renderer/Renderer.h"
#include "rook/scene/Scene.h"
#include "rook/scene/Sprite.h"
#include "rook/scene/tilemap/FastTMXTiledMap.h"
#include "rook/scene/tilemap/TMXTiledMap.h"
#include "tests/scene/tilemap/TmxFiles.h"
#include "tests/support/DirectorFixture.h"
#include "tests/support/TempDir.h"

using namespace rook;
using rooktest::RGBA;
using rooktest::TmxText;

namespace {

// Row by row for a 4 x 3 layer. The low 29 bits are the GID and the top three the flips:
// 0x80000000 horizontal, 0x40000000 vertical, 0x20000000 diagonal. The values cover GIDs 1 to 8
// and the eight combinations of flips, with one empty cell at index 10, which is (2, 2).
const std::vector<uint32_t> kTiles = {1, 2, 3, 0x80000004u, 0x40000005u, 0x20000006u, 0xC0000007u,
                                      0xA0000008u, 0x60000001u, 0xE0000002u, 0, 3};
constexpr float kScale = 4; // a map pixel is a 4 x 4 square on screen
const Vec2 kOrigin(100, 100);

// The layer type is taken from what getLayer of the map returns, so one test body serves both
// implementations.
template <class Map>
class TMXLayerTest : public rooktest::DirectorFixture {
protected:
    using Layer = std::remove_pointer_t<decltype(std::declval<Map>().getLayer(""))>;

    void SetUp() override
    {
        DirectorFixture::SetUp();
        scene = Scene::create();
        // An empty cell is recognised by this black, so the clear colour and expectCell must
        // agree.
        director->setClearColor(Color4F(0, 0, 0, 1));
        director->runWithScene(scene);
        // The maps name this image, so it must be in the directory before the first one is loaded.
        rooktest::writeTilesetPng(dir, "tiles.png");
    }

    Map* show(const std::string& text)
    {
        // Each call overwrites the same map.tmx. A map that fails to load comes back null, without
        // touching the scene, for the test to assert on.
        Map* map = Map::create(dir.write("map.tmx", text));
        if (map) {
            map->setScale(kScale);
            map->setPosition(kOrigin);
            scene->addChild(map);
        }
        return map;
    }

    // tiles holds width * height values, row by row from the top. The 32 x 16 image has eight
    // 8-pixel tiles, and the first GID is 1.
    Map* showTiles(const std::vector<uint32_t>& tiles, const std::string& attributes = "orientation=\"orthogonal\"",
                   int width = 4, int height = 3)
    {
        return show(TmxText(width, height, 8, 8, attributes).tileset(1, "tiles.png", 32, 16).layer("ground", tiles, "csv").text());
    }

    // The colour shown at quarter q of the tile drawn for cell of layer.
    RGBA quarterOnScreen(Layer* layer, const Vec2& cell, int q)
    {
        // The position of a cell is its bottom left corner in the layer; the conversion adds the
        // map's scale and origin. In a 4 x 3 map cell (0, 0) lies at (0, 16), which is (100, 164)
        // on screen.
        const Vec2 corner = layer->convertToWorldSpace(layer->getPositionAt(cell));
        const float half = rooktest::kTileSide / 2 * kScale;
        // Quarters count left to right, then top to bottom: q = 2 is u = 0, v = 1, the bottom
        // left.
        const int u = q % 2, v = q / 2;
        // v counts down but screen y counts up, hence 1 - v. Adding half / 2 reads the middle of
        // the quarter, away from its edges: for an 8-pixel tile half is 16, so quarter 0 of the
        // cell above is read at (108, 188).
        return pixel(static_cast<int>(corner.x + u * half + half / 2),
                     static_cast<int>(corner.y + (1 - v) * half + half / 2));
    }

    void expectCell(Layer* layer, const Vec2& cell, uint32_t value)
    {
        for (int q = 0; q < 4; ++q) {
            // Tile images count from 0 and GIDs here from 1, hence the - 1, so this fits only maps
            // whose tileset starts at GID 1. flippedQuarter tells which quarter of the image the
            // flips bring to quarter q.
            const RGBA expected = (value & 0x1FFFFFFF) == 0
                                      ? RGBA{0, 0, 0, 255}
                                      : rooktest::tileQuarter(static_cast<int>((value & 0x1FFFFFFF) - 1),
                                                              rooktest::flippedQuarter(q, value));
            RGBA got = quarterOnScreen(layer, cell, q);
            // Only the colour is compared, so the alpha that was read back is set to the expected
            // 255.
            got.a = 255;
            EXPECT_TRUE(rooktest::near(got, expected, 2))
                << "cell " << cell.x << "," << cell.y << " quarter " << q << " value " << std::hex << value << ": "
                << got << " expected " << expected;
        }
    }

    void expectPicture(Layer* layer, const std::vector<uint32_t>& tiles)
    {
        // Cells are worked out for layers four wide: index 10 is column 10 % 4 = 2, row 10 / 4 =
        // 2.
        for (size_t i = 0; i < tiles.size(); ++i)
            expectCell(layer, Vec2(static_cast<float>(i % 4), static_cast<float>(i / 4)), tiles[i]);
    }

    void expectValues(Layer* layer, const std::vector<uint32_t>& tiles)
    {
        for (size_t i = 0; i < tiles.size(); ++i) {
            // Starts with a bit that no flip uses, so a call that leaves the flags unwritten fails
            // the comparison below.
            TMXTileFlags flags = static_cast<TMXTileFlags>(1);
            const Vec2 cell(static_cast<float>(i % 4), static_cast<float>(i / 4));
            EXPECT_EQ(layer->getTileGIDAt(cell, &flags), tiles[i] & 0x1FFFFFFFu) << i;
            EXPECT_EQ(static_cast<uint32_t>(flags), tiles[i] & 0xE0000000u) << i;
        }
    }

    rooktest::TempDir dir;
    Scene* scene = nullptr;
};

using MapKinds = ::testing::Types<TMXTiledMap, experimental::TMXTiledMap>;
// The typed tests below run once per map kind. Their bodies reach the fixture through this->
// because its members depend on the type parameter.
TYPED_TEST_SUITE(TMXLayerTest, MapKinds);

TYPED_TEST(TMXLayerTest, EveryCellIsDrawnWithItsFlips)
{
    TypeParam* map = this->showTiles(kTiles);
    ASSERT_NE(map, nullptr);
    auto* layer = map->getLayer("ground");
    ASSERT_NE(layer, nullptr);
    // A frame must be drawn before the pixels are read; the values need none.
    this->frame();
    this->expectValues(layer, kTiles);
    this->expectPicture(layer, kTiles);
}

TYPED_TEST(TMXLayerTest, SettingAndRemovingTilesChangesThePicture)
{
    TypeParam* map = this->showTiles(kTiles);
    ASSERT_NE(map, nullptr);
    auto* layer = map->getLayer("ground");
    std::vector<uint32_t> expected = kTiles;
    // Draws the untouched map first, so the changes below must update a picture that already
    // exists.
    this->frame();

    // Cell (2, 2) is index 2 * 4 + 2 = 10, and the horizontal flag makes its value 0x80000007.
    layer->setTileGID(7, Vec2(2, 2), kTMXTileHorizontalFlag); // into the empty cell
    expected[10] = 0x80000007u;
    layer->setTileGID(8, Vec2(0, 0)); // replaces a tile
    expected[0] = 8;
    // Combining two flags yields a plain integer, hence the cast. Diagonal and vertical together
    // are 0x60000000.
    layer->setTileGID(2, Vec2(1, 1), static_cast<TMXTileFlags>(kTMXTileDiagonalFlag | kTMXTileVerticalFlag));
    expected[5] = 0x60000002u;
    layer->removeTileAt(Vec2(1, 0));
    expected[1] = 0;
    layer->setTileGID(0, Vec2(3, 2)); // GID 0 removes
    expected[11] = 0;
    layer->removeTileAt(Vec2(1, 0)); // removing an empty cell changes nothing
    this->frame();
    this->expectValues(layer, expected);
    this->expectPicture(layer, expected);

    // Everything back, in another order.
    for (size_t i = 0; i < kTiles.size(); ++i)
        layer->setTileGID(kTiles[i] & 0x1FFFFFFFu, Vec2(static_cast<float>(i % 4), static_cast<float>(i / 4)),
                          static_cast<TMXTileFlags>(kTiles[i] & 0xE0000000u));
    // The loop above passed GID 0 for index 10, so restoring also had to clear the cell that was
    // filled at the start.
    this->frame();
    this->expectPicture(layer, kTiles);
}

TYPED_TEST(TMXLayerTest, CellsTurnedIntoSpritesStillShowTheirTiles)
{
    TypeParam* map = this->showTiles(kTiles);
    ASSERT_NE(map, nullptr);
    auto* layer = map->getLayer("ground");
    EXPECT_EQ(layer->getTileAt(Vec2(2, 2)), nullptr); // empty cell
    // From here the tile is drawn by a sprite that is a child of the layer, and the layer itself
    // must stop drawing it.
    Sprite* plain = layer->getTileAt(Vec2(0, 0));
    Sprite* flipped = layer->getTileAt(Vec2(1, 2)); // 0xE0000002
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(flipped, nullptr);
    EXPECT_EQ(layer->getTileAt(Vec2(0, 0)), plain); // made once
    EXPECT_EQ(plain->getParent(), layer);
    this->frame();
    // The picture must not change when sprites take over, flips included: (1, 2) has all three.
    this->expectPicture(layer, kTiles);

    // The sprite follows changes of its cell; the GID and flips read back from it.
    std::vector<uint32_t> expected = kTiles;
    // The cell already has a sprite with other flips, so both its image and its flips must be
    // replaced, not added to.
    layer->setTileGID(5, Vec2(1, 2), kTMXTileVerticalFlag);
    expected[9] = 0x40000005u;
    this->frame();
    this->expectValues(layer, expected);
    this->expectPicture(layer, expected);

    // Removing the sprite removes its tile.
    layer->removeChild(plain, true);
    // Taking the child away by the ordinary node call must empty the cell as removeTileAt would.
    expected[0] = 0;
    this->frame();
    this->expectValues(layer, expected);
    this->expectPicture(layer, expected);
    EXPECT_EQ(layer->getTileAt(Vec2(0, 0)), nullptr);
}

TYPED_TEST(TMXLayerTest, CellsOutsideTheLayerReadEmptyAndIgnoreChanges)
{
    TypeParam* map = this->showTiles(kTiles);
    ASSERT_NE(map, nullptr);
    auto* layer = map->getLayer("ground");
    // Comparisons with NaN are false, so a range check that looks only for values too small or too
    // large would let it through.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // 4 and 3 are the first column and row past the end. -0.5 would become cell 0 if it were cut
    // to an integer before the check, and 1e9 times the width of 4 exceeds a 32-bit index.
    const Vec2 outside[] = {Vec2(-1, 0), Vec2(0, -1), Vec2(4, 0), Vec2(0, 3), Vec2(nan, 0), Vec2(1e9f, 1e9f),
                            Vec2(-0.5f, 0)};
    for (const Vec2& cell : outside) {
        SCOPED_TRACE(testing::Message() << cell.x << "," << cell.y);
        // Starts set, to show that a read outside the layer clears the flags as well as returning
        // 0.
        TMXTileFlags flags = kTMXTileHorizontalFlag;
        EXPECT_EQ(layer->getTileGIDAt(cell, &flags), 0u);
        EXPECT_EQ(static_cast<uint32_t>(flags), 0u);
        EXPECT_EQ(layer->getTileAt(cell), nullptr);
        layer->setTileGID(3, cell);
        layer->removeTileAt(cell);
    }
    this->frame();
    // Checked after the whole loop: a change that landed in some other cell would show here.
    this->expectValues(layer, kTiles);
    this->expectPicture(layer, kTiles);
}

TYPED_TEST(TMXLayerTest, GIDsOutsideTheTilesetAreRefused)
{
    // The first GID is 5 and the image holds eight tiles, so the tileset covers 5 to 12.
    TypeParam* map = this->show(TmxText(4, 3, 8, 8).tileset(5, "tiles.png", 32, 16).layer("ground", {5, 6, 7, 8, 5, 6, 7, 8, 5, 6, 7, 8}, "base64").text());
    ASSERT_NE(map, nullptr);
    auto* layer = map->getLayer("ground");
    // Below the first GID, so the cell keeps its 5. The 9 that follows is in range and is taken.
    layer->setTileGID(3, Vec2(0, 0));
    EXPECT_EQ(layer->getTileGIDAt(Vec2(0, 0)), 5u);
    layer->setTileGID(9, Vec2(0, 0));
    EXPECT_EQ(layer->getTileGIDAt(Vec2(0, 0)), 9u);
}

TYPED_TEST(TMXLayerTest, PositionsAndDrawingFollowTheOrientation)
{
    struct Case {
        const char* attributes;
        // Bottom left corners in the layer, with y up. In the orthogonal layer two rows of 8 put
        // the top row at y = 8, and column 2 starts at 2 * 8 = 16.
        Vec2 cell00, cell21;
        // For the isometric layer both sides are (3 + 2) * 4 = 20, since each step along a row or
        // column moves half a tile.
        Size content;
    };
    // A 3 x 2 layer of 8-pixel tiles (hexagons with 4-pixel sides).
    const Case cases[] = {
        {"orientation=\"orthogonal\"", Vec2(0, 8), Vec2(16, 0), Size(24, 16)},
        {"orientation=\"isometric\"", Vec2(4, 12), Vec2(8, 0), Size(20, 20)},
        {"orientation=\"staggered\" staggeraxis=\"y\" staggerindex=\"odd\"", Vec2(0, 4), Vec2(20, 0), Size(28, 12)},
        {"orientation=\"staggered\" staggeraxis=\"x\" staggerindex=\"even\"", Vec2(0, 8), Vec2(8, 0), Size(16, 20)},
        {"orientation=\"hexagonal\" hexsidelength=\"4\" staggeraxis=\"y\" staggerindex=\"odd\"", Vec2(0, 6),
         Vec2(20, 0), Size(28, 14)},
        {"orientation=\"hexagonal\" hexsidelength=\"4\" staggeraxis=\"x\" staggerindex=\"odd\"", Vec2(0, 12),
         Vec2(12, 4), Size(20, 20)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        // One tile at a time, so that overlapping tiles do not hide each other.
        for (int which = 0; which < 2; ++which) {
            std::vector<uint32_t> tiles(6, 0);
            // Index 5 is 1 * 3 + 2, the last cell (2, 1). It carries a horizontal flip, so the
            // drawing is checked with and without one.
            tiles[which == 0 ? 0 : 5] = which == 0 ? 3 : 0x80000006u;
            TypeParam* map = this->showTiles(tiles, c.attributes, 3, 2);
            ASSERT_NE(map, nullptr);
            auto* layer = map->getLayer("ground");
            EXPECT_EQ(layer->getPositionAt(Vec2(0, 0)), c.cell00);
            // Staggered along y with odd rows shifted, row 1 moves right by half a tile: 2 * 8 + 4
            // = 20. Along x with even columns shifted, columns are 4 apart, so x is 8, and column
            // 2 hangs down to y = 0.
            EXPECT_EQ(layer->getPositionAt(Vec2(2, 1)), c.cell21);
            // Hexagon rows along y are (8 + 4) / 2 = 6 apart, so two rows are 8 + 6 = 14 high, and
            // the shifted row makes the width 3 * 8 + 4 = 28.
            EXPECT_EQ(layer->getContentSize(), c.content);
            EXPECT_EQ(map->getContentSize(), c.content);
            this->frame();
            this->expectCell(layer, which == 0 ? Vec2(0, 0) : Vec2(2, 1), tiles[which == 0 ? 0 : 5]);
            // Removed so that the next map is not drawn together with this one at the same place.
            this->scene->removeChild(map);
        }
    }
}

TYPED_TEST(TMXLayerTest, MapQueries)
{
    const std::string text =
        TmxText(4, 3, 8, 8)
            .raw("<properties><property name=\"music\" value=\"cave\"/></properties>")
            .tileset(1, "tiles.png", 32, 16,
                     "<tile id=\"2\"><properties><property name=\"solid\" value=\"1\"/></properties></tile>")
            .layer("ground", kTiles, "gzip", "opacity=\"0.5\"",
                   "<properties><property name=\"depth\" value=\"3\"/></properties>")
            .layer("hidden", kTiles, "zlib", "visible=\"0\" offsetx=\"8\" offsety=\"4\"")
            .raw("<objectgroup name=\"spawns\"><object name=\"hero\" x=\"8\" y=\"8\"/></objectgroup>")
            .text();
    TypeParam* map = this->show(text);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->getMapSize(), Size(4, 3));
    EXPECT_EQ(map->getTileSize(), Size(8, 8));
    EXPECT_EQ(map->getMapOrientation(), TMXOrientationOrtho);
    // The object group is not counted as a layer.
    EXPECT_EQ(map->getLayerNum(), 2);
    EXPECT_EQ(map->getProperty("music").asString(), "cave");
    EXPECT_TRUE(map->getProperty("absent").isNull());
    // The tile id in the file counts from 0 within the tileset, so id 2 is GID 1 + 2 = 3.
    EXPECT_EQ(map->getPropertiesForGID(3).asValueMap().at("solid").asString(), "1");
    EXPECT_TRUE(map->getPropertiesForGID(4).isNull());
    ASSERT_NE(map->getObjectGroup("spawns"), nullptr);
    EXPECT_EQ(map->getObjectGroup("spawns")->getObject("hero").at("x").asFloat(), 8);
    EXPECT_EQ(map->getObjectGroup("nothing"), nullptr);
    EXPECT_EQ(map->getLayer("nothing"), nullptr);

    auto* ground = map->getLayer("ground");
    auto* hidden = map->getLayer("hidden");
    ASSERT_NE(ground, nullptr);
    ASSERT_NE(hidden, nullptr);
    EXPECT_EQ(ground->getLocalZOrder(), 0);
    // The drawing order follows the order of the layers in the file.
    EXPECT_EQ(hidden->getLocalZOrder(), 1);
    EXPECT_EQ(ground->getProperty("depth").asString(), "3");
    EXPECT_TRUE(ground->getProperty("absent").isNull());
    EXPECT_TRUE(ground->isVisible());
    EXPECT_FALSE(hidden->isVisible());
    // Offsets in the file point down while node positions point up, so offsety 4 becomes -4.
    EXPECT_EQ(hidden->getPosition(), Vec2(8, -4));
    EXPECT_EQ(ground->getLayerSize(), Size(4, 3));
    EXPECT_EQ(ground->getMapTileSize(), Size(8, 8));
    ASSERT_NE(ground->getTileSet(), nullptr);
    EXPECT_EQ(ground->getTileSet()->_imageSize, Size(32, 16));

    // Half opacity over black halves the colours.
    this->frame();
    const RGBA full = rooktest::tileQuarter(0, 0);
    // The second layer has tiles here too, but it is invisible, so the pixel shows the first layer
    // alone.
    RGBA got = this->quarterOnScreen(ground, Vec2(0, 0), 0);
    EXPECT_NEAR(got.r, full.r / 2, 3);
    EXPECT_NEAR(got.g, full.g / 2, 3);

    EXPECT_EQ(TypeParam::create(this->dir.path() + "absent.tmx"), nullptr);
    // A map element without a size or tiles gives no map, rather than an empty one.
    EXPECT_EQ(TypeParam::createWithXML("<map/>", this->dir.path()), nullptr);
    // The text names its image by a relative path, so the directory has to be passed along.
    TypeParam* fromText = TypeParam::createWithXML(text, this->dir.path());
    ASSERT_NE(fromText, nullptr);
    EXPECT_EQ(fromText->getLayerNum(), 2);
    EXPECT_EQ(fromText->getResourceFile(), "");
}

// ---------------------------------------------------------------------------
// Each implementation's own parts

using BatchLayerTest = TMXLayerTest<TMXTiledMap>;

TEST_F(BatchLayerTest, SetTilesChecksItsSizeAndRebuildsThePicture)
{
    TMXTiledMap* map = showTiles(kTiles);
    ASSERT_NE(map, nullptr);
    TMXLayer* layer = map->getLayer("ground");
    // Gives the layer a child, so that the count of 0 below proves something.
    layer->getTileAt(Vec2(0, 0)); // a tile sprite, let go by the rebuild

    // Fewer values than cells: refused, and the array stays the caller's.
    auto* tooFew = static_cast<uint32_t*>(std::malloc(11 * sizeof(uint32_t)));
    // The buffer was never filled; the call must refuse it by the count, without reading it. As it
    // was refused, the test frees it.
    EXPECT_FALSE(layer->setTiles(tooFew, 11));
    EXPECT_NE(layer->getTiles(), tooFew);
    std::free(tooFew);
    // The count is right this time, so the null pointer is what gets refused.
    EXPECT_FALSE(layer->setTiles(nullptr, 12));

    std::vector<uint32_t> reversed(kTiles.rbegin(), kTiles.rend());
    // Allocated with malloc because the layer takes the array over once it accepts it; the test
    // must not free it.
    auto* tiles = static_cast<uint32_t*>(std::malloc(12 * sizeof(uint32_t)));
    std::copy(reversed.begin(), reversed.end(), tiles);
    ASSERT_TRUE(layer->setTiles(tiles, 12));
    EXPECT_EQ(layer->getTiles(), tiles);
    EXPECT_EQ(layer->getChildrenCount(), 0u);
    frame();
    expectValues(layer, reversed);
    // Reversed, the empty cell moves from index 10 to index 1, so tiles must both appear and
    // vanish.
    expectPicture(layer, reversed);
}

TEST_F(BatchLayerTest, AfterReleaseMapCellsReadEmptyAndTheQuadsStay)
{
    TMXTiledMap* map = showTiles(kTiles);
    ASSERT_NE(map, nullptr);
    TMXLayer* layer = map->getLayer("ground");
    // Gives up the array of cells but not the quads built from it.
    layer->releaseMap();
    EXPECT_EQ(layer->getTiles(), nullptr);
    EXPECT_EQ(layer->getTileGIDAt(Vec2(0, 0)), 0u);
    EXPECT_EQ(layer->getTileAt(Vec2(0, 0)), nullptr);
    layer->setTileGID(2, Vec2(2, 2));
    // Neither change has cells to work on: the empty cell stays empty and the tile at (0, 0) stays
    // on screen.
    layer->removeTileAt(Vec2(0, 0));
    frame();
    expectPicture(layer, kTiles);
}

using BufferedLayerTest = TMXLayerTest<experimental::TMXTiledMap>;

TEST_F(BufferedLayerTest, BuffersHoldTheCellsThatNoSpriteDraws)
{
    experimental::TMXTiledMap* map = showTiles(kTiles);
    ASSERT_NE(map, nullptr);
    experimental::TMXLayer* layer = map->getLayer("ground");
    // Twelve cells, one of them empty.
    EXPECT_EQ(layer->getQuadCount(), 11);
    // The tile now belongs to a sprite, so it leaves the buffers and would otherwise be drawn
    // twice.
    layer->getTileAt(Vec2(3, 0));
    EXPECT_EQ(layer->getQuadCount(), 10);
    layer->removeTileAt(Vec2(0, 0));
    EXPECT_EQ(layer->getQuadCount(), 9);

    // A layer without a tileset draws nothing and reads its cells.
    TMXMapInfo* info = TMXMapInfo::createWithXML(TmxText(4, 3, 8, 8).layer("bare", kTiles, "csv").text(), "");
    ASSERT_NE(info, nullptr);
    // The layer is made straight from the parsed map, with null in place of a tileset.
    experimental::TMXLayer* bare = experimental::TMXLayer::create(nullptr, info->getLayers().at(0), info);
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->getTexture(), nullptr);
    // The stored value is 0x80000004; the GID comes back without its flip bit.
    EXPECT_EQ(bare->getTileGIDAt(Vec2(3, 0)), 4u);
    // The cell holds a tile, yet without a tileset there is no image to make a sprite from.
    EXPECT_EQ(bare->getTileAt(Vec2(3, 0)), nullptr);
    EXPECT_EQ(bare->getQuadCount(), 0);
}

} // namespace
