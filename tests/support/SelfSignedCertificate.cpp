/*
 * Builds an openssl command line, runs it in the shell and judges it by its exit status. The key
 * has no passphrase, so a server can load it without a prompt.
 */
#include "tests/support/SelfSignedCertificate.h"

#include <sys/wait.h>

#include <cstdlib>

namespace rooktest {

bool makeSelfSignedCertificate(const TempDir& dir, SelfSignedCertificate* out, const std::string& hostName)
{
    out->certificate = dir.path() + hostName + ".pem";
    out->key = dir.path() + hostName + ".key";
    std::string names = "DNS:" + hostName;
    if (hostName == "localhost")
        names += ",IP:127.0.0.1";
    const std::string command = "openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=" + hostName
                                + " -addext subjectAltName=" + names + " -keyout '" + out->key + "' -out '"
                                + out->certificate + "' >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace rooktest
