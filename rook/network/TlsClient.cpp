/*
 * Drives an OpenSSL client session whose two ends are memory buffers. start builds the context and
 * session and leaves the first handshake bytes in the output buffer; receive fills the input
 * buffer and lets advance finish the handshake and then decrypt; send encrypts into the output
 * buffer. Each of the three can produce bytes for the network, so the owner has to call takeOutput
 * after each. The first failure is kept in _failure, and from then on receive and send return
 * false.
 */
#include "rook/network/TlsClient.h"

#include <arpa/inet.h>
#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

namespace rook {
namespace network {

namespace {

// What went wrong in the session: the check of the server's certificate first, then the first
// error OpenSSL recorded.
std::string tlsFailureText(ssl_st* ssl)
{
    // A refused certificate shows in the error queue only as a general handshake error, so its own
    // result is asked first. `ssl` is null while no session exists yet.
    const long verify = ssl ? SSL_get_verify_result(ssl) : X509_V_OK;
    if (verify != X509_V_OK)
        return std::string("the server's certificate was refused: ") + X509_verify_cert_error_string(verify);
    const unsigned long error = ERR_peek_error();
    if (error != 0) {
        char text[256];
        ERR_error_string_n(error, text, sizeof text);
        return text;
    }
    return "the connection ended the TLS session";
}

// Brackets are not understood: "::1" is an address, while "[::1]" is not and would be taken for a
// DNS name.
bool tlsIsAddress(const std::string& host)
{
    unsigned char address[16];
    return inet_pton(AF_INET, host.c_str(), address) == 1 || inet_pton(AF_INET6, host.c_str(), address) == 1;
}

} // namespace

TlsClient::~TlsClient()
{
    if (_ssl)
        SSL_free(_ssl);
    if (_context)
        SSL_CTX_free(_context);
}

// The argument is built before this body runs, so tlsFailureText still finds its error in the
// queue that is cleared here.
bool TlsClient::failed(const std::string& what)
{
    if (_failure.empty())
        _failure = what;
    ERR_clear_error();
    return false;
}

bool TlsClient::start(const std::string& host, const std::string& caFilePath)
{
    ERR_clear_error();
    _context = SSL_CTX_new(TLS_client_method());
    if (!_context)
        return failed("no TLS context: " + tlsFailureText(nullptr));
    SSL_CTX_set_min_proto_version(_context, TLS1_2_VERSION);
    SSL_CTX_set_options(_context, SSL_OP_NO_RENEGOTIATION);
    SSL_CTX_set_default_verify_paths(_context);
    if (!caFilePath.empty() && SSL_CTX_load_verify_locations(_context, caFilePath.c_str(), nullptr) != 1)
        return failed("the certificate-authority file " + caFilePath + " cannot be read: " + tlsFailureText(nullptr));
    SSL_CTX_set_verify(_context, SSL_VERIFY_PEER, nullptr);
    // Loading the trust stores may queue errors that do not stop the session; left there, they
    // would be reported as the cause of a later failure.
    ERR_clear_error();
    _ssl = SSL_new(_context);
    if (!_ssl)
        return failed("no TLS session: " + tlsFailureText(nullptr));
    if (tlsIsAddress(host)) {
        if (X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(_ssl), host.c_str()) != 1)
            return failed("the host " + host + " cannot be checked against the certificate");
    } else if (SSL_set_tlsext_host_name(_ssl, host.c_str()) != 1 || SSL_set1_host(_ssl, host.c_str()) != 1) {
        return failed("the host " + host + " cannot be checked against the certificate");
    }
    _networkIn = BIO_new(BIO_s_mem());
    _networkOut = BIO_new(BIO_s_mem());
    // Until SSL_set_bio the buffers belong to this object. Setting the pointers to null keeps
    // takeOutput away from freed memory.
    if (!_networkIn || !_networkOut) {
        BIO_free(_networkIn);
        BIO_free(_networkOut);
        _networkIn = _networkOut = nullptr;
        return failed("no memory for the TLS session");
    }
    // An empty input is "try again", not the end of the stream.
    BIO_set_mem_eof_return(_networkIn, -1);
    SSL_set_bio(_ssl, _networkIn, _networkOut);
    SSL_set_connect_state(_ssl);
    return advance(nullptr);
}

bool TlsClient::advance(std::string* plain)
{
    if (!_failure.empty())
        return false;
    if (!_established) {
        // SSL_get_error also looks at the thread's error queue, so an old entry could turn a plain
        // "try again" into a failure.
        ERR_clear_error();
        const int result = SSL_do_handshake(_ssl);
        if (result != 1) {
            const int error = SSL_get_error(_ssl, result);
            if (error == SSL_ERROR_WANT_READ || error == SSL_ERROR_WANT_WRITE)
                return true;
            return failed(tlsFailureText(_ssl));
        }
        // Set before the held text is sent, or send would only hold it again.
        _established = true;
        if (!_heldPlain.empty()) {
            std::string held;
            held.swap(_heldPlain);
            if (!send(held.data(), held.size()))
                return false;
        }
    }
    if (!plain)
        return true;
    char block[16384];
    // One delivery can hold several records, so reading goes on until the input runs dry; part of
    // a record waits for the next receive.
    for (;;) {
        ERR_clear_error();
        const int result = SSL_read(_ssl, block, sizeof block);
        if (result > 0) {
            plain->append(block, static_cast<size_t>(result));
            continue;
        }
        const int error = SSL_get_error(_ssl, result);
        if (error == SSL_ERROR_ZERO_RETURN)
            _ended = true;
        if (error == SSL_ERROR_WANT_READ || error == SSL_ERROR_ZERO_RETURN)
            return true;
        return failed(tlsFailureText(_ssl));
    }
}

bool TlsClient::receive(const char* data, size_t length, std::string& plain)
{
    if (!_failure.empty() || !_ssl)
        return false;
    if (length > 0 && BIO_write(_networkIn, data, static_cast<int>(length)) != static_cast<int>(length))
        return failed("no memory for the TLS session");
    return advance(&plain);
}

bool TlsClient::send(const char* data, size_t length)
{
    if (!_failure.empty() || !_ssl)
        return false;
    if (!_established) {
        _heldPlain.append(data, length);
        return true;
    }
    if (length == 0)
        return true;
    ERR_clear_error();
    const int result = SSL_write(_ssl, data, static_cast<int>(length));
    // Partial writes are not enabled and the output buffer grows as needed, so a shorter result is
    // a failure.
    if (result != static_cast<int>(length))
        return failed(tlsFailureText(_ssl));
    return true;
}

void TlsClient::takeOutput(std::string& out)
{
    if (!_networkOut)
        return;
    char* bytes = nullptr;
    // The pointer leads into the buffer's own memory, so the bytes are copied out before the
    // reset.
    const long length = BIO_get_mem_data(_networkOut, &bytes);
    if (length > 0) {
        out.append(bytes, static_cast<size_t>(length));
        (void)BIO_reset(_networkOut);
    }
}

} // namespace network
} // namespace rook
