// The client's side of a TLS session (OpenSSL) over bytes its owner carries: what the network
// brings goes in, what is to be written to the network comes out, so that the owner keeps its
// socket (the WebSocket client's connections are libwebsockets' plain connections).
//
// The server's certificate is checked against the system's trust store and, when one is
// given, a certificate-authority file, and must name the host (a DNS name, given as SNI too,
// or an IP address). A session that fails says why. The client does not renegotiate: a TLS 1.2
// server that asks for it is refused (its HelloRequest answered with no_renegotiation), so that
// the session never waits for a handshake while the owner writes.
#pragma once

#include <cstddef>
#include <string>

struct ssl_st;
struct ssl_ctx_st;
struct bio_st;

namespace rook {
namespace network {

class TlsClient {
public:
    TlsClient() = default;
    ~TlsClient();
    TlsClient(const TlsClient&) = delete;
    TlsClient& operator=(const TlsClient&) = delete;

    // Sets up the session for the host; false (and failure() says why) when it cannot be.
    // The handshake's first bytes are then waiting in takeOutput.
    bool start(const std::string& host, const std::string& caFilePath);

    // Bytes from the network: the plaintext they carried is appended to `plain`, also when they
    // end in a failure. False once the session has failed.
    bool receive(const char* data, size_t length, std::string& plain);
    // The server ended the session (close_notify): nothing more comes from it.
    bool hasEnded() const { return _ended; }

    // Plaintext to send, held until the handshake has ended. False once the session has failed.
    bool send(const char* data, size_t length);

    // Moves what is to be written to the network to the end of `out`.
    void takeOutput(std::string& out);

    bool isEstablished() const { return _established; }
    const std::string& failure() const { return _failure; }

private:
    bool advance(std::string* plain);
    bool failed(const std::string& what);

    ssl_ctx_st* _context = nullptr;
    ssl_st* _ssl = nullptr;
    bio_st* _networkIn = nullptr;   // owned by _ssl
    bio_st* _networkOut = nullptr;  // owned by _ssl
    std::string _heldPlain;
    bool _established = false;
    bool _ended = false;
    std::string _failure;
};

} // namespace network
} // namespace rook
