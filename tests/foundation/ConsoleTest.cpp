// The debug console over real loopback TCP connections. The test thread plays the engine
// thread: it drives Scheduler::update itself to run the work that commands post to it.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <sstream>
#include <thread>
#include <vector>

#include "ios/Bundle.h"
#include "ios/FileManager.h"
#include "rook/foundation/Base64.h"
#include "rook/foundation/Console.h"
#include "rook/foundation/Director.h"
#include "rook/foundation/EngineQueue.h"
#include "rook/foundation/Log.h"
#include "rook/foundation/Scheduler.h"
#include "rook/foundation/ScriptSupport.h"
#include "rook/platform-ios/FileUtils.h"
#include "rook/scene/Node.h"
#include "rook/scene/Scene.h"
#include "tests/support/EngineReset.h"
#include "tests/support/Itself.h"
#include "tests/support/LoopbackClient.h"
#include "tests/support/RecordingScriptEngine.h"
#include "tests/support/TempDir.h"

using rook::Console;
using rooktest::LoopbackClient;

namespace {

constexpr int kTimeoutMs = 5000;
const std::string kPrompt = "> ";

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class ConsoleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ios::Bundle::setMainBundlePath(bundle.path());
        ios::setDocumentsDirectory(writable.path() + "Documents");
        rook::FileUtils::getInstance()->setWritablePath(writable.path() + "w/");
        std::filesystem::create_directories(writable.path() + "w");
        // The director's scheduler runs the engine work that commands hand over.
        scheduler = rook::Director::getInstance()->getScheduler();
        scheduler->retain();
        console = new Console();
        port = LoopbackClient::freePort();
        ASSERT_GT(port, 0);
        ASSERT_TRUE(console->listenOnTCP(port));
    }

    void TearDown() override
    {
        console->stop();
        console->release();
        scheduler->release();
        // The scene graph test runs a scene on the director.
        rooktest::resetEngine();
        rook::ScriptEngineManager::destroyInstance();
        rook::FileUtils::destroyInstance();
        ios::Bundle::setMainBundlePath("");
        ios::setDocumentsDirectory("");
    }

    // A client that has received its first prompt.
    void connect(LoopbackClient& client)
    {
        ASSERT_TRUE(client.connect(port));
        ASSERT_EQ(client.readUntil(kPrompt, kTimeoutMs), kPrompt);
    }

    // Sends one line and returns the reply up to and including the line's prompt.
    std::string command(LoopbackClient& client, const std::string& line)
    {
        EXPECT_TRUE(client.send(line + "\n"));
        return client.readUntil(kPrompt, kTimeoutMs);
    }

    // Sends a line whose work runs on the engine thread and returns the reply up to the
    // marker (the prompt by default), running engine frames meanwhile.
    std::string engine(LoopbackClient& client, const std::string& line, const std::string& marker = kPrompt)
    {
        EXPECT_TRUE(client.send(line + "\n"));
        return pumpUntil(client, marker);
    }

    // Runs engine frames until the client has received the marker (bounded in time), calling
    // beforeFrame (when given) before each.
    std::string pumpUntil(LoopbackClient& client, const std::string& marker,
                          const std::function<void()>& beforeFrame = nullptr)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kTimeoutMs);
        while (std::chrono::steady_clock::now() < deadline) {
            if (beforeFrame)
                beforeFrame();
            scheduler->update(1.0f / 60);
            std::string got = client.readUntil(marker, 10);
            if (!got.empty())
                return got;
        }
        return std::string();
    }

    rooktest::TempDir bundle;
    rooktest::TempDir writable;
    rook::Scheduler* scheduler = nullptr;
    Console* console = nullptr;
    int port = 0;
};

TEST_F(ConsoleTest, VersionAndEmptyLine)
{
    LoopbackClient client;
    connect(client);
    EXPECT_EQ(command(client, "version"), "rook-3.17.2\n> ");
    EXPECT_EQ(command(client, ""), "> ");
    EXPECT_EQ(command(client, "  version \r"), "rook-3.17.2\n> ");
    EXPECT_EQ(command(client, "allocator"),
              "allocator diagnostics not available. RK_ENABLE_ALLOCATOR_DIAGNOSTICS must be set to 1 in rkConfig\n> ");
}

