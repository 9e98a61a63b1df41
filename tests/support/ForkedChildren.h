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

// Runs `count` children, at most `atOnce` at the same time: child `index` is the process that
// start(index) started (its pid; -1 when it could not be started). A child still running
// `timeoutMs` after its start is killed (SIGKILL) and counts as hung.
std::vector<ChildEnd> runChildren(int count, int atOnce, int timeoutMs, const std::function<int(int index)>& start);

// runChildren with forked children: child `index` runs body(index), which should end the
// process itself (a return from the body ends it with status 0 through exit). The caller should
// have no thread of its own at work while it forks.
std::vector<ChildEnd> runForkedChildren(int count, int atOnce, int timeoutMs,
                                        const std::function<void(int index)>& body);

// A child's status when it came to its end with nothing of its work under way (runPassesThenExit).
constexpr int kChildHadNothingUnderWay = 3;

// In a child: runs passes of the director's scheduler (each of `dt` seconds, then a sleep of
// `sleepMs`) until `ready` holds (for 10 s at most: a loaded machine may be slow to get there),
// then for `milliseconds` more, then calls exit: with status 0 when `underWay` holds then, else
// kChildHadNothingUnderWay, for then the end showed nothing about work under way.
[[noreturn]] void runPassesThenExit(const std::function<bool()>& ready, const std::function<bool()>& underWay,
                                    int milliseconds, float dt = 1.f / 60, int sleepMs = 1);

// A child's status when exitOnThreadNamed found no such thread waiting.
constexpr int kChildFoundNoSuchThread = 4;

// In a child: has the thread of this process named `name` (pthread_setname_np) call exit(0), as
// a handler of a signal that calls exit does when the signal lands on that thread: the thread is
// sent a signal whose handler calls exit, once it waits in the kernel with its work done (looked
// for for 10 s at most). The process then ends on that thread; ends it with
// kChildFoundNoSuchThread when no such thread waits.
[[noreturn]] void exitOnThreadNamed(const char* name);

// "12 of 16 exited with 0; 3 crashed (SIGSEGV x2, SIGABRT x1); 1 hung; statuses: 3 x1" and the like.
std::string describeChildEnds(const std::vector<ChildEnd>& ends);

// The number of children that ended through a signal (a crash) or hung.
int crashedOrHung(const std::vector<ChildEnd>& ends);

} // namespace rooktest
