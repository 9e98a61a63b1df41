/*
 * Forks children that call exit() while a detached thread is still at work, so that the thread
 * runs on through static destruction.
 */
#include "tests/support/ThreadThroughTheEnd.h"

#include <atomic>
#include <cstdlib>
#include <thread>

namespace rooktest {

std::vector<ChildEnd> runChildrenEndingUnderAThread(int count, const std::function<void(int index)>& prepare,
                                                    const std::function<bool()>& step,
                                                    const std::function<void(int index)>& beforeExit)
{
    return runForkedChildren(count, 4, 20000, [&](int index) {
        prepare(index);
        // Static, since the thread outlives this frame and its lambda captures nothing.
        static std::atomic<long> steps{0};
        // Left to the end of the process, with what it calls.
        static auto* call = new std::function<bool()>(step);
        std::thread([] {
            for (;;) {
                if (!(*call)())
                    std::_Exit(kChildThreadWentWrong);
                ++steps;
            }
        }).detach();
        while (steps.load() < 100)
            std::this_thread::yield();
        if (beforeExit)
            beforeExit(index);
        // Unlike _Exit, this runs static destructors and atexit handlers, with the thread still
        // stepping.
        std::exit(0);
    });
}

} // namespace rooktest
