// For tests of what many threads doing the same thing at the same moment get: the first calls
// of a singleton's getInstance, for example.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace rooktest {

// Runs `call` on `threads` threads that start together (each waits until all of them are ready,
// then all are let go at once), joins them and gives what each call returned, in thread order.
std::vector<const void*> resultsOfCallsAtOnce(int threads, const std::function<const void*()>& call);

// Expects the first calls of a singleton's `getInstance` from 16 threads at once to give one
// instance, and `reset` (its destroyInstance, say) to keep it: getInstance gives that instance
// after it. Call it where no instance has been made yet (a process of its own).
void expectOneInstanceMadeAtOnceAndKept(const std::string& name, const std::function<const void*()>& getInstance,
                                        const std::function<void()>& reset);

} // namespace rooktest
