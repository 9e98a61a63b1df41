// TMX maps written by the test, read by the map information reader: layer data in every
// encoding for every orientation, flip bits, map, layer, group, object and tile properties,
// objects and their points, embedded and external tilesets, names resolved next to the files
// that hold them, and the maps that must not load (corrupt data, unsupported forms, names that
// leave where a map may look).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rook/platform-ios/FileUtils.h"
#include "rook/scene/tilemap/TMXMapInfo.h"
#include "tests/scene/tilemap/TmxFiles.h"
#include "tests/support/Bytes.h"
#include "tests/support/DirectorFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

using namespace rook;
using rooktest::TmxText;

namespace {

// A 4 x 3 layer using every flip combination and an empty cell.
const std::vector<uint32_t> kTiles = {1, 2, 3, 0x80000004u, 0x40000005u, 0x20000006u, 0xC0000007u,
                                      0xA0000008u, 0x60000001u, 0xE0000002u, 0, 3};

// A 4 x 3 layer whose data are these bytes, compressed as named and base64-encoded.
std::string encoded(const rooktest::Bytes& bytes, const std::string& compression)
{
    // The text closes the data and layer elements itself, so a caller can pass the result straight
    // to TmxText::raw. The declared 4 x 3 cells hold 48 bytes uncompressed, whatever the length of
    // the bytes given.
    std::string out = "<layer name=\"l\" width=\"4\" height=\"3\"><data encoding=\"base64\" compression=\"" +
                      compression + "\">";
    static const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (size_t i = 0; i < bytes.size(); i += 3) {
        // Three bytes make one 24-bit number, which the next lines cut into four 6-bit characters.
        // Past the end, a missing byte counts as zero, so the last group never reads beyond the
        // input.
        const uint32_t n = (bytes[i] << 16) | ((i + 1 < bytes.size() ? bytes[i + 1] : 0) << 8) |
                           (i + 2 < bytes.size() ? bytes[i + 2] : 0);
        out += alphabet[(n >> 18) & 63];
        out += alphabet[(n >> 12) & 63];
        // A missing second or third byte gives the padding sign instead of a character. The single
        // byte 0x01 makes n = 0x010000, whose 6-bit parts are 0 and 16, so the text is "AQ==".
        out += i + 1 < bytes.size() ? alphabet[(n >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? alphabet[n & 63] : '=';
    }
    return out + "</data></layer>";
}

// GoogleTest builds a new fixture for each test, so files written by one test go to a dir of its
// own and names may repeat between tests.
class TMXMapInfoTest : public rooktest::DirectorFixture {
protected:
    // The path that write returns goes straight to the reader. The result is null for a map that
    // does not load, so tests that go on to use it assert that it is not null first.
    TMXMapInfo* load(const std::string& name, const std::string& text) { return TMXMapInfo::create(dir.write(name, text)); }

    rooktest::TempDir dir;
};

TEST_F(TMXMapInfoTest, EveryEncodingAndOrientationGivesTheTilesAndFlips)
{
    // The attributes go into the map element as they stand; the four numbers are what the getters
    // must then return.
    struct Orientation {
        std::string attributes;
        int orientation, staggerAxis, staggerIndex, hexSide;
    };
    // The first two rows name no stagger axis, index or hex side, so they pin the defaults: Y, odd
    // and 0. The hexagonal row spells out the same axis and index, which leaves the staggered row
    // as the one that proves both attributes are read.
    const Orientation orientations[] = {
        {"orientation=\"orthogonal\"", TMXOrientationOrtho, TMXStaggerAxis_Y, TMXStaggerIndex_Odd, 0},
        {"orientation=\"isometric\"", TMXOrientationIso, TMXStaggerAxis_Y, TMXStaggerIndex_Odd, 0},
        {"orientation=\"staggered\" staggeraxis=\"x\" staggerindex=\"even\"", TMXOrientationStaggered,
         TMXStaggerAxis_X, TMXStaggerIndex_Even, 0},
        {"orientation=\"hexagonal\" hexsidelength=\"6\" staggeraxis=\"y\" staggerindex=\"odd\"", TMXOrientationHex,
         TMXStaggerAxis_Y, TMXStaggerIndex_Odd, 6},
    };
    const char* encodings[] = {"xml", "csv", "base64", "zlib", "gzip"};
    for (const Orientation& o : orientations) {
        for (const char* encoding : encodings) {
            // A failure inside the loops would otherwise not tell which of the 20 combinations
            // broke.
            SCOPED_TRACE(o.attributes + " " + encoding);
            const std::string text = TmxText(4, 3, 8, 8, o.attributes)
                                         .tileset(1, "tiles.png", 32, 16)
                                         .layer("ground", kTiles, encoding, "opacity=\"0.5\" offsetx=\"3\" offsety=\"4\"")
                                         .text();
            // The name varies with the encoding alone, so each later orientation writes the same
            // five files again and the reader must see the new contents.
            TMXMapInfo* info = load(std::string("map-") + encoding + ".tmx", text);
            ASSERT_NE(info, nullptr);
            EXPECT_EQ(info->getOrientation(), o.orientation);
            EXPECT_EQ(info->getStaggerAxis(), o.staggerAxis);
            EXPECT_EQ(info->getStaggerIndex(), o.staggerIndex);
            EXPECT_EQ(info->getHexSideLength(), o.hexSide);
            EXPECT_EQ(info->getMapSize(), Size(4, 3));
            EXPECT_EQ(info->getTileSize(), Size(8, 8));
            // This has to be an ASSERT: the next line takes element 0, which an empty list does
            // not have.
            ASSERT_EQ(info->getLayers().size(), 1);
            TMXLayerInfo* layer = info->getLayers().at(0);
            EXPECT_EQ(layer->_name, "ground");
            EXPECT_EQ(layer->_layerSize, Size(4, 3));
            // Half of 255 is 127.5, expected to round up to 128; cutting off the fraction would
            // give 127.
            EXPECT_EQ(layer->_opacity, 128);
            EXPECT_EQ(layer->_offset, Vec2(3, 4));
            // The tiles are a bare pointer without a length. The comparison below reads 12 values
            // from it, which is right because the layer is 4 x 3.
            ASSERT_NE(layer->_tiles, nullptr);
            // Cells are compared whole, flip bits included: 0x80000004 must come back as it is,
            // not as GID 4. The reader therefore leaves it to its users to mask the top three
            // bits.
            EXPECT_EQ(std::vector<uint32_t>(layer->_tiles, layer->_tiles + kTiles.size()), kTiles);
        }
    }
}

// One map carries properties at every level at once, so a property stored with the wrong owner
// shows up as missing from the right one.
TEST_F(TMXMapInfoTest, PropertiesOfMapLayerGroupObjectAndTile)
{
    const std::string text =
        TmxText(4, 3, 8, 8)
            .raw("<properties><property name=\"music\" value=\"cave.ogg\"/>"
                 "<property name=\"note\">two\nlines</property></properties>")
            .tileset(1, "tiles.png", 32, 16,
                     "<tile id=\"2\"><properties><property name=\"solid\" type=\"bool\" value=\"true\"/></properties></tile>"
                     "<tile id=\"5\"/>")
            .tileset(20, "tiles.png", 32, 16,
                     "<tile id=\"0\"><properties><property name=\"kind\" value=\"door\"/></properties></tile>")
            .layer("ground", kTiles, "csv", "visible=\"0\"",
                   "<properties><property name=\"depth\" type=\"int\" value=\"3\"/></properties>")
            .raw("<objectgroup name=\"spawns\" offsetx=\"2\" offsety=\"5\">"
                 "<properties><property name=\"team\" value=\"red\"/></properties>"
                 "<object id=\"7\" name=\"hero\" type=\"player\" x=\"16\" y=\"4\" width=\"8\" height=\"6\">"
                 "<properties><property name=\"hp\" value=\"30\"/><property name=\"x\" value=\"999\"/></properties>"
                 "</object>"
                 "<object id=\"8\" name=\"path\" x=\"1\" y=\"2\"><polyline points=\"0,0 10,-4 3,5\"/></object>"
                 "<object id=\"9\" name=\"zone\" class=\"trigger\" x=\"0\" y=\"24\" rotation=\"45\" visible=\"0\">"
                 "<polygon points=\"0,0 4,0 4,4\"/></object>"
                 "<object id=\"10\" name=\"chest\" gid=\"3\" x=\"8\" y=\"16\" width=\"8\" height=\"8\"/>"
                 "</objectgroup>")
            .text();
    TMXMapInfo* info = load("props.tmx", text);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->getProperties().at("music").asString(), "cave.ogg");
    // This property has its value as element text rather than in a value attribute, and the line
    // break inside must survive.
    EXPECT_EQ(info->getProperties().at("note").asString(), "two\nlines");
    TMXLayerInfo* layer = info->getLayers().at(0);
    EXPECT_FALSE(layer->_visible);
    EXPECT_EQ(layer->getProperties().at("depth").asString(), "3");

    // Tile properties by GID: the tileset's first GID plus the tile's id.
    const ValueMapIntKey& tiles = info->getTileProperties();
    // The first tileset starts at GID 1, so its tile 2 has GID 1 + 2 = 3. Its tile 5 would be GID
    // 6, checked below.
    ASSERT_EQ(tiles.count(3), 1u);
    EXPECT_EQ(tiles.at(3).asValueMap().at("solid").asString(), "true");
    EXPECT_EQ(tiles.count(6), 0u); // a tile element without properties
    // Tile 0 of the second tileset is GID 20 + 0 = 20. An id of zero is a real tile and must not
    // be taken for a missing one.
    ASSERT_EQ(tiles.count(20), 1u);
    EXPECT_EQ(tiles.at(20).asValueMap().at("kind").asString(), "door");

    ASSERT_EQ(info->getObjectGroups().size(), 1);
    TMXObjectGroup* group = info->getObjectGroups().at(0);
    EXPECT_EQ(group->getGroupName(), "spawns");
    EXPECT_EQ(group->getPositionOffset(), Vec2(2, 5));
    EXPECT_EQ(group->getProperty("team").asString(), "red");
    // Asking for a property the group does not have gives a null Value, not an error.
    EXPECT_TRUE(group->getProperty("absent").isNull());
    ASSERT_EQ(group->getObjects().size(), 4u);

    // Objects measure y up from the map's bottom (24 pixels high here).
    const ValueMap hero = group->getObject("hero");
    EXPECT_EQ(hero.at("type").asString(), "player");
    EXPECT_EQ(hero.at("id").asInt(), 7);
    EXPECT_FLOAT_EQ(hero.at("x").asFloat(), 16);
    // In the file, y = 4 is the distance from the map's top to the object's top. The map is 3 x 8
    // = 24 pixels high, so the object's lower edge lies 24 - 4 - 6 = 14 above the bottom.
    EXPECT_FLOAT_EQ(hero.at("y").asFloat(), 24 - 4 - 6);
    EXPECT_FLOAT_EQ(hero.at("width").asFloat(), 8);
    EXPECT_FLOAT_EQ(hero.at("height").asFloat(), 6);
    // Custom properties share one ValueMap with the object's own attributes, which is why a
    // property named like an attribute can clash with it.
    EXPECT_EQ(hero.at("hp").asString(), "30");
    EXPECT_FLOAT_EQ(hero.at("x").asFloat(), 16); // a property does not replace an attribute

    const ValueMap path = group->getObject("path");
    const ValueVector& line = path.at("polylinePoints").asValueVector();
    ASSERT_EQ(line.size(), 3u);
    EXPECT_FLOAT_EQ(line[1].asValueMap().at("x").asFloat(), 10);
    // Points are relative to their object, so no map height enters here; just the sign of y turns.
    // The file's 10,-4 becomes 10,4.
    EXPECT_FLOAT_EQ(line[1].asValueMap().at("y").asFloat(), 4);
    const ValueMap zone = group->getObject("zone");
    // This object names its kind in a class attribute where the hero uses type; both must arrive
    // under the key "type".
    EXPECT_EQ(zone.at("type").asString(), "trigger");
    EXPECT_FLOAT_EQ(zone.at("rotation").asFloat(), 45);
    EXPECT_FALSE(zone.at("visible").asBool());
    // A polygon's points are stored under "points", a polyline's under "polylinePoints"; code that
    // reads shapes has to look for both keys.
    EXPECT_EQ(zone.at("points").asValueVector().size(), 3u);
    EXPECT_EQ(group->getObject("chest").at("gid").asUnsignedInt(), 3u);
    // An unknown name gives an empty map, so callers test for empty and not for null.
    EXPECT_TRUE(group->getObject("nobody").empty());
}

TEST_F(TMXMapInfoTest, ExternalTilesetAndImageResolveNextToTheirFiles)
{
    // The map's directory and a search path above it are where the map may look.
    FileUtils::getInstance()->addSearchPath(dir.path(), true);
    // The image name starts from art/sets, where the tileset file lies, and so leads to art/img.
    // Resolved from the map's directory instead, it would give img/ground.png, and the check of
    // _sourceImage would fail.
    dir.write("art/sets/ground.tsx",
              "<?xml version=\"1.0\"?>\n<tileset name=\"ground\" tilewidth=\"8\" tileheight=\"8\" spacing=\"1\" "
              "margin=\"2\"><tileoffset x=\"3\" y=\"-2\"/><image source=\"../img/ground.png\" width=\"40\" "
              "height=\"20\"/><tile id=\"1\"><properties><property name=\"water\" value=\"yes\"/></properties></tile>"
              "</tileset>");
    // The first GID stands in the map, not in the tileset file, so the reader has to carry the 5
    // over to what it reads from ground.tsx. The second tileset is embedded, to show that names
    // resolve next to the map again after the external file.
    const std::string text = TmxText(4, 3, 8, 8)
                                 .raw("<tileset firstgid=\"5\" source=\"../art/sets/ground.tsx\"/>")
                                 .tileset(50, "local.png", 32, 16)
                                 .layer("ground", kTiles, "zlib")
                                 .text();
    // The map lies in maps, so its "../art/sets" leaves that directory. It is accepted because the
    // search path added above covers the directory over it.
    TMXMapInfo* info = load("maps/level.tmx", text);
    ASSERT_NE(info, nullptr);
    ASSERT_EQ(info->getTilesets().size(), 2);
    TMXTilesetInfo* ground = info->getTilesets().at(0);
    EXPECT_EQ(ground->_name, "ground");
    EXPECT_EQ(ground->_firstGid, 5u);
    EXPECT_EQ(ground->_spacing, 1);
    EXPECT_EQ(ground->_margin, 2);
    EXPECT_EQ(ground->_tileOffset, Vec2(3, -2));
    // The name as written in the file is kept beside the resolved path, so the two fields differ
    // here.
    EXPECT_EQ(ground->_originSourceImage, "../img/ground.png");
    EXPECT_EQ(ground->_sourceImage, dir.path() + "art/img/ground.png");
    // The external name stays set although an embedded tileset follows it in the map.
    EXPECT_EQ(info->getExternalTilesetFileName(), dir.path() + "art/sets/ground.tsx");
    // The tile has id 1 in a tileset that starts at GID 5, so its properties are under 5 + 1 = 6.
    EXPECT_EQ(info->getTileProperties().at(6).asValueMap().at("water").asString(), "yes");
    EXPECT_EQ(info->getTilesets().at(1)->_firstGid, 50u);
    // The test writes neither picture, so the expected paths come from joining names and not from
    // finding a file.
    EXPECT_EQ(info->getTilesets().at(1)->_sourceImage, dir.path() + "maps/local.png");

    // Rectangles of GIDs in a 40 x 20 image of 8-pixel tiles, 1 pixel apart, 2 from the edge:
    // four columns.
    EXPECT_EQ(ground->getRectForGID(5), Rect(2, 2, 8, 8));
    // Columns are 8 + 1 = 9 pixels apart, and (40 - 2 x 2 + 1) / 9 gives four of them. GID 8 is
    // the tile at index 3, the last in the first row: x = 2 + 3 x 9 = 29.
    EXPECT_EQ(ground->getRectForGID(8), Rect(29, 2, 8, 8));
    // GID 9 is index 4, which wraps to column 0 of the second row: y = 2 + 9 = 11.
    EXPECT_EQ(ground->getRectForGID(9), Rect(2, 11, 8, 8));
    EXPECT_EQ(ground->getRectForGID(0xE0000009u), Rect(2, 11, 8, 8)); // flips do not move it

    // The same map as text resolves against the resource directory given with it.
    TMXMapInfo* fromText = TMXMapInfo::createWithXML(text, dir.path() + "maps");
    ASSERT_NE(fromText, nullptr);
    EXPECT_EQ(fromText->getTilesets().at(0)->_sourceImage, dir.path() + "art/img/ground.png");
    // A map read from text has no file, so its file name must be empty.
    EXPECT_EQ(fromText->getTMXFileName(), "");
}

// A case passes whatever the reason for the refusal, as just the null result is checked. A new
// case should therefore have a single fault, or it may pass for the wrong one.
TEST_F(TMXMapInfoTest, MapsThatMustNotLoad)
{
    struct Case {
        const char* name;
        std::string text;
    };
    // 48 bytes are exactly the 12 cells of the layer, so the size is right and the damage below is
    // what must cause the refusal.
    rooktest::Bytes corrupt = rooktest::zlibCompress(rooktest::Bytes(48, 1));
    corrupt[corrupt.size() / 2] ^= 0x55;
    // A zlib stream ends with its Adler-32 checksum. Changing the last byte as well makes the
    // checksum wrong in case the damaged middle still inflates.
    corrupt[corrupt.size() - 1] ^= 0x55;
    rooktest::Bytes truncated = rooktest::gzipCompress(rooktest::Bytes(48, 1));
    // A gzip member ends with an 8-byte trailer of checksum and length. Cutting 6 bytes leaves the
    // compressed data whole and the trailer unfinished, so a reader that stops once it has 48
    // bytes would miss the fault.
    truncated.resize(truncated.size() - 6);
    // One value fewer than the 4 x 3 cells, the smallest shortage there can be.
    const std::vector<uint32_t> eleven(kTiles.begin(), kTiles.end() - 1);
    const std::string tiles = "<tileset firstgid=\"1\" tilewidth=\"8\" tileheight=\"8\"><image source=\"t.png\"/></tileset>";
    // Some numbers sit on limits: 4294967296 is 2^32, one more than a cell can hold, and 65535 x
    // 65535 cells is 4294836225, which no longer fits a signed 32-bit count.
    const Case cases[] = {
        {"zlib data that does not inflate", TmxText(4, 3, 8, 8).raw(tiles).raw(encoded(corrupt, "zlib")).text()},
        {"gzip data cut short", TmxText(4, 3, 8, 8).raw(tiles).raw(encoded(truncated, "gzip")).text()},
        {"base64 of too few values", TmxText(4, 3, 8, 8).raw(tiles).layer("l", eleven, "base64").text()},
        {"compressed data of too few values", TmxText(4, 3, 8, 8).raw(tiles).layer("l", eleven, "zlib").text()},
        {"CSV of too few values", TmxText(4, 3, 8, 8).raw(tiles).layer("l", eleven, "csv").text()},
        {"CSV with a stray word",
         TmxText(4, 3, 8, 8).raw(tiles).raw("<layer name=\"l\" width=\"2\" height=\"1\"><data encoding=\"csv\">1,x</data></layer>").text()},
        {"CSV value beyond 32 bits",
         TmxText(4, 3, 8, 8).raw(tiles).raw("<layer name=\"l\" width=\"1\" height=\"1\"><data encoding=\"csv\">4294967296</data></layer>").text()},
        {"fewer tile elements than cells", TmxText(4, 3, 8, 8).raw(tiles).layer("l", eleven, "xml").text()},
        {"a layer without data", TmxText(4, 3, 8, 8).raw(tiles).raw("<layer name=\"l\" width=\"4\" height=\"3\"/>").text()},
        {"unknown encoding",
         TmxText(4, 3, 8, 8).raw("<layer name=\"l\" width=\"1\" height=\"1\"><data encoding=\"hex\">01</data></layer>").text()},
        {"unknown compression",
         TmxText(4, 3, 8, 8).raw("<layer name=\"l\" width=\"1\" height=\"1\"><data encoding=\"base64\" compression=\"zstd\">AA==</data></layer>").text()},
        {"infinite map", TmxText(4, 3, 8, 8, "orientation=\"orthogonal\" infinite=\"1\"").text()},
        {"chunked data",
         TmxText(4, 3, 8, 8).raw("<layer name=\"l\" width=\"4\" height=\"3\"><data encoding=\"csv\"><chunk x=\"0\" y=\"0\" width=\"4\" height=\"3\">1</chunk></data></layer>").text()},
        {"unknown orientation", TmxText(4, 3, 8, 8, "orientation=\"spherical\"").text()},
        {"a layer inside a layer",
         TmxText(4, 3, 8, 8).raw(tiles).raw("<layer name=\"outer\" width=\"4\" height=\"3\">"
                                            "<layer name=\"inner\" width=\"4\" height=\"3\"><data encoding=\"csv\">"
                                            "1,1,1,1,1,1,1,1,1,1,1,1</data></layer></layer>").text()},
        {"layer too large",
         TmxText(4, 3, 8, 8).raw("<layer name=\"l\" width=\"65535\" height=\"65535\"><data encoding=\"csv\">1</data></layer>").text()},
        {"not a map", "<?xml version=\"1.0\"?><tileset name=\"x\"/>"},
        {"not XML", "<map orientation=\"orthogonal\" width=\"1\""},
        {"image above where the map may look",
         TmxText(4, 3, 8, 8).raw("<tileset firstgid=\"1\" tilewidth=\"8\" tileheight=\"8\"><image source=\"../../../../../../etc/passwd\"/></tileset>").text()},
        {"image by absolute path",
         TmxText(4, 3, 8, 8).raw("<tileset firstgid=\"1\" tilewidth=\"8\" tileheight=\"8\"><image source=\"/etc/hosts\"/></tileset>").text()},
        {"image by URL",
         TmxText(4, 3, 8, 8).raw("<tileset firstgid=\"1\" tilewidth=\"8\" tileheight=\"8\"><image source=\"file:///etc/hosts\"/></tileset>").text()},
        {"external tileset outside the map's directory",
         TmxText(4, 3, 8, 8).raw("<tileset firstgid=\"1\" source=\"../outside.tsx\"/>").text()},
        {"external tileset that is missing", TmxText(4, 3, 8, 8).raw("<tileset firstgid=\"1\" source=\"none.tsx\"/>").text()},
        {"external tileset naming another", TmxText(4, 3, 8, 8).raw("<tileset firstgid=\"1\" source=\"nested.tsx\"/>").text()},
    };
    // This tileset exists and is well formed, so the case that names it must fail for where it
    // lies, one level above maps, and not because it is missing. Both files have to be written
    // before the loop.
    dir.write("outside.tsx", "<tileset name=\"o\" tilewidth=\"8\" tileheight=\"8\"><image source=\"t.png\"/></tileset>");
    // The tileset names itself as its source. A reader that followed such names would never
    // finish.
    dir.write("maps/nested.tsx", "<tileset name=\"n\" source=\"nested.tsx\"/>");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(load("maps/bad.tmx", c.text), nullptr);
        // The same text goes through the second way in, with maps as the resource directory, so
        // relative names mean the same as in the file above.
        EXPECT_EQ(TMXMapInfo::createWithXML(c.text, dir.path() + "maps"), nullptr);
    }
    EXPECT_EQ(TMXMapInfo::create(dir.path() + "maps/absent.tmx"), nullptr);
    EXPECT_EQ(TMXMapInfo::create(""), nullptr);
}

// Gzip data may come in several members, one after the other: they inflate into one layer.
TEST_F(TMXMapInfoTest, GzipDataOfSeveralMembersInflatesWhole)
{
    // Layer data holds each cell as four bytes, lowest first, so the 12 tiles make 48 bytes.
    rooktest::Bytes values;
    for (uint32_t tile : kTiles)
        rooktest::putLE32(values, tile);
    // The first member holds 20 bytes, five cells, and the second the other 28, seven cells. A
    // reader that stopped at the end of the first member would have 5 of 12 values.
    rooktest::Bytes members = rooktest::gzipCompress(rooktest::Bytes(values.begin(), values.begin() + 20));
    const rooktest::Bytes second = rooktest::gzipCompress(rooktest::Bytes(values.begin() + 20, values.end()));
    members.insert(members.end(), second.begin(), second.end());
    const std::string tiles = "<tileset firstgid=\"1\" tilewidth=\"8\" tileheight=\"8\"><image source=\"t.png\"/></tileset>";
    TMXMapInfo* info = load("members.tmx", TmxText(4, 3, 8, 8).raw(tiles).raw(encoded(members, "gzip")).text());
    ASSERT_NE(info, nullptr);
    TMXLayerInfo* layer = info->getLayers().at(0);
    EXPECT_EQ(std::vector<uint32_t>(layer->_tiles, layer->_tiles + kTiles.size()), kTiles);
}

// However small each layer, all of them together may hold only so many cells.
TEST_F(TMXMapInfoTest, TheLayersOfAMapTogetherHoldOnlySoManyCells)
{
    // The capture must exist before the maps are loaded, or it would miss the message looked for
    // below.
    rooktest::LogCapture log;
    const std::string text = TmxText(4, 3, 8, 8)
                                 .tileset(1, "t.png", 32, 16)
                                 .layer("a", kTiles, "csv")
                                 .layer("b", kTiles, "zlib")
                                 .text();
    // The default is checked before the test changes it. The limit is static, shared by all maps
    // in the process.
    EXPECT_EQ(TMXMapInfo::getMaxMapCells(), TMXMapInfo::MAX_LAYER_CELLS);
    TMXMapInfo::setMaxMapCells(24);
    // Two layers of 4 x 3 make 24 cells, and a map that exactly reaches the limit still loads.
    EXPECT_NE(load("fits.tmx", text), nullptr);
    TMXMapInfo::setMaxMapCells(23);
    EXPECT_EQ(load("beyond.tmx", text), nullptr);
    EXPECT_TRUE(log.contains("TMX: the layers together hold more cells than a map may: 24 > 23"));
    // The limit would otherwise stay at 23 for the tests that run later. The checks above are
    // EXPECT and not ASSERT, so a failed one still lets this line run.
    TMXMapInfo::setMaxMapCells(TMXMapInfo::MAX_LAYER_CELLS);
}

TEST_F(TMXMapInfoTest, InitForgetsWhatWasReadBefore)
{
    TMXMapInfo* info = load("a.tmx", TmxText(4, 3, 8, 8)
                                         .raw("<properties><property name=\"p\" value=\"1\"/></properties>")
                                         .tileset(1, "tiles.png", 32, 16)
                                         .layer("ground", kTiles, "csv")
                                         .text());
    ASSERT_NE(info, nullptr);
    // The second map goes into the same object and has neither properties nor tilesets, so
    // anything found of those below would be left over from the first.
    ASSERT_TRUE(info->initWithXML(TmxText(2, 1, 16, 16, "orientation=\"isometric\"").layer("x", {0, 0}, "xml").text(), ""));
    EXPECT_EQ(info->getOrientation(), TMXOrientationIso);
    EXPECT_EQ(info->getMapSize(), Size(2, 1));
    EXPECT_TRUE(info->getProperties().empty());
    EXPECT_TRUE(info->getTilesets().empty());
    ASSERT_EQ(info->getLayers().size(), 1);
    EXPECT_EQ(info->getLayers().at(0)->_name, "x");

    // parseXMLString adds to what is there.
    ASSERT_TRUE(info->parseXMLString(TmxText(2, 1, 16, 16).layer("y", {0, 0}, "csv").text()));
    // Layer x from initWithXML is still there and y has joined it. A caller that wants a fresh map
    // must use one of the init methods.
    EXPECT_EQ(info->getLayers().size(), 2);
}

} // namespace

