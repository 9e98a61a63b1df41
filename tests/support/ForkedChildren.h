// For tests of what holds when a process ends in the middle of some work: runs a body in many
// forked children, a few at a time, each bounded in time, and tells how each one ended.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace rooktest {

struct ChildEnd {
    bool exited = false;  // ended by itself (exit or a return from main), with `status`
    int status = -1;
    int signal = 0;       // the signal that ended it, killed for hanging included
    bool hung = false;    // still running after its time, then killed
};

// Forks `count` children, at most `atOnce` running at the same time; child `index` runs
// body(index), which should end the process itself (a return from the body ends it with status
// 0 through exit). A child still running `timeoutMs` after its fork is killed (SIGKILL) and
// counts as hung. The caller should have no thread of its own at work while it forks.
std::vector<ChildEnd> runForkedChildren(int count, int atOnce, int timeoutMs,
                                        const std::function<void(int index)>& body);

// "12 of 16 exited with 0; 3 crashed (SIGSEGV x2, SIGABRT x1); 1 hung; statuses: 3 x1" and the like.
std::string describeChildEnds(const std::vector<ChildEnd>& ends);

// The number of children that ended through a signal (a crash) or hung.
int crashedOrHung(const std::vector<ChildEnd>& ends);

} // namespace rooktest
