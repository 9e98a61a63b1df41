#include "rook/foundation/Log.h"
#include "rook/foundation/UserDefault.h"
#include "rook/platform-ios/FileUtils.h"
#include "tests/support/FreshProcess.h"
#include "tests/support/TempDir.h"
#include "tests/support/ThreadThroughTheEnd.h"

#include "ios/FileManager.h"
#include "ios/UserDefaults.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using rook::UserDefault;

namespace {

std::string slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class UserDefaultTest : public ::testing::Test {
protected:
    void SetUp() override { ios::setDocumentsDirectory(sandbox.path() + "Documents"); }
    void TearDown() override
    {
        UserDefault::destroyInstance();
        ios::UserDefaults::resetStandardUserDefaults();
        rook::FileUtils::destroyInstance();
        ios::setDocumentsDirectory("");
    }
    // What a new run of the program sees: fresh singletons over the same files.
    void restart()
    {
        UserDefault::destroyInstance();
        ios::UserDefaults::resetStandardUserDefaults();
        rook::FileUtils::destroyInstance();
        ud = UserDefault::getInstance();
    }
    std::string legacyPath() const { return ios::cachesDirectory() + "/UserDefault.xml"; }
    void writeLegacy(const std::string& body)
    {
        std::ofstream(legacyPath()) << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<userDefaultRoot>" << body << "</userDefaultRoot>\n";
    }

    rooktest::TempDir sandbox;
    UserDefault* ud = nullptr;
};

} // namespace

TEST_F(UserDefaultTest, NoLegacyPathBeforeFirstInstance)
{
    rooktest::inFreshProcess([this] {
        // Nothing has created the instance yet in a process of its own.
        EXPECT_EQ(UserDefault::getXMLFilePath(), "");
        EXPECT_FALSE(UserDefault::isXMLFileExist());
        ud = UserDefault::getInstance();
        EXPECT_EQ(UserDefault::getXMLFilePath(), legacyPath());
    });
}

TEST_F(UserDefaultTest, DefaultsForAbsentKeys)
{
    ud = UserDefault::getInstance();
    EXPECT_EQ(ud->getIntegerForKey("k", 7), 7);
    EXPECT_EQ(ud->getIntegerForKey("k"), 0);
    EXPECT_TRUE(ud->getBoolForKey("b", true));
    EXPECT_EQ(ud->getStringForKey("s", "dflt"), "dflt");
    EXPECT_DOUBLE_EQ(ud->getDoubleForKey("d", 2.5), 2.5);
    EXPECT_TRUE(ud->getDataForKey("data").isNull());
    EXPECT_EQ(ud->getIntegerForKey(nullptr, 3), 3);
}

TEST_F(UserDefaultTest, ValuesSurviveARestart)
{
    ud = UserDefault::getInstance();
    ud->setBoolForKey("bool", true);
    ud->setIntegerForKey("int", -12);
    ud->setFloatForKey("float", 0.1f);
    ud->setDoubleForKey("double", 0.1);
    ud->setStringForKey("string", "caf\xC3\xA9 <&>");
    rook::Data data;
    const unsigned char raw[] = {0, 1, 2, 255};
    data.copy(raw, sizeof raw);
    ud->setDataForKey("data", data);
    ud->setIntegerForKey("gone", 1);
    ud->deleteValueForKey("gone");
    EXPECT_EQ(ud->getStringForKey("gone", "dflt"), "dflt");
    ud->flush();
    std::string stored = ios::documentsDirectory() + "/Preferences/UserDefaults.plist";
    EXPECT_NE(slurp(stored).find("<key>int</key>"), std::string::npos);

    // An unflushed change is written when the store goes away, as at the end of a run.
    ud->setIntegerForKey("late", 99);
    restart();
    EXPECT_TRUE(ud->getBoolForKey("bool"));
    EXPECT_EQ(ud->getIntegerForKey("int"), -12);
    EXPECT_EQ(ud->getFloatForKey("float"), 0.1f);
    EXPECT_EQ(ud->getDoubleForKey("double"), 0.1);
    EXPECT_EQ(ud->getStringForKey("string"), "caf\xC3\xA9 <&>");
    rook::Data back = ud->getDataForKey("data");
    ASSERT_EQ(back.getSize(), 4);
    EXPECT_EQ(memcmp(back.getBytes(), raw, 4), 0);
    EXPECT_EQ(ud->getIntegerForKey("late"), 99);
    EXPECT_EQ(ud->getIntegerForKey("gone", 5), 5);
    // A bool read as an integer gives the store's conversion.
    EXPECT_EQ(ud->getIntegerForKey("bool"), 1);
}

