// The stops of the process's threads at its end (ios::ProcessExit), in forked children that
// exit: OpenSSL and a fake library whose exit-time cleanup a thread must not outlive, a child
// that has none of its parent's threads, and what the end refuses and waits for.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include <openssl/evp.h>

#include "ios/FileManager.h"
#include "ios/ProcessExit.h"
#include "ios/UserDefaults.h"
#include "tests/support/ForkedChildren.h"
#include "tests/support/FreshProcess.h"
#include "tests/support/TempDir.h"

namespace {

// A child's statuses when something went wrong inside it (0 when all held).
constexpr int kRanAfterTheCleanup = 4;
constexpr int kNotRefused = 5;
constexpr int kResetDidNotWait = 6;
constexpr int kWrongOrder = 7;
constexpr int kParentsStopRan = 8;
constexpr int kNotWaitedFor = 9;
constexpr int kStalledThreadJoined = 10;
constexpr int kCleanupRanWithAThreadLeft = 11;

// A library of the child's: its cleanup runs from the exit handler it registers as it
// initialises, and a thread inside it after that is a crash in a real library.
std::atomic<bool> g_libraryAlive{true};

void fakeLibraryCleanup()
{
    g_libraryAlive = false;
    // Long enough for a thread still inside to notice.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

// What a registered thread does.
enum class Work {
    FakeLibrary,   // works inside the fake library, noticing its cleanup, until stopped
    OpenSsl,       // SHA-256 digests, OpenSSL first used here, until stopped
    EndsWhenTold,  // nothing until stopped, then half the end's bound of work
    CallsExit,     // ends the process itself
    NeverEnds,     // blocked in a read from a pipe that no one writes to
};

// A thread that registers its stop, which tells it to end and joins it through
// ProcessExit::join.
class RegisteredThread {
public:
    // Registers the stop, then starts the thread.
    void start(Work work)
    {
        _registration = ios::ProcessExit::add([this] {
            _quit = true;
            _left = !ios::ProcessExit::join(_thread);
        });
        _thread = std::thread([this, work] {
            switch (work) {
            case Work::FakeLibrary:
            case Work::OpenSsl:
                insideLibrary(work);
                break;
            case Work::EndsWhenTold:
                while (!_quit)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                std::this_thread::sleep_for(std::chrono::milliseconds(ios::ProcessExit::kEndBoundMilliseconds / 2));
                _ended = true;
                break;
            case Work::CallsExit:
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                std::exit(0);
            case Work::NeverEnds: {
                int fds[2] = {-1, -1};
                char byte = 0;
                if (::pipe(fds) == 0 && ::read(fds[0], &byte, 1) >= 0)
                    break;
                break;
            }
            }
        });
    }
    // It ended once told.
    bool ended() const { return _ended; }
    // Its stop left it running.
    bool left() const { return _left; }

private:
    void insideLibrary(Work work)
    {
        std::vector<unsigned char> data(64 * 1024, 'x');
        while (!_quit) {
            if (work == Work::OpenSsl) {
                unsigned char digest[EVP_MAX_MD_SIZE];
                unsigned int length = 0;
                EVP_MD_CTX* context = EVP_MD_CTX_new();
                EVP_DigestInit_ex(context, EVP_sha256(), nullptr);
                EVP_DigestUpdate(context, data.data(), data.size());
                EVP_DigestFinal_ex(context, digest, &length);
                EVP_MD_CTX_free(context);
            } else if (!g_libraryAlive) {
                std::_Exit(kRanAfterTheCleanup);
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
    }

    std::atomic<bool> _quit{false};
    std::atomic<bool> _ended{false};
    std::atomic<bool> _left{false};
    std::thread _thread;
    ios::ProcessExit::Registration _registration;
};

} // namespace

// The stops run before the cleanup of a library initialised before the first thread registered,
// and before OpenSSL's, first used by a thread after it registered; a library whose own exit
// handler comes later cleans up first (the control: a thread is then still inside).
TEST(ProcessExit, StopsRunBeforeTheLibrariesCleanUp)
{
    struct Case {
        const char* name;
        Work inside;
        bool libraryFirst;  // the fake library is initialised before the thread registers
        int status;
    };
    const Case cases[] = {
        {"a library initialised before", Work::FakeLibrary, true, 0},
        {"OpenSSL, first used by the thread", Work::OpenSsl, false, 0},
        {"a library initialised after", Work::FakeLibrary, false, kRanAfterTheCleanup},
    };
    // The children of a process that has registered no thread yet (its first thread registers
    // in them).
    rooktest::inFreshProcess([&] {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            const std::vector<rooktest::ChildEnd> ends = rooktest::runForkedChildren(8, 8, 5000, [&](int index) {
                static RegisteredThread* thread = new RegisteredThread;  // lives to the end
                if (c.libraryFirst)
                    std::atexit(&fakeLibraryCleanup);
                thread->start(c.inside);
                if (!c.libraryFirst)
                    std::atexit(&fakeLibraryCleanup);
                std::this_thread::sleep_for(std::chrono::milliseconds(10 + 5 * index));
                std::exit(0);
            });
            for (const rooktest::ChildEnd& end : ends) {
                EXPECT_TRUE(end.exited) << rooktest::describeChildEnds(ends);
                EXPECT_EQ(end.status, c.status);
            }
        }
    });
}

// A forked child has only the thread that forked: its end runs none of the stops its parent's
// threads registered (they would stop what the child does not have).
TEST(ProcessExit, AForkedChildRunsNoneOfItsParentsStops)
{
    std::atomic<bool> running{false};
    std::atomic<bool> quit{false};
    std::thread worker([&] {
        running = true;
        while (!quit)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    // Forked once the thread runs: one still starting may hold the sanitizer's allocator lock,
    // which its child would then wait for at its leak check.
    while (!running)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const pid_t parent = ::getpid();
    ios::ProcessExit::Registration registration = ios::ProcessExit::add([&quit, &worker, parent] {
        if (::getpid() != parent)
            std::_Exit(kParentsStopRan);
        quit = true;
        worker.join();
    });
    ASSERT_TRUE(registration);
    const std::vector<rooktest::ChildEnd> ends = rooktest::runForkedChildren(2, 2, 5000, [](int) { std::exit(0); });
    for (const rooktest::ChildEnd& end : ends) {
        EXPECT_TRUE(end.exited) << rooktest::describeChildEnds(ends);
        EXPECT_EQ(end.status, 0);
    }
    registration.reset();
    quit = true;
    worker.join();
}

// At the end: the latest registered stop runs first; registering is refused and the end is
// said to have begun; a registration reset on another thread while its stop runs waits for the
// stop to return.
TEST(ProcessExit, TheEndRunsTheLatestFirstRefusesNewThreadsAndIsWaitedFor)
{
    // In a process of its own: the exit handlers that other libraries of this one registered
    // (the GL driver's joins a thread of its own) would run before the stops in its children.
    rooktest::inFreshProcess([] {
        const std::vector<rooktest::ChildEnd> ends = rooktest::runForkedChildren(1, 1, 5000, [](int) {
            // Left to the end of the process, as the owners of such threads are.
            static std::atomic<bool> started{false};
            static std::atomic<bool> stopped{false};
            static std::atomic<int> verdict{0};
            static auto* helper = new std::thread;
            static auto* slow = new ios::ProcessExit::Registration;
            // Registered first, so it runs last: the helper thread has checked by then.
            static auto* joinsHelper = new ios::ProcessExit::Registration(ios::ProcessExit::add([] {
                if (!stopped)
                    std::_Exit(kWrongOrder);
                helper->join();
                if (verdict != 0)
                    std::_Exit(verdict);
            }));
            *slow = ios::ProcessExit::add([] {
                if (!ios::ProcessExit::isEnding() || ios::ProcessExit::add([] {}))
                    std::_Exit(kNotRefused);
                started = true;
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                stopped = true;
            });
            *helper = std::thread([] {
                while (!started)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                slow->reset();
                verdict = stopped ? 0 : kResetDidNotWait;
            });
            if (!*joinsHelper || ios::ProcessExit::isEnding())
                std::_Exit(kNotRefused);
            std::exit(0);
        });
        EXPECT_TRUE(ends[0].exited) << rooktest::describeChildEnds(ends);
        EXPECT_EQ(ends[0].status, 0);
    });
}

// The end never joins the thread it runs on: a registered thread that calls exit itself ends
// the process with its status, the other threads stopped. It waits for the other threads for
// its bound, in all: a thread that ends within it is waited for, two that never end are left
// running, detached (the second one not waited for: the first took the whole bound), and the
// process ends once the stops have run (those registered before theirs run after them), with
// the status exit was given and without the exit-time cleanup still to come, which a thread
// left running may be inside.
TEST(ProcessExit, TheEndLeavesItsOwnThreadAndWaitsForTheOthersForItsBound)
{
    struct Case {
        const char* name;
        std::vector<Work> threads;
        bool exitsItself;  // else the child's main thread calls exit with `status`
        int status;
    };
    const Case cases[] = {
        {"a registered thread calls exit", {Work::EndsWhenTold, Work::CallsExit}, true, 0},
        {"a thread ends within the bound", {Work::EndsWhenTold}, false, 0},
        // Stopped first, so that the bound is not spent yet.
        {"two threads never end", {Work::NeverEnds, Work::NeverEnds, Work::EndsWhenTold}, false, 3},
    };
    rooktest::inFreshProcess([&] {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            const std::vector<rooktest::ChildEnd> ends = rooktest::runForkedChildren(4, 4, 20000, [&](int) {
                // A library's cleanup, registered before the stops and so run after them, unless
                // the process ends before it.
                if (std::count(c.threads.begin(), c.threads.end(), Work::NeverEnds) > 0)
                    std::atexit([] { std::_Exit(kCleanupRanWithAThreadLeft); });
                // Left to the end of the process, as the owners of such threads are.
                static auto* threads = new std::vector<RegisteredThread>(c.threads.size());
                // Registered first, so it runs last: it checks what became of the others.
                static auto* check = new ios::ProcessExit::Registration(ios::ProcessExit::add([&c] {
                    for (size_t i = 0; i < c.threads.size(); ++i) {
                        const RegisteredThread& thread = (*threads)[i];
                        if (c.threads[i] == Work::EndsWhenTold && !thread.ended())
                            std::_Exit(kNotWaitedFor);
                        if (c.threads[i] == Work::NeverEnds && !thread.left())
                            std::_Exit(kStalledThreadJoined);
                    }
                }));
                (void)check;
                for (size_t i = 0; i < c.threads.size(); ++i)
                    (*threads)[i].start(c.threads[i]);
                if (c.exitsItself)
                    std::this_thread::sleep_for(std::chrono::seconds(30));
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                std::exit(c.status);
            });
            for (const rooktest::ChildEnd& end : ends) {
                EXPECT_TRUE(end.exited) << rooktest::describeChildEnds(ends);
                EXPECT_EQ(end.status, c.status) << rooktest::describeChildEnds(ends);
            }
        }
    });
}

// The settings set before the end are written also when the end leaves a thread running and so
// ends the process without the rest of the exit-time cleanup: once with no thread left, once
// with one left (blocked in a read that never returns).
TEST(ProcessExit, TheSettingsAreWrittenThoughAThreadIsLeftRunning)
{
    rooktest::TempDir sandbox;
    const std::string root = sandbox.path();
    rooktest::inFreshProcess([&root] {
        for (const bool leftOne : {false, true}) {
            SCOPED_TRACE(leftOne ? "a thread left running" : "no thread left");
            const std::string documents = root + (leftOne ? "left" : "none") + "/Documents";
            ios::FileManager::createDirectoryAtPath(documents);
            const std::vector<rooktest::ChildEnd> ends =
                rooktest::runForkedChildren(1, 1, 20000, [&documents, leftOne](int) {
                    ios::setDocumentsDirectory(documents);
                    ios::UserDefaults::resetStandardUserDefaults();
                    // Left to the end of the process, as the owners of such threads are.
                    static auto* thread = new RegisteredThread;
                    thread->start(leftOne ? Work::NeverEnds : Work::EndsWhenTold);
                    ios::UserDefaults::standardUserDefaults()->setObject("end_probe",
                                                                         ios::PlistObject::integer(42));
                    std::exit(3);
                });
            EXPECT_TRUE(ends[0].exited) << rooktest::describeChildEnds(ends);
            EXPECT_EQ(ends[0].status, 3) << rooktest::describeChildEnds(ends);
            ios::UserDefaults stored(documents + "/Preferences/UserDefaults.plist");
            EXPECT_EQ(stored.integerForKey("end_probe"), 42);
        }
    });
}
