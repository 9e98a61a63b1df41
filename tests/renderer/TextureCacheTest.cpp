// The texture cache with its loader thread: synchronous and asynchronous loads of generated PNG
// files, callbacks on a later frame and only once, removal, requests around waitForQuit, and the
// cap insets of nine-patch files.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "rook/foundation/AutoreleasePool.h"
#include "rook/foundation/Director.h"
#include "rook/foundation/Scheduler.h"
#include "rook/platform-ios/Image.h"
#include "rook/renderer/TextureCache.h"
#include "tests/renderer/RenderTestSupport.h"
#include "tests/support/Bytes.h"
#include "tests/support/ImageEncoders.h"
#include "tests/support/RectExpect.h"
#include "tests/support/TempDir.h"

using namespace rook;

namespace {

class TextureCacheTest : public rooktest::RendererTest {
protected:
    void SetUp() override
    {
        RendererTest::SetUp();
        if (HasFatalFailure()) return;
        cache = new TextureCache();
    }
    void TearDown() override
    {
        cache->waitForQuit();
        cache->release();
        RendererTest::TearDown();
    }

    // Writes a w x h PNG of one colour and returns its full path.
    std::string writePng(const std::string& name, int w, int h, unsigned char r)
    {
        std::vector<unsigned char> px(static_cast<size_t>(w) * h * 4);
        for (size_t i = 0; i < px.size(); i += 4) {
            px[i] = r;
            px[i + 1] = 10;
            px[i + 2] = 20;
            px[i + 3] = 255;
        }
        auto* image = new Image();
        EXPECT_TRUE(image->initWithRawData(px.data(), static_cast<ssize_t>(px.size()), w, h, 8, false));
        const std::string path = dir.path() + name;
        EXPECT_TRUE(image->saveToFile(path, false));
        image->release();
        return path;
    }

    // Runs engine frames (scheduler update and end-of-frame pool) until `done` or a bounded
    // number of frames; the loader thread decodes meanwhile.
    template <typename Pred>
    bool runFramesUntil(Pred done)
    {
        // Bounded in time, not in frames: on a loaded machine the loader thread may wait long
        // for its turn.
        Scheduler* scheduler = Director::getInstance()->getScheduler();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            scheduler->update(1.0f / 60);
            AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
            if (!done()) std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return done();
    }

    rooktest::TempDir dir;
    TextureCache* cache = nullptr;
};

} // namespace

TEST_F(TextureCacheTest, SynchronousLoadIsSharedByKey)
{
    const std::string path = writePng("a.png", 4, 2, 200);
    Texture2D* texture = cache->addImage(path);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(4, texture->getPixelsWide());
    EXPECT_EQ(texture, cache->addImage(path));
    EXPECT_EQ(texture, cache->getTextureForKey(path));
    EXPECT_EQ(path, cache->getTextureFilePath(texture));
    EXPECT_EQ(nullptr, cache->addImage(dir.path() + "missing.png"));
    EXPECT_NE(std::string::npos, cache->getCachedTextureInfo().find("rc=1"));
    EXPECT_NE(std::string::npos, cache->getCachedTextureInfo().find("1 textures"));

    texture->retain();  // a sprite holds it
    cache->removeUnusedTextures();
    EXPECT_EQ(texture, cache->getTextureForKey(path));
    texture->release();
    cache->removeUnusedTextures();
    EXPECT_EQ(nullptr, cache->getTextureForKey(path));
}

TEST_F(TextureCacheTest, UndecodableFileIsNotCached)
{
    const std::string path = dir.write("bad.png", "not a png at all");
    EXPECT_EQ(nullptr, cache->addImage(path));
    EXPECT_EQ(nullptr, cache->getTextureForKey(path));
}

