// The sprite-frame cache loading sheet files the tests write in every format: frame geometry,
// rotation, trimming, aliases, anchors and polygon meshes (malformed meshes refused), the sheet
// index (loaded once, reloaded after a removal), removal and texture reload.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rook/foundation/AutoreleasePool.h"
#include "rook/foundation/Director.h"
#include "rook/platform-ios/FileUtils.h"
#include "rook/renderer/Texture2D.h"
#include "rook/renderer/TextureCache.h"
#include "rook/scene/Sprite.h"
#include "rook/scene/SpriteFrame.h"
#include "rook/scene/SpriteFrameCache.h"
#include "tests/support/SheetFiles.h"
#include "tests/support/DirectorFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

using namespace rook;
using rooktest::RGBA;
using rooktest::SheetFrame;

namespace {

// The tests write a PNG and property lists into a temporary directory, load them through the
// sprite-frame cache singleton and check the frames they then look up by name. trimmed() describes
// one picture, writeSheet() turns such descriptions into a file, and the path it returns is the
// key by which the cache is later asked whether the sheet is loaded, or told to remove or reload
// it. expectGeometry() repeats the numbers of trimmed(), so the two must change together. The
// cache holds state between calls, so the order of adding, removing and clearing within a test
// matters.
class SpriteFrameCacheTest : public rooktest::DirectorFixture {
protected:
    void SetUp() override
    {
        DirectorFixture::SetUp();
        // Fetched anew for each test, because TearDown() destroys the instance.
        cache = SpriteFrameCache::getInstance();
        // An 8 x 8 opaque sheet texture; its content does not matter here.
        texturePath = rooktest::writePng(dir, "sheet.png", std::vector<RGBA>(64, RGBA{10, 20, 30, 255}), 8, 8);
    }
    void TearDown() override
    {
        // Destroyed while the director fixture still stands, so no frame and no record of a loaded
        // sheet carries over into the next test.
        SpriteFrameCache::destroyInstance();
        DirectorFixture::TearDown();
    }

    // A trimmed picture: rect (1, 2, 3, 4) of a 5 x 6 untrimmed picture, offset (0.5, -1).
    static SheetFrame trimmed(const std::string& name, bool rotated = false)
    {
        SheetFrame f;
        f.name = name;
        // The numbers of this picture all differ, so a loader that swaps x with y, or the rect's
        // size with the untrimmed size, fails expectGeometry().
        f.rect = Rect(1, 2, 3, 4);
        f.rotated = rotated;
        f.offset = Vec2(0.5f, -1);
        f.sourceSize = Size(5, 6);
        return f;
    }

    // Writing the same name again replaces the file on disk under an unchanged path, which the
    // tests use to alter a sheet the cache already knows.
    std::string writeSheet(const std::string& name, int format, const std::vector<SheetFrame>& frames,
                           ValueMap metadata = ValueMap())
    {
        // The map is a by-value copy, so the default can be filled in here. A caller's own texture
        // name is kept, which is how a sheet can point at a missing image.
        if (metadata.find("textureFileName") == metadata.end())
            metadata["textureFileName"] = Value("sheet.png");
        return rooktest::writePlist(dir, name, rooktest::sheetDictionary(format, frames, metadata));
    }

    rooktest::TempDir dir;
    // Also the key under which the texture cache holds the sheet's texture.
    std::string texturePath;
    SpriteFrameCache* cache = nullptr;
};

// Compares pixel values, which do not depend on the content scale factor. It has to return void
// because ASSERT_NE leaves the function with a bare return.
void expectGeometry(SpriteFrame* frame, bool rotated)
{
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->getRectInPixels().equals(Rect(1, 2, 3, 4))) << frame->getRectInPixels().origin.x;
    EXPECT_TRUE(frame->getOffsetInPixels().equals(Vec2(0.5f, -1)));
    EXPECT_TRUE(frame->getOriginalSizeInPixels().equals(Size(5, 6)));
    EXPECT_EQ(frame->isRotated(), rotated);
    EXPECT_NE(frame->getTexture(), nullptr);
}

} // namespace

