/*
 * Lets a group of threads go through one atomic flag so that their calls overlap closely, and uses
 * that to check that a singleton's first calls agree on one instance.
 */
#include "tests/support/CallsAtOnce.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace rooktest {

std::vector<const void*> resultsOfCallsAtOnce(int threads, const std::function<const void*()>& call)
{
    std::atomic<bool> start{false};
    std::atomic<int> ready{0};
    std::vector<const void*> results(threads, nullptr);
    std::vector<std::thread> workers;
    for (int i = 0; i < threads; ++i) {
        // The index is captured by value because the loop changes it; the locals taken by
        // reference outlive the threads, which are joined before the return.
        workers.emplace_back([&, i] {
            ++ready;
            while (!start.load())
                std::this_thread::yield();
            // Each thread writes its own element and the vector keeps its size, so no lock is
            // needed.
            results[i] = call();
        });
    }
    while (ready.load() < threads)
        std::this_thread::yield();
    start = true;
    for (std::thread& worker : workers)
        worker.join();
    return results;
}

void expectOneInstanceMadeAtOnceAndKept(const std::string& name, const std::function<const void*()>& getInstance,
                                        const std::function<void()>& reset)
{
    constexpr int kThreads = 16;
    const std::vector<const void*> instances = resultsOfCallsAtOnce(kThreads, getInstance);
    // Without this, sixteen nulls would compare equal below and pass.
    ASSERT_NE(instances[0], nullptr) << name;
    EXPECT_EQ(instances, std::vector<const void*>(kThreads, instances[0])) << name << ": instances made at once";
    reset();
    EXPECT_EQ(getInstance(), instances[0]) << name << ": the instance after a reset";
}

} // namespace rooktest
