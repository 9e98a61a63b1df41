// For tests of what a thread still at work sees while its process ends: shared objects and the
// statics they read through must stay until the process is gone.
#pragma once

#include <functional>
#include <vector>

#include "tests/support/ForkedChildren.h"

namespace rooktest {

// The status of a child whose thread found something wrong as the process ended.
constexpr int kChildThreadWentWrong = 4;

// Forks `count` children (4 at a time, each bounded), each of which runs `prepare(index)`, starts
// a thread that calls `step` again and again until the process is gone, and once the thread has
// made 100 steps calls `beforeExit(index)` (when given) and exit(0). A child whose step returns
// false ends at once with kChildThreadWentWrong. The caller should have no thread of its own at
// work (a process of its own, say).
std::vector<ChildEnd> runChildrenEndingUnderAThread(int count, const std::function<void(int index)>& prepare,
                                                    const std::function<bool()>& step,
                                                    const std::function<void(int index)>& beforeExit = {});

} // namespace rooktest
