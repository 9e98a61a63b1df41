/*
 * Runs a WebSocket server over TLS on a loopback port for tests, and makes the self-signed
 * certificate it presents. One thread accepts connections and serves them one after another: it
 * notes the first byte, does the TLS and opening handshakes, then hands the session to the test's
 * script, which reads and writes frames on that same thread. The noted bytes are shared with the
 * test under a mutex. The connection closes when the script returns, and stopping waits for that.
 */
#include "tests/network/TlsWebSocketServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

#include "tests/network/NetworkTestSupport.h"
#include "tests/support/WebSocketServerFrames.h"

namespace rooktest {

namespace {

constexpr int kReadTimeoutSeconds = 10;

// The certificate is its own issuer, so it fills both roles in the context. Its public key must be
// set already, since the "hash" value is computed from it. Adding copies the extension, which is
// therefore freed here whether or not that worked.
bool addExtension(X509* certificate, int nid, const std::string& value)
{
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value.c_str());
    if (!extension)
        return false;
    const bool added = X509_add_ext(certificate, extension, -1) == 1;
    X509_EXTENSION_free(extension);
    return added;
}

// The result of fclose counts too, because buffered text may reach the disk only then.
bool writePem(const std::string& path, const std::function<int(FILE*)>& write)
{
    FILE* file = std::fopen(path.c_str(), "w");
    if (!file)
        return false;
    const bool written = write(file) == 1;
    return std::fclose(file) == 0 && written;
}

} // namespace

// The validity bounds are offsets in seconds from now: -7200 and -3600 give a certificate that
// expired an hour ago. The directory must end with a slash, as the file names are appended
// directly.
bool makeTestCertificate(const std::string& directory, const std::string& name, const std::string& dnsName,
                         const std::string& ipAddress, long validFromSeconds, long validToSeconds,
                         TestCertificate* out)
{
    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* certificate = X509_new();
    bool made = key && certificate;
    if (made) {
        unsigned char serial[8];
        RAND_bytes(serial, sizeof serial);
        BIGNUM* number = BN_bin2bn(serial, sizeof serial, nullptr);
        BN_to_ASN1_INTEGER(number, X509_get_serialNumber(certificate));
        BN_free(number);
        // The field counts from zero, so 2 means X.509 version 3, the version that allows
        // extensions.
        X509_set_version(certificate, 2);
        X509_gmtime_adj(X509_getm_notBefore(certificate), validFromSeconds);
        X509_gmtime_adj(X509_getm_notAfter(certificate), validToSeconds);
        X509_set_pubkey(certificate, key);
        X509_NAME* subject = X509_get_subject_name(certificate);
        X509_NAME_add_entry_by_txt(subject, "CN", MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char*>(dnsName.c_str()), -1, -1, 0);
        X509_set_issuer_name(certificate, subject);
        const std::string names = "DNS:" + dnsName + (ipAddress.empty() ? "" : ",IP:" + ipAddress);
        // Signing comes last because the signature covers the names, dates, key and extensions set
        // before it.
        made = addExtension(certificate, NID_subject_alt_name, names)
               && addExtension(certificate, NID_basic_constraints, "critical,CA:TRUE")
               && addExtension(certificate, NID_subject_key_identifier, "hash")
               && X509_sign(certificate, key, EVP_sha256()) > 0;
    }
    out->certificate = directory + name + ".pem";
    out->key = directory + name + ".key";
    made = made && writePem(out->certificate, [&](FILE* file) { return PEM_write_X509(file, certificate); })
           && writePem(out->key, [&](FILE* file) {
                  return PEM_write_PrivateKey(file, key, nullptr, nullptr, 0, nullptr, nullptr);
              });
    X509_free(certificate);
    EVP_PKEY_free(key);
    return made;
}

TlsWebSocketServer::~TlsWebSocketServer()
{
    // The thread creates its sessions from the context, so it must have ended before the context
    // is freed.
    stop();
    if (_context)
        SSL_CTX_free(_context);
}

bool TlsWebSocketServer::start(const TestCertificate& certificate, Script script, int tlsMaxVersion)
{
    _script = std::move(script);
    _context = SSL_CTX_new(TLS_server_method());
    // The certificate goes in first, so that loading the key also checks that the two match.
    if (!_context || SSL_CTX_use_certificate_file(_context, certificate.certificate.c_str(), SSL_FILETYPE_PEM) != 1
        || SSL_CTX_use_PrivateKey_file(_context, certificate.key.c_str(), SSL_FILETYPE_PEM) != 1)
        return false;
    if (tlsMaxVersion != 0)
        SSL_CTX_set_max_proto_version(_context, tlsMaxVersion);
    _listener = listenOnLoopback(16, &_port);
    if (_listener < 0)
        return false;
    // The thread reads the script, context and listener without a lock, so they are set before it
    // starts.
    _thread = std::thread([this] { serve(); });
    return true;
}

// Joins before closing, so the thread never polls a descriptor that is closed or already reused. A
// second call finds nothing to join or close.
void TlsWebSocketServer::stop()
{
    _stop = true;
    if (_thread.joinable())
        _thread.join();
    if (_listener >= 0)
        ::close(_listener);
    _listener = -1;
}

std::vector<int> TlsWebSocketServer::firstBytes() const
{
    std::lock_guard<std::mutex> lock(_mutex);
    return _firstBytes;
}

void TlsWebSocketServer::serve()
{
    while (!_stop) {
        pollfd listening{_listener, POLLIN, 0};
        // The 100 ms limit is how long an idle server may take to notice the stop flag.
        if (::poll(&listening, 1, 100) <= 0)
            continue;
        const int fd = ::accept4(_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd >= 0)
            serveConnection(fd);
    }
}

