#include "tests/platform-ios/FileUtilsFixture.h"

#include "rook/foundation/AsyncTaskPool.h"
#include "rook/foundation/EngineQueue.h"
#include "rook/foundation/Scheduler.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

using rooktest::capturedLog;
using Strings = std::vector<std::string>;

namespace {

class FileUtilsAsyncTest : public rooktest::FileUtilsTest {
protected:
    void SetUp() override
    {
        FileUtilsTest::SetUp();
        // This test's scheduler runs what the engine hands over to the engine thread.
        previousScheduler = rook::EngineQueue::getScheduler();
        rook::EngineQueue::setScheduler(scheduler);
    }
    // The director's scheduler, when there is one, runs it again.
    void TearDown() override
    {
        rook::AsyncTaskPool::destroyInstance();
        rook::EngineQueue::setScheduler(previousScheduler);
        scheduler->release();
        FileUtilsTest::TearDown();
    }
    // Runs scheduler passes on this (the engine) thread until `count` callbacks in all arrived;
    // bounded so that a lost callback fails instead of hanging.
    bool pumpUntil(size_t count)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (order.size() < count) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::yield();
            scheduler->update(0.f);
        }
        return true;
    }
    // Records that a callback ran, and on which thread.
    void arrive(const std::string& what)
    {
        order.push_back(what);
        if (std::this_thread::get_id() != engineThread)
            offEngineThread = true;
    }

    rook::Scheduler* scheduler = new rook::Scheduler;
    rook::Scheduler* previousScheduler = nullptr;
    const std::thread::id engineThread = std::this_thread::get_id();
    Strings order;
    bool offEngineThread = false;
};

} // namespace

TEST_F(FileUtilsAsyncTest, WritesThenReadsCompleteOnEngineThreadInOrder)
{
    std::string dir = writable.path();
    std::string text;
    rook::Data data;
    bool wrote = false, wroteData = false, wroteMap = false, wroteVector = false;
    rook::Data bytes;
    const unsigned char raw[] = {9, 8, 7};
    bytes.copy(raw, 3);
    rook::ValueMap map{{"a", rook::Value(1)}, {"none", rook::Value()}};

    fu->writeStringToFile("async text", dir + "t.txt", [&](bool ok) { wrote = ok; arrive("string"); });
    fu->writeDataToFile(bytes, dir + "d.bin", [&](bool ok) { wroteData = ok; arrive("data"); });
    fu->writeValueMapToFile(map, dir + "m.plist", [&](bool ok) { wroteMap = ok; arrive("map"); });
    fu->writeValueVectorToFile(rook::ValueVector{rook::Value("v")}, dir + "v.plist",
        [&](bool ok) { wroteVector = ok; arrive("vector"); });
    // The caller's map is a copy away from the task: its null entry stays.
    EXPECT_EQ(map.count("none"), 1u);
    // Nothing is delivered before the engine thread runs the scheduler.
    EXPECT_TRUE(order.empty());
    ASSERT_TRUE(pumpUntil(4));

    fu->getStringFromFile(dir + "t.txt", [&](std::string s) { text = s; arrive("readString"); });
    fu->getDataFromFile(dir + "d.bin", [&](rook::Data d) { data = d; arrive("readData"); });
    ASSERT_TRUE(pumpUntil(6));

    EXPECT_EQ(order, (Strings{"string", "data", "map", "vector", "readString", "readData"}));
    EXPECT_FALSE(offEngineThread);
    EXPECT_TRUE(wrote && wroteData && wroteMap && wroteVector);
    EXPECT_EQ(text, "async text");
    ASSERT_EQ(data.getSize(), 3);
    EXPECT_EQ(data.getBytes()[2], 7);
    EXPECT_EQ(fu->getValueMapFromFile(dir + "m.plist"), (rook::ValueMap{{"a", rook::Value(1)}}));
}

