// The repository's command that signs hot-update manifests (tools/sign-manifest.py), for the
// tests that serve signed manifests.
#pragma once

#include <string>

namespace rooktest {

class ManifestSigner {
public:
    // Runs the command with `arguments` ("new-key KEY", "sign KEY MANIFEST [SIGNATURE]", ...);
    // true when it succeeded, with what it printed in `output`.
    static bool run(const std::string& arguments, std::string* output = nullptr);
};

} // namespace rooktest
