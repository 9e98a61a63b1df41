/*
 * Starts child processes, polls them until they have ended or run out of time, and sums up how
 * they ended. runForkedChildren hands runChildren a starter that forks; runPassesThenExit and
 * exitOnThreadNamed are meant to be called inside such a child and end it with a status that tells
 * whether the intended situation was reached. describeChildEnds and crashedOrHung then read the
 * collected results in the parent.
 */
#include "tests/support/ForkedChildren.h"

#include <dirent.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <thread>

#include "rook/foundation/Director.h"
#include "rook/foundation/Scheduler.h"

namespace rooktest {

std::vector<ChildEnd> runChildren(int count, int atOnce, int timeoutMs, const std::function<int(int index)>& start)
{
    using Clock = std::chrono::steady_clock;
    std::vector<ChildEnd> ends(static_cast<size_t>(count));
    struct Running {
        int index;
        Clock::time_point deadline;
    };
    std::map<pid_t, Running> running;
    int next = 0;
    while (next < count || !running.empty()) {
        // atOnce must be at least 1, or no child would ever start and the outer loop would not
        // end.
        while (next < count && static_cast<int>(running.size()) < atOnce) {
            const pid_t pid = start(next);
            if (pid <= 0) {
                // A child that could not be started takes no slot. With signal -1 and exited still
                // false, the summaries count it among the crashed.
                ends[static_cast<size_t>(next++)].signal = -1;
                continue;
            }
            running[pid] = {next++, Clock::now() + std::chrono::milliseconds(timeoutMs)};
        }
        bool reaped = false;
        for (auto it = running.begin(); it != running.end();) {
            int status = 0;
            // Asks about this one pid without blocking. A child that ended before this poll is
            // recorded with its real end even when its deadline has passed, because only a result
            // of 0 leads to the kill.
            const pid_t done = ::waitpid(it->first, &status, WNOHANG);
            ChildEnd& end = ends[static_cast<size_t>(it->second.index)];
            if (done == 0 && Clock::now() > it->second.deadline) {
                ::kill(it->first, SIGKILL);
                ::waitpid(it->first, &status, 0);
                end.hung = true;
                end.signal = SIGKILL;
            } else if (done == 0) {
                ++it;
                continue;
            } else if (WIFEXITED(status)) {
                end.exited = true;
                end.status = WEXITSTATUS(status);
            } else if (WIFSIGNALED(status)) {
                end.signal = WTERMSIG(status);
            }
            it = running.erase(it);
            reaped = true;
        }
        // Sleep only when no slot came free, so that a finished child is replaced at once.
        if (!reaped)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return ends;
}

std::vector<ChildEnd> runForkedChildren(int count, int atOnce, int timeoutMs,
                                        const std::function<void(int index)>& body)
{
    return runChildren(count, atOnce, timeoutMs, [&body](int index) {
        // Output still buffered here would be copied into the child and written a second time by
        // its exit.
        std::fflush(nullptr);
        const pid_t pid = ::fork();
        if (pid == 0) {
            body(index);
            // Without this the child would return into runChildren's loop and start children
            // itself.
            std::exit(0);
        }
        return static_cast<int>(pid);
    });
}

void runPassesThenExit(const std::function<bool()>& ready, const std::function<bool()>& underWay, int milliseconds,
                       float dt, int sleepMs)
{
    using Clock = std::chrono::steady_clock;
    rook::Scheduler* scheduler = rook::Director::getInstance()->getScheduler();
    const auto passes = [&](Clock::time_point until, const std::function<bool()>& done) {
        while (Clock::now() < until && !(done && done())) {
            scheduler->update(dt);
            std::this_thread::sleep_for(std::chrono::milliseconds(sleepMs));
        }
    };
    // Running out of the 10 seconds is no failure here: the second phase follows anyway, and
    // underWay decides the status. When ready holds from the start, this phase makes no pass.
    passes(Clock::now() + std::chrono::seconds(10), ready);
    passes(Clock::now() + std::chrono::milliseconds(milliseconds), nullptr);
    std::exit(underWay() ? 0 : kChildHadNothingUnderWay);
}

namespace {

// The id of the thread of this process named `name` that waits in the kernel (its state in
// /proc is S), or 0.
pid_t waitingThreadNamed(const char* name)
{
    DIR* tasks = ::opendir("/proc/self/task");
    if (!tasks)
        return 0;
    pid_t found = 0;
    while (const dirent* entry = ::readdir(tasks)) {
        const std::string dir = std::string("/proc/self/task/") + entry->d_name;
        std::string comm;
        // A thread may end between the listing and the read; its comm then cannot be read and the
        // entry is skipped.
        if (entry->d_name[0] == '.' || !std::getline(std::ifstream(dir + "/comm"), comm) || comm != name)
            continue;
        // "tid (comm) S ...": the state follows the last parenthesis.
        std::string stat;
        std::getline(std::ifstream(dir + "/stat"), stat);
        // The name itself may hold a parenthesis: in "12 (a) b) S 1" only the last one is followed
        // by the state.
        const size_t close = stat.rfind(')');
        if (close != std::string::npos && close + 2 < stat.size() && stat[close + 2] == 'S')
            found = static_cast<pid_t>(std::atoi(entry->d_name));
        // The first thread of that name decides, even when it is not asleep and the result stays
        // 0.
        break;
    }
    ::closedir(tasks);
    return found;
}

} // namespace

void exitOnThreadNamed(const char* name)
{
    // The handler is installed for the whole process and must be in place before the signal, whose
    // default action would kill the process. tgkill below picks the thread it runs on.
    struct sigaction action {};
    action.sa_handler = [](int) { std::exit(0); };
    ::sigemptyset(&action.sa_mask);
    ::sigaction(SIGUSR2, &action, nullptr);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < until) {
        // Asleep twice in a row, 20 ms apart: waiting, not between two steps of its work.
        const pid_t thread = waitingThreadNamed(name);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (thread != 0 && waitingThreadNamed(name) == thread) {
            ::syscall(SYS_tgkill, ::getpid(), thread, SIGUSR2);
            // The process ends there; this thread only waits for that.
            std::this_thread::sleep_for(std::chrono::seconds(30));
        }
    }
    // Ends the process without exit handlers or static destructors, so the status does not depend
    // on them.
    std::_Exit(kChildFoundNoSuchThread);
}

std::string describeChildEnds(const std::vector<ChildEnd>& ends)
{
    int zero = 0, hung = 0, crashed = 0;
    std::map<int, int> signals, statuses;
    for (const ChildEnd& end : ends) {
        // Tested first, because a hung child also carries SIGKILL as its signal and would
        // otherwise count as crashed.
        if (end.hung)
            ++hung;
        else if (end.exited && end.status == 0)
            ++zero;
        else if (end.exited)
            ++statuses[end.status];
        else {
            ++crashed;
            ++signals[end.signal];
        }
    }
    std::string text = std::to_string(zero) + " of " + std::to_string(ends.size()) + " exited with 0";
    if (crashed) {
        text += "; " + std::to_string(crashed) + " crashed (";
        for (auto it = signals.begin(); it != signals.end(); ++it) {
            if (it != signals.begin())
                text += ", ";
            // sigabbrev_np gives the name without its prefix ("SEGV" for SIGSEGV) and null for an
            // unknown number, which is then printed as "signal N".
            const char* name = it->first > 0 ? sigabbrev_np(it->first) : nullptr;
            text += name ? std::string("SIG") + name : "signal " + std::to_string(it->first);
            text += " x" + std::to_string(it->second);
        }
        text += ")";
    }
    if (hung)
        text += "; " + std::to_string(hung) + " hung";
    if (!statuses.empty()) {
        text += "; statuses:";
        for (const auto& entry : statuses)
            text += " " + std::to_string(entry.first) + " x" + std::to_string(entry.second);
    }
    return text;
}

int crashedOrHung(const std::vector<ChildEnd>& ends)
{
    int count = 0;
    // A child that exited with a nonzero status, such as kChildHadNothingUnderWay, is not counted.
    for (const ChildEnd& end : ends)
        count += end.hung || !end.exited ? 1 : 0;
    return count;
}

} // namespace rooktest