TEST_F(ConsoleTest, HelpListsEveryCommandWithItsHelp)
{
    LoopbackClient client;
    connect(client);
    const std::string reply = command(client, "help");
    const std::string head = "\nAvailable commands:\n";
    ASSERT_EQ(reply.substr(0, head.size()), head);
    ASSERT_EQ(reply.substr(reply.size() - 2), kPrompt);
    const std::string listing = reply.substr(head.size(), reply.size() - head.size() - 2);

    // Names of up to 7 characters get three tabs, 8 to 15 two.
    const char* expected[] = {
        "\tallocator\t\tDisplay allocator diagnostics for all allocators. Args: [-h | help | ]\n",
        "\tconfig\t\t\tPrint the Configuration object. Args: [-h | help | ]\n",
        "\tdebugmsg\t\tWhether or not to forward the debug messages on the console. Args: [-h | help | on | off | ]\n",
        "\tdirector\t\tdirector commands, type -h or [director help] to list supported directives\n",
        "\texit\t\t\tClose connection to the console. Args: [-h | help | ]\n",
        "\tfileutils\t\tFlush or print the FileUtils info. Args: [-h | help | flush | ]\n",
        "\tfps\t\t\tTurn on / off the FPS. Args: [-h | help | on | off | ]\n",
        "\thelp\t\t\tPrint this message. Args: [ ]\n",
        "\tprojection\t\tChange or print the current projection. Args: [-h | help | 2d | 3d | ]\n",
        "\tresolution\t\tChange or print the window resolution. Args: [-h | help | width height resolution_policy | ]\n",
        "\tscenegraph\t\tPrint the scene graph\n",
        "\ttexture\t\t\tFlush or print the TextureCache info. Args: [-h | help | flush | ] \n",
        "\ttouch\t\t\tsimulate touch event via console, type -h or [touch help] to list supported directives\n",
        "\tupload\t\t\tupload file. Args: [filename base64_encoded_data]\n",
        "\tversion\t\t\tprint version string \n",
    };
    size_t total = 0;
    for (const char* line : expected) {
        EXPECT_NE(listing.find(line), std::string::npos) << line;
        total += strlen(line);
    }
    EXPECT_EQ(listing.size(), total);

    // "help" ignores its arguments.
    EXPECT_EQ(command(client, "help fps"), reply);
}

TEST_F(ConsoleTest, CommandHelpAndSubCommands)
{
    LoopbackClient client;
    connect(client);
    for (const char* line : {"fps -h", "fps help"}) {
        const std::string reply = command(client, line);
        EXPECT_EQ(reply.rfind("Turn on / off the FPS. Args: [-h | help | on | off | ]\n", 0), 0u) << reply;
        EXPECT_NE(reply.find("\ton\t\t\tDisplay the FPS on the bottom-left corner.\n"), std::string::npos);
        EXPECT_NE(reply.find("\toff\t\t\tHide the FPS on the bottom-left corner.\n"), std::string::npos);
    }
    // The empty-named sub-command of "resolution" is not listed.
    EXPECT_EQ(command(client, "resolution -h"),
              "Change or print the window resolution. Args: [-h | help | width height resolution_policy | ]\n> ");
    // "exit -h" prints its help and keeps the connection.
    EXPECT_EQ(command(client, "exit -h"), "Close connection to the console. Args: [-h | help | ]\n> ");
    EXPECT_EQ(command(client, "version"), "rook-3.17.2\n> ");
    // A command without its own handler ignores unknown directives.
    EXPECT_EQ(command(client, "director"), "> ");
    EXPECT_EQ(command(client, "director foo"), "> ");
}

TEST_F(ConsoleTest, UnknownAndEmptyCommands)
{
    LoopbackClient client;
    connect(client);
    EXPECT_EQ(command(client, "frobnicate now please"),
              "Unknown command frobnicate now please. Type 'help' for options\n> ");
    // An empty first command fails the line: "version" does not run.
    EXPECT_EQ(command(client, "|version"), "Unknown command. Type 'help' for options\n> ");
    // The failing command ends the line.
    EXPECT_EQ(command(client, "nope|version"), "Unknown command nope. Type 'help' for options\n> ");
}