TEST_F(UserDefaultTest, LegacyFileMigratesOncePerKey)
{
    // The legacy path is fixed by the process's first instance: this sandbox's needs a process of its own.
    rooktest::inFreshProcess([this] {
        ud = UserDefault::getInstance();
        writeLegacy("<k>42</k><flag>TRUE</flag><yes>true</yes><f>0.1</f><s>hello</s><blob>AAEC/w==</blob><empty/>");
        ASSERT_TRUE(UserDefault::isXMLFileExist());

        EXPECT_EQ(ud->getIntegerForKey("k", 0), 42);
        // The value now lives in the store, and the file no longer holds it.
        EXPECT_EQ(ios::UserDefaults::standardUserDefaults()->integerForKey("k"), 42);
        EXPECT_EQ(slurp(legacyPath()).find("<k>"), std::string::npos);
        EXPECT_NE(slurp(legacyPath()).find("<s>hello</s>"), std::string::npos);
        // Later changes are not overridden by the file.
        ud->setIntegerForKey("k", 5);
        EXPECT_EQ(ud->getIntegerForKey("k", 0), 5);

        EXPECT_FALSE(ud->getBoolForKey("flag", true)); // only exactly "true" is true
        EXPECT_TRUE(ud->getBoolForKey("yes", false));
        float f = ud->getFloatForKey("f", 0.0f);
        EXPECT_EQ(f, 0.1f);
        rook::Data blob = ud->getDataForKey("blob");
        ASSERT_EQ(blob.getSize(), 4);
        EXPECT_EQ(blob.getBytes()[3], 0xFF);

        // A setter discards the legacy value of its key.
        ud->setStringForKey("s", "new");
        EXPECT_EQ(slurp(legacyPath()).find("<s>"), std::string::npos);
        EXPECT_EQ(ud->getStringForKey("s"), "new");

        // An element without text is dropped; once nothing is left the next lookup deletes the file.
        EXPECT_EQ(ud->getStringForKey("empty", "dflt"), "dflt");
        EXPECT_TRUE(UserDefault::isXMLFileExist());
        EXPECT_EQ(ud->getIntegerForKey("other", 1), 1);
        EXPECT_FALSE(UserDefault::isXMLFileExist());

        restart();
        EXPECT_EQ(ud->getIntegerForKey("k"), 5);
        EXPECT_FALSE(ud->getBoolForKey("flag", true));
        EXPECT_EQ(ud->getFloatForKey("f"), 0.1f);
    });
}

TEST_F(UserDefaultTest, UnreadableLegacyFileFallsBackToStore)
{
    // The legacy path is fixed by the process's first instance: this sandbox's needs a process of its own.
    rooktest::inFreshProcess([this] {
        ud = UserDefault::getInstance();
        ud->setIntegerForKey("k", 3);
        std::vector<std::string> lines;
        static std::vector<std::string>* sink = &lines;
        rook::setLogSink([](const char* text) { sink->push_back(text); });
        std::ofstream(legacyPath()) << "no xml here";
        EXPECT_EQ(ud->getIntegerForKey("k", 0), 3);
        EXPECT_TRUE(UserDefault::isXMLFileExist()); // only an empty root deletes the file
        std::ofstream(legacyPath(), std::ios::trunc).flush();
        EXPECT_EQ(ud->getIntegerForKey("k", 0), 3);
        rook::setLogSink(nullptr);
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_NE(lines[0].find("read root node error"), std::string::npos);
        EXPECT_NE(lines[1].find("can not read xml file"), std::string::npos);
    });
}