// The sizes all the layers declare are checked before any layer's data is decoded.
TEST_F(TMXMapInfoTest, DeclaredSizesAreCheckedBeforeAnyLayerIsDecoded)
{
    rooktest::LogCapture log;
    rooktest::Bytes corrupt = rooktest::zlibCompress(rooktest::Bytes(48, 1));
    // This layer comes first in the file, so a reader that decoded layers while it met them would
    // fail here, before it knew of the second layer's size.
    corrupt[corrupt.size() / 2] ^= 0x55;
    const std::string text = TmxText(4, 3, 8, 8)
                                 .tileset(1, "t.png", 32, 16)
                                 .raw(encoded(corrupt, "zlib"))
                                 .layer("b", kTiles, "csv")
                                 .text();
    // One less than the 24 cells that both layers declare, so the map has two faults and the log
    // tells which was found first.
    TMXMapInfo::setMaxMapCells(23);
    EXPECT_EQ(load("order.tmx", text), nullptr);
    TMXMapInfo::setMaxMapCells(TMXMapInfo::MAX_LAYER_CELLS);
    EXPECT_TRUE(log.contains("TMX: the layers together hold more cells than a map may: 24 > 23"));
    // The missing decode message is what proves the order; the null result alone would fit either
    // fault.
    EXPECT_FALSE(log.contains("does not decode"));
}