TEST_F(SpriteFrameCacheTest, EveryFormatGivesTheFramesGeometry)
{
    // Format 0 cannot store rotation and format 1 ignores its "rotated" key.
    const struct {
        // The format also goes into the file name, so the two format 2 rows write the same
        // f2.plist, one after the other.
        int format;
        bool rotatedInFile;
        bool rotatedLoaded;
    } cases[] = {{0, false, false}, {1, true, false}, {2, true, true}, {2, false, false}, {3, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        const std::string plist = writeSheet("f" + std::to_string(c.format) + ".plist", c.format,
                                             {trimmed("pic", c.rotatedInFile)});
        // Needed between rows: each one names its frame "pic", and a name already cached is not
        // rebuilt. Without this the unrotated format 2 row would find the rotated frame of the row
        // before.
        cache->removeSpriteFrames();
        cache->addSpriteFramesWithFile(plist);
        SpriteFrame* frame = cache->getSpriteFrameByName("pic");
        expectGeometry(frame, c.rotatedLoaded);
        // Pointer equality: the frame shares the texture cache's object instead of loading a
        // second copy.
        EXPECT_EQ(frame->getTexture(), director->getTextureCache()->getTextureForKey(texturePath));
        EXPECT_FALSE(frame->hasPolygonInfo());
        EXPECT_FALSE(frame->hasAnchorPoint());
        EXPECT_TRUE(cache->isSpriteFramesWithFileLoaded(plist));
    }

    // Format 0 without metadata, with negative untrimmed sizes (their magnitudes count), and
    // its texture named after the property list.
    ValueMap sheet = rooktest::sheetDictionary(0, {trimmed("neg")});
    // The nested maps are taken by reference, so the two writes below change the sheet itself
    // before it is saved.
    ValueMap& entry = sheet["frames"].asValueMap()["neg"].asValueMap();
    entry["originalWidth"] = Value(-40);
    entry["originalHeight"] = Value(-6);
    rooktest::writePng(dir, "ui/icons.png", std::vector<RGBA>(4, RGBA{0, 0, 0, 255}), 2, 2);
    const std::string icons = rooktest::writePlist(dir, "ui/icons.plist", sheet);
    cache->addSpriteFramesWithFile(icons);
    SpriteFrame* neg = cache->getSpriteFrameByName("neg");
    ASSERT_NE(neg, nullptr);
    EXPECT_TRUE(neg->getOriginalSizeInPixels().equals(Size(40, 6)));
    // The directory is kept and only the extension changes: ui/icons.plist leads to ui/icons.png.
    EXPECT_EQ(neg->getTexture(), director->getTextureCache()->getTextureForKey(dir.path() + "ui/icons.png"));
}

TEST_F(SpriteFrameCacheTest, PointsFollowTheContentScale)
{
    director->setContentScaleFactor(2.0f);
    cache->addSpriteFramesWithFile(writeSheet("s.plist", 2, {trimmed("pic")}));
    SpriteFrame* frame = cache->getSpriteFrameByName("pic");
    ASSERT_NE(frame, nullptr);
    // Pixels divided by the scale of 2: the rect (1, 2, 3, 4) becomes (0.5, 1, 1.5, 2), and the
    // untrimmed size (5, 6) becomes (2.5, 3).
    EXPECT_TRUE(frame->getRect().equals(Rect(0.5f, 1, 1.5f, 2)));
    EXPECT_TRUE(frame->getOriginalSize().equals(Size(2.5f, 3)));
    director->setContentScaleFactor(1.0f);
}

TEST_F(SpriteFrameCacheTest, FormatThreeAliasesAnchorsAndPolygons)
{
    SheetFrame poly = trimmed("poly");
    poly.sourceSize = Size(10, 10);
    poly.aliases = {"a", "b"};
    poly.vertices = "0 0 10 0 10 10 7"; // the trailing odd value is ignored
    poly.verticesUV = "0 0 4 0 4 8";
    poly.triangles = "0 1 2";
    poly.hasAnchor = true;
    poly.anchor = Vec2(0.25f, 0.75f);
    // The declared size differs from the real 8 x 8 texture on purpose: a v of 8 gives 8 / 16 =
    // 0.5 here, but would give 1 if the texture's own height were used.
    const std::string plist = writeSheet("poly.plist", 3, {poly}, ValueMap{{"size", Value("{8,16}")}});
    // The scale is 2 only while the sheet loads. The halved positions expected below therefore
    // show that mesh points are converted at load time and stay as they are when the scale changes
    // back.
    director->setContentScaleFactor(2.0f);
    cache->addSpriteFramesWithFile(plist);
    director->setContentScaleFactor(1.0f);

    SpriteFrame* frame = cache->getSpriteFrameByName("poly");
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(cache->getSpriteFrameByName("a"), frame);
    EXPECT_EQ(cache->getSpriteFrameByName("b"), frame);
    EXPECT_TRUE(frame->getAnchorPoint().equals(Vec2(0.25f, 0.75f)));
    ASSERT_TRUE(frame->hasPolygonInfo());
    const PolygonInfo& info = frame->getPolygonInfo();
    ASSERT_EQ(info.getVertCount(), 3);
    ASSERT_EQ(info.triangles.indexCount, 3);
    EXPECT_TRUE(info.getRect().equals(Rect(0, 0, 10, 10)));
    // Positions in points (scale 2), y upwards from the bottom of the untrimmed size; texture
    // positions divided by the sheet's "size".
    const float expected[3][4] = {{0, 5, 0, 0}, {5, 5, 0.5f, 0}, {5, 0, 0.5f, 0.5f}};
    // Vertex 1 is (10, 0) in the file: x = 10 / 2 = 5, y = (10 - 0) / 2 = 5, u = 4 / 8 = 0.5, v =
    // 0. Vertex 2 is (10, 10), so its y is (10 - 10) / 2 = 0 and its v is 8 / 16 = 0.5.
    for (int k = 0; k < 3; ++k) {
        const VertexPosColorUV& v = info.triangles.verts[k];
        EXPECT_FLOAT_EQ(v.vertices.x, expected[k][0]) << k;
        EXPECT_FLOAT_EQ(v.vertices.y, expected[k][1]) << k;
        EXPECT_FLOAT_EQ(v.texCoords.u, expected[k][2]) << k;
        EXPECT_FLOAT_EQ(v.texCoords.v, expected[k][3]) << k;
        EXPECT_EQ(v.colors.a, 255);
        EXPECT_EQ(info.triangles.indices[k], k);
    }

    // A clone carries its own copy of the mesh.
    SpriteFrame* copy = frame->clone();
    ASSERT_TRUE(copy->hasPolygonInfo());
    // Different arrays with equal content, so neither frame depends on the other's lifetime.
    EXPECT_NE(copy->getPolygonInfo().triangles.verts, info.triangles.verts);
    EXPECT_FLOAT_EQ(copy->getPolygonInfo().triangles.verts[1].vertices.x, 5);

    // Removing by an alias drops that alias only; removing the frame leaves its other alias
    // pointing at nothing.
    cache->removeSpriteFrameByName("a");
    EXPECT_EQ(cache->getSpriteFrameByName("a"), nullptr);
    EXPECT_EQ(cache->getSpriteFrameByName("poly"), frame);
    // This ends the cache's hold on the frame, so nothing after it reads frame or info.
    cache->removeSpriteFrameByName("poly");
    EXPECT_EQ(cache->getSpriteFrameByName("b"), nullptr);
}

TEST_F(SpriteFrameCacheTest, MalformedPolygonsFallBackToTheQuad)
{
    // Each row breaks one list and leaves the other two valid. With three vertices the highest
    // index is 2, so 3 is out of range. 65537 would wrap to 1 in 16 bits and look valid if it were
    // narrowed before the range check. Four indices do not make whole triangles, and five texture
    // numbers give only two pairs for three vertices.
    const struct {
        // Serves as the frame's name and as the text looked for in the log.
        const char* name;
        const char* vertices;
        const char* uv;
        const char* triangles;
    } cases[] = {
        {"index-past-vertices", "0 0 10 0 10 10", "0 0 4 0 4 8", "0 1 3"},
        {"negative-index", "0 0 10 0 10 10", "0 0 4 0 4 8", "0 -1 2"},
        {"huge-index", "0 0 10 0 10 10", "0 0 4 0 4 8", "0 1 65537"},
        {"odd-index-count", "0 0 10 0 10 10", "0 0 4 0 4 8", "0 1 2 1"},
        {"short-uv", "0 0 10 0 10 10", "0 0 4 0 4", "0 1 2"},
        {"no-triangles", "0 0 10 0 10 10", "0 0 4 0 4 8", "x"},
        {"no-vertices", "x", "0 0 4 0 4 8", "0 1 2"},
    };
    std::vector<SheetFrame> frames;
    for (const auto& c : cases) {
        SheetFrame f = trimmed(c.name);
        f.vertices = c.vertices;
        f.verticesUV = c.uv;
        f.triangles = c.triangles;
        frames.push_back(f);
    }
    // No "size" in the metadata: the texture's own size stands in for it.
    SheetFrame good = trimmed("good");
    good.sourceSize = Size(10, 10);
    good.vertices = "0 0 10 0 10 10";
    good.verticesUV = "0 0 4 0 4 8";
    good.triangles = "2 1 0";
    // Sharing a sheet with the malformed frames shows that a refusal stays with its own frame.
    frames.push_back(good);

    rooktest::LogCapture log;
    cache->addSpriteFramesWithFile(writeSheet("bad.plist", 3, frames));
    for (const auto& c : cases) {
        SpriteFrame* frame = cache->getSpriteFrameByName(c.name);
        ASSERT_NE(frame, nullptr) << c.name;
        EXPECT_FALSE(frame->hasPolygonInfo()) << c.name;
        // Only the mesh is refused; the rect, offset, size and texture must still be right.
        expectGeometry(frame, false);
        EXPECT_TRUE(log.contains(std::string("'") + c.name + "'")) << c.name;
    }
    SpriteFrame* frame = cache->getSpriteFrameByName("good");
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(frame->hasPolygonInfo());
    // The vertex array keeps the file's order although the triangle lists its indices as 2 1 0, so
    // verts[2] is still the third pair, (4, 8).
    EXPECT_FLOAT_EQ(frame->getPolygonInfo().triangles.verts[2].texCoords.v, 1.0f); // 8 / 8 texels

    // A sprite showing a refused polygon frame draws its quad.
    Sprite* sprite = Sprite::createWithSpriteFrameName("short-uv");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getRenderMode(), Sprite::RenderMode::QUAD);
}