// Threads of the game's read settings while the store is reset again and again (as a new run of
// the program reads it): the reset reads the file again into the same store, in place, and a
// thread inside it meanwhile carries on. Each thread reads through getInstance every time; a
// thread that does not come back is reported (and left) rather than waited for.
TEST_F(UserDefaultTest, ThreadsReadingSettingsCarryOnThroughResetsOfTheStore)
{
    UserDefault::getInstance()->setIntegerForKey("reset_probe", 41);
    UserDefault::getInstance()->flush();
    ios::UserDefaults* store = ios::UserDefaults::standardUserDefaults();

    auto stop = std::make_shared<std::atomic<bool>>(false);
    auto reads = std::make_shared<std::atomic<long>>(0);
    auto wrong = std::make_shared<std::atomic<long>>(0);
    auto done = std::make_shared<std::atomic<int>>(0);
    constexpr int kThreads = 2;
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        threads.emplace_back([stop, reads, wrong, done] {
            while (!stop->load())
                ++(UserDefault::getInstance()->getIntegerForKey("reset_probe", 0) == 41 ? *reads : *wrong);
            ++*done;
        });
    }
    // 200 resets at least, and on until the threads have read a while through them.
    const auto resetsEnd = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (int i = 0; i < 200 || (reads->load() < 200 && std::chrono::steady_clock::now() < resetsEnd); ++i) {
        ios::UserDefaults::resetStandardUserDefaults();
        EXPECT_EQ(ios::UserDefaults::standardUserDefaults(), store);
    }
    stop->store(true);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (done->load() < kThreads && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(done->load(), kThreads) << "a thread reading settings never came back";
    for (std::thread& thread : threads) {
        if (done->load() == kThreads)
            thread.join();
        else
            thread.detach();
    }
    EXPECT_GT(reads->load(), 0);
    EXPECT_EQ(wrong->load(), 0);
}

// A thread of the game's writes and reads settings while the process exits: the store and the
// legacy file's path stay until the process is gone, and what was set before the exit is written
// to its file. In children of a process of its own (which has no GL driver whose exit handlers
// would run first).
TEST_F(UserDefaultTest, ThreadsUsingSettingsCarryOnThroughTheEndOfTheProcess)
{
    constexpr int kChildren = 12;
    const std::string root = sandbox.path();
    rooktest::inFreshProcess([root] {
        for (int i = 0; i < kChildren; ++i)
            ios::FileManager::createDirectoryAtPath(root + "child" + std::to_string(i) + "/Documents");
        static std::atomic<int> written{0};
        static const std::string* legacyPath = nullptr;
        const std::vector<rooktest::ChildEnd> ends = rooktest::runChildrenEndingUnderAThread(
            kChildren,
            [root](int index) {
                ios::setDocumentsDirectory(root + "child" + std::to_string(index) + "/Documents");
                ios::UserDefaults::resetStandardUserDefaults();
                legacyPath = new std::string(ios::cachesDirectory() + "/UserDefault.xml");
            },
            [] {
                UserDefault* settings = UserDefault::getInstance();
                const int value = written.load() + 1;
                settings->setIntegerForKey("end_probe", value);
                if (settings->getIntegerForKey("end_probe", 0) != value || UserDefault::getXMLFilePath() != *legacyPath)
                    return false;
                written = value;
                return true;
            },
            // Set before the exit, whatever the thread sets after.
            [root](int index) { std::ofstream(root + "child" + std::to_string(index) + "/at-exit") << written.load(); });
        for (const rooktest::ChildEnd& end : ends)
            EXPECT_TRUE(end.exited && end.status == 0) << rooktest::describeChildEnds(ends);
        for (int i = 0; i < kChildren; ++i) {
            const std::string child = root + "child" + std::to_string(i);
            ios::UserDefaults stored(child + "/Documents/Preferences/UserDefaults.plist");
            EXPECT_GE(stored.integerForKey("end_probe"), std::stoll("0" + slurp(child + "/at-exit"))) << child;
        }
    });
}