TEST_F(ConsoleTest, PipedCommandsRunInOrderWithOnePrompt)
{
    LoopbackClient client;
    connect(client);
    EXPECT_EQ(command(client, "debugmsg|version"), "Debug message is: off\nrook-3.17.2\n> ");
    EXPECT_EQ(command(client, "version|"), "rook-3.17.2\n> ");
    EXPECT_EQ(command(client, "version | version"), "rook-3.17.2\nrook-3.17.2\n> ");

    console->setCommandSeparator(';');
    EXPECT_EQ(command(client, "version;debugmsg"), "rook-3.17.2\nDebug message is: off\n> ");
}

TEST_F(ConsoleTest, DebugMessagesAreForwardedWhenOn)
{
    Console::setLogConsole(console);
    LoopbackClient client;
    connect(client);

    // The whole argument text must be "on".
    EXPECT_EQ(command(client, "debugmsg on now"), "> ");
    EXPECT_FALSE(console->isForwardingDebugMessages());
    EXPECT_EQ(command(client, "debugmsg  on"), "Debug message is: off\n> ");
    EXPECT_EQ(command(client, "debugmsg on"), "> ");
    EXPECT_TRUE(console->isForwardingDebugMessages());
    EXPECT_EQ(command(client, "debugmsg"), "Debug message is: on\n> ");

    rook::log("engine says %d", 42);
    EXPECT_EQ(client.readUntil("\n", kTimeoutMs), "engine says 42\n");

    EXPECT_EQ(command(client, "debugmsg off"), "> ");
    rook::log("not forwarded");
    EXPECT_EQ(command(client, "version"), "rook-3.17.2\n> ");
    Console::setLogConsole(nullptr);
}

TEST_F(ConsoleTest, ScriptCommandRunsOnTheEngineThread)
{
    auto* engine = new rook::test::RecordingScriptEngine();
    rook::ScriptEngineManager::getInstance()->setScriptEngine(engine);
    const std::thread::id engineThread = std::this_thread::get_id();
    std::atomic<int> calls{0};
    std::atomic<bool> onEngineThread{false};

    Console::Command greet("greet", "say hello", [&](int fd, const std::string& args) {
        ++calls;
        onEngineThread = std::this_thread::get_id() == engineThread;
        rook::ScriptEngineManager::getInstance()->getScriptEngine()->executeString(("greet " + args).c_str());
        console->sendFormatted(fd, "hello %s\n", args.c_str());
    });
    console->addScriptCommand(greet);

    LoopbackClient client;
    connect(client);
    // The handler waits for the engine's frame, and the line's prompt waits for its output.
    EXPECT_TRUE(client.send("greet world\n"));
    EXPECT_EQ(client.readUntil(kPrompt, 200), "");
    EXPECT_EQ(calls.load(), 0);
    EXPECT_EQ(pumpUntil(client, kPrompt), "hello world\n> ");
    EXPECT_EQ(calls.load(), 1);
    EXPECT_TRUE(onEngineThread.load());
    ASSERT_EQ(engine->executed.size(), 1u);
    EXPECT_EQ(engine->executed[0], "greet world");

    // It is listed by "help" and can be removed again.
    EXPECT_NE(command(client, "help").find("\tgreet\t\t\tsay hello\n"), std::string::npos);
    console->delCommand("greet");
    EXPECT_EQ(command(client, "greet"), "Unknown command greet. Type 'help' for options\n> ");
}

