// File work shared by the assets managers: paths from manifests and archives that must stay
// inside the storage directory, MD5 digests of downloaded files and the extraction of zip
// archives. Safe to call from worker threads (plain POSIX and minizip, no engine state).
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace rook {
namespace extension {

// How the names the updaters give their own work files and folders in the game's folders begin
// (a copy on its way to another file system, the single-package updater's folder): no path of
// an update may hold a part that begins so, and what stands under such a name is the updaters'.
constexpr const char kUpdaterNamePrefix[] = ".rook-update-";

// True for a relative path that stays below the directory it is joined to: not empty, not
// absolute and without a ".." component.
bool isContainedRelativePath(const std::string& relative);

// True when a part of root + relative below root exists as a symbolic link: writing there
// could land outside root.
bool pathCrossesLink(const std::string& root, const std::string& relative);

// Why `relative` is not a path below a directory in the plain form the update code lists and
// compares (its parts names, none empty, "." or ".."), cannot be written whole (a NUL byte,
// PATH_MAX bytes or more, a part longer than NAME_MAX), or is one of the updaters' own (a part
// that begins with kUpdaterNamePrefix); null when it is one.
const char* relativePathDamage(const std::string& relative);

// Paths below one directory that are taken (each with what takes it, "the asset x"), against
// which the path of another file or folder is checked: it may not be one of them, lie below
// one (which is a file), or, as a file, stand where one of them needs its folder.
class TakenPaths {
public:
    // `path` in plain form, without a final "/".
    void add(const std::string& path, const std::string& what);
    // Why `path` (plain, without a final "/"; a folder when `directory`) cannot be written
    // beside the taken paths: empty when it can.
    std::string conflict(const std::string& path, bool directory) const;

private:
    std::map<std::string, std::string> _taken;
};

// The plain form of a relative path: its empty and "." parts dropped ("./a//b" is "a/b"). A
// final "/" stays.
std::string plainRelativePath(const std::string& relative);

// The directory path in the plain form: runs of "/" made one, "." parts dropped, and a final
// "/" (none for an empty path). "/d//upgrade", "/d/upgrade///" and "/d/./upgrade/." are all
// "/d/upgrade/"; "." is "./".
std::string plainDirectoryPath(const std::string& path);

// Makes the directory that holds `path` (everything before its last "/"), which lies below
// `root` (a directory ending in "/"), with its missing parents: back from it to the deepest
// part that is a directory, then each part after that one, walking forward. Links on the way
// to root and root itself are followed (they are the game's), below root every part must be a
// directory itself. False when a part below root is something else (a file, a link) or cannot
// be made, root is no directory, `path` is not below root, or the directory's path is PATH_MAX
// or longer.
bool makeParentDirectories(const std::string& root, const std::string& path);

// The file's MD5 digest in lower-case hexadecimal; empty when it cannot be read.
std::string md5OfFile(const std::string& path);

// The file's MD5 and, when `withSha256`, SHA-256 digests in lower-case hexadecimal, from one
// reading; false (and both empty) when it cannot be read.
bool digestsOfFile(const std::string& path, bool withSha256, std::string* md5, std::string* sha256);

// The text's MD5 digest in lower-case hexadecimal.
std::string md5OfText(const std::string& text);

// True when `signature` is the Ed25519 signature of exactly `message` under the public key
// `publicKeyPem` (PEM text, "-----BEGIN PUBLIC KEY-----"). False for any other key type, a key
// that does not read, or a signature that is not 64 bytes; `failure` (when given) says why.
bool verifyEd25519Signature(const std::string& publicKeyPem, const std::string& message,
                            const std::string& signature, std::string* failure = nullptr);

// True for 32 hexadecimal digits.
bool isMd5Digest(const std::string& text);

// True for 64 hexadecimal digits.
bool isSha256Digest(const std::string& text);

// Why an archive entry may not be written under its plain name below the root (empty when it
// may): the caller's own names and those of other files, which no entry may take.
using EntryRefusal = std::function<std::string(const std::string& plainName, bool directory)>;

// Unpacks every entry of the zip archive below root (which ends in "/"), streaming each entry
// in 8192-byte blocks. Nothing is written from an archive that ZipLayout refuses: entries that
// overlap each other or the central directory, or declared sizes beyond its bounds on the
// total (1 GiB and 256 times the archive's size unless set). Each entry goes under the plain
// form of its whole name as the layout read it ("./a.txt" is "a.txt", "res//b.txt" is
// "res/b.txt"); a name that cannot be written whole is refused, never cut: one with a NUL byte
// or a part longer than NAME_MAX, or whose path below root is PATH_MAX bytes or longer. Each
// entry is held to its declared size and checksum as it is unpacked
// (ZipUtils::unpackCurrentZipEntry): one that holds more or less fails the extraction, as does
// an entry that would land outside root (absolute, "..", or through a link) or is itself a
// link, an entry that `refusal` (when given) refuses, checked before anything of the entry is
// written, and any read or write error; what was unpacked before stays. On failure `failure`
// (when given) says why. `written` (when given) receives the plain names below root of the
// files written, each once, in the order of their first entries.
bool extractZipArchive(const std::string& archivePath, const std::string& root, std::string* failure = nullptr,
                       std::vector<std::string>* written = nullptr, const EntryRefusal& refusal = nullptr);

// Removes the file or directory at `path` with everything below it; links are removed, not
// followed.
void removeTree(const std::string& path);

// Where an updater keeps a file of its own (a download, its partial file, the record of a run):
// what stands at `path` that is not a file (a link, a folder with all it holds, anything else)
// is not its own, and is removed as itself, never followed. True when nothing or a file stands
// there now.
bool removeUnlessFile(const std::string& path);

} // namespace extension
} // namespace rook