TEST_F(FileUtilsAsyncTest, FileOperationsAndListings)
{
    std::string dir = writable.path();
    writable.write("r/sub/f", "1234");
    fu->setSearchPaths({dir + "r"});

    bool exists = false, missing = true, dirExists = false, created = false, renamed = false, renamed2 = false;
    bool removed = false, removedDir = false;
    long size = 0;
    Strings flat, deep;

    fu->isFileExist("sub/f", [&](bool b) { exists = b; arrive("exist"); });
    fu->setPopupNotify(true);
    capturedLog().clear();
    fu->isFileExist("nothing.txt", [&](bool b) { missing = b; arrive("missing"); });
    // The miss was logged at once, on the calling thread.
    EXPECT_TRUE(logged("No file found at nothing.txt"));
    fu->isDirectoryExist(dir + "r/sub", [&](bool b) { dirExists = b; arrive("dir"); });
    fu->getFileSize("sub/f", [&](long s) { size = s; arrive("size"); });
    fu->listFilesAsync("sub", [&](Strings files) { flat = files; arrive("list"); });
    fu->listFilesRecursivelyAsync(dir + "r", [&](Strings files) { deep = files; arrive("listDeep"); });
    fu->createDirectory(dir + "new/a/b", [&](bool b) { created = b; arrive("mkdir"); });
    fu->renameFile(dir + "r/sub/", "f", "g", [&](bool b) { renamed = b; arrive("rename3"); });
    fu->renameFile(dir + "r/sub/g", dir + "r/sub/h", [&](bool b) { renamed2 = b; arrive("rename2"); });
    fu->removeFile(dir + "r/sub/h", [&](bool b) { removed = b; arrive("rm"); });
    fu->removeDirectory(dir + "new", [&](bool b) { removedDir = b; arrive("rmdir"); });
    ASSERT_TRUE(pumpUntil(11));

    EXPECT_EQ(order, (Strings{"exist", "missing", "dir", "size", "list", "listDeep", "mkdir", "rename3", "rename2", "rm", "rmdir"}));
    EXPECT_FALSE(offEngineThread);
    EXPECT_TRUE(exists);
    EXPECT_FALSE(missing);
    EXPECT_TRUE(dirExists);
    EXPECT_EQ(size, 4);
    std::sort(flat.begin(), flat.end());
    EXPECT_EQ(flat, (Strings{dir + "r/sub/../", dir + "r/sub/./", dir + "r/sub/f"}));
    EXPECT_EQ(deep, (Strings{dir + "r/sub/", dir + "r/sub/f"}));
    EXPECT_TRUE(created && renamed && renamed2 && removed && removedDir);
    EXPECT_FALSE(fu->isDirectoryExist(dir + "new"));
}

// The asynchronous recursive listing lists a link back up as itself and does not enter it.
TEST_F(FileUtilsAsyncTest, RecursiveListingNeverFollowsALinkToAFolder)
{
    const std::string dir = writable.path();
    writable.write("r/sub/f", "1");
    std::filesystem::create_symlink("..", dir + "r/sub/up");
    Strings deep;
    fu->listFilesRecursivelyAsync(dir + "r", [&](Strings files) { deep = files; arrive("listDeep"); });
    ASSERT_TRUE(pumpUntil(1));
    std::sort(deep.begin(), deep.end());
    EXPECT_EQ(deep.size(), 3u);
    if (deep.size() == 3u) {
        EXPECT_EQ(deep, (Strings{dir + "r/sub/", dir + "r/sub/f", dir + "r/sub/up"}));
    }
}

// The results reach the engine thread whatever a script does meanwhile: with the scheduler's queue
// of functions emptied before every frame, as a script may do from a timer, every write and read
// of a batch reports once, in the order they were asked for.
TEST_F(FileUtilsAsyncTest, ResultsArriveOnceInOrderWhileTheQueueIsEmptiedEveryFrame)
{
    const std::string dir = writable.path();
    constexpr int kFiles = 40;
    Strings expected;
    Strings texts(kFiles);
    for (int i = 0; i < kFiles; ++i) {
        const std::string name = "f" + std::to_string(i);
        fu->writeStringToFile("text " + std::to_string(i), dir + name, [this, name](bool ok) {
            arrive(std::string(ok ? "wrote " : "failed ") + name);
        });
        fu->getStringFromFile(dir + name, [this, &texts, i, name](std::string text) {
            texts[i] = text;
            arrive("read " + name);
        });
        expected.push_back("wrote " + name);
        expected.push_back("read " + name);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (order.size() < expected.size() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        scheduler->removeAllFunctionsToBePerformedInRookThread();
        scheduler->update(0.f);
    }
    for (int frame = 0; frame < 5; ++frame) // a second call would show up here
        scheduler->update(0.f);
    EXPECT_EQ(order, expected);
    EXPECT_FALSE(offEngineThread);
    for (int i = 0; i < kFiles; ++i)
        EXPECT_EQ(texts[i], "text " + std::to_string(i));
}