// The engine work of a line reaches the engine thread whatever a script does meanwhile: with the
// scheduler's queue of functions emptied before every frame, or the director restarted while the
// work waits, the output of each command arrives once, in the order of the commands, with the
// line's one prompt after the last.
TEST_F(ConsoleTest, EngineWorkRunsOnceInOrderWhateverEmptiesTheQueueOrRestartsTheDirector)
{
    int next = 0;
    console->addScriptCommand(Console::Command("count", "the next number", [&](int fd, const std::string&) {
        console->sendFormatted(fd, "%d\n", next++);
    }));
    LoopbackClient client;
    connect(client);
    constexpr int kCommands = 10;
    std::string line = "count";
    std::string expected = "0\n";
    for (int i = 1; i < kCommands; ++i) {
        line += "|count";
        expected += std::to_string(i) + "\n";
    }
    expected += kPrompt;
    auto empty = [this] { scheduler->removeAllFunctionsToBePerformedInRookThread(); };
    struct Case {
        const char* name;
        bool restart;
    };
    for (const Case c : {Case{"the queue emptied before every frame", false}, Case{"the director restarted", true}}) {
        SCOPED_TRACE(c.name);
        next = 0;
        ASSERT_TRUE(client.send(line + "\n"));
        // The line's work waits for the engine thread.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kTimeoutMs);
        while (rook::EngineQueue::getPendingCount() + scheduler->hasFunctionsToPerform() == 0 &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (c.restart) {
            rook::Director::getInstance()->restart();
            rook::Director::getInstance()->mainLoop();
        }
        EXPECT_EQ(pumpUntil(client, kPrompt, c.restart ? std::function<void()>() : empty), expected);
        EXPECT_EQ(next, kCommands);
    }
}

TEST_F(ConsoleTest, OutputForAClosedClientIsDropped)
{
    std::atomic<int> lastFd{-1};
    console->addCommand(Console::Command("whoami", "", [&](int fd, const std::string&) { lastFd = fd; }));
    std::atomic<int> lateCalls{0};
    console->addScriptCommand(Console::Command("late", "", [&](int fd, const std::string&) {
        ++lateCalls;
        console->sendFormatted(fd, "late reply\n");
    }));
    auto waitUntilDropped = [&](int fd) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kTimeoutMs);
        while (console->clientFor(fd) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        return !console->clientFor(fd);
    };

    LoopbackClient first;
    connect(first);
    // "late" waits for the engine, and so does the line's prompt: the client leaves first.
    EXPECT_TRUE(first.send("whoami|late\n"));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kTimeoutMs);
    while (lastFd < 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    const int firstFd = lastFd;
    ASSERT_GE(firstFd, 0);
    first.close();
    ASSERT_TRUE(waitUntilDropped(firstFd));

    // The next client usually gets the same descriptor number.
    LoopbackClient second;
    connect(second);
    EXPECT_EQ(command(second, "whoami"), "> ");
    const int secondFd = lastFd;

    // The engine runs the first client's command now: its output must not reach anyone.
    for (int i = 0; i < 3; ++i)
        scheduler->update(1.0f / 60);
    EXPECT_EQ(lateCalls.load(), 1);
    EXPECT_EQ(command(second, "version"), "rook-3.17.2\n> ");

    // A descriptor that the console closed is not written to by number either.
    second.close();
    ASSERT_TRUE(waitUntilDropped(secondFd));
    EXPECT_EQ(console->sendToConsole(secondFd, "x", 1), -1);
}

TEST_F(ConsoleTest, ExitClosesTheConnectionAndSkipsTheRestOfTheLine)
{
    std::atomic<int> ran{0};
    console->addCommand(Console::Command("count", "", [&](int, const std::string&) { ++ran; }));
    LoopbackClient client;
    connect(client);
    ASSERT_TRUE(client.send("exit|count\n"));
    std::string received;
    EXPECT_TRUE(client.waitForClose(kTimeoutMs, &received));
    EXPECT_EQ(received, "");
    EXPECT_EQ(ran.load(), 0);

    // Other clients are not affected.
    LoopbackClient other;
    connect(other);
    EXPECT_EQ(command(other, "count|version"), "rook-3.17.2\n> ");
    EXPECT_EQ(ran.load(), 1);
}

TEST_F(ConsoleTest, LongLinesAreSplitAt511Bytes)
{
    LoopbackClient client;
    connect(client);
    const std::string longName(600, 'x');
    EXPECT_EQ(command(client, longName),
              "Unknown command " + std::string(511, 'x') + ". Type 'help' for options\n> ");
    EXPECT_EQ(client.readUntil(kPrompt, kTimeoutMs),
              "Unknown command " + std::string(89, 'x') + ". Type 'help' for options\n> ");
}

