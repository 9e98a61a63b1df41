#include "tests/support/ForkedChildren.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <thread>

namespace rooktest {

std::vector<ChildEnd> runForkedChildren(int count, int atOnce, int timeoutMs,
                                        const std::function<void(int index)>& body)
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
        while (next < count && static_cast<int>(running.size()) < atOnce) {
            std::fflush(nullptr);
            const pid_t pid = ::fork();
            if (pid == 0) {
                body(next);
                std::exit(0);
            }
            if (pid < 0) {
                ends[static_cast<size_t>(next++)].signal = -1;
                continue;
            }
            running[pid] = {next++, Clock::now() + std::chrono::milliseconds(timeoutMs)};
        }
        bool reaped = false;
        for (auto it = running.begin(); it != running.end();) {
            int status = 0;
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
        if (!reaped)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return ends;
}

std::string describeChildEnds(const std::vector<ChildEnd>& ends)
{
    int zero = 0, hung = 0, crashed = 0;
    std::map<int, int> signals, statuses;
    for (const ChildEnd& end : ends) {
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
    for (const ChildEnd& end : ends)
        count += end.hung || !end.exited ? 1 : 0;
    return count;
}

} // namespace rooktest
