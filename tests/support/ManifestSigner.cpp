/*
 * Runs the signing script through the shell and a pipe, collecting its standard output; success
 * means exit status 0.
 */
#include "tests/support/ManifestSigner.h"

#include <cstdio>

#include "tests/support/SourceTree.h"

namespace rooktest {

bool ManifestSigner::run(const std::string& arguments, std::string* output)
{
    const std::string command = "/usr/bin/python3 " + sourcePath("tools/sign-manifest.py") + " " + arguments;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return false;
    std::string said;
    char chunk[512];
    // Reads to the end before pclose, so the script can finish writing however much it prints.
    for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;)
        said.append(chunk, n);
    if (output)
        *output = said;
    return ::pclose(pipe) == 0;
}

} // namespace rooktest
