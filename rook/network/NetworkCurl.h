// libcurl set-up shared by the HTTP client and the download back end.
#pragma once

#include <curl/curl.h>

#include <functional>
#include <memory>
#include <string>

namespace rook {
namespace network {

// curl_global_init, once per process.
void ensureCurlGlobalInit();

// The cookies shared by every transfer of the process (the platform's cookie storage).
CURLSH* sharedCurlCookieStore();

// What every transfer of the process shares: the URL, the error text buffer (CURL_ERROR_SIZE
// bytes), no signals, http and https only, redirects followed (at most 16), the time-out
// (seconds without progress, 0: none), the trust check against the system's trust store (see
// applyCurlTrust), the process's cookies, and no kept-alive connection that holds bytes no
// request asked for.
//
// Connections stay open for later transfers. Over HTTP/1 a connection waiting for its next
// request has nothing to read: bytes there are what its server sent after the end of its last
// response (more body than it announced, a response of its own), which libcurl would read as
// the answer to the next request, and every later answer on the connection one behind. A
// transfer that libcurl gives such a connection goes on none of it: it fails before anything of
// its request is sent (CURLE_ABORTED_BY_CALLBACK, with the check's stale set),
// libcurl closes the connection, and its owner sends it again on a fresh one (goesAgain, then
// the defaults set CURLOPT_FRESH_CONNECT). HTTP/2 connections, whose server may send frames at
// any time, are libcurl's.
struct CurlConnectionCheck {
    CURL* handle = nullptr;
    // The transfer failed for the connection libcurl gave it: nothing of it was sent.
    bool stale = false;
    // The transfer goes on a connection of its own (its owner clears it for another request).
    bool fresh = false;

    // Whether the transfer that ended with `result` goes again, on a fresh connection: once,
    // when it failed for the connection libcurl gave it.
    bool goesAgain(CURLcode result);
};
// The check must outlive the handle; the defaults set it up for the handle.
void applyCurlTransferDefaults(CURL* curl, const std::string& url, char* errorText, int timeoutSeconds,
                               CurlConnectionCheck* check);

// Whether the transfer's connection speaks HTTP/2 (negotiated over TLS: plain connections speak
// HTTP/1). Any thread, while the transfer has its connection (from its pre-request callback on).
bool curlTransferSpeaksHttp2(CURL* curl);

// Fails a transfer that makes no progress for `seconds` (0: no limit) while connecting or
// receiving.
void applyCurlTimeout(CURL* curl, int seconds);

// Runs the transfers of a multi handle one step (curl_multi_perform) and hands each one that
// ended, with its result, to `ended`, which takes it off the handle.
void performCurlMulti(CURLM* multi, const std::function<void(CURL*, CURLcode)>& ended);

// Verifies the server's certificate chain and host name against the system's trust store.
void applyCurlTrust(CURL* curl);

// Trusts the certificates of a PEM file (a pinned certificate) in addition to the system's
// trust store. The transfer's trust is then one set of PEM text, libcurl's CA bundle (the
// system's trust store) followed by the file's text, which libcurl compares whenever it looks
// for an open connection to carry a transfer (reused, or shared by HTTP/2 streams): a
// connection trusted through a pinned certificate carries only transfers pinned to the same
// certificates, and a pinned transfer rides no connection verified otherwise (without a pin,
// or with another). A file that cannot be read or holds no certificate trusts nothing: the
// transfer's TLS connections fail. The returned text must outlive the handle (null for an
// empty file name, which changes nothing).
std::shared_ptr<const std::string> applyCurlPinnedCertificate(CURL* curl, const std::string& pemFile);

} // namespace network
} // namespace rook