TEST_F(ConsoleTest, UploadWritesIntoTheWritablePath)
{
    const std::string dir = writable.path() + "w/";
    LoopbackClient client;
    connect(client);
    EXPECT_EQ(command(client, "upload hello.txt aGVsbG8="), "> ");
    EXPECT_EQ(readFile(dir + "hello.txt"), "hello");

    // An incomplete last group is dropped, and the next line is not swallowed.
    EXPECT_EQ(command(client, "upload part.txt aGVsbG8"), "> ");
    EXPECT_EQ(readFile(dir + "part.txt"), "hel");
    EXPECT_EQ(command(client, "upload three.bin AAEC"), "> ");
    EXPECT_EQ(readFile(dir + "three.bin"), std::string("\0\1\2", 3));
    EXPECT_EQ(command(client, "version"), "rook-3.17.2\n> ");

    // A binary upload of every byte value.
    std::string all;
    for (int i = 0; i < 256; ++i)
        all += static_cast<char>(i);
    char* encoded = nullptr;
    const int n = rook::base64Encode(reinterpret_cast<const unsigned char*>(all.data()), 256, &encoded);
    ASSERT_GT(n, 0);
    ASSERT_TRUE(client.send("upload all.bin "));
    ASSERT_TRUE(client.send(std::string(encoded, n) + "\n"));
    free(encoded);
    EXPECT_EQ(client.readUntil(kPrompt, kTimeoutMs), "> ");
    EXPECT_EQ(readFile(dir + "all.bin"), all);
}

TEST_F(ConsoleTest, UploadRefusesNamesThatLeaveTheWritablePath)
{
    const std::string dir = writable.path() + "w/";
    const std::string rest = "Unknown command aGVsbG8=. Type 'help' for options\n> ";
    LoopbackClient client;
    connect(client);
    for (const std::string name : {"../evil.txt", "/tmp/evil.txt", "sub/evil.txt", "..\\evil.txt", "a:b", "..", "."}) {
        // The data after a refused name is read as the next line.
        EXPECT_EQ(command(client, "upload " + name + " aGVsbG8="), "upload: invalid file name!\n> ") << name;
        EXPECT_EQ(client.readUntil(kPrompt, kTimeoutMs), rest) << name;
    }
    EXPECT_FALSE(std::filesystem::exists(writable.path() + "evil.txt"));
    EXPECT_FALSE(std::filesystem::exists("/tmp/evil.txt") && readFile("/tmp/evil.txt") == "hello");
    EXPECT_TRUE(std::filesystem::is_empty(dir));

    // "upload" must be followed by a space.
    EXPECT_EQ(command(client, "uploadx"), "upload: invalid args! Type 'help' for options\n> ");
    // The byte after "upload" was taken; the line feed left over makes an empty line.
    EXPECT_EQ(client.readUntil(kPrompt, kTimeoutMs), "> ");
    EXPECT_EQ(command(client, "upload"), "upload: invalid args! Type 'help' for options\n> ");
    // A name without data ended by the line feed is refused too.
    EXPECT_EQ(command(client, "upload name.txt"), "upload: invalid file name!\n> ");
    EXPECT_EQ(command(client, "version"), "rook-3.17.2\n> ");
}

TEST_F(ConsoleTest, FileUtilsDumpRunsOnTheEngineThread)
{
    rook::FileUtils::getInstance()->setSearchPaths({writable.path()});
    writable.write("found.txt", "x");
    ASSERT_FALSE(rook::FileUtils::getInstance()->fullPathForFilename("found.txt").empty());
    LoopbackClient client;
    connect(client);
    const std::string dump = engine(client, "fileutils", "\n> ");
    EXPECT_NE(dump.find("\nSearch Paths:\n" + writable.path() + "\n"), std::string::npos) << dump;
    EXPECT_NE(dump.find("\nResolution Order:\n"), std::string::npos);
    EXPECT_NE(dump.find("\nWritable Path:\n" + writable.path() + "w/\n"), std::string::npos);
    EXPECT_NE(dump.find("\nFull Path Cache:\nfound.txt -> " + writable.path() + "found.txt\n"), std::string::npos);

    EXPECT_EQ(command(client, "fileutils flush"), "> ");
    EXPECT_TRUE(rook::FileUtils::getInstance()->getFullPathCache().empty());
}

