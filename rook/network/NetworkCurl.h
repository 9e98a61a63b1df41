// libcurl set-up shared by the HTTP client and the download back end.
#pragma once

#include <curl/curl.h>

#include <functional>
#include <string>

namespace rook {
namespace network {

// curl_global_init, once per process.
void ensureCurlGlobalInit();

// The cookies shared by every transfer of the process (the platform's cookie storage).
CURLSH* sharedCurlCookieStore();

// What every transfer of the process shares: the URL, the error text buffer (CURL_ERROR_SIZE
// bytes), no signals, http and https only, redirects followed (at most 16), the time-out
// (seconds without progress, 0: none), the trust check (see applyCurlTrust) and the
// process's cookies.
void applyCurlTransferDefaults(CURL* curl, const std::string& url, char* errorText, int timeoutSeconds,
                               const std::string& pinnedCertificateFile);

// Fails a transfer that makes no progress for `seconds` (0: no limit) while connecting or
// receiving.
void applyCurlTimeout(CURL* curl, int seconds);

// Runs the transfers of a multi handle one step (curl_multi_perform) and hands each one that
// ended, with its result, to `ended`, which takes it off the handle.
void performCurlMulti(CURLM* multi, const std::function<void(CURL*, CURLcode)>& ended);

// Verifies the server's certificate chain and host name against the system's trust store;
// a non-empty PEM file is trusted in addition. The string must outlive the transfer.
void applyCurlTrust(CURL* curl, const std::string& pinnedCertificateFile);

} // namespace network
} // namespace rook
