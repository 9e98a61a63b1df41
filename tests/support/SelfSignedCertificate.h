// A self-signed certificate for the tests' TLS servers, made with the openssl command.
#pragma once

#include <string>

#include "tests/support/TempDir.h"

namespace rooktest {

// A self-signed certificate and its key, written into dir, for the host name (and, for
// "localhost", also for 127.0.0.1).
struct SelfSignedCertificate {
    std::string certificate;
    std::string key;
};
bool makeSelfSignedCertificate(const TempDir& dir, SelfSignedCertificate* out,
                               const std::string& hostName = "localhost");

} // namespace rooktest