TEST_F(SpriteFrameCacheTest, SheetIsReadOnceUntilOneOfItsFramesGoes)
{
    const std::string plist = writeSheet("once.plist", 2, {trimmed("one"), trimmed("two")});
    cache->addSpriteFramesWithFile(plist);
    SpriteFrame* one = cache->getSpriteFrameByName("one");
    SpriteFrame* two = cache->getSpriteFrameByName("two");
    ASSERT_NE(one, nullptr);
    ASSERT_NE(two, nullptr);

    // The file changes on disk: a loaded sheet is not read again.
    writeSheet("once.plist", 2, {trimmed("one"), trimmed("two"), trimmed("three")});
    cache->addSpriteFramesWithFile(plist);
    EXPECT_EQ(cache->getSpriteFrameByName("three"), nullptr);

    // Losing a single frame is enough for the whole sheet to count as not loaded, which lets the
    // next add read the changed file.
    cache->removeSpriteFrameByName("one");
    EXPECT_FALSE(cache->isSpriteFramesWithFileLoaded(plist));
    cache->addSpriteFramesWithFile(plist);
    EXPECT_TRUE(cache->isSpriteFramesWithFileLoaded(plist));
    EXPECT_NE(cache->getSpriteFrameByName("one"), nullptr);
    EXPECT_NE(cache->getSpriteFrameByName("three"), nullptr);
    EXPECT_EQ(cache->getSpriteFrameByName("two"), two) << "frames already cached are not rebuilt";

    // A frame named in two sheets keeps the first sheet's.
    SheetFrame other = trimmed("two");
    // A rect unlike the first sheet's, so this description would make a visibly different frame if
    // it replaced the cached one.
    other.rect = Rect(0, 0, 1, 1);
    cache->addSpriteFramesWithFile(writeSheet("other.plist", 2, {other, trimmed("four")}));
    EXPECT_EQ(cache->getSpriteFrameByName("two"), two);
    EXPECT_NE(cache->getSpriteFrameByName("four"), nullptr);

    // Unloading the first sheet erases its frames and forgets it.
    cache->removeSpriteFramesFromFile(plist);
    EXPECT_EQ(cache->getSpriteFrameByName("one"), nullptr);
    // other.plist names "two" as well, but loading it added no frame under that name, so nothing
    // is left to find.
    EXPECT_EQ(cache->getSpriteFrameByName("two"), nullptr);
    EXPECT_NE(cache->getSpriteFrameByName("four"), nullptr);
    EXPECT_FALSE(cache->isSpriteFramesWithFileLoaded(plist));
}

