#include "tests/network/NetworkTestSupport.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "rook/foundation/Director.h"
#include "rook/foundation/Scheduler.h"
#include "rook/network/HttpClient.h"
#include "rook/network/HttpRequest.h"
#include "tests/support/LoopbackClient.h"

namespace rooktest {

bool pumpEngineUntil(const std::function<bool()>& done, int timeoutMs)
{
    rook::Scheduler* scheduler = rook::Director::getInstance()->getScheduler();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        scheduler->update(1.f / 60);
        if (done())
            return true;
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void pumpEngineFor(int ms)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    pumpEngineUntil([&] { return std::chrono::steady_clock::now() >= until; }, ms + 1000);
}

SilentServer::SilentServer()
{
    listenOn(1);
}

int listenOnLoopback(int backlog, int* port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, backlog) != 0
        || ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(fd);
        return -1;
    }
    *port = ntohs(address.sin_port);
    return fd;
}

bool SilentServer::listenOn(int count)
{
    while (portCount() < count) {
        int port = -1;
        const int fd = listenOnLoopback(1024, &port);
        if (fd < 0)
            return false;
        _fds.push_back(fd);
        _ports.push_back(port);
    }
    return true;
}

std::string SilentServer::url(const std::string& path, int portIndex) const
{
    return "http://127.0.0.1:" + std::to_string(_ports.at(portIndex)) + path;
}

void SilentServer::close()
{
    for (int fd : _fds)
        ::close(fd);
    _fds.clear();
}

FullListener::FullListener()
{
    int port = -1;
    _listener = listenOnLoopback(0, &port);
    if (_listener < 0)
        return;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    // Connections of its own fill the queue (it holds one), and the kernel drops the SYNs that
    // come after them; the test waits until they are in.
    for (int i = 0; i < 4; ++i) {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return;
        ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        _fillers.push_back(fd);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    _port = port;
}

FullListener::~FullListener()
{
    for (int fd : _fillers)
        ::close(fd);
    if (_listener >= 0)
        ::close(_listener);
}

bool occupyHttpTransfers(SilentServer& server, int queued, const std::shared_ptr<int>& ended)
{
    rook::network::HttpClient* client = rook::network::HttpClient::getInstance();
    const int threads = client->getMaxThreads();
    const int perHost = client->getMaxThreadsPerHost();
    if (!server.listenOn((threads + perHost - 1) / perHost))
        return false;
    for (int i = 0; i < threads + queued; ++i) {
        auto* request = new rook::network::HttpRequest();
        request->setUrl(server.url("/waits/" + std::to_string(i), i % server.portCount()));
        request->setResponseCallback([ended](rook::network::HttpClient*, rook::network::HttpResponse*) { ++*ended; });
        client->sendOnNewThread(request);
        request->release();
    }
    return pumpEngineUntil([&] { return client->getQueuedRequestCount() == static_cast<size_t>(queued); });
}

std::string networkFixture(const std::string& name)
{
    return ServerProcess::fixturesDirectory() + "network/" + name;
}

int startHttpServer(ServerProcess& server, const std::vector<std::string>& arguments)
{
    std::vector<std::string> argv = {kPython, networkFixture("http_server.py")};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return server.startAndReadPort(argv);
}

int startTlsClosingServer(ServerProcess& server, const SelfSignedCertificate& certificate, const std::string& log)
{
    std::vector<std::string> argv = {kPython, networkFixture("tls_closing_server.py"), "--cert",
                                     certificate.certificate, "--key", certificate.key};
    if (!log.empty()) {
        argv.push_back("--log");
        argv.push_back(log);
    }
    return server.startAndReadPort(argv);
}

int startNginx(ServerProcess& server, const std::string& root, const std::string& workDirectory, int bytesPerSecond)
{
    NginxOptions options;
    options.bytesPerSecond = bytesPerSecond;
    return startNginx(server, root, workDirectory, options).port;
}

NginxPorts startNginx(ServerProcess& server, const std::string& root, const std::string& workDirectory,
                      const NginxOptions& options)
{
    const bool tls = !options.certificate.empty();
    for (int attempt = 0; attempt < 5; ++attempt) {
        NginxPorts ports;
        ports.port = LoopbackClient::freePort();
        if (options.status)
            ports.statusPort = LoopbackClient::freePort();
        std::ofstream config(workDirectory + "nginx.conf");
        config << "daemon off;\nmaster_process off;\nworker_processes 1;\n"
               << "error_log " << workDirectory << "error.log;\npid " << workDirectory << "nginx.pid;\n"
               << "events { worker_connections 512; }\n"
               << "http {\n  default_type application/octet-stream;\n"
               << "  log_format ranges '$request_method $request_uri $http_range $status $body_bytes_sent';\n"
               << "  log_format protocols '$server_protocol $request_uri $status';\n"
               << "  access_log " << workDirectory << "access.log ranges;\n"
               << "  access_log " << workDirectory << "protocols.log protocols;\n";
        for (const char* temp : {"client_body", "proxy", "fastcgi", "uwsgi", "scgi"})
            config << "  " << temp << "_temp_path " << workDirectory << temp << ";\n";
        config << "  server {\n    listen 127.0.0.1:" << ports.port << (tls ? " ssl" : "")
               << (tls && options.http2 ? " http2" : "") << ";\n    root " << root << ";\n"
               << "    limit_rate " << options.bytesPerSecond << ";\n";
        if (tls)
            config << "    ssl_certificate " << options.certificate << ";\n    ssl_certificate_key " << options.key
                   << ";\n";
        config << "  }\n";
        if (options.status)
            config << "  server {\n    listen 127.0.0.1:" << ports.statusPort
                   << ";\n    location = /status { stub_status; }\n  }\n";
        config << "}\n";
        config.close();
        if (!server.start({"nginx", "-p", workDirectory, "-e", workDirectory + "error.log", "-c",
                           workDirectory + "nginx.conf"}))
            return NginxPorts();
        if (ServerProcess::waitForPort(ports.port, 5000)
            && (!options.status || ServerProcess::waitForPort(ports.statusPort, 5000)))
            return ports;
        server.stop();  // most likely a port was taken in the meantime
    }
    return NginxPorts();
}

int nginxWritingCount(int statusPort)
{
    LoopbackClient status;
    if (!status.connect(statusPort)
        || !status.send("GET /status HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n"))
        return -1;
    std::string text;
    status.waitForClose(5000, &text);
    const size_t at = text.find("Writing: ");
    return at == std::string::npos ? -1 : std::atoi(text.c_str() + at + 9);
}

std::string readWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream contents;
    contents << in.rdbuf();
    return contents.str();
}

} // namespace rooktest
