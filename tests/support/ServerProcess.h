// A server the test starts as a child process (Python's http.server or websockets scripts,
// nginx...) and stops when the object goes. Every wait is bounded.
//
// The child is killed when the test process dies. Its standard output is a pipe that the test
// reads only at start-up: servers print their port there and should log anything else to a
// file (an unread pipe would fill up and stall them). Standard error is shared with the test,
// so a failing server is seen in its log.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace rooktest {

class ServerProcess {
public:
    ServerProcess() = default;
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    // Starts argv (argv[0] looked up on PATH); false when it could not be started.
    bool start(const std::vector<std::string>& argv);
    // Waits up to timeoutMs for a line of standard output that begins with `prefix` and
    // returns the rest of that line; the empty string on time-out or when the server ended.
    std::string waitForLine(const std::string& prefix, int timeoutMs);
    // Starts argv and waits for its "port N" line: the port, or -1.
    int startAndReadPort(const std::vector<std::string>& argv, int timeoutMs = 20000);

    // Sends SIGTERM, waits up to two seconds, then SIGKILL; reaps the child.
    void stop();
    bool isRunning() const { return _pid > 0; }
    pid_t pid() const { return _pid; }

    // True when something accepts TCP connections on 127.0.0.1:port within timeoutMs.
    static bool waitForPort(int port, int timeoutMs);
    // The directory of the committed test fixtures (ROOK_SOURCE_DIR + "/tests/fixtures/").
    static std::string fixturesDirectory();

private:
    pid_t _pid = -1;
    int _stdout = -1;
    std::string _pending;
};

} // namespace rooktest
