// libcurl set-up shared by the HTTP connection and the download back end.
#pragma once

#include <curl/curl.h>

#include <string>

namespace rook {
namespace network {

// curl_global_init, once per process.
void ensureCurlGlobalInit();

// Fails a transfer that makes no progress for `seconds` (0: no limit) while connecting or
// receiving.
void applyCurlTimeout(CURL* curl, int seconds);

// Verifies the server's certificate chain and host name against the system's trust store;
// a non-empty PEM file is trusted in addition. The string must outlive the transfer.
void applyCurlTrust(CURL* curl, const std::string& pinnedCertificateFile);

} // namespace network
} // namespace rook
