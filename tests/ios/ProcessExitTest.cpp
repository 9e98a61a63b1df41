// The stops of the process's threads at its end (ios::ProcessExit), in forked children that
// exit: OpenSSL and a fake library whose exit-time cleanup a thread must not outlive, a child
// that has none of its parent's threads, and what the end refuses and waits for.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include <openssl/evp.h>

#include "ios/ProcessExit.h"
#include "tests/support/ForkedChildren.h"
#include "tests/support/FreshProcess.h"

namespace {

// A child's statuses when something went wrong inside it (0 when all held).
constexpr int kRanAfterTheCleanup = 4;
constexpr int kNotRefused = 5;
constexpr int kResetDidNotWait = 6;
constexpr int kWrongOrder = 7;
constexpr int kParentsStopRan = 8;

// A library of the child's: its cleanup runs from the exit handler it registers as it
// initialises, and a thread inside it after that is a crash in a real library.
std::atomic<bool> g_libraryAlive{true};

void fakeLibraryCleanup()
{
    g_libraryAlive = false;
    // Long enough for a thread still inside to notice.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

// What a thread does inside a library, until it is stopped.
enum class Inside {
    FakeLibrary,  // notices the fake library's cleanup
    OpenSsl,      // SHA-256 digests, OpenSSL first used here
};

// A thread that works inside a library until it is stopped.
class LibraryThread {
public:
    // Registers the stop, then starts the thread.
    void start(Inside inside)
    {
        _registration = ios::ProcessExit::add([this] {
            _quit = true;
            _thread.join();
        });
        _thread = std::thread([this, inside] {
            std::vector<unsigned char> data(64 * 1024, 'x');
            while (!_quit) {
                if (inside == Inside::OpenSsl) {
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
        });
    }

private:
    std::atomic<bool> _quit{false};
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
        Inside inside;
        bool libraryFirst;  // the fake library is initialised before the thread registers
        int status;
    };
    const Case cases[] = {
        {"a library initialised before", Inside::FakeLibrary, true, 0},
        {"OpenSSL, first used by the thread", Inside::OpenSsl, false, 0},
        {"a library initialised after", Inside::FakeLibrary, false, kRanAfterTheCleanup},
    };
    // The children of a process that has registered no thread yet (its first thread registers
    // in them).
    rooktest::inFreshProcess([&] {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            const std::vector<rooktest::ChildEnd> ends = rooktest::runForkedChildren(8, 8, 5000, [&](int index) {
                static LibraryThread* thread = new LibraryThread;  // lives to the end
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