// Layer data too short to hold a value for each declared cell is refused before it is decoded:
// base64 gives three bytes of four characters, deflate at most 1032 bytes of one.
TEST_F(TMXMapInfoTest, LayerDataTooShortForTheDeclaredSizeIsNotDecoded)
{
    const std::string tiles = "<tileset firstgid=\"1\" tilewidth=\"8\" tileheight=\"8\"><image source=\"t.png\"/></tileset>";
    auto layer = [](int width, int height, const std::string& attributes, const std::string& data) {
        return "<layer name=\"l\" width=\"" + std::to_string(width) + "\" height=\"" + std::to_string(height) +
               "\"><data " + attributes + ">" + data + "</data></layer>";
    };
    // 4 x 3 cells: 48 bytes, 64 base64 characters; 8192 x 8192 cells: 256 MiB, of 260 KB at least.
    const std::string zlib48 = encoded(rooktest::zlibCompress(rooktest::Bytes(48, 1)), "zlib");
    // The search for the closing quote and bracket starts at the data element, since the layer
    // element before it ends the same way. Adding 2 steps over those two characters, and the
    // length leaves them out again.
    const std::string zlibText = zlib48.substr(zlib48.find("\">", zlib48.find("<data")) + 2,
                                               zlib48.find("</data>") - zlib48.find("\">", zlib48.find("<data")) - 2);
    // The last field is the message that must be logged, in full or in the short form that the
    // loop expands.
    struct Case {
        const char* name;
        std::string layer;
        const char* logged;
    };
    // The cases stand on both sides of the limits. 60 base64 characters give 45 bytes of 48;
    // twelve one-digit values need 11 commas, so 23 characters. 2^26 cells are 268435456 bytes, at
    // least 260112 compressed. The last text gives at most 3 bytes, which could inflate to 3096,
    // more than 48, so decoding is tried and fails.
    const Case cases[] = {
        {"base64 of 60 characters", layer(4, 3, "encoding=\"base64\"", std::string(60, 'A')), "layer data too short"},
        {"CSV of 22 characters", layer(4, 3, "encoding=\"csv\"", "1,1,1,1,1,1,1,1,1,1,11"), "layer data too short"},
        {"CSV of 23 characters that does not parse", layer(4, 3, "encoding=\"csv\"", "1,1,1,1,1,1,1,1,1,1,1,x"),
         "CSV layer data does not hold one value per cell"},
        {"zlib data for 2^26 cells", layer(8192, 8192, "encoding=\"base64\" compression=\"zlib\"", zlibText),
         "layer data too short"},
        {"gzip data for 2^26 cells", layer(8192, 8192, "encoding=\"base64\" compression=\"gzip\"", "H4sI"),
         "layer data too short"},
        {"zlib data long enough to try", layer(4, 3, "encoding=\"base64\" compression=\"zlib\"", "eJw="),
         "layer data does not decode to one value per cell"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new capture for each case keeps a message from an earlier case from satisfying this
        // one.
        rooktest::LogCapture log;
        // The map is as large as the largest layer among the cases. The cell limit must allow 2^26
        // cells here, or another message would be logged, so tests that lower it have to restore
        // it.
        EXPECT_EQ(load("short.tmx", TmxText(8192, 8192, 8, 8).raw(tiles).raw(c.layer).text()), nullptr);
        const std::string reason = std::string(c.logged) == "layer data too short"
                                       ? "layer data too short for the layer's size"
                                       : c.logged;
        // The message ends with the layer's name, l. The check for an empty log is needed because
        // front may not be called on an empty list.
        EXPECT_TRUE(log.contains("TMX: " + reason + ": l")) << (log.lines().empty() ? "" : log.lines().front());
    }
}
