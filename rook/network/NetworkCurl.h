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
// applyCurlTrust) and the process's cookies.
void applyCurlTransferDefaults(CURL* curl, const std::string& url, char* errorText, int timeoutSeconds);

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
