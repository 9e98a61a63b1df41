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

// A storage path of one of the kinds games and devices give, made empty below a folder of the
// test's: a plain folder named plainly or with trailing or doubled slashes or "." parts, a link
// to a folder beside it or on another file system, a mount point, a folder with a mount point of
// another file system inside it, a folder below a linked parent or below a link two levels up,
// and a folder whose parent takes no new entry (with or without the folder an update keeps
// beside it made before, or with it and what an earlier install left beside it).
class TestStorage {
public:
    enum Kind {
        PLAIN,
        TRAILING_SLASHES,
        DOUBLED_SLASHES,
        TRAILING_DOT,
        DOT_PARTS,
        LINK_BESIDE,
        LINK_TO_ANOTHER_FILE_SYSTEM,
        MOUNT_POINT,
        MOUNT_INSIDE,
        LINKED_PARENT,
        LINK_TWO_LEVELS_UP,
        PARENT_TAKES_NO_ENTRY,
        PARENT_TAKES_NO_ENTRY_TEMP_MADE,
        PARENT_TAKES_NO_ENTRY_LEFTOVERS_MADE,  // the last
    };
    static const std::vector<Kind>& kinds();
    static const char* name(Kind kind);

    // Made below `base` (a folder ending in "/" that does not exist yet), for the storage
    // named `leaf`; for MOUNT_INSIDE, its folder `inner` is the mount point. `skipped()` says
    // why it cannot be made on this machine.
    TestStorage(Kind kind, const std::string& base, const std::string& leaf = "store",
                const std::string& inner = "res");
    // Lets the parent take entries again, and removes what lies outside `base`.
    ~TestStorage();
    TestStorage(const TestStorage&) = delete;
    TestStorage& operator=(const TestStorage&) = delete;

    Kind kind() const { return _kind; }
    // The storage path as the game gives it.
    const std::string& path() const { return _path; }
    // The same in its plain form, ending in "/".
    const std::string& plainPath() const { return _plainPath; }
    // Where its files lie, to look at from the test's process (ends in "/"), but for those
    // below a mount point inside it: `located` gives where any of them lies, `tree` all.
    const std::string& files() const { return _files; }
    std::string located(const std::string& relative) const;
    Tree tree() const;
    std::set<std::string> fileNames() const;
    // The folder beside which an update keeps what it keeps beside the storage (ends in "/").
    const std::string& parent() const { return _parent; }
    const std::string& skipped() const { return _skipped; }
    // Whether its parent takes no new entry.
    bool parentTakesNoEntry() const { return _kind >= PARENT_TAKES_NO_ENTRY; }
    // The kinds that are links: their link stays what it was.
    bool isLink() const { return _kind == LINK_BESIDE || _kind == LINK_TO_ANOTHER_FILE_SYSTEM; }

    // In the process that runs the updater, before anything else: a mount point is mounted
    // there (in a mount namespace of the process's own, which goes with it). False, with a
    // line on stderr, when it cannot be.
    bool enter() const;
    // What stands in `parent()` (names, links and folders alike), to compare before and after.
    std::set<std::string> besideStorage() const;
    // Whether the storage is still what it was made as: a link to the same place, or a folder.
    bool unchangedInKind() const;

private:
    Kind _kind;
    std::string _path;
    std::string _plainPath;
    std::string _files;
    std::string _parent;
    std::string _skipped;
    std::string _elsewhere;  // on another file system, removed with the storage
    std::string _locked;     // made immutable
    std::string _linkTarget;
    std::string _inner;        // below the storage, the mount point inside it (with a final "/")
    std::string _innerFiles;   // where what it holds lies
};

// The lines, each on a line of its own after a line feed and indented.
std::string indentedLines(const std::vector<std::string>& lines);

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