TEST_F(ConsoleTest, SceneGraphDump)
{
    LoopbackClient client;
    connect(client);
    EXPECT_EQ(engine(client, "scenegraph"), "\nTotal Nodes: 0\n> ");

    rook::Scene* scene = rook::Scene::create();
    scene->setTag(7);
    rook::Node* a = rook::Node::create();
    a->setTag(1);
    rook::Node* b = rook::Node::create();
    b->setTag(2);
    rook::Node* c = rook::Node::create();
    c->setTag(3);
    a->addChild(b);
    scene->addChild(a);
    scene->addChild(c);
    rook::Director* director = rook::Director::getInstance();
    director->runWithScene(scene);
    director->setNextScene();

    // The scene may hold nodes of its own (its default camera) besides ours.
    std::string expected = "\n " + scene->getDescription() + "\n";
    for (rook::Node* child : scene->getChildren()) {
        expected += "- " + child->getDescription() + "\n";
        if (child == a)
            expected += "-- <Node | Tag = 2\n";
    }
    expected += "Total Nodes: " + std::to_string(scene->getChildrenCount() + 2) + "\n> ";
    const std::string dump = engine(client, "scenegraph");
    EXPECT_EQ(dump, expected);
    EXPECT_NE(dump.find("- <Node | Tag = 1\n-- <Node | Tag = 2\n- <Node | Tag = 3\n"), std::string::npos);
}

TEST_F(ConsoleTest, TouchArgumentsAreChecked)
{
    LoopbackClient client;
    connect(client);
    EXPECT_EQ(command(client, "touch tap 100"), "touch: invalid arguments.\n> ");
    EXPECT_EQ(command(client, "touch tap 1x 2"), "touch: invalid arguments.\n> ");
    EXPECT_EQ(command(client, "touch swipe 0 0 10"), "touch: invalid arguments.\n> ");
    // Swipes no screen holds, or with ends that are no place at all (each point of a swipe is an
    // event: before, the first took the console's thread for good).
    for (const char* swipe : {"touch swipe 0 0 1e30 0", "touch swipe 0 -16385 0 0", "touch swipe 0 0 inf 1",
                              "touch swipe nan 0 1 1", "touch swipe 0 0 1 1e39"})
        EXPECT_EQ(command(client, swipe), "touch: invalid arguments.\n> ") << swipe;
    EXPECT_EQ(command(client, "touch"), "> ");
}

TEST_F(ConsoleTest, ListeningTwiceAndRestarting)
{
    ::testing::internal::CaptureStdout();
    EXPECT_FALSE(console->listenOnTCP(port));
    EXPECT_FALSE(console->listenOnTCP(LoopbackClient::freePort()));
    EXPECT_NE(::testing::internal::GetCapturedStdout().find("Console already started. 'stop' it before calling 'listen' again"),
              std::string::npos);
    EXPECT_FALSE(console->isIpv6Server());

    LoopbackClient client;
    connect(client);
    console->stop();
    EXPECT_FALSE(console->isRunning());
    EXPECT_TRUE(client.waitForClose(kTimeoutMs));

    ASSERT_TRUE(console->listenOnTCP(port));
    LoopbackClient again;
    connect(again);
    EXPECT_EQ(command(again, "version"), "rook-3.17.2\n> ");
}

TEST_F(ConsoleTest, BindAddress)
{
    console->stop();
    EXPECT_EQ(console->getBindAddress(), "127.0.0.1");
    // Only numeric addresses are taken; anything else fails instead of listening everywhere.
    console->setBindAddress("localhost");
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(console->listenOnTCP(port));
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("net_listen error for"), std::string::npos);
    console->setBindAddress("127.0.0.1");
    ASSERT_TRUE(console->listenOnTCP(port));
    LoopbackClient client;
    connect(client);
}

TEST_F(ConsoleTest, SendToConsoleRefusesThePromptAlone)
{
    int pair[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(console->sendToConsole(pair[0], "> ", 2), 0);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "bad parameter error: a buffer is the prompt string.\n");
    EXPECT_EQ(console->sendToConsole(pair[0], ">  ", 3), 3);
    char got[8] = {};
    EXPECT_EQ(recv(pair[1], got, sizeof(got), 0), 3);
    ::close(pair[0]);
    ::close(pair[1]);
}

