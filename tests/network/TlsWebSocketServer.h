// A WebSocket server over TLS inside the test, for what a server can do to a TLS session that
// Python's ssl module does not let a test do: end the session (close_notify) in the middle of
// a frame while the connection stays open, renegotiate, ask for TLS 1.3 key updates, write
// bytes that are no TLS record, present a certificate made for the case (another host, an
// expired one). It listens on 127.0.0.1 with a port chosen by the system and serves one
// connection at a time on a thread of its own: the TLS handshake, then the opening handshake
// (answered with 101 and the key's accept value), then the test's script for that connection.
// Every read is bounded in time.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct ssl_st;
struct ssl_ctx_st;

namespace rooktest {

// A certificate and its key as PEM files, made with OpenSSL in the test: for the DNS name and,
// when given, the IP address, valid from `validFromSeconds` to `validToSeconds` from now.
struct TestCertificate {
    std::string certificate;
    std::string key;
};
bool makeTestCertificate(const std::string& directory, const std::string& name, const std::string& dnsName,
                         const std::string& ipAddress, long validFromSeconds, long validToSeconds,
                         TestCertificate* out);

class TlsWebSocketServer {
public:
    // One accepted connection, its opening handshake answered.
    class Session {
    public:
        // Writes through the TLS session / past it, on the socket itself.
        bool write(const std::string& bytes);
        bool writeRaw(const std::string& bytes);
        // Reads the client's next frame (unmasked); false when none came within the time-out.
        bool readFrame(int& opcode, std::string& payload);
        // Sends the TLS session's close_notify; the connection stays open.
        void endTlsSession();
        // TLS 1.3: a KeyUpdate that asks the client for its own.
        bool updateKeys();
        // TLS 1.2: asks the client to renegotiate the session.
        bool renegotiate();
        // Waits, for `seconds` at most, until the client ends the connection, reading (and
        // dropping) what it sends; true when it did.
        bool waitForEnd(int seconds);
        ssl_st* ssl() const { return _ssl; }
        const std::string& path() const { return _path; }

    private:
        friend class TlsWebSocketServer;
        bool readSome(std::string& into);
        ssl_st* _ssl = nullptr;
        int _fd = -1;
        std::string _path;
        std::string _pending;
    };
    using Script = std::function<void(Session&)>;

    TlsWebSocketServer() = default;
    ~TlsWebSocketServer();
    TlsWebSocketServer(const TlsWebSocketServer&) = delete;
    TlsWebSocketServer& operator=(const TlsWebSocketServer&) = delete;

    // Starts serving; tlsMaxVersion 0 allows TLS 1.3, else e.g. TLS1_2_VERSION. False when it
    // could not listen or the certificate was refused.
    bool start(const TestCertificate& certificate, Script script, int tlsMaxVersion = 0);
    void stop();
    int port() const { return _port; }
    // The first byte each connection received before its TLS handshake (0x16 is a TLS
    // handshake record: no plaintext came first), and how many finished the opening handshake.
    std::vector<int> firstBytes() const;
    int answered() const { return _answered.load(); }

private:
    void serve();
    void serveConnection(int fd);

    ssl_ctx_st* _context = nullptr;
    Script _script;
    int _listener = -1;
    int _port = -1;
    std::atomic<bool> _stop{false};
    std::atomic<int> _answered{0};
    mutable std::mutex _mutex;
    std::vector<int> _firstBytes;
    std::thread _thread;
};

} // namespace rooktest
