// Fixtures of the hot-update tests: zip archives, digests and directory listings made by the
// test, and the content server's releases.
#pragma once

#include <sys/types.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace rooktest {

struct ZipEntry {
    std::string name;      // a name ending in "/" is a directory
    std::string content;   // for a link: its target
    bool isLink = false;
};

// A zip archive's bytes.
std::string makeZip(const std::vector<ZipEntry>& entries);

// The MD5 and SHA-256 digests in lower-case hexadecimal.
std::string md5Hex(const std::string& bytes);
std::string sha256Hex(const std::string& bytes);

// Every file below dir (not directories), as paths relative to it.
std::set<std::string> listFilesBelow(const std::string& dir);
// The size of the file at path; -1 when there is no such file.
off_t fileSize(const std::string& path);

// Every file below dir with its bytes, and a line for each (its path and size).
using Tree = std::map<std::string, std::string>;
Tree treeOf(const std::string& dir);
std::string describeTree(const Tree& tree);
// Makes `to` a copy of the directory `from` (links as links).
void copyTree(const std::string& from, const std::string& to);

// Runs `body` in a child process (output flushed first) and gives its wait status; the child
// ends with what `body` returns.
int inChild(const std::function<int()>& body);

// In a child: each step of an install or a settling (UpdateInstaller's step observer) is
// appended to the file `steps` as a line, and the process kills itself (SIGKILL) after step
// `killAt` (never when negative).
void recordInstallSteps(const std::string& steps, int killAt);
// The lines of the file.
std::vector<std::string> linesOf(const std::string& path);
// What an install into `storage` left beside it: its journal, backup or staged manifest.
std::vector<std::string> installLeftovers(const std::string& storage);

// One release on the content server: the files it serves under files/ and the manifests.
struct ReleaseAsset {
    std::string content;
    bool compressed = false;
    bool declareSize = true;
    std::string md5;   // empty: the content's digest
    std::string path;  // empty: the asset key
};

struct Release {
    std::string version;
    std::map<std::string, ReleaseAsset> assets;
    std::vector<std::string> searchPaths;
};

// The project manifest of a release as JSON; the URLs point at base ("http://127.0.0.1:port").
std::string releaseManifest(const Release& release, const std::string& base, bool withAssets = true);

// Writes the release below root: root/version.manifest, root/project.manifest and the asset
// files under root/files/ (an asset with a path other than its key is served at that path; a
// path with ".." is not served).
void publishRelease(const Release& release, const std::string& root, const std::string& base);

// Signs the project manifest published below root with the private key at `key` by the
// repository's command (tools/sign-manifest.py), which first adds the SHA-256 digest of every
// asset served below root/files/; true when it succeeded.
bool signRelease(const std::string& key, const std::string& root);

} // namespace rooktest
