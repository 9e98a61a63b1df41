/*
 * Runs a server as a child process with its standard output on a pipe. start() forks it,
 * waitForLine() reads the pipe through _pending, and stop() ends and reaps it. _pid and _stdout
 * are reset separately: the output may end while the process still has to be reaped.
 */
#include "tests/support/ServerProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "tests/support/LoopbackClient.h"
#include "tests/support/SourceTree.h"

namespace rooktest {

namespace {
using ServerClock = std::chrono::steady_clock;

int serverRemainingMs(ServerClock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - ServerClock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}
} // namespace

ServerProcess::~ServerProcess()
{
    stop();
}

bool ServerProcess::start(const std::vector<std::string>& argv)
{
    stop();
    int pipeFds[2];
    // Close-on-exec keeps other child processes from inheriting the write end, which would hold
    // back the end of output. The child's dup2 copy on standard output does not carry the flag.
    if (pipe2(pipeFds, O_CLOEXEC) != 0)
        return false;
    // Built before the fork, since allocating in the child could deadlock if another thread held
    // the heap lock. The pointers borrow from `argv`.
    std::vector<char*> args;
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    const pid_t parent = ::getpid();
    // On Linux the parent-death signal follows the thread that forked, so start() should be called
    // from a thread that lives as long as the server is needed.
    const pid_t pid = ::fork();
    if (pid == 0) {
        // The server must not outlive a test that crashes or is killed.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // If the parent died before prctl took effect, no signal would come; a changed parent id
        // reveals that case.
        if (::getppid() != parent)
            ::_exit(127);
        ::dup2(pipeFds[1], STDOUT_FILENO);
        ::execvp(args[0], args.data());
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    if (pid < 0) {
        ::close(pipeFds[0]);
        return false;
    }
    _pid = pid;
    _stdout = pipeFds[0];
    _pending.clear();
    // Means only that the fork worked. A program that cannot be executed exits with 127 and shows
    // up as output that ends.
    return true;
}

std::string ServerProcess::waitForLine(const std::string& prefix, int timeoutMs)
{
    const auto deadline = ServerClock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        size_t lineEnd;
        // Lines before the match are dropped for good. With "ready" and "port 8080" pending and
        // the prefix "port ", the first is discarded and "8080" returned. An unfinished line waits
        // in _pending for the rest.
        while ((lineEnd = _pending.find('\n')) != std::string::npos) {
            std::string line = _pending.substr(0, lineEnd);
            _pending.erase(0, lineEnd + 1);
            if (line.compare(0, prefix.size(), prefix) == 0)
                return line.substr(prefix.size());
        }
        if (_stdout < 0)
            return std::string();
        pollfd waitFor{_stdout, POLLIN, 0};
        const int left = serverRemainingMs(deadline);
        if (left == 0 || ::poll(&waitFor, 1, left) <= 0)
            return std::string();
        char buffer[4096];
        const ssize_t got = ::read(_stdout, buffer, sizeof(buffer));
        if (got <= 0) {
            ::close(_stdout);
            // The next round finds no further full line and returns the empty string through the
            // check on _stdout.
            _stdout = -1;
            continue;
        }
        _pending.append(buffer, static_cast<size_t>(got));
    }
}

int ServerProcess::startAndReadPort(const std::vector<std::string>& argv, int timeoutMs)
{
    if (!start(argv))
        return -1;
    const std::string port = waitForLine("port ", timeoutMs);
    return port.empty() ? -1 : std::atoi(port.c_str());
}

void ServerProcess::stop()
{
    if (_pid > 0) {
        ::kill(_pid, SIGTERM);
        const auto deadline = ServerClock::now() + std::chrono::seconds(2);
        int status = 0;
        // Asks politely first, checking every 5 ms for about 2 seconds, then kills. waitpid also
        // reaps the child, so no zombie is left.
        while (::waitpid(_pid, &status, WNOHANG) == 0) {
            if (ServerClock::now() > deadline) {
                ::kill(_pid, SIGKILL);
                ::waitpid(_pid, &status, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        _pid = -1;
    }
    if (_stdout >= 0) {
        ::close(_stdout);
        _stdout = -1;
    }
}

bool ServerProcess::waitForPort(int port, int timeoutMs)
{
    const auto deadline = ServerClock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        // A fresh probe per attempt, closed by its destructor. The server therefore sees one extra
        // connection that ends without data. The port is tried at least once, even with timeoutMs
        // 0.
        LoopbackClient probe;
        if (probe.connect(port))
            return true;
        if (serverRemainingMs(deadline) == 0)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

std::string ServerProcess::fixturesDirectory()
{
    return sourcePath("tests/fixtures/");
}

} // namespace rooktest