// A reader that takes little at a time from a small buffer, against a non-blocking sender
// with a small send buffer: the kernel accepts the text in many short pieces.
TEST_F(ConsoleTest, SendToConsoleWritesEverythingAcrossShortWrites)
{
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ASSERT_EQ(::listen(listener, 1), 0);
    ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);

    LoopbackClient reader;
    ASSERT_TRUE(reader.connect(ntohs(address.sin_port), 2048));
    const int sender = ::accept(listener, nullptr, nullptr);
    ASSERT_GE(sender, 0);
    const int small = 2048;
    setsockopt(sender, SOL_SOCKET, SO_SNDBUF, &small, sizeof(small));
    fcntl(sender, F_SETFL, fcntl(sender, F_GETFL) | O_NONBLOCK);

    std::string text;
    for (int i = 0; text.size() < 1000000; ++i)
        text += "line " + std::to_string(i) + "\n";

    std::string received;
    std::thread slowReader([&] {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(20000);
        char chunk[100];
        while (received.size() < text.size() && std::chrono::steady_clock::now() < deadline) {
            const ssize_t n = ::recv(reader.fd(), chunk, sizeof(chunk), 0);
            if (n <= 0)
                break;
            received.append(chunk, static_cast<size_t>(n));
        }
    });
    const ssize_t sent = console->sendToConsole(sender, text.data(), text.size());
    ::shutdown(sender, SHUT_WR);
    slowReader.join();
    EXPECT_EQ(sent, static_cast<ssize_t>(text.size()));
    EXPECT_EQ(received.size(), text.size());
    EXPECT_TRUE(received == text);
    ::close(sender);
    ::close(listener);
}

TEST(ConsoleCommandTest, TableOperations)
{
    Console* console = new Console();
    Console::Command found;
    EXPECT_TRUE(console->getCommand("version", &found));
    EXPECT_EQ(found.getHelp(), "print version string ");
    EXPECT_TRUE(console->getCommand("resolution", &found));
    ASSERT_NE(found.getSubCommand(""), nullptr);
    EXPECT_EQ(found.getSubCommand("")->getHelp(), "");

    // Replacing and removing, built-in commands included.
    console->addCommand(Console::Command("version", "mine"));
    EXPECT_TRUE(console->getCommand("version", &found));
    EXPECT_EQ(found.getHelp(), "mine");
    console->delCommand("version");
    EXPECT_FALSE(console->getCommand("version", nullptr));
    console->delCommand("version");

    console->addSubCommand("fps", Console::Command("blink", "blinks"));
    console->addSubCommand("nothing", Console::Command("blink", "blinks"));
    EXPECT_FALSE(console->getCommand("nothing", nullptr));
    ASSERT_TRUE(console->getCommand("fps", &found));
    ASSERT_NE(found.getSubCommand("blink"), nullptr);
    EXPECT_EQ(found.getSubCommand("blink")->getHelp(), "blinks");

    // Copies are deep.
    Console::Command copy = found;
    found.delSubCommand("blink");
    EXPECT_NE(copy.getSubCommand("blink"), nullptr);
    EXPECT_EQ(found.getSubCommand("blink"), nullptr);
    copy = rooktest::itself(copy);
    EXPECT_NE(copy.getSubCommand("blink"), nullptr);
    console->release();
}

TEST(ConsoleCommandTest, GenericDispatch)
{
    std::vector<std::string> calls;
    Console::Command command("cmd", "", [&](int, const std::string& args) { calls.push_back("own:" + args); });
    command.addSubCommand(Console::Command("sub", "", [&](int, const std::string& args) { calls.push_back("sub:" + args); }));
    command.addSubCommand(Console::Command("", "", [&](int, const std::string& args) { calls.push_back("empty:" + args); }));
    Console* console = new Console();
    for (const char* args : {"sub", "sub 1 2", " sub", "other", ""})
        command.commandGeneric(console, -1, args);
    EXPECT_EQ(calls, (std::vector<std::string>{"sub:sub", "sub:sub 1 2", "own: sub", "own:other", "empty:"}));
    console->release();
}