TEST_F(SpriteFrameCacheTest, MissingFilesTexturesAndUnknownFormatsAddNothing)
{
    rooktest::LogCapture log;
    cache->addSpriteFramesWithFile(dir.path() + "missing.plist");
    cache->addSpriteFramesWithFile(writeSheet("notex.plist", 2, {trimmed("notex")},
                                              ValueMap{{"textureFileName", Value("missing.png")}}));
    EXPECT_EQ(cache->getSpriteFrameByName("notex"), nullptr);
    const std::string future = writeSheet("future.plist", 7, {trimmed("future")});
    cache->addSpriteFramesWithFile(future);
    EXPECT_EQ(cache->getSpriteFrameByName("future"), nullptr);
    // A refused sheet is not recorded as loaded.
    EXPECT_FALSE(cache->isSpriteFramesWithFileLoaded(future));
    EXPECT_EQ(cache->getSpriteFrameCount(), 0u);
    EXPECT_TRUE(log.contains("'" + future + "' has unsupported format 7"));

    // Sheets given as text or as a dictionary that is not one.
    cache->addSpriteFramesWithFileContent("not a property list", nullptr);
    // This one parses as a property list, but its "frames" entry is a string, so the entry's type
    // has to be checked before it is walked.
    cache->addSpriteFramesWithFileContent(
        "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>frames</key><string>x</string></dict></plist>",
        nullptr);
    EXPECT_EQ(cache->getSpriteFrameCount(), 0u);
}