void TlsWebSocketServer::serveConnection(int fd)
{
    timeval timeout{kReadTimeoutSeconds, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    unsigned char first = 0;
    // Peeking leaves the byte in the socket for SSL_accept. A TLS client's handshake record starts
    // with 22, a plain "GET" with 71; -1 stands for a peer that closed or sent nothing in time.
    const ssize_t peeked = ::recv(fd, &first, 1, MSG_PEEK);
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _firstBytes.push_back(peeked == 1 ? first : -1);
    }
    Session session;
    session._fd = fd;
    session._ssl = SSL_new(_context);
    SSL_set_fd(session._ssl, fd);
    if (peeked == 1 && SSL_accept(session._ssl) == 1) {
        std::string request;
        size_t end = std::string::npos;
        while ((end = request.find("\r\n\r\n")) == std::string::npos && request.size() < 65536)
            if (!session.readSome(request))
                break;
        if (end != std::string::npos) {
            // Bytes after the blank line already belong to the client's first frames, so readFrame
            // starts with them.
            session._pending = request.substr(end + 4);
            // For "GET /echo HTTP/1.1" the path starts at 4 and the next space is at 9, which
            // gives "/echo".
            const size_t pathStart = request.find(' ') + 1;
            session._path = request.substr(pathStart, request.find(' ', pathStart) - pathStart);
            std::string key;
            const size_t keyAt = request.find("Sec-WebSocket-Key: ");
            if (keyAt != std::string::npos) {
                const size_t valueAt = keyAt + std::string("Sec-WebSocket-Key: ").size();
                key = request.substr(valueAt, request.find("\r\n", valueAt) - valueAt);
            }
            const std::string answer = "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\n"
                                       "Connection: Upgrade\r\nSec-WebSocket-Accept: "
                                       + webSocketAcceptValue(key) + "\r\n\r\n";
            if (session.write(answer)) {
                ++_answered;
                _script(session);
            }
        }
    }
    SSL_free(session._ssl);
    ::close(fd);
}

bool TlsWebSocketServer::Session::readSome(std::string& into)
{
    char block[16384];
    const int read = SSL_read(_ssl, block, sizeof block);
    if (read <= 0)
        return false;
    into.append(block, static_cast<size_t>(read));
    return true;
}

bool TlsWebSocketServer::Session::write(const std::string& bytes)
{
    return bytes.empty() || SSL_write(_ssl, bytes.data(), static_cast<int>(bytes.size())) == static_cast<int>(bytes.size());
}

// Goes past the TLS layer: the client gets these bytes unencrypted amid its TLS records.
// MSG_NOSIGNAL turns a closed peer into a false return instead of SIGPIPE.
bool TlsWebSocketServer::Session::writeRaw(const std::string& bytes)
{
    return ::send(_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
}

bool TlsWebSocketServer::Session::readFrame(int& opcode, std::string& payload)
{
    // Tops up the pending bytes without consuming them, so offsets into them stay valid until the
    // whole frame is erased.
    const auto need = [this](size_t count) {
        while (_pending.size() < count)
            if (!readSome(_pending))
                return false;
        return true;
    };
    if (!need(2))
        return false;
    opcode = _pending[0] & 0x0f;
    uint64_t length = static_cast<unsigned char>(_pending[1]) & 0x7f;
    size_t at = 2;
    // A length of 126 announces two more bytes, 127 eight, high byte first: 0x01 0x2C gives 1 *
    // 256 + 44 = 300.
    if (length >= 126) {
        const size_t bytes = length == 126 ? 2 : 8;
        if (!need(at + bytes))
            return false;
        length = 0;
        for (size_t i = 0; i < bytes; ++i)
            length = (length << 8) | static_cast<unsigned char>(_pending[at + i]);
        at += bytes;
    }
    const bool masked = (_pending[1] & 0x80) != 0;
    if (!need(at + (masked ? 4 : 0) + length))
        return false;
    const std::string mask = masked ? _pending.substr(at, 4) : std::string(4, '\0');
    at += masked ? 4 : 0;
    payload = _pending.substr(at, length);
    for (size_t i = 0; i < payload.size(); ++i)
        payload[i] = static_cast<char>(payload[i] ^ mask[i & 3]);
    // One read may bring several frames; what follows this one stays for the next call.
    _pending.erase(0, at + length);
    return true;
}

// Sends the TLS close alert but leaves the TCP connection open.
void TlsWebSocketServer::Session::endTlsSession()
{
    SSL_shutdown(_ssl);
}

// Key updates exist only in TLS 1.3. The flag asks the client to renew its sending keys as well,
// and the handshake call sends the message.
bool TlsWebSocketServer::Session::updateKeys()
{
    return SSL_key_update(_ssl, SSL_KEY_UPDATE_REQUESTED) == 1 && SSL_do_handshake(_ssl) == 1;
}

// Needs TLS 1.2 or lower, so a maximum version has to be given to start when the client also
// offers 1.3.
bool TlsWebSocketServer::Session::renegotiate()
{
    return SSL_renegotiate(_ssl) == 1 && SSL_do_handshake(_ssl) == 1;
}

// Reads the raw socket and discards what arrives, so no frame can be read from the session
// afterwards. A half-close by the client already counts as the end, even with unread data before
// it.
bool TlsWebSocketServer::Session::waitForEnd(int seconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd connection{_fd, POLLIN | POLLRDHUP, 0};
        if (::poll(&connection, 1, 100) <= 0)
            continue;
        if (connection.revents & (POLLRDHUP | POLLHUP | POLLERR))
            return true;
        char block[16384];
        if (::recv(_fd, block, sizeof block, 0) <= 0)
            return true;
    }
    return false;
}

} // namespace rooktest