TEST(ConsoleCommandTest, HelpListingTabs)
{
    std::unordered_map<std::string, Console::Command*> commands;
    Console::Command a("abcdefg", "seven"), b("abcdefgh", "eight"), c(std::string(16, 'c'), "sixteen"),
        d(std::string(24, 'd'), "long"), e("quiet", "");
    for (Console::Command* command : {&a, &b, &c, &d, &e})
        commands[command->getName()] = command;
    const std::string text = Console::helpText(commands, "P");
    EXPECT_EQ(text[0], 'P');
    EXPECT_NE(text.find("\tabcdefg\t\t\tseven\n"), std::string::npos);
    EXPECT_NE(text.find("\tabcdefgh\t\teight\n"), std::string::npos);
    EXPECT_NE(text.find("\t" + std::string(16, 'c') + "\tsixteen\n"), std::string::npos);
    EXPECT_NE(text.find("\t" + std::string(24, 'd') + "long\n"), std::string::npos);
    EXPECT_EQ(text.find("quiet"), std::string::npos);
}

TEST(ConsoleTextTest, SplitTrimAndIsFloat)
{
    using V = std::vector<std::string>;
    EXPECT_EQ(Console::split("", '|'), V{});
    EXPECT_EQ(Console::split("a|b", '|'), (V{"a", "b"}));
    EXPECT_EQ(Console::split("|a", '|'), (V{"", "a"}));
    EXPECT_EQ(Console::split("a|", '|'), (V{"a"}));
    EXPECT_EQ(Console::split("a||b", '|'), (V{"a", "", "b"}));
    EXPECT_EQ(Console::split("|", '|'), (V{""}));

    std::string text = " \t\r\n x y \v\f\n";
    Console::trimRight(text);
    EXPECT_EQ(text, " \t\r\n x y");
    Console::trimLeft(text);
    EXPECT_EQ(text, "x y");

    for (const char* yes : {"1", "-2.5", "1e3", "0.5", ".5"})
        EXPECT_TRUE(Console::isFloat(yes)) << yes;
    for (const char* no : {"", " 1", "1x", "x", "1 ", "--1"})
        EXPECT_FALSE(Console::isFloat(no)) << no;
}

TEST(ConsoleTextTest, SwipePath)
{
    const auto path = Console::swipePath(0, 0, 10, 5);
    ASSERT_EQ(path.size(), 9u);
    for (size_t i = 0; i < path.size(); ++i) {
        EXPECT_FLOAT_EQ(path[i].x, static_cast<float>(i + 1));
        EXPECT_FLOAT_EQ(path[i].y, 0.5f * static_cast<float>(i + 1));
    }
    EXPECT_TRUE(Console::swipePath(0, 0, 1, 1).empty());
    const auto down = Console::swipePath(5, 10, 5, 0);
    ASSERT_EQ(down.size(), 9u);
    EXPECT_FLOAT_EQ(down[0].x, 5.f);
    EXPECT_FLOAT_EQ(down[0].y, 9.f);
    EXPECT_FLOAT_EQ(down[8].y, 1.f);

    // Up to the longest swipe, one point a unit; past it, and between ends that are not finite,
    // none.
    const float longest = Console::kMaxSwipeLength;
    EXPECT_EQ(Console::swipePath(0, 0, 0, -longest).size(), static_cast<size_t>(longest) - 1);
    EXPECT_EQ(Console::swipePath(-longest / 2, 3, longest / 2, 0).size(), static_cast<size_t>(longest) - 1);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (const auto& ends : std::vector<std::array<float, 4>>{
             {0, 0, 1e30f, 0}, {0, 0, longest + 1, 0}, {0, 0, 0, inf}, {nan, 0, 10, 10}, {0, -inf, 0, inf}})
        EXPECT_TRUE(Console::swipePath(ends[0], ends[1], ends[2], ends[3]).empty()) << ends[0] << " " << ends[2];
}

TEST(ConsoleLogTest, QueueIsUntouchedWhileForwardingIsOff)
{
    Console* console = new Console();
    Console::setLogConsole(console);
    ::testing::internal::CaptureStdout();
    rook::log("quiet");
    console->setForwardDebugMessages(true);
    rook::log("heard");
    ::testing::internal::GetCapturedStdout();
    const int port = LoopbackClient::freePort();
    ASSERT_TRUE(console->listenOnTCP(port));
    LoopbackClient client;
    ASSERT_TRUE(client.connect(port));
    rook::log("later");
    const std::string got = client.readUntil("later\n", kTimeoutMs);
    EXPECT_NE(got.find("later\n"), std::string::npos);
    EXPECT_EQ(got.find("quiet"), std::string::npos);
    console->release();
    // The console detached itself from the log when it went away.
    rook::log("after");
}

} // namespace