TEST_F(TextureCacheTest, AsyncLoadCompletesOnALaterFrameAndCallsBackOnce)
{
    const std::string path = writePng("b.png", 8, 8, 100);
    int calls = 0, sameCalls = 0;
    Texture2D* received = nullptr;
    Texture2D* receivedSame = nullptr;
    cache->addImageAsync(path, [&](Texture2D* t) {
        ++calls;
        received = t;
    });
    cache->addImageAsync(path, [&](Texture2D* t) {
        ++sameCalls;
        receivedSame = t;
    }, "second");
    EXPECT_EQ(0, calls);  // never before a frame ran
    ASSERT_TRUE(runFramesUntil([&] { return calls > 0 && sameCalls > 0; }));
    ASSERT_NE(received, nullptr);
    EXPECT_EQ(received, receivedSame);
    EXPECT_EQ(received, cache->getTextureForKey(path));
    EXPECT_EQ(8, received->getPixelsWide());
    EXPECT_EQ(1u, received->getReferenceCount());  // only the cache holds it after the frame
    int frames = 0;
    runFramesUntil([&] { return ++frames > 5; });  // a few more frames: no second call
    EXPECT_EQ(1, calls);
    EXPECT_EQ(1, sameCalls);
    EXPECT_EQ(0, cache->getPendingCount());

    // A cached file and a missing one call back at once.
    int immediate = 0;
    cache->addImageAsync(path, [&](Texture2D* t) { immediate += t == received ? 1 : 100; });
    cache->addImageAsync(dir.path() + "none.png", [&](Texture2D* t) { immediate += t == nullptr ? 1 : 100; });
    EXPECT_EQ(2, immediate);
}

// Decoded images become textures at the passes of the director's scheduler whatever becomes of
// it while they wait: after the director's restart (which empties its scheduler) and with another
// scheduler in its place, each request calls back once, in the order they were made.
TEST_F(TextureCacheTest, AsyncLoadsCompleteWhateverBecomesOfTheDirectorsScheduler)
{
    Director* director = Director::getInstance();
    for (const bool restart : {true, false}) {
        SCOPED_TRACE(restart ? "the director restarted" : "another scheduler in its place");
        std::vector<std::string> paths, order;
        for (int i = 0; i < 4; ++i) {
            paths.push_back(writePng((restart ? "r" : "s") + std::to_string(i) + ".png", 4, 4, 50));
            cache->addImageAsync(paths.back(), [&order, &paths, i](Texture2D* t) {
                order.push_back(t ? paths[i] : "none");
            });
        }
        Scheduler* before = director->getScheduler();
        before->retain();
        Scheduler* replacement = nullptr;
        if (restart) {
            director->restart();
            director->mainLoop();
        } else {
            replacement = new Scheduler();
            director->setScheduler(replacement);
        }
        const bool done = runFramesUntil([&] { return order.size() >= paths.size(); });
        int frames = 0;
        runFramesUntil([&] { return ++frames > 5; }); // a second call would show up here
        if (replacement) {
            director->setScheduler(before);
            replacement->release();
        }
        before->release();
        EXPECT_TRUE(done);
        EXPECT_EQ(order, paths);
        EXPECT_EQ(0, cache->getPendingCount());
    }
}

// The director's restart releases its own cache with its requests outstanding: the loads are
// given up, and each request still calls back once, with null, in the order they were made;
// an unbound one does not.
TEST_F(TextureCacheTest, RequestsOfTheDirectorsCacheCallBackOnceWithNullThroughItsRestart)
{
    Director* director = Director::getInstance();
    TextureCache* directorsCache = director->getTextureCache();
    ASSERT_NE(directorsCache, nullptr);
    std::vector<std::string> order;
    constexpr int kRequests = 12;
    for (int i = 0; i < kRequests; ++i) {
        const std::string path = writePng("given-up" + std::to_string(i) + ".png", 4, 4, 90);
        directorsCache->addImageAsync(path, [&order, i](Texture2D* t) {
            order.push_back(std::to_string(i) + (t ? ":texture" : ":null"));
        }, "request" + std::to_string(i));
    }
    directorsCache->unbindImageAsync("request3");
    director->restart();
    director->mainLoop();
    EXPECT_NE(director->getTextureCache(), nullptr);

    std::vector<std::string> expected;
    for (int i = 0; i < kRequests; ++i)
        if (i != 3) expected.push_back(std::to_string(i) + ":null");
    EXPECT_TRUE(runFramesUntil([&] { return order.size() >= expected.size(); }));
    int frames = 0;
    runFramesUntil([&] { return ++frames > 5; }); // a second call would show up here
    EXPECT_EQ(order, expected);
}

