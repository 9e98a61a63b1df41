// Helpers of the network tests: the engine thread's pump and the test servers (with the
// self-signed certificates of tests/support/SelfSignedCertificate.h).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/SelfSignedCertificate.h"
#include "tests/support/ServerProcess.h"
#include "tests/support/TempDir.h"

namespace rooktest {

// Debian's interpreter, which has the python3-websockets package (another python3 may come
// first on PATH).
constexpr const char* kPython = "/usr/bin/python3";

// Bound for anything the network or a server process has to do on a loaded machine.
constexpr int kNetworkWaitMs = 30000;

// Runs passes of the director's scheduler (the engine thread's queue of functions handed
// over by other threads) until the condition holds or timeoutMs passed; returns the
// condition's last value.
bool pumpEngineUntil(const std::function<bool()>& done, int timeoutMs = kNetworkWaitMs);
// Runs scheduler passes for about `ms` milliseconds.
void pumpEngineFor(int ms);

// tests/fixtures/network/<name>
std::string networkFixture(const std::string& name);

// The Python HTTP server of tests/fixtures/network/http_server.py with extra arguments;
// returns its port or -1.
int startHttpServer(ServerProcess& server, const std::vector<std::string>& arguments = {});

// nginx serving the directory `root` on 127.0.0.1 (it honours range requests), with its
// configuration, logs and temporary files in `workDirectory`. The access log
// (workDirectory + "access.log") has one line per request: "METHOD URI RANGE STATUS BYTES"
// ("-" for no range). A rate above 0 limits each response to that many bytes per second.
// Returns the port or -1.
int startNginx(ServerProcess& server, const std::string& root, const std::string& workDirectory,
               int bytesPerSecond = 0);

// The same with more choices: with a certificate and its key it speaks HTTPS (also HTTP/2 when
// http2 is set, as the client asks for first), and it may answer its own counts on a plain
// HTTP port of its own (statusPort), at "/status": nginx's stub_status text, whose "Writing: N"
// counts the requests being answered, that one included. Besides the access log it logs
// "PROTOCOL URI STATUS" per request to workDirectory + "protocols.log".
struct NginxOptions {
    int bytesPerSecond = 0;
    std::string certificate;
    std::string key;
    bool http2 = false;
    bool status = false;
};
struct NginxPorts {
    int port = -1;
    int statusPort = -1;
};
NginxPorts startNginx(ServerProcess& server, const std::string& root, const std::string& workDirectory,
                      const NginxOptions& options);
// The "Writing" count of nginx's status on that port, or -1.
int nginxWritingCount(int statusPort);

// The TLS server of tests/fixtures/network/tls_closing_server.py with the certificate: it closes
// every connection once the TLS handshake has ended, and logs each one to `log` (when given) as
// "handshake ok" or "handshake failed". Returns its port or -1.
int startTlsClosingServer(ServerProcess& server, const SelfSignedCertificate& certificate,
                          const std::string& log = "");

// A server on 127.0.0.1 that takes connections and never answers: nothing is ever accepted
// from its listening sockets, whose queues hold a thousand connections each. It listens on one
// port, and on more once asked for them: each port is a host of its own to the HTTP client.
// Closing it resets the connections waiting on it.
class SilentServer {
public:
    SilentServer();
    ~SilentServer() { close(); }
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;
    // A port it listens on, the first by default; -1 when it could not listen.
    int port(int index = 0) const { return index < portCount() ? _ports[index] : -1; }
    // Listens on at least `count` ports; false when it could not.
    bool listenOn(int count);
    int portCount() const { return static_cast<int>(_ports.size()); }
    std::string url(const std::string& path, int portIndex = 0) const;
    void close();

private:
    std::vector<int> _fds;
    std::vector<int> _ports;
};

// A socket listening on 127.0.0.1 at a port the system picks (written to `port`), with room for
// `backlog` connections not yet taken; -1 when it could not listen.
int listenOnLoopback(int backlog, int* port);

// A port on 127.0.0.1 whose listening socket's queue is full: a connection made to it is never
// even taken (its SYN is dropped), so that connecting waits until the client gives up.
class FullListener {
public:
    FullListener();
    ~FullListener();
    FullListener(const FullListener&) = delete;
    FullListener& operator=(const FullListener&) = delete;
    // -1 when it could not listen.
    int port() const { return _port; }

private:
    int _listener = -1;
    int _port = -1;
    std::vector<int> _fillers;
};

// Requests that take the HTTP client's whole number of transfers under way, waiting on `server`
// (on as many of its ports as the client's share for one host needs), with `queued` more waiting
// in the queue behind them. `ended` counts their callbacks. True once that many are under way.
bool occupyHttpTransfers(SilentServer& server, int queued, const std::shared_ptr<int>& ended);

// Reads a whole file; the empty string when it cannot be read.
std::string readWholeFile(const std::string& path);

} // namespace rooktest