TEST_F(SpriteFrameCacheTest, PixelFormatOfTheSheetLoadsTheTextureOnce)
{
    // The default is shared by all texture loading. The sheet's pixel format may apply to its own
    // texture only, so the default must read the same afterwards.
    const auto previous = Texture2D::getDefaultAlphaPixelFormat();
    cache->addSpriteFramesWithFile(
        writeSheet("fmt.plist", 2, {trimmed("fmt")}, ValueMap{{"pixelFormat", Value("RGBA4444")}}));
    SpriteFrame* frame = cache->getSpriteFrameByName("fmt");
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->getTexture()->getPixelFormat(), Texture2D::PixelFormat::RGBA4444);
    EXPECT_EQ(Texture2D::getDefaultAlphaPixelFormat(), previous);
}

TEST_F(SpriteFrameCacheTest, RemovalKeepsFramesInUseAndReloadRemakesFrames)
{
    const std::string plist = writeSheet("r.plist", 2, {trimmed("kept"), trimmed("dropped")});
    EXPECT_FALSE(cache->reloadTexture(plist)) << "never loaded";
    cache->addSpriteFramesWithFile(plist);
    Sprite* sprite = Sprite::createWithSpriteFrameName("kept");
    ASSERT_NE(sprite, nullptr);
    // Keeps the sprite, and through it the frame "kept", alive when the pool is cleared on the
    // next line.
    sprite->retain();
    // Drops the pool's references, which would otherwise count as use. After this only the cache
    // holds "dropped", while the sprite also holds "kept".
    AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();

    cache->removeUnusedSpriteFrames();
    EXPECT_NE(cache->getSpriteFrameByName("kept"), nullptr);
    EXPECT_EQ(cache->getSpriteFrameByName("dropped"), nullptr);

    cache->addSpriteFramesWithFile(plist);
    // Still the frame the sprite shows: the second load brought back "dropped" but did not rebuild
    // a name already cached.
    SpriteFrame* kept = cache->getSpriteFrameByName("kept");
    EXPECT_TRUE(cache->reloadTexture(plist));
    // After a reload the sheet counts as not loaded, so a later add would read the file again.
    EXPECT_FALSE(cache->isSpriteFramesWithFileLoaded(plist));
    SpriteFrame* remade = cache->getSpriteFrameByName("kept");
    ASSERT_NE(remade, nullptr);
    EXPECT_NE(remade, kept);
    expectGeometry(remade, false);
    EXPECT_EQ(sprite->getSpriteFrame(), kept) << "the sprite keeps the frame it shows";

    cache->removeSpriteFramesFromTexture(remade->getTexture());
    EXPECT_EQ(cache->getSpriteFrameCount(), 0u);

    // Frames added one by one, and removed through a sheet given as text.
    cache->addSpriteFrame(kept, "single");
    EXPECT_EQ(cache->getSpriteFrameByName("single"), kept);
    ValueMap frames;
    // An empty description is enough, because removal goes by the names under "frames" and not by
    // their contents.
    frames["single"] = Value(ValueMap());
    ValueMap sheet;
    sheet["frames"] = Value(frames);
    rooktest::writePlist(dir, "text.plist", sheet);
    cache->removeSpriteFramesFromFileContent(FileUtils::getInstance()->getStringFromFile(dir.path() + "text.plist"));
    EXPECT_EQ(cache->getSpriteFrameByName("single"), nullptr);
    // Balances the retain() above. It comes last because the sprite has kept the frame alive for
    // the checks.
    sprite->release();
}

TEST_F(SpriteFrameCacheTest, DirectorPurgeDropsUnusedFramesAndRestartEmptiesTheCaches)
{
    cache->addSpriteFramesWithFile(writeSheet("p.plist", 2, {trimmed("unused")}));
    ASSERT_EQ(cache->getSpriteFrameCount(), 1u);
    // Without this the pool could still hold the new frame, and the purge would treat it as in
    // use.
    AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
    director->purgeCachedData();
    EXPECT_EQ(cache->getSpriteFrameCount(), 0u);

    cache->addSpriteFramesWithFile(writeSheet("q.plist", 2, {trimmed("again")}));
    ASSERT_EQ(cache->getSpriteFrameCount(), 1u);
    director->restart();
    // Runs one frame so that the requested restart can take place before the check.
    frame();
    // Asks for the instance again instead of using the member, which may point at a cache the
    // restart has destroyed.
    EXPECT_EQ(SpriteFrameCache::getInstance()->getSpriteFrameByName("again"), nullptr);
    cache = nullptr;
}