TEST_F(TextureCacheTest, UnboundRequestStillCachesWithoutCallback)
{
    const std::string path = writePng("c.png", 2, 2, 50);
    bool called = false;
    cache->addImageAsync(path, [&](Texture2D*) { called = true; }, "key");
    cache->unbindImageAsync("key");
    ASSERT_TRUE(runFramesUntil([&] { return cache->getPendingCount() == 0; }));
    EXPECT_FALSE(called);
    EXPECT_NE(nullptr, cache->getTextureForKey(path));
}

TEST_F(TextureCacheTest, RequestsAroundWaitForQuitNeverHang)
{
    const std::string before = writePng("d.png", 2, 2, 10);
    const std::string after = writePng("e.png", 2, 2, 20);
    int beforeCalls = 0;
    cache->addImageAsync(before, [&](Texture2D*) { ++beforeCalls; });
    cache->waitForQuit();
    // Whatever the thread did not reach completes on a frame; nothing stays pending.
    ASSERT_TRUE(runFramesUntil([&] { return beforeCalls == 1; }));
    EXPECT_EQ(0, cache->getPendingCount());

    Texture2D* late = nullptr;
    int afterCalls = 0;
    cache->addImageAsync(after, [&](Texture2D* t) {
        ++afterCalls;
        late = t;
    });
    EXPECT_EQ(1, afterCalls);
    EXPECT_NE(nullptr, late);
}

namespace {

// A 7 x 6 RGBA nine-patch: grey content, transparent border, markers on the top row over
// x = 2..4 and on the left column over y = 1..2.
rooktest::Bytes ninePatchPng()
{
    const int w = 7, h = 6;
    rooktest::Bytes px(size_t(w * h * 4), 0);
    for (int y = 1; y < h; ++y)
        for (int x = 1; x < w; ++x)
            for (int c = 0; c < 4; ++c)
                px[size_t((y * w + x) * 4 + c)] = c == 3 ? 255 : 128;
    for (int x = 2; x <= 4; ++x)
        px[size_t(x * 4 + 3)] = 255;
    for (int y = 1; y <= 2; ++y)
        px[size_t(y * w * 4 + 3)] = 255;
    return rooktest::encodePng(px, w, h, 4);
}

} // namespace

TEST_F(TextureCacheTest, NinePatchFilesGetTheirCapInsets)
{
    const rooktest::Bytes png = ninePatchPng();
    ASSERT_FALSE(png.empty());
    const std::string syncPath = dir.path() + "button.9.png";
    const std::string asyncPath = dir.path() + "panel.9.png";
    const std::string plainPath = dir.path() + "plain.png";
    for (const std::string* path : {&syncPath, &asyncPath, &plainPath})
        ASSERT_TRUE(rooktest::writeFile(*path, png));
    Director::getInstance()->setContentScaleFactor(1.0f);

    Texture2D* sync = cache->addImage(syncPath);
    ASSERT_NE(nullptr, sync);
    ASSERT_TRUE(sync->hasCapInsets());
    rooktest::expectRectEq(Rect(2, 1, 3, 2), sync->getCapInsetsForFrame(nullptr));

    Texture2D* async = nullptr;
    cache->addImageAsync(asyncPath, [&](Texture2D* t) { async = t; });
    ASSERT_TRUE(runFramesUntil([&] { return async != nullptr; }));
    ASSERT_TRUE(async->hasCapInsets());
    rooktest::expectRectEq(Rect(2, 1, 3, 2), async->getCapInsetsForFrame(nullptr));

    // The same pixels under another name are an ordinary image.
    Texture2D* plain = cache->addImage(plainPath);
    ASSERT_NE(nullptr, plain);
    EXPECT_FALSE(plain->hasCapInsets());
}
